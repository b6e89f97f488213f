#include "CartModel.h"

#include "TillRules.h"
#include "records/Conversions.h"
#include "records/LanguageNotice.h"
#include "records/Limits.h"

#include <QCoreApplication>

namespace tendaro {

namespace {
QString shownName(const QString &name) { return name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : name; }

VatBand bandOf(const Product &product)
{
    return vatBandFromLetter(product.vat_band).value_or(VatBand::D);
}
} // namespace

double CartLine::amount() const { return double(milli) * unit_value / 1000; }

BasketLine CartLine::basketLine() const { return {list_cents, milli, vat_band, price_override, discount}; }

QString CartLine::quantityText() const { return till::quantityText(milli, by_measure ? unit : QString()); }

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

// The list has no child rows, so a valid parent has none.
int CartModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant CartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartLine &line = m_lines.at(index.row());
    const PricedLine &priced = m_priced.lines.at(index.row());
    const QString name = shownName(line.name);
    switch (role) {
    case KeyRole:
        return line.key;
    case NameRole:
        return name;
    case QuantityRole:
        return double(line.milli) / 1000;
    case QuantityTextRole:
        return line.quantityText();
    case ByMeasureRole:
        return line.by_measure;
    case PriceTextRole:
        // Weighed goods are priced by their unit: "120.00 per kg".
        if (line.by_measure && line.price_override && *line.price_override != line.list_cents)
            return tr("%1 per %2, was %3")
                .arg(till::amountText(*line.price_override), line.unit, till::amountText(line.list_cents));
        if (line.by_measure)
            return tr("%1 per %2").arg(formatAmount(line.unit_value, displayLocale()), line.unit);
        if (line.price_override && *line.price_override != line.list_cents)
            return tr("%1 each, was %2").arg(till::amountText(*line.price_override), till::amountText(line.list_cents));
        return tr("%1 each").arg(formatAmount(line.unit_value, displayLocale()));
    case AmountTextRole:
        return line.hasDiscount() || line.by_measure ? till::amountText(priced.listTotal - priced.lineDiscount)
                                                     : formatAmount(line.amount(), displayLocale());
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
    case CurrentRole:
        return index.row() == m_current;
    case DiscountTextRole:
        return till::discountBadge(line.discount);
    case DiscountAmountTextRole: {
        // What the line's own discount takes, after any override.
        const qint64 charged = line.price_override ? lineAmount(*line.price_override, line.milli) : priced.listTotal;
        const qint64 off = charged - (priced.listTotal - priced.lineDiscount);
        return off > 0 ? QChar(0x2212) + till::kesText(off) : QString();
    }
    case DiscountReasonRole:
        return line.hasDiscount() ? line.discount_reason : QString();
    case DiscountLabelRole:
        return tr("Discount on %1").arg(name);
    case OverrideLabelRole:
        return tr("Change the price of %1").arg(name);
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
            {RemoveLabelRole, "removeLabel"},
            {CurrentRole, "current"},
            {DiscountTextRole, "discountText"},
            {DiscountAmountTextRole, "discountAmountText"},
            {DiscountReasonRole, "discountReason"},
            {DiscountLabelRole, "discountLabel"},
            {OverrideLabelRole, "overrideLabel"},
            {QuantityTextRole, "quantityText"},
            {ByMeasureRole, "byMeasure"}};
}

int CartModel::itemCount() const
{
    int count = 0;
    // A measured line is one item, however much it weighs.
    for (const CartLine &line : m_lines)
        count += line.by_measure ? 1 : int(std::min<qint64>(line.milli / 1000, kMaxQuantity));
    return count;
}

QString CartModel::itemCountText() const { return till::itemCountText(itemCount()); }

double CartModel::total() const { return double(m_priced.total) / 100.0; }

qint64 CartModel::quantityOf(const QString &productId) const
{
    const auto found = m_rowOf.constFind(productId);
    return found == m_rowOf.cend() ? 0 : m_lines.at(found.value()).milli;
}

void CartModel::add(const Product &product, qint64 milli)
{
    if (milli <= 0)
        return;
    // By the product's own id: a synced product's server id differs.
    if (const auto found = m_rowOf.constFind(product.id); found != m_rowOf.cend()) {
        const int row = found.value();
        setQuantity(row, m_lines.at(row).milli + milli);
        setCurrent(row);
        return;
    }
    const int row = int(m_lines.size());
    m_rowOf.insert(product.id, row);
    CartLine line{product.id, product.server_id.value_or(product.id), product.client_local_id, product.name,
                  std::min(milli, kMaxMilli), product.price, toNumber(product.price)};
    line.list_cents = centsFromText(product.price).value_or(0);
    line.vat_band = bandOf(product);
    line.unit = product.unit.trimmed();
    line.by_measure = product.soldByMeasure();
    beginInsertRows({}, row, row);
    m_lines.append(line);
    reprice();
    endInsertRows();
    setCurrent(row);
    Q_EMIT productChanged(product.id);
    Q_EMIT changed();
}

void CartModel::increase(int row)
{
    if (row >= 0 && row < m_lines.size())
        setQuantity(row, m_lines.at(row).milli + 1000);
}

void CartModel::decrease(int row)
{
    if (row >= 0 && row < m_lines.size())
        setQuantity(row, m_lines.at(row).milli - 1000);
}

void CartModel::remove(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    const QString productId = m_lines.at(row).key;
    const int before = m_current;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    reindex();
    if (m_lines.isEmpty()) {
        // A cart discount is the whole cart's: it goes with the last line.
        m_cartDiscount = {};
        m_cartDiscountReason.clear();
    }
    // The line after the one removed moves up into its place.
    if (m_current > row || m_current >= m_lines.size())
        --m_current;
    reprice();
    endRemoveRows();
    if (m_current >= 0 && m_current == row && m_current < m_lines.size())
        Q_EMIT dataChanged(index(m_current), index(m_current), {CurrentRole});
    if (m_current != before)
        Q_EMIT currentChanged();
    Q_EMIT productChanged(productId);
    Q_EMIT changed();
}

// An empty cart gives row -1, which remove() ignores.
void CartModel::removeLast() { remove(int(m_lines.size()) - 1); }

void CartModel::clear()
{
    if (m_lines.isEmpty())
        return;
    const QList<CartLine> old = m_lines;
    beginRemoveRows({}, 0, int(m_lines.size()) - 1);
    m_lines.clear();
    m_rowOf.clear();
    m_cartDiscount = {};
    m_cartDiscountReason.clear();
    m_current = -1;
    reprice();
    endRemoveRows();
    Q_EMIT currentChanged();
    for (const CartLine &line : old)
        Q_EMIT productChanged(line.key);
    Q_EMIT changed();
}

void CartModel::restore(const QList<CartLine> &lines, Discount cartDiscount, const QString &reason)
{
    clear();
    if (lines.isEmpty())
        return;
    beginInsertRows({}, 0, int(lines.size()) - 1);
    m_lines = lines;
    reindex();
    m_cartDiscount = cartDiscount.value > 0 ? cartDiscount : Discount{};
    m_cartDiscountReason = hasCartDiscount() ? reason.trimmed() : QString();
    reprice();
    endInsertRows();
    setCurrent(int(m_lines.size()) - 1);
    for (const CartLine &line : lines)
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
                const qint64 left = m_lines.at(row).milli - sold.milli;
                if (left > 0) {
                    // What stays was added for the next customer: the discount was this one's.
                    CartLine &line = m_lines[row];
                    line.price_override.reset();
                    line.discount = {};
                    line.discount_reason.clear();
                }
                setQuantity(row, left);
                break;
            }
        }
    }
    if (hasCartDiscount()) {
        m_cartDiscount = {};
        m_cartDiscountReason.clear();
        reprice();
        Q_EMIT changed();
    }
}

void CartModel::setCurrent(int row)
{
    if (row < -1 || row >= m_lines.size() || row == m_current)
        return;
    const int before = m_current;
    m_current = row;
    if (before >= 0 && before < m_lines.size())
        Q_EMIT dataChanged(index(before), index(before), {CurrentRole});
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    Q_EMIT currentChanged();
}

void CartModel::moveCurrent(int step)
{
    if (m_lines.isEmpty())
        return;
    const int from = m_current < 0 ? int(m_lines.size()) - 1 : m_current;
    setCurrent(std::clamp(from + step, 0, int(m_lines.size()) - 1));
}

void CartModel::setLineDiscount(int row, Discount discount, const QString &reason)
{
    if (row < 0 || row >= m_lines.size())
        return;
    CartLine &line = m_lines[row];
    line.discount = discount.value > 0 ? discount : Discount{};
    line.discount_reason = reason.trimmed();
    lineChanged(row);
}

void CartModel::setPriceOverride(int row, std::optional<qint64> cents, const QString &reason)
{
    if (row < 0 || row >= m_lines.size())
        return;
    CartLine &line = m_lines[row];
    // The list price typed again is no override.
    if (cents && (*cents < 0 || *cents == line.list_cents))
        cents.reset();
    line.price_override = cents;
    line.discount_reason = reason.trimmed();
    lineChanged(row);
}

void CartModel::setCartDiscount(Discount discount, const QString &reason)
{
    m_cartDiscount = discount.value > 0 && !m_lines.isEmpty() ? discount : Discount{};
    m_cartDiscountReason = hasCartDiscount() ? reason.trimmed() : QString();
    reprice();
    Q_EMIT changed();
}

void CartModel::lineChanged(int row)
{
    reprice();
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
    Q_EMIT changed();
}

void CartModel::reprice()
{
    QList<BasketLine> basket;
    basket.reserve(m_lines.size());
    for (const CartLine &line : std::as_const(m_lines))
        basket.append(line.basketLine());
    m_priced = priceBasket(basket, m_cartDiscount);
}

void CartModel::setQuantity(int row, qint64 milli)
{
    if (row < 0 || row >= m_lines.size())
        return;
    if (milli <= 0) {
        remove(row);
        return;
    }
    m_lines[row].milli = std::min(milli, kMaxMilli);
    reprice();
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {QuantityRole, QuantityTextRole, AmountTextRole, DiscountAmountTextRole});
    Q_EMIT productChanged(m_lines.at(row).key);
    Q_EMIT changed();
}

} // namespace tendaro
