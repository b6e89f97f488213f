<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>tendaro::DataTable</name>
    <message numerus="yes">
        <source>Writing %1 of %2 rows</source>
        <translation>
            <numerusform>Writing %1 of %2 row</numerusform>
            <numerusform>Writing %1 of %2 rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exporting %1 of %2 rows</source>
        <translation>
            <numerusform>Exporting %1 of %2 row</numerusform>
            <numerusform>Exporting %1 of %2 rows</numerusform>
        </translation>
    </message>
</context>
</TS>
