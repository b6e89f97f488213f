#include "ProcurementModel.h"

#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "session/PermissionsProvider.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"
#include "tables/Columns.h"
#include "tables/ServerList.h"

#include <QCoreApplication>
#include <QJSValue>

namespace tendaro {

namespace {

PermissionCheck sessionPermissions()
{
    return [](const QString &key) {
        Shell *shell = Shell::instance();
        return shell && shell->permissions() && shell->permissions()->can(key);
    };
}

} // namespace

ProcurementModel::ProcurementModel(QObject *parent)
    : QObject(parent), m_document(&documentKind(m_kind)), m_list(new ServerList(this)), m_can(sessionPermissions())
{
    if (Shell *shell = Shell::instance(); shell && shell->permissions())
        connect(shell->permissions(), &PermissionsProvider::answerChanged, this, &ProcurementModel::permissionsChanged);
    m_form = m_document->startingForm();
    m_list->setOperation(QString::fromLatin1(m_document->listOperation));
    buildColumns();
    // The row buttons follow what the cashier may do.
    connect(this, &ProcurementModel::permissionsChanged, this, &ProcurementModel::updateActionCells);
    onLanguageChange(this, [this] {
        buildColumns();
        Q_EMIT kindChanged();
        Q_EMIT permissionsChanged();
    });
}


ProcurementModel::~ProcurementModel() = default;

void ProcurementModel::setKind(const QString &kind)
{
    if (kind == m_kindName)
        return;
    m_kindName = kind;
    m_kind = procurementKindFrom(kind);
    m_document = &documentKind(m_kind);
    m_form = m_document->startingForm();
    m_list->setOperation(QString::fromLatin1(m_document->listOperation));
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
    const QList<ColumnSpec> specs = m_document->columns();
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

QString ProcurementModel::tableTitle() const { return QCoreApplication::translate("DocumentKind", m_document->tableTitle); }

QString ProcurementModel::exportStem() const { return QCoreApplication::translate("DocumentKind", m_document->exportStem); }

QString ProcurementModel::emptyText() const { return QCoreApplication::translate("DocumentKind", m_document->emptyText); }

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

bool ProcurementModel::submitDisabled() const { return m_document->incomplete(m_form); }

QVariantMap ProcurementModel::confirmMessages() const
{
    return {{QStringLiteral("pending"),
             QVariantMap{{QStringLiteral("title"), tr("Suspend this supplier?")},
                         {QStringLiteral("description"), tr("They will stay in the list as suspended until activated again.")},
                         {QStringLiteral("actionText"), tr("Suspend")}}}};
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

QCoro::Task<> ProcurementModel::runCreate()
{
    QPointer<ProcurementModel> self(this);
    QPointer<ShopStore> store = shopStore();
    setError(QString());
    setDialog(m_dialogOpen, true);
    try {
        if (!store)
            throw Error(tr("Something went wrong"));
        co_await m_document->create(*store, m_form);
    } catch (...) {
        if (self) {
            setError(errorText(std::current_exception()));
            setDialog(m_dialogOpen, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    m_form = m_document->startingForm();
    Q_EMIT formChanged();
    setDialog(false, false);
    m_list->reload();
}

void ProcurementModel::act(const QString &action, const QVariantMap &row)
{
    if (m_document->confirmsSuspend && action == QLatin1String("suspend")) {
        m_confirmRow = row;
        setConfirm(true, false);
        return;
    }
    runAction(action, row);
}

QCoro::Task<> ProcurementModel::runAction(QString action, QVariantMap row)
{
    QPointer<ProcurementModel> self(this);
    QPointer<ShopStore> store = shopStore();
    try {
        if (!store)
            throw Error(tr("Something went wrong"));
        co_await m_document->act(*store, action, row);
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
