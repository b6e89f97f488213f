#include "Locales.h"

#include "Conversions.h"

#include <cmath>

namespace tendaro {

const QLocale &englishLocale()
{
    static const QLocale locale(QLocale::English, QLocale::Kenya);
    return locale;
}

const QLocale &arabicLocale()
{
    static const QLocale locale(QLocale::Arabic, QLocale::Egypt);
    return locale;
}

const QLocale &swahiliLocale()
{
    static const QLocale locale(QLocale::Swahili, QLocale::Kenya);
    return locale;
}

const QLocale &localeForLanguage(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    if (lower == QLatin1String("ar"))
        return arabicLocale();
    if (lower == QLatin1String("sw"))
        return swahiliLocale();
    return englishLocale();
}

QString dateTimeText(const QDateTime &when, const QLocale &locale)
{
    const QString pattern = locale.language() == QLocale::Arabic ? QStringLiteral("dd/MM/yyyy\u060C HH:mm:ss")
                                                                  : QStringLiteral("dd/MM/yyyy, HH:mm:ss");
    return locale.toString(when.toLocalTime(), pattern);
}

QString groupedAmount(double value, const QLocale &locale)
{
    // The digits come from the till's own rounding; the locale only writes them.
    const QString fixed = formatMoney(std::isfinite(value) ? value : 0);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString zero = locale.zeroDigit();
    const char16_t zeroDigit = zero.size() == 1 ? zero.at(0).unicode() : u'0';
    const QString group = locale.groupSeparator();
    QString text;
    text.reserve(fixed.size() * 2);
    if (negative)
        text += locale.negativeSign();
    const qsizetype start = negative ? 1 : 0;
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    for (qsizetype i = start; i < fixed.size(); ++i) {
        if (i == point) {
            text += locale.decimalPoint();
            continue;
        }
        if (i > start && i < point && (point - i) % 3 == 0)
            text += group;
        text += QChar(char16_t(zeroDigit + fixed.at(i).digitValue()));
    }
    return text;
}

QString kesAmount(double value, const QLocale &locale) { return QStringLiteral("KES ") + groupedAmount(value, locale); }

} // namespace tendaro
