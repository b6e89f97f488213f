#include "ProcurementModel.h"

#include "tables/Columns.h"
#include "records/Error.h"
#include "records/PurchaseOrder.h"
#include "session/PermissionsProvider.h"
#include "tables/ServerList.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"

#include <QJSValue>

namespace tendaro {

namespace {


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
    return {QStringLiteral("status"), QStringLiteral("Status"), QStringLiteral("status"),
            [](const QVariantMap &row) { return QVariant(statusOrDraft(row)); }};
}


QString listOperationOf(ProcurementKind kind)
{
    switch (kind) {
    case ProcurementKind::Suppliers:
        return QStringLiteral("listSuppliers");
    case ProcurementKind::Requisitions:
        return QStringLiteral("listRequisitions");
    case ProcurementKind::Orders:
        return QStringLiteral("listOrders");
    case ProcurementKind::Claims:
        return QStringLiteral("listClaims");
    case ProcurementKind::Rfqs:
        return QStringLiteral("listRfqs");
    }
    return {};
}

QString directPurchase() { return QString::fromLatin1(kDirectPurchase); }

PermissionCheck sessionPermissions()
{
    return [](const QString &key) {
        Shell *shell = Shell::instance();
        return shell && shell->permissions() && shell->permissions()->can(key);
    };
}

} // namespace

ProcurementModel::ProcurementModel(QObject *parent)
    : QObject(parent), m_list(new ServerList(this)), m_can(sessionPermissions())
{
    if (Shell *shell = Shell::instance(); shell && shell->permissions())
        connect(shell->permissions(), &PermissionsProvider::answerChanged, this, &ProcurementModel::permissionsChanged);
    m_form = startingForm();
    m_list->setOperation(listOperationOf(m_kind));
    buildColumns();
    // The row buttons follow what the cashier may do.
    connect(this, &ProcurementModel::permissionsChanged, this, &ProcurementModel::updateActionCells);
}

ProcurementModel::~ProcurementModel() = default;

void ProcurementModel::setKind(const QString &kind)
{
    if (kind == m_kindName)
        return;
    m_kindName = kind;
    m_kind = procurementKindFrom(kind);
    m_form = startingForm();
    m_list->setOperation(listOperationOf(m_kind));
    buildColumns();
    Q_EMIT kindChanged();
    Q_EMIT formChanged();
    Q_EMIT permissionsChanged();
}

QObject *ProcurementModel::storeObject() const { return m_store; }

void ProcurementModel::setStore(QObject *store)
{
    if (store == m_store)
        return;
    m_store = store;
    m_list->setStore(store);
    Q_EMIT storeChanged();
}

ShopStore *ProcurementModel::shopStore() const { return qobject_cast<ShopStore *>(m_store.data()); }

QQmlListProperty<DataColumn> ProcurementModel::columnsProperty() { return {this, &m_columns}; }

void ProcurementModel::buildColumns()
{
    QList<ColumnSpec> specs;
    switch (m_kind) {
    case ProcurementKind::Suppliers:
        specs = {{QStringLiteral("legal_name"), QStringLiteral("Legal name"), QStringLiteral("name"), {}, {}, {}, 240},
                 dashedColumn(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("phone")),
                 dashedColumn(QStringLiteral("code"), QStringLiteral("Code"), QStringLiteral("code"), QStringLiteral("code")),
                 statusColumn(), actionsColumn(300)};
        break;
    case ProcurementKind::Requisitions:
        specs = {{QStringLiteral("title"), QStringLiteral("Title"), QStringLiteral("title"), {}, {}, {}, 240},
                 statusColumn(),
                 {QStringLiteral("lines"), QStringLiteral("Lines"), {},
                  [](const QVariantMap &row) { return QVariant(requisitionLinesText(row)); },
                  [](const QVariantMap &row) { return QVariant(row.value(QStringLiteral("lines")).toList().size()); }},
                 actionsColumn(220)};
        break;
    case ProcurementKind::Orders:
        specs = {{QStringLiteral("number"), QStringLiteral("Order"), QStringLiteral("number"),
                  [](const QVariantMap &row) { return QVariant(firstOf(row, {"number", "id"})); }, {}, {}, 140},
                 {QStringLiteral("supplier"), QStringLiteral("Supplier"), QStringLiteral("supplier"),
                  [](const QVariantMap &row) { return QVariant(orDash(firstOf(row, {"supplier_name", "supplier_id"}))); }},
                 statusColumn(),
                 {QStringLiteral("sourcing"), QStringLiteral("Sourcing"), {},
                  [](const QVariantMap &row) { return QVariant(orDash(spacedWords(rowText(row, "sourcing")))); },
                  [](const QVariantMap &row) { return QVariant(rowText(row, "sourcing")); }},
                 actionsColumn(680)};
        break;
    case ProcurementKind::Claims:
        specs = {{QStringLiteral("reason"), QStringLiteral("Reason"), {},
                  [](const QVariantMap &row) { return QVariant(firstOf(row, {"reason", "id"})); }, {}, {}, 240},
                 dashedColumn(QStringLiteral("purchase_order_id"), QStringLiteral("PO"), QStringLiteral("purchase_order_id")),
                 dashedColumn(QStringLiteral("quantity"), QStringLiteral("Quantity"), QStringLiteral("quantity")),
                 statusColumn(), actionsColumn(160)};
        specs[2].align = QStringLiteral("end");
        specs[2].width = 110;
        break;
    case ProcurementKind::Rfqs:
        specs = {{QStringLiteral("title"), QStringLiteral("Title"), QStringLiteral("title"), {}, {}, {}, 240},
                 statusColumn(),
                 dashedColumn(QStringLiteral("token"), QStringLiteral("Token"), QStringLiteral("token")),
                 actionsColumn(140)};
        break;
    }
    // Tables still hold the old columns until they hear of the new ones.
    for (DataColumn *column : std::as_const(m_columns))
        column->deleteLater();
    m_columns.clear();
    for (const ColumnSpec &spec : std::as_const(specs))
        m_columns.append(makeColumn(spec, this));
    setCellKinds(m_columns, {{QStringLiteral("status"), DataColumn::Status},
                             {QStringLiteral("actions"), DataColumn::Actions},
                             {QStringLiteral("number"), DataColumn::Strong}});
    updateActionCells();
}

void ProcurementModel::updateActionCells()
{
    const QVariantList buttons = actionButtons(rowActionList());
    for (DataColumn *column : std::as_const(m_columns)) {
        if (column->kind() == DataColumn::Actions)
            column->setActions(buttons);
    }
}

QString ProcurementModel::cellText(const QString &key, const QVariantMap &row) const
{
    for (const DataColumn *column : m_columns) {
        if (column->key() == key)
            return column->displayTextOf(row);
    }
    return {};
}

QString ProcurementModel::tableTitle() const
{
    switch (m_kind) {
    case ProcurementKind::Suppliers:
        return QStringLiteral("Supplier list");
    case ProcurementKind::Requisitions:
        return QStringLiteral("Requisition list");
    case ProcurementKind::Orders:
        return QStringLiteral("Order list");
    case ProcurementKind::Claims:
        return QStringLiteral("Claim list");
    case ProcurementKind::Rfqs:
        return QStringLiteral("RFQ list");
    }
    return {};
}

QString ProcurementModel::exportStem() const { return QStringLiteral("tendaro-") + m_kindName; }

QString ProcurementModel::emptyText() const
{
    switch (m_kind) {
    case ProcurementKind::Suppliers:
        return QStringLiteral("No suppliers yet.");
    case ProcurementKind::Requisitions:
        return QStringLiteral("No requisitions yet.");
    case ProcurementKind::Orders:
        return QStringLiteral("No purchase orders yet.");
    case ProcurementKind::Claims:
        return QStringLiteral("No claims yet.");
    case ProcurementKind::Rfqs:
        return QStringLiteral("No RFQs yet.");
    }
    return {};
}

void ProcurementModel::setPermissionCheck(PermissionCheck can)
{
    m_can = can ? std::move(can) : sessionPermissions();
    Q_EMIT permissionsChanged();
}

bool ProcurementModel::can(const QString &key) const { return m_can && m_can(key); }

bool ProcurementModel::canCreate() const { return can(QStringLiteral("manageProcurement")); }

QVariantList ProcurementModel::rowActionList() const
{
    QVariantList list;
    for (const RowAction &action : actions())
        list.append(QVariantMap{{QStringLiteral("id"), action.id}, {QStringLiteral("label"), action.label}, {QStringLiteral("tone"), action.tone}});
    return list;
}

QVariantMap ProcurementModel::startingForm() const
{
    const QString one = QStringLiteral("1");
    switch (m_kind) {
    case ProcurementKind::Suppliers:
        return {{QStringLiteral("legal_name"), QString()}, {QStringLiteral("phone"), QString()}};
    case ProcurementKind::Requisitions:
        return {{QStringLiteral("title"), QString()}, {QStringLiteral("product"), QVariant()}, {QStringLiteral("quantity"), one}};
    case ProcurementKind::Orders:
        return {{QStringLiteral("supplier"), QVariant()},
                {QStringLiteral("requisition_line_id"), QString()},
                {QStringLiteral("quantity"), one},
                {QStringLiteral("unit_price"), QString()}};
    case ProcurementKind::Claims:
        return {{QStringLiteral("purchase_order_id"), QString()},
                {QStringLiteral("purchase_order_line_id"), QString()},
                {QStringLiteral("reason"), QString()},
                {QStringLiteral("quantity"), one}};
    case ProcurementKind::Rfqs:
        return {{QStringLiteral("title"), QString()}, {QStringLiteral("description"), QString()}, {QStringLiteral("quantity"), one}};
    }
    return {};
}

bool ProcurementModel::submitDisabled() const
{
    switch (m_kind) {
    case ProcurementKind::Suppliers:
        return field("legal_name").trimmed().isEmpty();
    case ProcurementKind::Requisitions:
    case ProcurementKind::Rfqs:
        return field("title").trimmed().isEmpty();
    case ProcurementKind::Orders:
        return chosen("supplier").isEmpty();
    case ProcurementKind::Claims:
        return field("purchase_order_id").isEmpty() || field("reason").trimmed().isEmpty();
    }
    return true;
}

QVariantMap ProcurementModel::confirmMessages() const
{
    return {{QStringLiteral("pending"),
             QVariantMap{{QStringLiteral("title"), QStringLiteral("Suspend this supplier?")},
                         {QStringLiteral("description"), QStringLiteral("They will stay in the list as suspended until activated again.")},
                         {QStringLiteral("actionText"), QStringLiteral("Suspend")}}}};
}

void ProcurementModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void ProcurementModel::setDialog(bool open, bool busy)
{
    if (open == m_dialogOpen && busy == m_busy)
        return;
    m_dialogOpen = open;
    m_busy = busy;
    Q_EMIT dialogChanged();
}

void ProcurementModel::setConfirm(bool open, bool busy)
{
    if (open == m_confirmOpen && busy == m_confirmBusy)
        return;
    m_confirmOpen = open;
    m_confirmBusy = busy;
    Q_EMIT confirmChanged();
}

void ProcurementModel::openCreate()
{
    if (canCreate())
        setDialog(true, m_busy);
}

void ProcurementModel::closeCreate()
{
    if (!m_busy)
        setDialog(false, false);
}

void ProcurementModel::setField(const QString &key, const QVariant &value)
{
    // A chosen record may arrive from QML as a script value; keep its fields.
    QVariant stored = value;
    if (stored.metaType() == QMetaType::fromType<QJSValue>())
        stored = stored.value<QJSValue>().toVariant();
    if (stored.isNull())
        stored = QVariant();
    if (m_form.value(key) == stored)
        return;
    m_form.insert(key, stored);
    Q_EMIT formChanged();
}

bool ProcurementModel::submit()
{
    if (m_busy || submitDisabled() || !canCreate())
        return false;
    runCreate();
    return true;
}

QCoro::Task<> ProcurementModel::createCall(ShopStore &store) const
{
    // Every text is read before the first wait: the form may change meanwhile.
    const QString title = field("title");
    const QString quantity = field("quantity");
    switch (m_kind) {
    case ProcurementKind::Suppliers: {
        const QJsonObject input{{QStringLiteral("legal_name"), field("legal_name")}, {QStringLiteral("phone"), field("phone")}};
        co_await store.createSupplierDraft(input);
        break;
    }
    case ProcurementKind::Requisitions: {
        const QJsonArray lines = requisitionLines(title, chosen("product"), quantity);
        co_await store.createRequisition(title, lines);
        break;
    }
    case ProcurementKind::Orders: {
        const QString supplier = recordKey(chosen("supplier"));
        const QJsonArray lines = orderLines(field("requisition_line_id"), quantity, field("unit_price"));
        co_await store.createOrder(supplier, directPurchase(), lines);
        break;
    }
    case ProcurementKind::Claims: {
        const QJsonObject input = claimInput(field("purchase_order_id"), field("purchase_order_line_id"), field("reason"), quantity);
        co_await store.createClaim(input);
        break;
    }
    case ProcurementKind::Rfqs: {
        const QJsonArray lines = rfqLines(field("description"), quantity);
        co_await store.createRfq(title, lines);
        break;
    }
    }
}

QCoro::Task<> ProcurementModel::runCreate()
{
    QPointer<ProcurementModel> self(this);
    QPointer<ShopStore> store = shopStore();
    setError(QString());
    setDialog(m_dialogOpen, true);
    try {
        if (!store)
            throw Error(QStringLiteral("Something went wrong"));
        co_await createCall(*store);
    } catch (...) {
        if (self) {
            setError(errorText(std::current_exception()));
            setDialog(m_dialogOpen, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    m_form = startingForm();
    Q_EMIT formChanged();
    setDialog(false, false);
    m_list->reload();
}

void ProcurementModel::act(const QString &action, const QVariantMap &row)
{
    if (m_kind == ProcurementKind::Suppliers && action == QLatin1String("suspend")) {
        m_confirmRow = row;
        setConfirm(true, false);
        return;
    }
    runAction(action, row);
}

QCoro::Task<> ProcurementModel::actionCall(ShopStore &store, QString action, QVariantMap row) const
{
    // Arguments are made before each wait: GCC 12 mishandles temporaries
    // of conditional expressions inside co_await.
    const QString id = rowText(row, "id");
    switch (m_kind) {
    case ProcurementKind::Suppliers: {
        std::optional<QString> reason;
        if (action == QLatin1String("suspend"))
            reason = QString::fromLatin1(kSuspendReason);
        co_await store.supplierAction(id, action, reason);
        break;
    }
    case ProcurementKind::Requisitions:
        if (action == QLatin1String("approve")) {
            const QString decision = QStringLiteral("approve");
            co_await store.decideRequisition(id, decision, std::nullopt);
        } else {
            co_await store.submitRequisition(id);
        }
        break;
    case ProcurementKind::Orders: {
        const QJsonObject body = orderActionBody(action, row);
        co_await store.orderAction(id, action, body);
        break;
    }
    case ProcurementKind::Claims:
        co_await store.returnClaimStock(id);
        break;
    case ProcurementKind::Rfqs:
        co_await store.publishRfq(id);
        break;
    }
}

QCoro::Task<> ProcurementModel::runAction(QString action, QVariantMap row)
{
    QPointer<ProcurementModel> self(this);
    QPointer<ShopStore> store = shopStore();
    try {
        if (!store)
            throw Error(QStringLiteral("Something went wrong"));
        co_await actionCall(*store, action, row);
    } catch (...) {
        if (self)
            setError(errorText(std::current_exception()));
        co_return;
    }
    if (self)
        m_list->reload();
}

void ProcurementModel::confirm()
{
    if (!m_confirmOpen || m_confirmBusy)
        return;
    runSuspend(m_confirmRow);
}

QCoro::Task<> ProcurementModel::runSuspend(QVariantMap row)
{
    QPointer<ProcurementModel> self(this);
    setConfirm(true, true);
    const QString suspend = QStringLiteral("suspend");
    co_await runAction(suspend, row);
    if (self)
        setConfirm(false, false);
}

void ProcurementModel::closeConfirm() { setConfirm(false, m_confirmBusy); }

} // namespace tendaro
