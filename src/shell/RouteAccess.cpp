#include "RouteAccess.h"

namespace tendaro {

const QList<RouteAccess> &routeAccessTable()
{
    static const QList<RouteAccess> table{
        {QStringLiteral("/pos"), QStringLiteral("createSale")},
        {QStringLiteral("/stock/products"), QStringLiteral("readProducts")},
        {QStringLiteral("/stock/categories"), QStringLiteral("readProducts")},
        {QStringLiteral("/stock/count"), QStringLiteral("updateProduct")},
        {QStringLiteral("/stores"), QStringLiteral("readProcurement")},
        {QStringLiteral("/admin/reports"), QStringLiteral("viewOwnReports")},
        {QStringLiteral("/admin/expenses"), QStringLiteral("viewOwnReports")},
        {QStringLiteral("/admin/members"), QStringLiteral("manageTeam")},
        {QStringLiteral("/admin/activity"), QStringLiteral("viewActivity")},
        {QStringLiteral("/settings"), std::nullopt},
    };
    return table;
}

std::optional<QString> requiredPermission(const QString &path)
{
    const RouteAccess *best = nullptr;
    for (const RouteAccess &row : routeAccessTable()) {
        // Equality is tested first, so path.at runs only on a path longer than the prefix:
        // "/stores" has 7 characters, "/stores/x" matches by the "/" at index 7, "/storesx" does
        // not.
        const bool matches = path == row.prefix
                             || (path.startsWith(row.prefix) && path.at(row.prefix.size()) == QLatin1Char('/'));
        if (matches && (!best || row.prefix.size() > best->prefix.size()))
            best = &row;
    }
    return best ? best->permission : std::nullopt;
}

bool canOpenPath(const QString &path, const CanFunction &can)
{
    const std::optional<QString> permission = requiredPermission(path);
    // A path that no row matches yields no key either, so it opens just as "/settings" does.
    return !permission || can(*permission);
}

QString landingPath(const CanFunction &can, bool desktopHost)
{
    if (desktopHost && can(QStringLiteral("createSale")))
        return QStringLiteral("/pos");
    // "/stores" is put off until after the loop: a user with readProcurement and viewOwnReports
    // lands on "/admin/reports", although "/stores" comes earlier in the table.
    for (const RouteAccess &row : routeAccessTable()) {
        if (!row.permission || row.prefix == QLatin1String("/pos") || row.prefix == QLatin1String("/stores"))
            continue;
        if (can(*row.permission))
            return row.prefix;
    }
    if (can(QStringLiteral("readProcurement")))
        return QStringLiteral("/stores/suppliers");
    return QStringLiteral("/settings/general");
}

} // namespace tendaro
