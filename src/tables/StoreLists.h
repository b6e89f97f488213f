#pragma once

#include "records/ListQuery.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace tendaro {

class ShopStore;

// One row of a list: the record as it came, read as a plain map of its wire
// fields only when something reads it. A page of 25 reaches its model without
// 25 conversions nobody looks at; copies share the map once it is built.
class ListRow
{
public:
    ListRow() = default;
    // A row that is already a map (lists built in memory, tests).
    ListRow(QVariantMap map);
    // A record with toJson(): converted on first read.
    template <typename T> static ListRow of(T record)
    {
        ListRow row;
        row.m_state = std::make_shared<RecordState<T>>(std::move(record));
        return row;
    }

    const QVariantMap &map() const;
    // Code that reads rows as maps reads a row as one.
    operator const QVariantMap &() const { return map(); }
    QVariant value(const QString &field) const { return map().value(field); }

private:
    struct State
    {
        virtual ~State() = default;
        virtual QVariantMap convert() const { return {}; }
        QVariantMap map;
        bool converted = false;
    };
    template <typename T> struct RecordState final : State
    {
        explicit RecordState(T value) : record(std::move(value)) {}
        QVariantMap convert() const override { return record.toJson().toVariantMap(); }
        T record;
    };
    std::shared_ptr<State> m_state;
};

QList<ListRow> listRows(QList<QVariantMap> maps);
QList<QVariantMap> rowMaps(const QList<ListRow> &rows);

// A list operation of the store, so lists, tables and exports treat every
// record alike.
using ListOperation = std::function<QCoro::Task<Page<ListRow>>(ListQuery)>;

// The store's list operation of that name ("listProducts", "listSuppliers"…);
// empty for a name the store does not have.
ListOperation storeListOperation(ShopStore *store, const QString &name);
QStringList storeListOperationNames();

} // namespace tendaro
