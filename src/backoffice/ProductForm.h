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
};

} // namespace tendaro
