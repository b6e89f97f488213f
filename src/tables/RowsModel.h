#pragma once

#include "StoreLists.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

// The rows of a list as a real model, so a page of 200 scrolls smoothly:
// each row's record ("row"), the texts of its cells ("cells", when the owner
// knows the columns) and its identity ("rowKey"). Rows stay the records they
// came as until a view reads one.
class RowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists and tables own their rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1, CellsRole, KeyRole };
    using CellsFunction = std::function<QStringList(const QVariantMap &)>;
    using KeyFunction = std::function<QString(const QVariantMap &)>;

    explicit RowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<ListRow> &rows() const { return m_rows; }
    void setRows(QList<ListRow> rows);
    void setCellsFunction(CellsFunction cells);
    void setKeyFunction(KeyFunction key);
    // The cells of every row were computed from columns that changed.
    void refreshCells();

    Q_INVOKABLE QVariantMap get(int row) const { return m_rows.value(row).map(); }

Q_SIGNALS:
    void countChanged();

private:
    QList<ListRow> m_rows;
    CellsFunction m_cells;
    KeyFunction m_key;
};

} // namespace tendaro
