<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ShopProvider</name>
    <message numerus="yes">
        <source>%1 change(s) waiting since %2 — open Sync</source>
        <translation>
            <numerusform>%1 change waiting since %2 — open Sync</numerusform>
            <numerusform>%1 changes waiting since %2 — open Sync</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 change(s) waiting to sync</source>
        <translation>
            <numerusform>%1 change waiting to sync</numerusform>
            <numerusform>%1 changes waiting to sync</numerusform>
        </translation>
    </message>
</context>
</TS>
