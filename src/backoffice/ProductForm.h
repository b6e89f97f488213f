#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The add-product form, every field held as typed until a product is added.
class ProductForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The products screen owns its form")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString price MEMBER m_price NOTIFY changed)
    Q_PROPERTY(QString cost_price MEMBER m_costPrice NOTIFY changed)
    Q_PROPERTY(QString stock_qty MEMBER m_stockQty NOTIFY changed)
    Q_PROPERTY(QString barcode MEMBER m_barcode NOTIFY changed)
    Q_PROPERTY(QString category MEMBER m_category NOTIFY changed)
    Q_PROPERTY(QString unit MEMBER m_unit NOTIFY changed)
    // The product's VAT band letter, the business's default until chosen.
    Q_PROPERTY(QString vat_band MEMBER m_vatBand NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit ProductForm(QObject *parent = nullptr);

    bool canSubmit() const { return !m_name.trimmed().isEmpty(); }
    // Empty when the stock text is a number or empty; else what is wrong.
    QString problem() const;
    // What createProduct gets: price and cost "0" when empty, the stock as
    // a number (0 when empty), the rest as typed.
    QJsonObject input() const;
    Q_INVOKABLE void reset();

    QString defaultVatBand() const { return m_defaultVatBand; }
    // The band a new product starts with; a form not yet touched takes it at once.
    void setDefaultVatBand(const QString &band);

    void setField(const char *name, const QString &value) { setProperty(name, value); }

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    QString m_price;
    QString m_costPrice;
    QString m_stockQty;
    QString m_barcode;
    QString m_category;
    QString m_unit;
    QString m_vatBand;
    QString m_defaultVatBand = QStringLiteral("D");
};

} // namespace tendaro
