// The reading of a list query (search words, ordering keys, paging numbers,
// filters) by the till's lists and by the server list's answer. Lines of the
// input: search, ordering, page, page size, the filters as a JSON object;
// the rest is a server's answer to a list request.

#include "OfflineTill.h"
#include "records/Error.h"
#include "records/ListHelpers.h"
#include "support/RunTask.h"

#include <QJsonDocument>

using namespace tendaro;

namespace {

// Several names differ only in case, accent or number. prepare() derives prices, stock and
// categories from the position, so reordering changes those too.
const QStringList kNames{
    "Unga wa Ngano 2kg", "unga wa mahindi 2kg", "Sukari 1kg", "Sukari 10kg", "Sukari 2kg", "Café Touba", "Cafe touba",
    "Crème", "item 2", "item 10", "Item 10", "", " ", "ñandú", "Ω", "علبة حليب", "😀 Soda", "A-1", "a_1", "-5", "3", "4x"};

void prepare(fuzz::OfflineTill &till, SqlBridge &bridge, const QString &address)
{
    LocalShopStore store(bridge, address, till.api, till.network);
    for (int i = 0; i < kNames.size(); ++i) {
        const QString name = kNames.at(i).trimmed().isEmpty() ? QStringLiteral("Blank %1").arg(i) : kNames.at(i);
        // Prices repeat every 11 rows, so ordering meets ties: rows 3 and 14 both cost 10.50.
        // Stock runs from 0 to 4, on both sides of the minimum of 2.
        testing::run(store.createProduct({{"name", name}, {"price", QString::number(i * 7 % 11) + ".50"},
                                          {"stock_qty", i % 5}, {"min_stock_level", 2}, {"category", i % 3 ? "Dry" : ""},
                                          {"sku", i % 2 ? QString() : QStringLiteral("SKU-%1").arg(i)}}));
        testing::run(store.createCustomer({{"name", kNames.at(i)}, {"phone", QStringLiteral("07120000%1").arg(i, 2, 10, QLatin1Char('0'))}}));
        testing::run(store.createExpense({{"title", kNames.at(i)}, {"amount", QString::number(i * 13 % 17)}, {"category", i % 2 ? "Rent" : "Food"}}));
        testing::run(store.createSupplierDraft({{"legal_name", kNames.at(i)}}));
    }
    testing::run(store.createCategory(QStringLiteral("Dry")));
}

// At most a page of rows when a page was asked for, never more than the total.
template<typename T> void tryList(QCoro::Task<Page<T>> &&task, const ListQuery &query, const char *list)
{
    try {
        const Page<T> page = testing::run(std::move(task));
        // Any nonzero number counts as paging, negative ones too. With both at 0 the page size cap
        // is not checked, but the total still is.
        const bool paged = query.page != 0 || query.pageSize != 0;
        if ((paged && page.rows.size() > kMaxPageSize) || page.rows.size() > page.meta.total || page.meta.page < 1)
            fuzz::finding(QStringLiteral("%1: %2 rows, meta page %3 size %4 total %5")
                              .arg(QLatin1String(list))
                              .arg(page.rows.size())
                              .arg(page.meta.page)
                              .arg(page.meta.page_size)
                              .arg(page.meta.total));
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    // Built once, in this order, since each object uses the one before. Inputs share the prepared
    // database here instead of taking a freshCopy(), so call only what leaves its records
    // unchanged; otherwise a finding could depend on earlier inputs.
    static fuzz::OfflineTill till(prepare);
    static SqlBridge bridge(till.prepared->path());
    static LocalShopStore store(bridge, LocalShopStore::openDatabase(bridge), till.api, till.network);

    const QList<QByteArray> lines = fuzz::bytes(data, size).split('\n');
    // A short input is valid: a missing line reads as an empty string, which toInt() turns into 0.
    // Text that is no number, or one too large for an int, gives 0 as well.
    const auto line = [&](int i) { return i < lines.size() ? QString::fromUtf8(lines.at(i)) : QString(); };
    ListQuery query;
    query.search = line(0);
    query.ordering = line(1);
    query.page = line(2).toInt();
    query.pageSize = line(3).toInt();
    query.filters = QJsonDocument::fromJson(lines.value(4)).object();
    // Joining puts back the line breaks that split() removed, so an answer may span lines. "tea",
    // "name", "2", "50", "{}", "[]" on six lines search for tea, page 2 of size 50, with [] as the
    // answer.
    const QByteArray answer = lines.mid(5).join('\n');

    tryList(store.listProducts(query), query, "products");
    tryList(store.listCustomers(query), query, "customers");
    tryList(store.listExpenses(query), query, "expenses");
    tryList(store.listSuppliers(query), query, "suppliers");
    tryList(store.listCategories(query), query, "categories");
    LookupOptions options;
    options.limit = query.pageSize;
    // Compared with 0 rather than 1 because a negative odd page leaves -1.
    options.include_inactive = query.page % 2 != 0;
    // Not wrapped as in tryList(): an Error thrown by a lookup escapes and ends the run.
    if (testing::run(store.lookupProducts(query.search, options)).size() > kMaxLookupLimit
        || testing::run(store.lookupCustomers(query.search, options)).size() > kMaxLookupLimit)
        fuzz::finding(QStringLiteral("a lookup gave more than %1 rows").arg(kMaxLookupLimit));

    // The server's side: the query as parameters, and the answer read back.
    for (const auto &[name, value] : listQueryParameters(query)) {
        if (name == QLatin1String("page_size") && value.toInt() > kMaxPageSize)
            fuzz::finding(QStringLiteral("asked the server for pages of %1").arg(value));
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // Unreadable JSON ends up as an empty object, so the readers below still run.
    const QJsonValue body = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // The pages are dropped; what counts is that reading them neither crashes nor throws.
    pageFromBody<Product>(body, query);
    pageFromBody<Sale>(body, query);
    return 0;
}
