// The local store's hot paths against floors measured in the same run, with
// 100,000 products in one business. Figures are read as ratios to their floor.

#include "BareGet.h"
#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "pos/ReceiptPrinter.h"
#include "records/ScaleBarcode.h"
#include "records/TaxMath.h"
#include "pos/TillModel.h"
#include "shell/DelayTimer.h"
#include "tables/ServerList.h"
#include "tables/StoreLists.h"
#include "tables/TableExport.h"
#include "store/LocalCatalogue.h"
#include "store/LocalDatabase.h"
#include "store/LocalSchema.h"
#include "store/LocalShopStore.h"
#include "store/SyncEngine.h"
#include "support/RunTask.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Times the local store, the list state over it, the till, the exports, the sync engine and the
// CSV import, most of them beside a floor: the same kind of work done with bare SQLite, a hash, a
// string scan or plain HTTP. The benchmarks share three objects built on first use: Shop holds the
// seeded databases, Till sells from Shop's store, and Remote talks to a service in this process.
// What one benchmark writes is therefore still there for the next, and registration order matters.
// main() runs them through RatioReporter, whose mean times by name become the table of ratios and
// targets.
constexpr int kProducts = 100000;
// The counts in benchmark names, error texts and the printed table are plain text, so they have to
// be changed along with these constants.
constexpr int kPushRows = 1000;
constexpr int kCsvLines = 10000;
const QString kBusiness = QStringLiteral("b-bench");
// Two words that may match apart from each other. BM_Floor_InMemorySubstringScan spells the same
// words out separately, and BM_ServerListPage swaps them, so the three change together.
const char *const kTerm = "sugar 2kg";

const QStringList kBrands{"Kabras", "Mumias", "Brookside", "KCC", "Daima", "Tuzo", "Elianto", "Golden", "Fresh Fri",
                          "Kimbo", "Pembe", "Soko", "Jogoo", "Ndovu", "Exe", "Dola", "Omo", "Sunlight", "Ariel",
                          "Toss", "Menengai", "Geisha", "Imperial", "Colgate", "Whitedent", "Ketepa", "Kericho Gold",
                          "Nescafe", "Cadbury", "Highlands"};
const QStringList kItems{"Sugar", "Milk", "Maize flour", "Wheat flour", "Rice", "Cooking oil", "Soap", "Detergent",
                         "Tea leaves", "Coffee", "Salt", "Toothpaste", "Bread", "Margarine", "Juice", "Water",
                         "Biscuits", "Beans", "Green grams", "Spaghetti", "Tomato paste", "Drinking chocolate",
                         "Yoghurt", "Butter", "Eggs", "Matches", "Candles", "Tissue", "Sanitary pads", "Lotion",
                         "Shampoo", "Petroleum jelly", "Batteries", "Razor", "Sweets", "Chewing gum", "Crisps",
                         "Peanuts", "Porridge", "Honey"};
const QStringList kSizes{"250g", "500g", "1kg", "2kg", "5kg", "10kg", "500ml", "1L", "2L", "12pcs"};
const QStringList kCategories{"Groceries", "Dairy", "Household", "Beverages", "Personal care", "Snacks"};

// The three divisors make the parts change at different speeds: product 10 gets brand 10, item 1
// (Milk) and size 3 (2kg). The combination repeats after 840 products, so 100,000 products share
// 840 names. Of each 840, two are sugar in 2kg (280 and 281, for example), which gives 238 matches
// for kTerm in the whole shop.
QString productName(int i)
{
    return kBrands[i % kBrands.size()] + u' ' + kItems[(i / 7) % kItems.size()] + u' ' + kSizes[(i / 3) % kSizes.size()];
}
// Thirteen characters: a 6 and twelve zero-padded digits, so product 1 gets 6000000007919. The
// modulus is prime and larger than the product count, so no two products share a code. The 64-bit
// cast keeps the multiplication from overflowing for larger i.
QString barcodeOf(int i) { return QStringLiteral("6%1").arg(qint64(i) * 7919 % 1000000007, 12, 10, QLatin1Char('0')); }
// Steps with the item but wraps after 6 instead of 40, so the same item turns up under different
// categories.
QString categoryOf(int i) { return kCategories[(i / 7) % kCategories.size()]; }

// The process's resident memory in bytes, 0 where the system does not say.
qint64 residentBytes()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, taken as 4,096 bytes each: 50,000 pages give
    // 204,800,000 bytes.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
#else
    return 0;
#endif
}

// The answer of a task that finishes without waiting, as the catalogue's
// reads do, taken without the nested event loop of run(): the harness's
// loop is not what a scan costs.
template<typename T> QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T> *result)
{
    // The answer goes out through a pointer because ready() must look at it without awaiting
    // anything itself.
    result->emplace(co_await std::move(task));
}
template<typename T> T ready(QCoro::Task<T> &&task)
{
    // A QCoro task starts running when it is called, so one that never has to wait has filled
    // result by the time settle() returns. One that suspends leaves it empty and ends in the
    // exception, which keeps a path that began to wait from being timed as if it had not.
    std::optional<T> result;
    const QCoro::Task<> settling = settle(std::move(task), &result);
    if (!result)
        throw std::runtime_error("the task did not finish at once");
    return std::move(*result);
}

void check(int rc, sqlite3 *db)
{
    // One test serves every call: exec and prepare answer SQLITE_OK, while a successful step
    // answers SQLITE_ROW or SQLITE_DONE.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A bare SQLite database for the floors, tuned like the till's.
struct BareDb
{
    sqlite3 *db = nullptr;
    explicit BareDb(const QString &path)
    {
        check(sqlite3_open(path.toUtf8().constData(), &db), db);
        exec("PRAGMA journal_mode = WAL");
        // In WAL mode FULL syncs the log at each commit. The durable floors depend on that cost;
        // with NORMAL they would look much faster than a sale that has to survive a power cut.
        exec("PRAGMA synchronous = FULL");
    }
    // sqlite3_close refuses to close while prepared statements remain, so whoever called prepare()
    // finalizes its statements before this runs.
    ~BareDb() { sqlite3_close(db); }
    void exec(const char *sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    // The caller owns the returned statement.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
        return stmt;
    }
};

void bindText(sqlite3_stmt *stmt, int index, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy at once. Callers pass temporaries such as
    // productName(i).toUtf8(), which are gone before the statement is stepped. Parameter indexes
    // start at 1.
    sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// One till holding 100,000 products, and the floors' own copies of them.
struct Shop
{
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-local-XXXXXX")};
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client{session, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))};
    ApiCatalogue api{client};
    ManualNetworkState network{false};
    QString address;
    std::unique_ptr<LocalShopStore> store;
    std::vector<std::string> searchTexts;
    QHash<QString, qsizetype> barcodes; // the barcode floor's own copy
    qint64 residentBeforeLoad = 0;
    qint64 residentAfterLoad = 0;
    std::unique_ptr<BareDb> floor;
    sqlite3_stmt *barcodeLookup = nullptr;
    sqlite3_stmt *saleInsert = nullptr;
    sqlite3_stmt *stockUpdate = nullptr;
    sqlite3_stmt *outboxInsert = nullptr;

    Shop()
    {
        session.setCurrentBusinessId(kBusiness);
        address = LocalShopStore::openDatabase(bridge);
        floor = std::make_unique<BareDb>(dir.filePath(QStringLiteral("floor.db")));
        floor->exec("CREATE TABLE items (business_id TEXT, client_local_id TEXT, server_id TEXT, name TEXT, "
                    "description TEXT, category TEXT, price TEXT, cost_price TEXT, stock_qty REAL, "
                    "min_stock_level REAL, unit TEXT, barcode TEXT, sku TEXT, is_trackable INTEGER, "
                    "is_active INTEGER, updated_at TEXT, PRIMARY KEY (business_id, client_local_id))");
        floor->exec("CREATE INDEX items_barcode ON items (business_id, barcode)");
        floor->exec("CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, business_id TEXT, client_local_id TEXT, "
                    "payload_json TEXT, status TEXT)");
        floor->exec("CREATE TABLE sales (business_id TEXT, client_local_id TEXT, server_id TEXT, customer_id TEXT, "
                    "customer_name TEXT, items_json TEXT, payments_json TEXT, payment_method TEXT, total TEXT, "
                    "status TEXT, created_at TEXT, PRIMARY KEY (business_id, client_local_id))");

        const QString insert = QStringLiteral(
            "INSERT INTO products (business_id, client_local_id, server_id, name, description, category, price, "
            "cost_price, stock_qty, min_stock_level, unit, barcode, sku, is_trackable, is_active, updated_at) "
            "VALUES ($1, $2, $3, $4, '', $5, $6, $7, $8, 5, 'pcs', $9, $10, 1, 1, $11)");
        sqlite3_stmt *copy = floor->prepare("INSERT INTO items VALUES (?1, ?2, ?3, ?4, '', ?5, ?6, ?7, ?8, 5, 'pcs', "
                                            "?9, ?10, 1, 1, ?11)");
        bridge.execute(address, QStringLiteral("BEGIN"));
        floor->exec("BEGIN");
        searchTexts.reserve(kProducts);
        barcodes.reserve(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            const QString name = productName(i);
            const QString price = QString::number(20 + (i * 37) % 2000) + QStringLiteral(".00");
            const QVariantList row{kBusiness, QStringLiteral("prod-%1").arg(i), QStringLiteral("s%1").arg(i), name,
                                   categoryOf(i), price, QStringLiteral("10.00"), double(i % 50), barcodeOf(i),
                                   QStringLiteral("SKU-%1").arg(i), QStringLiteral("2024-01-01T00:00:00.000Z")};
            bridge.execute(address, insert, row);
            for (int c = 0; c < row.size(); ++c) {
                if (row[c].typeId() == QMetaType::Double)
                    sqlite3_bind_double(copy, c + 1, row[c].toDouble());
                else
                    bindText(copy, c + 1, row[c].toString().toUtf8());
            }
            check(sqlite3_step(copy), floor->db);
            sqlite3_reset(copy);
            barcodes.insert(barcodeOf(i), i);
            searchTexts.push_back(
                QStringList{name, barcodeOf(i), QStringLiteral("SKU-%1").arg(i), categoryOf(i)}.join(u' ').toLower().toStdString());
        }
        bridge.execute(address, QStringLiteral("COMMIT"));
        floor->exec("COMMIT");
        sqlite3_finalize(copy);
        barcodeLookup = floor->prepare("SELECT * FROM items WHERE business_id = ?1 AND barcode = ?2 LIMIT 1");
        saleInsert = floor->prepare("INSERT INTO sales VALUES (?1, ?2, NULL, NULL, '', ?3, '[]', 'cash', ?4, "
                                    "'completed', ?5)");
        stockUpdate = floor->prepare("UPDATE items SET stock_qty = stock_qty - 1 WHERE business_id = ?1 AND client_local_id = ?2");
        outboxInsert = floor->prepare("INSERT INTO outbox (business_id, client_local_id, payload_json, status) "
                                      "VALUES (?1, ?2, ?3, 'pending')");
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
        residentBeforeLoad = residentBytes();
        run(store->getByBarcode(barcodeOf(0))); // reads the products into memory once
        residentAfterLoad = residentBytes();
    }
    ~Shop()
    {
        sqlite3_finalize(barcodeLookup);
        sqlite3_finalize(saleInsert);
        sqlite3_finalize(stockUpdate);
        sqlite3_finalize(outboxInsert);
    }
};

// Lets main() see whether the shop was ever built. Calling shop() there would seed 100,000
// products just to print a line about them.
Shop *builtShop = nullptr;

Shop &shop()
{
    // Built by the first benchmark that asks, before its timed loop, so a run filtered to other
    // benchmarks does not wait for the seeding.
    static Shop instance;
    builtShop = &instance;
    return instance;
}

void BM_Floor_IndexedBarcodeLookup(benchmark::State &state)
{
    Shop &s = shop();
    const QByteArray business = kBusiness.toUtf8();
    int i = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = s.barcodeLookup;
        bindText(stmt, 1, business);
        // 131 shares no factor with 100,000, so the walk 0, 131, 262 and so on visits every
        // product once before it repeats, and neighbouring lookups do not land on neighbouring
        // rows.
        bindText(stmt, 2, barcodeOf((i++ * 131) % kProducts).toUtf8());
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // Every column is fetched, because a lookup that stops at finding the row would leave
            // out the cost of reading it.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        }
        // Ends the read and frees the statement for the next bindings.
        sqlite3_reset(stmt);
    }
}

// The scan is answered from a hash in memory: its floor is a bare hash
// lookup of the same codes, made the same way.
void BM_Floor_HashBarcodeLookup(benchmark::State &state)
{
    Shop &s = shop();
    int i = 0;
    for (auto _ : state) {
        // Building the code is timed as well, as it is in BM_GetByBarcode, so that cost stands on
        // both sides of the ratio.
        const auto found = s.barcodes.constFind(barcodeOf((i++ * 131) % kProducts));
        if (found == s.barcodes.constEnd())
            state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(found.value());
    }
}

void BM_GetByBarcode(benchmark::State &state)
{
    Shop &s = shop();
    int i = 0;
    for (auto _ : state) {
        // ready() throws if the answer has to wait. The products were already read into memory in
        // Shop's constructor, so no load falls inside the timed loop.
        const std::optional<Product> product = ready(s.store->getByBarcode(barcodeOf((i++ * 131) % kProducts)));
        if (!product)
            state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(product);
    }
}

void BM_Floor_InMemorySubstringScan(benchmark::State &state)
{
    Shop &s = shop();
    const std::string first = "sugar";
    const std::string second = "2kg";
    for (auto _ : state) {
        int found = 0;
        // The second word is looked for only in texts that hold the first. The scan goes on to the
        // end of the list and counts all 238 matches, where the store's lookup is asked for 25.
        for (const std::string &text : s.searchTexts)
            found += text.find(first) != std::string::npos && text.find(second) != std::string::npos;
        benchmark::DoNotOptimize(found);
    }
}

void BM_LookupProducts(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        const QList<Product> found = run(s.store->lookupProducts(QString::fromLatin1(kTerm), {25, false, {}}));
        // With 238 matching products, a full 25 must come back; fewer means the search itself has
        // changed and the time is not comparable.
        if (found.size() != 25)
            state.SkipWithError("expected 25 products");
        benchmark::DoNotOptimize(found);
    }
}

void BM_ListProducts(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        // The same search as BM_LookupProducts, but the matches also have to be put in order
        // before the first 25 can be taken.
        const Page<Product> page = run(s.store->listProducts({1, 25, QString::fromLatin1(kTerm), "-price,name", {}}));
        if (page.rows.size() != 25)
            state.SkipWithError("expected a page of 25");
        benchmark::DoNotOptimize(page);
    }
}

// The list state over the store, as a back-office list uses it: from the
// committed search to the rows in the list's model. Two spellings of the
// same search take turns so that every round is a new query doing the work
// of BM_ListProducts.
void BM_ServerListPage(benchmark::State &state)
{
    Shop &s = shop();
    ServerList list;
    // Fired by hand below, so the pause that normally follows typing is not part of the time. The
    // list is its parent and deletes it.
    auto *timer = new ManualDelayTimer(&list);
    list.setSearchTimer(timer);
    list.setOrdering(QStringLiteral("-price,name"));
    list.setListOperation(storeListOperation(s.store.get(), QStringLiteral("listProducts")));
    // A load started by the setup is finished here, so it does not run into the first timed round.
    while (list.loading())
        QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        list.setSearchInput(i++ % 2 ? QStringLiteral("2kg sugar") : QString::fromLatin1(kTerm));
        timer->fire();
        while (list.loading())
            QCoreApplication::processEvents();
        if (list.rows()->count() != 25)
            state.SkipWithError("expected a page of 25");
    }
}

// Not a target: the till's first screen, every product by name, one page.
void BM_ListProductsByNameUnfiltered(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(run(s.store->listProducts({1, 200, {}, "name", {}})));
}

// Every product by name, a page of 200, straight from catalogues of 10,000
// and 100,000 products: the growth between them should be n log n (12.5x).
void BM_CatalogueSortByName(benchmark::State &state)
{
    // The library may call this function several times while it looks for an iteration count. The
    // finished catalogues are kept per size so that each is built only once.
    static std::map<int, std::unique_ptr<ProductCatalogue>> catalogues;
    const int count = int(state.range(0));
    std::unique_ptr<ProductCatalogue> &catalogue = catalogues[count];
    if (!catalogue) {
        QList<Product> products;
        for (int i = 0; i < count; ++i) {
            Product p;
            p.client_local_id = p.id = QStringLiteral("prod-%1").arg(i);
            // The plain names repeat after 840 products. The suffix cycles through 97 values,
            // which moves the repeat to 840 x 97 = 81,480, so the sort meets few equal names.
            p.name = productName(i) + QStringLiteral(" no.%1").arg(i % 97);
            p.category = categoryOf(i);
            p.barcode = barcodeOf(i);
            p.sku = QStringLiteral("SKU-%1").arg(i);
            products.append(p);
        }
        catalogue = std::make_unique<ProductCatalogue>(kBusiness);
        catalogue->load(std::move(products));
        // This is the same query as the timed one.
        catalogue->query({1, 200, {}, QStringLiteral("name"), {}}); // the order of names, worked out once
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue->query({1, 200, {}, QStringLiteral("name"), {}}));
}

void BM_Floor_DurableInsert(benchmark::State &state)
{
    Shop &s = shop();
    const QByteArray business = kBusiness.toUtf8();
    static int i = 0; // the benchmark runs this more than once; keys must stay new
    for (auto _ : state) {
        // Takes the write lock at the start. Each round is one commit of its own, so it pays for
        // one sync of the log, the least a durable sale can cost.
        s.floor->exec("BEGIN IMMEDIATE");
        bindText(s.saleInsert, 1, business);
        bindText(s.saleInsert, 2, QStringLiteral("sale-floor-%1").arg(i++).toUtf8());
        bindText(s.saleInsert, 3, QByteArrayLiteral("[{\"product_id\":\"s1\",\"quantity\":1}]"));
        bindText(s.saleInsert, 4, QByteArrayLiteral("30.00"));
        bindText(s.saleInsert, 5, QByteArrayLiteral("2024-03-05T09:30:00.000Z"));
        check(sqlite3_step(s.saleInsert), s.floor->db);
        sqlite3_reset(s.saleInsert);
        s.floor->exec("COMMIT");
    }
}

void BM_CreateSale(benchmark::State &state)
{
    Shop &s = shop();
    int i = 0;
    for (auto _ : state) {
        SaleInput input;
        for (int line = 0; line < 3; ++line) {
            // Three different products for each sale: 0, 7 and 14 for the first, 21, 28 and 35 for
            // the second. The ids and names are made by the same rules as in Shop, so the lines
            // refer to products that exist.
            const int p = (i * 3 + line) * 7 % kProducts;
            input.items.append(SaleItem{QStringLiteral("s%1").arg(p), QStringLiteral("prod-%1").arg(p), productName(p),
                                        1, QStringLiteral("10.00")});
        }
        ++i;
        benchmark::DoNotOptimize(run(s.store->createSale(input)));
    }
}

SaleInput discountedSale();

// What a sale of five lines must write at the least, with bare prepared
// statements in one durable transaction: its row with its lines, the stock
// of its five products in the floor's own copy of the catalogue, and its
// outbox row with the same payload.
void BM_Floor_DurableSaleRows(benchmark::State &state)
{
    Shop &s = shop();
    const QByteArray business = kBusiness.toUtf8();
    const QJsonObject payload = salePayload(discountedSale(), QStringLiteral("sale-rows"));
    const QByteArray payloadText = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    const QByteArray itemsText = QJsonDocument(payload.value(QLatin1String("items")).toArray()).toJson(QJsonDocument::Compact);
    static int i = 0;
    for (auto _ : state) {
        s.floor->exec("BEGIN IMMEDIATE");
        const QByteArray key = QStringLiteral("sale-rows-%1").arg(i).toUtf8();
        bindText(s.saleInsert, 1, business);
        bindText(s.saleInsert, 2, key);
        bindText(s.saleInsert, 3, itemsText);
        bindText(s.saleInsert, 4, QByteArrayLiteral("30.00"));
        bindText(s.saleInsert, 5, QByteArrayLiteral("2024-03-05T09:30:00.000Z"));
        check(sqlite3_step(s.saleInsert), s.floor->db);
        sqlite3_reset(s.saleInsert);
        for (int line = 0; line < 5; ++line) {
            bindText(s.stockUpdate, 1, business);
            bindText(s.stockUpdate, 2, QStringLiteral("prod-%1").arg((i * 5 + line) * 11 % kProducts).toUtf8());
            check(sqlite3_step(s.stockUpdate), s.floor->db);
            sqlite3_reset(s.stockUpdate);
        }
        bindText(s.outboxInsert, 1, business);
        bindText(s.outboxInsert, 2, key);
        bindText(s.outboxInsert, 3, payloadText);
        check(sqlite3_step(s.outboxInsert), s.floor->db);
        sqlite3_reset(s.outboxInsert);
        s.floor->exec("COMMIT");
        ++i;
    }
}

// Five lines in four bands, one at an overridden price with 10 % off, and
// 50.00 off the cart shared over them.
SaleInput discountedSale()
{
    const VatBand bands[] = {VatBand::B, VatBand::E, VatBand::A, VatBand::C, VatBand::B};
    QList<BasketLine> lines;
    for (int line = 0; line < 5; ++line) {
        BasketLine basketLine;
        basketLine.unitPrice = 12000 + 2500 * line;
        basketLine.quantity = line == 1 ? 500 : 1000; // half a kilo
        basketLine.band = bands[line];
        lines.append(basketLine);
    }
    lines[0].priceOverride = 11000;
    lines[0].discount = Discount::percent(1000);
    const BasketTotals totals = priceBasket(lines, Discount::amount(5000));
    SaleInput input;
    for (int line = 0; line < 5; ++line) {
        SaleItem item;
        item.product_id = QStringLiteral("s%1").arg(line);
        item.product_client_local_id = QStringLiteral("prod-%1").arg(line);
        item.name = productName(line);
        item.quantity = lines[line].quantity / 1000.0;
        const qint64 charged = lines[line].priceOverride.value_or(lines[line].unitPrice);
        item.unit_price = textFromCents(charged);
        item.list_price = textFromCents(lines[line].unitPrice);
        item.vat_band = QString(vatBandLetter(bands[line]));
        item.discount = textFromCents(lineGross(charged, item.quantity) - totals.lines[line].total - totals.lines[line].cartShare);
        item.cart_share = textFromCents(totals.lines[line].cartShare);
        input.items.append(item);
    }
    input.discount = textFromCents(totals.cartDiscount);
    input.discount_reason = QStringLiteral("Market day");
    return input;
}

// That sale on a till with its number: it takes a receipt number as it is saved.
void BM_CreateSaleWithBandsAndDiscounts(benchmark::State &state)
{
    Shop &s = shop();
    s.bridge.execute(s.address, QStringLiteral("INSERT INTO till_identity (business_id, device_id, till_number) VALUES ($1, 'bench', 3) "
                                               "ON CONFLICT (business_id) DO UPDATE SET till_number = 3"),
                     {kBusiness});
    const SaleInput sale = discountedSale();
    int i = 0;
    for (auto _ : state) {
        SaleInput input = sale;
        for (int line = 0; line < 5; ++line) {
            const int p = (i * 5 + line) * 11 % kProducts;
            input.items[line].product_id = QStringLiteral("s%1").arg(p);
            input.items[line].product_client_local_id = QStringLiteral("prod-%1").arg(p);
        }
        ++i;
        benchmark::DoNotOptimize(run(s.store->createSale(input)));
    }
}

// The rows of an export: 10,000 products read in pages of 200, as the table does.
void BM_ExportRead10000(benchmark::State &state)
{
    Shop &s = shop();
    const ListOperation operation = storeListOperation(s.store.get(), QStringLiteral("listProducts"));
    for (auto _ : state) {
        const QList<QVariantMap> rows = rowMaps(run(fetchAllPages(operation, ListQuery{0, 0, {}, QStringLiteral("name"), {}})));
        if (rows.size() != kFetchAllCap)
            state.SkipWithError("expected 10,000 rows");
    }
}

// The table of text of 10,000 products in six columns (a landscape PDF).
const TextTable &exportTable()
{
    static const TextTable table = [] {
        Shop &s = shop();
        const ListOperation operation = storeListOperation(s.store.get(), QStringLiteral("listProducts"));
        const QList<QVariantMap> rows = rowMaps(run(fetchAllPages(operation, ListQuery{0, 0, {}, QStringLiteral("name"), {}})));
        TextTable text{{"Name", "Category", "Price", "Stock", "SKU", "Barcode"}};
        for (const QVariantMap &row : rows) {
            text << QStringList{row.value("name").toString(), row.value("category").toString(),
                                row.value("price").toString(), row.value("stock_qty").toString(),
                                row.value("sku").toString(), row.value("barcode").toString()};
        }
        return text;
    }();
    return table;
}

void exportTo(benchmark::State &state, ExportFormat format)
{
    const TextTable &table = exportTable();
    const QString path = shop().dir.filePath(QStringLiteral("export") + exportFormatInfo(format).extension);
    // Each round writes to the same path, so the size read after the loop is that of the last
    // file.
    for (auto _ : state)
        writeExportFile(path, format, QStringLiteral("tendaro-products"), table);
    // The header row is not counted.
    state.counters["rows"] = double(table.size() - 1);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_ExportXlsx10000(benchmark::State &state) { exportTo(state, ExportFormat::Xlsx); }
void BM_ExportPdf10000(benchmark::State &state) { exportTo(state, ExportFormat::Pdf); }
void BM_ExportDocx10000(benchmark::State &state) { exportTo(state, ExportFormat::Docx); }

// The till over the same 100,000 products: what a cashier waits for.
// A weight label with 5-digit item codes and a price label with 4, as a
// shop's scale prints them.
ScaleBarcodes scaleRules()
{
    ScaleBarcodes rules;
    rules.enabled = true;
    rules.rules.append(ScaleRule{});
    ScaleRule price;
    price.prefix = QStringLiteral("22");
    price.item_digits = 4;
    price.value = ScaleRule::Value::Price;
    price.decimals = 2;
    rules.rules.append(price);
    return rules;
}

constexpr int kWeighed = 100;

// The weight label of weighed product k (barcode "1000" + k, kept without the
// label's leading zero) at `grams`.
QString weightLabelOf(int k, int grams)
{
    const QString digits = QStringLiteral("20%1%2").arg(1000 + k, 5, 10, QLatin1Char('0')).arg(grams, 5, 10, QLatin1Char('0'));
    return digits + QString::number(*checkDigitOf(digits));
}

struct Till
{
    // settings and receipts stand before model because the model is given a pointer to the one and
    // the path of the other; they have to outlive it.
    MemoryKeyValueSettings settings;
    QTemporaryDir receipts{QDir::currentPath() + QStringLiteral("/bench-receipts-XXXXXX")};
    TillModel model;

    Till()
    {
        Shop &s = shop();
        settings.setValue(QString::fromLatin1(TillPrinting::kAutoPrintKey), QStringLiteral("off"));
        model.setSettings(&settings);
        model.setPrinter(std::make_unique<PdfReceiptPrinter>(receipts.path()));
        model.setLookupDelay(0); // the quiet time is the cashier's, not ours
        // The shop reads scale labels: every scan passes the rules first.
        Business business;
        business.id = kBusiness;
        business.scale_barcodes = scaleRules();
        model.setBusiness(business, kBusiness);
        model.setStore(s.store.get());
        model.open(); // offline: no shift needed
        run(model.search()->reloadProducts());
    }
};

Till &till()
{
    // Till's constructor calls shop(), so the Shop finishes first and is destroyed last. The store
    // pointer held by the model stays valid for the model's whole life.
    static Till instance;
    return instance;
}

// Spins the event loop until the condition holds.
template<typename F>
void spinUntil(F done)
{
    // Polls without sleeping, so no wake-up delay is added to the measured time. There is no time
    // limit: the condition has to come true, or the run stays here.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_Floor_ModelInsert(benchmark::State &state)
{
    QStringListModel model;
    int i = 0;
    for (auto _ : state) {
        const int row = model.rowCount();
        model.insertRows(row, 1);
        model.setData(model.index(row), QStringLiteral("line %1").arg(i++));
        // Clears the list after about fifty rows, as the scan benchmark does with its cart, so
        // both insert into a list of similar length. The clock is paused only in that round, which
        // leaves this floor almost free of the pausing cost.
        if (row > 50) {
            state.PauseTiming();
            model.setStringList({});
            state.ResumeTiming();
        }
    }
}

// What pausing and resuming the clock in every iteration adds to the time
// measured, with nothing else: on a virtual machine whose clocks are system
// calls it is over a microsecond, as much as a scan itself.
void BM_Harness_PauseResume(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        // The same pair of calls that BM_TillScanToCartLine makes in each round. The table takes
        // this mean off the scan's time.
        state.PauseTiming();
        benchmark::DoNotOptimize(++i);
        state.ResumeTiming();
    }
}

// From Enter on a scanned barcode to the cart line there.
void BM_TillScanToCartLine(benchmark::State &state)
{
    Till &t = till();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (t.model.cart()->count() > 50)
            t.model.clearCart();
        const int items = t.model.cart()->itemCount();
        t.model.search()->setSearchText(barcodeOf((i++ * 131 + 7) % kProducts));
        state.ResumeTiming();
        // The local store answers at once: the line is there when this returns.
        t.model.search()->submitSearch();
        if (t.model.cart()->itemCount() != items + 1)
            state.SkipWithError("the scan did not add one unit");
    }
    t.model.clearCart();
}

// From Enter on a scale's weight label to the weighed line in the cart: the
// rules read, the item code found as a barcode without its leading zero
// (two lookups), the quantity set.
void BM_TillScaleLabelToCartLine(benchmark::State &state)
{
    Till &t = till();
    static const bool weighed = [] {
        Shop &s = shop();
        for (int k = 0; k < kWeighed; ++k) {
            run(s.store->createProduct(QJsonObject{{"name", QStringLiteral("Weighed %1").arg(k)},
                                                   {"price", "120.00"},
                                                   {"unit", "kg"},
                                                   {"stock_qty", 1e6},
                                                   {"barcode", QString::number(1000 + k)}}));
        }
        return true;
    }();
    benchmark::DoNotOptimize(weighed);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A product not in the cart yet, so that every label makes its own line.
        const int k = i % kWeighed;
        if (k == 0 || t.model.cart()->count() > 50)
            t.model.clearCart();
        const int lines = t.model.cart()->count();
        t.model.search()->setSearchText(weightLabelOf(k, 250 + i % 700));
        ++i;
        state.ResumeTiming();
        t.model.search()->submitSearch();
        if (t.model.cart()->count() != lines + 1)
            state.SkipWithError("the label did not add its weighed line");
    }
    t.model.clearCart();
}

// From the last typed character to the tiles of its results (the quiet
// time left out).
void BM_TillSearchToTiles(benchmark::State &state)
{
    Till &t = till();
    const QString term = QString::fromLatin1(kTerm);
    for (auto _ : state) {
        state.PauseTiming();
        t.model.search()->setSearchText(term.chopped(1));
        spinUntil([&] { return !t.model.search()->lookupLoading(); });
        state.ResumeTiming();
        t.model.search()->setSearchText(term);
        spinUntil([&] { return !t.model.search()->lookupLoading(); });
        if (t.model.search()->topTiles()->count() != 10)
            state.SkipWithError("expected ten result tiles");
    }
    t.model.search()->clearSearch();
}

// From F9 to the sale saved (manual time), and on to the tiles reloaded.
void chargeBench(benchmark::State &state, bool untilTiles)
{
    Till &t = till();
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed;
    Clock::time_point saved;
    Clock::time_point tiles;
    const QMetaObject::Connection onSaved
        = QObject::connect(&t.model, &TillModel::saleCompleted, [&] { saved = Clock::now(); });
    const QMetaObject::Connection onTiles = QObject::connect(t.model.search(), &TillSearch::tilesChanged, [&] { tiles = Clock::now(); });
    int i = 0;
    for (auto _ : state) {
        t.model.clearCart();
        for (int line = 0; line < 3; ++line) {
            t.model.search()->setSearchText(barcodeOf((i * 3 + line) * 7 % kProducts));
            t.model.search()->submitSearch();
        }
        ++i;
        saved = tiles = {};
        pressed = Clock::now();
        t.model.handleKey(Qt::Key_F9, Qt::NoModifier, {}, false);
        spinUntil([&] { return saved != Clock::time_point{} && tiles > saved; });
        state.SetIterationTime(std::chrono::duration<double>((untilTiles ? tiles : saved) - pressed).count());
    }
    QObject::disconnect(onSaved);
    QObject::disconnect(onTiles);
}
void BM_TillChargeToSaleSaved(benchmark::State &state) { chargeBench(state, false); }
void BM_TillChargeToTilesReloaded(benchmark::State &state) { chargeBench(state, true); }

// A till signed in to the in-process reference service, for the push and the pull.
struct Remote
{
    // Declared first because the client takes its address from it. exposeCodes goes with the
    // constructor below, which reads the registration code out of the answer instead of waiting
    // for a message.
    service::TestService service{&service::TestService::exposeCodes};
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-remote-XXXXXX")};
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client{session, service.baseUrl()};
    ApiCatalogue api{client};
    ManualNetworkState network{true};
    QString address;
    std::unique_ptr<LocalDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    // Used by the floors alone, so that their requests pass through none of ApiClient's work.
    QNetworkAccessManager bare;
    QString businessId;
    int batch = 0;

    // The steps depend on each other: the code from the registration verifies the account, the
    // verified account yields the token, and the token has to be in the session before
    // createBusiness() sends its request. The new business then becomes the current one for the
    // sync calls.
    Remote()
    {
        address = LocalShopStore::openDatabase(bridge);
        db = std::make_unique<LocalDatabase>(bridge, address);
        engine = std::make_unique<SyncEngine>(*db, api, network);
        const QJsonObject registered = run(api.registerAccount("Bench Owner", "0711000999", "", "secret-pass-1"));
        const QJsonObject verified = run(api.verifyRegistration("0711000999", registered.value("otp").toString()));
        session.setAccessToken(verified.value("access_token").toString());
        businessId = run(api.createBusiness({{"name", "Bench Duka"}})).id;
        session.setCurrentBusinessId(businessId);
    }

    // The change bodies of one batch of product creates, as the outbox holds them.
    std::vector<QJsonObject> changes()
    {
        std::vector<QJsonObject> list;
        // Part of every key, so that no two batches share one: prod-b1-0 to prod-b1-999, then
        // prod-b2-0 and on. With repeated keys a later batch would not consist of new products.
        ++batch;
        for (int i = 0; i < kPushRows; ++i) {
            const QString key = QStringLiteral("prod-b%1-%2").arg(batch).arg(i);
            list.push_back({{"action", "create"},
                            {"updated_at", "2024-03-05T09:30:00.000Z"},
                            {"payload", QJsonObject{{"client_local_id", key}, {"name", productName(i)}, {"price", "50.00"},
                                                    {"cost_price", "0"}, {"stock_qty", 10}, {"min_stock_level", 0},
                                                    {"unit", "pcs"}, {"barcode", ""}, {"sku", ""}, {"category", ""},
                                                    {"description", ""}, {"is_trackable", true}, {"is_active", true}}}});
        }
        return list;
    }

    void queue(const std::vector<QJsonObject> &list)
    {
        // The product row and its outbox row are written in the same transaction, as one change.
        // Committing the whole batch at once also keeps the preparation short, since there is one
        // commit for 1,000 products.
        LocalDatabase::Transaction transaction(*db);
        for (const QJsonObject &change : list) {
            const QJsonObject payload = change.value("payload").toObject();
            Product product = Product::fromJson(payload);
            db->writeProduct(businessId, product);
            db->enqueue(businessId, "product", "create", product.client_local_id, payload);
        }
        transaction.commit();
    }

    void barePost(const QJsonObject &change)
    {
        QUrl url = service.baseUrl();
        url.setPath(url.path() + QStringLiteral("/sync/product/"));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + session.accessToken().toUtf8());
        request.setRawHeader("X-Business-Id", businessId.toUtf8());
        // A new key for each request, so that the service takes every post as a new one and not as
        // a repeat.
        request.setRawHeader("Idempotency-Key", QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        QNetworkReply *reply = bare.post(request, QJsonDocument(change).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Waits for the answer before returning, so the posts go out one at a time. The finished
        // signal cannot be missed, because it is delivered only once this loop runs.
        loop.exec();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
            throw std::runtime_error(reply->readAll().toStdString());
        reply->deleteLater();
    }

    QByteArray bareGet(const QString &path, const QUrlQuery &query)
    {
        return bench::bareGet(bare, service.baseUrl(), path, query, session.accessToken(), businessId);
    }
};

Remote &remote()
{
    static Remote instance;
    return instance;
}

void BM_Floor_BarePosts1000(benchmark::State &state)
{
    Remote &r = remote();
    for (auto _ : state) {
        state.PauseTiming();
        // Made with the clock stopped, as the push benchmark does with its queue, so both time the
        // sending only.
        const std::vector<QJsonObject> list = r.changes();
        state.ResumeTiming();
        for (const QJsonObject &change : list)
            r.barePost(change);
    }
}

void BM_Push1000OutboxRows(benchmark::State &state)
{
    Remote &r = remote();
    for (auto _ : state) {
        state.PauseTiming();
        r.queue(r.changes());
        state.ResumeTiming();
        // One call is expected to send the whole batch. A false result marks the run as failed,
        // and RatioReporter then leaves it out of the table.
        if (!run(r.engine->push(r.businessId), 600000))
            state.SkipWithError("the push stopped early");
    }
    // Checked apart from the push's own result: rows left behind would mean that less was sent
    // than the figure claims.
    const QList<QVariantMap> left = r.bridge.select(r.address, "SELECT COUNT(*) AS n FROM outbox");
    if (left.value(0).value("n").toInt() != 0)
        state.SkipWithError("rows were left in the outbox");
}

// The server's products topped up to 10,000 by its own import.
void ensureServerProducts(Remote &r)
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so the top-up is tried once in the whole run.
    done = true;
    const QByteArray body = r.bareGet(QStringLiteral("/sync/status/"), {});
    // Counts what is already there, because the push benchmarks create products for the same
    // business. If they left 6,000, the import below adds 4,000.
    const int have = QJsonDocument::fromJson(body).object().value("data").toObject().value("counts").toObject().value("products").toInt();
    if (have >= 10000)
        return;
    QByteArray csv = "name,price,stock_qty,barcode,category\n";
    // The fields go in without quotes, which works because no name or category in the lists above
    // holds a comma.
    for (int i = 0; i < 10000 - have; ++i)
        csv += (productName(i) + QStringLiteral(",%1.00,%2,%3,%4\n").arg(50 + i % 300).arg(i % 40).arg(barcodeOf(i), categoryOf(i))).toUtf8();
    run(r.api.importProducts({QStringLiteral("products.csv"), QStringLiteral("text/csv"), csv}), 600000);
}

QUrlQuery pullQuery()
{
    QUrlQuery query;
    // A date before any record, so that the service answers with everything it has.
    query.addQueryItem(QStringLiteral("since"), QStringLiteral("1970-01-01T00:00:00Z"));
    query.addQueryItem(QStringLiteral("entity_types"), QString::fromLatin1(ApiCatalogue::kSyncEntityTypes));
    return query;
}

void BM_Floor_BareGetOfTheChanges(benchmark::State &state)
{
    Remote &r = remote();
    ensureServerProducts(r);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.bareGet(QStringLiteral("/sync/changes/"), pullQuery()));
}

void BM_Pull10000Records(benchmark::State &state)
{
    Remote &r = remote();
    ensureServerProducts(r);
    for (auto _ : state) {
        state.PauseTiming();
        // Only the sync position is forgotten. The products stay, so later rounds write over rows
        // that an earlier one brought.
        r.bridge.execute(r.address, "DELETE FROM sync_state"); // every record comes again
        state.ResumeTiming();
        run(r.engine->pull(r.businessId), 600000);
    }
    const QList<QVariantMap> rows = r.bridge.select(r.address, "SELECT COUNT(*) AS n FROM products");
    // Counts the whole local table, including products queued by the push benchmark.
    state.counters["products"] = rows.value(0).value("n").toDouble();
}

QByteArray csvFile(int batch)
{
    QByteArray csv = "name,price,cost_price,stock_qty,barcode,sku,category,unit\n";
    for (int i = 0; i < kCsvLines; ++i)
        csv += (productName(i) + QStringLiteral(",%1.00,30.00,%2,%3,CSV-%4-%5,%6,pcs\n")
                                     .arg(50 + i % 300).arg(i % 40).arg(barcodeOf(i)).arg(batch).arg(i).arg(categoryOf(i)))
                   .toUtf8();
    return csv;
}

void BM_Floor_BareBulkInsert(benchmark::State &state)
{
    // The same number of rows as the import writes (a product and an outbox
    // row per line), in one durable transaction.
    BareDb bare(shop().dir.filePath(QStringLiteral("bulk.db")));
    // The database file outlives this function inside the shop's directory, and the key column is
    // a primary key. A counter that restarted with each call would bring duplicate keys, and
    // check() would throw.
    static int batch = 0;
    bare.exec("CREATE TABLE IF NOT EXISTS p (k TEXT PRIMARY KEY, name TEXT, price TEXT, stock REAL, barcode TEXT)");
    bare.exec("CREATE TABLE IF NOT EXISTS o (id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT, payload TEXT)");
    sqlite3_stmt *product = bare.prepare("INSERT INTO p VALUES (?1, ?2, '50.00', 10, ?3)");
    sqlite3_stmt *outbox = bare.prepare("INSERT INTO o (k, payload) VALUES (?1, ?2)");
    for (auto _ : state) {
        ++batch;
        bare.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kCsvLines; ++i) {
            const QByteArray key = QStringLiteral("prod-%1-%2").arg(batch).arg(i).toUtf8();
            bindText(product, 1, key);
            bindText(product, 2, productName(i).toUtf8());
            bindText(product, 3, barcodeOf(i).toUtf8());
            check(sqlite3_step(product), bare.db);
            sqlite3_reset(product);
            bindText(outbox, 1, key);
            bindText(outbox, 2, QByteArrayLiteral("{\"name\":\"x\",\"price\":\"50.00\"}"));
            check(sqlite3_step(outbox), bare.db);
            sqlite3_reset(outbox);
        }
        bare.exec("COMMIT");
    }
    // Both are finalized before bare goes out of scope, as its destructor needs.
    sqlite3_finalize(product);
    sqlite3_finalize(outbox);
}

// The rows an import writes, into the real products table with its indexes
// and the real outbox, in one durable transaction.
void BM_Floor_RealTableBulkInsert(benchmark::State &state)
{
    BareDb bare(shop().dir.filePath(QStringLiteral("bulk-real.db")));
    static int batch = 0;
    // The store's own definitions are used, so this floor follows any change to its tables and
    // indexes.
    bare.exec(localSchema().toUtf8().constData());
    bare.exec(localIndexes().toUtf8().constData());
    for (const AddedColumn &added : localAddedColumns()) {
        const QString alter = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(added.table, added.definition);
        // Does not go through check(), which would throw on the columns an earlier call has
        // already added to the same file.
        sqlite3_exec(bare.db, alter.toUtf8().constData(), nullptr, nullptr, nullptr); // already there on reruns
    }
    // The column names are written out here, so a renamed column, or a new one that is required
    // and has no default, stops this floor until the statement follows.
    sqlite3_stmt *product = bare.prepare(
        "INSERT INTO products (business_id, client_local_id, server_id, name, description, category, price, "
        "cost_price, stock_qty, min_stock_level, unit, barcode, sku, is_trackable, is_active, updated_at) "
        "VALUES (?1, ?2, NULL, ?3, '', ?4, ?5, '30.00', ?6, 0, 'pcs', ?7, ?8, 1, 1, ?9)");
    sqlite3_stmt *outbox = bare.prepare("INSERT INTO outbox (business_id, entity, action, client_local_id, "
                                        "payload_json, updated_at, status) VALUES (?1, 'product', 'create', ?2, ?3, ?4, "
                                        "'pending')");
    const QByteArray business("b-csv");
    const QByteArray now("2024-03-05T09:30:00.000Z");
    for (auto _ : state) {
        ++batch;
        bare.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kCsvLines; ++i) {
            const QByteArray key = QStringLiteral("prod-%1-%2").arg(batch).arg(i).toUtf8();
            const QByteArray name = productName(i).toUtf8();
            // From 50.00 to 349.00 in a cycle of 300, the same prices as csvFile() writes.
            const QByteArray price = QByteArray::number(50 + i % 300) + ".00";
            const QByteArray barcode = barcodeOf(i).toUtf8();
            const QByteArray sku = QStringLiteral("CSV-%1-%2").arg(batch).arg(i).toUtf8();
            const QByteArray category = categoryOf(i).toUtf8();
            bindText(product, 1, business);
            bindText(product, 2, key);
            bindText(product, 3, name);
            bindText(product, 4, category);
            bindText(product, 5, price);
            sqlite3_bind_double(product, 6, i % 40);
            bindText(product, 7, barcode);
            bindText(product, 8, sku);
            bindText(product, 9, now);
            check(sqlite3_step(product), bare.db);
            sqlite3_reset(product);
            bindText(outbox, 1, business);
            bindText(outbox, 2, key);
            // A payload of realistic length, joined by hand because building JSON objects would
            // add work that is not SQLite's. It is valid JSON only as long as the names and
            // categories hold no quotes or backslashes.
            bindText(outbox, 3, "{\"client_local_id\":\"" + key + "\",\"name\":\"" + name + "\",\"price\":\"" + price
                                    + "\",\"cost_price\":\"30.00\",\"stock_qty\":" + QByteArray::number(i % 40)
                                    + ",\"barcode\":\"" + barcode + "\",\"sku\":\"" + sku + "\",\"category\":\""
                                    + category + "\",\"unit\":\"pcs\"}");
            bindText(outbox, 4, now);
            check(sqlite3_step(outbox), bare.db);
            sqlite3_reset(outbox);
        }
        bare.exec("COMMIT");
    }
    sqlite3_finalize(product);
    sqlite3_finalize(outbox);
}

void BM_CsvImport10000Lines(benchmark::State &state)
{
    Shop &s = shop();
    s.session.setCurrentBusinessId(QStringLiteral("b-csv")); // its own business: b-bench stays as it is
    static int batch = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The file is made with the clock stopped, and its new batch number gives it SKUs that no
        // earlier file had.
        const QByteArray file = csvFile(++batch);
        state.ResumeTiming();
        run(s.store->importProducts({QStringLiteral("stock.csv"), QStringLiteral("text/csv"), file}), 600000);
    }
    // The session belongs to the shared shop. Without this line any benchmark run afterwards would
    // look for its products in the import's business.
    s.session.setCurrentBusinessId(kBusiness);
}

// Keeps every run's mean time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Skips the summary rows the library adds, such as the fitted complexity, and runs
            // that ended in an error. The key is built from the function name and its arguments,
            // "BM_CatalogueSortByName/10000" for example. The full run name may also carry endings
            // for fixed iterations or manual time, and the lookups in main() would then miss it.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.real_accumulated_time / double(run.iterations);
        }
        // The usual console output is still wanted, and the base class prints it.
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string human(double s)
{
    // Two decimals in the largest unit that gives at least 1, and microseconds for the rest:
    // 0.0025 becomes "2.50 ms" and 0.00042 becomes "420.00 us".
    char text[32];
    if (s >= 1)
        std::snprintf(text, sizeof text, "%.2f s", s);
    else if (s >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f us", s * 1e6);
    return text;
}

} // namespace

BENCHMARK(BM_Floor_IndexedBarcodeLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_HashBarcodeLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetByBarcode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_InMemorySubstringScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerListPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListProductsByNameUnfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueSortByName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRead10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXlsx10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDocx10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_DurableInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateSale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_DurableSaleRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateSaleWithBandsAndDiscounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_ModelInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Harness_PauseResume)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillScanToCartLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillScaleLabelToCartLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TillSearchToTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillChargeToSaleSaved)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_TillChargeToTilesReloaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_Floor_BarePosts1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Push1000OutboxRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_BareGetOfTheChanges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pull10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_BareBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_RealTableBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvImport10000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The PDF export lays out text: fonts need a GUI application, here without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Line
    {
        const char *what;
        const char *measured;
        const char *floor;
        double target; // the most the ratio may be; 0: no target
        bool throughput; // compare rates (floor / measured) instead of times
        const char *floorAdd = nullptr; // a second floor added to the first
        const char *harness = nullptr; // the harness's own cost inside the measured time, taken off it
    };
    const Line lines[] = {
        {"getByBarcode", "BM_GetByBarcode", "BM_Floor_HashBarcodeLookup", 0, false},
        {"getByBarcode against an indexed SQLite lookup", "BM_GetByBarcode", "BM_Floor_IndexedBarcodeLookup", 1, false},
        {"lookupProducts (25, two words)", "BM_LookupProducts", "BM_Floor_InMemorySubstringScan", 0.5, false},
        {"listProducts (page of 25, search, ordering)", "BM_ListProducts", "BM_Floor_InMemorySubstringScan", 2, false},
        {"list state: page of 25, search, ordering", "BM_ServerListPage", "BM_ListProducts", 1.2, false},
        {"listProducts (page of 200 by name, no search)", "BM_ListProductsByNameUnfiltered",
         "BM_Floor_InMemorySubstringScan", 0, false},
        {"createSale (3 lines)", "BM_CreateSale", "BM_Floor_DurableInsert", 3, false},
        {"createSale (5 lines, bands, discounts, receipt)", "BM_CreateSaleWithBandsAndDiscounts", "BM_Floor_DurableSaleRows", 1.5,
         false},
        {"till: barcode Enter to cart line", "BM_TillScanToCartLine", "BM_GetByBarcode", 3, false, "BM_Floor_ModelInsert",
         "BM_Harness_PauseResume"},
        {"till: scale label Enter to cart line", "BM_TillScaleLabelToCartLine", "BM_GetByBarcode", 3, false,
         "BM_Floor_ModelInsert", "BM_Harness_PauseResume"},
        {"till: typed character to result tiles", "BM_TillSearchToTiles", "BM_LookupProducts", 0, false},
        {"till: F9 to sale saved", "BM_TillChargeToSaleSaved", "BM_CreateSale", 0, false},
        {"till: F9 to tiles reloaded", "BM_TillChargeToTilesReloaded", "BM_CreateSale", 0, false},
        {"push of 1,000 outbox rows: throughput", "BM_Push1000OutboxRows", "BM_Floor_BarePosts1000", 1.0 / 3, true},
        {"pull of 10,000 records", "BM_Pull10000Records", "BM_Floor_BareGetOfTheChanges", 0, false},
        {"CSV import against the real products table", "BM_CsvImport10000Lines", "BM_Floor_RealTableBulkInsert", 3,
         false},
        {"CSV import against a bare five-column table", "BM_CsvImport10000Lines", "BM_Floor_BareBulkInsert", 0, false},
    };
    std::printf("\n%-48s %12s %12s %9s  %s\n", "operation", "time", "floor", "ratio", "target");
    for (const Line &line : lines) {
        const auto measured = reporter.seconds.find(line.measured);
        const auto floor = reporter.seconds.find(line.floor);
        if (measured == reporter.seconds.end() || floor == reporter.seconds.end())
            continue;
        double floorSeconds = floor->second;
        if (line.floorAdd) {
            const auto added = reporter.seconds.find(line.floorAdd);
            if (added == reporter.seconds.end())
                continue;
            floorSeconds += added->second;
        }
        double measuredSeconds = measured->second;
        if (line.harness) {
            const auto harness = reporter.seconds.find(line.harness);
            if (harness == reporter.seconds.end())
                continue;
            measuredSeconds -= harness->second;
        }
        const double ratio = line.throughput ? floorSeconds / measuredSeconds : measuredSeconds / floorSeconds;
        std::string target = "-";
        if (line.target > 0) {
            const bool met = line.throughput ? ratio >= line.target : ratio <= line.target;
            char text[48];
            std::snprintf(text, sizeof text, "%s %.2f: %s", line.throughput ? ">=" : "<=", line.target, met ? "met" : "MISSED");
            target = text;
        }
        std::printf("%-48s %12s %12s %8.2fx  %s\n", line.what, human(measuredSeconds).c_str(),
                    human(floorSeconds).c_str(), ratio, target.c_str());
    }
    const auto small = reporter.seconds.find("BM_CatalogueSortByName/10000");
    const auto large = reporter.seconds.find("BM_CatalogueSortByName/100000");
    if (small != reporter.seconds.end() && large != reporter.seconds.end()) {
        const double nLogN = 10.0 * std::log(100000.0) / std::log(10000.0);
        const double growth = large->second / small->second;
        std::printf("%-48s %12s %12s %8.2fx  n log n: %.1fx\n", "every product by name: 100,000 against 10,000",
                    human(large->second).c_str(), human(small->second).c_str(), growth, nLogN);
    }
    if (builtShop && builtShop->residentAfterLoad > 0) {
        const Shop &s = *builtShop;
        const double perProduct = double(s.residentAfterLoad - s.residentBeforeLoad) / kProducts;
        std::printf("%-48s %9.0f MB %9.0f MB %7.0f B  %s\n", "catalogue of 100,000 products: resident memory",
                    s.residentAfterLoad / 1048576.0, s.residentBeforeLoad / 1048576.0, perProduct,
                    perProduct <= 1024 ? "per product <= 1 KB: met" : "per product <= 1 KB: MISSED");
    }
    // Exports have no floor: their times are the figure (a few seconds at most).
    const std::pair<const char *, const char *> exports[] = {
        {"export: read 10,000 rows in pages of 200", "BM_ExportRead10000"},
        {"export: 10,000 rows to .xlsx", "BM_ExportXlsx10000"},
        {"export: 10,000 rows to .pdf (landscape)", "BM_ExportPdf10000"},
        {"export: 10,000 rows to .docx", "BM_ExportDocx10000"},
    };
    for (const auto &[what, name] : exports) {
        const auto measured = reporter.seconds.find(name);
        if (measured != reporter.seconds.end())
            std::printf("%-48s %12s\n", what, human(measured->second).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
