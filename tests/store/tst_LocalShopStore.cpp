#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Error.h"
#include "store/LocalDatabase.h"
#include "store/LocalSchema.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A store over a real database file in a temporary folder, offline, with
// business b1 chosen and a scripted server behind the API client.
struct Till
{
    // Declaration order is construction order here, and the initialisers depend on it: the bridge
    // needs the folder's path, the session needs both storages, the client needs the session and
    // the server's address, and the catalogue needs the client. Moving a member above one it uses
    // would hand it an object that is not built yet.
    QTemporaryDir dir;
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ScriptedServer server;
    ApiClient client{session, server.baseUrl()};
    ApiCatalogue api{client};
    ManualNetworkState network{false};
    // Half past nine UTC on 5 March 2024, so a record stamped without moving the clock reads
    // exactly 2024-03-05T09:30:00.000Z. Time passes only when a test calls advanceMs() or set().
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    SequenceUuidSource uuids;
    // What openDatabase() returned. Raw SQL and the store both use it with the same bridge, so a
    // test sees the very rows the store wrote.
    QString address;
    std::unique_ptr<LocalShopStore> store;

    // Installs the clock and the id source before the database is opened and the store is made, so
    // that nothing in either step can pick up the real ones. The store is not handed the session
    // directly; the chosen business belongs to the session behind the API client, which is why a
    // test can change it later without building a new store.
    Till()
    {
        Clock::setInstance(&clock);
        UuidSource::setInstance(&uuids);
        session.setCurrentBusinessId(QStringLiteral("b1"));
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    // The store goes first, while the clock and the id source are still in place. Both instance
    // pointers lead to members of this object, so they are cleared before those members are
    // destroyed; otherwise the next test would start with dangling pointers.
    ~Till()
    {
        store.reset();
        Clock::setInstance(nullptr);
        UuidSource::setInstance(nullptr);
    }

    // Reads the tables past the store, with params bound to $1, $2 and so on. Callers usually
    // chain value(0), which gives an empty map when no row matched, so a missing row shows up as a
    // wrong value and not as a crash.
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    // Ordering by id gives the rows in the order they were queued, so last() is the newest change.
    // Tests rely on this when they look for the row a call has just added.
    QList<QVariantMap> outbox() { return sql(QStringLiteral("SELECT * FROM outbox ORDER BY id")); }
    // Decodes the JSON text of one outbox row. Text that is missing or is not an object comes back
    // as an empty object, which then fails the comparison.
    QJsonObject payload(const QVariantMap &row)
    {
        return QJsonDocument::fromJson(row.value("payload_json").toString().toUtf8()).object();
    }
    // Creates a product through the store, so it also queues an outbox row that later counts must
    // include. The name and stock arguments override the same keys in more, while a price in more
    // wins over the default of 10.00.
    Product product(const QString &name, double stock = 0, const QJsonObject &more = {})
    {
        QJsonObject input = more;
        input.insert("name", name);
        input.insert("price", more.value("price").isUndefined() ? QJsonValue("10.00") : more.value("price"));
        input.insert("stock_qty", stock);
        return run(store->createProduct(input));
    }
    // A product the server already knows, as a pull would have written it.
    void serverProduct(const QString &key, const QString &serverId, const QString &name, double stock)
    {
        // Written straight to the table, so unlike product() it leaves nothing in the outbox. The
        // store already in place has not seen the row, hence the new store afterwards.
        bridge.execute(address,
                       "INSERT INTO products (business_id, client_local_id, server_id, name, price, stock_qty, "
                       "min_stock_level, is_trackable, is_active, updated_at) VALUES ('b1', $1, $2, $3, '5', $4, 0, 1, 1, '')",
                       {key, serverId, name, stock});
        store = std::make_unique<LocalShopStore>(bridge, address, api, network); // reads the table afresh
    }
    // Looks the product up by the till's own key, not by its server id, and reads the table, not
    // the store's memory. A key that matches nothing reads as 0, so expecting 0 would not prove
    // that the product exists.
    double stockOf(const QString &key)
    {
        return sql("SELECT stock_qty FROM products WHERE client_local_id = $1", {key}).value(0).value("stock_qty").toDouble();
    }
};

// Builds a sale line. productId may be the till's key or the server's id; productKey can add the
// till's key beside it, and stays empty when a test wants the product found by the id alone.
SaleItem line(const QString &productId, double quantity, const QString &price = QStringLiteral("10.00"),
              const QString &productKey = {})
{
    SaleItem item;
    item.product_id = productId;
    item.product_client_local_id = productKey;
    item.name = QStringLiteral("Item");
    item.quantity = quantity;
    item.unit_price = price;
    return item;
}

// Runs a task that is expected to fail and returns its message. A task that succeeds gives a
// marker text that matches no expected message, so a missing error fails the comparison visibly.
// Exceptions not derived from std::exception pass through.
template<typename T> QString failureOf(QCoro::Task<T> &&task)
{
    try {
        run(std::move(task));
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return QStringLiteral("<no failure>");
}

using StoreCall = std::function<QCoro::Task<>(LocalShopStore &)>;
// Turns a store call with any result type into a StoreCall by awaiting it and dropping the result,
// so that calls of different kinds fit one data column. The captured f lives in the closure and
// not in the coroutine's frame, so the StoreCall must outlive the running task; the tests keep it
// in a local variable until failureOf() returns.
template<typename F> StoreCall call(F f)
{
    return [f](LocalShopStore &s) -> QCoro::Task<> { co_await f(s); };
}

} // namespace

// Lets QTest keep a StoreCall in a data column and hand it back through QFETCH. The macro has to
// stand outside the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(StoreCall)

class tst_LocalShopStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseOpensWithTheListedTablesInWalMode()
    {
        Till till;
        const QStringList tables{"products", "customers", "sales",      "expenses", "suppliers",
                                 "categories", "documents", "outbox", "outbox_set_aside", "sync_state",
                                 "till_identity", "till_counters", "z_reports", "z_report_prints", "credit_notes",
                                 "till_enrolment", "till_members", "pin_attempts", "activity_log", "held_carts"};
        QStringList created;
        for (const QVariantMap &row : till.sql("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))
            created << row.value("name").toString();
        QCOMPARE(created, tables);

        QStringList productColumns;
        for (const QVariantMap &row : till.sql("PRAGMA table_info(products)"))
            productColumns << row.value("name").toString() + ' ' + row.value("type").toString();
        QCOMPARE(productColumns,
                 QStringList({"business_id TEXT", "client_local_id TEXT", "server_id TEXT", "name TEXT",
                              "description TEXT", "category TEXT", "price TEXT", "cost_price TEXT", "stock_qty REAL",
                              "min_stock_level REAL", "unit TEXT", "barcode TEXT", "sku TEXT", "is_trackable INTEGER",
                              "is_active INTEGER", "updated_at TEXT", "vat_band TEXT"}));

        QCOMPARE(till.sql("PRAGMA journal_mode").value(0).value("journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(till.sql("PRAGMA synchronous").value(0).value("synchronous").toInt(), 2); // FULL

        // Opening again over the same file keeps what is there.
        till.product("Sugar 1kg", 4);
        till.bridge.close();
        QCOMPARE(LocalShopStore::openDatabase(till.bridge), QStringLiteral("sqlite:tendaro.db"));
        QVERIFY(QFile::exists(till.dir.filePath("tendaro.db")));
        QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM products").value(0).value("n").toInt(), 1);
    }

    // Builds the file by hand, lets openDatabase() bring it up to date, and then checks what the
    // result means for deletes. The send count of an old row is worked out from its error: a
    // recorded error means it went out once, a NULL error means it never left.
    void anExistingDatabaseIsUpgradedInPlace()
    {
        // A file as an earlier version left it: the outbox without its send count.
        Till till;
        // The store and the connection have to go before the file is removed, or the bridge would
        // still hold the database that the test means to replace.
        till.store.reset();
        till.bridge.close();
        QVERIFY(QFile::remove(till.dir.filePath("tendaro.db")));
        const QString address = till.bridge.load("sqlite:tendaro.db");
        // Runs the schema statements directly and so skips whatever else openDatabase() does,
        // which leaves that work for the loop below.
        for (const QString &statement : schemaStatements(localSchema()))
            till.bridge.execute(address, statement);
        // $1 fills both the key and the name. server_id stays NULL for both products, so the
        // outbox alone can tell whether the server may have heard of them.
        for (const char *key : {"prod-sent", "prod-unsent"})
            till.bridge.execute(address,
                "INSERT INTO products (business_id, client_local_id, name, price, stock_qty, "
                "is_trackable, is_active, updated_at) VALUES ('b1', $1, $1, '5', 1, 1, 1, '')",
                {key});
        // The first create went out and its answer never came; the second never left.
        till.bridge.execute(address,
            "INSERT INTO outbox (business_id, entity, action, client_local_id, payload_json, "
            "updated_at, status, error) VALUES ('b1', 'product', 'create', 'prod-sent', '{}', "
            "'2024-03-04T10:00:00.000Z', 'pending', 'Network Error'), ('b1', 'product', 'create', "
            "'prod-unsent', '{}', '2024-03-04T10:01:00.000Z', 'pending', NULL)");
        till.bridge.close();

        // Opened twice because the upgrade must be repeatable. The second pass has to find
        // prod-sent still at 1 and prod-unsent still at 0; counting the old error again would give
        // 2.
        for (int open = 0; open < 2; ++open) {
            till.address = LocalShopStore::openDatabase(till.bridge);
            QStringList attempts;
            for (const QVariantMap &row : till.outbox())
                attempts << row.value("client_local_id").toString() + '=' + row.value("attempts").toString();
            QCOMPARE(attempts, QStringList({"prod-sent=1", "prod-unsent=0"}));
            // The columns and the table of the sync queue, empty.
            for (const QVariantMap &row : till.outbox())
                QVERIFY(row.contains("error_status") && row.value("idempotency_key").isNull());
            QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM outbox_set_aside").value(0).value("n").toInt(), 0);
            QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM products").value(0).value("n").toInt(), 2);
            till.bridge.close();
        }

        till.address = LocalShopStore::openDatabase(till.bridge);
        till.store = std::make_unique<LocalShopStore>(till.bridge, till.address, till.api, till.network);
        // Neither product has a server id, so the send count decides. With 1 attempt the create
        // may have arrived and a delete must follow it; with 0 attempts the create can simply be
        // dropped.
        run(till.store->deleteProduct("prod-sent"));
        run(till.store->deleteProduct("prod-unsent"));
        // The server may hold the first: it hears of the delete, by the till's key.
        const QList<QVariantMap> rows = till.outbox();
        // Two rows out of two deletes: the create and the delete of prod-sent. The create of
        // prod-unsent has gone and no delete took its place.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("action").toString(), QStringLiteral("create"));
        QCOMPARE(rows[1].value("action").toString(), QStringLiteral("delete"));
        // No server id is known, so the till's key is all the payload can carry. Compare the
        // delete in deletingFollowsWhatTheServerHasSeen, which has both.
        QCOMPARE(till.payload(rows[1]), QJsonObject({{"client_local_id", "prod-sent"}}));
        QCOMPARE(rows[1].value("attempts").toInt(), 0);
    }

    // These calls work on the till's own tables even while offline, so the missing business is the
    // first thing that can stop them. Importing a CSV file belongs here, while importing a
    // spreadsheet is among the server operations further down.
    void localOperationsNeedABusiness_data()
    {
        QTest::addColumn<StoreCall>("operation");
        QTest::newRow("list products") << call([](LocalShopStore &s) { return s.listProducts({}); });
        QTest::newRow("barcode") << call([](LocalShopStore &s) { return s.getByBarcode("123"); });
        QTest::newRow("create product") << call([](LocalShopStore &s) { return s.createProduct({{"name", "X"}}); });
        QTest::newRow("create sale") << call([](LocalShopStore &s) { return s.createSale({}); });
        QTest::newRow("list categories") << call([](LocalShopStore &s) { return s.listCategories({}); });
        QTest::newRow("csv import")
            << call([](LocalShopStore &s) { return s.importProducts({"p.csv", "text/csv", "name\nTea\n"}); });
        QTest::newRow("list orders") << call([](LocalShopStore &s) { return s.listOrders({}); });
    }
    // Without a business there is nothing to file records under, so reads and writes alike are
    // refused. The status calls behave differently: the pending count answers 0 and the last sync
    // answers nothing, so a screen can ask for them before a business is chosen.
    void localOperationsNeedABusiness()
    {
        QFETCH(StoreCall, operation);
        Till till;
        // Undoes the choice of b1 made in the Till constructor; the existing store must notice it.
        till.session.setCurrentBusinessId(std::nullopt);
        QCOMPARE(failureOf(operation(*till.store)), QStringLiteral("Choose a business first."));
        QVERIFY(till.outbox().isEmpty());
        QCOMPARE(run(till.store->pendingCount()), 0);
        QCOMPARE(run(till.store->lastSyncedAt()), std::nullopt);
        // Going online matters here, since an offline sync() would fail with the connection
        // message. Online and without a business it has to return quietly and send no request.
        till.network.setOnline(true);
        run(till.store->sync()); // does nothing at all
        QVERIFY(till.server.requests().isEmpty());
    }

    // Operations that need the server's answer and so cannot be queued. Compare createProduct or
    // createSale, which succeed offline and wait in the outbox.
    void serverOperationsFailOfflineBeforeAnythingHappens_data()
    {
        QTest::addColumn<StoreCall>("operation");
        QTest::newRow("rename category") << call([](LocalShopStore &s) { return s.renameCategory("c1", "Drinks"); });
        QTest::newRow("delete category") << call([](LocalShopStore &s) { return s.deleteCategory("c1", std::nullopt); });
        // The same method as in the CSV case above; here the kind of file decides that a
        // connection is needed.
        QTest::newRow("xlsx import")
            << call([](LocalShopStore &s) { return s.importProducts({"p.xlsx", "application/vnd.ms-excel", "PK"}); });
        QTest::newRow("record payment")
            << call([](LocalShopStore &s) { return s.recordPayment("c1", "100.00", "cash", std::nullopt); });
        QTest::newRow("open shift") << call([](LocalShopStore &s) { return s.openShift("500.00", ""); });
        QTest::newRow("report") << call([](LocalShopStore &s) { return s.report("sales", std::nullopt, std::nullopt); });
        QTest::newRow("create order") << call([](LocalShopStore &s) { return s.createOrder("s1", "DIRECT_PURCHASE", {}); });
        QTest::newRow("sync") << call([](LocalShopStore &s) { return s.sync(); });
    }
    // Business b1 is chosen, so the lack of a connection is the one reason left to refuse. The
    // message alone is not enough: no request may go out, and neither the products nor the outbox
    // may gain a row before the failure.
    void serverOperationsFailOfflineBeforeAnythingHappens()
    {
        QFETCH(StoreCall, operation);
        Till till;
        QCOMPARE(failureOf(operation(*till.store)),
                 QStringLiteral("This action needs a connection. Saved records stay on this till."));
        QVERIFY(till.server.requests().isEmpty());
        QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM products").value(0).value("n").toInt(), 0);
        QVERIFY(till.outbox().isEmpty());
    }

    // Sales by day and top products are lists: they reach the screen whole.
    void reportsPassListsAndObjectsThrough()
    {
        Till till;
        till.network.setOnline(true);
        // Gives the two shapes a report can have: a list inside a data envelope and a bare object.
        // The handler looks at the path alone, so the other arguments of the report calls have no
        // effect on the reply.
        till.server.setHandler([](const SeenRequest &request) {
            if (request.path == QLatin1String("/reports/sales-by-day/"))
                return ScriptedReply::json(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"date", "2024-03-05"}, {"total", "10.00"}}}}});
            return ScriptedReply::json(200, QJsonObject{{"total_sales", "10.00"}});
        });
        // The envelope must be gone and the list kept: days is itself an array of one entry, not
        // an object holding data.
        const QJsonValue days = run(till.store->report("sales-by-day", QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(days.toArray().size(), 1);
        QCOMPARE(days.toArray().at(0).toObject().value("total").toString(), QStringLiteral("10.00"));
        QCOMPARE(run(till.store->report("summary", std::nullopt, std::nullopt)).toObject().value("total_sales").toString(),
                 QStringLiteral("10.00"));
    }

    void productsAreCreatedUpdatedAndQueued()
    {
        Till till;
        const Product created = run(till.store->createProduct({{"name", "Milk 500ml"}, {"price", "60.00"},
                                                               {"is_trackable", false}, {"is_active", 0}}));
        QVERIFY(created.id.startsWith("prod-"));
        QCOMPARE(created.client_local_id, created.id);
        QCOMPARE(created.server_id, std::nullopt);
        QCOMPARE(created.unit, QStringLiteral("pcs"));
        QCOMPARE(created.cost_price, QStringLiteral("0"));
        QCOMPARE(created.is_trackable, false);
        QCOMPARE(created.is_active, true); // only a real false switches it off
        QCOMPARE(created.updated_at, QStringLiteral("2024-03-05T09:30:00.000Z"));

        till.clock.advanceMs(60000);
        const Product updated = run(till.store->updateProduct(created.id, {{"name", "Milk 1L"}, {"id", "hijack"}}));
        QCOMPARE(updated.name, QStringLiteral("Milk 1L"));
        QCOMPARE(updated.price, QStringLiteral("60.00")); // kept: the changes carry none
        QCOMPARE(updated.id, created.id);
        QCOMPARE(updated.updated_at, QStringLiteral("2024-03-05T09:31:00.000Z"));
        const Product counted = run(till.store->setStock(created.id, 7));
        QCOMPARE(counted.stock_qty, 7.0);
        QCOMPARE(counted.name, QStringLiteral("Milk 1L"));

        const QList<QVariantMap> rows = till.outbox();
        QCOMPARE(rows.size(), 3);
        QStringList actions;
        for (const QVariantMap &row : rows) {
            actions << row.value("entity").toString() + ':' + row.value("action").toString();
            QCOMPARE(row.value("client_local_id").toString(), created.id);
            QCOMPARE(row.value("status").toString(), QStringLiteral("pending"));
        }
        QCOMPARE(actions, QStringList({"product:create", "product:update", "product:update"}));
        const QJsonObject last = till.payload(rows.last());
        QCOMPARE(QStringList(last.keys()),
                 QStringList({"barcode", "category", "client_local_id", "cost_price", "description", "is_active",
                              "is_trackable", "min_stock_level", "name", "price", "sku", "stock_qty", "unit",
                              "vat_band"}));
        QCOMPARE(last.value("stock_qty").toDouble(), 7.0);
        QCOMPARE(run(till.store->pendingCount()), 3);

        QCOMPARE(failureOf(till.store->updateProduct("nope", {})), QStringLiteral("Product not found"));
        QCOMPARE(failureOf(till.store->deleteProduct("nope")), QStringLiteral("Product not found"));
    }

    // A delete has two outcomes. If the server cannot know the record, its queued rows are removed
    // and nothing is sent; if it has a server id, the queued rows stay and a delete is added
    // behind them.
    void deletingFollowsWhatTheServerHasSeen()
    {
        Till till;
        // Made and removed on the till: nothing is left to send.
        const Product local = till.product("Bread");
        // Puts a second row behind the create, so the delete has to clear every queued row of the
        // product and not just the first.
        run(till.store->updateProduct(local.id, {{"price", "55.00"}}));
        run(till.store->deleteProduct(local.id));
        QVERIFY(till.outbox().isEmpty());
        QVERIFY(till.sql("SELECT * FROM products").isEmpty());

        // Known to the server: its earlier rows stay, a delete follows them.
        till.serverProduct("prod-x", "77", "Soap", 3);
        // Addressed by the server id 77 although the till's key is prod-x; the store accepts
        // either.
        run(till.store->updateProduct("77", {{"price", "40.00"}}));
        run(till.store->deleteProduct("77"));
        const QList<QVariantMap> rows = till.outbox();
        // One update and one delete. The product was written straight to the table, so there is no
        // create in front of them.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value("action").toString(), QStringLiteral("delete"));
        QCOMPARE(till.payload(rows[1]), QJsonObject({{"client_local_id", "prod-x"}, {"id", "77"}}));
        // An empty barcode finds nothing and raises no error.
        QCOMPARE(run(till.store->getByBarcode("")), std::nullopt);
    }

    // Sells two products, repeats the sale, voids it, and then voids another sale that the server
    // knows. After each step both the stock and the outbox are checked, since a repeat that is
    // harmless to one could still count twice in the other.
    void salesTakeAndVoidsGiveBackStock()
    {
        Till till;
        const Product tea = till.product("Tea", 2, {{"barcode", "6001"}});
        till.serverProduct("prod-srv", "88", "Rice", 10);

        SaleInput input;
        // The first line carries the till's key and the second only the server id, so both ways of
        // matching a line to its product are used. The line's price of 12.50 applies, not the
        // 10.00 stored with the product.
        input.items = {line(tea.id, 3, "12.50", tea.client_local_id), line("88", 0.5, "120.00")};
        input.items[0].name = QString::fromUtf8("Chai \"Kali\" \\ 1/2\n\t\x01 \xF0\x9F\x8D\xB5"); // kept as typed
        // Replaces the 0.5 above with a value that binary floating point cannot hold as a neat
        // 0.3, to show that a fractional quantity survives storage and that the total still comes
        // out in whole cents.
        input.items[1].quantity = 0.1 + 0.2;
        // The payments come to 97.50 against a total of 73.50; the store keeps them as given and
        // does not ask for the sums to match.
        input.payments = {SalePayment{"mpesa", "60.00"}, SalePayment{"cash", "37.5"}};
        const Sale sale = run(till.store->createSale(input));
        QVERIFY(sale.id.startsWith("sale-"));
        // 3 x 12.50 is 37.50 and 0.3 x 120.00 is 36.00, together 73.50.
        QCOMPARE(sale.total, QStringLiteral("73.50"));
        QCOMPARE(sale.status, QStringLiteral("completed"));
        // Selling 3 of the 2 in stock leaves -1. The store lets stock go below zero and does not
        // refuse the sale.
        QCOMPARE(till.stockOf(tea.client_local_id), -1.0);
        QCOMPARE(till.stockOf("prod-srv"), 10 - (0.1 + 0.2)); // matched by the server id on the line
        QCOMPARE(run(till.store->getByBarcode("6001"))->stock_qty, -1.0); // the in-memory view agrees
        QCOMPARE(run(till.store->listSales({})).rows.value(0), sale); // what was shown is what was kept

        const QList<QVariantMap> rows = till.outbox();
        QCOMPARE(rows.last().value("entity").toString(), QStringLiteral("sale"));
        // What is queued is built from the sale as it was handed in, with the new sale's id as its
        // key.
        QCOMPARE(till.payload(rows.last()), salePayload(input, sale.id));

        // Handing the same sale in again does not sell twice.
        input.client_local_id = sale.id;
        // The client_local_id in the input now names a sale that exists, so the kept sale is
        // returned and neither stock nor outbox changes. That makes it possible to retry when the
        // first answer was lost.
        QCOMPARE(run(till.store->createSale(input)).id, sale.id);
        QCOMPARE(till.stockOf(tea.client_local_id), -1.0);
        QCOMPARE(till.outbox().size(), rows.size());

        // Never sent: voiding forgets its queued create.
        run(till.store->voidSale(sale.id));
        // Voiding adds back what the lines took: -1 + 3 is 2, and the rice returns to 10.
        QCOMPARE(till.stockOf(tea.client_local_id), 2.0);
        QCOMPARE(till.stockOf("prod-srv"), 10.0);
        QCOMPARE(till.outbox().size(), 1); // only the tea product's create
        // The second void must see that the sale is void already. Adding the 3 again would give 5.
        run(till.store->voidSale(sale.id));
        QCOMPARE(till.stockOf(tea.client_local_id), 2.0);
        run(till.store->voidSale("unknown")); // nothing happens

        // Known to the server: one delete, however often it is voided.
        SaleInput rice;
        rice.items = {line("88", 1)};
        const Sale sent = run(till.store->createSale(rice));
        // Gives the sale a server id behind the store's back. The store finds it by S9 straight
        // afterwards without being rebuilt, so sales are looked up in the table and not in a copy
        // kept in memory.
        till.bridge.execute(till.address, "UPDATE sales SET server_id = 'S9' WHERE client_local_id = $1", {sent.id});
        run(till.store->voidSale("S9"));
        run(till.store->voidSale("S9"));
        // Two voids, one return of stock: 10 - 1 + 1.
        QCOMPARE(till.stockOf("prod-srv"), 10.0);
        const QList<QVariantMap> after = till.outbox();
        QCOMPARE(after.last().value("action").toString(), QStringLiteral("delete"));
        QCOMPARE(till.payload(after.last()), QJsonObject({{"client_local_id", sent.id}, {"id", "S9"}}));
        QCOMPARE(std::count_if(after.begin(), after.end(), [](const QVariantMap &r) { return r.value("action") == "delete"; }), 1);
        const Page<Sale> listed = run(till.store->listSales({}));
        // A voided sale is kept and listed with status void, including the first one, whose queued
        // create was dropped.
        QCOMPARE(listed.rows.size(), 2);
        QVERIFY(std::all_of(listed.rows.begin(), listed.rows.end(), [](const Sale &s) { return s.status == "void"; }));
    }

    // The sale, its stock change and its outbox row must succeed or fail together. A sale kept
    // without its outbox row would never reach the server.
    void aFailedSaleLeavesNothingBehind()
    {
        Till till;
        // Has to come before the trigger, as creating a product also inserts into the outbox.
        const Product tea = till.product("Tea", 5, {{"barcode", "6001"}});
        // The outbox refuses the row: the sale and its stock must go with it.
        till.bridge.execute(till.address, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON outbox "
                                          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        SaleInput input;
        input.items = {line(tea.id, 2)};
        // RAISE(ABORT) undoes only the statement that hit the trigger, so the sale and the stock
        // written before it disappear only if the store wraps them all in one transaction.
        QCOMPARE(failureOf(till.store->createSale(input)), QStringLiteral("disk is full"));
        QVERIFY(till.sql("SELECT * FROM sales").isEmpty());
        QCOMPARE(till.stockOf(tea.id), 5.0);
        // The product list in memory needs the same care: it must still say 5, not the 3 that the
        // failed sale would have left.
        QCOMPARE(run(till.store->getByBarcode("6001"))->stock_qty, 5.0);
        QCOMPARE(failureOf(till.store->createProduct({{"name", "Salt"}})), QStringLiteral("disk is full"));
        // Read through the store, so it also shows that Salt did not stay behind in memory after
        // its insert failed.
        QCOMPARE(run(till.store->listProducts({})).rows.size(), 1);
    }

    // A numbered till gives each sale it makes the next number, taken in the
    // sale's own transaction; an unnumbered one gives none.
    void receiptNumbersAreGapFreeAndTakenWithTheSale()
    {
        Till till;
        const Product tea = till.product("Tea", 50);
        SaleInput input;
        input.items = {line(tea.id, 1)};
        QCOMPARE(till.store->tillNumber(), std::nullopt);
        const Sale unnumbered = run(till.store->createSale(input));
        QCOMPARE(unnumbered.receipt_number, QString());
        QVERIFY(!till.payload(till.outbox().last()).contains("receipt_number"));

        till.bridge.execute(till.address, "INSERT INTO till_identity (business_id, device_id, till_number) VALUES ('b1', 'd-1', 3)");
        QCOMPARE(till.store->tillNumber(), 3);
        QCOMPARE(run(till.store->createSale(input)).receipt_number, QStringLiteral("03-000001"));
        QCOMPARE(till.payload(till.outbox().last()).value("receipt_number").toString(), QStringLiteral("03-000001"));

        // A sale that does not land leaves its number to the next.
        till.bridge.execute(till.address, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON outbox BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        QCOMPARE(failureOf(till.store->createSale(input)), QStringLiteral("disk is full"));
        till.bridge.execute(till.address, "DROP TRIGGER refuse");
        const Sale second = run(till.store->createSale(input));
        QCOMPARE(second.receipt_number, QStringLiteral("03-000002"));
        // The same sale handed in again is the one kept, and takes no number.
        SaleInput again = input;
        again.client_local_id = second.id;
        QCOMPARE(run(till.store->createSale(again)).receipt_number, QStringLiteral("03-000002"));
        QCOMPARE(run(till.store->createSale(input)).receipt_number, QStringLiteral("03-000003"));

        QStringList listed;
        for (const Sale &sale : run(till.store->listSales({})).rows)
            listed << sale.receipt_number;
        listed.sort();
        QCOMPARE(listed, QStringList({"", "03-000001", "03-000002", "03-000003"}));
        ListQuery byReceipt;
        byReceipt.search = QStringLiteral("03-000002");
        QCOMPARE(run(till.store->listSales(byReceipt)).rows.value(0).id, second.id);
        QCOMPARE(run(till.store->listSales(byReceipt)).rows.size(), 1);
        QCOMPARE(till.sql("SELECT next FROM till_counters WHERE business_id = 'b1' AND name = 'receipt'").value(0).value("next").toInt(), 4);

        // Another business of the same till has a number and a sequence of its own.
        till.session.setCurrentBusinessId(QStringLiteral("b2"));
        QCOMPARE(till.store->tillNumber(), std::nullopt);
    }

    void aSaleKeepsItsDiscountsInCentsAndWhoVoidedIt()
    {
        Till till;
        const Product unga = till.product("Unga", 10);
        const Product sugar = till.product("Sugar", 10);
        SaleInput input;
        input.items = {line(unga.id, 2, "50", unga.client_local_id), line(sugar.id, 0.5, "199.99", sugar.client_local_id)};
        input.items[0].list_price = "55.00"; // overridden at 50
        input.items[0].vat_band = "B";
        input.items[0].discount = "5";
        input.items[0].cart_share = "1.50";
        input.items[0].discount_reason = "Torn bag";
        input.items[1].list_price = "199.99";
        input.items[1].vat_band = "E";
        input.items[1].cart_share = "1.00";
        input.discount = "2.50";
        input.discount_reason = "Regular";
        input.customer_tax_pin = "A123456789Z";
        const Sale sale = run(till.store->createSale(input));
        QCOMPARE(sale.total, QStringLiteral("192.50")); // 93.50 + 99.00
        QCOMPARE(sale.items.value(0).line_total, QStringLiteral("93.50"));
        QCOMPARE(sale.items.value(0).vat, QStringLiteral("12.90"));
        QCOMPARE(sale.items.value(1).line_total, QStringLiteral("99.00"));
        QCOMPARE(sale.items.value(1).vat, QStringLiteral("7.33"));
        QCOMPARE(sale.discount, QStringLiteral("2.50"));
        QCOMPARE(run(till.store->listSales({})).rows.value(0), sale); // every field kept
        QCOMPARE(till.payload(till.outbox().last()), salePayload(input, sale.id));

        till.session.setStoredUser(QJsonObject{{"id", "u1"}, {"full_name", "Amina Wekesa"}});
        run(till.store->voidSale(sale.id));
        QCOMPARE(run(till.store->listSales({})).rows.value(0).voided_by, QStringLiteral("Amina Wekesa"));
    }

    void aCustomersKraPinIsKeptAndItsRemovalQueued()
    {
        Till till;
        const Customer juma = run(till.store->createCustomer({{"name", "Juma Hardware"}, {"tax_pin", "P051234567Q"}}));
        QCOMPARE(run(till.store->lookupCustomers("juma", {})).value(0).tax_pin, QStringLiteral("P051234567Q"));
        run(till.store->updateCustomer(juma.id, {{"phone", "0711000999"}}));
        QCOMPARE(till.payload(till.outbox().last()).value("tax_pin").toString(), QStringLiteral("P051234567Q"));
        run(till.store->updateCustomer(juma.id, {{"tax_pin", ""}}));
        QCOMPARE(till.payload(till.outbox().last()).value("tax_pin"), QJsonValue(""));
        QCOMPARE(run(till.store->lookupCustomers("juma", {})).value(0).tax_pin, QString());
    }

    // What the service would refuse for its size is refused here, before it
    // is kept or queued: an outbox row it can never deliver would block the rest.
    void amountsBeyondTheLimitsAreRefusedBeforeAnythingIsKept_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("sale total that wraps") << "sale" << "The price of Item can be at most KES 1,000,000,000.00.";
        QTest::newRow("sale line over") << "sale line" << "The total for Item can be at most KES 1,000,000,000.00.";
        QTest::newRow("new product price") << "product" << "The price can be at most KES 1,000,000,000.00.";
        QTest::newRow("changed stock") << "stock" << "Stock must be between -1,000,000 and 1,000,000.";
        QTest::newRow("new expense") << "expense" << "The amount can be at most KES 1,000,000,000.00.";
        QTest::newRow("changed expense") << "expense change" << "The amount can be at most KES 1,000,000,000.00.";
        QTest::newRow("discounts over the line") << "sale discount" << "The discounts on Item come to more than its price.";
        QTest::newRow("cart discount not shared") << "cart discount" << "The cart discount is not shared over the lines.";
    }

    void amountsBeyondTheLimitsAreRefusedBeforeAnythingIsKept()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        Till till;
        const Product tea = till.product("Tea", 5);
        const Expense rent = run(till.store->createExpense({{"title", "Rent"}, {"amount", "100"}}));
        const int queued = int(till.outbox().size());
        QString failure;
        if (operation == "sale") {
            SaleInput input;
            input.items = {line(tea.id, 1000000, "99999999999")};
            failure = failureOf(till.store->createSale(input));
        } else if (operation == "sale line") {
            SaleInput input;
            input.items = {line(tea.id, 1000000, "1000.01")};
            failure = failureOf(till.store->createSale(input));
        } else if (operation == "sale discount" || operation == "cart discount") {
            SaleInput input;
            input.items = {line(tea.id, 2, "10.00")};
            input.items[0].list_price = "10.00";
            input.items[0].discount = operation == "sale discount" ? "15" : "5";
            input.items[0].cart_share = "6";
            input.discount = operation == "sale discount" ? "6" : "5";
            failure = failureOf(till.store->createSale(input));
        } else if (operation == "product") {
            failure = failureOf(till.store->createProduct({{"name", "Lorry"}, {"price", "1000000000.01"}}));
        } else if (operation == "stock") {
            failure = failureOf(till.store->setStock(tea.id, -2000000));
        } else if (operation == "expense") {
            failure = failureOf(till.store->createExpense({{"title", "Rent"}, {"amount", 5e9}}));
        } else {
            failure = failureOf(till.store->updateExpense(rent.id, {{"amount", "1e10"}}));
        }
        QCOMPARE(failure, message);
        QCOMPARE(till.outbox().size(), queued);
        QVERIFY(till.sql("SELECT * FROM sales").isEmpty());
        QCOMPARE(till.stockOf(tea.id), 5.0);
    }

    // The in-memory product lists must give exactly what reading the table
    // and running the shared list helpers gives, also after changes.
    // A write answers the product its row reads back as, whatever the record held.
    void aWrittenProductIsWhatItsRowReads_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::newRow("as the server sends it")
            << QJsonObject{{"id", "s-1"}, {"client_local_id", "k-1"}, {"name", "Sugar 1kg"}, {"price", "150.00"},
                           {"cost_price", "120.00"}, {"stock_qty", 12.5}, {"unit", "kg"}, {"category", "Groceries"},
                           {"barcode", "6001"}, {"is_active", false}, {"updated_at", "2024-03-01T08:00:00.000Z"}};
        QTest::newRow("server id only") << QJsonObject{{"id", "s-2"}, {"name", "Milk"}, {"price", "60"}};
        QTest::newRow("numeric server id") << QJsonObject{{"id", 42}, {"name", "Salt"}};
        QTest::newRow("empty server id") << QJsonObject{{"id", ""}, {"client_local_id", "k-3"}, {"name", "Tea"}};
        QTest::newRow("no cost, unit or time")
            << QJsonObject{{"client_local_id", "k-4"}, {"name", "Soap"}, {"cost_price", ""}, {"unit", ""}, {"price", ""}};
        QTest::newRow("category by name, flags as numbers")
            << QJsonObject{{"client_local_id", "k-5"}, {"category_name", "Dairy"}, {"is_trackable", 0}, {"min_stock_level", "3"}};
    }
    void aWrittenProductIsWhatItsRowReads()
    {
        QFETCH(QJsonObject, record);
        Till till;
        LocalDatabase db(till.bridge, till.address);
        const Product written = db.writeProduct(QStringLiteral("b1"), Product::fromJson(record));
        const QList<QVariantMap> rows = till.sql("SELECT * FROM products WHERE business_id = 'b1' AND client_local_id = $1",
                                                 {written.client_local_id});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(written, LocalDatabase::productFromRow(rows.first()));
    }

    // The create payload an import writes directly reads as the document would.
    void aProductPayloadIsWrittenAsItsDocument_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::newRow("plain") << QJsonObject{{"client_local_id", "prod-1"}, {"name", "Sugar 1kg"}, {"price", "150.00"},
                                              {"stock_qty", 12}, {"barcode", "6001"}};
        QTest::newRow("quotes, lines and Kiswahili")
            << QJsonObject{{"client_local_id", "prod-2"}, {"name", "Chai \"Kali\"\nbora"}, {"description", "Tab\there \\ ñ ☕"},
                           {"category", "Vinywaji"}, {"stock_qty", -2.5}, {"min_stock_level", 0.1}, {"is_active", false},
                           {"is_trackable", false}, {"unit", "kg"}, {"sku", "\u0001x"}, {"vat_band", "e"}};
    }
    void aProductPayloadIsWrittenAsItsDocument()
    {
        QFETCH(QJsonObject, record);
        const Product product = Product::fromJson(record);
        const QJsonObject document{{"client_local_id", product.client_local_id}, {"name", product.name},
                                   {"description", product.description}, {"category", product.category},
                                   {"price", product.price}, {"cost_price", product.cost_price},
                                   {"stock_qty", product.stock_qty}, {"min_stock_level", product.min_stock_level},
                                   {"unit", product.unit}, {"barcode", product.barcode}, {"sku", product.sku},
                                   {"is_trackable", product.is_trackable}, {"is_active", product.is_active},
                                   {"vat_band", product.vat_band}};
        QCOMPARE(LocalDatabase::productPayloadText(product),
                 QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)));
    }

    // The in-memory product lists must give exactly what reading the table
    // and running the shared list helpers gives, also after changes.
    void productListsMatchTheTableRead()
    {
        Till till;
        // The fixed seed gives the same numbers on each run, so a mismatch can be reproduced.
        QRandomGenerator random(7);
        // Chosen to make ordering and search hard: words differing only in case, an accented
        // letter, numbers inside names, and an empty word that yields short or even empty names.
        const QStringList words{"Sugar", "sugar", "Tea", "Élan", "item 2", "item 10", "Milk", "rice", "Omo", ""};
        QList<QString> ids;
        for (int i = 0; i < 120; ++i) {
            const QString name = (words[random.bounded(words.size())] + ' ' + words[random.bounded(words.size())]).trimmed();
            // Prices and barcodes come from small ranges, so many products tie and the order among
            // equals is tested too. Stock runs from 0 to 5 around a minimum of 3, which puts
            // products on both sides of the low stock filter, and every seventh product is
            // inactive.
            QJsonObject more{{"price", QString::number(random.bounded(50))},
                             {"category", i % 3 ? "Food" : "Soap"},
                             {"barcode", QString::number(600 + random.bounded(40))},
                             {"min_stock_level", 3},
                             {"is_active", i % 7 != 0}};
            if (i % 11 == 0)
                more.insert("updated_at", "");
            ids << till.product(name, random.bounded(6), more).id;
        }
        for (int i = 0; i < 20; ++i)
            run(till.store->updateProduct(ids[random.bounded(ids.size())], {{"name", words[random.bounded(words.size())]}}));
        // takeAt() removes the id from the list as well, so the sale below cannot pick a deleted
        // product.
        for (int i = 0; i < 10; ++i)
            run(till.store->deleteProduct(ids.takeAt(random.bounded(ids.size()))));
        SaleInput sale;
        // The first product stands on two lines, so 4 + 2 must both be taken from it. With at most
        // 5 in stock it ends below zero.
        sale.items = {line(ids[0], 4), line(ids[1], 1), line(ids[0], 2)};
        run(till.store->createSale(sale));

        // Works out each expected answer the slow way, from the table and the shared helpers, and
        // compares the store's answer with it. The table is read anew on every call, so the same
        // check serves after any number of changes.
        const auto compareWithTable = [&](LocalShopStore &store) {
            // Reference: the table read through the normaliser, in its own order.
            QList<Product> all;
            for (const QVariantMap &row :
                 till.sql("SELECT * FROM products WHERE business_id = 'b1' ORDER BY name, client_local_id"))
                all << LocalDatabase::productFromRow(row);
            // With an empty query the rows come in table order. The key as second sort column
            // settles equal names, so there is exactly one right order.
            QCOMPARE(run(store.listProducts({})).rows, all);
            const auto searchText = [](const Product &p) { return QStringList{p.name, p.barcode, p.sku, p.category}.join(' '); };
            // Prices are compared as numbers, because as text 10 would come before 9. The products
            // table has no created_at column, so that sort key falls back to updated_at.
            const SortKeys<Product> keys{{"name", [](const Product &p) { return QVariant(p.name); }},
                                         {"price", [](const Product &p) { return QVariant(toNumber(p.price)); }},
                                         {"stock", [](const Product &p) { return QVariant(p.stock_qty); }},
                                         {"updated_at", [](const Product &p) { return QVariant(p.updated_at); }},
                                         {"created_at", [](const Product &p) { return QVariant(p.updated_at); }}};
            // Between them the queries cover stray spaces and capitals in the search text, several
            // sort keys at once, a sort key that does not exist, later pages, a zero page and
            // size, a page larger than the table, and both filters.
            const QList<ListQuery> queries{
                {1, 25, "  SUGAR   tea ", "-price,name", {}},
                {2, 10, "", "name", {}},
                {0, 0, "item", "stock,-name", {{"category", "Food"}}},
                {1, 200, "", "-updated_at", {{"low_stock", true}}},
                {3, 7, "o", "price,unknown", {}},
                {1, 500, "élan", "created_at", {}},
                {2, 40, "", "-name", {}},
                {1, 60, "", "-name", {{"category", "Food"}}},
            };
            for (const ListQuery &query : queries) {
                // The filters are applied by hand, and queryRows() does the rest. A product whose
                // stock equals its minimum counts as low.
                QList<Product> filtered;
                for (const Product &p : all) {
                    const QString category = query.filters.value("category").toString();
                    if (!category.isEmpty() && p.category != category)
                        continue;
                    if (query.filters.value("low_stock").toBool() && !(p.stock_qty <= p.min_stock_level))
                        continue;
                    filtered << p;
                }
                const Page<Product> expected = queryRows(filtered, query, searchText, keys);
                const Page<Product> actual = run(store.listProducts(query));
                QCOMPARE(actual.meta, expected.meta);
                QCOMPARE(actual.rows, expected.rows);
            }
            for (const QString &text : {QString("su"), QString(" Tea "), QString(""), QString("item 1")}) {
                // Lookups leave out inactive products unless asked for them. At most 25 are
                // wanted, so a difference in ranking also changes which products appear at all.
                for (bool inactive : {false, true}) {
                    QList<Product> candidates;
                    for (const Product &p : all) {
                        if (inactive || p.is_active)
                            candidates << p;
                    }
                    const QList<Product> expected =
                        lookupRows(candidates, text, [](const Product &p) { return p.name; }, searchText, 25);
                    QCOMPARE(run(store.lookupProducts(text, {25, inactive, {}})), expected);
                }
            }
        };
        compareWithTable(*till.store);
        // And a store that reads the table from scratch sees the same products.
        LocalShopStore fresh(till.bridge, till.address, till.api, till.network);
        QCOMPARE(run(fresh.listProducts({})).rows, run(till.store->listProducts({})).rows);
        compareWithTable(fresh);

        // The fresh store searched through an index of the texts it read; it
        // must follow texts edited in place, renames, deletes, new products
        // taking freed places, enough edits to build the index again, and a
        // pull large enough to reorder everything at once.
        const auto randomName = [&] {
            return (words[random.bounded(words.size())] + ' ' + words[random.bounded(words.size())]).trimmed();
        };
        // From here on the changes go through fresh, and only fresh is compared with the table.
        QStringList keys;
        for (const Product &p : run(fresh.listProducts({})).rows)
            keys << p.client_local_id;
        // Two steps in five edit texts, one renames, one deletes and one creates. Creates and
        // deletes roughly balance, so the list neither runs empty nor grows much.
        for (int step = 0; step < 400; ++step) {
            const QString key = keys[random.bounded(keys.size())];
            switch (random.bounded(5)) {
            case 0:
            case 1:
                // Leaves the name alone: the product keeps its place in name order while the text
                // it is searched by changes. The rename in the next case can move it as well.
                run(fresh.updateProduct(key, {{"barcode", QString::number(600 + random.bounded(40))},
                                              {"sku", words[random.bounded(words.size())]},
                                              {"category", step % 2 ? "Tea leaves" : "Soap"}}));
                break;
            case 2:
                run(fresh.updateProduct(key, {{"name", randomName()}}));
                break;
            case 3:
                run(fresh.deleteProduct(key));
                keys.removeOne(key);
                break;
            default:
                keys << run(fresh.createProduct({{"name", randomName()},
                                                 {"price", QString::number(random.bounded(50))},
                                                 {"sku", words[random.bounded(words.size())]},
                                                 {"is_active", step % 5 != 0}}))
                            .client_local_id;
            }
            // Compares after steps 100, 200, 300 and 400, so many edits pile up between two
            // checks.
            if (step % 100 == 99)
                compareWithTable(fresh);
        }

        int serverIds = 0;
        QHash<QString, QString> known;
        // Plays the server for one sync. Creates pushed to it get the ids S1, S2 and so on,
        // remembered by the till's key, so a later update or delete of the same record is answered
        // with the same id. The changes request then returns 80 new products and edits to 30 known
        // ones.
        till.server.setHandler([&](const SeenRequest &r) {
            if (r.method == "POST" && r.path.startsWith("/sync/")) {
                const QJsonObject change = r.json().toObject();
                const QString key = change.value("payload").toObject().value("client_local_id").toString();
                if (change.value("action") == "create")
                    known.insert(key, QString("S%1").arg(++serverIds));
                return ScriptedReply::json(201, QJsonObject{{"data", QJsonObject{{"id", known.value(key)}}}});
            }
            if (r.path == "/sync/changes/") {
                QJsonArray products;
                for (int i = 0; i < 80; ++i) {
                    products << QJsonObject{{"id", QString("P%1").arg(i)}, {"client_local_id", QString("pulled-%1").arg(i)},
                                            {"name", randomName()}, {"price", "7"}, {"sku", words[i % words.size()]},
                                            {"barcode", QString::number(600 + i % 40)}, {"stock_qty", i % 4}};
                }
                for (int i = 0; i < 30 && i < keys.size(); ++i) {
                    // Uses the id handed out during the push, so the edit meets the till's own
                    // product. Every third edit is a deletion: i = 0, 3, 6 and so on.
                    QJsonObject changed{{"id", known.value(keys[i], keys[i])}, {"client_local_id", keys[i]},
                                        {"name", randomName()}, {"category", "Pulled"}};
                    if (i % 3 == 0)
                        changed.insert("is_deleted", true);
                    products << changed;
                }
                return ScriptedReply::json(200, QJsonObject{{"products", products}});
            }
            return ScriptedReply::json(200, QJsonObject{});
        });
        till.network.setOnline(true);
        run(fresh.sync(), 20000);
        // Back offline, so the comparison works on what the pull stored and not on further
        // replies.
        till.network.setOnline(false);
        // pulled-79 is the last of the 80 new products. Finding it shows that the pull was
        // applied, so the comparison below cannot pass merely because nothing changed.
        QVERIFY(!till.sql("SELECT * FROM products WHERE client_local_id = 'pulled-79'").isEmpty());
        compareWithTable(fresh);
    }

    // Places records exactly on the edge of a filter and one step beyond it, where a wrong
    // comparison sign would show.
    void listFiltersAtTheirBoundaries()
    {
        Till till;
        till.product("At minimum", 3, {{"min_stock_level", 3}});
        till.product("Above minimum", 4, {{"min_stock_level", 3}});
        const Page<Product> low = run(till.store->listProducts({0, 0, {}, {}, {{"low_stock", true}}}));
        QCOMPARE(low.rows.size(), 1);
        QCOMPARE(low.rows[0].name, QStringLiteral("At minimum"));

        // The last millisecond of 4 March, the first and last of 5 March, and the first of 6
        // March. The clock is set before each sale because created_at comes from it.
        for (const char *at : {"2024-03-04T23:59:59.999Z", "2024-03-05T00:00:00.000Z", "2024-03-05T23:59:59.999Z",
                               "2024-03-06T00:00:00.000Z"}) {
            till.clock.set(QDateTime::fromString(QString::fromLatin1(at), Qt::ISODateWithMs));
            SaleInput input;
            // Only the third sale is paid by mpesa, so that filter must find exactly one.
            input.payment_method = QString::fromLatin1(at).startsWith("2024-03-05T23") ? "mpesa" : "cash";
            run(till.store->createSale(input));
        }
        // Both dates are inclusive and cover whole days: end 2024-03-05 still takes in
        // 23:59:59.999 but not the midnight after it.
        const Page<Sale> day = run(till.store->listSales({0, 0, {}, {}, {{"start", "2024-03-05"}, {"end", "2024-03-05"}}}));
        QCOMPARE(day.rows.size(), 2);
        QCOMPARE(day.rows[0].created_at, QStringLiteral("2024-03-05T23:59:59.999Z")); // newest first
        const Page<Sale> mpesa = run(till.store->listSales({0, 0, {}, {}, {{"payment_method", "mpesa"}}}));
        QCOMPARE(mpesa.rows.size(), 1);
        // Without an end the range stays open, and only the sale at midnight on 6 March is late
        // enough.
        const Page<Sale> fromSixth = run(till.store->listSales({0, 0, {}, {}, {{"start", "2024-03-06"}}}));
        QCOMPARE(fromSixth.rows.size(), 1);
    }

    // Credit is granted on the value one alone. Numbers such as 2 or -1, which many conversions
    // would treat as true, must read as false, so a damaged value cannot open credit.
    void customersReadCreditOnlyFromExactlyOne_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("1.0") << QVariant(1.0) << true;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("-1") << QVariant(-1) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("text") << QVariant("yes") << false;
    }
    void customersReadCreditOnlyFromExactlyOne()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, allowed);
        Till till;
        // Inserted with raw SQL so that the odd value reaches the column without passing through
        // createCustomer().
        till.bridge.execute(till.address,
                            "INSERT INTO customers (business_id, client_local_id, name, is_credit_allowed) VALUES ('b1', 'c1', 'Wanjiru', $1)",
                            {stored});
        QCOMPARE(run(till.store->listCustomers({})).rows.value(0).is_credit_allowed, allowed);
    }

    // Follows customers, expenses and suppliers through the same cycle as products, with attention
    // to what each queued payload contains.
    void customersAndExpensesAreQueuedWhole()
    {
        Till till;
        const Customer created = run(till.store->createCustomer({{"name", "Achieng"}, {"phone", "0712000000"}, {"is_credit_allowed", true}}));
        QVERIFY(created.id.startsWith("cust-"));
        const Customer updated = run(till.store->updateCustomer(created.id, {{"email", "a@shop.ke"}}));
        QCOMPARE(updated.phone, QStringLiteral("0712000000"));
        QCOMPARE(updated.email, QStringLiteral("a@shop.ke"));
        QCOMPARE(failureOf(till.store->updateCustomer("nobody", {})), QStringLiteral("Customer not found"));
        QList<QVariantMap> rows = till.outbox();
        // The create carries the fields that were given plus the till's key, while the update in
        // the next row carries the complete customer as it stands after the change.
        QCOMPARE(till.payload(rows[0]), QJsonObject({{"client_local_id", created.id}, {"name", "Achieng"},
                                                     {"phone", "0712000000"}, {"is_credit_allowed", true}}));
        QCOMPARE(till.payload(rows[1]), updated.toJson());
        QCOMPARE(run(till.store->lookupCustomers("0712", {})).value(0).id, created.id);

        const Expense expense = run(till.store->createExpense({{"title", "Rent"}, {"amount", "15000.00"}, {"category", "Rent"}}));
        QCOMPARE(expense.created_at, QStringLiteral("2024-03-05T09:30:00.000Z"));
        const Expense changed = run(till.store->updateExpense(expense.id, {{"amount", "14000.00"}, {"created_at", "2023-01-01T00:00:00.000Z"}}));
        QCOMPARE(changed.amount, QStringLiteral("14000.00"));
        QCOMPARE(run(till.store->listExpenses({})).rows.value(0).created_at, expense.created_at); // the column stays
        QCOMPARE(failureOf(till.store->updateExpense("none", {})), QStringLiteral("Expense not found"));
        // Deleting an unknown expense is silent, although updating one fails with a message.
        run(till.store->deleteExpense("none"));
        run(till.store->deleteExpense(expense.id));
        rows = till.outbox();
        // These are the two customer rows. The expense's create and update were both removed when
        // it was deleted unsent.
        QCOMPARE(rows.size(), 2); // the expense was never sent, so nothing of it is left

        const Supplier supplier = run(till.store->createSupplierDraft({{"legal_name", "Bidco Ltd"}, {"phone", "0700"}}));
        QCOMPARE(supplier.status, QStringLiteral("draft"));
        // The status is given in capitals and still matches the stored draft.
        QCOMPARE(run(till.store->lookupSuppliers("bid", {10, false, "DRAFT"})).size(), 1);
        QCOMPARE(run(till.store->listSuppliers({0, 0, {}, {}, {{"status", "approved"}}})).rows.size(), 0);
    }

    // Feeds one untidy file through the import and checks how each flaw is treated, then tries how
    // a file is recognised as CSV.
    void csvImportReadsLooseFiles()
    {
        Till till;
        // Contains a byte order mark, padded and capitalised headings, an unknown column, mixed
        // line endings, blank lines, a line without a name, a short line and an overlong one. The
        // space after the byte order mark also ends the \xBF escape.
        const QByteArray file = "\xEF\xBB\xBF Name ,PRICE,Stock_Qty,unit,colour\r\n"
                                "Sugar 1kg,150,12,kg,white\r\n"
                                "\r\n"
                                " ,10,1\n"
                                "Salt,\n"
                                "Cooking oil,249,50,5,litre,extra\n"
                                "   \n";
        // With no media type given, the extension decides, whatever its case.
        const ImportSummary summary = run(till.store->importProducts({"stock.CSV", "", file}));
        // Sugar, Salt and Cooking oil are taken and the nameless line is counted as refused; blank
        // lines are not counted at all.
        QCOMPARE(summary, (ImportSummary{true, 3, 0, 1})); // the line without a name is refused
        const QList<Product> rows = run(till.store->listProducts({})).rows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].name, QStringLiteral("Cooking oil"));
        // The cells shift by one: 249 is the price, 50 the stock and 5 the unit, litre lands under
        // the unknown heading and extra has no heading.
        QCOMPARE(rows[0].price, QStringLiteral("249")); // a decimal comma splits the cell
        QCOMPARE(rows[0].stock_qty, 50.0);
        QCOMPARE(rows[0].unit, QStringLiteral("5"));
        QCOMPARE(rows[1].name, QStringLiteral("Salt"));
        // An empty price cell becomes 0, and a unit missing from the short line becomes pcs, as
        // when a product is created without them.
        QCOMPARE(rows[1].price, QStringLiteral("0"));
        QCOMPARE(rows[1].unit, QStringLiteral("pcs"));
        QCOMPARE(rows[2].unit, QStringLiteral("kg"));
        QCOMPARE(rows[2].stock_qty, 12.0);
        QCOMPARE(till.outbox().size(), 3);

        // Imported twice, everything twice; by media type too.
        run(till.store->importProducts({"upload", "text/csv", "name\nTea\n"}));
        run(till.store->importProducts({"again", "text/CSV", "name\nTea\n"}));
        QCOMPARE(run(till.store->lookupProducts("tea", {})).size(), 2);
        // A file of blank lines has no header to read; the import must still finish without an
        // error.
        run(till.store->importProducts({"empty.csv", "", "\n  \n"}));
    }

    void csvImportReadsTheVatBand_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("businessDefault");
        QTest::addColumn<QString>("band"); // empty: the import is refused
        QTest::addColumn<QString>("failure");

        QTest::newRow("capital") << "E" << "B" << "E" << "";
        QTest::newRow("small letter, spaced") << " c " << "B" << "C" << "";
        QTest::newRow("blank takes the registered default") << "" << "B" << "B" << "";
        QTest::newRow("blank takes the unregistered default") << "" << "D" << "D" << "";
        QTest::newRow("unknown letter") << "F" << "B" << ""
                                        << R"(Line 3: the VAT band "F" is not one of A, B, C, D or E.)";
        QTest::newRow("a rate, not a band") << "16" << "B" << ""
                                            << R"(Line 3: the VAT band "16" is not one of A, B, C, D or E.)";
    }
    void csvImportReadsTheVatBand()
    {
        QFETCH(QString, cell);
        QFETCH(QString, businessDefault);
        QFETCH(QString, band);
        QFETCH(QString, failure);

        Till till;
        const QByteArray file = "name,VAT_Band,price\nMilk,A,60\nSugar," + cell.toUtf8() + ",150\n";
        ImportFile upload{"stock.csv", "text/csv", file, businessDefault};
        if (!failure.isEmpty()) {
            QCOMPARE(failureOf(till.store->importProducts(upload)), failure);
            QCOMPARE(run(till.store->listProducts({})).rows.size(), 0); // all lines or none
            return;
        }
        run(till.store->importProducts(upload));
        const QList<Product> rows = run(till.store->listProducts({})).rows;
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].vat_band, QStringLiteral("A"));
        QCOMPARE(rows[1].vat_band, band);
        QCOMPARE(till.payload(till.outbox().last()).value("vat_band").toString(), band);
    }

    // A file written before products had VAT bands.
    void productsFromBeforeVatBandsKeepNoVat()
    {
        Till till;
        till.store.reset();
        till.bridge.close();
        QVERIFY(QFile::remove(till.dir.filePath("tendaro.db")));
        const QString address = till.bridge.load("sqlite:tendaro.db");
        till.bridge.execute(address,
            "CREATE TABLE products (business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, server_id TEXT, "
            "name TEXT, description TEXT, category TEXT, price TEXT, cost_price TEXT, stock_qty REAL, "
            "min_stock_level REAL, unit TEXT, barcode TEXT, sku TEXT, is_trackable INTEGER, is_active INTEGER, "
            "updated_at TEXT, PRIMARY KEY (business_id, client_local_id))");
        till.bridge.execute(address,
            "INSERT INTO products (business_id, client_local_id, name, price, stock_qty, is_trackable, is_active, "
            "updated_at) VALUES ('b1', 'prod-old', 'Bread', '60', 4, 1, 1, '')");
        till.bridge.close();

        till.address = LocalShopStore::openDatabase(till.bridge);
        till.store = std::make_unique<LocalShopStore>(till.bridge, till.address, till.api, till.network);
        QVERIFY(till.sql("SELECT vat_band FROM products").value(0).value("vat_band").isNull());
        QCOMPARE(run(till.store->listProducts({})).rows.value(0).vat_band, QStringLiteral("D"));

        const Product changed = run(till.store->updateProduct("prod-old", {{"vat_band", "b"}}));
        QCOMPARE(changed.vat_band, QStringLiteral("B"));
        QCOMPARE(till.payload(till.outbox().last()).value("vat_band").toString(), QStringLiteral("B"));
        QCOMPARE(till.product("Oil", 1, {{"vat_band", "E"}}).vat_band, QStringLiteral("E"));

        // Read again from the file, as after a restart.
        till.store.reset();
        till.bridge.close();
        till.address = LocalShopStore::openDatabase(till.bridge);
        till.store = std::make_unique<LocalShopStore>(till.bridge, till.address, till.api, till.network);
        QStringList bands;
        for (const Product &product : run(till.store->listProducts({})).rows)
            bands << product.name + '=' + product.vat_band;
        QCOMPARE(bands, QStringList({"Bread=B", "Oil=E"}));
    }

    // A category can come from the stored list or merely from the text on a product. The test
    // checks how the two are merged, first offline and then after the server's list has arrived.
    void categoriesMergeStoredAndProductNames()
    {
        Till till;
        const Category offline = run(till.store->createCategory("Drinks"));
        QVERIFY(offline.id.startsWith("cat-"));
        till.product("Tusker", 1, {{"category", "Beer"}});
        till.product("Fanta", 1, {{"category", "Drinks"}});
        // Drinks is both stored and used by a product, yet appears once and with its stored id.
        // Beer exists only on a product, so its name serves as its id, and it follows the stored
        // ones.
        QCOMPARE(run(till.store->listCategories({})).rows,
                 QList<Category>({{offline.id, "Drinks"}, {"Beer", "Beer"}}));
        // Renaming needs the server even for a category that was made on this till.
        QCOMPARE(failureOf(till.store->renameCategory(offline.id, "Soft drinks")),
                 QStringLiteral("This action needs a connection. Saved records stay on this till."));

        // Online the server's list is stored first; a name seen twice takes the later id.
        till.server.setHandler([](const SeenRequest &r) {
            if (r.path == "/products/categories/")
                return ScriptedReply::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", "9"}, {"name", "Beer"}},
                                                                                 QJsonObject{{"id", "3"}, {"name", "Bakery"}},
                                                                                 QJsonObject{{"id", "5"}, {"name", "Drinks"}}}}});
            return ScriptedReply{};
        });
        till.network.setOnline(true);
        const QList<Category> merged = run(till.store->listCategories({})).rows;
        // Beer now has the server's id 9 in place of its own name, and Drinks has 5 in place of
        // the id made offline.
        QCOMPARE(merged, QList<Category>({{"3", "Bakery"}, {"9", "Beer"}, {"5", "Drinks"}}));
        QCOMPARE(run(till.store->lookupCategories("dr", {})), QList<Category>({{"5", "Drinks"}}));
    }

    // Purchase documents come from the server, and the last list received is kept so that it can
    // still be read when the server cannot be reached.
    void documentsAreCachedForOfflineUse()
    {
        Till till;
        // Only the orders path answers; the requisitions request gets a server error, which the
        // list call must not pass on.
        till.server.setHandler([](const SeenRequest &r) {
            if (r.path == "/procurement/orders/")
                return ScriptedReply::json(200, QJsonArray{QJsonObject{{"id", "po1"}, {"number", "PO-10"}, {"status", "ISSUED"}},
                                                           QJsonObject{{"id", "po2"}, {"number", "PO-2"}, {"status", "draft"}}});
            return ScriptedReply::error(500, "boom", "Server fell over");
        });
        till.network.setOnline(true);
        // PO-2 comes before PO-10, so digits inside the number are compared by value. Compared as
        // plain text, PO-10 would be first.
        QCOMPARE(run(till.store->listOrders({0, 0, {}, "number", {}})).rows.value(0).number, QStringLiteral("PO-2"));
        // A failing server and no connection both fall back to the cache.
        QCOMPARE(run(till.store->listRequisitions({})).rows.size(), 0);
        till.network.setOnline(false);
        // Answered from the cache, with filters still applied: issued finds the order stored as
        // ISSUED, and the draft is left out.
        const Page<PurchaseOrder> cached = run(till.store->listOrders({0, 0, {}, {}, {{"status", "issued"}}}));
        QCOMPARE(cached.rows.size(), 1);
        QCOMPARE(cached.rows[0].number, QStringLiteral("PO-10"));
    }
};

// Runs the tests with a core application and event loop but no display. The moc file is included
// below because the test class with its Q_OBJECT macro is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_LocalShopStore)
#include "tst_LocalShopStore.moc"
