#pragma once

#include "CreditNote.h"
#include "Sale.h"

#include <QList>

#include <optional>

namespace tendaro {

// Money in whole cents and quantities in thousandths, as in TaxMath.

// One line of a sale as far as refunds go: what it sold and what credit
// notes (synced or not) have already given back of it.
struct ReturnableLine
{
    int line = -1;
    qint64 sold = 0; // quantity, thousandths
    qint64 soldAmount = 0; // the line's total, cents
    qint64 soldVat = 0;
    qint64 returned = 0;
    qint64 returnedAmount = 0;
    qint64 returnedVat = 0;

    // Never below 0: a note refused elsewhere may still count here.
    qint64 remaining() const { return returned >= sold ? 0 : sold - returned; }
};

// The sale's lines with what the credit notes took of each. A credit note's
// item for a line the sale does not have is ignored.
QList<ReturnableLine> returnableLines(const Sale &sale, const QList<CreditNote> &creditNotes);

// A line's total and VAT as the sale charged them: its line_total and vat
// when it carries them, else quantity × unit price and the band's tax.
qint64 saleLineAmount(const SaleItem &item);
qint64 saleLineVat(const SaleItem &item);

struct LineRefund
{
    qint64 amount = 0;
    qint64 vat = 0;
};

// What giving back `quantity` (thousandths) of the line pays: its share of
// the line's total and VAT, rounded half up; the last of a line takes
// exactly what is left of both, so every refund of a line adds up to what
// it was sold for. Nothing when the quantity is not above 0 or is more than
// remains.
std::optional<LineRefund> refundOfLine(const ReturnableLine &line, qint64 quantity);

} // namespace tendaro
