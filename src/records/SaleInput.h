#pragma once

#include "Sale.h"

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

// The body of a new sale, the same for the server and the outbox. Without
// payments the whole total becomes one payment of payment_method (cash when
// empty), or no payment when the total is 0.
QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId);

} // namespace tendaro
