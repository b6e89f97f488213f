<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ReportData</name>
    <message numerus="yes">
        <source>%1 expense(s)</source>
        <translation>
            <numerusform>%1 expense</numerusform>
            <numerusform>%1 expenses</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tendaro::ReportsModel</name>
    <message numerus="yes">
        <source>%1 sale(s)</source>
        <translation>
            <numerusform>%1 sale</numerusform>
            <numerusform>%1 sales</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tendaro::ZReportsModel</name>
    <message numerus="yes">
        <source>Printed %n time(s)</source>
        <translation>
            <numerusform>Printed %n time</numerusform>
            <numerusform>Printed %n times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sale(s)</source>
        <translation>
            <numerusform>%n sale</numerusform>
            <numerusform>%n sales</numerusform>
        </translation>
    </message>
</context>
</TS>
