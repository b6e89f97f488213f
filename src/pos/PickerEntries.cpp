/*
 * Serves a picker's entries to a view by role and replaces them as a whole through setEntries, the
 * one place where the list changes.
 */
#include "PickerEntries.h"

namespace tendaro {

PickerEntries::PickerEntries(QObject *parent) : QAbstractListModel(parent) {}

int PickerEntries::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant PickerEntries::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case LabelRole:
        return entry.label;
    case DetailRole:
        return entry.detail;
    case ItemRole:
        return entry.item;
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerEntries::roleNames() const
{
    return {{LabelRole, "label"}, {DetailRole, "detail"}, {ItemRole, "item"}};
}

void PickerEntries::setEntries(QList<Entry> entries)
{
    // An equal list skips the reset, which would make views rebuild their delegates. countChanged
    // goes out only when the size differs, so 3 entries replaced by 3 others reset the model
    // without it.
    if (entries == m_entries)
        return;
    const int before = count();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

} // namespace tendaro
