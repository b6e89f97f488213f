#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tendaro {

// Absent (Undefined) or null gives the default; everything else its text form:
// numbers in shortest decimal form, booleans as true/false.
QString toText(const QJsonValue &value, const QString &fallback = {});

// Reads a decimal number: blanks around it are ignored, empty text and null
// read as 0, booleans as 1 and 0. Anything else that is not a finite number,
// absence included, gives the default.
double toNumber(const QJsonValue &value, double fallback = 0);
// The same for a text: a number written as text, 0 when blank.
double toNumber(const QString &text, double fallback = 0);

// Two decimals, halves rounded away from zero on the number's shortest
// decimal form, so 1.005 gives "1.01" as a cashier would expect.
QString formatMoney(double amount);

// Current time from Clock::instance() as ISO 8601 UTC with milliseconds and Z.
QString nowIso();

// The value of `data` when the value is an object that has that key.
QJsonValue unwrapData(const QJsonValue &value);

// The list inside a server answer: the answer itself when it is a list, else
// the first of results, items, rows, records that is a list.
QJsonArray extractList(const QJsonValue &value);

// prefix-<random v4 uuid>, the uuid from UuidSource::instance().
QString newLocalId(const QString &prefix);

// A local database row as a source object for the normalisers. SQL NULL
// becomes null. Flags are stored as 0/1, but the normalisers only honour a
// real boolean false, so the columns named in boolColumns are turned into
// booleans here.
QJsonObject rowToJson(const QVariantMap &row, const QStringList &boolColumns = {});

} // namespace tendaro
