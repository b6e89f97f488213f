#pragma once

#include "DocumentKind.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class DataColumn;
class ServerList;
class ShopStore;

// One of the purchasing screens (suppliers, requisitions, purchase orders,
// claims, requests for quotation): its list and table columns, the create
// dialog with its fields, what each create and row action sends, and the
// error line. The server decides every status: actions are sent as asked
// and a refusal shows in the error line.
class ProcurementModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tables/DataColumn.h")
    Q_MOC_INCLUDE("tables/ServerList.h")
    // "suppliers", "requisitions", "orders", "claims" or "rfqs". Its change
    // also tells of the texts of a new language.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columnsProperty NOTIFY kindChanged)
    Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY kindChanged)
    Q_PROPERTY(QString exportStem READ exportStem NOTIFY kindChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY kindChanged)

    Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
    // The buttons of every row: {id, label, tone} with tone "default", "primary" or "error".
    Q_PROPERTY(QVariantList rowActions READ rowActionList NOTIFY permissionsChanged)

    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY dialogChanged)
    // The create dialog's fields by wire name; chosen records as maps, or null.
    Q_PROPERTY(QVariantMap form READ form NOTIFY formChanged)
    Q_PROPERTY(bool submitDisabled READ submitDisabled NOTIFY formChanged)

    // The supplier's suspension asks first.
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY confirmChanged)
    Q_PROPERTY(bool confirmBusy READ confirmBusy NOTIFY confirmChanged)
    Q_PROPERTY(QVariantMap confirmMessages READ confirmMessages NOTIFY kindChanged)

public:
    static constexpr auto kSuspendReason = kSupplierSuspendReason;

    explicit ProcurementModel(QObject *parent = nullptr);
    ~ProcurementModel() override;

    QString kind() const { return m_kindName; }
    void setKind(const QString &kind);
    ProcurementKind kindValue() const { return m_kind; }
    QObject *storeObject() const;
    void setStore(QObject *store);
    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> columnsProperty();
    const QList<DataColumn *> &columns() const { return m_columns; }
    QString tableTitle() const;
    QString exportStem() const;
    QString emptyText() const;

    // Tests and the screen tour: permissions other than the session's.
    void setPermissionCheck(PermissionCheck can);
    bool can(const QString &key) const;
    bool canCreate() const;
    QList<RowAction> actions() const { return rowActions(m_kind, m_can); }
    QVariantList rowActionList() const;

    QString error() const { return m_error; }
    bool dialogOpen() const { return m_dialogOpen; }
    bool busy() const { return m_busy; }
    QVariantMap form() const { return m_form; }
    bool submitDisabled() const;
    bool confirmOpen() const { return m_confirmOpen; }
    bool confirmBusy() const { return m_confirmBusy; }
    QVariantMap confirmMessages() const;

    Q_INVOKABLE QString badgeStatus(const QVariantMap &row) const { return statusOrDraft(row); }
    // What the column of that key shows for the row.
    Q_INVOKABLE QString cellText(const QString &key, const QVariantMap &row) const;

    Q_INVOKABLE void openCreate();
    Q_INVOKABLE void closeCreate();
    Q_INVOKABLE void setField(const QString &key, const QVariant &value);
    // The dialog's submit; false when it cannot be sent now.
    Q_INVOKABLE bool submit();
    // A row's button.
    Q_INVOKABLE void act(const QString &action, const QVariantMap &row);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void closeConfirm();

    // The same, to be awaited (tests).
    QCoro::Task<> runCreate();
    QCoro::Task<> runAction(QString action, QVariantMap row);
    QCoro::Task<> runSuspend(QVariantMap row);

Q_SIGNALS:
    void kindChanged();
    void storeChanged();
    void permissionsChanged();
    void errorChanged();
    void dialogChanged();
    void formChanged();
    void confirmChanged();

private:
    void updateActionCells();
    void buildColumns();
    void setError(const QString &error);
    void setDialog(bool open, bool busy);
    void setConfirm(bool open, bool busy);
    ShopStore *shopStore() const;

    QString m_kindName = QStringLiteral("suppliers");
    ProcurementKind m_kind = ProcurementKind::Suppliers;
    const DocumentKind *m_document;
    QPointer<QObject> m_store;
    ServerList *m_list;
    QList<DataColumn *> m_columns;
    PermissionCheck m_can;
    QString m_error;
    bool m_dialogOpen = false;
    bool m_busy = false;
    QVariantMap m_form;
    bool m_confirmOpen = false;
    bool m_confirmBusy = false;
    QVariantMap m_confirmRow;
};

} // namespace tendaro
