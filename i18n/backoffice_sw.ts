<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>CatalogueRules</name>
    <message>
        <source>cash</source>
        <translation>pesa taslimu</translation>
    </message>
    <message>
        <source>mpesa</source>
        <translation>M-Pesa</translation>
    </message>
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
        <translation>Ipo</translation>
    </message>
    <message>
        <source>1 count saved</source>
        <translation>Hesabu 1 imehifadhiwa</translation>
    </message>
    <message>
        <source>%1 counts saved</source>
        <translation>Hesabu %1 zimehifadhiwa</translation>
    </message>
    <message>
        <source>Import finished.</source>
        <translation>Uletaji umekamilika.</translation>
    </message>
    <message>
        <source>Import finished: %1 added, %2 updated, %3 refused.</source>
        <translation>Uletaji umekamilika: %1 zimeongezwa, %2 zimesasishwa, %3 zimekataliwa.</translation>
    </message>
</context>
<context>
    <name>CategoriesScreen</name>
    <message>
        <source>Categories</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>Category name</source>
        <translation>Jina la kategoria</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ongeza</translation>
    </message>
    <message>
        <source>Category list</source>
        <translation>Orodha ya kategoria</translation>
    </message>
    <message>
        <source>tendaro-categories</source>
        <translation>tendaro-kategoria</translation>
    </message>
    <message>
        <source>No categories yet.</source>
        <translation>Bado hakuna kategoria.</translation>
    </message>
</context>
<context>
    <name>DataTable</name>
    <message>
        <source>Files cannot be saved here</source>
        <translation>Faili haziwezi kuhifadhiwa hapa</translation>
    </message>
</context>
<context>
    <name>ExpensesScreen</name>
    <message>
        <source>Expenses</source>
        <translation>Gharama</translation>
    </message>
    <message>
        <source>Add expense</source>
        <translation>Ongeza gharama</translation>
    </message>
    <message>
        <source>Expense list</source>
        <translation>Orodha ya gharama</translation>
    </message>
    <message>
        <source>tendaro-expenses</source>
        <translation>tendaro-gharama</translation>
    </message>
    <message>
        <source>No expenses yet.</source>
        <translation>Bado hakuna gharama.</translation>
    </message>
    <message>
        <source>Record a cash or M-Pesa expense.</source>
        <translation>Rekodi gharama ya pesa taslimu au M-Pesa.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Hifadhi</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Kichwa</translation>
    </message>
    <message>
        <source>Shop rent</source>
        <translation>Kodi ya duka</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Kiasi</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>rent</source>
        <translation>kodi</translation>
    </message>
    <message>
        <source>Payment method</source>
        <translation>Njia ya malipo</translation>
    </message>
</context>
<context>
    <name>LabelsDialog</name>
    <message>
        <source>Print labels</source>
        <translation>Chapisha lebo</translation>
    </message>
    <message>
        <source>Save PDF</source>
        <translation>Hifadhi PDF</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Chapisha</translation>
    </message>
    <message>
        <source>Printing…</source>
        <translation>Inachapisha…</translation>
    </message>
    <message>
        <source>Copies of each</source>
        <translation>Nakala za kila moja</translation>
    </message>
    <message>
        <source>On the label</source>
        <translation>Kwenye lebo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Msimbo pau</translation>
    </message>
    <message>
        <source>Print to</source>
        <translation>Chapisha kwa</translation>
    </message>
    <message>
        <source>A4 sheet</source>
        <translation>Karatasi ya A4</translation>
    </message>
    <message>
        <source>Receipt printer</source>
        <translation>Printa ya risiti</translation>
    </message>
    <message>
        <source>Label printer</source>
        <translation>Printa ya lebo</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Onyesho la awali</translation>
    </message>
    <message>
        <source>Label preview</source>
        <translation>Onyesho la awali la lebo</translation>
    </message>
    <message>
        <source>Uses the till&apos;s receipt printer settings.</source>
        <translation>Inatumia mipangilio ya printa ya risiti ya kaunta.</translation>
    </message>
    <message>
        <source>Label printer address</source>
        <translation>Anwani ya printa ya lebo</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Mlango</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lugha</translation>
    </message>
    <message>
        <source>Label width (mm)</source>
        <translation>Upana wa lebo (mm)</translation>
    </message>
    <message>
        <source>Label height (mm)</source>
        <translation>Urefu wa lebo (mm)</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Jaribu</translation>
    </message>
</context>
<context>
    <name>LabelsModel</name>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>ProductsScreen</name>
    <message>
        <source>Products</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>Low stock</source>
        <translation>Stoki ya chini</translation>
    </message>
    <message>
        <source>Import CSV</source>
        <translation>Leta CSV</translation>
    </message>
    <message>
        <source>Add product</source>
        <translation>Ongeza bidhaa</translation>
    </message>
    <message>
        <source>Importing products…</source>
        <translation>Inaleta bidhaa…</translation>
    </message>
    <message>
        <source>Product list</source>
        <translation>Orodha ya bidhaa</translation>
    </message>
    <message>
        <source>tendaro-products</source>
        <translation>tendaro-bidhaa</translation>
    </message>
    <message>
        <source>No products yet.</source>
        <translation>Bado hakuna bidhaa.</translation>
    </message>
    <message>
        <source>Create a product for the till and stock count.</source>
        <translation>Unda bidhaa ya kaunta na hesabu ya stoki.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ongeza</translation>
    </message>
    <message>
        <source>Adding…</source>
        <translation>Inaongeza…</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Product name</source>
        <translation>Jina la bidhaa</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Bei ya kununua</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>Stoki</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Kipimo</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Si lazima</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Msimbo pau</translation>
    </message>
    <message>
        <source>VAT band</source>
        <translation>Kundi la VAT</translation>
    </message>
    <message>
        <source>Choose %1</source>
        <translation>Chagua %1</translation>
    </message>
    <message>
        <source>Choose all that match</source>
        <translation>Chagua zote zinazolingana</translation>
    </message>
    <message>
        <source>Clear choice</source>
        <translation>Futa uchaguzi</translation>
    </message>
    <message>
        <source>Give barcodes</source>
        <translation>Weka misimbo pau</translation>
    </message>
    <message>
        <source>Print labels</source>
        <translation>Chapisha lebo</translation>
    </message>
</context>
<context>
    <name>StockTakeScreen</name>
    <message>
        <source>Stock take</source>
        <translation>Hesabu ya stoki</translation>
    </message>
    <message>
        <source>Save counts</source>
        <translation>Hifadhi hesabu</translation>
    </message>
    <message>
        <source>Scan barcode</source>
        <translation>Changanua msimbo pau</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>Inayotarajiwa</translation>
    </message>
    <message>
        <source>Counted</source>
        <translation>Iliyohesabiwa</translation>
    </message>
    <message>
        <source>Counted %1</source>
        <translation>Iliyohesabiwa: %1</translation>
    </message>
    <message>
        <source>No products yet.</source>
        <translation>Bado hakuna bidhaa.</translation>
    </message>
</context>
<context>
    <name>TableExport</name>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Hati ya PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>tendaro::BackOfficeModel</name>
    <message>
        <source>The shop is not open yet.</source>
        <translation>Duka bado halijafunguliwa.</translation>
    </message>
</context>
<context>
    <name>tendaro::CategoriesModel</name>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Vitendo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Futa</translation>
    </message>
</context>
<context>
    <name>tendaro::ExpensesModel</name>
    <message>
        <source>Title</source>
        <translation>Kichwa</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Njia</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Kiasi</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarehe</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
</context>
<context>
    <name>tendaro::LabelsModel</name>
    <message numerus="yes">
        <source>%n product(s) chosen</source>
        <translation>
            <numerusform>bidhaa %n imechaguliwa</numerusform>
            <numerusform>bidhaa %n zimechaguliwa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Give %n chosen product(s) without a barcode the shop&apos;s own barcode? Each gets a new number starting with 29, saved on the product.</source>
        <translation>
            <numerusform>Uipe bidhaa %n iliyochaguliwa isiyo na msimbo pau msimbo pau wa duka? Inapata namba mpya inayoanza na 29, itakayohifadhiwa kwenye bidhaa.</numerusform>
            <numerusform>Uzipe bidhaa %n zilizochaguliwa zisizo na msimbo pau msimbo pau wa duka? Kila moja inapata namba mpya inayoanza na 29, itakayohifadhiwa kwenye bidhaa.</numerusform>
        </translation>
    </message>
    <message>
        <source>Give barcodes?</source>
        <translation>Weka misimbo pau?</translation>
    </message>
    <message>
        <source>Give barcodes</source>
        <translation>Weka misimbo pau</translation>
    </message>
    <message>
        <source>The shop is not open yet.</source>
        <translation>Duka bado halijafunguliwa.</translation>
    </message>
    <message>
        <source>No shop barcodes left</source>
        <translation>Misimbo pau ya duka imekwisha</translation>
    </message>
    <message numerus="yes">
        <source>%n product(s) got a barcode</source>
        <translation>
            <numerusform>bidhaa %n imepata msimbo pau</numerusform>
            <numerusform>bidhaa %n zimepata msimbo pau</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n label(s)</source>
        <translation>
            <numerusform>lebo %n</numerusform>
            <numerusform>lebo %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n A4 sheet(s)</source>
        <translation>
            <numerusform>karatasi %n ya A4</numerusform>
            <numerusform>karatasi %n za A4</numerusform>
        </translation>
    </message>
    <message>
        <source>Set up a receipt printer (ESC/POS) in the till&apos;s printer settings first.</source>
        <translation>Weka printa ya risiti (ESC/POS) kwenye mipangilio ya printa ya kaunta kwanza.</translation>
    </message>
    <message>
        <source>Enter the label printer&apos;s address first.</source>
        <translation>Andika anwani ya printa ya lebo kwanza.</translation>
    </message>
    <message>
        <source>Could not write %1</source>
        <translation>Imeshindwa kuandika %1</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Imehifadhiwa %1</translation>
    </message>
    <message numerus="yes">
        <source>%n label(s) sent to the printer</source>
        <translation>
            <numerusform>lebo %n imetumwa kwa printa</numerusform>
            <numerusform>lebo %n zimetumwa kwa printa</numerusform>
        </translation>
    </message>
    <message>
        <source>Test label</source>
        <translation>Lebo ya majaribio</translation>
    </message>
    <message>
        <source>Test label sent</source>
        <translation>Lebo ya majaribio imetumwa</translation>
    </message>
    <message>
        <source>Click a row or press Space on it to choose products for labels.</source>
        <translation>Bofya safu au bonyeza Space juu yake kuchagua bidhaa za lebo.</translation>
    </message>
</context>
<context>
    <name>tendaro::ProductForm</name>
    <message>
        <source>Stock must be a number.</source>
        <translation>Stoki lazima iwe namba.</translation>
    </message>
</context>
<context>
    <name>tendaro::ProductsModel</name>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategoria</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>Stoki</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Hali</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Msimbo pau</translation>
    </message>
    <message>
        <source>Import products</source>
        <translation>Leta bidhaa</translation>
    </message>
    <message>
        <source>Spreadsheets (*.csv *.xlsx)</source>
        <translation>Majedwali (*.csv *.xlsx)</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <translation>Imeshindwa kusoma %1.</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>VAT</translation>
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
</context>
<context>
    <name>tendaro::StockTakeModel</name>
    <message>
        <source>Loading products…</source>
        <translation>Inapakia bidhaa…</translation>
    </message>
    <message>
        <source>%1 of %2 counted</source>
        <translation>%1 kati ya %2 zimehesabiwa</translation>
    </message>
    <message>
        <source>The shop is not open yet.</source>
        <translation>Duka bado halijafunguliwa.</translation>
    </message>
    <message>
        <source>No product for that barcode</source>
        <translation>Hakuna bidhaa yenye msimbo pau huo</translation>
    </message>
</context>
</TS>
