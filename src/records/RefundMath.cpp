#include "RefundMath.h"

#include "TaxMath.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tendaro {

namespace {

qint64 thousandths(double quantity)
{
    return std::llround(quantity * 1000);
}

// round-half-up(value × part / whole) for 0 ≤ part ≤ whole, whole > 0.
qint64 shareOf(qint64 value, qint64 part, qint64 whole)
{
    const bool negative = value < 0;
    const qint64 magnitude = negative ? -value : value;
    const detail::QuotientRemainder qr = detail::mulDiv(magnitude, part, whole);
    const qint64 rounded = qr.quotient + (2 * qr.remainder >= whole ? 1 : 0);
    return negative ? -rounded : rounded;
}

} // namespace

qint64 saleLineAmount(const SaleItem &item)
{
    if (const auto total = centsFromText(item.line_total))
        return *total;
    const qint64 price = centsFromText(item.unit_price).value_or(0);
    const qint64 quantity = thousandths(item.quantity);
    const bool negative = price < 0;
    const qint64 magnitude = shareOf(negative ? -price : price, quantity, 1000);
    return negative ? -magnitude : magnitude;
}

qint64 saleLineVat(const SaleItem &item)
{
    if (const auto vat = centsFromText(item.vat))
        return *vat;
    return lineTax(saleLineAmount(item), vatBandFromLetter(item.vat_band).value_or(VatBand::D));
}

QList<ReturnableLine> returnableLines(const Sale &sale, const QList<CreditNote> &creditNotes)
{
    QList<ReturnableLine> lines;
    lines.reserve(sale.items.size());
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const SaleItem &item = sale.items.at(i);
        ReturnableLine line;
        line.line = int(i);
        line.sold = thousandths(item.quantity);
        line.soldAmount = saleLineAmount(item);
        line.soldVat = saleLineVat(item);
        lines.append(line);
    }
    for (const CreditNote &note : creditNotes) {
        for (const CreditNoteItem &item : note.items) {
            if (item.line < 0 || item.line >= lines.size())
                continue;
            ReturnableLine &line = lines[item.line];
            line.returned += thousandths(item.quantity);
            line.returnedAmount += centsFromText(item.amount).value_or(0);
            line.returnedVat += centsFromText(item.vat).value_or(0);
        }
    }
    return lines;
}

std::optional<LineRefund> refundOfLine(const ReturnableLine &line, qint64 quantity)
{
    if (quantity <= 0 || quantity > line.remaining() || line.sold <= 0)
        return std::nullopt;
    if (quantity == line.remaining())
        return LineRefund{line.soldAmount - line.returnedAmount, line.soldVat - line.returnedVat};
    // Shares of the whole line taken so far and after this one, so that
    // rounding never drifts over a run of partial refunds.
    const qint64 before = line.returned;
    const qint64 after = line.returned + quantity;
    const qint64 amount = shareOf(line.soldAmount, after, line.sold) - shareOf(line.soldAmount, before, line.sold);
    const qint64 vat = shareOf(line.soldVat, after, line.sold) - shareOf(line.soldVat, before, line.sold);
    // Never past what is left, whatever earlier notes worked out.
    return LineRefund{std::min(amount, line.soldAmount - line.returnedAmount), std::min(vat, line.soldVat - line.returnedVat)};
}

} // namespace tendaro
