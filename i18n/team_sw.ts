<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>ActivityScreen</name>
    <message>
        <source>Activity</source>
        <translation>Shughuli</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Hamisha CSV</translation>
    </message>
    <message>
        <source>Member</source>
        <translation>Mwanachama</translation>
    </message>
    <message>
        <source>What</source>
        <translation>Nini</translation>
    </message>
    <message>
        <source>From day</source>
        <translation>Kuanzia siku</translation>
    </message>
    <message>
        <source>To day</source>
        <translation>Hadi siku</translation>
    </message>
    <message>
        <source>The activity list is kept by the service. It shows here again once this till is online.</source>
        <translation>Orodha ya shughuli inahifadhiwa na huduma. Itaonekana hapa tena kaunta hii ikiwa mtandaoni.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Jaribu tena</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Saa</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Kaunta</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Kuhusu</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Kiasi</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Maelezo</translation>
    </message>
    <message>
        <source>Load more</source>
        <translation>Pakia zaidi</translation>
    </message>
</context>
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
    <name>tendaro::ActivityModel</name>
    <message>
        <source>Sale</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Void</source>
        <translation>Kufuta mauzo</translation>
    </message>
    <message>
        <source>Refund</source>
        <translation>Kurejesha pesa</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>Price override</source>
        <translation>Bei imebadilishwa</translation>
    </message>
    <message>
        <source>Drawer opened</source>
        <translation>Droo imefunguliwa</translation>
    </message>
    <message>
        <source>Shift opened</source>
        <translation>Zamu imefunguliwa</translation>
    </message>
    <message>
        <source>Shift closed</source>
        <translation>Zamu imefungwa</translation>
    </message>
    <message>
        <source>Cashier switched</source>
        <translation>Keshia amebadilishwa</translation>
    </message>
    <message>
        <source>Till locked</source>
        <translation>Kaunta imefungwa</translation>
    </message>
    <message>
        <source>Wrong PIN</source>
        <translation>PIN si sahihi</translation>
    </message>
    <message>
        <source>Approval</source>
        <translation>Idhini</translation>
    </message>
    <message>
        <source>Approved by %1</source>
        <translation>Imeidhinishwa na %1</translation>
    </message>
    <message>
        <source>Write a day as year-month-day, e.g. 2027-01-03.</source>
        <translation>Andika siku kama mwaka-mwezi-siku, k.m. 2027-01-03.</translation>
    </message>
    <message>
        <source>The first day comes after the last.</source>
        <translation>Siku ya kwanza iko baada ya ya mwisho.</translation>
    </message>
    <message>
        <source>All members</source>
        <translation>Wanachama wote</translation>
    </message>
    <message>
        <source>All actions</source>
        <translation>Shughuli zote</translation>
    </message>
    <message>
        <source>Row %1 from till %2 is missing</source>
        <translation>Safu %1 kutoka kaunta %2 haipo</translation>
    </message>
    <message>
        <source>Rows %1–%2 from till %3 are missing</source>
        <translation>Safu %1–%2 kutoka kaunta %3 hazipo</translation>
    </message>
    <message>
        <source>%1 of %2 rows shown</source>
        <translation>Safu %1 kati ya %2 zinaonyeshwa</translation>
    </message>
    <message>
        <source>Nothing matches these filters.</source>
        <translation>Hakuna kinacholingana na vichujio hivi.</translation>
    </message>
    <message>
        <source>No activity yet.</source>
        <translation>Bado hakuna shughuli.</translation>
    </message>
    <message>
        <source>Files cannot be saved here</source>
        <translation>Faili haziwezi kuhifadhiwa hapa</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>Faili ya CSV (*.csv)</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Faili haikuweza kuhifadhiwa: %1</translation>
    </message>
    <message>
        <source>Activity saved</source>
        <translation>Shughuli zimehifadhiwa</translation>
    </message>
    <message>
        <source>All tills</source>
        <translation>Kaunta zote</translation>
    </message>
    <message>
        <source>Till %1</source>
        <translation>Kaunta %1</translation>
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
    <message>
        <source>Till PIN</source>
        <translation>PIN ya kaunta</translation>
    </message>
    <message>
        <source>PIN set</source>
        <translation>Ana PIN</translation>
    </message>
    <message>
        <source>No PIN</source>
        <translation>Hana PIN</translation>
    </message>
    <message>
        <source>This member</source>
        <translation>Mwanachama huyu</translation>
    </message>
    <message>
        <source>Reset this member&apos;s PIN?</source>
        <translation>Weka upya PIN ya mwanachama huyu?</translation>
    </message>
    <message>
        <source>%1 will set a new PIN before using a till by PIN.</source>
        <translation>%1 ataweka PIN mpya kabla ya kutumia kaunta kwa PIN.</translation>
    </message>
    <message>
        <source>Reset PIN</source>
        <translation>Weka upya PIN</translation>
    </message>
</context>
</TS>
