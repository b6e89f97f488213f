/*
 * Declares a list model that QML can read but not create, keeping the finished texts beside each
 * item so that a view has no formatting to do.
 */
#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The entries of a picker's drop-down list: the item, its label and detail.
class PickerEntries : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pickers own their entries")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, DetailRole, ItemRole };

    struct Entry
    {
        QVariantMap item;
        QString label;
        QString detail;
        // Compares the whole item map as well as both texts, so a change in a field that is not
        // displayed still makes setEntries replace the list.
        bool operator==(const Entry &) const = default;
    };

    explicit PickerEntries(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }
    void setEntries(QList<Entry> entries);
    // A row out of range, such as -1, gives an empty string, because value() falls back to a
    // default Entry.
    Q_INVOKABLE QString labelAt(int row) const { return m_entries.value(row).label; }

Q_SIGNALS:
    void countChanged();

private:
    QList<Entry> m_entries;
};

} // namespace tendaro
