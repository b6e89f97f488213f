#include "records/TaxMath.h"

#include <QtNumeric>

#include <algorithm>
#include <numeric>

namespace tendaro {

namespace detail {

QuotientRemainder mulDivPortable(qint64 a, qint64 b, qint64 c)
{
    // The product as two 64-bit halves from 32-bit pieces, then long division
    // one bit at a time; the remainder stays below c < 2^63, so it never overflows.
    const quint64 x = quint64(a), y = quint64(b), d = quint64(c);
    const quint64 xl = x & 0xffffffffu, xh = x >> 32, yl = y & 0xffffffffu, yh = y >> 32;
    const quint64 ll = xl * yl, lh = xl * yh, hl = xh * yl, hh = xh * yh;
    const quint64 middle = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    const quint64 low = (middle << 32) | (ll & 0xffffffffu);
    const quint64 high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    quint64 quotient = 0, remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((bit >= 64 ? high >> (bit - 64) : low >> bit) & 1u);
        quotient <<= 1;
        if (remainder >= d) {
            remainder -= d;
            quotient |= 1u;
        }
    }
    return {qint64(quotient), qint64(remainder)};
}

QuotientRemainder mulDiv(qint64 a, qint64 b, qint64 c)
{
    qint64 product = 0;
    if (!qMulOverflow(a, b, &product))
        return {product / c, product % c};
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide; // GCC and Clang; MSVC takes the portable path
    const Wide wide = Wide(a) * Wide(b);
    return {qint64(wide / quint64(c)), qint64(wide % quint64(c))};
#else
    return mulDivPortable(a, b, c);
#endif
}

} // namespace detail

namespace {

// a × b / c, halves up, for a, b ≥ 0 and c > 0.
qint64 mulDivRound(qint64 a, qint64 b, qint64 c)
{
    const auto [quotient, remainder] = detail::mulDiv(a, b, c);
    return remainder >= c - remainder ? quotient + 1 : quotient;
}

std::optional<qint64> scaledFromText(QStringView text, int decimals)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15)
        return std::nullopt;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!std::all_of(whole.begin(), whole.end(), isDigit) || !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : whole)
        value = value * 10 + (c.unicode() - u'0');
    for (int i = 0; i < decimals; ++i)
        value = value * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    if (fraction.size() > decimals && fraction[decimals] >= u'5')
        ++value;
    return negative ? -value : value;
}

} // namespace

QChar vatBandLetter(VatBand band)
{
    return QChar(u'A' + int(band));
}

std::optional<VatBand> vatBandFromLetter(QStringView letter)
{
    letter = letter.trimmed();
    if (letter.size() != 1)
        return std::nullopt;
    const char16_t c = letter.front().toUpper().unicode();
    if (c < u'A' || c > u'E')
        return std::nullopt;
    return VatBand(c - u'A');
}

int vatRatePercent(VatBand band)
{
    switch (band) {
    case VatBand::B:
        return 16;
    case VatBand::E:
        return 8;
    case VatBand::A:
    case VatBand::C:
    case VatBand::D:
        break;
    }
    return 0;
}

qint64 lineTax(qint64 lineTotal, VatBand band)
{
    const int rate = vatRatePercent(band);
    if (rate == 0 || lineTotal == 0)
        return 0;
    // A refund's tax mirrors its sale's, so halves go away from zero both ways.
    const qint64 tax = mulDivRound(lineTotal < 0 ? -lineTotal : lineTotal, rate, 100 + rate);
    return lineTotal < 0 ? -tax : tax;
}

qint64 Discount::off(qint64 base) const
{
    if (base <= 0 || value <= 0)
        return 0;
    switch (kind) {
    case Kind::Percent:
        return value >= 10000 ? base : mulDivRound(base, value, 10000);
    case Kind::Amount:
        return std::min(value, base);
    case Kind::None:
        break;
    }
    return 0;
}

QList<qint64> spreadDiscount(const QList<qint64> &lineTotals, qint64 discount)
{
    QList<qint64> shares(lineTotals.size(), 0);
    qint64 sum = 0;
    for (qint64 total : lineTotals)
        sum += std::max<qint64>(total, 0);
    discount = std::clamp<qint64>(discount, 0, sum);
    if (discount == 0)
        return shares;
    QList<qint64> remainders(lineTotals.size(), 0);
    QList<qsizetype> order(lineTotals.size());
    qint64 given = 0;
    for (qsizetype i = 0; i < lineTotals.size(); ++i) {
        const auto [share, remainder] = detail::mulDiv(std::max<qint64>(lineTotals[i], 0), discount, sum);
        shares[i] = share;
        remainders[i] = remainder;
        given += share;
        order[i] = i;
    }
    // The cents left are fewer than the lines with a fraction, so a line with
    // none (an empty line among them) never gets one, nor one more than it holds.
    const qint64 left = discount - given;
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype x, qsizetype y) { return remainders[x] > remainders[y]; });
    for (qint64 i = 0; i < left; ++i)
        ++shares[order[i]];
    return shares;
}

qint64 lineAmount(qint64 unitCents, qint64 thousandths)
{
    return mulDivRound(std::max<qint64>(unitCents, 0), std::max<qint64>(thousandths, 0), 1000);
}

BasketTotals priceBasket(const QList<BasketLine> &lines, Discount cartDiscount)
{
    BasketTotals totals;
    totals.lines.reserve(lines.size());
    QList<qint64> afterLine;
    afterLine.reserve(lines.size());
    qint64 sum = 0;
    for (const BasketLine &line : lines) {
        const qint64 quantity = std::max<qint64>(line.quantity, 0);
        PricedLine priced;
        priced.listTotal = mulDivRound(std::max<qint64>(line.unitPrice, 0), quantity, 1000);
        const qint64 charged = line.priceOverride
            ? mulDivRound(std::max<qint64>(*line.priceOverride, 0), quantity, 1000)
            : priced.listTotal;
        const qint64 net = charged - line.discount.off(charged);
        // An override above the list price makes this negative: it is what was taken off, all the same.
        priced.lineDiscount = priced.listTotal - net;
        totals.lines.append(priced);
        afterLine.append(net);
        sum += net;
        totals.listTotal += priced.listTotal;
        totals.lineDiscounts += priced.lineDiscount;
    }
    totals.cartDiscount = cartDiscount.off(sum);
    const QList<qint64> shares = spreadDiscount(afterLine, totals.cartDiscount);
    BandTotal bands[5];
    bool used[5] = {};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PricedLine &priced = totals.lines[i];
        priced.cartShare = shares[i];
        priced.total = afterLine[i] - shares[i];
        priced.tax = lineTax(priced.total, lines[i].band);
        BandTotal &band = bands[int(lines[i].band)];
        band.gross += priced.total;
        band.vat += priced.tax;
        used[int(lines[i].band)] = true;
        totals.total += priced.total;
        totals.vat += priced.tax;
    }
    for (int b = 0; b < 5; ++b) {
        if (!used[b])
            continue;
        bands[b].band = VatBand(b);
        bands[b].taxable = bands[b].gross - bands[b].vat;
        totals.bands.append(bands[b]);
    }
    return totals;
}

std::optional<qint64> centsFromText(QStringView text)
{
    return scaledFromText(text, 2);
}

std::optional<qint64> thousandthsFromText(QStringView text)
{
    return scaledFromText(text, 3);
}

QString textFromCents(qint64 cents)
{
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tendaro
