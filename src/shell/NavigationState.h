#pragma once

#include "Navigation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class PermissionsProvider;

// The navigation the signed-in user may open, for both frames and the search.
class NavigationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the NavigationState")
    Q_PROPERTY(QVariantList tree READ tree NOTIFY treeChanged)

public:
    explicit NavigationState(QObject *parent = nullptr);

    // Follows the permissions: the tree is trimmed again whenever they change.
    void follow(PermissionsProvider *permissions);
    void setCan(const CanFunction &can);
    // Takes precedence over the permissions while set.
    void setOverride(const CanFunction &can);
    // Whether the run keeps shop data on the till (the sync queue's entry).
    void setLocalStore(bool local);

    QVariantList tree() const { return m_values; }
    const QList<NavEntry> &entries() const { return m_tree; }

    // Up to ten entries for the search dialog, best first, found by the title
    // shown or by its English one: title (as shown), path, and
    // the title cut into pieces with each occurrence of the query marked.
    Q_INVOKABLE QVariantList search(const QString &query) const;
    Q_INVOKABLE bool isActive(const QString &entryPath, const QString &currentPath) const;
    // The group holding the current path, for the rail; the first group when none does.
    Q_INVOKABLE QString groupFor(const QString &currentPath) const;

Q_SIGNALS:
    void treeChanged();

private:
    void rebuild();

    CanFunction m_can = [](const QString &) { return true; };
    CanFunction m_override;
    bool m_localStore = false;
    QList<NavEntry> m_tree;
    QVariantList m_values;
};

} // namespace tendaro
