<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>AmountLimits</name>
    <message>
        <source>%1 can be at most %2.</source>
        <translation>%1: kiwango cha juu ni %2.</translation>
    </message>
    <message>
        <source>%1 must be between -%2 and %2.</source>
        <translation>%1: lazima kiwe kati ya -%2 na %2.</translation>
    </message>
    <message>
        <source>The quantity of %1</source>
        <translation>Idadi ya %1</translation>
    </message>
    <message>
        <source>The price of %1</source>
        <translation>Bei ya %1</translation>
    </message>
    <message>
        <source>The total for %1</source>
        <translation>Jumla ya %1</translation>
    </message>
    <message>
        <source>A sale&apos;s total</source>
        <translation>Jumla ya mauzo</translation>
    </message>
    <message>
        <source>A payment</source>
        <translation>Malipo</translation>
    </message>
    <message>
        <source>The price</source>
        <translation>Bei</translation>
    </message>
    <message>
        <source>The cost price</source>
        <translation>Bei ya kununua</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>Stoki</translation>
    </message>
    <message>
        <source>The minimum stock</source>
        <translation>Stoki ya chini kabisa</translation>
    </message>
    <message>
        <source>The amount</source>
        <translation>Kiasi</translation>
    </message>
    <message>
        <source>The discounts on %1 come to more than its price.</source>
        <translation>Punguzo la %1 ni zaidi ya bei yake.</translation>
    </message>
    <message>
        <source>The cart discount is not shared over the lines.</source>
        <translation>Punguzo la kikapu halijagawanywa kwenye bidhaa.</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>Something went wrong</source>
        <translation>Kuna hitilafu imetokea</translation>
    </message>
    <message>
        <source>This action needs a connection.</source>
        <translation>Kitendo hiki kinahitaji mtandao.</translation>
    </message>
    <message>
        <source>This action needs a connection. Saved records stay on this till.</source>
        <translation>Kitendo hiki kinahitaji mtandao. Rekodi zilizohifadhiwa zinabaki kwenye kifaa hiki.</translation>
    </message>
</context>
</TS>
