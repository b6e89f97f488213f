#include "Formatting.h"

#include "records/Conversions.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tendaro {

namespace {

const QLocale &kenya()
{
    static const QLocale locale(QLocale::English, QLocale::Kenya);
    return locale;
}

} // namespace

QString formatAmount(double value)
{
    QString fixed = formatMoney(std::isfinite(value) ? value : 0);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    if (negative)
        fixed.remove(0, 1);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = fixed.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fixed.mid(point);
}

QString formatKes(double value) { return QStringLiteral("KES ") + formatAmount(value); }

QString formatKes(const QVariant &value)
{
    double number = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else if (value.isValid() && !value.isNull())
        number = value.toDouble(&ok);
    return formatKes(ok ? number : 0);
}

QString formatCount(double value)
{
    if (!std::isfinite(value))
        value = 0;
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return kenya().toString(qint64(value));
    QString text = kenya().toString(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(kenya().decimalPoint()))
        text.chop(1);
    return text;
}

QString orDash(const QString &text) { return text.trimmed().isEmpty() ? emptyDash() : text; }

QString displayName(const QString &fullName, const QString &name, const QString &fallback)
{
    if (!fullName.trimmed().isEmpty())
        return fullName.trimmed();
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    return fallback;
}

QString initialsFor(const QString &displayName, const QString &phone)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString source = displayName == QLatin1String("Account") ? phone : displayName;
    const QStringList words = source.trimmed().split(spaces, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

} // namespace tendaro

#include "records/Sale.h"

namespace tendaro {

QString displayNumber(const Sale &sale)
{
    if (sale.server_id)
        return *sale.server_id;
    return !sale.client_local_id.isEmpty() ? sale.client_local_id : sale.id;
}

} // namespace tendaro
