#pragma once

#include "CartModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tendaro {

// What a held cart keeps: the lines as they were (each with the unit price
// at hold time), the cart's discount, the customer and the sale's KRA PIN.
struct HeldCartContent
{
    QList<CartLine> lines;
    Discount cartDiscount;
    QString cartDiscountReason;
    std::optional<QVariantMap> customer;
    std::optional<QString> taxPin; // given for the sale alone
};

// A line's quantity in thousandths, as the held cart writes it.
qint64 quantityMilli(const CartLine &line);
void setQuantityMilli(CartLine &line, qint64 milli);

// The held cart's body as JSON, with the total and item count for its list.
QJsonObject heldCartBody(const HeldCartContent &content, const CartModel &cart);
HeldCartContent heldCartContent(const QJsonObject &body);

} // namespace tendaro
