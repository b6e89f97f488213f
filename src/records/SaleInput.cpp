#include "SaleInput.h"

#include "TaxMath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tendaro {

namespace {

// Far past any amount the till or the service takes, and far from overflowing
// when a sale's lines are added up: a figure this large is refused anyway.
constexpr qint64 kBeyondAnyAmount = qint64(1) << 52;

// a × b / c, halves away from zero, for any signs of a and b and c > 0; held
// to ±kBeyondAnyAmount.
qint64 roundedProduct(qint64 a, qint64 b, qint64 c)
{
    const bool negative = (a < 0) != (b < 0);
    if (std::abs(double(a) * double(b) / double(c)) >= double(kBeyondAnyAmount))
        return negative ? -kBeyondAnyAmount : kBeyondAnyAmount;
    const auto [quotient, remainder] = detail::mulDiv(a < 0 ? -a : a, b < 0 ? -b : b, c);
    const qint64 magnitude = remainder >= c - remainder ? quotient + 1 : quotient;
    return negative ? -magnitude : magnitude;
}

qint64 thousandthsOf(double quantity)
{
    if (!std::isfinite(quantity))
        return 0;
    return qRound64(std::clamp(quantity * 1000, -double(kBeyondAnyAmount), double(kBeyondAnyAmount)));
}

qint64 centsOf(const QString &money)
{
    return std::clamp(centsFromText(money).value_or(0), -kBeyondAnyAmount, kBeyondAnyAmount);
}

// textFromCents without its formatting machinery: every sale writes a few
// dozen of these while the cashier waits.
QString moneyText(qint64 cents)
{
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *at = end;
    quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    *--at = char('0' + magnitude % 10);
    magnitude /= 10;
    *--at = char('0' + magnitude % 10);
    magnitude /= 10;
    *--at = '.';
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (cents < 0)
        *--at = '-';
    return QString::fromLatin1(at, end - at);
}

// Money as the wire writes it; empty stays empty.
QString twoDecimals(const QString &money)
{
    return money.trimmed().isEmpty() ? QString() : moneyText(centsOf(money));
}

void appendString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

// A key and its text value; with `always` false, nothing for an empty value.
void appendField(QByteArray &out, const char *key, const QString &value, bool always = true)
{
    if (!always && value.isEmpty())
        return;
    if (out.size() > 1 && out.back() != '{' && out.back() != '[')
        out += ',';
    out += '"';
    out += key;
    out += "\":";
    appendString(out, value);
}

} // namespace

qint64 lineGross(qint64 unitPriceCents, double quantity)
{
    return roundedProduct(unitPriceCents, thousandthsOf(quantity), 1000);
}

PricedSale priceSale(const SaleInput &input)
{
    PricedSale priced;
    priced.items.reserve(input.items.size());
    priced.lineTotals.reserve(input.items.size());
    for (SaleItem item : input.items) {
        qint64 gross = 0;
        if (!item.list_price.isEmpty()) {
            // A line of this kind is checked by the service in whole cents.
            item.unit_price = moneyText(centsOf(item.unit_price));
            item.list_price = twoDecimals(item.list_price);
            item.discount = moneyText(centsOf(item.discount));
            item.cart_share = moneyText(centsOf(item.cart_share));
            gross = lineGross(centsOf(item.unit_price), item.quantity);
        } else {
            // As before: a price may carry a third decimal ("0.333" a sweet).
            gross
                = roundedProduct(thousandthsFromText(item.unit_price).value_or(0), thousandthsOf(item.quantity), 10000);
            item.discount = twoDecimals(item.discount);
            item.cart_share = twoDecimals(item.cart_share);
        }
        const qint64 share = centsOf(item.cart_share);
        const qint64 total = gross - centsOf(item.discount) - share;
        item.line_total = moneyText(total);
        const std::optional<VatBand> band = vatBandFromLetter(item.vat_band);
        if (band) {
            item.vat_band = QString(vatBandLetter(*band));
            item.vat = moneyText(lineTax(total, *band));
        }
        priced.lineTotals.append(total);
        priced.total += total;
        priced.cartShares += share;
        priced.items.append(std::move(item));
    }
    priced.discount = centsOf(input.discount);
    return priced;
}

QString PricedSale::totalText() const
{
    return moneyText(total);
}

QString PricedSale::discountText() const
{
    return moneyText(discount);
}

QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId)
{
    return salePayload(input, clientLocalId, priceSale(input));
}

QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId, const PricedSale &priced)
{
    return QJsonDocument::fromJson(salePayloadJson(input, clientLocalId, priced)).object();
}

QByteArray salePayloadJson(const SaleInput &input, const QString &clientLocalId, const PricedSale &priced)
{
    // Written directly, keys in QJsonDocument's order.
    QByteArray out;
    out.reserve(400 + 320 * priced.items.size());
    out += '{';
    appendField(out, "client_local_id", clientLocalId);
    if (input.customer_id)
        appendField(out, "customer_id", *input.customer_id);
    else
        out += ",\"customer_id\":null";
    appendField(out, "customer_tax_pin", input.customer_tax_pin, false);
    appendField(out, "discount", twoDecimals(input.discount), false);
    appendField(out, "discount_reason", input.discount_reason, false);
    out += ",\"items\":[";
    for (const SaleItem &item : priced.items) {
        if (out.back() != '[')
            out += ',';
        out += '{';
        // Only what the line knows: one from before goes as it went.
        appendField(out, "cart_share", item.cart_share, false);
        appendField(out, "discount", item.discount, false);
        appendField(out, "discount_reason", item.discount_reason, false);
        appendField(out, "line_total", item.line_total);
        appendField(out, "list_price", item.list_price, false);
        appendField(out, "product_client_local_id", item.product_client_local_id, false);
        appendField(out, "product_id", item.product_id);
        appendField(out, "product_name", item.name);
        out += ",\"quantity\":";
        out += std::isfinite(item.quantity) ? QByteArray::number(item.quantity, 'g', QLocale::FloatingPointShortest)
                                            : QByteArray("null");
        appendField(out, "unit_price", item.unit_price);
        appendField(out, "vat", item.vat, false);
        appendField(out, "vat_band", item.vat_band, false);
        out += '}';
    }
    out += "],\"payments\":[";
    const auto payment = [&out](const QString &amount, const QString &method, const QString &reference) {
        if (out.back() != '[')
            out += ',';
        out += '{';
        appendField(out, "amount", amount);
        appendField(out, "method", method);
        appendField(out, "reference", reference, false);
        out += '}';
    };
    if (!input.payments.isEmpty()) {
        for (const SalePayment &given : input.payments)
            payment(given.amount, given.method, given.reference);
    } else if (priced.total > 0) {
        // The receipt's lines add up to the one payment.
        payment(moneyText(priced.total), input.payment_method.isEmpty() ? QStringLiteral("cash") : input.payment_method,
            {});
    }
    out += ']';
    appendField(out, "receipt_number", input.receipt_number, false);
    out += '}';
    return out;
}

QString receiptNumber(int tillNumber, qint64 sequence)
{
    return QStringLiteral("%1-%2").arg(tillNumber, 2, 10, QLatin1Char('0')).arg(sequence, 6, 10, QLatin1Char('0'));
}

std::optional<std::pair<int, qint64>> receiptNumberParts(const QString &number)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{2,9})-(\\d{6,18})$"));
    const QRegularExpressionMatch match = shape.match(number);
    if (!match.hasMatch())
        return std::nullopt;
    const int till = match.captured(1).toInt();
    const qint64 sequence = match.captured(2).toLongLong();
    if (till <= 0 || sequence <= 0)
        return std::nullopt;
    return std::pair {till, sequence};
}

} // namespace tendaro
