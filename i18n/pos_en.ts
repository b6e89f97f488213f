<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TillRules</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tendaro::DiscountForm</name>
    <message numerus="yes">
        <source>%n item(s) for %1</source>
        <translation>
            <numerusform>%n item for %1</numerusform>
            <numerusform>%n items for %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tendaro::ReturnsModel</name>
    <message numerus="yes">
        <source>%n line(s) come back</source>
        <translation>
            <numerusform>%n line comes back</numerusform>
            <numerusform>%n lines come back</numerusform>
        </translation>
    </message>
</context>
</TS>
