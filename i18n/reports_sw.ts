<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>ReportData</name>
    <message>
        <source>Product</source>
        <translation>Bidhaa</translation>
    </message>
    <message>
        <source>%1 sold</source>
        <translation>%1 zimeuzwa</translation>
    </message>
    <message>
        <source>Uncategorised</source>
        <translation>Bila kategoria</translation>
    </message>
    <message numerus="yes">
        <source>%1 expense(s)</source>
        <translation>
            <numerusform>gharama %1</numerusform>
            <numerusform>gharama %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportMath</name>
    <message>
        <source>Today</source>
        <translation>Leo</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>Siku %1</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>siku iliyopita</translation>
    </message>
    <message>
        <source>previous %1 days</source>
        <translation>siku %1 zilizopita</translation>
    </message>
    <message>
        <source>No activity in the %1</source>
        <translation>Hakuna shughuli katika %1</translation>
    </message>
    <message>
        <source>Nothing in the %1 to compare</source>
        <translation>Hakuna cha kulinganisha katika %1</translation>
    </message>
    <message>
        <source>%1 in the %2</source>
        <translation>%1 katika %2</translation>
    </message>
    <message>
        <source>vs the %1</source>
        <translation>ikilinganishwa na %1</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Hakuna mabadiliko</translation>
    </message>
    <message>
        <source>Up %1%</source>
        <translation>Imepanda %1%</translation>
    </message>
    <message>
        <source>Down %1%</source>
        <translation>Imeshuka %1%</translation>
    </message>
</context>
<context>
    <name>ReportsChart</name>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
</context>
<context>
    <name>ReportsDayTable</name>
    <message>
        <source>Sales by day</source>
        <translation>Mauzo kwa siku</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Siku</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Kiasi</translation>
    </message>
</context>
<context>
    <name>ReportsPaymentMix</name>
    <message>
        <source>How customers paid</source>
        <translation>Jinsi wateja walivyolipa</translation>
    </message>
    <message>
        <source>No payments in this range.</source>
        <translation>Hakuna malipo katika kipindi hiki.</translation>
    </message>
</context>
<context>
    <name>ReportsPlaceholder</name>
    <message>
        <source>Loading reports</source>
        <translation>Inapakia ripoti</translation>
    </message>
</context>
<context>
    <name>ReportsSalesByDay</name>
    <message>
        <source>Sales by day</source>
        <translation>Mauzo kwa siku</translation>
    </message>
    <message>
        <source>Show chart</source>
        <translation>Onyesha chati</translation>
    </message>
    <message>
        <source>Show table</source>
        <translation>Onyesha jedwali</translation>
    </message>
    <message>
        <source>No sales in this range yet.</source>
        <translation>Bado hakuna mauzo katika kipindi hiki.</translation>
    </message>
</context>
<context>
    <name>ReportsScreen</name>
    <message>
        <source>Reports</source>
        <translation>Ripoti</translation>
    </message>
    <message>
        <source>Date range</source>
        <translation>Kipindi</translation>
    </message>
    <message>
        <source>Refresh reports</source>
        <translation>Onyesha ripoti upya</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Inasasisha</translation>
    </message>
    <message>
        <source>Top products</source>
        <translation>Bidhaa zinazoongoza</translation>
    </message>
    <message>
        <source>Expenses by category</source>
        <translation>Gharama kwa kategoria</translation>
    </message>
</context>
<context>
    <name>tendaro::ReportsModel</name>
    <message>
        <source>Something went wrong</source>
        <translation>Kuna hitilafu imetokea</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <translation>Leo, %1</translation>
    </message>
    <message>
        <source>%1 · compared with the %2</source>
        <translation>%1 · ikilinganishwa na %2</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Net profit</source>
        <translation>Faida halisi</translation>
    </message>
    <message>
        <source>%1% of sales</source>
        <translation>%1% ya mauzo</translation>
    </message>
    <message>
        <source>Transactions</source>
        <translation>Miamala</translation>
    </message>
    <message>
        <source>%1 average sale</source>
        <translation>Wastani wa mauzo %1</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Gharama</translation>
    </message>
    <message>
        <source>Best day: %1 · %2</source>
        <translation>Siku bora: %1 · %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 sale(s)</source>
        <translation>
            <numerusform>mauzo %1</numerusform>
            <numerusform>mauzo %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Nyingine</translation>
    </message>
    <message>
        <source>%1 collected</source>
        <translation>%1 zimekusanywa</translation>
    </message>
    <message>
        <source> still unpaid on credit sales.</source>
        <translation> bado hazijalipwa kwa mauzo ya mkopo.</translation>
    </message>
    <message>
        <source>By revenue</source>
        <translation>Kwa mapato</translation>
    </message>
    <message>
        <source>No products sold in this range.</source>
        <translation>Hakuna bidhaa zilizouzwa katika kipindi hiki.</translation>
    </message>
    <message>
        <source>%1 in total</source>
        <translation>%1 kwa jumla</translation>
    </message>
    <message>
        <source>No expenses recorded in this range.</source>
        <translation>Hakuna gharama zilizorekodiwa katika kipindi hiki.</translation>
    </message>
</context>
</TS>
