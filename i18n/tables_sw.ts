<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>Columns</name>
    <message>
        <source>Actions</source>
        <translation>Vitendo</translation>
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
    <name>PageDataTable</name>
    <message>
        <source>Saved %1</source>
        <translation>Imehifadhiwa: %1</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tafuta</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Inahamisha…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Inapakia</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Safu</translation>
    </message>
    <message>
        <source>%1 rows per page</source>
        <translation>Safu %1 kwa ukurasa</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Ukurasa uliopita</translation>
    </message>
    <message>
        <source>More pages</source>
        <translation>Kurasa zaidi</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Ukurasa %1</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Ukurasa unaofuata</translation>
    </message>
</context>
<context>
    <name>TableExport</name>
    <message>
        <source>The export was cancelled</source>
        <translation>Uhamishaji umeghairiwa</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Kitabu cha Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Hati ya PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Word document (*.docx)</source>
        <translation>Hati ya Word (*.docx)</translation>
    </message>
    <message>
        <source>The table is too large for a workbook</source>
        <translation>Jedwali ni kubwa mno kwa kitabu cha Excel</translation>
    </message>
    <message>
        <source>Could not make a temporary file: %1</source>
        <translation>Imeshindikana kutengeneza faili la muda: %1</translation>
    </message>
    <message>
        <source>Could not start the workbook</source>
        <translation>Imeshindikana kuanzisha kitabu</translation>
    </message>
    <message>
        <source>Could not add the sheet</source>
        <translation>Imeshindikana kuongeza karatasi</translation>
    </message>
    <message>
        <source>Could not read the workbook back: %1</source>
        <translation>Imeshindikana kusoma kitabu tena: %1</translation>
    </message>
    <message>
        <source>Could not start the PDF</source>
        <translation>Imeshindikana kuanzisha PDF</translation>
    </message>
    <message>
        <source>Could not start a new page</source>
        <translation>Imeshindikana kuanzisha ukurasa mpya</translation>
    </message>
    <message>
        <source>Could not finish the PDF</source>
        <translation>Imeshindikana kumaliza PDF</translation>
    </message>
    <message>
        <source>Could not start the document: %1</source>
        <translation>Imeshindikana kuanzisha hati: %1</translation>
    </message>
    <message>
        <source>Could not write the document: %1</source>
        <translation>Imeshindikana kuandika hati: %1</translation>
    </message>
    <message>
        <source>Could not write the document</source>
        <translation>Imeshindikana kuandika hati</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Imeshindikana kuhifadhi %1: %2</translation>
    </message>
</context>
<context>
    <name>tendaro::DataTable</name>
    <message numerus="yes">
        <source>Writing %1 of %2 rows</source>
        <translation>
            <numerusform>Inaandika safu %1 kati ya %2</numerusform>
            <numerusform>Inaandika safu %1 kati ya %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Inapakia…</translation>
    </message>
    <message>
        <source>%1 total</source>
        <translation>Jumla %1</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>%1 zimepatikana</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 kati ya %2</translation>
    </message>
    <message>
        <source>Search %1</source>
        <translation>Tafuta %1</translation>
    </message>
    <message>
        <source>Nothing matches that search.</source>
        <translation>Hakuna kinacholingana na utafutaji huo.</translation>
    </message>
    <message>
        <source>%1–%2 of %3</source>
        <translation>%1–%2 kati ya %3</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Inaghairi…</translation>
    </message>
    <message>
        <source>This list has nothing to read from</source>
        <translation>Orodha hii haina chanzo cha kusoma</translation>
    </message>
    <message numerus="yes">
        <source>Exporting %1 of %2 rows</source>
        <translation>
            <numerusform>Inahamisha safu %1 kati ya %2</numerusform>
            <numerusform>Inahamisha safu %1 kati ya %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tendaro::ServerList</name>
    <message>
        <source>This list has nothing to read from</source>
        <translation>Orodha hii haina chanzo cha kusoma</translation>
    </message>
</context>
</TS>
