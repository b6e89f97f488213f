<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>tendaro::LabelsModel</name>
    <message numerus="yes">
        <source>%n product(s) chosen</source>
        <translation>
            <numerusform>%n product chosen</numerusform>
            <numerusform>%n products chosen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Give %n chosen product(s) without a barcode the shop&apos;s own barcode? Each gets a new number starting with 29, saved on the product.</source>
        <translation>
            <numerusform>Give the chosen product without a barcode the shop&apos;s own barcode? It gets a new number starting with 29, saved on the product.</numerusform>
            <numerusform>Give the %n chosen products without a barcode the shop&apos;s own barcode? Each gets a new number starting with 29, saved on the product.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n product(s) got a barcode</source>
        <translation>
            <numerusform>%n product got a barcode</numerusform>
            <numerusform>%n products got a barcode</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n label(s)</source>
        <translation>
            <numerusform>%n label</numerusform>
            <numerusform>%n labels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n A4 sheet(s)</source>
        <translation>
            <numerusform>%n A4 sheet</numerusform>
            <numerusform>%n A4 sheets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n label(s) sent to the printer</source>
        <translation>
            <numerusform>%n label sent to the printer</numerusform>
            <numerusform>%n labels sent to the printer</numerusform>
        </translation>
    </message>
</context>
</TS>
