<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>CartModel</name>
    <message>
        <source>Item</source>
        <translation>Bidhaa</translation>
    </message>
</context>
<context>
    <name>CartPane</name>
    <message>
        <source>Cart</source>
        <translation>Kikapu</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Futa</translation>
    </message>
    <message>
        <source>Cart is empty</source>
        <translation>Kikapu ni tupu</translation>
    </message>
    <message>
        <source>Scan or tap a product to start the sale.</source>
        <translation>Changanua au gusa bidhaa kuanza mauzo.</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>Cart discount</source>
        <translation>Punguzo la kikapu</translation>
    </message>
    <message>
        <source>Hold the sale</source>
        <translation>Weka mauzo kando</translation>
    </message>
    <message>
        <source>Held sales: %1</source>
        <translation>Mauzo yaliyowekwa kando: %1</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ondoa</translation>
    </message>
</context>
<context>
    <name>ChargeBar</name>
    <message>
        <source>Total</source>
        <translation>Jumla</translation>
    </message>
    <message>
        <source>Subtotal</source>
        <translation>Jumla ndogo</translation>
    </message>
</context>
<context>
    <name>CloseShiftDialog</name>
    <message>
        <source>Close shift</source>
        <translation>Funga zamu</translation>
    </message>
    <message>
        <source>Closing…</source>
        <translation>Inafunga…</translation>
    </message>
    <message>
        <source>The cart has items that haven&apos;t been charged. They won&apos;t be part of this shift.</source>
        <translation>Kikapu kina bidhaa ambazo hazijalipiwa. Hazitakuwa sehemu ya zamu hii.</translation>
    </message>
    <message>
        <source>Cash counted</source>
        <translation>Pesa taslimu iliyohesabiwa</translation>
    </message>
    <message>
        <source>Count every note and coin in the drawer.</source>
        <translation>Hesabu kila noti na sarafu kwenye droo.</translation>
    </message>
    <message>
        <source>Note (optional)</source>
        <translation>Maelezo (si lazima)</translation>
    </message>
    <message>
        <source>e.g. Paid KES 200 for airtime from the drawer</source>
        <translation>k.m. Nimelipa KES 200 za muda wa maongezi kutoka droo</translation>
    </message>
    <message>
        <source>The next cashier opens a new shift with their own opening cash.</source>
        <translation>Keshia anayefuata atafungua zamu mpya na pesa yake ya kuanzia.</translation>
    </message>
    <message>
        <source>After the last shift of the day, close the day to issue its Z report.</source>
        <translation>Baada ya zamu ya mwisho ya siku, funga siku ili kutoa Ripoti yake ya Z.</translation>
    </message>
    <message>
        <source>X report</source>
        <translation>Ripoti ya X</translation>
    </message>
    <message>
        <source>Close the day</source>
        <translation>Funga siku</translation>
    </message>
    <message>
        <source>Keep them held</source>
        <translation>Yaendelee kuwekwa kando</translation>
    </message>
    <message>
        <source>Discard them</source>
        <translation>Yatupwe</translation>
    </message>
</context>
<context>
    <name>CustomerDisplayWindow</name>
    <message>
        <source>Customer display</source>
        <translation>Skrini ya mteja</translation>
    </message>
</context>
<context>
    <name>DiscountDialog</name>
    <message>
        <source>Apply</source>
        <translation>Tumia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>Reason (optional)</source>
        <translation>Sababu (si lazima)</translation>
    </message>
    <message>
        <source>e.g. Damaged packet</source>
        <translation>k.m. Pakiti imeharibika</translation>
    </message>
    <message>
        <source>KES</source>
        <translation>KES</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Ask a manager</source>
        <translation>Muulize meneja</translation>
    </message>
</context>
<context>
    <name>DiscountForm</name>
    <message>
        <source>Discounts above %1 % need a sales rep, a manager or the owner.</source>
        <translation>Punguzo zaidi ya %1 % linahitaji muuzaji, meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Discounts above %1 % need a manager or the owner.</source>
        <translation>Punguzo zaidi ya %1 % linahitaji meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Discounts above %1 % need a sales rep or the owner.</source>
        <translation>Punguzo zaidi ya %1 % linahitaji muuzaji au mmiliki.</translation>
    </message>
    <message>
        <source>Discounts above %1 % need the owner.</source>
        <translation>Punguzo zaidi ya %1 % linahitaji mmiliki.</translation>
    </message>
    <message>
        <source>Your role cannot give discounts. Ask a manager or the owner.</source>
        <translation>Jukumu lako haliruhusu kutoa punguzo. Muulize meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Your role cannot change prices. Ask a manager or the owner.</source>
        <translation>Jukumu lako haliruhusu kubadilisha bei. Muulize meneja au mmiliki.</translation>
    </message>
</context>
<context>
    <name>HeldSalesDialog</name>
    <message>
        <source>Held sales</source>
        <translation>Mauzo yaliyowekwa kando</translation>
    </message>
    <message>
        <source>Choose a sale to serve it again.</source>
        <translation>Chagua mauzo ili umhudumie tena.</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Endelea</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>No sales are held.</source>
        <translation>Hakuna mauzo yaliyowekwa kando.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>HoldSaleDialog</name>
    <message>
        <source>Hold the sale</source>
        <translation>Weka mauzo kando</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Weka kando</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Name (optional)</source>
        <translation>Jina (si lazima)</translation>
    </message>
    <message>
        <source>Who the sale is for, to find it again.</source>
        <translation>Mauzo ni ya nani, ili uyapate tena.</translation>
    </message>
    <message>
        <source>Mama Otieno</source>
        <translation>Mama Otieno</translation>
    </message>
    <message>
        <source>Name of the held sale</source>
        <translation>Jina la mauzo yaliyowekwa kando</translation>
    </message>
</context>
<context>
    <name>LabelPrinter</name>
    <message>
        <source>Label printer not answering</source>
        <translation>Printa ya lebo haijibu</translation>
    </message>
    <message>
        <source>Label printer closed the connection mid-job</source>
        <translation>Printa ya lebo ilifunga muunganisho katikati ya kazi</translation>
    </message>
</context>
<context>
    <name>LastSalePanel</name>
    <message>
        <source>Sale complete</source>
        <translation>Mauzo yamekamilika</translation>
    </message>
    <message>
        <source>Choose printer…</source>
        <translation>Chagua printa…</translation>
    </message>
    <message>
        <source>Print automatically after each sale</source>
        <translation>Chapisha moja kwa moja baada ya kila mauzo</translation>
    </message>
</context>
<context>
    <name>MpesaPaymentsDialog</name>
    <message>
        <source>Payments to the shop</source>
        <translation>Malipo kwa duka</translation>
    </message>
    <message>
        <source>M-Pesa payments to the shop&apos;s number in the last day that no sale has taken.</source>
        <translation>Malipo ya M-Pesa kwa nambari ya duka ya siku iliyopita ambayo hakuna mauzo yameyachukua.</translation>
    </message>
    <message>
        <source>Use this payment</source>
        <translation>Tumia malipo haya</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>MpesaPhoneDialog</name>
    <message>
        <source>Request M-Pesa payment</source>
        <translation>Omba malipo ya M-Pesa</translation>
    </message>
    <message>
        <source>Send request</source>
        <translation>Tuma ombi</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>Inatuma…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Customer&apos;s phone</source>
        <translation>Simu ya mteja</translation>
    </message>
    <message>
        <source>M-Pesa asks the customer to enter their PIN on this phone.</source>
        <translation>M-Pesa itamwomba mteja aweke PIN yake kwenye simu hii.</translation>
    </message>
    <message>
        <source>0712 345 678</source>
        <translation>0712 345 678</translation>
    </message>
</context>
<context>
    <name>PaymentSection</name>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
    <message>
        <source>M-Pesa</source>
        <translation>M-Pesa</translation>
    </message>
    <message>
        <source>M-Pesa code (optional)</source>
        <translation>Namba ya M-Pesa (si lazima)</translation>
    </message>
    <message>
        <source>M-Pesa code for payment method %1</source>
        <translation>Namba ya M-Pesa ya njia ya malipo %1</translation>
    </message>
    <message>
        <source>Add payment method</source>
        <translation>Ongeza njia ya malipo</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>Imethibitishwa</translation>
    </message>
    <message>
        <source>Not this payment</source>
        <translation>Si malipo haya</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Angalia tena</translation>
    </message>
    <message>
        <source>Request payment</source>
        <translation>Omba malipo</translation>
    </message>
    <message>
        <source>Payments to the shop</source>
        <translation>Malipo kwa duka</translation>
    </message>
</context>
<context>
    <name>PickerKinds</name>
    <message>
        <source>Owes %1</source>
        <translation>Anadaiwa %1</translation>
    </message>
    <message>
        <source>pcs</source>
        <translation>vipande</translation>
    </message>
    <message>
        <source>Type a customer name or phone</source>
        <translation>Andika jina la mteja au namba ya simu</translation>
    </message>
    <message>
        <source>Type a product name, SKU or barcode</source>
        <translation>Andika jina la bidhaa, SKU au barcode</translation>
    </message>
    <message>
        <source>Type a supplier name or code</source>
        <translation>Andika jina la msambazaji au namba yake</translation>
    </message>
    <message>
        <source>The shop data is not open</source>
        <translation>Data ya duka haijafunguliwa</translation>
    </message>
</context>
<context>
    <name>ProductPane</name>
    <message>
        <source>Scan a barcode or type a product name</source>
        <translation>Changanua barcode au andika jina la bidhaa</translation>
    </message>
    <message>
        <source>Find a product</source>
        <translation>Tafuta bidhaa</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Futa utafutaji</translation>
    </message>
    <message>
        <source>Filter by category</source>
        <translation>Chuja kwa kategoria</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Zote</translation>
    </message>
    <message>
        <source>Press 1–9, 0 to add</source>
        <translation>Bonyeza 1–9, 0 kuongeza</translation>
    </message>
    <message>
        <source>More products</source>
        <translation>Bidhaa zaidi</translation>
    </message>
</context>
<context>
    <name>QuantityDialog</name>
    <message>
        <source>Set</source>
        <translation>Weka</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>0.75</source>
        <translation>0.75</translation>
    </message>
</context>
<context>
    <name>QuantityForm</name>
    <message>
        <source>Give a number, such as 0.75.</source>
        <translation>Andika namba, kama 0.75.</translation>
    </message>
    <message>
        <source>Give at most 3 decimals, such as 0.750.</source>
        <translation>Andika desimali 3 tu, kama 0.750.</translation>
    </message>
    <message>
        <source>A quantity is at most %1.</source>
        <translation>Kiasi kisizidi %1.</translation>
    </message>
    <message>
        <source>%1 is sold in whole pieces: give a whole number.</source>
        <translation>%1 huuzwa kwa vipande kamili: andika namba kamili.</translation>
    </message>
</context>
<context>
    <name>Receipt</name>
    <message>
        <source>Tel: %1</source>
        <translation>Simu: %1</translation>
    </message>
    <message>
        <source>Receipt #%1</source>
        <translation>Risiti #%1</translation>
    </message>
    <message>
        <source>Served by %1</source>
        <translation>Ulihudumiwa na %1</translation>
    </message>
    <message>
        <source>Customer: %1</source>
        <translation>Mteja: %1</translation>
    </message>
    <message>
        <source>TOTAL (KES)</source>
        <translation>JUMLA (KES)</translation>
    </message>
    <message>
        <source>Paid by</source>
        <translation>Imelipwa kwa</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Chenji</translation>
    </message>
    <message>
        <source>Thank you for shopping with us!</source>
        <translation>Asante kwa kununua kwetu!</translation>
    </message>
    <message>
        <source>Powered by Tendaro</source>
        <translation>Inaendeshwa na Tendaro</translation>
    </message>
    <message>
        <source>M-Pesa code %1</source>
        <translation>Namba ya M-Pesa %1</translation>
    </message>
    <message>
        <source>%1 Exempt</source>
        <translation>%1 Imesamehewa</translation>
    </message>
    <message>
        <source>%1 Zero-rated</source>
        <translation>%1 Kiwango sifuri</translation>
    </message>
    <message>
        <source>%1 Non-VAT</source>
        <translation>%1 Si VAT</translation>
    </message>
    <message>
        <source>%1 %2 %</source>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>NAKALA</translation>
    </message>
    <message>
        <source>KRA PIN: %1</source>
        <translation>PIN ya KRA: %1</translation>
    </message>
    <message>
        <source>Till %1</source>
        <translation>Till %1</translation>
    </message>
    <message>
        <source>Paybill %1</source>
        <translation>Paybill %1</translation>
    </message>
    <message>
        <source>Customer KRA PIN: %1</source>
        <translation>PIN ya KRA ya mteja: %1</translation>
    </message>
    <message>
        <source>List price %1</source>
        <translation>Bei ya orodha %1</translation>
    </message>
    <message>
        <source>Discount %1 %</source>
        <translation>Punguzo %1 %</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>Cart discount</source>
        <translation>Punguzo la kikapu</translation>
    </message>
    <message>
        <source>VAT summary</source>
        <translation>Muhtasari wa VAT</translation>
    </message>
    <message>
        <source>Taxable</source>
        <translation>Kinachotozwa kodi</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>VAT</translation>
    </message>
    <message>
        <source>Total VAT</source>
        <translation>Jumla ya VAT</translation>
    </message>
    <message>
        <source>CREDIT NOTE</source>
        <translation>HATI YA MAREJESHO</translation>
    </message>
    <message>
        <source>Credit note #%1</source>
        <translation>Hati ya marejesho #%1</translation>
    </message>
    <message>
        <source>For receipt #%1</source>
        <translation>Kwa risiti #%1</translation>
    </message>
    <message>
        <source>PAID BACK (KES)</source>
        <translation>ILIYOLIPWA MTEJA (KES)</translation>
    </message>
    <message>
        <source>Customer&apos;s account</source>
        <translation>Akaunti ya mteja</translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation>Sababu: %1</translation>
    </message>
    <message>
        <source>KRA invoice to follow</source>
        <translation>Ankara ya KRA itafuata</translation>
    </message>
    <message>
        <source>SCU information</source>
        <translation>Taarifa za SCU</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarehe</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Saa</translation>
    </message>
    <message>
        <source>SCU ID</source>
        <translation>Kitambulisho cha SCU</translation>
    </message>
    <message>
        <source>CU invoice no.</source>
        <translation>Nambari ya ankara ya CU</translation>
    </message>
    <message>
        <source>Internal data</source>
        <translation>Data ya ndani</translation>
    </message>
    <message>
        <source>Receipt signature</source>
        <translation>Sahihi ya risiti</translation>
    </message>
</context>
<context>
    <name>ReceiptPreviewDialog</name>
    <message>
        <source>Prints again as a copy</source>
        <translation>Inachapishwa tena kama nakala</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>Hifadhi PDF</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Chapisha tena</translation>
    </message>
    <message>
        <source>Return goods</source>
        <translation>Rudisha bidhaa</translation>
    </message>
    <message>
        <source>Void sale</source>
        <translation>Batilisha mauzo</translation>
    </message>
</context>
<context>
    <name>ReceiptPrinter</name>
    <message>
        <source>Print receipt</source>
        <translation>Chapisha risiti</translation>
    </message>
    <message>
        <source>Receipt printer not found at %1</source>
        <translation>Printa ya risiti haikupatikana kwenye %1</translation>
    </message>
    <message>
        <source>Receipt printer not found on %1</source>
        <translation>Printa ya risiti haikupatikana kwenye %1</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; not answering</source>
        <translation>Printa &quot;%1&quot; haijibu</translation>
    </message>
    <message>
        <source>Printer &quot;%1&quot; not found: choose another in the printer settings</source>
        <translation>Printa &quot;%1&quot; haikupatikana: chagua nyingine kwenye mipangilio ya printa</translation>
    </message>
    <message>
        <source>Receipt printer not answering</source>
        <translation>Printa ya risiti haijibu</translation>
    </message>
    <message>
        <source>Receipt printer closed the connection mid-receipt</source>
        <translation>Printa ya risiti ilikata muunganisho katikati ya risiti</translation>
    </message>
</context>
<context>
    <name>ReceiptPrinterDialog</name>
    <message>
        <source>Receipt printer</source>
        <translation>Printa ya risiti</translation>
    </message>
    <message>
        <source>Kept on this terminal</source>
        <translation>Huhifadhiwa kwenye kaunta hii</translation>
    </message>
    <message>
        <source>System printer</source>
        <translation>Printa ya mfumo</translation>
    </message>
    <message>
        <source>Print on</source>
        <translation>Chapisha kwa</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Mtandao</translation>
    </message>
    <message>
        <source>USB device</source>
        <translation>Kifaa cha USB</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Mlango wa serial</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Anwani</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Mlango</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Kifaa</translation>
    </message>
    <message>
        <source>The printer&apos;s device file, such as /dev/usb/lp0</source>
        <translation>Faili ya kifaa cha printa, kama /dev/usb/lp0</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Kasi ya baud</translation>
    </message>
    <message>
        <source>Characters per line</source>
        <translation>Herufi kwa kila mstari</translation>
    </message>
    <message>
        <source>Open the cash drawer on cash sales</source>
        <translation>Fungua droo ya pesa kwa mauzo ya pesa taslimu</translation>
    </message>
    <message>
        <source>Print test page</source>
        <translation>Chapisha ukurasa wa majaribio</translation>
    </message>
    <message>
        <source>Barcode scanner: most milliseconds between its keys</source>
        <translation>Skana ya barcode: milisekunde nyingi zaidi kati ya vitufe vyake</translation>
    </message>
    <message>
        <source>Faster keys ending in Enter are a scan, looked up wherever the cursor is. 0 turns this off.</source>
        <translation>Vitufe vya haraka vinavyoishia na Enter ni uchanganuzi, hutafutwa popote kielekezi kilipo. 0 huzima hili.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Imekamilika</translation>
    </message>
    <message>
        <source>Receipt language</source>
        <translation>Lugha ya risiti</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Kiswahili</source>
        <translation>Kiswahili</translation>
    </message>
</context>
<context>
    <name>ReturnsModel</name>
    <message>
        <source>Damaged</source>
        <translation>Imeharibika</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>Imepitwa na muda</translation>
    </message>
    <message>
        <source>Wrong item</source>
        <translation>Bidhaa isiyo sahihi</translation>
    </message>
    <message>
        <source>Customer changed mind</source>
        <translation>Mteja amebadili nia</translation>
    </message>
    <message>
        <source>Price error</source>
        <translation>Kosa la bei</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Nyingine</translation>
    </message>
    <message>
        <source>Customer&apos;s account</source>
        <translation>Akaunti ya mteja</translation>
    </message>
</context>
<context>
    <name>ReturnsScreen</name>
    <message>
        <source>Returns</source>
        <translation>Marejesho</translation>
    </message>
    <message>
        <source>Receipt number: type or scan it</source>
        <translation>Namba ya risiti: iandike au iskani</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Tafuta</translation>
    </message>
    <message>
        <source>Everything on this receipt was given back already.</source>
        <translation>Kila kitu kwenye risiti hii kimesharudishwa.</translation>
    </message>
    <message>
        <source>How many of %1 come back</source>
        <translation>Ngapi za %1 zinarudi</translation>
    </message>
    <message>
        <source>Return to stock</source>
        <translation>Rudisha stokini</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Sababu</translation>
    </message>
    <message>
        <source>Why, in a few words</source>
        <translation>Kwa nini, kwa maneno machache</translation>
    </message>
    <message>
        <source>Pay back</source>
        <translation>Lipa mteja</translation>
    </message>
    <message>
        <source>Another way than the sale&apos;s</source>
        <translation>Njia nyingine isiyo ya mauzo</translation>
    </message>
    <message>
        <source>M-Pesa code of the money sent back</source>
        <translation>Namba ya M-Pesa ya pesa zilizorudishwa</translation>
    </message>
    <message>
        <source>Pay back %1</source>
        <translation>Lipa mteja %1</translation>
    </message>
    <message>
        <source>Ask a manager</source>
        <translation>Muulize meneja</translation>
    </message>
    <message>
        <source>A refund on %1</source>
        <translation>Kurejesha pesa kwa %1</translation>
    </message>
</context>
<context>
    <name>SalesScreen</name>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>tendaro-sales</source>
        <translation>tendaro-mauzo</translation>
    </message>
    <message>
        <source>No sales yet.</source>
        <translation>Bado hakuna mauzo.</translation>
    </message>
    <message>
        <source>Receipts</source>
        <translation>Risiti</translation>
    </message>
    <message>
        <source>Credit notes</source>
        <translation>Hati za marejesho</translation>
    </message>
    <message>
        <source>tendaro-credit-notes</source>
        <translation>tendaro-hati-za-marejesho</translation>
    </message>
    <message>
        <source>No goods given back yet.</source>
        <translation>Hakuna bidhaa zilizorudishwa bado.</translation>
    </message>
</context>
<context>
    <name>ShiftGate</name>
    <message>
        <source>Open a shift</source>
        <translation>Fungua zamu</translation>
    </message>
    <message>
        <source>We couldn&apos;t check whether you have a shift open.</source>
        <translation>Hatukuweza kuangalia kama una zamu iliyo wazi.</translation>
    </message>
    <message>
        <source>Back office</source>
        <translation>Ofisi</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Jaribu tena</translation>
    </message>
    <message>
        <source>Cashier</source>
        <translation>Keshia</translation>
    </message>
    <message>
        <source>Not you? Sign out</source>
        <translation>Si wewe? Toka</translation>
    </message>
    <message>
        <source>Opening cash</source>
        <translation>Pesa ya kuanzia</translation>
    </message>
    <message>
        <source>Count the cash in the drawer before your first sale.</source>
        <translation>Hesabu pesa kwenye droo kabla ya mauzo yako ya kwanza.</translation>
    </message>
    <message>
        <source>Note (optional)</source>
        <translation>Maelezo (si lazima)</translation>
    </message>
    <message>
        <source>e.g. Float from the safe</source>
        <translation>k.m. Chenji kutoka sefu</translation>
    </message>
    <message>
        <source>Opening…</source>
        <translation>Inafungua…</translation>
    </message>
    <message>
        <source>Open shift</source>
        <translation>Fungua zamu</translation>
    </message>
    <message>
        <source>Change business</source>
        <translation>Badilisha biashara</translation>
    </message>
</context>
<context>
    <name>ShortcutHelp</name>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Njia za mkato za kibodi</translation>
    </message>
    <message>
        <source>Close shortcuts</source>
        <translation>Funga njia za mkato</translation>
    </message>
    <message>
        <source>Number keys work outside search and amount fields.</source>
        <translation>Vitufe vya namba hufanya kazi nje ya sehemu za kutafuta na kiasi.</translation>
    </message>
</context>
<context>
    <name>TaxPinDialog</name>
    <message>
        <source>KRA PIN</source>
        <translation>PIN ya KRA</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Tumia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>A letter, 9 digits and a letter. Leave it empty for none.</source>
        <translation>Herufi, tarakimu 9 na herufi. Iache tupu kama hakuna.</translation>
    </message>
    <message>
        <source>Save to the customer</source>
        <translation>Hifadhi kwa mteja</translation>
    </message>
    <message>
        <source>Customer&apos;s KRA PIN</source>
        <translation>PIN ya KRA ya mteja</translation>
    </message>
    <message>
        <source>P051234567X</source>
        <translation>P051234567X</translation>
    </message>
</context>
<context>
    <name>TaxPinForm</name>
    <message>
        <source>A KRA PIN is a letter, 9 digits and a letter, such as %1.</source>
        <translation>PIN ya KRA ni herufi, tarakimu 9 na herufi, kama %1.</translation>
    </message>
</context>
<context>
    <name>TillCustomerSlot</name>
    <message>
        <source>Customer</source>
        <translation>Mteja</translation>
    </message>
    <message>
        <source>Walk-in customer · type a name or phone</source>
        <translation>Mteja wa papo hapo · andika jina au namba ya simu</translation>
    </message>
    <message>
        <source>KRA PIN %1</source>
        <translation>PIN ya KRA %1</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>Badilisha PIN</translation>
    </message>
    <message>
        <source>Add KRA PIN</source>
        <translation>Ongeza PIN ya KRA</translation>
    </message>
</context>
<context>
    <name>TillHeader</name>
    <message>
        <source>Till</source>
        <translation>Kaunta</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Biashara</translation>
    </message>
    <message>
        <source>Close shift</source>
        <translation>Funga zamu</translation>
    </message>
    <message>
        <source>No shift (offline)</source>
        <translation>Hakuna zamu (nje ya mtandao)</translation>
    </message>
    <message>
        <source>Shifts need a connection. Sales still save on this till.</source>
        <translation>Zamu zinahitaji mtandao. Mauzo bado yanahifadhiwa kwenye kaunta hii.</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Njia za mkato za kibodi</translation>
    </message>
    <message>
        <source>Receipt printer</source>
        <translation>Printa ya risiti</translation>
    </message>
    <message>
        <source>Back office</source>
        <translation>Ofisi</translation>
    </message>
    <message>
        <source>X report</source>
        <translation>Ripoti ya X</translation>
    </message>
    <message>
        <source>X report: the day so far (%1)</source>
        <translation>Ripoti ya X: siku hadi sasa (%1)</translation>
    </message>
    <message>
        <source>Switch cashier</source>
        <translation>Badilisha mhudumu</translation>
    </message>
    <message>
        <source>Switch cashier (%1)</source>
        <translation>Badilisha mhudumu (%1)</translation>
    </message>
</context>
<context>
    <name>TillKeymap</name>
    <message>
        <source>Focus search</source>
        <translation>Nenda kwenye utafutaji</translation>
    </message>
    <message>
        <source>Add top product 1–10</source>
        <translation>Ongeza bidhaa kuu 1–10</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
    <message>
        <source>M-Pesa</source>
        <translation>M-Pesa</translation>
    </message>
    <message>
        <source>Add payment method</source>
        <translation>Ongeza njia ya malipo</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Lipa</translation>
    </message>
    <message>
        <source>Remove last cart line</source>
        <translation>Ondoa mstari wa mwisho wa kikapu</translation>
    </message>
    <message>
        <source>Clear cart</source>
        <translation>Futa kikapu</translation>
    </message>
    <message>
        <source>Clear search / close help</source>
        <translation>Futa utafutaji / funga msaada</translation>
    </message>
    <message>
        <source>Toggle shortcuts</source>
        <translation>Onyesha au ficha njia za mkato</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Skrini nzima</translation>
    </message>
    <message>
        <source>X report</source>
        <translation>Ripoti ya X</translation>
    </message>
    <message>
        <source>Discount on the line</source>
        <translation>Punguzo la bidhaa</translation>
    </message>
    <message>
        <source>Discount on the cart</source>
        <translation>Punguzo la kikapu</translation>
    </message>
    <message>
        <source>Change the line&apos;s price</source>
        <translation>Badilisha bei ya bidhaa</translation>
    </message>
    <message>
        <source>Choose the line above / below</source>
        <translation>Chagua mstari wa juu / wa chini</translation>
    </message>
    <message>
        <source>Customer&apos;s KRA PIN</source>
        <translation>PIN ya KRA ya mteja</translation>
    </message>
    <message>
        <source>Return goods</source>
        <translation>Rudisha bidhaa</translation>
    </message>
    <message>
        <source>Payments to the shop</source>
        <translation>Malipo kwa duka</translation>
    </message>
    <message>
        <source>Request an M-Pesa payment</source>
        <translation>Omba malipo ya M-Pesa</translation>
    </message>
    <message>
        <source>Switch cashier</source>
        <translation>Badilisha mhudumu</translation>
    </message>
    <message>
        <source>Quantity of the line</source>
        <translation>Kiasi cha mstari</translation>
    </message>
    <message>
        <source>Open the cash drawer</source>
        <translation>Fungua droo ya pesa</translation>
    </message>
    <message>
        <source>Held sales</source>
        <translation>Mauzo yaliyowekwa kando</translation>
    </message>
    <message>
        <source>Hold the sale</source>
        <translation>Weka mauzo kando</translation>
    </message>
</context>
<context>
    <name>TillRules</name>
    <message>
        <source>Out</source>
        <translation>Imeisha</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Chini</translation>
    </message>
    <message>
        <source>In stock</source>
        <translation>Ipo stoki</translation>
    </message>
    <message>
        <source>pcs</source>
        <translation>vipande</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>bidhaa %n</numerusform>
            <numerusform>bidhaa %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Imelingana</translation>
    </message>
    <message>
        <source>Over by %1</source>
        <translation>Imezidi kwa %1</translation>
    </message>
    <message>
        <source>Short by %1</source>
        <translation>Imepungua kwa %1</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
    <message>
        <source>M-Pesa</source>
        <translation>M-Pesa</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Kadi</translation>
    </message>
    <message>
        <source>Bank</source>
        <translation>Benki</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Nyingine</translation>
    </message>
    <message>
        <source>−%1 %</source>
        <translation>−%1 %</translation>
    </message>
</context>
<context>
    <name>TillScreen</name>
    <message>
        <source>The cash drawer opened with no sale</source>
        <translation>Droo ya pesa kufunguliwa bila mauzo</translation>
    </message>
</context>
<context>
    <name>VoidSaleDialog</name>
    <message>
        <source>Reason</source>
        <translation>Sababu</translation>
    </message>
    <message>
        <source>Why is this sale voided?</source>
        <translation>Kwa nini mauzo haya yanabatilishwa?</translation>
    </message>
    <message>
        <source>Ask a manager</source>
        <translation>Muulize meneja</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Void sale</source>
        <translation>Batilisha mauzo</translation>
    </message>
</context>
<context>
    <name>tendaro::CartModel</name>
    <message>
        <source>%1 each</source>
        <translation>%1 kila moja</translation>
    </message>
    <message>
        <source>Decrease %1</source>
        <translation>Punguza %1</translation>
    </message>
    <message>
        <source>Increase %1</source>
        <translation>Ongeza %1</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Ondoa %1</translation>
    </message>
    <message>
        <source>%1 each, was %2</source>
        <translation>%1 kila moja, ilikuwa %2</translation>
    </message>
    <message>
        <source>Discount on %1</source>
        <translation>Punguzo la %1</translation>
    </message>
    <message>
        <source>Change the price of %1</source>
        <translation>Badilisha bei ya %1</translation>
    </message>
    <message>
        <source>%1 per %2, was %3</source>
        <translation>%1 kwa %2, ilikuwa %3</translation>
    </message>
    <message>
        <source>%1 per %2</source>
        <translation>%1 kwa %2</translation>
    </message>
</context>
<context>
    <name>tendaro::CloseShiftForm</name>
    <message>
        <source>Shift closed</source>
        <translation>Zamu imefungwa</translation>
    </message>
    <message>
        <source>Close shift</source>
        <translation>Funga zamu</translation>
    </message>
    <message>
        <source>Loading the shift totals…</source>
        <translation>Inapakia jumla za zamu…</translation>
    </message>
    <message>
        <source>%1 · opened %2</source>
        <translation>%1 · ilifunguliwa %2</translation>
    </message>
    <message>
        <source>%1 · opened %2 · closed %3</source>
        <translation>%1 · ilifunguliwa %2 · ilifungwa %3</translation>
    </message>
    <message>
        <source>Sales (%1)</source>
        <translation>Mauzo (%1)</translation>
    </message>
    <message>
        <source>Opening cash</source>
        <translation>Pesa ya kuanzia</translation>
    </message>
    <message>
        <source>Cash sales</source>
        <translation>Mauzo ya pesa taslimu</translation>
    </message>
    <message>
        <source>Expected in drawer</source>
        <translation>Inayotarajiwa kwenye droo</translation>
    </message>
    <message>
        <source>Counted</source>
        <translation>Iliyohesabiwa</translation>
    </message>
    <message>
        <source>Closing…</source>
        <translation>Inafunga…</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Imekamilika</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>This shift is already closed.</source>
        <translation>Zamu hii tayari imefungwa.</translation>
    </message>
    <message>
        <source>Enter the cash you counted in the drawer.</source>
        <translation>Weka pesa uliyohesabu kwenye droo.</translation>
    </message>
    <message>
        <source>Cash refunds</source>
        <translation>Marejesho ya pesa taslimu</translation>
    </message>
    <message>
        <source>Held on this till: %1</source>
        <translation>Yaliyowekwa kando kwenye kaunta hii: %1</translation>
    </message>
</context>
<context>
    <name>tendaro::CustomerDisplay</name>
    <message>
        <source>Karibu! Welcome</source>
        <translation>Karibu!</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Jumla</translation>
    </message>
    <message>
        <source>Subtotal</source>
        <translation>Jumla ndogo</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Imelipwa</translation>
    </message>
    <message>
        <source>Asante! Thank you</source>
        <translation>Asante sana! Karibu tena</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>Chenji %1</translation>
    </message>
</context>
<context>
    <name>tendaro::DiscountForm</name>
    <message>
        <source>Cart discount</source>
        <translation>Punguzo la kikapu</translation>
    </message>
    <message>
        <source>Change the price</source>
        <translation>Badilisha bei</translation>
    </message>
    <message>
        <source>Line discount</source>
        <translation>Punguzo la bidhaa</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) for %1</source>
        <translation>
            <numerusform>bidhaa %n kwa %1</numerusform>
            <numerusform>bidhaa %n kwa %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 × %3</source>
        <translation>%1: %2 × %3</translation>
    </message>
    <message>
        <source>New price for one</source>
        <translation>Bei mpya ya kimoja</translation>
    </message>
    <message>
        <source>Discount in percent</source>
        <translation>Punguzo kwa asilimia</translation>
    </message>
    <message>
        <source>Discount in KES</source>
        <translation>Punguzo kwa KES</translation>
    </message>
    <message>
        <source>Leave it empty for the list price.</source>
        <translation>Acha tupu kwa bei ya kawaida.</translation>
    </message>
    <message>
        <source>Type %1 for a percent. Leave it empty for no discount.</source>
        <translation>Andika %1 kwa asilimia. Acha tupu kwa kutotoa punguzo.</translation>
    </message>
    <message>
        <source>Enter a price such as 150 or 99.50.</source>
        <translation>Weka bei kama 150 au 99.50.</translation>
    </message>
    <message>
        <source>Enter an amount such as 50, or a percent such as 10 %.</source>
        <translation>Weka kiasi kama 50, au asilimia kama 10 %.</translation>
    </message>
    <message>
        <source>A discount cannot be more than 100 %.</source>
        <translation>Punguzo haliwezi kuzidi 100 %.</translation>
    </message>
    <message>
        <source>A discount cannot be more than the cart&apos;s %1.</source>
        <translation>Punguzo haliwezi kuzidi %1 ya kikapu.</translation>
    </message>
    <message>
        <source>A discount cannot be more than the line&apos;s %1.</source>
        <translation>Punguzo haliwezi kuzidi %1 ya bidhaa.</translation>
    </message>
    <message>
        <source>%1 off · total %2</source>
        <translation>Punguzo %1 · jumla %2</translation>
    </message>
    <message>
        <source>No discount · total %1</source>
        <translation>Hakuna punguzo · jumla %1</translation>
    </message>
    <message>
        <source>%1 off · line %2</source>
        <translation>Punguzo %1 · bidhaa %2</translation>
    </message>
    <message>
        <source>%1 above the list price · line %2</source>
        <translation>%1 juu ya bei ya kawaida · bidhaa %2</translation>
    </message>
    <message>
        <source>Nothing off · line %1</source>
        <translation>Hakuna punguzo · bidhaa %1</translation>
    </message>
</context>
<context>
    <name>tendaro::HeldSales</name>
    <message>
        <source>Held sale %1</source>
        <translation>Mauzo yaliyowekwa %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Haijulikani</translation>
    </message>
    <message>
        <source>%1 · another till</source>
        <translation>%1 · kaunta nyingine</translation>
    </message>
    <message>
        <source>Another till had resumed a held sale resumed here.</source>
        <translation>Kaunta nyingine ilikuwa imeendelea na mauzo yaliyowekwa kando yaliyoendelezwa hapa.</translation>
    </message>
    <message>
        <source>Another till had resumed %1 before this till did.</source>
        <translation>Kaunta nyingine ilikuwa imeendelea na %1 kabla ya kaunta hii.</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Discard %1 (%2)? It will not be sold.</source>
        <translation>Tupa %1 (%2)? Hayatauzwa.</translation>
    </message>
    <message>
        <source>The cart has items. Hold them first, then resume %1?</source>
        <translation>Kikapu kina bidhaa. Ziweke kando kwanza, kisha uendelee na %1?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Tupa</translation>
    </message>
    <message>
        <source>Hold and resume</source>
        <translation>Weka kando na uendelee</translation>
    </message>
    <message>
        <source>Another till has resumed this sale.</source>
        <translation>Kaunta nyingine imeendelea na mauzo haya.</translation>
    </message>
    <message>
        <source>Resume needs the connection: another till could take it too.</source>
        <translation>Kuendelea kunahitaji mtandao: kaunta nyingine inaweza kuyachukua pia.</translation>
    </message>
    <message>
        <source>%1 is no longer sold and was left out.</source>
        <translation>%1 haiuzwi tena na imeachwa nje.</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>sasa hivi</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>dak %1</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>saa %1 dak %2</translation>
    </message>
</context>
<context>
    <name>tendaro::LookupPickerModel</name>
    <message>
        <source>Type at least 2 characters</source>
        <translation>Andika angalau herufi 2</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Inatafuta…</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Hakuna kinacholingana</translation>
    </message>
    <message>
        <source>Search failed. Check the connection.</source>
        <translation>Utafutaji umeshindwa. Angalia mtandao.</translation>
    </message>
</context>
<context>
    <name>tendaro::MpesaPaymentList</name>
    <message>
        <source>M-Pesa customer</source>
        <translation>Mteja wa M-Pesa</translation>
    </message>
    <message>
        <source>%1, %2, %3 at %4</source>
        <translation>%1, %2, %3 saa %4</translation>
    </message>
</context>
<context>
    <name>tendaro::MpesaTill</name>
    <message>
        <source>The customer cancelled the request on the phone.</source>
        <translation>Mteja alighairi ombi kwenye simu.</translation>
    </message>
    <message>
        <source>The customer&apos;s M-Pesa balance is too low for this payment.</source>
        <translation>Salio la M-Pesa la mteja halitoshi kwa malipo haya.</translation>
    </message>
    <message>
        <source>The customer entered a wrong M-Pesa PIN.</source>
        <translation>Mteja aliweka PIN ya M-Pesa isiyo sahihi.</translation>
    </message>
    <message>
        <source>The customer&apos;s phone could not be reached. Check again, or type the M-Pesa code.</source>
        <translation>Simu ya mteja haikupatikana. Angalia tena, au andika msimbo wa M-Pesa.</translation>
    </message>
    <message>
        <source>The customer&apos;s phone is busy with another M-Pesa request. Try again in a minute.</source>
        <translation>Simu ya mteja ina ombi jingine la M-Pesa. Jaribu tena baada ya dakika moja.</translation>
    </message>
    <message>
        <source>No answer from the customer&apos;s phone. Check again, or type the M-Pesa code.</source>
        <translation>Hakuna jibu kutoka kwa simu ya mteja. Angalia tena, au andika msimbo wa M-Pesa.</translation>
    </message>
    <message>
        <source>M-Pesa did not take the payment.</source>
        <translation>M-Pesa haikupokea malipo.</translation>
    </message>
    <message>
        <source>M-Pesa did not take the payment: %1</source>
        <translation>M-Pesa haikupokea malipo: %1</translation>
    </message>
    <message>
        <source>Requesting a payment needs the service. Type the customer&apos;s M-Pesa code instead.</source>
        <translation>Kuomba malipo kunahitaji huduma. Andika msimbo wa M-Pesa wa mteja badala yake.</translation>
    </message>
    <message>
        <source>Ask %1 by M-Pesa</source>
        <translation>Omba %1 kwa M-Pesa</translation>
    </message>
    <message>
        <source>Enter a Safaricom number: 07…, 01…, +254… or 254….</source>
        <translation>Weka nambari ya Safaricom: 07…, 01…, +254… au 254….</translation>
    </message>
    <message>
        <source>Type this row&apos;s amount first.</source>
        <translation>Andika kiasi cha safu hii kwanza.</translation>
    </message>
    <message>
        <source>M-Pesa takes whole shillings: make the amount %1 or %2.</source>
        <translation>M-Pesa hupokea shilingi kamili: fanya kiasi kiwe %1 au %2.</translation>
    </message>
    <message>
        <source>Sending the request to the customer&apos;s phone…</source>
        <translation>Inatuma ombi kwa simu ya mteja…</translation>
    </message>
    <message>
        <source>This shop takes no M-Pesa requests through the service. Type the customer&apos;s M-Pesa code.</source>
        <translation>Duka hili halipokei maombi ya M-Pesa kupitia huduma. Andika msimbo wa M-Pesa wa mteja.</translation>
    </message>
    <message>
        <source>The shop&apos;s M-Pesa settings are not finished; the owner completes them. Type the customer&apos;s M-Pesa code meanwhile.</source>
        <translation>Mipangilio ya M-Pesa ya duka haijakamilika; mmiliki huikamilisha. Kwa sasa andika msimbo wa M-Pesa wa mteja.</translation>
    </message>
    <message>
        <source>M-Pesa takes whole shillings, from KES 1 to KES 250,000.</source>
        <translation>M-Pesa hupokea shilingi kamili, kuanzia KES 1 hadi KES 250,000.</translation>
    </message>
    <message>
        <source>Waiting for the customer to enter the M-Pesa PIN on %1.</source>
        <translation>Inasubiri mteja aweke PIN ya M-Pesa kwenye %1.</translation>
    </message>
    <message>
        <source>Paid %1 of the %2 asked.</source>
        <translation>Amelipa %1 kati ya %2 iliyoombwa.</translation>
    </message>
    <message>
        <source>Paid %1. M-Pesa&apos;s code comes in the customer&apos;s message: type it here.</source>
        <translation>Amelipa %1. Msimbo wa M-Pesa uko kwenye ujumbe wa mteja: uandike hapa.</translation>
    </message>
    <message>
        <source>Paid %1 · %2</source>
        <translation>Amelipa %1 · %2</translation>
    </message>
    <message>
        <source>Stopped waiting. If the customer pays after all, pick the payment from Payments to the shop.</source>
        <translation>Imeacha kusubiri. Mteja akilipa baadaye, chagua malipo kutoka Malipo kwa duka.</translation>
    </message>
    <message>
        <source>Asking M-Pesa how the payment stands…</source>
        <translation>Inauliza M-Pesa hali ya malipo…</translation>
    </message>
    <message>
        <source>The payments to the shop come from the service. Type the customer&apos;s M-Pesa code instead.</source>
        <translation>Malipo kwa duka hutoka kwa huduma. Andika msimbo wa M-Pesa wa mteja badala yake.</translation>
    </message>
    <message>
        <source>No payment to the shop&apos;s number in the last day waits for a sale.</source>
        <translation>Hakuna malipo kwa nambari ya duka ya siku iliyopita yanayosubiri mauzo.</translation>
    </message>
    <message>
        <source>Another sale already took this M-Pesa payment.</source>
        <translation>Mauzo mengine tayari yamechukua malipo haya ya M-Pesa.</translation>
    </message>
</context>
<context>
    <name>tendaro::PaymentRows</name>
    <message>
        <source>Method %1</source>
        <translation>Njia %1</translation>
    </message>
    <message>
        <source>Payment method %1</source>
        <translation>Njia ya malipo %1</translation>
    </message>
    <message>
        <source>Amount for payment method %1</source>
        <translation>Kiasi cha njia ya malipo %1</translation>
    </message>
    <message>
        <source>Remove payment method %1</source>
        <translation>Ondoa njia ya malipo %1</translation>
    </message>
    <message>
        <source>Amount received (optional)</source>
        <translation>Kiasi kilichopokelewa (si lazima)</translation>
    </message>
    <message>
        <source>Amount for this method</source>
        <translation>Kiasi cha njia hii</translation>
    </message>
    <message>
        <source>An M-Pesa code is ten letters and digits, such as SLK4H7Q2XP</source>
        <translation>Namba ya M-Pesa ni herufi na tarakimu kumi, kama SLK4H7Q2XP</translation>
    </message>
    <message>
        <source>Split payment</source>
        <translation>Malipo ya mgawanyo</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Malipo</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>Kinachobaki %1</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>Chenji %1</translation>
    </message>
    <message>
        <source>Covered</source>
        <translation>Imelipwa yote</translation>
    </message>
    <message>
        <source>Split is short by %1. Add another payment method or raise an amount.</source>
        <translation>Malipo ya mgawanyo yamepungua kwa %1. Ongeza njia nyingine ya malipo au ongeza kiasi.</translation>
    </message>
    <message>
        <source>M-Pesa says %1, the row says %2</source>
        <translation>M-Pesa inasema %1, safu inasema %2</translation>
    </message>
</context>
<context>
    <name>tendaro::ProductTileModel</name>
    <message>
        <source>Add %1, %2 in cart</source>
        <translation>Ongeza %1, %2 kwenye kikapu</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>Ongeza %1</translation>
    </message>
</context>
<context>
    <name>tendaro::QuantityForm</name>
    <message>
        <source>Weigh %1</source>
        <translation>Pima %1</translation>
    </message>
    <message>
        <source>Quantity of %1</source>
        <translation>Kiasi cha %1</translation>
    </message>
    <message>
        <source>Sold by %1, up to 3 decimals: 0.75 or 0,75.</source>
        <translation>Huuzwa kwa %1, hadi desimali 3: 0.75 au 0,75.</translation>
    </message>
    <message>
        <source>0 takes the line out.</source>
        <translation>0 huondoa mstari.</translation>
    </message>
    <message>
        <source>Whole pieces. 0 takes the line out.</source>
        <translation>Vipande kamili. 0 huondoa mstari.</translation>
    </message>
    <message>
        <source>Quantity in %1</source>
        <translation>Kiasi kwa %1</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Kiasi</translation>
    </message>
</context>
<context>
    <name>tendaro::ReceiptPreview</name>
    <message>
        <source>Receipt %1</source>
        <translation>Risiti %1</translation>
    </message>
    <message>
        <source>Files cannot be saved here</source>
        <translation>Faili haziwezi kuhifadhiwa hapa</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Hati ya PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Imehifadhiwa %1</translation>
    </message>
    <message>
        <source>The receipt could not be saved to %1</source>
        <translation>Risiti haikuweza kuhifadhiwa kwenye %1</translation>
    </message>
</context>
<context>
    <name>tendaro::ReceiptPrinterForm</name>
    <message>
        <source>Default printer</source>
        <translation>Printa ya kawaida</translation>
    </message>
    <message>
        <source>Ask every time</source>
        <translation>Uliza kila mara</translation>
    </message>
    <message>
        <source>The print dialog opens for every receipt.</source>
        <translation>Dirisha la kuchapisha hufunguka kwa kila risiti.</translation>
    </message>
    <message>
        <source>Receipts print straight away; &quot;Choose printer…&quot; after a sale picks another once.</source>
        <translation>Risiti huchapishwa mara moja; &quot;Chagua printa…&quot; baada ya mauzo huchagua nyingine mara moja.</translation>
    </message>
    <message>
        <source>Enter a port from 1 to 65535</source>
        <translation>Weka mlango kutoka 1 hadi 65535</translation>
    </message>
    <message>
        <source>Test page sent to the receipt printer</source>
        <translation>Ukurasa wa majaribio umetumwa kwa printa ya risiti</translation>
    </message>
</context>
<context>
    <name>tendaro::ReturnsModel</name>
    <message>
        <source>Sold %1 for %2</source>
        <translation>Ziliuzwa %1 kwa %2</translation>
    </message>
    <message>
        <source>Still returnable: %1</source>
        <translation>Inayoweza kurudishwa: %1</translation>
    </message>
    <message>
        <source>All given back</source>
        <translation>Zote zimerudishwa</translation>
    </message>
    <message>
        <source>Your role cannot give refunds. Ask a manager or the owner.</source>
        <translation>Wadhifa wako hauwezi kurejesha pesa. Muulize meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Receipt %1</source>
        <translation>Risiti %1</translation>
    </message>
    <message>
        <source>Walk-in</source>
        <translation>Mteja wa papo hapo</translation>
    </message>
    <message>
        <source>Type how many come back, as 1 or 0.5.</source>
        <translation>Andika ngapi zinarudi, kama 1 au 0.5.</translation>
    </message>
    <message>
        <source>All of %1 was given back already.</source>
        <translation>%1 yote imesharudishwa.</translation>
    </message>
    <message>
        <source>Only %1 of %2 is left to give back.</source>
        <translation>Zimebaki %1 tu za %2 za kurudisha.</translation>
    </message>
    <message>
        <source>Choose how many of each line come back.</source>
        <translation>Chagua ngapi za kila mstari zinarudi.</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) come back</source>
        <translation>
            <numerusform>Mstari %n unarudi</numerusform>
            <numerusform>Mistari %n inarudi</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose why the goods come back.</source>
        <translation>Chagua kwa nini bidhaa zinarudi.</translation>
    </message>
    <message>
        <source>Say in a few words why the goods come back.</source>
        <translation>Sema kwa maneno machache kwa nini bidhaa zinarudi.</translation>
    </message>
    <message>
        <source>A walk-in sale has no customer&apos;s account to pay back to.</source>
        <translation>Mauzo ya mteja wa papo hapo hayana akaunti ya mteja ya kulipia.</translation>
    </message>
    <message>
        <source>Type the M-Pesa code of the money sent back.</source>
        <translation>Andika namba ya M-Pesa ya pesa zilizorudishwa.</translation>
    </message>
    <message>
        <source>No sale has the receipt number %1.</source>
        <translation>Hakuna mauzo yenye namba ya risiti %1.</translation>
    </message>
    <message>
        <source>Receipt %1 was voided: there is nothing to give back.</source>
        <translation>Risiti %1 ilifutwa: hakuna cha kurudisha.</translation>
    </message>
    <message>
        <source>Credit note %1: %2 paid back by %3.</source>
        <translation>Hati ya marejesho %1: %2 zimelipwa kwa %3.</translation>
    </message>
    <message>
        <source>Only %1 of what the sale took by %2 is left to pay back that way; pay back the rest another way.</source>
        <translation>Zimebaki %1 tu za kile mauzo yalipokea kwa %2 za kulipa kwa njia hiyo; lipa kilichobaki kwa njia nyingine.</translation>
    </message>
</context>
<context>
    <name>tendaro::SaleVoid</name>
    <message>
        <source>Void receipt %1?</source>
        <translation>Batilisha risiti %1?</translation>
    </message>
    <message>
        <source>%1 leaves the shift&apos;s takings and its goods go back on the shelf. This cannot be undone.</source>
        <translation>%1 inaondoka kwenye mapato ya zamu na bidhaa zake zinarudi rafuni. Hili haliwezi kutenduliwa.</translation>
    </message>
    <message>
        <source>Your role cannot void sales. Ask a manager or the owner.</source>
        <translation>Jukumu lako haliruhusu kubatilisha mauzo. Muulize meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Say why the sale is voided.</source>
        <translation>Sema kwa nini mauzo yanabatilishwa.</translation>
    </message>
    <message>
        <source>Receipt %1 is void.</source>
        <translation>Risiti %1 imefutwa.</translation>
    </message>
</context>
<context>
    <name>tendaro::SalesModel</name>
    <message>
        <source>Receipt</source>
        <translation>Risiti</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Saa</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Mteja</translation>
    </message>
    <message>
        <source>Walk-in</source>
        <translation>Mteja wa papo hapo</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Jumla</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Malipo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Hali</translation>
    </message>
    <message>
        <source>Void</source>
        <translation>Imefutwa</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Imekamilika</translation>
    </message>
    <message>
        <source>Credit note</source>
        <translation>Hati ya marejesho</translation>
    </message>
    <message>
        <source>For receipt</source>
        <translation>Kwa risiti</translation>
    </message>
    <message>
        <source>Paid back</source>
        <translation>Iliyolipwa mteja</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Sababu</translation>
    </message>
    <message>
        <source>KRA</source>
        <translation>KRA</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>KRA&apos;s state and its reason</comment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>tendaro::ShiftModel</name>
    <message>
        <source>Shift opened %1 by %2. Click to close it.</source>
        <translation>Zamu ilifunguliwa %1 na %2. Bofya kuifunga.</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Kaunta</translation>
    </message>
    <message>
        <source>Enter the cash in the drawer, e.g. 2000. Use 0 if it&apos;s empty.</source>
        <translation>Weka pesa iliyo kwenye droo, k.m. 2000. Tumia 0 kama ni tupu.</translation>
    </message>
</context>
<context>
    <name>tendaro::TaxPinForm</name>
    <message>
        <source>Printed on this sale&apos;s receipt.</source>
        <translation>Huchapishwa kwenye risiti ya mauzo haya.</translation>
    </message>
    <message>
        <source>For %1, printed on the receipt.</source>
        <translation>Ya %1, huchapishwa kwenye risiti.</translation>
    </message>
</context>
<context>
    <name>tendaro::TillCheckout</name>
    <message>
        <source>Change</source>
        <translation>Chenji</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Kinachobaki</translation>
    </message>
    <message>
        <source>Charging…</source>
        <translation>Inalipisha…</translation>
    </message>
    <message>
        <source>Charge</source>
        <translation>Lipa</translation>
    </message>
    <message>
        <source>Charge %1</source>
        <translation>Lipa %1</translation>
    </message>
    <message>
        <source>Cart discount %1</source>
        <translation>Punguzo la kikapu %1</translation>
    </message>
    <message>
        <source>Cart discount</source>
        <translation>Punguzo la kikapu</translation>
    </message>
    <message>
        <source>incl. VAT %1</source>
        <translation>pamoja na VAT %1</translation>
    </message>
    <message>
        <source>Another till took this M-Pesa payment for its sale. Pick another payment or take the money another way.</source>
        <translation>Kaunta nyingine imechukua malipo haya ya M-Pesa kwa mauzo yake. Chagua malipo mengine au pokea pesa kwa njia nyingine.</translation>
    </message>
    <message>
        <source>Another till took the M-Pesa payment %1 for its sale: nothing was charged.</source>
        <translation>Kaunta nyingine imechukua malipo ya M-Pesa %1 kwa mauzo yake: hakuna kilichotozwa.</translation>
    </message>
</context>
<context>
    <name>tendaro::TillModel</name>
    <message>
        <source>Signed-in user</source>
        <translation>Mtumiaji aliyeingia</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Nje ya mtandao</translation>
    </message>
    <message>
        <source>Syncing…</source>
        <translation>Inasawazisha…</translation>
    </message>
    <message>
        <source>Sync failed</source>
        <translation>Kusawazisha kumeshindwa</translation>
    </message>
    <message>
        <source>%1 to sync</source>
        <translation>%1 za kusawazisha</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Imesawazishwa</translation>
    </message>
    <message>
        <source>Last synced %1</source>
        <translation>Ilisawazishwa mwisho %1</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Sawazisha sasa</translation>
    </message>
    <message>
        <source>This M-Pesa code was already used on sale %1</source>
        <translation>Namba hii ya M-Pesa tayari imetumika kwenye mauzo %1</translation>
    </message>
    <message>
        <source>Walk-in</source>
        <translation>Mteja wa papo hapo</translation>
    </message>
    <message>
        <source>Receipt %1 · %2</source>
        <translation>Risiti %1 · %2</translation>
    </message>
    <message>
        <source>The KRA PIN was not saved to the customer: %1</source>
        <translation>PIN ya KRA haikuhifadhiwa kwa mteja: %1</translation>
    </message>
    <message>
        <source>Opening the drawer needs a receipt printer with its cash drawer set. Choose one in the printer settings.</source>
        <translation>Kufungua droo kunahitaji printa ya risiti iliyowekewa droo ya pesa. Ichague kwenye mipangilio ya printa.</translation>
    </message>
    <message>
        <source>Your role cannot open the drawer without a sale. Ask a manager or the owner.</source>
        <translation>Jukumu lako haliruhusu kufungua droo bila mauzo. Muulize meneja au mmiliki.</translation>
    </message>
    <message>
        <source>Cash drawer opened</source>
        <translation>Droo ya pesa imefunguliwa</translation>
    </message>
</context>
<context>
    <name>tendaro::TillPrinting</name>
    <message>
        <source>Print again</source>
        <translation>Chapisha tena</translation>
    </message>
    <message>
        <source>Print receipt</source>
        <translation>Chapisha risiti</translation>
    </message>
</context>
<context>
    <name>tendaro::TillSearch</name>
    <message>
        <source>Results</source>
        <translation>Matokeo</translation>
    </message>
    <message>
        <source>Top products</source>
        <translation>Bidhaa kuu</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 kati ya %2</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Inatafuta…</translation>
    </message>
    <message>
        <source>Search failed</source>
        <translation>Utafutaji umeshindwa</translation>
    </message>
    <message>
        <source>No products match</source>
        <translation>Hakuna bidhaa inayolingana</translation>
    </message>
    <message>
        <source>Check the connection and try again.</source>
        <translation>Angalia mtandao kisha jaribu tena.</translation>
    </message>
    <message>
        <source>Try another name, barcode or category.</source>
        <translation>Jaribu jina lingine, barcode au kategoria.</translation>
    </message>
    <message>
        <source>This scale label did not read right: scan it again.</source>
        <translation>Lebo hii ya mizani haikusomeka vizuri: iskani tena.</translation>
    </message>
    <message>
        <source>No product has the scale item code %1.</source>
        <translation>Hakuna bidhaa yenye namba ya mizani %1.</translation>
    </message>
    <message>
        <source>%1 is sold by the piece: scan its own barcode.</source>
        <translation>%1 huuzwa kwa kipande: skani msimbo wake wenyewe.</translation>
    </message>
    <message>
        <source>The label&apos;s price %1 is no weight of %2 at %3 a %4: check the price on the scale.</source>
        <translation>Bei ya lebo %1 si uzito wowote wa %2 kwa %3 kwa %4: kagua bei iliyo kwenye mizani.</translation>
    </message>
</context>
</TS>
