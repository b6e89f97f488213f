#include "SaleInput.h"

#include "TaxMath.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace tendaro {

namespace {

// a × b / c, halves away from zero, for any signs of a and b and c > 0.
qint64 roundedProduct(qint64 a, qint64 b, qint64 c)
{
    const bool negative = (a < 0) != (b < 0);
    const auto [quotient, remainder] = detail::mulDiv(a < 0 ? -a : a, b < 0 ? -b : b, c);
    const qint64 magnitude = remainder >= c - remainder ? quotient + 1 : quotient;
    return negative ? -magnitude : magnitude;
}

qint64 thousandthsOf(double quantity)
{
    return std::isfinite(quantity) ? qRound64(quantity * 1000) : 0;
}

qint64 centsOf(const QString &money) { return centsFromText(money).value_or(0); }

// Money as the wire writes it; empty stays empty.
QString twoDecimals(const QString &money)
{
    return money.trimmed().isEmpty() ? QString() : textFromCents(centsOf(money));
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
        const qint64 quantity = thousandthsOf(item.quantity);
        qint64 gross = 0;
        if (!item.list_price.isEmpty()) {
            // A line of this kind is checked by the service in whole cents.
            item.unit_price = textFromCents(centsOf(item.unit_price));
            item.list_price = twoDecimals(item.list_price);
            item.discount = textFromCents(centsOf(item.discount));
            item.cart_share = textFromCents(centsOf(item.cart_share));
            gross = lineGross(centsOf(item.unit_price), item.quantity);
        } else {
            // As before: a price may carry a third decimal ("0.333" a sweet).
            gross = roundedProduct(thousandthsFromText(item.unit_price).value_or(0), quantity, 10000);
            item.discount = twoDecimals(item.discount);
            item.cart_share = twoDecimals(item.cart_share);
        }
        const qint64 share = centsOf(item.cart_share);
        const qint64 total = gross - centsOf(item.discount) - share;
        item.line_total = textFromCents(total);
        const std::optional<VatBand> band = vatBandFromLetter(item.vat_band);
        if (band) {
            item.vat_band = QString(vatBandLetter(*band));
            item.vat = textFromCents(lineTax(total, *band));
        }
        priced.lineTotals.append(total);
        priced.total += total;
        priced.cartShares += share;
        priced.items.append(item);
    }
    priced.discount = centsOf(input.discount);
    return priced;
}

QString PricedSale::totalText() const { return textFromCents(total); }

QString PricedSale::discountText() const { return textFromCents(discount); }

QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId)
{
    const PricedSale priced = priceSale(input);
    QJsonArray items;
    for (const SaleItem &item : priced.items) {
        QJsonObject line {
            {QStringLiteral("product_id"), item.product_id},
            {QStringLiteral("product_name"), item.name},
            {QStringLiteral("quantity"), item.quantity},
            {QStringLiteral("unit_price"), item.unit_price},
            {QStringLiteral("line_total"), item.line_total},
        };
        if (!item.product_client_local_id.isEmpty())
            line.insert(QStringLiteral("product_client_local_id"), item.product_client_local_id);
        // Only what the line knows: one from before goes as it went.
        const auto put = [&line](const char *key, const QString &value) {
            if (!value.isEmpty())
                line.insert(QLatin1String(key), value);
        };
        put("list_price", item.list_price);
        put("vat_band", item.vat_band);
        put("discount", item.discount);
        put("cart_share", item.cart_share);
        put("discount_reason", item.discount_reason);
        put("vat", item.vat);
        items.append(line);
    }

    QJsonArray payments;
    if (!input.payments.isEmpty()) {
        for (const SalePayment &payment : input.payments)
            payments.append(payment.toJson());
    } else if (priced.total > 0) {
        // The receipt's lines add up to the one payment.
        const QString method = input.payment_method.isEmpty() ? QStringLiteral("cash") : input.payment_method;
        payments.append(QJsonObject {{QStringLiteral("method"), method}, {QStringLiteral("amount"), textFromCents(priced.total)}});
    }

    QJsonObject payload {
        {QStringLiteral("client_local_id"), clientLocalId},
        {QStringLiteral("customer_id"),
            input.customer_id ? QJsonValue(*input.customer_id) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("items"), items},
        {QStringLiteral("payments"), payments},
    };
    const auto put = [&payload](const char *key, const QString &value) {
        if (!value.isEmpty())
            payload.insert(QLatin1String(key), value);
    };
    put("receipt_number", input.receipt_number);
    put("discount", twoDecimals(input.discount));
    put("discount_reason", input.discount_reason);
    put("customer_tax_pin", input.customer_tax_pin);
    return payload;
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
    return std::pair{till, sequence};
}

} // namespace tendaro
