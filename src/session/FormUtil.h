/*
 * Converts field errors to a QVariantMap, which QML can read as an object by field name.
 */
#pragma once

#include "FormRules.h"

#include <QVariantMap>

namespace tendaro {

inline QVariantMap toVariantMap(const FieldErrors &errors)
{
    QVariantMap map;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace tendaro
