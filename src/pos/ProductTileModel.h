#pragma once

#include "records/Product.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class CartModel;

// One section of the till's product tiles: what a tile shows, the key hint
// of the top section ("1" to "9", then "0") and the cart quantity.
class ProductTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till fills its tiles")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        CategoryRole,
        PriceTextRole,
        StockToneRole,
        SoldOutRole,
        StockTextRole,
        InitialsRole,
        ToneRole,
        KeyHintRole,
        CartQuantityRole,
        AccessibleNameRole,
        CartQuantityTextRole,
    };

    // withKeyHints: the top section, whose tiles answer the digit keys.
    ProductTileModel(CartModel &cart, bool withKeyHints, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_count); }
    const Product &product(int row) const { return m_source.at(m_from + row); }
    QList<Product> products() const { return m_source.mid(m_from, m_count); }
    // Shows `count` products of `source` from `from` on. The list is shared,
    // not copied: a scan that empties the search puts 200 tiles back, and
    // the cashier waits for that. Delegates stay where the products do.
    void setProducts(const QList<Product> &source, qsizetype from, qsizetype count);
    void setProducts(const QList<Product> &products) { setProducts(products, 0, products.size()); }

    // Hint for a row: "1".."9", "0" for the tenth; empty without hints.
    static QString keyHint(int row);

Q_SIGNALS:
    void countChanged();

private:
    void onProductChanged(const QString &productId);
    QString cartQuantityText(const Product &product) const;

    CartModel &m_cart;
    bool m_withKeyHints;
    QList<Product> m_source;
    qsizetype m_from = 0;
    qsizetype m_count = 0;
    // Rows by product id, built when a cart change first asks after the
    // rows last changed: every scan asks, the rows rarely change.
    mutable QMultiHash<QString, int> m_rowsOf;
    mutable bool m_rowsIndexed = false;
};

} // namespace tendaro
