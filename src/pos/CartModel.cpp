#include "CartModel.h"

#include "TillRules.h"
#include "records/Conversions.h"

namespace tendaro {

namespace {
QString shownName(const QString &name) { return name.isEmpty() ? QStringLiteral("Item") : name; }
} // namespace

double CartLine::amount() const { return quantity * toNumber(QJsonValue(unit_price)); }

CartModel::CartModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CartModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant CartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartLine &line = m_lines.at(index.row());
    const QString name = shownName(line.name);
    switch (role) {
    case KeyRole:
        return line.key;
    case NameRole:
        return name;
    case QuantityRole:
        return line.quantity;
    case PriceTextRole:
        return till::amountText(toNumber(QJsonValue(line.unit_price))) + QStringLiteral(" each");
    case AmountTextRole:
        return till::amountText(line.amount());
    case InitialsRole:
        return till::initialsOf(name);
    case ToneRole:
        return till::toneOf(name);
    case DecreaseLabelRole:
        return QStringLiteral("Decrease ") + name;
    case IncreaseLabelRole:
        return QStringLiteral("Increase ") + name;
    case RemoveLabelRole:
        return QStringLiteral("Remove ") + name;
    default:
        return {};
    }
}

QHash<int, QByteArray> CartModel::roleNames() const
{
    return {{KeyRole, "key"},
            {NameRole, "name"},
            {QuantityRole, "quantity"},
            {PriceTextRole, "priceText"},
            {AmountTextRole, "amountText"},
            {InitialsRole, "initials"},
            {ToneRole, "tone"},
            {DecreaseLabelRole, "decreaseLabel"},
            {IncreaseLabelRole, "increaseLabel"},
            {RemoveLabelRole, "removeLabel"}};
}

int CartModel::itemCount() const
{
    int count = 0;
    for (const CartLine &line : m_lines)
        count += line.quantity;
    return count;
}

QString CartModel::itemCountText() const { return till::itemCountText(itemCount()); }

double CartModel::total() const
{
    double total = 0;
    for (const CartLine &line : m_lines)
        total += line.amount();
    return total;
}

int CartModel::quantityOf(const QString &productId) const
{
    for (const CartLine &line : m_lines) {
        if (line.product_id == productId)
            return line.quantity;
    }
    return 0;
}

void CartModel::add(const Product &product)
{
    for (int row = 0; row < m_lines.size(); ++row) {
        if (m_lines.at(row).product_id == product.id) {
            setQuantity(row, m_lines.at(row).quantity + 1);
            return;
        }
    }
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append({product.id, product.server_id.value_or(product.id), product.client_local_id, product.name, 1,
                    product.price});
    endInsertRows();
    Q_EMIT productChanged(product.id);
    Q_EMIT changed();
}

void CartModel::increase(int row)
{
    if (row >= 0 && row < m_lines.size())
        setQuantity(row, m_lines.at(row).quantity + 1);
}

void CartModel::decrease(int row)
{
    if (row >= 0 && row < m_lines.size())
        setQuantity(row, m_lines.at(row).quantity - 1);
}

void CartModel::remove(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const QString productId = m_lines.at(row).product_id;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    Q_EMIT productChanged(productId);
    Q_EMIT changed();
}

void CartModel::removeLast() { remove(int(m_lines.size()) - 1); }

void CartModel::clear()
{
    if (m_lines.isEmpty())
        return;
    const QList<CartLine> old = m_lines;
    beginRemoveRows({}, 0, int(m_lines.size()) - 1);
    m_lines.clear();
    endRemoveRows();
    for (const CartLine &line : old)
        Q_EMIT productChanged(line.product_id);
    Q_EMIT changed();
}

void CartModel::takeOut(const QList<CartLine> &charged)
{
    for (const CartLine &sold : charged) {
        for (int row = int(m_lines.size()) - 1; row >= 0; --row) {
            if (m_lines.at(row).key == sold.key && m_lines.at(row).unit_price == sold.unit_price) {
                setQuantity(row, m_lines.at(row).quantity - sold.quantity);
                break;
            }
        }
    }
}

void CartModel::setQuantity(int row, int quantity)
{
    if (quantity < 1) {
        remove(row);
        return;
    }
    m_lines[row].quantity = quantity;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {QuantityRole, AmountTextRole});
    Q_EMIT productChanged(m_lines.at(row).product_id);
    Q_EMIT changed();
}

} // namespace tendaro
