#include "CartModel.h"

#include "TillRules.h"
#include "records/Conversions.h"
#include "records/LanguageNotice.h"

#include <QCoreApplication>

namespace tendaro {

namespace {
QString shownName(const QString &name) { return name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : name; }
} // namespace

double CartLine::amount() const { return quantity * unit_value; }

CartModel::CartModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Line texts ("185.00 each") and the count are made in C++: read again in a new language.
    onLanguageChange(this, [this] {
        if (!m_lines.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_lines.size()) - 1));
        Q_EMIT changed();
    });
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
        return tr("%1 each").arg(formatAmount(line.unit_value, displayLocale()));
    case AmountTextRole:
        return formatAmount(line.amount(), displayLocale());
    case InitialsRole:
        return till::initialsOf(name);
    case ToneRole:
        return till::toneOf(name);
    case DecreaseLabelRole:
        return tr("Decrease %1").arg(name);
    case IncreaseLabelRole:
        return tr("Increase %1").arg(name);
    case RemoveLabelRole:
        return tr("Remove %1").arg(name);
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
    const auto found = m_rowOf.constFind(productId);
    return found == m_rowOf.cend() ? 0 : m_lines.at(found.value()).quantity;
}

void CartModel::add(const Product &product)
{
    // By the product's own id: a synced product's server id differs.
    if (const auto found = m_rowOf.constFind(product.id); found != m_rowOf.cend()) {
        setQuantity(found.value(), m_lines.at(found.value()).quantity + 1);
        return;
    }
    const int row = int(m_lines.size());
    m_rowOf.insert(product.id, row);
    beginInsertRows({}, row, row);
    m_lines.append({product.id, product.server_id.value_or(product.id), product.client_local_id, product.name, 1,
                    product.price, toNumber(product.price)});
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
    const QString productId = m_lines.at(row).key;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    reindex();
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
    m_rowOf.clear();
    endRemoveRows();
    for (const CartLine &line : old)
        Q_EMIT productChanged(line.key);
    Q_EMIT changed();
}

void CartModel::reindex()
{
    m_rowOf.clear();
    for (int row = 0; row < m_lines.size(); ++row)
        m_rowOf.insert(m_lines.at(row).key, row);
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
    Q_EMIT productChanged(m_lines.at(row).key);
    Q_EMIT changed();
}

} // namespace tendaro
