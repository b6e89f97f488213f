#include "DocumentKind.h"

#include "records/PurchaseOrder.h"
#include "store/ShopStore.h"

#include <QCoreApplication>

namespace tendaro {

namespace {

// The wire's sourcing kinds as the order list shows them; others read as sent.
constexpr const char *kSourcing[][2] = {
    {"DIRECT_PURCHASE", QT_TRANSLATE_NOOP("DocumentKind", "DIRECT PURCHASE")},
};

QString sourcingText(const QString &sourcing)
{
    for (const auto &[wire, shown] : kSourcing) {
        if (sourcing == QLatin1String(wire))
            return DocumentKind::tr(shown);
    }
    return orDash(spacedWords(sourcing));
}

QString field(const QVariantMap &form, const char *key) { return form.value(QLatin1String(key)).toString(); }
QVariantMap chosen(const QVariantMap &form, const char *key) { return form.value(QLatin1String(key)).toMap(); }
bool blank(const QVariantMap &form, const char *key) { return field(form, key).trimmed().isEmpty(); }

QString firstOf(const QVariantMap &row, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const QString value = rowText(row, key); !value.isEmpty())
            return value;
    }
    return {};
}

ColumnSpec statusColumn()
{
    return {QStringLiteral("status"), DocumentKind::tr("Status"), QStringLiteral("status"),
            [](const QVariantMap &row) { return QVariant(statusOrDraft(row)); }};
}

ColumnSpec titleColumn() { return {QStringLiteral("title"), DocumentKind::tr("Title"), QStringLiteral("title"), {}, {}, {}, 240}; }

// Arguments are made before each wait: GCC 12 mishandles temporaries of
// conditional expressions inside co_await. Every field is read before the
// first wait, from the form as it was sent.

QCoro::Task<> createSupplier(ShopStore &store, QVariantMap form)
{
    const QJsonObject input{{QStringLiteral("legal_name"), field(form, "legal_name")}, {QStringLiteral("phone"), field(form, "phone")}};
    co_await store.createSupplierDraft(input);
}

QCoro::Task<> supplierAction(ShopStore &store, QString action, QVariantMap row)
{
    const QString id = rowText(row, "id");
    std::optional<QString> reason;
    if (action == QLatin1String("suspend"))
        reason = QString::fromLatin1(kSupplierSuspendReason);
    co_await store.supplierAction(id, action, reason);
}

QCoro::Task<> createRequisition(ShopStore &store, QVariantMap form)
{
    const QString title = field(form, "title");
    const QJsonArray lines = requisitionLines(title, chosen(form, "product"), field(form, "quantity"));
    co_await store.createRequisition(title, lines);
}

QCoro::Task<> requisitionAction(ShopStore &store, QString action, QVariantMap row)
{
    const QString id = rowText(row, "id");
    if (action == QLatin1String("approve")) {
        const QString decision = QStringLiteral("approve");
        co_await store.decideRequisition(id, decision, std::nullopt);
    } else {
        co_await store.submitRequisition(id);
    }
}

QCoro::Task<> createOrder(ShopStore &store, QVariantMap form)
{
    const QString supplier = recordKey(chosen(form, "supplier"));
    const QJsonArray lines = orderLines(field(form, "requisition_line_id"), field(form, "quantity"), field(form, "unit_price"));
    const QString sourcing = QString::fromLatin1(kDirectPurchase);
    co_await store.createOrder(supplier, sourcing, lines);
}

QCoro::Task<> orderAction(ShopStore &store, QString action, QVariantMap row)
{
    const QString id = rowText(row, "id");
    const QJsonObject body = orderActionBody(action, row);
    co_await store.orderAction(id, action, body);
}

QCoro::Task<> createClaim(ShopStore &store, QVariantMap form)
{
    const QJsonObject input = claimInput(field(form, "purchase_order_id"), field(form, "purchase_order_line_id"),
                                         field(form, "reason"), field(form, "quantity"));
    co_await store.createClaim(input);
}

QCoro::Task<> claimAction(ShopStore &store, QString /*action*/, QVariantMap row)
{
    const QString id = rowText(row, "id");
    co_await store.returnClaimStock(id);
}

QCoro::Task<> createRfq(ShopStore &store, QVariantMap form)
{
    const QString title = field(form, "title");
    const QJsonArray lines = rfqLines(field(form, "description"), field(form, "quantity"));
    co_await store.createRfq(title, lines);
}

QCoro::Task<> rfqAction(ShopStore &store, QString /*action*/, QVariantMap row)
{
    const QString id = rowText(row, "id");
    co_await store.publishRfq(id);
}

const DocumentKind kSuppliers{
    "listSuppliers",
    QT_TRANSLATE_NOOP("DocumentKind", "Supplier list"),
    QT_TRANSLATE_NOOP("DocumentKind", "No suppliers yet."),
    QT_TRANSLATE_NOOP("DocumentKind", "tendaro-suppliers"),
    [] {
        return QList<ColumnSpec>{{QStringLiteral("legal_name"), DocumentKind::tr("Legal name"), QStringLiteral("name"), {}, {}, {}, 240},
                                 dashedColumn(QStringLiteral("phone"), DocumentKind::tr("Phone"), QStringLiteral("phone")),
                                 dashedColumn(QStringLiteral("code"), DocumentKind::tr("Code"), QStringLiteral("code"), QStringLiteral("code")),
                                 statusColumn(), actionsColumn(300)};
    },
    [] { return QVariantMap{{QStringLiteral("legal_name"), QString()}, {QStringLiteral("phone"), QString()}}; },
    [](const QVariantMap &form) { return blank(form, "legal_name"); },
    createSupplier,
    supplierAction,
    true,
};

const DocumentKind kRequisitions{
    "listRequisitions",
    QT_TRANSLATE_NOOP("DocumentKind", "Requisition list"),
    QT_TRANSLATE_NOOP("DocumentKind", "No requisitions yet."),
    QT_TRANSLATE_NOOP("DocumentKind", "tendaro-requisitions"),
    [] {
        return QList<ColumnSpec>{titleColumn(), statusColumn(),
                                 {QStringLiteral("lines"), DocumentKind::tr("Lines"), {},
                                  [](const QVariantMap &row) { return QVariant(requisitionLinesText(row)); },
                                  [](const QVariantMap &row) { return QVariant(row.value(QStringLiteral("lines")).toList().size()); }},
                                 actionsColumn(220)};
    },
    [] { return QVariantMap{{QStringLiteral("title"), QString()}, {QStringLiteral("product"), QVariant()}, {QStringLiteral("quantity"), QStringLiteral("1")}}; },
    [](const QVariantMap &form) { return blank(form, "title"); },
    createRequisition,
    requisitionAction,
};

const DocumentKind kOrders{
    "listOrders",
    QT_TRANSLATE_NOOP("DocumentKind", "Order list"),
    QT_TRANSLATE_NOOP("DocumentKind", "No purchase orders yet."),
    QT_TRANSLATE_NOOP("DocumentKind", "tendaro-orders"),
    [] {
        return QList<ColumnSpec>{{QStringLiteral("number"), DocumentKind::tr("Order"), QStringLiteral("number"),
                                  [](const QVariantMap &row) { return QVariant(firstOf(row, {"number", "id"})); }, {}, {}, 140},
                                 {QStringLiteral("supplier"), DocumentKind::tr("Supplier"), QStringLiteral("supplier"),
                                  [](const QVariantMap &row) { return QVariant(orDash(firstOf(row, {"supplier_name", "supplier_id"}))); }},
                                 statusColumn(),
                                 {QStringLiteral("sourcing"), DocumentKind::tr("Sourcing"), {},
                                  [](const QVariantMap &row) { return QVariant(sourcingText(rowText(row, "sourcing"))); },
                                  [](const QVariantMap &row) { return QVariant(rowText(row, "sourcing")); }},
                                 actionsColumn(680)};
    },
    [] {
        return QVariantMap{{QStringLiteral("supplier"), QVariant()},
                           {QStringLiteral("requisition_line_id"), QString()},
                           {QStringLiteral("quantity"), QStringLiteral("1")},
                           {QStringLiteral("unit_price"), QString()}};
    },
    [](const QVariantMap &form) { return chosen(form, "supplier").isEmpty(); },
    createOrder,
    orderAction,
};

const DocumentKind kClaims{
    "listClaims",
    QT_TRANSLATE_NOOP("DocumentKind", "Claim list"),
    QT_TRANSLATE_NOOP("DocumentKind", "No claims yet."),
    QT_TRANSLATE_NOOP("DocumentKind", "tendaro-claims"),
    [] {
        ColumnSpec quantity = dashedColumn(QStringLiteral("quantity"), DocumentKind::tr("Quantity"), QStringLiteral("quantity"));
        quantity.align = QStringLiteral("end");
        quantity.width = 110;
        return QList<ColumnSpec>{{QStringLiteral("reason"), DocumentKind::tr("Reason"), {},
                                  [](const QVariantMap &row) { return QVariant(firstOf(row, {"reason", "id"})); }, {}, {}, 240},
                                 dashedColumn(QStringLiteral("purchase_order_id"), DocumentKind::tr("PO"), QStringLiteral("purchase_order_id")),
                                 quantity, statusColumn(), actionsColumn(160)};
    },
    [] {
        return QVariantMap{{QStringLiteral("purchase_order_id"), QString()},
                           {QStringLiteral("purchase_order_line_id"), QString()},
                           {QStringLiteral("reason"), QString()},
                           {QStringLiteral("quantity"), QStringLiteral("1")}};
    },
    [](const QVariantMap &form) { return field(form, "purchase_order_id").isEmpty() || blank(form, "reason"); },
    createClaim,
    claimAction,
};

const DocumentKind kRfqs{
    "listRfqs",
    QT_TRANSLATE_NOOP("DocumentKind", "RFQ list"),
    QT_TRANSLATE_NOOP("DocumentKind", "No RFQs yet."),
    QT_TRANSLATE_NOOP("DocumentKind", "tendaro-rfqs"),
    [] {
        return QList<ColumnSpec>{titleColumn(), statusColumn(),
                                 dashedColumn(QStringLiteral("token"), DocumentKind::tr("Token"), QStringLiteral("token")),
                                 actionsColumn(140)};
    },
    [] { return QVariantMap{{QStringLiteral("title"), QString()}, {QStringLiteral("description"), QString()}, {QStringLiteral("quantity"), QStringLiteral("1")}}; },
    [](const QVariantMap &form) { return blank(form, "title"); },
    createRfq,
    rfqAction,
};

} // namespace

const DocumentKind &documentKind(ProcurementKind kind)
{
    switch (kind) {
    case ProcurementKind::Suppliers:
        return kSuppliers;
    case ProcurementKind::Requisitions:
        return kRequisitions;
    case ProcurementKind::Orders:
        return kOrders;
    case ProcurementKind::Claims:
        return kClaims;
    case ProcurementKind::Rfqs:
        return kRfqs;
    }
    return kSuppliers;
}

} // namespace tendaro
