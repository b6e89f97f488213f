<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>FileSaveDialog</name>
    <message>
        <source>Save export</source>
        <translation>Hifadhi faili</translation>
    </message>
</context>
</TS>
