#pragma once

#include "records/Locales.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tendaro {

struct Sale;

// The one home of money and counts on screen. Without a locale they are
// written in English, as receipts, printed slips and files always are; texts
// shown to people pass displayLocale().

// The locale of the chosen language (LocaleProvider keeps it): English
// (Kenya), or Arabic with Arabic-Indic digits.
const QLocale &displayLocale();
void setDisplayLocale(const QLocale &locale);

// "1,234.50": thousands separators and two decimals, halves rounded away
// from zero on the value's shortest decimal form (what was typed, not its
// binary neighbour); not a finite number is 0.
QString formatAmount(double value, const QLocale &locale = englishLocale());
// "KES 1,234.50", rounded as formatAmount.
QString formatKes(double value, const QLocale &locale = englishLocale());
// The same of a number or a decimal text; empty or not a number is 0.
QString formatKes(const QVariant &value, const QLocale &locale = englishLocale());

// Counts and quantities with thousands grouping: "10,000", "15.5" (at most
// three decimals); not a finite number is 0.
QString formatCount(double value, const QLocale &locale = englishLocale());

// The dash that stands in a table or a detail for nothing to show.
inline QString emptyDash() { return QStringLiteral("—"); }
// The text, or the dash when it is empty or blank.
QString orDash(const QString &text);

// The name shown for a user: full name, else name, else the fallback.
QString displayName(const QString &fullName, const QString &name, const QString &fallback = QStringLiteral("Account"));
// Initials from the display name, or from the phone when the display name is
// "Account": no word gives "?", one word its first two characters, more the
// first character of each of the first two; upper case.
QString initialsFor(const QString &displayName, const QString &phone);

// The number people read for a sale, on the receipt and the screens: its
// receipt number ("03-000127") when the till that made it had one, else the
// server's id once it has one, else the till's own.
QString displayNumber(const Sale &sale);

} // namespace tendaro
