#pragma once

#include "records/Product.h"
#include "records/Sale.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// One product in the cart, as it was when first added.
struct CartLine
{
    QString key; // the product's id
    QString product_id; // server_id when known, else id (the same text as key)
    QString product_client_local_id;
    QString name;
    int quantity = 1;
    QString unit_price; // the price when the line was made
    double unit_value = 0; // that price read once: totals follow every scan

    double amount() const;
};

// The cart of the till: lines in the order of first addition, their
// amounts and the totals. Quantities change by one step at a time.
class CartModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its cart")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(QString itemCountText READ itemCountText NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        QuantityRole,
        PriceTextRole,
        AmountTextRole,
        InitialsRole,
        ToneRole,
        DecreaseLabelRole,
        IncreaseLabelRole,
        RemoveLabelRole,
    };

    explicit CartModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CartLine> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    int itemCount() const;
    QString itemCountText() const;
    // Sum of quantity × price, unrounded; a price that is no number counts 0.
    double total() const;
    // The quantity of the line for this product id, 0 when none.
    int quantityOf(const QString &productId) const;

    // A new line with quantity 1, or one more of an existing line.
    void add(const Product &product);
    Q_INVOKABLE void increase(int row);
    // Below 1 the line goes.
    Q_INVOKABLE void decrease(int row);
    Q_INVOKABLE void remove(int row);
    void removeLast();
    void clear();
    // Takes out what a sale charged, leaving what was added meanwhile.
    void takeOut(const QList<CartLine> &charged);

Q_SIGNALS:
    void changed();
    // A line's quantity for this product changed, or the line came or went.
    void productChanged(const QString &productId);

private:
    void setQuantity(int row, int quantity);

    QList<CartLine> m_lines;
    QHash<QString, int> m_rowOf; // a line's row by its key: a scan finds its line at once
    void reindex();
};

} // namespace tendaro
