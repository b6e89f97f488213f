#pragma once

#include "records/Product.h"
#include "records/Sale.h"
#include "records/TaxMath.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// One product in the cart, as it was when first added.
struct CartLine
{
    QString key; // the product's id
    QString product_id; // server_id when known, else id (the same text as key)
    QString product_client_local_id;
    QString name;
    qint64 milli = 1000; // the quantity in thousandths: 750 is 0.750 kg, 2000 two pieces
    QString unit_price; // the price when the line was made
    double unit_value = 0; // that price read once: totals follow every scan
    qint64 list_cents = 0; // the same in cents, what the sums are made of
    VatBand vat_band = VatBand::D;
    std::optional<qint64> price_override = {}; // cents a unit, charged instead of the list price
    Discount discount = {}; // the line's own, off the (overridden) line total
    QString discount_reason = {}; // for the override and the discount
    QString unit = {}; // the product's unit, shown beside a measured quantity
    bool by_measure = false; // kg, g, l or m: quantities to three decimals

    // "0.750 kg" for a measured line, "2" for pieces.
    QString quantityText() const;

    double amount() const;
    BasketLine basketLine() const;
    bool hasDiscount() const { return price_override || discount.kind != Discount::Kind::None; }
};

// The cart of the till: lines in the order of first addition, their
// amounts, discounts and price overrides, the cart's discount and the totals,
// all priced in cents. Quantities change by one whole unit a step, or are set
// (a product sold by measure to thousandths). One line is
// the current one, which the line keys act on: the one last added to,
// unless another was chosen.
class CartModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its cart")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(QString itemCountText READ itemCountText NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool hasCartDiscount READ hasCartDiscount NOTIFY changed)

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
        CurrentRole,
        DiscountTextRole,
        DiscountAmountTextRole,
        DiscountReasonRole,
        DiscountLabelRole,
        OverrideLabelRole,
        QuantityTextRole,
        ByMeasureRole,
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
    // What the cart comes to after every discount, whole cents; a price
    // that is no number counts 0.
    double total() const;
    // Every line priced: overrides, line discounts, the cart discount shared
    // out, the tax of each line and band.
    const BasketTotals &priced() const { return m_priced; }
    // The quantity of the line for this product id in thousandths, 0 when none.
    qint64 quantityOf(const QString &productId) const;

    // A new line with quantity 1, or one more of an existing line; a
    // measured amount (thousandths) adds that much.
    void add(const Product &product, qint64 milli = 1000);
    // The line's quantity in thousandths, held to the largest quantity; 0 or
    // less removes it.
    void setQuantity(int row, qint64 milli);
    Q_INVOKABLE void increase(int row);
    // Below 1 the line goes.
    Q_INVOKABLE void decrease(int row);
    Q_INVOKABLE void remove(int row);
    void removeLast();
    void clear();

    int current() const { return m_current; }
    void setCurrent(int row);
    // The current line one up or down, held at the ends.
    void moveCurrent(int step);

    // The line's discount (Kind::None takes it off) and its price override
    // (nothing: the list price again), each with the line's reason.
    void setLineDiscount(int row, Discount discount, const QString &reason);
    void setPriceOverride(int row, std::optional<qint64> cents, const QString &reason);
    Discount cartDiscount() const { return m_cartDiscount; }
    QString cartDiscountReason() const { return m_cartDiscountReason; }
    bool hasCartDiscount() const { return m_cartDiscount.kind != Discount::Kind::None; }
    void setCartDiscount(Discount discount, const QString &reason);
    // Takes out what a sale charged, leaving what was added meanwhile.
    void takeOut(const QList<CartLine> &charged);
    // The cart becomes these lines and this cart discount (a held cart taken back).
    void restore(const QList<CartLine> &lines, Discount cartDiscount, const QString &reason);

Q_SIGNALS:
    void changed();
    // A line's quantity for this product changed, or the line came or went.
    void productChanged(const QString &productId);
    void currentChanged();

private:
    void reprice();
    void lineChanged(int row);

    QList<CartLine> m_lines;
    QHash<QString, int> m_rowOf; // a line's row by its key: a scan finds its line at once
    void reindex();
    int m_current = -1;
    Discount m_cartDiscount;
    QString m_cartDiscountReason;
    BasketTotals m_priced;
};

} // namespace tendaro
