#include "ProductTileModel.h"

#include "CartModel.h"
#include "TillRules.h"
#include "records/Conversions.h"
#include "records/LanguageNotice.h"

#include <algorithm>

namespace tendaro {

ProductTileModel::ProductTileModel(CartModel &cart, bool withKeyHints, QObject *parent)
    : QAbstractListModel(parent), m_cart(cart), m_withKeyHints(withKeyHints)
{
    // The tiles' stock lines are made in C++: read again in a new language.
    onLanguageChange(this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
    connect(&m_cart, &CartModel::productChanged, this, &ProductTileModel::onProductChanged);
}

QString ProductTileModel::cartQuantityText(const Product &product) const
{
    const qint64 milli = m_cart.quantityOf(product.id);
    return product.soldByMeasure() ? till::quantityText(milli, product.unit.trimmed()) : QString::number(milli / 1000);
}

int ProductTileModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_count); }

QString ProductTileModel::keyHint(int row)
{
    // The hints follow the digit keys: rows 0 to 8 give "1" to "9", row 9 gives "0", and later
    // rows have none.
    if (row < 0 || row > 9)
        return {};
    return row == 9 ? QStringLiteral("0") : QString::number(row + 1);
}

QVariant ProductTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const Product &product = this->product(index.row());
    switch (role) {
    case ProductIdRole:
        return product.id;
    case NameRole:
        return product.name;
    case CategoryRole:
        return product.category.trimmed();
    case PriceTextRole:
        return formatAmount(toNumber(QJsonValue(product.price)), displayLocale());
    case StockToneRole:
        return till::stockTone(product);
    case SoldOutRole:
        return till::stockStatus(product) == QLatin1String("out");
    case StockTextRole:
        return till::stockBadge(product);
    case InitialsRole:
        return till::initialsOf(product.name);
    case ToneRole:
        return till::toneOf(product.name);
    case KeyHintRole:
        return m_withKeyHints ? keyHint(index.row()) : QString();
    case CartQuantityRole: {
        // Whole pieces; a measured amount in the cart counts as one.
        const qint64 milli = m_cart.quantityOf(product.id);
        return milli <= 0 ? 0 : int(std::clamp<qint64>(milli / 1000, 1, kMaxMilli / 1000));
    }
    case CartQuantityTextRole: {
        // The tile's pill: "×2", or the measure itself.
        const QString text = cartQuantityText(product);
        return product.soldByMeasure() ? text : QStringLiteral("×") + text;
    }
    case AccessibleNameRole: {
        const qint64 milli = m_cart.quantityOf(product.id);
        return milli > 0 ? tr("Add %1, %2 in cart").arg(product.name, cartQuantityText(product)) : tr("Add %1").arg(product.name);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductTileModel::roleNames() const
{
    return {{ProductIdRole, "productId"},       {NameRole, "name"},
            {CategoryRole, "category"},         {PriceTextRole, "priceText"},
            {StockToneRole, "stockTone"},       {StockTextRole, "stockText"},
            {SoldOutRole, "soldOut"},
            {InitialsRole, "initials"},         {ToneRole, "tone"},
            {KeyHintRole, "keyHint"},           {CartQuantityRole, "cartQuantity"},
            {AccessibleNameRole, "accessibleName"}, {CartQuantityTextRole, "cartQuantityText"}};
}

void ProductTileModel::setProducts(const QList<Product> &source, qsizetype from, qsizetype count)
{
    // from is clamped first, so the upper bound for count cannot be negative. With 25 products,
    // from 20 and count 10 leave 5 rows, and from 30 leaves none.
    from = std::clamp<qsizetype>(from, 0, source.size());
    count = std::clamp<qsizetype>(count, 0, source.size() - from);
    const qsizetype oldCount = m_count;
    // The very same rows (the list not copied since): nothing to compare.
    if (count == oldCount && source.constData() + from == m_source.constData() + m_from) {
        m_source = source;
        m_from = from;
        return;
    }
    if (count == oldCount
        && std::equal(source.cbegin() + from, source.cbegin() + from + count, m_source.cbegin() + m_from)) {
        // Equal rows held in another list: it is taken over without signals, so the cheap pointer
        // test above can match next time.
        m_source = source;
        m_from = from;
        m_rowsIndexed = false;
        return;
    }
    // Row numbers may now stand for other products, so the next onProductChanged has to rebuild
    // the index.
    m_rowsIndexed = false;
    // Rows that stay are changed in place, so a tile under the finger does
    // not flicker when its stock figure follows a sale.
    const qsizetype common = std::min(oldCount, count);
    // Going from 10 rows to 7, rows 7 to 9 are announced as removed while the old list is still in
    // place, and rows 0 to 6 are then signalled as changed.
    if (count < oldCount)
        beginRemoveRows({}, int(count), int(oldCount - 1));
    m_source = source;
    m_from = from;
    // Stays at the common count until beginInsertRows has run, because views must not see the new
    // rows in rowCount() earlier. Going from 7 rows to 10, it is 7 here and becomes 10 between the
    // two insert calls.
    m_count = common;
    if (count < oldCount)
        endRemoveRows();
    if (common > 0)
        Q_EMIT dataChanged(index(0), index(int(common - 1)));
    if (count > oldCount) {
        beginInsertRows({}, int(oldCount), int(count - 1));
        m_count = count;
        endInsertRows();
    }
    // Sent last, when the rows and the count agree again, so a listener reads a finished model.
    if (count != oldCount)
        Q_EMIT countChanged();
}

void ProductTileModel::onProductChanged(const QString &productId)
{
    if (!m_rowsIndexed) {
        m_rowsOf.clear();
        for (int row = 0; row < m_count; ++row)
            m_rowsOf.insert(product(row).id, row);
        m_rowsIndexed = true;
    }
    for (auto it = m_rowsOf.constFind(productId); it != m_rowsOf.cend() && it.key() == productId; ++it)
        Q_EMIT dataChanged(index(it.value()), index(it.value()), {CartQuantityRole, AccessibleNameRole, CartQuantityTextRole});
}

} // namespace tendaro
