<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>NotificationBell</name>
    <message>
        <source>Notifications</source>
        <translation>Arifa</translation>
    </message>
</context>
<context>
    <name>NotificationItemView</name>
    <message>
        <source>Unread: %1</source>
        <translation>Haijasomwa: %1</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Haijasomwa</translation>
    </message>
    <message>
        <source>Dismiss notification</source>
        <translation>Ondoa arifa</translation>
    </message>
</context>
<context>
    <name>NotificationPanel</name>
    <message>
        <source>Notifications</source>
        <translation>Arifa</translation>
    </message>
    <message>
        <source>Mark all read</source>
        <translation>Weka zote zimesomwa</translation>
    </message>
    <message>
        <source>Refresh notifications</source>
        <translation>Pakia arifa upya</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Jaribu tena</translation>
    </message>
    <message>
        <source>Clear all notifications</source>
        <translation>Futa arifa zote</translation>
    </message>
</context>
<context>
    <name>tendaro::NotificationFeed</name>
    <message>
        <source>Stock</source>
        <translation>Stoki</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Ununuzi</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Timu</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Mfumo</translation>
    </message>
    <message>
        <source>Notifications, %1 unread</source>
        <translation>Arifa, %1 hazijasomwa</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Arifa</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Zote</translation>
    </message>
    <message>
        <source>Unread (%1)</source>
        <translation>Hazijasomwa (%1)</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Hazijasomwa</translation>
    </message>
    <message>
        <source>You&apos;re all caught up</source>
        <translation>Umesoma zote</translation>
    </message>
    <message>
        <source>No notifications yet</source>
        <translation>Bado hakuna arifa</translation>
    </message>
    <message>
        <source>Low stock, till differences, approvals and new team members show up here.</source>
        <translation>Stoki ya chini, tofauti za kaunta, idhini na wanachama wapya wa timu huonekana hapa.</translation>
    </message>
    <message>
        <source>Could not load notifications</source>
        <translation>Imeshindikana kupakia arifa</translation>
    </message>
</context>
</TS>
