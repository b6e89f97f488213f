#include "StoreLists.h"

#include "store/ShopStore.h"

namespace tendaro {

namespace {

template <typename T> QCoro::Task<Page<ListRow>> asRows(QCoro::Task<Page<T>> task)
{
    Page<T> page = co_await std::move(task);
    Page<ListRow> rows;
    rows.meta = page.meta;
    rows.rows.reserve(page.rows.size());
    for (T &row : page.rows)
        rows.rows.append(ListRow::of(std::move(row)));
    co_return rows;
}

template <typename T> ListOperation bind(ShopStore *store, QCoro::Task<Page<T>> (ShopStore::*list)(ListQuery))
{
    return [store, list](ListQuery query) { return asRows((store->*list)(std::move(query))); };
}

} // namespace

ListRow::ListRow(QVariantMap map) : m_state(std::make_shared<State>())
{
    m_state->map = std::move(map);
    m_state->converted = true;
}

const QVariantMap &ListRow::map() const
{
    static const QVariantMap none;
    if (!m_state)
        return none;
    if (!m_state->converted) {
        m_state->map = m_state->convert();
        m_state->converted = true;
    }
    return m_state->map;
}

QList<ListRow> listRows(QList<QVariantMap> maps)
{
    QList<ListRow> rows;
    rows.reserve(maps.size());
    for (QVariantMap &map : maps)
        rows.append(ListRow(std::move(map)));
    return rows;
}

QList<QVariantMap> rowMaps(const QList<ListRow> &rows)
{
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (const ListRow &row : rows)
        maps.append(row.map());
    return maps;
}

ListOperation storeListOperation(ShopStore *store, const QString &name)
{
    if (!store)
        return {};
    if (name == QLatin1String("listProducts"))
        return bind(store, &ShopStore::listProducts);
    if (name == QLatin1String("listCategories"))
        return bind(store, &ShopStore::listCategories);
    if (name == QLatin1String("listCustomers"))
        return bind(store, &ShopStore::listCustomers);
    if (name == QLatin1String("listSales"))
        return bind(store, &ShopStore::listSales);
    if (name == QLatin1String("listCreditNotes"))
        return bind(store, &ShopStore::listCreditNotes);
    if (name == QLatin1String("listExpenses"))
        return bind(store, &ShopStore::listExpenses);
    if (name == QLatin1String("listSuppliers"))
        return bind(store, &ShopStore::listSuppliers);
    if (name == QLatin1String("listRequisitions"))
        return bind(store, &ShopStore::listRequisitions);
    if (name == QLatin1String("listOrders"))
        return bind(store, &ShopStore::listOrders);
    if (name == QLatin1String("listClaims"))
        return bind(store, &ShopStore::listClaims);
    if (name == QLatin1String("listRfqs"))
        return bind(store, &ShopStore::listRfqs);
    if (name == QLatin1String("listMembers"))
        return bind(store, &ShopStore::listMembers);
    return {};
}

QStringList storeListOperationNames()
{
    return {QStringLiteral("listProducts"), QStringLiteral("listCategories"), QStringLiteral("listCustomers"),
            QStringLiteral("listSales"),    QStringLiteral("listExpenses"),   QStringLiteral("listSuppliers"),
            QStringLiteral("listRequisitions"), QStringLiteral("listOrders"), QStringLiteral("listClaims"),
            QStringLiteral("listRfqs"),     QStringLiteral("listMembers"),    QStringLiteral("listCreditNotes")};
}

} // namespace tendaro
