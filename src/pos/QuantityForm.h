#pragma once

#include "records/Product.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class CartModel;

// The small dialog that sets a line's quantity, or asks the weight of a
// product sold by measure before it goes in the cart. It takes "0.75" or
// "0,75": three decimals for a product sold by measure, whole numbers for
// the rest; 0 takes the line out.
class QuantityForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its quantity form")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit QuantityForm(CartModel &cart, QObject *parent = nullptr);

    // Thousandths from what was typed, or the message that says why not.
    struct Reading
    {
        std::optional<qint64> milli;
        QString error; // empty while the text may still become a quantity
    };
    static Reading read(const QString &text, bool byMeasure, const QString &name);

    bool isOpen() const { return m_open; }
    QString title() const;
    QString description() const;
    QString label() const;
    QString unit() const { return m_product.soldByMeasure() ? m_product.unit.trimmed() : QString(); }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString error() const;
    // What the line comes to at the typed quantity, "KES 90.00"; empty while it reads no quantity.
    QString amountText() const;
    bool canSubmit() const;

    // The cart line's quantity; false when there is no such line.
    bool startLine(int row);
    // A product sold by measure, to go in the cart with the weight typed.
    void startAdd(const Product &product);
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // Set or left: the till takes the keyboard back.
    void closed();
    // A weighed product went in the cart.
    void added();

private:
    CartModel &m_cart;
    bool m_open = false;
    bool m_adding = false;
    QString m_key; // the line's product, found again at submit: the cart may move under the dialog
    Product m_product;
    qint64 m_listCents = 0;
    bool m_byMeasure = false;
    QString m_text;
};

} // namespace tendaro
