#pragma once

#include "BackOfficeModel.h"
#include "ProductForm.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariantMap>

namespace tendaro {

// The products screen: the paged product list with its low-stock filter,
// the add-product dialog and the import of a supplier's price list.
// The base is named in full: Qt 6.4's type registrar drops a base it cannot
// find by its bare name, and the views' tools then miss its properties.
class ProductsModel : public tendaro::BackOfficeModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool lowStock READ lowStock WRITE setLowStock NOTIFY lowStockChanged)
    Q_PROPERTY(tendaro::ProductForm *form READ form CONSTANT)
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    // After an import: how many products it added, updated and refused.
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged)
    // The band picker's choices: {label, value} for A to E.
    Q_PROPERTY(QVariantList vatBands READ vatBands NOTIFY textsChanged)

public:
    explicit ProductsModel(QObject *parent = nullptr);
    ~ProductsModel() override;

    bool lowStock() const { return m_lowStock; }
    void setLowStock(bool on);

    ProductForm *form() const { return m_form; }
    Q_INVOKABLE void submitAdd();
    QCoro::Task<> addProduct();

    bool importing() const { return m_importing; }
    QString importMessage() const { return m_importMessage; }
    // Asks for the file, then imports it.
    Q_INVOKABLE void chooseImport();
    Q_INVOKABLE void importFile(const QString &path);
    QCoro::Task<> importPath(QString path);

    QVariantList vatBands() const;
    // "B · 16 %", "A · Exempt": the letter KRA prints and what it means.
    static QString vatBandText(const QString &band);

    Q_INVOKABLE QString statusOf(const QVariantMap &product) const;
    Q_INVOKABLE QString toneOf(const QVariantMap &product) const;

Q_SIGNALS:
    void lowStockChanged();
    void importChanged();

private:
    QCoro::Task<> runChooseImport();
    void setImportState(bool importing, const QString &message);
    void followBusinessVatBand();

    bool m_lowStock = false;
    ProductForm *m_form;
    bool m_importing = false;
    QString m_importMessage;
};

} // namespace tendaro
