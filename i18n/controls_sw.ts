<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>AppTextField</name>
    <message>
        <source>Clear</source>
        <translation>Futa</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Ficha nenosiri</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Onyesha nenosiri</translation>
    </message>
</context>
<context>
    <name>ConfirmModal</name>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>FormModal</name>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
</context>
<context>
    <name>HeaderButton</name>
    <message>
        <source>ascending</source>
        <translation>kupanda</translation>
    </message>
    <message>
        <source>descending</source>
        <translation>kushuka</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Loading</source>
        <translation>Inapakia</translation>
    </message>
</context>
<context>
    <name>Spinner</name>
    <message>
        <source>Loading</source>
        <translation>Inapakia</translation>
    </message>
</context>
</TS>
