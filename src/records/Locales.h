#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tendaro {

// English (Kenya): the locale of every text that stays English whatever the
// language on screen (receipts, printed slips, files, error texts) and of the
// order of names.
const QLocale &englishLocale();
// Arabic with Arabic-Indic digits: the locale of the Arabic setting.
const QLocale &arabicLocale();
// Kiswahili (Kenya): "Jumatatu, 14 Desemba 2026".
const QLocale &swahiliLocale();
// The locale of a language code: Arabic for "ar", Kiswahili for "sw",
// English for any other.
const QLocale &localeForLanguage(const QString &code);

// "05/03/2026, 11:03:07" in local time, in the locale's digits (and comma).
QString dateTimeText(const QDateTime &when, const QLocale &locale = englishLocale());

// "1,234.50" in the locale's digits and separators: two decimals, halves
// rounded away from zero on the value's shortest decimal form (what was
// typed, not its binary neighbour); not a finite number is 0.
QString groupedAmount(double value, const QLocale &locale = englishLocale());
// "KES 1,234.50", rounded as groupedAmount.
QString kesAmount(double value, const QLocale &locale = englishLocale());

} // namespace tendaro
