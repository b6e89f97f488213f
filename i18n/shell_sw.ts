<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>AccountMenu</name>
    <message>
        <source>Account menu</source>
        <translation>Menyu ya akaunti</translation>
    </message>
    <message>
        <source>Account settings</source>
        <translation>Mipangilio ya akaunti</translation>
    </message>
    <message>
        <source>Your details and business</source>
        <translation>Taarifa zako na biashara</translation>
    </message>
    <message>
        <source>Logging out…</source>
        <translation>Inatoka…</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Toka</translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>Masharti</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Faragha</translation>
    </message>
</context>
<context>
    <name>AppErrorScreen</name>
    <message>
        <source>Application error: a client-side exception has occurred while loading (see the browser console for more information).</source>
        <translation>Hitilafu ya programu: tatizo limetokea wakati wa kupakia (angalia console ya kivinjari kwa maelezo zaidi).</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Open navigation</source>
        <translation>Fungua menyu</translation>
    </message>
    <message>
        <source>Search here...</source>
        <translation>Tafuta hapa...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tafuta</translation>
    </message>
</context>
<context>
    <name>AppearanceSettingsScreen</name>
    <message>
        <source>Theme</source>
        <translation>Mandhari</translation>
    </message>
    <message>
        <source>Pick how Tendaro looks on this device. Other devices keep their own choice.</source>
        <translation>Chagua jinsi Tendaro inavyoonekana kwenye kifaa hiki. Vifaa vingine vinabaki na chaguo lao.</translation>
    </message>
    <message>
        <source>%1, in use</source>
        <translation>%1, inatumika</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Kaunta</translation>
    </message>
    <message>
        <source>POS</source>
        <translation>POS</translation>
    </message>
    <message>
        <source>In use</source>
        <translation>Inatumika</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lugha</translation>
    </message>
    <message>
        <source>Choose the language of this device&apos;s screens. Receipts keep their own language.</source>
        <translation>Chagua lugha ya skrini za kifaa hiki. Risiti zina lugha yake.</translation>
    </message>
</context>
<context>
    <name>CustomerDisplayCard</name>
    <message>
        <source>Customer display</source>
        <translation>Skrini ya mteja</translation>
    </message>
    <message>
        <source>Shows the customer the cart, the total and the change on a second screen. Kept on this till.</source>
        <translation>Humwonyesha mteja bidhaa, jumla na chenji kwenye skrini ya pili. Huhifadhiwa kwenye kaunta hii.</translation>
    </message>
    <message>
        <source>Show the customer display</source>
        <translation>Onyesha skrini ya mteja</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Skrini</translation>
    </message>
    <message>
        <source>The chosen screen is not connected: the display shows in a window on the main screen.</source>
        <translation>Skrini iliyochaguliwa haijaunganishwa: skrini ya mteja inaonyeshwa kwenye dirisha la skrini kuu.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>You are not authorized</source>
        <translation>Huna idhini</translation>
    </message>
    <message>
        <source>You are missing the required rights to be able to access this page</source>
        <translation>Huna haki zinazohitajika kufungua ukurasa huu</translation>
    </message>
    <message>
        <source>Oops. This Page Not Found.</source>
        <translation>Samahani. Ukurasa huu haupatikani.</translation>
    </message>
    <message>
        <source>This page you are looking not available. Please back to home</source>
        <translation>Ukurasa unaoutafuta haupatikani. Tafadhali rudi mwanzo</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Maombi mengi mno</translation>
    </message>
    <message>
        <source>The user has send too many requests in a given amount of time. Intended for use with rate limiting schemas</source>
        <translation>Maombi mengi mno yametumwa kwa muda mfupi. Tafadhali subiri kidogo kisha ujaribu tena</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Hitilafu ya seva</translation>
    </message>
    <message>
        <source>The server has been deserted for a while. Please be patient or try again later</source>
        <translation>Seva haipatikani kwa muda. Tafadhali subiri au ujaribu tena baadaye</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Hitilafu %1</translation>
    </message>
    <message>
        <source>Back To Home</source>
        <translation>Rudi mwanzo</translation>
    </message>
</context>
<context>
    <name>EtimsLook</name>
    <message>
        <source>Waiting for KRA</source>
        <translation>Inasubiri KRA</translation>
    </message>
    <message>
        <source>Signed by KRA</source>
        <translation>Imesainiwa na KRA</translation>
    </message>
    <message>
        <source>KRA&apos;s code %1</source>
        <translation>Msimbo wa KRA %1</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <comment>KRA&apos;s reason and its code</comment>
        <translation>%1 (msimbo %2)</translation>
    </message>
    <message>
        <source>Refused by KRA</source>
        <translation>Imekataliwa na KRA</translation>
    </message>
    <message>
        <source>Waiting</source>
        <comment>KRA&apos;s invoice, under a KRA heading</comment>
        <translation>Inasubiri</translation>
    </message>
    <message>
        <source>Signed</source>
        <comment>KRA&apos;s invoice, under a KRA heading</comment>
        <translation>Imesainiwa</translation>
    </message>
    <message>
        <source>Refused</source>
        <comment>KRA&apos;s invoice, under a KRA heading</comment>
        <translation>Imekataliwa</translation>
    </message>
</context>
<context>
    <name>EtimsSettingsCard</name>
    <message>
        <source>eTIMS (KRA)</source>
        <translation>eTIMS (KRA)</translation>
    </message>
    <message>
        <source>The service sends every sale and credit note to KRA and brings its signature back to the tills. KRA&apos;s key stays on the service.</source>
        <translation>Huduma hutuma kila mauzo na hati ya marejesho kwa KRA na kurudisha sahihi yake kwenye mashine za mauzo. Ufunguo wa KRA hubaki kwenye huduma.</translation>
    </message>
    <message>
        <source>Where invoices go</source>
        <translation>Ankara zinakokwenda</translation>
    </message>
    <message>
        <source>KRA PIN</source>
        <translation>PIN ya KRA</translation>
    </message>
    <message>
        <source>P051234567X</source>
        <translation>P051234567X</translation>
    </message>
    <message>
        <source>Branch id</source>
        <translation>Nambari ya tawi</translation>
    </message>
    <message>
        <source>Two digits; 00 is the head office</source>
        <translation>Tarakimu mbili; 00 ni ofisi kuu</translation>
    </message>
    <message>
        <source>Device serial</source>
        <translation>Nambari ya kifaa</translation>
    </message>
    <message>
        <source>As registered with KRA for this business</source>
        <translation>Kama ilivyosajiliwa na KRA kwa biashara hii</translation>
    </message>
    <message>
        <source>Receipt text while waiting</source>
        <translation>Maandishi ya risiti wakati wa kusubiri</translation>
    </message>
    <message>
        <source>Printed on a receipt until KRA signs its invoice</source>
        <translation>Huchapishwa kwenye risiti hadi KRA isaini ankara yake</translation>
    </message>
    <message>
        <source>KRA invoice to follow</source>
        <translation>Ankara ya KRA itafuata</translation>
    </message>
    <message>
        <source>Address (advanced)</source>
        <translation>Anwani (ya hali ya juu)</translation>
    </message>
    <message>
        <source>Leave empty for KRA&apos;s own address</source>
        <translation>Acha tupu kwa anwani ya KRA yenyewe</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Hifadhi</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Acha mabadiliko</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Jaribu muunganisho</translation>
    </message>
    <message>
        <source>https://</source>
        <translation>https://</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsModel</name>
    <message>
        <source>The shop is still opening. Try again in a moment.</source>
        <translation>Duka bado linafunguliwa. Jaribu tena baada ya muda mfupi.</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsScreen</name>
    <message>
        <source>Signed-in profile for this till</source>
        <translation>Wasifu ulioingia kwenye kaunta hii</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Barua pepe</translation>
    </message>
    <message>
        <source>Active shop on this device</source>
        <translation>Duka linalotumika kwenye kifaa hiki</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Sheria</translation>
    </message>
    <message>
        <source>The terms you agreed to and how we handle your data</source>
        <translation>Masharti uliyokubali na jinsi tunavyoshughulikia data yako</translation>
    </message>
    <message>
        <source>Terms and Conditions</source>
        <translation>Masharti ya matumizi</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Sera ya faragha</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Futa akaunti</translation>
    </message>
    <message>
        <source>Deactivates your sign-in. Business records stay with the business.</source>
        <translation>Inazima uwezo wako wa kuingia. Kumbukumbu za biashara zinabaki na biashara.</translation>
    </message>
    <message>
        <source>VAT registered</source>
        <translation>Imesajiliwa kwa VAT</translation>
    </message>
    <message>
        <source>Only the owner, or a member who manages the team, can change these settings.</source>
        <translation>Ni mmiliki pekee, au mwanachama anayesimamia timu, anayeweza kubadilisha mipangilio hii.</translation>
    </message>
    <message>
        <source>Business name</source>
        <translation>Jina la biashara</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Anwani</translation>
    </message>
    <message>
        <source>Street, town</source>
        <translation>Barabara, mji</translation>
    </message>
    <message>
        <source>KRA PIN</source>
        <translation>PIN ya KRA</translation>
    </message>
    <message>
        <source>A letter, 9 digits and a letter, as on the KRA certificate</source>
        <translation>Herufi, tarakimu 9 na herufi, kama kwenye cheti cha KRA</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>VAT</translation>
    </message>
    <message>
        <source>Receipts show the VAT of each band</source>
        <translation>Risiti zinaonyesha VAT ya kila kundi</translation>
    </message>
    <message>
        <source>Default VAT band</source>
        <translation>Kundi la VAT la kawaida</translation>
    </message>
    <message>
        <source>New products and imports without a band start in this one</source>
        <translation>Bidhaa mpya na zinazoingizwa bila kundi huanza katika hili</translation>
    </message>
    <message>
        <source>M-Pesa till (Buy Goods)</source>
        <translation>Till ya M-Pesa (Buy Goods)</translation>
    </message>
    <message>
        <source>5 to 7 digits</source>
        <translation>Tarakimu 5 hadi 7</translation>
    </message>
    <message>
        <source>Paybill</source>
        <translation>Paybill</translation>
    </message>
    <message>
        <source>Managers&apos; discount limit (%)</source>
        <translation>Kikomo cha punguzo cha mameneja (%)</translation>
    </message>
    <message>
        <source>Sales reps&apos; discount limit (%)</source>
        <translation>Kikomo cha punguzo cha wauzaji (%)</translation>
    </message>
    <message>
        <source>The largest discount, or price cut, each role may give at the till. The owner may give any.</source>
        <translation>Punguzo kubwa zaidi, au kupunguzwa kwa bei, ambalo kila wadhifa unaweza kutoa kwenye kaunta. Mmiliki anaweza kutoa lolote.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Hifadhi</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Acha mabadiliko</translation>
    </message>
    <message>
        <source>The business&apos;s settings show once the till reaches the service.</source>
        <translation>Mipangilio ya biashara itaonekana kaunta ikifikia huduma.</translation>
    </message>
    <message>
        <source>P051234567X</source>
        <translation>P051234567X</translation>
    </message>
    <message>
        <source>Scale labels</source>
        <translation>Lebo za mizani</translation>
    </message>
    <message>
        <source>Labels printed by the shop&apos;s scale: a prefix from 20 to 28, the item code (the product&apos;s barcode), then the weight or the price. Prefix 29 is kept for the shop&apos;s own barcodes.</source>
        <translation>Lebo zinazochapishwa na mizani ya duka: kiambishi kutoka 20 hadi 28, namba ya bidhaa (msimbo wa bidhaa), kisha uzito au bei. Kiambishi 29 kimewekwa kwa misimbo ya duka yenyewe.</translation>
    </message>
    <message>
        <source>Read scale labels at the till</source>
        <translation>Soma lebo za mizani kwenye kaunta</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Kiambishi</translation>
    </message>
    <message>
        <source>4 digits</source>
        <translation>Tarakimu 4</translation>
    </message>
    <message>
        <source>5 digits</source>
        <translation>Tarakimu 5</translation>
    </message>
    <message>
        <source>6 digits</source>
        <translation>Tarakimu 6</translation>
    </message>
    <message>
        <source>Item code length</source>
        <translation>Urefu wa namba ya bidhaa</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Uzito</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>The label holds</source>
        <translation>Lebo ina</translation>
    </message>
    <message>
        <source>Decimals of the price</source>
        <translation>Desimali za bei</translation>
    </message>
    <message>
        <source>Barcode type</source>
        <translation>Aina ya msimbo</translation>
    </message>
    <message>
        <source>Remove this rule</source>
        <translation>Ondoa kanuni hii</translation>
    </message>
    <message>
        <source>Add a rule</source>
        <translation>Ongeza kanuni</translation>
    </message>
    <message>
        <source>Held sales</source>
        <translation>Mauzo yaliyowekwa kando</translation>
    </message>
    <message>
        <source>Any till of the shop can resume a sale another till held; resuming one needs the connection</source>
        <translation>Kaunta yoyote ya duka inaweza kuendelea na mauzo yaliyowekwa kando na kaunta nyingine; kuendelea kunahitaji mtandao</translation>
    </message>
    <message>
        <source>Share held sales between the shop&apos;s tills</source>
        <translation>Shiriki mauzo yaliyowekwa kando kati ya kaunta za duka</translation>
    </message>
</context>
<context>
    <name>LockScreen</name>
    <message>
        <source>Who is at the till?</source>
        <translation>Nani yuko kwenye kaunta?</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Close panel</source>
        <translation>Funga paneli</translation>
    </message>
    <message>
        <source>Tendaro home</source>
        <translation>Mwanzo wa Tendaro</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mipangilio</translation>
    </message>
</context>
<context>
    <name>ManagerApproval</name>
    <message>
        <source>Ask a manager</source>
        <translation>Muulize meneja</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>MemberPinPicker</name>
    <message>
        <source>Wrong PIN. Try again.</source>
        <translation>PIN si sahihi. Jaribu tena.</translation>
    </message>
    <message>
        <source>This member has no PIN on this till yet.</source>
        <translation>Mwanachama huyu bado hana PIN kwenye kaunta hii.</translation>
    </message>
    <message>
        <source>This member may not approve this.</source>
        <translation>Mwanachama huyu hawezi kuidhinisha hili.</translation>
    </message>
    <message>
        <source>This member can no longer use this till.</source>
        <translation>Mwanachama huyu hawezi tena kutumia kaunta hii.</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Mmiliki</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>Meneja</translation>
    </message>
    <message>
        <source>Sales rep</source>
        <translation>Muuzaji</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>dak %1 sek %2</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>sek %1</translation>
    </message>
    <message>
        <source>Nobody has a PIN for this till yet. Each member sets one under Settings, My PIN.</source>
        <translation>Bado hakuna mwenye PIN kwa kaunta hii. Kila mwanachama anaweka yake kwenye Mipangilio, PIN Yangu.</translation>
    </message>
    <message>
        <source>Back to the members</source>
        <translation>Rudi kwa wanachama</translation>
    </message>
    <message>
        <source>Too many wrong PINs. Try again in %1.</source>
        <translation>PIN zisizo sahihi zimezidi. Jaribu tena baada ya %1.</translation>
    </message>
    <message>
        <source>Type your PIN, then Enter.</source>
        <translation>Andika PIN yako, kisha Enter.</translation>
    </message>
    <message>
        <source>Checking the PIN…</source>
        <translation>Inakagua PIN…</translation>
    </message>
</context>
<context>
    <name>Navigation</name>
    <message>
        <source>Till</source>
        <translation>Kaunta</translation>
    </message>
    <message>
        <source>POS</source>
        <translation>POS</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>Stoki</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>Stock take</source>
        <translation>Hesabu ya stoki</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Ununuzi</translation>
    </message>
    <message>
        <source>Suppliers</source>
        <translation>Wasambazaji</translation>
    </message>
    <message>
        <source>Requisitions</source>
        <translation>Maombi ya bidhaa</translation>
    </message>
    <message>
        <source>Purchase orders</source>
        <translation>Maagizo ya ununuzi</translation>
    </message>
    <message>
        <source>Claims</source>
        <translation>Madai</translation>
    </message>
    <message>
        <source>RFQs</source>
        <translation>Maombi ya bei</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Usimamizi</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Wanachama</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Gharama</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Ripoti</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sawazisha</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mipangilio</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Kawaida</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Mwonekano</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Ingia</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>Fungua akaunti</translation>
    </message>
    <message>
        <source>Verify phone</source>
        <translation>Thibitisha namba ya simu</translation>
    </message>
    <message>
        <source>Create a business</source>
        <translation>Anzisha biashara</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Returns</source>
        <translation>Marejesho</translation>
    </message>
    <message>
        <source>Activity</source>
        <translation>Shughuli</translation>
    </message>
</context>
<context>
    <name>NoAccessScreen</name>
    <message>
        <source>You don&apos;t have access to this screen</source>
        <translation>Huna ruhusa ya kufungua skrini hii</translation>
    </message>
    <message>
        <source>Your role in this business doesn&apos;t include it. Ask the business owner if you need it.</source>
        <translation>Jukumu lako katika biashara hii halijumuishi skrini hii. Muulize mmiliki wa biashara ukiihitaji.</translation>
    </message>
    <message>
        <source>Go to my screens</source>
        <translation>Nenda kwenye skrini zangu</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source>Light</source>
        <translation>Angavu</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Giza</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Angavu laini</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Bahari</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Kaharabu</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Anga</translation>
    </message>
</context>
<context>
    <name>PinPad</name>
    <message numerus="yes">
        <source>PIN, %n digit(s) typed</source>
        <translation>
            <numerusform>PIN, tarakimu %n imeandikwa</numerusform>
            <numerusform>PIN, tarakimu %n zimeandikwa</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete digit</source>
        <translation>Futa tarakimu</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Weka PIN</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>Search here...</source>
        <translation>Tafuta hapa...</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Funga utafutaji</translation>
    </message>
    <message>
        <source>Search Result</source>
        <translation>Matokeo ya utafutaji</translation>
    </message>
    <message>
        <source>No Result Found</source>
        <translation>Hakuna matokeo</translation>
    </message>
</context>
<context>
    <name>SettingsFrame</name>
    <message>
        <source>Settings</source>
        <translation>Mipangilio</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Kawaida</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Mwonekano</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Navigation</source>
        <translation>Menyu</translation>
    </message>
    <message>
        <source>Tendaro home</source>
        <translation>Mwanzo wa Tendaro</translation>
    </message>
    <message>
        <source>Close navigation</source>
        <translation>Funga menyu</translation>
    </message>
</context>
<context>
    <name>SyncBanner</name>
    <message>
        <source>Sync now</source>
        <translation>Sawazisha sasa</translation>
    </message>
</context>
<context>
    <name>TillPinCard</name>
    <message>
        <source>Cashiers by PIN</source>
        <translation>Wahudumu kwa PIN</translation>
    </message>
    <message>
        <source>Members take over an enrolled till with their PIN, offline too.</source>
        <translation>Wanachama huchukua kaunta iliyosajiliwa kwa PIN yao, hata bila mtandao.</translation>
    </message>
    <message>
        <source>Let cashiers use this till by PIN</source>
        <translation>Ruhusu wahudumu watumie kaunta hii kwa PIN</translation>
    </message>
    <message>
        <source>Enrolled</source>
        <translation>Imesajiliwa</translation>
    </message>
    <message>
        <source>Not enrolled</source>
        <translation>Haijasajiliwa</translation>
    </message>
    <message>
        <source>Your password</source>
        <translation>Nenosiri lako</translation>
    </message>
    <message>
        <source>Enrol this till</source>
        <translation>Sajili kaunta hii</translation>
    </message>
    <message>
        <source>My PIN</source>
        <translation>PIN Yangu</translation>
    </message>
    <message>
        <source>4 to 6 digits, for taking over an enrolled till of this business.</source>
        <translation>Tarakimu 4 hadi 6, za kuchukua kaunta iliyosajiliwa ya biashara hii.</translation>
    </message>
    <message>
        <source>New PIN</source>
        <translation>PIN mpya</translation>
    </message>
    <message>
        <source>The same again</source>
        <translation>Ileile tena</translation>
    </message>
    <message>
        <source>The same PIN again</source>
        <translation>PIN ileile tena</translation>
    </message>
    <message>
        <source>Set PIN</source>
        <translation>Weka PIN</translation>
    </message>
    <message>
        <source>Your PIN is set. Enrolled tills take it at their next sync.</source>
        <translation>PIN yako imewekwa. Kaunta zilizosajiliwa zitaipata zikisawazisha tena.</translation>
    </message>
</context>
<context>
    <name>ToastArea</name>
    <message>
        <source>Dismiss</source>
        <translation>Ondoa</translation>
    </message>
</context>
<context>
    <name>tendaro::CustomerDisplaySettings</name>
    <message>
        <source>Screen</source>
        <translation>Skrini</translation>
    </message>
    <message>
        <source>%1 · %2 × %3</source>
        <translation>%1 · %2 × %3</translation>
    </message>
</context>
<context>
    <name>tendaro::EtimsSettingsForm</name>
    <message>
        <source>Off</source>
        <translation>Imezimwa</translation>
    </message>
    <message>
        <source>Fake KRA (trial)</source>
        <translation>KRA ya majaribio (bandia)</translation>
    </message>
    <message>
        <source>KRA sandbox</source>
        <translation>Mazingira ya majaribio ya KRA</translation>
    </message>
    <message>
        <source>KRA production</source>
        <translation>Mfumo halisi wa KRA</translation>
    </message>
    <message>
        <source>Connected to KRA.</source>
        <translation>Imeunganishwa na KRA.</translation>
    </message>
    <message>
        <source>Connected to KRA: control unit %1</source>
        <translation>Imeunganishwa na KRA: kitengo cha udhibiti %1</translation>
    </message>
    <message>
        <source>KRA did not answer.</source>
        <translation>KRA haikujibu.</translation>
    </message>
    <message>
        <source>%1 (code %2)</source>
        <comment>KRA&apos;s reason and its code</comment>
        <translation>%1 (msimbo %2)</translation>
    </message>
    <message>
        <source>Not connected: %1</source>
        <translation>Haijaunganishwa: %1</translation>
    </message>
    <message>
        <source>Not tested yet.</source>
        <translation>Bado haijajaribiwa.</translation>
    </message>
    <message>
        <source>Last test %1: %2</source>
        <translation>Jaribio la mwisho %1: %2</translation>
    </message>
    <message>
        <source>You&apos;re offline. The eTIMS settings are kept on the service: they show once the till is online.</source>
        <translation>Uko nje ya mtandao. Mipangilio ya eTIMS huhifadhiwa kwenye huduma: itaonekana mashine ikiwa mtandaoni.</translation>
    </message>
    <message>
        <source>eTIMS settings saved</source>
        <translation>Mipangilio ya eTIMS imehifadhiwa</translation>
    </message>
    <message>
        <source>You&apos;re offline. The eTIMS settings are kept on the service: connect, then save again.</source>
        <translation>Uko nje ya mtandao. Mipangilio ya eTIMS huhifadhiwa kwenye huduma: unganisha, kisha uhifadhi tena.</translation>
    </message>
    <message>
        <source>Check the fields marked above.</source>
        <translation>Angalia sehemu zilizowekwa alama hapo juu.</translation>
    </message>
    <message>
        <source>Asking KRA…</source>
        <translation>Inauliza KRA…</translation>
    </message>
    <message>
        <source>You&apos;re offline. The service tests its connection to KRA: connect, then test again.</source>
        <translation>Uko nje ya mtandao. Huduma ndiyo hujaribu muunganisho wake na KRA: unganisha, kisha ujaribu tena.</translation>
    </message>
</context>
<context>
    <name>tendaro::FormModalState</name>
    <message>
        <source>Save</source>
        <translation>Hifadhi</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Inahifadhi…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>tendaro::GeneralSettingsModel</name>
    <message>
        <source>Not signed in</source>
        <translation>Hujaingia</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>Futa akaunti yako?</translation>
    </message>
    <message>
        <source>You&apos;ll be signed out on every device and won&apos;t be able to sign in with this phone number again. Your business records are kept.</source>
        <translation>Utatolewa kwenye kila kifaa na hutaweza kuingia tena kwa namba hii ya simu. Kumbukumbu za biashara yako zinabaki.</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Futa akaunti</translation>
    </message>
    <message>
        <source>Couldn&apos;t delete your account</source>
        <translation>Imeshindikana kufuta akaunti yako</translation>
    </message>
    <message>
        <source>Check that you&apos;re online and try again.</source>
        <translation>Hakikisha uko mtandaoni kisha ujaribu tena.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Jaribu tena</translation>
    </message>
    <message>
        <source>Exempt</source>
        <translation>Imesamehewa</translation>
    </message>
    <message>
        <source>Zero-rated</source>
        <translation>Kiwango sifuri</translation>
    </message>
    <message>
        <source>Non-VAT</source>
        <translation>Si VAT</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <comment>VAT band letter and its meaning</comment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>%1 %</source>
        <comment>a whole percent</comment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Anwani</translation>
    </message>
    <message>
        <source>KRA PIN</source>
        <translation>PIN ya KRA</translation>
    </message>
    <message>
        <source>VAT registered</source>
        <translation>Imesajiliwa kwa VAT</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ndiyo</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hapana</translation>
    </message>
    <message>
        <source>Default VAT band</source>
        <translation>Kundi la VAT la kawaida</translation>
    </message>
    <message>
        <source>M-Pesa till</source>
        <translation>Till ya M-Pesa</translation>
    </message>
    <message>
        <source>Paybill</source>
        <translation>Paybill</translation>
    </message>
    <message>
        <source>Managers&apos; discount limit</source>
        <translation>Kikomo cha punguzo cha mameneja</translation>
    </message>
    <message>
        <source>Sales reps&apos; discount limit</source>
        <translation>Kikomo cha punguzo cha wauzaji</translation>
    </message>
    <message>
        <source>Business settings saved</source>
        <translation>Mipangilio ya biashara imehifadhiwa</translation>
    </message>
    <message>
        <source>You&apos;re offline. Business settings are kept on the service: connect, then save again.</source>
        <translation>Uko nje ya mtandao. Mipangilio ya biashara huhifadhiwa kwenye huduma: unganisha, kisha uhifadhi tena.</translation>
    </message>
    <message>
        <source>Check the fields marked above.</source>
        <translation>Angalia sehemu zilizowekwa alama hapo juu.</translation>
    </message>
</context>
<context>
    <name>tendaro::LocaleProvider</name>
    <message numerus="yes">
        <source>%n year(s) ago</source>
        <translation>
            <numerusform>mwaka %n uliopita</numerusform>
            <numerusform>miaka %n iliyopita</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n month(s) ago</source>
        <translation>
            <numerusform>mwezi %n uliopita</numerusform>
            <numerusform>miezi %n iliyopita</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n week(s) ago</source>
        <translation>
            <numerusform>wiki %n iliyopita</numerusform>
            <numerusform>wiki %n zilizopita</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>siku %n iliyopita</numerusform>
            <numerusform>siku %n zilizopita</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>saa %n iliyopita</numerusform>
            <numerusform>saa %n zilizopita</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>dakika %n iliyopita</numerusform>
            <numerusform>dakika %n zilizopita</numerusform>
        </translation>
    </message>
    <message>
        <source>just now</source>
        <translation>sasa hivi</translation>
    </message>
</context>
<context>
    <name>tendaro::Shell</name>
    <message>
        <source>No access</source>
        <translation>Hakuna ruhusa</translation>
    </message>
    <message>
        <source>Error 404</source>
        <translation>Hitilafu 404</translation>
    </message>
</context>
<context>
    <name>tendaro::TillPinSettings</name>
    <message>
        <source>Sign in first.</source>
        <translation>Ingia kwanza.</translation>
    </message>
    <message>
        <source>This till could not be enrolled. Check the password and try again.</source>
        <translation>Kaunta hii haikuweza kusajiliwa. Angalia nenosiri ujaribu tena.</translation>
    </message>
    <message>
        <source>A PIN is 4 to 6 digits.</source>
        <translation>PIN ni tarakimu 4 hadi 6.</translation>
    </message>
    <message>
        <source>The two PINs differ. Type the same PIN twice.</source>
        <translation>PIN hizo mbili hazilingani. Andika PIN ileile mara mbili.</translation>
    </message>
    <message>
        <source>Type your password.</source>
        <translation>Andika nenosiri lako.</translation>
    </message>
</context>
</TS>
