#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tendaro {

// Answers whether the signed-in user holds a permission key.
using CanFunction = std::function<bool(const QString &key)>;

struct RouteAccess
{
    QString prefix;
    std::optional<QString> permission; // none: open to every signed-in user
};

// Path prefixes and the permission each needs, in the order that decides.
const QList<RouteAccess> &routeAccessTable();

// The permission of the longest matching row; a prefix matches only when the
// path ends there or goes on with "/".
std::optional<QString> requiredPermission(const QString &path);
bool canOpenPath(const QString &path, const CanFunction &can);
// The user's first screen.
QString landingPath(const CanFunction &can, bool desktopHost);

} // namespace tendaro
