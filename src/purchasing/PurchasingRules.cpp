#include "PurchasingRules.h"

#include "tables/Columns.h"

#include <QCoreApplication>

namespace tendaro {

namespace {

// ProcurementScreenModel::canCreate spells out this same key, so the two must change together.
const QString kManage = QStringLiteral("manageProcurement");
const QString kApprove = QStringLiteral("approveProcurement");

QString translated(const char *text) { return QCoreApplication::translate("PurchasingRules", text); }

// A purchase order's steps in the order its buttons stand, with their labels.
constexpr const char *kOrderSteps[][2] = {
    {"submit", QT_TRANSLATE_NOOP("PurchasingRules", "Submit")},
    {"decide", QT_TRANSLATE_NOOP("PurchasingRules", "Decide")},
    {"issue", QT_TRANSLATE_NOOP("PurchasingRules", "Issue")},
    {"acknowledge", QT_TRANSLATE_NOOP("PurchasingRules", "Acknowledge")},
    {"accept", QT_TRANSLATE_NOOP("PurchasingRules", "Accept")},
    {"close", QT_TRANSLATE_NOOP("PurchasingRules", "Close")},
};

} // namespace

// Matches case exactly, and any other name, "Orders" or an empty one included, gives suppliers.
ProcurementKind procurementKindFrom(const QString &name)
{
    if (name == QLatin1String("requisitions"))
        return ProcurementKind::Requisitions;
    if (name == QLatin1String("orders"))
        return ProcurementKind::Orders;
    if (name == QLatin1String("claims"))
        return ProcurementKind::Claims;
    if (name == QLatin1String("rfqs"))
        return ProcurementKind::Rfqs;
    return ProcurementKind::Suppliers;
}

QList<RowAction> rowActions(ProcurementKind kind, const PermissionCheck &can)
{
    const bool manage = can && can(kManage);
    const bool approve = can && can(kApprove);
    QList<RowAction> actions;
    auto add = [&actions](bool shown, const QString &id, const QString &label, const QString &tone = QStringLiteral("default")) {
        if (shown)
            actions.append({id, label, tone});
    };
    switch (kind) {
    case ProcurementKind::Suppliers:
        add(manage, QStringLiteral("submit"), QCoreApplication::translate("PurchasingRules", "Submit"));
        add(approve, QStringLiteral("approve"), QCoreApplication::translate("PurchasingRules", "Approve"));
        add(manage, QStringLiteral("suspend"), QCoreApplication::translate("PurchasingRules", "Suspend"), QStringLiteral("error"));
        break;
    case ProcurementKind::Requisitions:
        add(manage, QStringLiteral("submit"), QCoreApplication::translate("PurchasingRules", "Submit"));
        add(approve, QStringLiteral("approve"), QCoreApplication::translate("PurchasingRules", "Approve"), QStringLiteral("primary"));
        break;
    case ProcurementKind::Orders:
        for (const auto &[step, label] : kOrderSteps) {
            const QString id = QString::fromLatin1(step);
            add(id == QLatin1String("decide") ? approve : manage, id, translated(label));
        }
        add(manage, QStringLiteral("receive"), QCoreApplication::translate("PurchasingRules", "Receive"), QStringLiteral("primary"));
        break;
    case ProcurementKind::Claims:
        add(manage, QStringLiteral("returnStock"), QCoreApplication::translate("PurchasingRules", "Return stock"));
        break;
    case ProcurementKind::Rfqs:
        add(manage, QStringLiteral("publish"), QCoreApplication::translate("PurchasingRules", "Publish"));
        break;
    }
    return actions;
}

// Prefers the server's id: a record with server_id "s-9" and id "12" gives "s-9", and one without
// server_id gives "12".
QString recordKey(const QVariantMap &record)
{
    const QString serverId = record.value(QStringLiteral("server_id")).toString();
    return serverId.isEmpty() ? rowText(record, "id") : serverId;
}

// Builds a single line. Without a product the title becomes its description and the price is "0";
// with one, the name and price come from the product.
QJsonArray requisitionLines(const QString &title, const QVariantMap &product, const QString &quantity)
{
    QJsonObject line{{QStringLiteral("line_type"), QStringLiteral("STOCK_GOODS")}, {QStringLiteral("quantity"), quantity}};
    if (product.isEmpty()) {
        line.insert(QStringLiteral("description"), title);
        line.insert(QStringLiteral("estimated_price"), QStringLiteral("0"));
    } else {
        line.insert(QStringLiteral("product_id"), recordKey(product));
        line.insert(QStringLiteral("description"), rowText(product, "name"));
        // Falls back step by step: an empty cost_price and a price of "80" give "80", and "0" is
        // used when both are empty.
        QString price = rowText(product, "cost_price");
        if (price.isEmpty())
            price = rowText(product, "price");
        line.insert(QStringLiteral("estimated_price"), price.isEmpty() ? QStringLiteral("0") : price);
    }
    return {line};
}

// An empty requisition line id is left out of the object instead of being sent as an empty string.
QJsonArray orderLines(const QString &requisitionLineId, const QString &quantity, const QString &unitPrice)
{
    QJsonObject line{{QStringLiteral("quantity"), quantity},
                     {QStringLiteral("unit_price"), unitPrice.isEmpty() ? QStringLiteral("0") : unitPrice}};
    if (!requisitionLineId.isEmpty())
        line.insert(QStringLiteral("requisition_line_id"), requisitionLineId);
    return {line};
}

// Only "decide", "close" and "receive" carry data; other actions get an empty object.
QJsonObject orderActionBody(const QString &action, const QVariantMap &order)
{
    if (action == QLatin1String("decide"))
        return {{QStringLiteral("decision"), QStringLiteral("approve")}};
    if (action == QLatin1String("close"))
        return {{QStringLiteral("reason"), QStringLiteral("Complete")}};
    if (action != QLatin1String("receive"))
        return {};
    // The entries come from the lines held in the table row, so an order row without lines gives
    // an empty array.
    QJsonArray entries;
    for (const QVariant &line : order.value(QStringLiteral("lines")).toList())
        entries.append(QJsonObject{{QStringLiteral("purchase_order_line_id"), line.toMap().value(QStringLiteral("id")).toString()},
                                   {QStringLiteral("quantity"), QStringLiteral("1")}});
    return {{QStringLiteral("notes"), QString()}, {QStringLiteral("lines"), entries}};
}

// All four keys are present even when the line id is empty; the form insists only on the order and
// the reason.
QJsonObject claimInput(const QString &orderId, const QString &lineId, const QString &reason, const QString &quantity)
{
    return {{QStringLiteral("purchase_order_id"), orderId},
            {QStringLiteral("purchase_order_line_id"), lineId},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("quantity"), quantity}};
}

// The title is not part of the line; createCall passes it separately.
QJsonArray rfqLines(const QString &description, const QString &quantity)
{
    return {QJsonObject{{QStringLiteral("description"), description}, {QStringLiteral("quantity"), quantity}}};
}


QString statusOrDraft(const QVariantMap &row)
{
    const QString status = rowText(row, "status");
    return status.isEmpty() ? QStringLiteral("draft") : status;
}

QString requisitionLinesText(const QVariantMap &row)
{
    const QVariantList lines = row.value(QStringLiteral("lines")).toList();
    if (lines.isEmpty())
        return emptyDash();
    const QString first = lines.first().toMap().value(QStringLiteral("description")).toString();
    return first.isEmpty() ? QString::number(lines.size()) : QStringLiteral("%1 · %2").arg(lines.size()).arg(first);
}

} // namespace tendaro
