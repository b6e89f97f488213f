#include "PaymentRows.h"

#include "TillRules.h"
#include "records/LanguageNotice.h"
#include "shell/Tone.h"

#include <QRegularExpression>

#include <algorithm>

namespace tendaro {

PaymentRows::PaymentRows(QObject *parent)
    : QAbstractListModel(parent)
{
    // The rows' labels and the pill are made in C++: read again in a new language.
    onLanguageChange(this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        Q_EMIT changed();
    });
}

int PaymentRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant PaymentRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PaymentRow &row = m_rows.at(index.row());
    const QString n = QString::number(index.row() + 1);
    switch (role) {
    case MethodRole:
        return row.method;
    case AmountRole:
        return row.amount;
    case NumberRole:
        return index.row() + 1;
    case LabelRole:
        return tr("Method %1").arg(n);
    case SwitchLabelRole:
        return tr("Payment method %1").arg(n);
    case AmountLabelRole:
        return tr("Amount for payment method %1").arg(n);
    case RemoveLabelRole:
        return tr("Remove payment method %1").arg(n);
    case ReferenceRole:
        return row.reference;
    case ReferenceErrorRole:
        return row.method == QLatin1String("mpesa") ? referenceError(row.reference) : QString();
    case ReferenceWarningRole:
        return row.method == QLatin1String("mpesa") ? row.referenceWarning : QString();
    case TakesReferenceRole:
        return row.method == QLatin1String("mpesa");
    case PlaceholderRole:
        return m_rows.size() == 1 ? tr("Amount received (optional)") : tr("Amount for this method");
    default:
        return {};
    }
}

QHash<int, QByteArray> PaymentRows::roleNames() const
{
    return {{MethodRole, "method"},           {AmountRole, "amount"},           {NumberRole, "number"},
            {LabelRole, "label"},             {SwitchLabelRole, "switchLabel"}, {AmountLabelRole, "amountLabel"},
            {RemoveLabelRole, "removeLabel"}, {PlaceholderRole, "placeholder"},
            {ReferenceRole, "reference"},     {ReferenceErrorRole, "referenceError"},
            {ReferenceWarningRole, "referenceWarning"}, {TakesReferenceRole, "takesReference"}};
}

void PaymentRows::setTotal(double total)
{
    if (total == m_total)
        return;
    m_total = total;
    Q_EMIT changed();
}

double PaymentRows::tendered() const
{
    double sum = 0;
    for (const PaymentRow &row : m_rows)
        sum += till::readAmount(row.amount);
    return sum;
}

double PaymentRows::left() const { return std::max(0.0, m_total - tendered()); }

double PaymentRows::change() const
{
    const double paid = tendered();
    const double change = paid > 0 ? paid - m_total : 0;
    // Within the coverage margin nothing is due.
    return change < 0 && change > -kCoverMargin ? 0 : change;
}

bool PaymentRows::anyTendered() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const PaymentRow &row) { return till::readAmount(row.amount) > 0; });
}

bool PaymentRows::covered() const { return !anyTendered() || tendered() + kCoverMargin >= m_total; }

bool PaymentRows::referencesValid() const
{
    return std::all_of(m_rows.cbegin(), m_rows.cend(), [](const PaymentRow &row) {
        return row.method != QLatin1String("mpesa") || referenceError(row.reference).isEmpty();
    });
}

QString PaymentRows::referenceError(const QString &code)
{
    if (code.isEmpty())
        return {};
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{10}$"));
    if (shape.match(code).hasMatch())
        return {};
    return tr("An M-Pesa code is ten letters and digits, such as SLK4H7Q2XP");
}

QString PaymentRows::title() const { return m_rows.size() > 1 ? tr("Split payment") : tr("Payment"); }

QString PaymentRows::pillText() const
{
    if (m_rows.size() < 2)
        return {};
    // What the coverage margin forgives is not shown as left.
    if (!anyTendered() ? left() > 0 : !covered())
        return tr("%1 left").arg(formatKes(left(), displayLocale()));
    if (change() > 0)
        return tr("Change %1").arg(formatKes(change(), displayLocale()));
    return tr("Covered");
}

int PaymentRows::pillTone() const { return !anyTendered() ? (left() > 0 ? Tone::Warning : Tone::Success) : (covered() ? Tone::Success : Tone::Warning); }

QString PaymentRows::warning() const
{
    if (!anyTendered() || covered())
        return {};
    return tr("Split is short by %1. Add another payment method or raise an amount.").arg(formatKes(left(), displayLocale()));
}

QList<SalePayment> PaymentRows::payments() const
{
    QList<SalePayment> list;
    for (const PaymentRow &row : m_rows) {
        if (till::readAmount(row.amount) > 0)
            list.append({row.method, row.amount.trimmed(), row.method == QLatin1String("mpesa") ? row.reference : QString()});
    }
    return list;
}

QString PaymentRows::firstMethod() const
{
    const QString method = m_rows.isEmpty() ? QString() : m_rows.first().method;
    return method.isEmpty() ? QStringLiteral("cash") : method;
}

void PaymentRows::setMethod(int row, const QString &method)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).method == method)
        return;
    m_rows[row].method = method;
    Q_EMIT dataChanged(index(row), index(row), {MethodRole, ReferenceErrorRole, ReferenceWarningRole, TakesReferenceRole});
    Q_EMIT changed();
}

void PaymentRows::setAmount(int row, const QString &amount)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).amount == amount)
        return;
    m_rows[row].amount = amount;
    Q_EMIT dataChanged(index(row), index(row), {AmountRole});
    Q_EMIT changed();
}

void PaymentRows::setReference(int row, const QString &code)
{
    QString upper = code.toUpper();
    upper.remove(QLatin1Char(' '));
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).reference == upper)
        return;
    m_rows[row].reference = upper;
    m_rows[row].referenceWarning.clear();
    Q_EMIT dataChanged(index(row), index(row), {ReferenceRole, ReferenceErrorRole, ReferenceWarningRole});
    Q_EMIT changed();
    if (!upper.isEmpty() && referenceError(upper).isEmpty())
        Q_EMIT referenceEntered(row, upper);
}

void PaymentRows::setReferenceWarning(int row, const QString &warning)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).referenceWarning == warning)
        return;
    m_rows[row].referenceWarning = warning;
    Q_EMIT dataChanged(index(row), index(row), {ReferenceWarningRole});
}

void PaymentRows::addRow()
{
    const bool hasCash
        = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const PaymentRow &row) { return row.method == QLatin1String("cash"); });
    const double rest = m_total - tendered();
    PaymentRow row{hasCash ? QStringLiteral("mpesa") : QStringLiteral("cash"), rest > 0 ? till::prefillText(rest) : QString(), {}, {}};
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    // The first row's placeholder changes with the count.
    Q_EMIT dataChanged(index(0), index(at), {PlaceholderRole});
    Q_EMIT changed();
}

void PaymentRows::removeRow(int row)
{
    if (m_rows.size() < 2 || row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Numbers and labels follow the position.
    Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    Q_EMIT changed();
}

void PaymentRows::reset()
{
    // Row by row rather than a model reset: the first row's views stay.
    if (m_rows.size() > 1) {
        beginRemoveRows({}, 1, int(m_rows.size()) - 1);
        m_rows.resize(1);
        endRemoveRows();
    }
    if (!(m_rows.first().method == QLatin1String("cash") && m_rows.first().amount.isEmpty())) {
        m_rows[0] = PaymentRow{};
    }
    Q_EMIT dataChanged(index(0), index(0));
    Q_EMIT changed();
}

} // namespace tendaro
