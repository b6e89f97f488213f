#pragma once

#include "shell/Formatting.h" // orDash, for the cells

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace tendaro {

// The kinds of purchasing document a screen works on.
enum class ProcurementKind { Suppliers, Requisitions, Orders, Claims, Rfqs };

// "suppliers", "requisitions", "orders", "claims" or "rfqs"; Suppliers for anything else.
ProcurementKind procurementKindFrom(const QString &name);

using PermissionCheck = std::function<bool(const QString &)>;

// One button of a row: what it does, its label and its colour
// ("ghost", "primary" or "danger").
struct RowAction
{
    QString id;
    QString label;
    QString tone;
    bool operator==(const RowAction &) const = default;
};

// The buttons a user with these permissions sees on every row, in order.
QList<RowAction> rowActions(ProcurementKind kind, const PermissionCheck &can);

// The key the server knows a chosen record by: its server_id, else its id.
QString recordKey(const QVariantMap &record);

// The one line of a new requisition: the chosen product (empty map for
// none) or else the title describes it.
QJsonArray requisitionLines(const QString &title, const QVariantMap &product, const QString &quantity);

// The one line of a direct purchase order.
QJsonArray orderLines(const QString &requisitionLineId, const QString &quantity, const QString &unitPrice);

// The body of an order's action; "receive" takes one entry per line of the order.
QJsonObject orderActionBody(const QString &action, const QVariantMap &order);

// A new claim, every field as typed.
QJsonObject claimInput(const QString &orderId, const QString &lineId, const QString &reason, const QString &quantity);

// The one line of a new request for quotation.
QJsonArray rfqLines(const QString &description, const QString &quantity);

// Cell texts.
QString statusOrDraft(const QVariantMap &row);
QString requisitionLinesText(const QVariantMap &row);

} // namespace tendaro
