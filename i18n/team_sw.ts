<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>MembersScreen</name>
    <message>
        <source>Members</source>
        <translation>Wanachama</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Alika</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Timu</translation>
    </message>
    <message>
        <source>tendaro-members</source>
        <translation>tendaro-wanachama</translation>
    </message>
    <message>
        <source>No members yet.</source>
        <translation>Bado hakuna wanachama.</translation>
    </message>
    <message>
        <source>Pending invitations</source>
        <translation>Mialiko inayosubiri</translation>
    </message>
    <message>
        <source>tendaro-invitations</source>
        <translation>tendaro-mialiko</translation>
    </message>
    <message>
        <source>No pending invitations.</source>
        <translation>Hakuna mialiko inayosubiri.</translation>
    </message>
    <message>
        <source>Invite a member</source>
        <translation>Alika mwanachama</translation>
    </message>
    <message>
        <source>Send an invite by phone number.</source>
        <translation>Tuma mwaliko kwa namba ya simu.</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Jukumu</translation>
    </message>
</context>
<context>
    <name>tendaro::MembersModel</name>
    <message>
        <source>owner</source>
        <translation>mmiliki</translation>
    </message>
    <message>
        <source>manager</source>
        <translation>meneja</translation>
    </message>
    <message>
        <source>sales rep</source>
        <translation>muuzaji</translation>
    </message>
    <message>
        <source>cashier</source>
        <translation>keshia</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Jina</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Jukumu</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Hali</translation>
    </message>
    <message>
        <source>Sales rep</source>
        <translation>Muuzaji</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>Meneja</translation>
    </message>
    <message>
        <source>Cancel this invitation?</source>
        <translation>Ghairi mwaliko huu?</translation>
    </message>
    <message>
        <source>Suspend this member?</source>
        <translation>Msimamishe mwanachama huyu?</translation>
    </message>
    <message>
        <source>The invite link will stop working.</source>
        <translation>Kiungo cha mwaliko kitaacha kufanya kazi.</translation>
    </message>
    <message>
        <source>They will lose access until activated again.</source>
        <translation>Hataweza kuingia hadi awashwe tena.</translation>
    </message>
    <message>
        <source>Cancel invite</source>
        <translation>Ghairi mwaliko</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Simamisha</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Hitilafu imetokea</translation>
    </message>
    <message>
        <source>Make manager</source>
        <translation>Mfanye meneja</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Washa</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Kubali</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Kataa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
</TS>
