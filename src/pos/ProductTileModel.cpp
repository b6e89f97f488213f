#include "ProductTileModel.h"

#include "CartModel.h"
#include "TillRules.h"
#include "records/Conversions.h"

namespace tendaro {

ProductTileModel::ProductTileModel(CartModel &cart, bool withKeyHints, QObject *parent)
    : QAbstractListModel(parent), m_cart(cart), m_withKeyHints(withKeyHints)
{
    connect(&m_cart, &CartModel::productChanged, this, &ProductTileModel::onProductChanged);
}

int ProductTileModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_products.size()); }

QString ProductTileModel::keyHint(int row)
{
    if (row < 0 || row > 9)
        return {};
    return row == 9 ? QStringLiteral("0") : QString::number(row + 1);
}

QVariant ProductTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_products.size())
        return {};
    const Product &product = m_products.at(index.row());
    switch (role) {
    case ProductIdRole:
        return product.id;
    case NameRole:
        return product.name;
    case CategoryRole:
        return product.category.trimmed();
    case PriceTextRole:
        return till::amountText(toNumber(QJsonValue(product.price)));
    case StockStatusRole:
        return till::stockStatus(product);
    case StockTextRole:
        return till::stockBadge(product);
    case InitialsRole:
        return till::initialsOf(product.name);
    case ToneRole:
        return till::toneOf(product.name);
    case KeyHintRole:
        return m_withKeyHints ? keyHint(index.row()) : QString();
    case CartQuantityRole:
        return m_cart.quantityOf(product.id);
    case AccessibleNameRole: {
        const int quantity = m_cart.quantityOf(product.id);
        QString label = QStringLiteral("Add ") + product.name;
        if (quantity > 0)
            label += QStringLiteral(", %1 in cart").arg(quantity);
        return label;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductTileModel::roleNames() const
{
    return {{ProductIdRole, "productId"},       {NameRole, "name"},
            {CategoryRole, "category"},         {PriceTextRole, "priceText"},
            {StockStatusRole, "stockStatus"},   {StockTextRole, "stockText"},
            {InitialsRole, "initials"},         {ToneRole, "tone"},
            {KeyHintRole, "keyHint"},           {CartQuantityRole, "cartQuantity"},
            {AccessibleNameRole, "accessibleName"}};
}

void ProductTileModel::setProducts(const QList<Product> &products)
{
    if (products == m_products)
        return;
    const int oldCount = int(m_products.size());
    const int newCount = int(products.size());
    // Rows that stay are changed in place, so a tile under the finger does
    // not flicker when its stock figure follows a sale.
    const int common = std::min(oldCount, newCount);
    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_products.resize(newCount);
        endRemoveRows();
    }
    for (int row = 0; row < common; ++row)
        m_products[row] = products.at(row);
    if (common > 0)
        Q_EMIT dataChanged(index(0), index(common - 1));
    if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        for (int row = oldCount; row < newCount; ++row)
            m_products.append(products.at(row));
        endInsertRows();
    }
    if (newCount != oldCount)
        Q_EMIT countChanged();
}

void ProductTileModel::onProductChanged(const QString &productId)
{
    for (int row = 0; row < m_products.size(); ++row) {
        if (m_products.at(row).id == productId)
            Q_EMIT dataChanged(index(row), index(row), {CartQuantityRole, AccessibleNameRole});
    }
}

} // namespace tendaro
