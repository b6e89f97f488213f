// How the in-memory list helpers scale with the size of a shop's catalogue.
// Read the figures as ratios between sizes, not as absolute times.

#include "records/ListHelpers.h"
#include "records/Product.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QRandomGenerator>

#include <map>

using namespace tendaro;

namespace {

// Times queryRows and lookupRows over made-up product lists of 10,000 and 100,000 rows. Every
// benchmark takes its list from catalogue(), which builds it on the first request and hands the
// same one to later runs of that size, so building stays outside the timed loops. searchText,
// label and kSortKeys tell the generic helpers how to read a Product. The row count passed to
// SetComplexityN lets the library fit a growth curve across the two sizes.
const QStringList kWords {QStringLiteral("Tea"), QStringLiteral("Sugar"), QStringLiteral("Maziwa"),
    QStringLiteral("Unga"), QStringLiteral("Mkate"), QStringLiteral("Sabuni"), QStringLiteral("Chumvi"),
    QStringLiteral("Mafuta"), QStringLiteral("Écrevisse"), QStringLiteral("Soda"), QStringLiteral("Juice"),
    QStringLiteral("Biskuti")};

// A catalogue built once per size with a fixed seed, so runs compare.
const QList<Product> &catalogue(int size)
{
    // Callers hold references into this map for a whole run; std::map does not move its entries
    // when another size is added, so they stay valid.
    static std::map<int, QList<Product>> cache;
    auto it = cache.find(size);
    if (it != cache.end())
        return it->second;
    // The generator restarts for each size, so the 10,000 rows equal the first 10,000 of the
    // larger list. Adding or reordering a draw below changes the data and makes new figures
    // incomparable with old ones.
    QRandomGenerator random(20240601);
    QList<Product> products;
    products.reserve(size);
    for (int i = 0; i < size; ++i) {
        Product product;
        product.id = QStringLiteral("prod-%1").arg(i);
        product.client_local_id = product.id;
        product.name = QStringLiteral("%1 %2 %3g")
                           .arg(kWords[random.bounded(kWords.size())], kWords[random.bounded(kWords.size())])
                           .arg(random.bounded(1, 2000));
        product.category = kWords[random.bounded(kWords.size())];
        // The upper bound is exclusive: 1 to 499,999 cents, which is 0.01 to 4,999.99.
        product.price = formatMoney(random.bounded(1, 500000) / 100.0);
        // Drawn from a million codes, so a large list holds some duplicate barcodes; id and sku
        // come from i and stay unique.
        product.barcode = QString::number(6000000000000LL + random.bounded(1000000));
        product.sku = QStringLiteral("SKU-%1").arg(i);
        products.append(product);
    }
    return cache.emplace(size, std::move(products)).first->second;
}

QString searchText(const Product &product)
{
    return product.name + QLatin1Char(' ') + product.barcode + QLatin1Char(' ') + product.sku + QLatin1Char(' ')
        + product.category;
}

QString label(const Product &product)
{
    return product.name;
}

// Price is compared as a number, since as text "1000.00" would come before "20.00".
const SortKeys<Product> kSortKeys {
    {QStringLiteral("name"), [](const Product &p) { return QVariant(p.name); }},
    {QStringLiteral("price"), [](const Product &p) { return QVariant(toNumber(p.price)); }},
    {QStringLiteral("barcode"), [](const Product &p) { return QVariant(p.barcode); }},
};

void runQuery(benchmark::State &state, const ListQuery &query)
{
    const QList<Product> &products = catalogue(int(state.range(0)));
    for (auto _ : state) {
        Page<Product> page = queryRows(products, query, searchText, kSortKeys);
        benchmark::DoNotOptimize(page);
    }
    state.SetComplexityN(state.range(0));
}

void BM_QueryRowsSearchSortPage(benchmark::State &state)
{
    ListQuery query;
    query.search = QStringLiteral("tea");
    // The names used in an ordering are the keys of kSortKeys.
    query.ordering = QStringLiteral("-price,name");
    query.page = 2;
    query.pageSize = 25;
    runQuery(state, query);
}

void BM_QueryRowsSortEverythingByName(benchmark::State &state)
{
    // No search is set, so the whole list reaches the sort although one page of 25 is wanted.
    ListQuery query;
    query.ordering = QStringLiteral("name");
    query.page = 1;
    query.pageSize = 25;
    runQuery(state, query);
}

void BM_LookupRowsTyped(benchmark::State &state)
{
    const QList<Product> &products = catalogue(int(state.range(0)));
    for (auto _ : state) {
        QList<Product> rows = lookupRows(products, QStringLiteral("su"), label, searchText, kDefaultLookupLimit);
        benchmark::DoNotOptimize(rows);
    }
    state.SetComplexityN(state.range(0));
}

void BM_LookupRowsEmptyText(benchmark::State &state)
{
    const QList<Product> &products = catalogue(int(state.range(0)));
    for (auto _ : state) {
        QList<Product> rows = lookupRows(products, QString(), label, searchText, kDefaultLookupLimit);
        benchmark::DoNotOptimize(rows);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_QueryRowsSearchSortPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_QueryRowsSortEverythingByName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LookupRowsTyped)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LookupRowsEmptyText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
