/*
 * Turns loosely typed JSON, text and database values into plain text, numbers, lists and booleans,
 * and makes money texts, timestamps and local ids. Reading a number tries a quick parse of plain
 * digits first and falls back on Qt's own. The JSON form of toNumber hands texts to the text form,
 * and rowToJson relies on it for its flags.
 */
#include "Conversions.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <optional>

namespace tendaro {

namespace {

// Shortest round-trip digits in fixed notation, the way a script runtime prints
// numbers, with exponents only for very large or very small values.
QString numberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    const double magnitude = std::fabs(value);
    // Outside these bounds fixed notation would run to long rows of zeros, so 'g' is used, which
    // may write an exponent.
    if (magnitude >= 1e21 || magnitude < 1e-6)
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Adds one unit in the last place of a digit string, e.g. "0999" -> "1000".
QString incrementDigits(QString digits)
{
    // Carries from the right: each 9 becomes 0 until a smaller digit takes the one, so "1299"
    // gives "1300".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // Reached only when every digit was 9: "999" has become "000" and now gains a leading 1.
    return QLatin1Char('1') + digits;
}

} // namespace

QString toText(const QJsonValue &value, const QString &fallback)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return fallback;
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return fallback;
}

namespace {

// Money and quantities are plain decimals ("1250.00"): read them without
// QString::toDouble's detour through the locale, which every scan paid for
// on every cart line. Anything else takes the long way, with its rules.
std::optional<double> plainDecimal(const QString &text)
{
    // The size of the stack buffer below; a longer text goes the slower way through QString.
    constexpr qsizetype kLongest = 40;
    if (text.isEmpty() || text.size() > kLongest)
        return std::nullopt;
    char ascii[kLongest];
    qsizetype length = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-'))
            return std::nullopt;
        ascii[length++] = char(u);
    }
    double number = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, number, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use: "1.2.3" reads as 1.2 with end short
    // of the text, which must not count as a number.
    if (error != std::errc() || end != ascii + length)
        return std::nullopt;
    return number;
}

} // namespace

double toNumber(const QString &value, double fallback)
{
    if (const std::optional<double> plain = plainDecimal(value))
        return std::isfinite(*plain) ? *plain : fallback;
    const QString text = value.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

double toNumber(const QJsonValue &value, double fallback)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? number : fallback;
    }
    case QJsonValue::String:
        return toNumber(value.toString(), fallback);
    case QJsonValue::Undefined:
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return fallback;
}

QString formatMoney(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    const bool negative = amount < 0;
    // Works on digits rather than on amount * 100, which for 1.005 falls just below 100.5 and
    // would round down. Here "1.005" splits into "1" and "005", the third decimal rounds up, and
    // cents goes from "100" to "101", giving "1.01".
    const QString digits = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);

    const bool roundUp = fraction.size() > 2 && fraction[2] >= QLatin1Char('5');
    fraction = fraction.left(2).leftJustified(2, QLatin1Char('0'));
    // Joined without the point so that a carry can cross it: 9.995 gives "999", then "1000", then
    // "10.00".
    QString cents = whole + fraction;
    if (roundUp)
        cents = incrementDigits(cents);
    whole = cents.left(cents.size() - 2);
    fraction = cents.right(2);

    // Keeps the sign off an amount that rounds to nothing: -0.001 gives "0.00".
    const bool isZero = whole == QLatin1String("0") && fraction == QLatin1String("00");
    return (negative && !isZero ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

QString nowIso()
{
    return Clock::instance().nowUtc().toUTC().toString(Qt::ISODateWithMs);
}

QJsonValue unwrapData(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const auto it = object.constFind(QLatin1String("data"));
        // Only the key's presence counts, so a `data` of null is returned as null. Just one layer
        // is taken off.
        if (it != object.constEnd())
            return it.value();
    }
    return value;
}

QJsonArray extractList(const QJsonValue &value)
{
    const QJsonValue inner = unwrapData(value);
    if (inner.isArray())
        return inner.toArray();
    if (inner.isObject()) {
        const QJsonObject object = inner.toObject();
        // A key whose value is not a list is passed over and the next one tried.
        for (const char *key : {"results", "items", "rows", "records"}) {
            const QJsonValue candidate = object.value(QLatin1String(key));
            if (candidate.isArray())
                return candidate.toArray();
        }
    }
    return {};
}

QString newLocalId(const QString &prefix)
{
    return prefix + QLatin1Char('-') + UuidSource::instance().newUuid().toLower();
}

QJsonObject rowToJson(const QVariantMap &row, const QStringList &boolColumns)
{
    QJsonObject object = QJsonObject::fromVariantMap(row);
    for (const QString &column : boolColumns) {
        const auto it = object.find(column);
        // Null must be skipped: toNumber reads it as 0, which would turn an unknown flag into
        // false.
        if (it == object.end() || it.value().isNull() || it.value().isBool())
            continue;
        // The iterator's value is a reference into the object, so this assignment changes the
        // object itself.
        it.value() = toNumber(it.value()) != 0;
    }
    return object;
}

} // namespace tendaro
