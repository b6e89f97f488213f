#pragma once

// Small readers shared by the record normalisers; not part of the public API.

#include "Conversions.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace tendaro::detail {

// The source object of a normaliser; an answer may come wrapped in `data`.
inline QJsonObject sourceObject(const QJsonValue &value)
{
    return unwrapData(value).toObject();
}

inline bool isEmptyValue(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty());
}

// `key`, else `otherKey` when the first is absent or empty.
inline QJsonValue either(const QJsonObject &source, QLatin1String key, QLatin1String otherKey)
{
    const QJsonValue first = source.value(key);
    return isEmptyValue(first) ? source.value(otherKey) : first;
}

inline QString text(const QJsonObject &source, const char *key, const QString &fallback = {})
{
    return toText(source.value(QLatin1String(key)), fallback);
}

// Both empty reads as the fallback: toJson writes the first key alone, and an
// empty first key with no second must read back the same.
inline QString text(const QJsonObject &source, const char *key, const char *otherKey, const QString &fallback = {})
{
    const QJsonValue value = either(source, QLatin1String(key), QLatin1String(otherKey));
    return isEmptyValue(value) ? fallback : toText(value, fallback);
}

inline double number(const QJsonObject &source, const char *key)
{
    return toNumber(source.value(QLatin1String(key)));
}

// Text, or nothing when the source has null or no value.
inline std::optional<QString> optionalText(const QJsonObject &source, const char *key)
{
    const QJsonValue value = source.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return toText(value);
}

inline QJsonValue jsonOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QVariant variantOrNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

inline QJsonArray listOrEmpty(const QJsonObject &source, const char *key)
{
    return source.value(QLatin1String(key)).toArray();
}

} // namespace tendaro::detail
