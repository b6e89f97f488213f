<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>ApiCatalogue</name>
    <message>
        <source>Choose a business first.</source>
        <translation>Chagua biashara kwanza.</translation>
    </message>
</context>
<context>
    <name>ApiClient</name>
    <message>
        <source>Network Error</source>
        <translation>Hitilafu ya mtandao</translation>
    </message>
    <message>
        <source>Request failed with status code %1</source>
        <translation>Ombi halikufaulu (msimbo %1)</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Kuna hitilafu imetokea</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>Seva haikujibu kwa wakati</translation>
    </message>
</context>
</TS>
