<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>LocalShopStore</name>
    <message>
        <source>Choose a business first.</source>
        <translation>Chagua biashara kwanza.</translation>
    </message>
    <message>
        <source>Product not found</source>
        <translation>Bidhaa haikupatikana</translation>
    </message>
    <message>
        <source>Customer not found</source>
        <translation>Mteja hakupatikana</translation>
    </message>
    <message>
        <source>Expense not found</source>
        <translation>Gharama haikupatikana</translation>
    </message>
    <message>
        <source>Sync is running. Try again when it has finished.</source>
        <translation>Usawazishaji unaendelea. Jaribu tena ukishamalizika.</translation>
    </message>
    <message>
        <source>Only the first change waiting, once the server has refused it, can be set aside.</source>
        <translation>Badiliko la kwanza linalosubiri pekee, baada ya seva kulikataa, ndilo linaloweza kuwekwa kando.</translation>
    </message>
    <message>
        <source>This change is no longer set aside.</source>
        <translation>Badiliko hili halijawekwa kando tena.</translation>
    </message>
    <message>
        <source>Line %1: the VAT band &quot;%2&quot; is not one of A, B, C, D or E.</source>
        <translation>Mstari %1: kundi la VAT &quot;%2&quot; si mojawapo ya A, B, C, D au E.</translation>
    </message>
    <message>
        <source>Goods of this sale were taken back already; return the rest instead of voiding it.</source>
        <translation>Bidhaa za mauzo haya zimesharudishwa; rudisha zilizobaki badala ya kuyafuta.</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>mstari %1</translation>
    </message>
    <message>
        <source>Pay back in cash, by M-Pesa or to the customer&apos;s account.</source>
        <translation>Lipa mteja kwa pesa taslimu, kwa M-Pesa au kwenye akaunti ya mteja.</translation>
    </message>
    <message>
        <source>Each way of paying back needs an amount above 0.</source>
        <translation>Kila njia ya kulipa mteja inahitaji kiasi kilicho juu ya 0.</translation>
    </message>
    <message>
        <source>Type the M-Pesa code of the money sent back.</source>
        <translation>Andika msimbo wa M-Pesa wa pesa zilizorudishwa.</translation>
    </message>
    <message>
        <source>This sale has no customer whose account could take the money back.</source>
        <translation>Mauzo haya hayana mteja ambaye akaunti yake ingepokea pesa zilizorudishwa.</translation>
    </message>
    <message>
        <source>Sale not found</source>
        <translation>Mauzo hayakupatikana</translation>
    </message>
    <message>
        <source>Choose why the goods come back.</source>
        <translation>Chagua sababu ya kurudisha bidhaa.</translation>
    </message>
    <message>
        <source>Say in a few words why the goods come back.</source>
        <translation>Eleza kwa maneno machache kwa nini bidhaa zinarudishwa.</translation>
    </message>
    <message>
        <source>Choose what comes back.</source>
        <translation>Chagua kinachorudishwa.</translation>
    </message>
    <message>
        <source>This sale was voided: nothing of it is left to give back.</source>
        <translation>Mauzo haya yalifutwa: hakuna kilichobaki cha kurudisha.</translation>
    </message>
    <message>
        <source>The sale has no line %1.</source>
        <translation>Mauzo hayana mstari %1.</translation>
    </message>
    <message>
        <source>%1 is chosen twice.</source>
        <translation>%1 imechaguliwa mara mbili.</translation>
    </message>
    <message>
        <source>Give a quantity above 0 for %1.</source>
        <translation>Weka idadi iliyo juu ya 0 kwa %1.</translation>
    </message>
    <message>
        <source>Nothing of %1 is left to give back.</source>
        <translation>Hakuna %1 iliyobaki ya kurudisha.</translation>
    </message>
    <message>
        <source>Only %1 of %2 is left to give back.</source>
        <translation>Ni %1 tu ya %2 iliyobaki ya kurudisha.</translation>
    </message>
    <message>
        <source>The money paid back must come to %1, what the goods come to.</source>
        <translation>Pesa anazolipwa mteja lazima zifike %1, thamani ya bidhaa.</translation>
    </message>
</context>
<context>
    <name>ShopProvider</name>
    <message>
        <source>Syncing: %1 of %2 products in</source>
        <translation>Inasawazisha: bidhaa %1 kati ya %2 zimefika</translation>
    </message>
    <message>
        <source>Syncing: %1 products in</source>
        <translation>Inasawazisha: bidhaa %1 zimefika</translation>
    </message>
    <message numerus="yes">
        <source>%1 change(s) waiting since %2 — open Sync</source>
        <translation>
            <numerusform>Badiliko %1 linasubiri tangu %2 — fungua Sawazisha</numerusform>
            <numerusform>Mabadiliko %1 yanasubiri tangu %2 — fungua Sawazisha</numerusform>
        </translation>
    </message>
    <message>
        <source>You are offline. This browser needs a connection.</source>
        <translation>Uko nje ya mtandao. Kivinjari hiki kinahitaji mtandao.</translation>
    </message>
    <message>
        <source>Offline. Sales and stock stay on this till.</source>
        <translation>Nje ya mtandao. Mauzo na stoki vinabaki kwenye kifaa hiki.</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>Inasawazisha</translation>
    </message>
    <message>
        <source>Sync needs another try</source>
        <translation>Usawazishaji unahitaji kujaribiwa tena</translation>
    </message>
    <message numerus="yes">
        <source>%1 change(s) waiting to sync</source>
        <translation>
            <numerusform>Badiliko %1 linasubiri kusawazishwa</numerusform>
            <numerusform>Mabadiliko %1 yanasubiri kusawazishwa</numerusform>
        </translation>
    </message>
    <message>
        <source>Synced %1</source>
        <translation>Imesawazishwa %1</translation>
    </message>
    <message>
        <source>Ready to sync</source>
        <translation>Tayari kusawazisha</translation>
    </message>
</context>
<context>
    <name>ShopStore</name>
    <message>
        <source>Only this till&apos;s own store keeps a sync queue.</source>
        <translation>Hifadhi ya kifaa hiki pekee ndiyo huweka foleni ya kusawazisha.</translation>
    </message>
    <message>
        <source>X and Z reports are kept on the till that made the sales.</source>
        <translation>Ripoti za X na Z huhifadhiwa kwenye kaunta iliyofanya mauzo.</translation>
    </message>
    <message>
        <source>Refunds are made on a till, which keeps its credit notes.</source>
        <translation>Marejesho hufanywa kwenye kaunta, inayohifadhi hati zake za marejesho.</translation>
    </message>
    <message>
        <source>KRA&apos;s invoices are handled by the service.</source>
        <translation>Ankara za KRA hushughulikiwa na huduma.</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>Synchronisation stopped</source>
        <translation>Usawazishaji umesimamishwa</translation>
    </message>
</context>
<context>
    <name>ZReportBook</name>
    <message>
        <source>Today&apos;s Z report was issued already (%1). The next one can be issued tomorrow.</source>
        <translation>Ripoti ya Z ya leo imeshatolewa (%1). Inayofuata inaweza kutolewa kesho.</translation>
    </message>
    <message>
        <source>This Z report is not on this till.</source>
        <translation>Ripoti hii ya Z haiko kwenye kaunta hii.</translation>
    </message>
</context>
</TS>
