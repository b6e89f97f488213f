#include "Formatting.h"

#include "records/Sale.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tendaro {

namespace {

QLocale &shownLocale()
{
    static QLocale locale = englishLocale();
    return locale;
}

} // namespace

const QLocale &displayLocale() { return shownLocale(); }

void setDisplayLocale(const QLocale &locale) { shownLocale() = locale; }

QString formatAmount(double value, const QLocale &locale) { return groupedAmount(value, locale); }

QString formatKes(double value, const QLocale &locale) { return kesAmount(value, locale); }

QString formatKes(const QVariant &value, const QLocale &locale)
{
    double number = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else if (value.isValid() && !value.isNull())
        number = value.toDouble(&ok);
    return formatKes(ok ? number : 0, locale);
}

QString formatCount(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        value = 0;
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return locale.toString(qint64(value));
    QString text = locale.toString(value, 'f', 3);
    const QString zero = locale.zeroDigit();
    while (text.endsWith(zero))
        text.chop(zero.size());
    if (text.endsWith(locale.decimalPoint()))
        text.chop(locale.decimalPoint().size());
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
    // Phone "0712 345" splits into two words and gives "03".
    const QString source = displayName == QLatin1String("Account") ? phone : displayName;
    const QStringList words = source.trimmed().split(spaces, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

QString displayNumber(const Sale &sale)
{
    if (!sale.receipt_number.isEmpty())
        return sale.receipt_number;
    if (sale.server_id)
        return *sale.server_id;
    return !sale.client_local_id.isEmpty() ? sale.client_local_id : sale.id;
}

} // namespace tendaro
