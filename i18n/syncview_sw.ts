<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>SyncScreen</name>
    <message>
        <source>Sync</source>
        <translation>Sawazisha</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Sawazisha sasa</translation>
    </message>
    <message>
        <source>Changes go to the server in this order. A change the server refuses holds back the ones after it until you set it aside.</source>
        <translation>Mabadiliko huenda kwa seva kwa mpangilio huu. Badiliko ambalo seva inakataa huzuia yanayofuata hadi uliweke kando.</translation>
    </message>
    <message>
        <source>Export JSON</source>
        <translation>Hamisha JSON</translation>
    </message>
    <message>
        <source>Changes the server refused. They stay on this till until you send them again.</source>
        <translation>Mabadiliko ambayo seva ilikataa. Yanabaki kwenye kifaa hiki hadi uyatume tena.</translation>
    </message>
    <message>
        <source>Nothing set aside.</source>
        <translation>Hakuna kilichowekwa kando.</translation>
    </message>
    <message>
        <source>KRA invoices</source>
        <translation>Ankara za KRA</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Tuma tena</translation>
    </message>
</context>
<context>
    <name>tendaro::SyncModel</name>
    <message>
        <source>Not synced yet</source>
        <translation>Bado haijasawazishwa</translation>
    </message>
    <message>
        <source>Last synced %1</source>
        <translation>Ilisawazishwa mwisho %1</translation>
    </message>
    <message>
        <source>Waiting to sync</source>
        <translation>Yanasubiri kusawazishwa</translation>
    </message>
    <message>
        <source>Set aside</source>
        <comment>the list</comment>
        <translation>Yaliyowekwa kando</translation>
    </message>
    <message>
        <source>This terminal sends every change straight to the server, so nothing waits here.</source>
        <translation>Kifaa hiki hutuma kila badiliko moja kwa moja kwa seva, kwa hiyo hakuna kinachosubiri hapa.</translation>
    </message>
    <message>
        <source>Reading the queue…</source>
        <translation>Inasoma foleni…</translation>
    </message>
    <message>
        <source>Nothing is waiting. Every change made on this till has reached the server.</source>
        <translation>Hakuna kinachosubiri. Kila badiliko lililofanywa kwenye kifaa hiki limefika kwenye seva.</translation>
    </message>
    <message numerus="yes">
        <source>%n try(s)</source>
        <translation>
            <numerusform>jaribio %n</numerusform>
            <numerusform>majaribio %n</numerusform>
        </translation>
    </message>
    <message>
        <source>New product</source>
        <translation>Bidhaa mpya</translation>
    </message>
    <message>
        <source>Product deleted</source>
        <translation>Bidhaa imefutwa</translation>
    </message>
    <message>
        <source>Product changed</source>
        <translation>Bidhaa imebadilishwa</translation>
    </message>
    <message>
        <source>New customer</source>
        <translation>Mteja mpya</translation>
    </message>
    <message>
        <source>Customer deleted</source>
        <translation>Mteja amefutwa</translation>
    </message>
    <message>
        <source>Customer changed</source>
        <translation>Mteja amebadilishwa</translation>
    </message>
    <message>
        <source>New sale</source>
        <translation>Mauzo mapya</translation>
    </message>
    <message>
        <source>Sale voided</source>
        <translation>Mauzo yamebatilishwa</translation>
    </message>
    <message>
        <source>Sale changed</source>
        <translation>Mauzo yamebadilishwa</translation>
    </message>
    <message>
        <source>New expense</source>
        <translation>Gharama mpya</translation>
    </message>
    <message>
        <source>Expense deleted</source>
        <translation>Gharama imefutwa</translation>
    </message>
    <message>
        <source>Expense changed</source>
        <translation>Gharama imebadilishwa</translation>
    </message>
    <message>
        <source>New supplier</source>
        <translation>Msambazaji mpya</translation>
    </message>
    <message>
        <source>Supplier deleted</source>
        <translation>Msambazaji amefutwa</translation>
    </message>
    <message>
        <source>Supplier changed</source>
        <translation>Msambazaji amebadilishwa</translation>
    </message>
    <message>
        <source>New %1</source>
        <translation>%1 mpya</translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation>%1 imefutwa</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 imebadilishwa</translation>
    </message>
    <message>
        <source>Made %1  ·  set aside %2</source>
        <translation>Lilifanywa %1  ·  liliwekwa kando %2</translation>
    </message>
    <message>
        <source>Waiting since %1</source>
        <translation>Linasubiri tangu %1</translation>
    </message>
    <message>
        <source>Set aside</source>
        <translation>Weka kando</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Tuma tena</translation>
    </message>
    <message>
        <source>Change set aside. The changes after it can sync now.</source>
        <translation>Badiliko limewekwa kando. Mabadiliko yanayofuata yanaweza kusawazishwa sasa.</translation>
    </message>
    <message>
        <source>Change back in the queue, at the end.</source>
        <translation>Badiliko limerudi kwenye foleni, mwishoni.</translation>
    </message>
    <message>
        <source>Files cannot be saved here</source>
        <translation>Faili haziwezi kuhifadhiwa hapa</translation>
    </message>
    <message>
        <source>JSON file (*.json)</source>
        <translation>Faili ya JSON (*.json)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Faili haikuweza kuhifadhiwa: %1</translation>
    </message>
    <message>
        <source>Set-aside changes saved</source>
        <translation>Mabadiliko yaliyowekwa kando yamehifadhiwa</translation>
    </message>
    <message>
        <source>Z report issued</source>
        <translation>Ripoti ya Z imetolewa</translation>
    </message>
    <message>
        <source>Z report deleted</source>
        <translation>Ripoti ya Z imefutwa</translation>
    </message>
    <message>
        <source>Z report changed</source>
        <translation>Ripoti ya Z imebadilishwa</translation>
    </message>
    <message>
        <source>New credit note</source>
        <translation>Hati mpya ya marejesho</translation>
    </message>
    <message>
        <source>Credit note deleted</source>
        <translation>Hati ya marejesho imefutwa</translation>
    </message>
    <message>
        <source>Credit note changed</source>
        <translation>Hati ya marejesho imebadilishwa</translation>
    </message>
    <message>
        <source>The service refused this credit note: more would be given back than was sold. %1</source>
        <translation>Huduma imekataa hati hii ya marejesho: ingerudisha zaidi ya kilichouzwa. %1</translation>
    </message>
    <message>
        <source>For receipt #%1 · %2</source>
        <translation>Kwa risiti #%1 · %2</translation>
    </message>
    <message>
        <source>Every sale and credit note that reached the service is signed by KRA.</source>
        <translation>Kila mauzo na hati ya marejesho iliyofika kwenye huduma imesainiwa na KRA.</translation>
    </message>
    <message numerus="yes">
        <source>%n waiting for KRA</source>
        <translation>
            <numerusform>%n inasubiri KRA</numerusform>
            <numerusform>%n zinasubiri KRA</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused by KRA</source>
        <translation>
            <numerusform>%n imekataliwa na KRA</numerusform>
            <numerusform>%n zimekataliwa na KRA</numerusform>
        </translation>
    </message>
    <message>
        <source>Credit note %1</source>
        <translation>Hati ya marejesho %1</translation>
    </message>
    <message>
        <source>Receipt %1</source>
        <translation>Risiti %1</translation>
    </message>
    <message>
        <source>KRA gave no reason.</source>
        <translation>KRA haikutoa sababu.</translation>
    </message>
    <message>
        <source>You&apos;re offline. KRA&apos;s invoices go through the service: connect, then send again.</source>
        <translation>Uko nje ya mtandao. Ankara za KRA hupitia kwenye huduma: unganisha, kisha utume tena.</translation>
    </message>
    <message>
        <source>Sent to KRA again. It shows here as waiting until KRA answers.</source>
        <translation>Imetumwa tena kwa KRA. Itaonekana hapa ikisubiri hadi KRA ijibu.</translation>
    </message>
</context>
</TS>
