#include "NavigationState.h"

#include "FuzzySearch.h"
#include "records/LanguageNotice.h"
#include "session/PermissionsProvider.h"

#include <QVariantMap>

namespace tendaro {

NavigationState::NavigationState(QObject *parent)
    : QObject(parent)
{
    rebuild();
    onLanguageChange(this, [this] {
        m_values = navigationValues(m_tree);
        Q_EMIT treeChanged();
    });
}

void NavigationState::follow(PermissionsProvider *permissions)
{
    // The lambda is stored and may outlive the provider, so it holds a guarded pointer rather than
    // a raw one.
    QPointer<PermissionsProvider> guarded(permissions);
    m_can = [guarded](const QString &key) { return !guarded || guarded->can(key); };
    connect(permissions, &PermissionsProvider::answerChanged, this, &NavigationState::rebuild);
    connect(permissions, &PermissionsProvider::readyChanged, this, &NavigationState::rebuild);
    rebuild();
}

void NavigationState::setCan(const CanFunction &can)
{
    m_can = can;
    rebuild();
}

// An empty function ends the override, and rebuild falls back to m_can.
void NavigationState::setOverride(const CanFunction &can)
{
    m_override = can;
    rebuild();
}

void NavigationState::setLocalStore(bool local)
{
    if (local == m_localStore)
        return;
    m_localStore = local;
    rebuild();
}

void NavigationState::rebuild()
{
    QList<NavEntry> trimmed = filterNavigation(navigationTree(), m_override ? m_override : m_can, m_localStore);
    // Skips the signal when the same entries remain, so views are not reloaded for nothing. An
    // empty tree does not take this return.
    if (trimmed == m_tree && !m_values.isEmpty())
        return;
    // Both forms are replaced before the signal, so a handler reads a matching pair.
    m_tree = std::move(trimmed);
    m_values = navigationValues(m_tree);
    Q_EMIT treeChanged();
}

QVariantList NavigationState::search(const QString &query) const
{
    const QList<NavEntry> flat = flattenForSearch(m_tree);
    QList<QString> shown;
    QList<QString> english;
    for (const NavEntry &entry : flat) {
        shown.append(navigationTitle(entry.title));
        english.append(entry.title);
    }
    // The titles as shown first; the English ones still find a screen for
    // someone who knows its English name.
    QList<int> found = fuzzySearch(query, shown);
    if (shown != english) {
        for (int index : fuzzySearch(query, english)) {
            if (found.size() < kFuzzyMaxResults && !found.contains(index))
                found.append(index);
        }
    }
    QVariantList results;
    for (int index : std::as_const(found)) {
        const NavEntry &entry = flat.at(index);
        const QString &title = shown.at(index);
        QVariantList pieces;
        for (const auto &[text, marked] : markOccurrences(title, query.trimmed()))
            pieces.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("marked"), marked}});
        results.append(QVariantMap {{QStringLiteral("title"), title}, {QStringLiteral("path"), entry.path},
            {QStringLiteral("icon"), navigationIcon(entry.icon)}, {QStringLiteral("pieces"), pieces}});
    }
    return results;
}

bool NavigationState::isActive(const QString &entryPath, const QString &currentPath) const
{
    if (!isActivePath(entryPath, currentPath))
        return false;
    // The deepest entry holding the path is the one shown: "/pos/sales" lights Sales, not POS too.
    for (const NavEntry &entry : flattenForSearch(m_tree)) {
        if (entry.path.size() > entryPath.size() && isActivePath(entry.path, currentPath))
            return false;
    }
    return true;
}

QString NavigationState::groupFor(const QString &currentPath) const
{
    for (const NavEntry &group : m_tree) {
        // Matters for groups with a path: "/settings/general" already matches "/settings" here. A
        // group without one falls through to its entries.
        if (isActivePath(group.path, currentPath))
            return group.id;
        for (const NavEntry &entry : group.childs) {
            if (isActivePath(entry.path, currentPath))
                return group.id;
        }
    }
    // The id is empty only when nothing at all is left in the tree.
    return m_tree.isEmpty() ? QString() : m_tree.first().id;
}

} // namespace tendaro
