#pragma once

#include <QString>
#include <QVariant>

namespace tendaro {

// "KES 1,234.50": the value as a number (empty or not a finite number is 0),
// grouped in thousands with exactly two decimals.
QString formatKes(const QVariant &value);

// A count with thousands grouping, as the rest of the terminal writes
// numbers: 10000 gives "10,000".
QString formatCount(qint64 count);

// The name shown for a user: full name, else name, else "Account".
QString displayName(const QString &fullName, const QString &name);
// Initials from the display name, or from the phone when the display name is
// "Account": no word gives "?", one word its first two characters, more the
// first character of each of the first two; upper case.
QString initialsFor(const QString &displayName, const QString &phone);

} // namespace tendaro
