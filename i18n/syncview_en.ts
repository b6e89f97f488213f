<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>tendaro::SyncModel</name>
    <message numerus="yes">
        <source>%n try(s)</source>
        <translation>
            <numerusform>%n try</numerusform>
            <numerusform>%n tries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting for KRA</source>
        <translation>
            <numerusform>%n waiting for KRA</numerusform>
            <numerusform>%n waiting for KRA</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused by KRA</source>
        <translation>
            <numerusform>%n refused by KRA</numerusform>
            <numerusform>%n refused by KRA</numerusform>
        </translation>
    </message>
</context>
</TS>
