#include "Navigation.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <stdexcept>

namespace tendaro {

namespace {

// Without an explicit icon the id doubles as the icon key. "general" passes "settings.general"
// because the table has no entry under its bare id.
NavEntry item(const char *id, const char *path, const char *title, const char *icon = nullptr)
{
    return NavEntry{QString::fromLatin1(id), QStringLiteral("item"), QString::fromLatin1(path), QString::fromLatin1(title),
                    QString::fromLatin1(icon ? icon : id), {}};
}

// The id is also the icon key here. With the default empty path the group has no page of its own,
// so search leaves it out and it is active only through its entries.
NavEntry group(const char *id, const char *title, QList<NavEntry> childs, const char *path = "")
{
    return NavEntry{QString::fromLatin1(id), QStringLiteral("root"), QString::fromLatin1(path), QString::fromLatin1(title),
                    QString::fromLatin1(id), std::move(childs)};
}

} // namespace

bool operator==(const NavEntry &a, const NavEntry &b)
{
    // Comparing the sizes here lets the loop below index both lists with the same position.
    if (a.id != b.id || a.type != b.type || a.path != b.path || a.title != b.title || a.icon != b.icon
        || a.childs.size() != b.childs.size())
        return false;
    for (qsizetype i = 0; i < a.childs.size(); ++i) {
        // Uses the inline != from the header, which calls this operator again, so the comparison
        // covers the whole subtree.
        if (a.childs.at(i) != b.childs.at(i))
            return false;
    }
    return true;
}

const QList<NavEntry> &navigationTree()
{
    static const QList<NavEntry> tree{
        group("till", QT_TRANSLATE_NOOP("Navigation", "Till"),
            {item("till.sell", "/pos", QT_TRANSLATE_NOOP("Navigation", "POS")),
                item("till.sales", "/pos/sales", QT_TRANSLATE_NOOP("Navigation", "Sales"))}),
        group("stock", QT_TRANSLATE_NOOP("Navigation", "Stock"),
            {item("stock.products", "/stock/products", QT_TRANSLATE_NOOP("Navigation", "Products")),
                item("stock.count", "/stock/count", QT_TRANSLATE_NOOP("Navigation", "Stock take")),
                item("stock.categories", "/stock/categories", QT_TRANSLATE_NOOP("Navigation", "Categories"))}),
        group("stores", QT_TRANSLATE_NOOP("Navigation", "Stores"),
            {item("stores.suppliers", "/stores/suppliers", QT_TRANSLATE_NOOP("Navigation", "Suppliers")),
                item("stores.requisitions", "/stores/requisitions", QT_TRANSLATE_NOOP("Navigation", "Requisitions")),
                item("stores.orders", "/stores/orders", QT_TRANSLATE_NOOP("Navigation", "Purchase orders")),
                item("stores.claims", "/stores/claims", QT_TRANSLATE_NOOP("Navigation", "Claims")),
                item("stores.rfqs", "/stores/rfqs", QT_TRANSLATE_NOOP("Navigation", "RFQs"))}),
        group("admin", QT_TRANSLATE_NOOP("Navigation", "Admin"),
            {item("admin.members", "/admin/members", QT_TRANSLATE_NOOP("Navigation", "Members")),
                item("admin.activity", "/admin/activity", QT_TRANSLATE_NOOP("Navigation", "Activity")),
                item("admin.expenses", "/admin/expenses", QT_TRANSLATE_NOOP("Navigation", "Expenses")),
                item("admin.reports", "/admin/reports", QT_TRANSLATE_NOOP("Navigation", "Reports")),
                item("admin.sync", "/admin/sync", QT_TRANSLATE_NOOP("Navigation", "Sync"))}),
        group("settings", QT_TRANSLATE_NOOP("Navigation", "Settings"),
            {item("general", "/settings/general", QT_TRANSLATE_NOOP("Navigation", "General"), "settings.general"),
                item("appearance", "/settings/appearance", QT_TRANSLATE_NOOP("Navigation", "Appearance"),
                    "settings.appearance")},
            "/settings"),
    };
    return tree;
}

const QHash<QString, QString> &navigationIcons()
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("till"), QStringLiteral("point_of_sale")},
        {QStringLiteral("till.sell"), QStringLiteral("shopping_cart")},
        {QStringLiteral("till.sales"), QStringLiteral("receipt_long")},
        {QStringLiteral("stock"), QStringLiteral("inventory_2")},
        {QStringLiteral("stock.products"), QStringLiteral("category")},
        {QStringLiteral("stock.count"), QStringLiteral("fact_check")},
        {QStringLiteral("stock.categories"), QStringLiteral("label")},
        {QStringLiteral("stores"), QStringLiteral("local_shipping")},
        {QStringLiteral("stores.suppliers"), QStringLiteral("storefront")},
        {QStringLiteral("stores.requisitions"), QStringLiteral("assignment")},
        {QStringLiteral("stores.orders"), QStringLiteral("receipt_long")},
        {QStringLiteral("stores.claims"), QStringLiteral("assignment_return")},
        {QStringLiteral("stores.rfqs"), QStringLiteral("request_quote")},
        {QStringLiteral("admin"), QStringLiteral("admin_panel_settings")},
        {QStringLiteral("admin.members"), QStringLiteral("group")},
        {QStringLiteral("admin.activity"), QStringLiteral("history")},
        {QStringLiteral("admin.expenses"), QStringLiteral("payments")},
        {QStringLiteral("admin.reports"), QStringLiteral("bar_chart")},
        {QStringLiteral("admin.sync"), QStringLiteral("sync")},
        {QStringLiteral("settings"), QStringLiteral("settings")},
        {QStringLiteral("settings.general"), QStringLiteral("tune")},
        {QStringLiteral("settings.appearance"), QStringLiteral("palette")},
    };
    return icons;
}

QString navigationIcon(const QString &key)
{
    const auto found = navigationIcons().constFind(key);
    // Throwing makes a missing icon show up as soon as the entry is converted for a view, instead
    // of as a blank picture.
    if (found == navigationIcons().cend())
        throw std::logic_error(QStringLiteral("Icon %1 not found in navigationIcons").arg(key).toStdString());
    return *found;
}

QString navigationTitle(const QString &title)
{
    return QCoreApplication::translate("Navigation", title.toUtf8().constData());
}

bool isLocalStorePath(const QString &path) { return path == QLatin1String("/admin/sync"); }

// Decides from the leaves upwards and keeps the original order. A group's own path is not checked:
// "/settings" stays as long as one of its entries does.
QList<NavEntry> filterNavigation(const QList<NavEntry> &tree, const CanFunction &can, bool localStore)
{
    QList<NavEntry> kept;
    for (const NavEntry &entry : tree) {
        if (!entry.childs.isEmpty()) {
            // Works on a copy, since the entries passed in belong to the caller's tree.
            NavEntry trimmed = entry;
            trimmed.childs = filterNavigation(entry.childs, can, localStore);
            if (!trimmed.childs.isEmpty())
                kept.append(trimmed);
        } else if (!entry.path.isEmpty()) {
            // Both conditions must hold: "/admin/sync" is dropped without the local store even
            // when the user may open it.
            if (canOpenPath(entry.path, can) && (localStore || !isLocalStorePath(entry.path)))
                kept.append(entry);
        } else {
            // An entry with neither childs nor a path, such as a divider, has nothing to check and
            // is kept.
            kept.append(entry);
        }
    }
    return kept;
}

QList<NavEntry> flattenForSearch(const QList<NavEntry> &tree)
{
    QList<NavEntry> flat;
    for (const NavEntry &entry : tree) {
        // A skipped entry still has its childs visited below. "Stock" has no path and is left out
        // while its three entries are listed; "Settings" has one and comes just before its own
        // entries.
        if (!entry.path.isEmpty() && entry.type != QLatin1String("collapse"))
            flat.append(entry);
        flat.append(flattenForSearch(entry.childs));
    }
    return flat;
}

bool isActivePath(const QString &entryPath, const QString &currentPath)
{
    // An empty path would otherwise count as a leading part of any path that starts with "/".
    if (entryPath.isEmpty())
        return false;
    // Equality is tested first, so after startsWith the current path is longer and the index is in
    // range. "/stock/products/12" matches "/stock/products", but "/stock/products2" does not,
    // because the next character is not "/".
    return currentPath == entryPath
           || (currentPath.startsWith(entryPath) && currentPath.at(entryPath.size()) == QLatin1Char('/'));
}

QVariantList navigationValues(const QList<NavEntry> &tree)
{
    QVariantList values;
    for (const NavEntry &entry : tree) {
        values.append(QVariantMap {{QStringLiteral("id"), entry.id}, {QStringLiteral("type"), entry.type},
            {QStringLiteral("divider"), entry.type == QLatin1String("divider")}, {QStringLiteral("path"), entry.path},
            {QStringLiteral("title"), navigationTitle(entry.title)}, {QStringLiteral("iconKey"), entry.icon},
            {QStringLiteral("icon"), navigationIcon(entry.icon)},
            {QStringLiteral("childs"), navigationValues(entry.childs)}});
    }
    return values;
}

} // namespace tendaro
