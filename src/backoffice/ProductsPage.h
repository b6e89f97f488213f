#pragma once

#include "BackOfficeScreen.h"
#include "ProductForm.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QStringList>
#include <QVariantMap>

namespace tendaro {

class DataColumn;
class ServerList;

// The products screen: the paged product list with its low-stock filter,
// the add-product dialog and the import of a supplier's price list.
class ProductsPage : public BackOfficeScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/ServerList.h")
    Q_MOC_INCLUDE("shell/DataColumn.h")
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columns CONSTANT)
    // The status column's pill, a component with `property var row`.
    Q_PROPERTY(QQmlComponent *statusDelegate READ statusDelegate WRITE setStatusDelegate NOTIFY statusDelegateChanged)
    Q_PROPERTY(bool lowStock READ lowStock WRITE setLowStock NOTIFY lowStockChanged)
    Q_PROPERTY(tendaro::ProductForm *form READ form CONSTANT)
    Q_PROPERTY(bool addOpen READ addOpen NOTIFY addChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY addChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    // After an import: how many products it added, updated and refused.
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged)

public:
    explicit ProductsPage(QObject *parent = nullptr);
    ~ProductsPage() override;

    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> columns();
    const QList<DataColumn *> &columnList() const { return m_columns; }
    DataColumn *column(const QString &key) const;
    QQmlComponent *statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(QQmlComponent *component);

    bool lowStock() const { return m_lowStock; }
    void setLowStock(bool on);

    ProductForm *form() const { return m_form; }
    bool addOpen() const { return m_addOpen; }
    bool adding() const { return m_adding; }
    Q_INVOKABLE void openAdd();
    // Refused while the product is being added.
    Q_INVOKABLE bool closeAdd();
    Q_INVOKABLE void submitAdd();
    QCoro::Task<> addProduct();

    bool importing() const { return m_importing; }
    QString importMessage() const { return m_importMessage; }
    // Asks for the file, then imports it.
    Q_INVOKABLE void chooseImport();
    Q_INVOKABLE void importFile(const QString &path);
    QCoro::Task<> importPath(QString path);

    Q_INVOKABLE QString statusOf(const QVariantMap &product) const;

Q_SIGNALS:
    void statusDelegateChanged();
    void lowStockChanged();
    void addChanged();
    void importChanged();

private:
    QCoro::Task<> runChooseImport();
    void setAdding(bool adding);
    void setImportState(bool importing, const QString &message);

    ServerList *m_list;
    QList<DataColumn *> m_columns;
    QPointer<QQmlComponent> m_statusDelegate;
    bool m_lowStock = false;
    ProductForm *m_form;
    bool m_addOpen = false;
    bool m_adding = false;
    bool m_importing = false;
    QString m_importMessage;
};

} // namespace tendaro
