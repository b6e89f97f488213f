#pragma once

#include "Sale.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

// What the till hands to createSale.
struct SaleInput
{
    // The store assigns newLocalId("sale") when this is empty.
    QString client_local_id;
    // The customer's server id when known, else its id; nothing for a walk-in.
    std::optional<QString> customer_id;
    QString customer_name; // kept on the local record only
    // product_id: the product's server_id when known, else its id.
    QList<SaleItem> items;
    // Split tender; the till passes only tenders above 0, none when no tender
    // has an amount.
    QList<SalePayment> payments;
    QString payment_method; // used only when payments is empty
    // The cart discount in money, already shared over the items' cart_share.
    QString discount = {};
    QString discount_reason = {};
    QString customer_tax_pin = {};
    // Given by the store as it saves the sale, in the same transaction.
    QString receipt_number = {};
};

// A sale's lines worked out in whole cents, as the sale keeps and sends them.
struct PricedSale
{
    // The input's items, each with its line_total and, where its band is
    // known, its vat. A line that carries its list price has its money
    // written with two decimals; a line without one keeps what it was given.
    QList<SaleItem> items;
    QList<qint64> lineTotals; // each line's total in cents; below 0 when its discounts take more than it
    qint64 total = 0; // the sum of the line totals
    qint64 cartShares = 0; // the lines' shares of the cart discount, added up
    qint64 discount = 0; // the cart discount as the input gives it

    // The same in money texts with two decimals.
    QString totalText() const;
    QString discountText() const;
};

// Each line: round-half-up(quantity × unit price) − discount − cart share,
// and the VAT inside it by its band.
PricedSale priceSale(const SaleInput &input);

// round-half-up(quantity × unit price) in cents, the quantity taken to
// thousandths: what a line comes to before anything is taken off it.
qint64 lineGross(qint64 unitPriceCents, double quantity);

// The body of a new sale, the same for the server and the outbox. Without
// payments the whole total becomes one payment of payment_method (cash when
// empty), or no payment when the total is 0. A line or sale from a till that
// knows no discounts or bands sends what it did before.
QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId);
// The same from the input's lines as priceSale worked them out.
QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId, const PricedSale &priced);
// The same as compact JSON text, as the outbox keeps it.
QByteArray salePayloadJson(const SaleInput &input, const QString &clientLocalId, const PricedSale &priced);

// The number a person reads off a receipt: the till number in two digits at
// least, a dash, the till's sequence in six ("03-000127").
QString receiptNumber(int tillNumber, qint64 sequence);
// The two parts of such a number; nothing for any other text.
std::optional<std::pair<int, qint64>> receiptNumberParts(const QString &number);

} // namespace tendaro
