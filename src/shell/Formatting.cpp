/*
 * Turns amounts, counts and user names into display text. Unusable input falls back instead of
 * failing: an amount to zero, a name to "Account", initials to "?". The initials test for that
 * "Account" word, so both functions must keep it the same.
 */
#include "Formatting.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tendaro {

QString formatKes(const QVariant &value)
{
    double number = 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            number = 0;
    } else if (value.isValid() && !value.isNull()) {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            number = 0;
    }
    // Text such as "inf" or "nan" parses without error, so it is caught here.
    if (!std::isfinite(number))
        number = 0;
    static const QLocale kenya(QLocale::English, QLocale::Kenya);
    QString text = kenya.toString(number, 'f', 2);
    // A small negative such as -0.004 rounds to "-0.00"; this drops the sign.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return QStringLiteral("KES ") + text;
}

QString formatCount(qint64 count)
{
    static const QLocale kenya(QLocale::English, QLocale::Kenya);
    return kenya.toString(count);
}

QString displayName(const QString &fullName, const QString &name)
{
    if (!fullName.trimmed().isEmpty())
        return fullName.trimmed();
    if (!name.trimmed().isEmpty())
        return name.trimmed();
    return QStringLiteral("Account");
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

} // namespace tendaro
