#include "RowsModel.h"

namespace tendaro {

RowsModel::RowsModel(QObject *parent) : QAbstractListModel(parent) {}

int RowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariantMap &row = m_rows.at(index.row()).map();
    switch (role) {
    case RowRole:
        return row;
    case CellsRole:
        return m_cells ? m_cells(row) : QStringList();
    case KeyRole:
        return m_key ? m_key(row) : QString::number(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> RowsModel::roleNames() const
{
    return {{RowRole, "row"}, {CellsRole, "cells"}, {KeyRole, "rowKey"}};
}

void RowsModel::setRows(QList<ListRow> rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void RowsModel::setCellsFunction(CellsFunction cells)
{
    m_cells = std::move(cells);
    refreshCells();
}

void RowsModel::setKeyFunction(KeyFunction key) { m_key = std::move(key); }

void RowsModel::refreshCells()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {CellsRole});
}

} // namespace tendaro
