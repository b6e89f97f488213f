<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>ClaimsScreen</name>
    <message>
        <source>Claims</source>
        <translation>Madai</translation>
    </message>
    <message>
        <source>New claim</source>
        <translation>Dai jipya</translation>
    </message>
    <message>
        <source>Record a claim against a purchase order.</source>
        <translation>Rekodi dai dhidi ya agizo la ununuzi.</translation>
    </message>
    <message>
        <source>Purchase order</source>
        <translation>Agizo la ununuzi</translation>
    </message>
    <message>
        <source>Order id</source>
        <translation>Namba ya agizo</translation>
    </message>
    <message>
        <source>Line id</source>
        <translation>Namba ya mstari</translation>
    </message>
    <message>
        <source>Optional line id</source>
        <translation>Namba ya mstari (si lazima)</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Sababu</translation>
    </message>
    <message>
        <source>Damaged goods</source>
        <translation>Bidhaa zilizoharibika</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Idadi</translation>
    </message>
</context>
<context>
    <name>DocumentKind</name>
    <message>
        <source>DIRECT PURCHASE</source>
        <translation>UNUNUZI WA MOJA KWA MOJA</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Hali</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Kichwa</translation>
    </message>
    <message>
        <source>Supplier list</source>
        <translation>Orodha ya wasambazaji</translation>
    </message>
    <message>
        <source>No suppliers yet.</source>
        <translation>Bado hakuna wasambazaji.</translation>
    </message>
    <message>
        <source>tendaro-suppliers</source>
        <translation>tendaro-wasambazaji</translation>
    </message>
    <message>
        <source>Legal name</source>
        <translation>Jina rasmi</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Msimbo</translation>
    </message>
    <message>
        <source>Requisition list</source>
        <translation>Orodha ya maombi ya bidhaa</translation>
    </message>
    <message>
        <source>No requisitions yet.</source>
        <translation>Bado hakuna maombi ya bidhaa.</translation>
    </message>
    <message>
        <source>tendaro-requisitions</source>
        <translation>tendaro-maombi-ya-bidhaa</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Mistari</translation>
    </message>
    <message>
        <source>Order list</source>
        <translation>Orodha ya maagizo</translation>
    </message>
    <message>
        <source>No purchase orders yet.</source>
        <translation>Bado hakuna maagizo ya ununuzi.</translation>
    </message>
    <message>
        <source>tendaro-orders</source>
        <translation>tendaro-maagizo</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Agizo</translation>
    </message>
    <message>
        <source>Supplier</source>
        <translation>Msambazaji</translation>
    </message>
    <message>
        <source>Sourcing</source>
        <translation>Chanzo</translation>
    </message>
    <message>
        <source>Claim list</source>
        <translation>Orodha ya madai</translation>
    </message>
    <message>
        <source>No claims yet.</source>
        <translation>Bado hakuna madai.</translation>
    </message>
    <message>
        <source>tendaro-claims</source>
        <translation>tendaro-madai</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Idadi</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Sababu</translation>
    </message>
    <message>
        <source>PO</source>
        <translation>Agizo</translation>
    </message>
    <message>
        <source>RFQ list</source>
        <translation>Orodha ya maombi ya bei</translation>
    </message>
    <message>
        <source>No RFQs yet.</source>
        <translation>Bado hakuna maombi ya bei.</translation>
    </message>
    <message>
        <source>tendaro-rfqs</source>
        <translation>tendaro-maombi-ya-bei</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Tokeni</translation>
    </message>
</context>
<context>
    <name>OrdersScreen</name>
    <message>
        <source>Purchase orders</source>
        <translation>Maagizo ya ununuzi</translation>
    </message>
    <message>
        <source>New order</source>
        <translation>Agizo jipya</translation>
    </message>
    <message>
        <source>New purchase order</source>
        <translation>Agizo jipya la ununuzi</translation>
    </message>
    <message>
        <source>Create a direct purchase order.</source>
        <translation>Unda agizo la ununuzi la moja kwa moja.</translation>
    </message>
    <message>
        <source>Supplier</source>
        <translation>Msambazaji</translation>
    </message>
    <message>
        <source>Requisition line id</source>
        <translation>Namba ya mstari wa ombi la bidhaa</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Si lazima</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Idadi</translation>
    </message>
    <message>
        <source>Unit price</source>
        <translation>Bei ya kimoja</translation>
    </message>
</context>
<context>
    <name>ProcurementFrame</name>
    <message>
        <source>New</source>
        <translation>Mpya</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Unda</translation>
    </message>
</context>
<context>
    <name>PurchasingRules</name>
    <message>
        <source>Submit</source>
        <translation>Wasilisha</translation>
    </message>
    <message>
        <source>Decide</source>
        <translation>Amua</translation>
    </message>
    <message>
        <source>Issue</source>
        <translation>Tuma</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>Thibitisha</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Kubali</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Idhinisha</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Simamisha</translation>
    </message>
    <message>
        <source>Receive</source>
        <translation>Pokea</translation>
    </message>
    <message>
        <source>Return stock</source>
        <translation>Rudisha stoki</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Tangaza</translation>
    </message>
</context>
<context>
    <name>RequisitionsScreen</name>
    <message>
        <source>Requisitions</source>
        <translation>Maombi ya bidhaa</translation>
    </message>
    <message>
        <source>New requisition</source>
        <translation>Ombi jipya la bidhaa</translation>
    </message>
    <message>
        <source>Request stock for the shop.</source>
        <translation>Omba stoki ya duka.</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Kichwa</translation>
    </message>
    <message>
        <source>Weekly restock</source>
        <translation>Kujaza stoki kila wiki</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Idadi</translation>
    </message>
</context>
<context>
    <name>RfqsScreen</name>
    <message>
        <source>RFQs</source>
        <translation>Maombi ya bei</translation>
    </message>
    <message>
        <source>New RFQ</source>
        <translation>Ombi jipya la bei</translation>
    </message>
    <message>
        <source>Ask suppliers for quotes.</source>
        <translation>Waombe wasambazaji bei zao.</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Kichwa</translation>
    </message>
    <message>
        <source>Weekly flour RFQ</source>
        <translation>Ombi la bei ya unga la kila wiki</translation>
    </message>
    <message>
        <source>Line description</source>
        <translation>Maelezo ya mstari</translation>
    </message>
    <message>
        <source>Item to quote</source>
        <translation>Bidhaa ya kutolewa bei</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Idadi</translation>
    </message>
</context>
<context>
    <name>SuppliersScreen</name>
    <message>
        <source>Suppliers</source>
        <translation>Wasambazaji</translation>
    </message>
    <message>
        <source>New supplier</source>
        <translation>Msambazaji mpya</translation>
    </message>
    <message>
        <source>Drafts save on the till. Submit, approve, and suspend need a connection.</source>
        <translation>Rasimu huhifadhiwa kwenye kaunta. Kuwasilisha, kuidhinisha na kusimamisha kunahitaji mtandao.</translation>
    </message>
    <message>
        <source>Save a draft on this till. Submit later when online.</source>
        <translation>Hifadhi rasimu kwenye kaunta hii. Wasilisha baadaye ukiwa mtandaoni.</translation>
    </message>
    <message>
        <source>Save draft</source>
        <translation>Hifadhi rasimu</translation>
    </message>
    <message>
        <source>Legal name</source>
        <translation>Jina rasmi</translation>
    </message>
    <message>
        <source>Supplier name</source>
        <translation>Jina la msambazaji</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Simu</translation>
    </message>
</context>
<context>
    <name>tendaro::ProcurementModel</name>
    <message>
        <source>Suspend this supplier?</source>
        <translation>Msimamishe msambazaji huyu?</translation>
    </message>
    <message>
        <source>They will stay in the list as suspended until activated again.</source>
        <translation>Atabaki kwenye orodha kama aliyesimamishwa hadi awashwe tena.</translation>
    </message>
    <message>
        <source>Suspend</source>
        <translation>Simamisha</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Hitilafu imetokea</translation>
    </message>
</context>
</TS>
