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
    <message>
        <source>Dashboard</source>
        <translation>Dashibodi</translation>
    </message>
    <message>
        <source>Z reports</source>
        <translation>Ripoti za Z</translation>
    </message>
    <message>
        <source>Reports view</source>
        <translation>Mwonekano wa ripoti</translation>
    </message>
</context>
<context>
    <name>ZReportDialog</name>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Hifadhi kama PDF</translation>
    </message>
</context>
<context>
    <name>ZReportPrint</name>
    <message>
        <source>A Exempt</source>
        <translation>A Imesamehewa</translation>
    </message>
    <message>
        <source>B VAT 16%</source>
        <translation>B VAT 16%</translation>
    </message>
    <message>
        <source>C Zero-rated</source>
        <translation>C Kiwango sifuri</translation>
    </message>
    <message>
        <source>D Non-VAT</source>
        <translation>D Si VAT</translation>
    </message>
    <message>
        <source>E VAT 8%</source>
        <translation>E VAT 8%</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>NAKALA</translation>
    </message>
    <message>
        <source>Business</source>
        <translation>Biashara</translation>
    </message>
    <message>
        <source>Tel: %1</source>
        <translation>Simu: %1</translation>
    </message>
    <message>
        <source>KRA PIN: %1</source>
        <translation>PIN ya KRA: %1</translation>
    </message>
    <message>
        <source>Z REPORT %1</source>
        <translation>RIPOTI YA Z %1</translation>
    </message>
    <message>
        <source>Day closed: %1</source>
        <translation>Siku iliyofungwa: %1</translation>
    </message>
    <message>
        <source>X REPORT</source>
        <translation>RIPOTI YA X</translation>
    </message>
    <message>
        <source>The day so far: nothing is closed</source>
        <translation>Siku hadi sasa: hakuna kilichofungwa</translation>
    </message>
    <message>
        <source>Till %1</source>
        <translation>Kaunta %1</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 na %2</translation>
    </message>
    <message>
        <source>Sales from %1 to %2</source>
        <translation>Mauzo kuanzia %1 hadi %2</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Mauzo</translation>
    </message>
    <message>
        <source>Gross sales</source>
        <translation>Mauzo ghafi</translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>Net sales (KES)</source>
        <translation>Mauzo halisi (KES)</translation>
    </message>
    <message>
        <source>VAT summary</source>
        <translation>Muhtasari wa VAT</translation>
    </message>
    <message>
        <source>Taxable</source>
        <translation>Kinachotozwa kodi</translation>
    </message>
    <message>
        <source>VAT</source>
        <translation>VAT</translation>
    </message>
    <message>
        <source>Total VAT</source>
        <translation>Jumla ya VAT</translation>
    </message>
    <message>
        <source>Tenders</source>
        <translation>Malipo</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Pesa taslimu</translation>
    </message>
    <message>
        <source>M-Pesa with code</source>
        <translation>M-Pesa yenye msimbo</translation>
    </message>
    <message>
        <source>M-Pesa without code</source>
        <translation>M-Pesa bila msimbo</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Nyingine</translation>
    </message>
    <message>
        <source>Voids (%1)</source>
        <translation>Mauzo yaliyofutwa (%1)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Cash in the drawer</source>
        <translation>Pesa kwenye droo</translation>
    </message>
    <message>
        <source>Opening float</source>
        <translation>Pesa ya kuanzia</translation>
    </message>
    <message>
        <source>Expected cash</source>
        <translation>Pesa inayotarajiwa</translation>
    </message>
    <message>
        <source>Counted cash</source>
        <translation>Pesa iliyohesabiwa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Tofauti</translation>
    </message>
    <message>
        <source>End of Z report</source>
        <translation>Mwisho wa Ripoti ya Z</translation>
    </message>
    <message>
        <source>End of X report</source>
        <translation>Mwisho wa Ripoti ya X</translation>
    </message>
    <message>
        <source>No printer found. Save the report as a PDF instead.</source>
        <translation>Hakuna printa iliyopatikana. Hifadhi ripoti kama PDF badala yake.</translation>
    </message>
    <message>
        <source>The report could not be written.</source>
        <translation>Ripoti haikuweza kuandikwa.</translation>
    </message>
    <message>
        <source>Refunds (%1)</source>
        <translation>Marejesho ya pesa (%1)</translation>
    </message>
    <message>
        <source>Cash paid back</source>
        <translation>Pesa taslimu zilizorejeshwa</translation>
    </message>
    <message>
        <source>M-Pesa paid back</source>
        <translation>M-Pesa iliyorejeshwa</translation>
    </message>
    <message>
        <source>To customers&apos; accounts</source>
        <translation>Kwenye akaunti za wateja</translation>
    </message>
</context>
<context>
    <name>ZReportsPanel</name>
    <message>
        <source>Z reports</source>
        <translation>Ripoti za Z</translation>
    </message>
    <message>
        <source>One per day, numbered by this till and never changed.</source>
        <translation>Moja kwa siku, yenye nambari ya kaunta hii na haibadilishwi kamwe.</translation>
    </message>
    <message>
        <source>Close the day</source>
        <translation>Funga siku</translation>
    </message>
    <message>
        <source>X report</source>
        <translation>Ripoti ya X</translation>
    </message>
    <message>
        <source>VAT %1</source>
        <translation>VAT %1</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Tazama</translation>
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
    <message>
        <source>Discounts</source>
        <translation>Punguzo</translation>
    </message>
    <message>
        <source>%1% off list prices</source>
        <translation>%1% chini ya bei za orodha</translation>
    </message>
    <message>
        <source>Refunds</source>
        <translation>Marejesho ya pesa</translation>
    </message>
    <message>
        <source>Net sales</source>
        <translation>Mauzo halisi</translation>
    </message>
    <message>
        <source>Sales less refunds</source>
        <translation>Mauzo bila marejesho ya pesa</translation>
    </message>
</context>
<context>
    <name>tendaro::ZReportsModel</name>
    <message>
        <source>Z reports are kept on the till: open Reports on the till that sells.</source>
        <translation>Ripoti za Z huhifadhiwa kwenye kaunta: fungua Ripoti kwenye kaunta inayouza.</translation>
    </message>
    <message>
        <source>No Z report yet. Close the day to issue the first one.</source>
        <translation>Bado hakuna Ripoti ya Z. Funga siku ili kutoa ya kwanza.</translation>
    </message>
    <message>
        <source>Not printed</source>
        <translation>Haijachapishwa</translation>
    </message>
    <message numerus="yes">
        <source>Printed %n time(s)</source>
        <translation>
            <numerusform>Imechapishwa mara %n</numerusform>
            <numerusform>Imechapishwa mara %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n sale(s)</source>
        <translation>
            <numerusform>mauzo %n</numerusform>
            <numerusform>mauzo %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to sync</source>
        <translation>Inasubiri kusawazishwa</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Imetumwa</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Chapisha</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Chapisha tena</translation>
    </message>
    <message>
        <source>X report</source>
        <translation>Ripoti ya X</translation>
    </message>
    <message>
        <source>Close the day</source>
        <translation>Funga siku</translation>
    </message>
    <message>
        <source>Z report %1</source>
        <translation>Ripoti ya Z %1</translation>
    </message>
    <message>
        <source>Z report</source>
        <translation>Ripoti ya Z</translation>
    </message>
    <message>
        <source>Adding up the day…</source>
        <translation>Inajumlisha siku…</translation>
    </message>
    <message>
        <source>The day so far. Printing it changes nothing.</source>
        <translation>Siku hadi sasa. Kuichapisha hakubadilishi chochote.</translation>
    </message>
    <message>
        <source>Issuing the Z report closes the day for this till. It cannot be changed afterwards.</source>
        <translation>Kutoa Ripoti ya Z kunafunga siku kwa kaunta hii. Haiwezi kubadilishwa baadaye.</translation>
    </message>
    <message>
        <source>%1 · issued %2 by %3</source>
        <translation>%1 · ilitolewa %2 na %3</translation>
    </message>
    <message>
        <source>Issue Z report</source>
        <translation>Toa Ripoti ya Z</translation>
    </message>
    <message>
        <source>Issuing…</source>
        <translation>Inatoa…</translation>
    </message>
    <message>
        <source>Printing…</source>
        <translation>Inachapisha…</translation>
    </message>
    <message>
        <source>The day is closed. Print the Z report for your records.</source>
        <translation>Siku imefungwa. Chapisha Ripoti ya Z kwa kumbukumbu zako.</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Hati ya PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Sent to the printer.</source>
        <translation>Imetumwa kwa printa.</translation>
    </message>
    <message>
        <source>Saved as a PDF.</source>
        <translation>Imehifadhiwa kama PDF.</translation>
    </message>
    <message>
        <source>%1 sent to the printer.</source>
        <translation>%1 imetumwa kwa printa.</translation>
    </message>
    <message>
        <source>The PDF could not be saved there.</source>
        <translation>PDF haikuweza kuhifadhiwa hapo.</translation>
    </message>
    <message>
        <source>(not issued yet)</source>
        <translation>(bado haijatolewa)</translation>
    </message>
</context>
</TS>
