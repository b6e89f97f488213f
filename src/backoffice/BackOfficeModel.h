#pragma once

#include "store/ShopStore.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

class DataColumn;
class ServerList;

// What every back-office list screen holds: the store it works through, the
// one error line under its title, the paged list with its columns, and the
// state of its add dialog.
class BackOfficeModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("tables/ServerList.h")
    Q_MOC_INCLUDE("tables/DataColumn.h")
    // The store in use (a ShopStore).
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columns CONSTANT)
    Q_PROPERTY(bool addOpen READ addOpen NOTIFY addChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY addChanged)

public:
    // operation: the store's list operation ("listProducts").
    explicit BackOfficeModel(const QString &operation, QObject *parent = nullptr);
    ~BackOfficeModel() override;

    QObject *storeObject() const;
    ShopStore *store() const { return m_store; }
    void setStore(QObject *store);

    QString error() const { return m_error; }
    void setError(const QString &error);
    Q_INVOKABLE void clearError() { setError(QString()); }

    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> columns();
    const QList<DataColumn *> &columnList() const { return m_columns; }
    DataColumn *column(const QString &key) const;

    bool addOpen() const { return m_addOpen; }
    bool adding() const { return m_adding; }
    Q_INVOKABLE void openAdd();
    // Refused while the record is being added.
    Q_INVOKABLE bool closeAdd();

Q_SIGNALS:
    void storeChanged();
    void errorChanged();
    void addChanged();
    // The language changed: texts made in C++ read again.
    void textsChanged();

protected:
    // The store, or a failure a screen can show when there is none yet.
    ShopStore &requireStore() const;
    // header: English, marked with QT_TR_NOOP in the screen's class; shown
    // translated in that class's context, again whenever the language changes.
    DataColumn *addColumn(const QString &key, const char *header);
    // The add dialog's submit: busy and no error line while create runs; on
    // success done(), the dialog closed and the list read again; on failure
    // the error line, the dialog left open as it was.
    QCoro::Task<> runAdd(std::function<QCoro::Task<>(ShopStore &)> create, std::function<void()> done);

private:
    void setAdding(bool adding);

    QPointer<ShopStore> m_store;
    QString m_error;
    ServerList *m_list;
    QList<DataColumn *> m_columns;
    QList<const char *> m_headers;
    bool m_addOpen = false;
    bool m_adding = false;
};

// The error line's text for the failure being handled.
QString currentErrorText();

} // namespace tendaro
