#include "StoreLists.h"

#include "store/ShopStore.h"

namespace tendaro {

namespace {

template <typename T> QCoro::Task<Page<QVariantMap>> asMaps(QCoro::Task<Page<T>> task)
{
    const Page<T> page = co_await std::move(task);
    Page<QVariantMap> maps;
    maps.meta = page.meta;
    maps.rows.reserve(page.rows.size());
    for (const T &row : page.rows)
        maps.rows.append(row.toJson().toVariantMap());
    co_return maps;
}

template <typename T> ListOperation bind(ShopStore *store, QCoro::Task<Page<T>> (ShopStore::*list)(ListQuery))
{
    return [store, list](ListQuery query) { return asMaps((store->*list)(std::move(query))); };
}

} // namespace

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
            QStringLiteral("listRfqs"),     QStringLiteral("listMembers")};
}

} // namespace tendaro
