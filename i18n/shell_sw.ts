<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>AppearanceSettingsScreen</name>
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
</TS>
