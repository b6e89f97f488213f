#include "PaymentRows.h"

#include "TillRules.h"
#include "records/Conversions.h"
#include "records/LanguageNotice.h"
#include "records/LocalIds.h"
#include "shell/Formatting.h"
#include "shell/Tone.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tendaro {

namespace {

int requestTone(const QString &state)
{
    if (state == QLatin1String(PaymentRows::kRequestPaid))
        return Tone::Success;
    if (state == QLatin1String(PaymentRows::kRequestFailed))
        return Tone::Error;
    if (state == QLatin1String(PaymentRows::kRequestSending) || state == QLatin1String(PaymentRows::kRequestWaiting))
        return Tone::Info;
    return state.isEmpty() ? Tone::Plain : Tone::Warning;
}

} // namespace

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
    case RequestStateRole:
        return row.method == QLatin1String("mpesa") ? row.mpesaState : QString();
    case RequestTextRole:
        return row.method == QLatin1String("mpesa") ? row.mpesaText : QString();
    case RequestToneRole:
        // A note with no request behind it (a payment another till took) warns.
        return requestTone(row.mpesaState.isEmpty() && !row.mpesaText.isEmpty() ? QLatin1String(kRequestGivenUp) : row.mpesaState);
    case CountdownRole:
        return row.mpesaState == QLatin1String(kRequestWaiting)
            ? QStringLiteral("%1:%2").arg(row.secondsLeft / 60).arg(row.secondsLeft % 60, 2, 10, QLatin1Char('0'))
            : QString();
    case LockedRole:
        return row.locked;
    case VerifiedRole:
        return row.method == QLatin1String("mpesa") && row.verified;
    case AmountWarningRole: {
        if (row.method != QLatin1String("mpesa") || !row.verified || row.mpesaAmount.isEmpty())
            return QString();
        const double says = till::readAmount(row.mpesaAmount);
        const double typed = amountOf(index.row());
        if (typed <= 0 || std::abs(says - typed) < kCoverMargin)
            return QString();
        return tr("M-Pesa says %1, the row says %2").arg(formatKes(says, displayLocale()), formatKes(typed, displayLocale()));
    }
    case PickedRole:
        return row.locked && row.mpesaState.isEmpty();
    case CodeLockedRole:
        return row.locked && !row.transId.isEmpty();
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
            {ReferenceWarningRole, "referenceWarning"}, {TakesReferenceRole, "takesReference"},
            {RequestStateRole, "requestState"}, {RequestTextRole, "requestText"},
            {RequestToneRole, "requestTone"}, {CountdownRole, "countdown"},
            {LockedRole, "locked"},           {VerifiedRole, "verified"},
            {AmountWarningRole, "amountWarning"}, {PickedRole, "picked"},
            {CodeLockedRole, "codeLocked"}};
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

// With a total of 500, 700 paid gives 200 and 300 paid gives -200. 499.99995 gives 0 through the
// margin, and no amount at all gives 0 rather than -500.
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

// Nothing tendered counts as covered, since the amount is optional. Once an amount is above 0, the
// sum may fall short of the total by no more than kCoverMargin, which leaves room for
// floating-point error.
bool PaymentRows::covered() const { return !anyTendered() || tendered() + kCoverMargin >= m_total; }

bool PaymentRows::referencesValid() const
{
    // An empty code passes, because referenceError reports nothing for it. A malformed code left
    // behind on a cash row does not count either.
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
    // Rows whose amount reads as 0 or less are left out, so a till with no amounts gives an empty
    // list. The code goes along for mpesa rows only, as a cash row may still hold an old one.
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
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).method == method || m_rows.at(row).locked)
        return;
    m_rows[row].method = method;
    Q_EMIT dataChanged(index(row), index(row), {MethodRole, ReferenceErrorRole, ReferenceWarningRole, TakesReferenceRole});
    Q_EMIT changed();
}

void PaymentRows::setAmount(int row, const QString &amount)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).amount == amount || m_rows.at(row).locked)
        return;
    m_rows[row].amount = amount;
    Q_EMIT dataChanged(index(row), index(row), {AmountRole, AmountWarningRole});
    Q_EMIT changed();
}

void PaymentRows::setReference(int row, const QString &code)
{
    QString upper = code.toUpper();
    upper.remove(QLatin1Char(' '));
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).reference == upper
        || (m_rows.at(row).locked && !m_rows.at(row).transId.isEmpty()))
        return;
    PaymentRow &edited = m_rows[row];
    edited.reference = upper;
    edited.referenceWarning.clear();
    // A code typed over a verified one is checked afresh; a paid request's stays its own.
    if (edited.mpesaState.isEmpty()) {
        edited.verified = false;
        edited.mpesaAmount.clear();
        edited.transId.clear();
        edited.mpesaText.clear();
    }
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT changed();
    if (!upper.isEmpty() && referenceError(upper).isEmpty())
        Q_EMIT referenceEntered(row, upper);
}

void PaymentRows::setReferenceWarning(int row, const QString &warning)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).referenceWarning == warning)
        return;
    m_rows[row].referenceWarning = warning;
    // changed() is not needed here, as none of the derived properties depends on this warning.
    Q_EMIT dataChanged(index(row), index(row), {ReferenceWarningRole});
}

void PaymentRows::addRow()
{
    const bool hasCash
        = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const PaymentRow &row) { return row.method == QLatin1String("cash"); });
    const double rest = m_total - tendered();
    PaymentRow row;
    row.method = hasCash ? QStringLiteral("mpesa") : QStringLiteral("cash");
    row.amount = rest > 0 ? till::prefillText(rest) : QString();
    row.key = nextKey();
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
    if (m_rows.size() < 2 || row < 0 || row >= m_rows.size() || (m_rows.at(row).locked && !m_rows.at(row).mpesaState.isEmpty()))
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
    if (!(m_rows.first().method == QLatin1String("cash") && m_rows.first().amount.isEmpty() && m_rows.first().mpesaState.isEmpty()
          && !m_rows.first().locked && m_rows.first().reference.isEmpty())) {
        m_rows[0] = PaymentRow{};
        m_rows[0].key = nextKey();
    }
    m_saleKey.clear();
    Q_EMIT dataChanged(index(0), index(0));
    Q_EMIT changed();
}

int PaymentRows::rowOfKey(int key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

void PaymentRows::edit(int row, const std::function<void(PaymentRow &)> &change)
{
    if (row < 0 || row >= m_rows.size())
        return;
    change(m_rows[row]);
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT changed();
}

bool PaymentRows::waiting() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const PaymentRow &row) {
        return row.method == QLatin1String("mpesa")
            && (row.mpesaState == QLatin1String(kRequestSending) || row.mpesaState == QLatin1String(kRequestWaiting));
    });
}

int PaymentRows::firstMpesaRow() const
{
    if (waiting())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).method == QLatin1String("mpesa") && !m_rows.at(i).locked)
            return i;
    }
    return -1;
}

double PaymentRows::amountOf(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    const double typed = till::readAmount(m_rows.at(row).amount);
    return typed > 0 || m_rows.size() > 1 ? typed : m_total;
}

QString PaymentRows::saleKey()
{
    if (m_saleKey.isEmpty())
        m_saleKey = newLocalId(QString::fromLatin1(LocalIdPrefix::Sale));
    return m_saleKey;
}

} // namespace tendaro
