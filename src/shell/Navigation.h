#pragma once

#include "RouteAccess.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tendaro {

struct NavEntry
{
    QString id;
    QString type; // "root", "item", "collapse" or "divider"
    QString path; // empty: none
    QString title;
    QString icon; // key into navigationIcons
    QList<NavEntry> childs;
};

bool operator==(const NavEntry &a, const NavEntry &b);
inline bool operator!=(const NavEntry &a, const NavEntry &b) { return !(a == b); }

const QList<NavEntry> &navigationTree();
// Icon key -> Material icon name.
const QHash<QString, QString> &navigationIcons();
// The picture of an icon key; a key without one is a programming error.
QString navigationIcon(const QString &key);

// The tree trimmed to what the user may open; a group left empty goes too.
// Entries about the till's own data (the sync queue) only with the local store.
QList<NavEntry> filterNavigation(const QList<NavEntry> &tree, const CanFunction &can, bool localStore = false);
// Whether the entry's path is only shown with the local store.
// A navigation or route title (kept in English) in the language shown.
QString navigationTitle(const QString &title);
bool isLocalStorePath(const QString &path);
// Every entry with a path that is not a "collapse", groups and entries alike, in order.
QList<NavEntry> flattenForSearch(const QList<NavEntry> &tree);
// The entry whose path is the current path or a leading part of it followed by "/".
bool isActivePath(const QString &entryPath, const QString &currentPath);

// For the views: maps with id, type, divider (whether it is one), path, title, icon (the Material name) and childs.
QVariantList navigationValues(const QList<NavEntry> &tree);

} // namespace tendaro
