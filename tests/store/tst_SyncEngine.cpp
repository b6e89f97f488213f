#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "store/LocalShopStore.h"
#include "store/SyncEngine.h"
#include "records/Error.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A till with business b1 chosen and a scripted server that accepts every
// push with a fresh server id and answers pulls with `changes`.
struct Till
{
    // Declared first and so destroyed last: the directory must outlive the bridge that works in
    // it. The members below likewise follow the ones they refer to.
    QTemporaryDir dir;
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ScriptedServer server;
    ApiClient client{session, server.baseUrl()};
    ApiCatalogue api{client};
    // Starts offline, so tests can queue changes first and go online through syncOnline() or
    // syncFailure().
    ManualNetworkState network{false};
    // Time stands still at this moment, which lets tests compare stored and sent timestamps with
    // the literal 2024-03-05T09:30:00.000Z.
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    QString address;
    std::unique_ptr<LocalShopStore> store;

    // The complete answer to a pull. The default empty object brings no records and no cursor.
    QJsonObject changes;
    // One counter for all kinds of record: a product pushed first becomes S1 and a sale pushed
    // next becomes S2.
    int nextServerId = 0;
    // Lets an update or a delete be answered with the same id as the create before it.
    QHash<QString, QString> known; // the server's ids by the till's keys
    // Runs first for every request; a reply it gives wins.
    std::function<std::optional<ScriptedReply>(const SeenRequest &)> before;

    Till()
    {
        Clock::setInstance(&clock);
        session.setCurrentBusinessId(QStringLiteral("b1"));
        address = LocalShopStore::openDatabase(bridge);
        // Numbered by the service already in both businesses: a run sends the outbox and pulls, nothing more.
        bridge.execute(address, "INSERT INTO till_identity (business_id, device_id, till_number) "
                                "VALUES ('b1', 'till-b1', 1), ('b2', 'till-b2', 1)");
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
        server.setHandler([this](const SeenRequest &r) {
            if (before) {
                if (std::optional<ScriptedReply> reply = before(r))
                    return *reply;
            }
            if (r.method == "POST" && r.path.startsWith("/sync/")) {
                const QJsonObject change = r.json().toObject();
                const QString key = change.value("payload").toObject().value("client_local_id").toString();
                if (change.value("action") == "create")
                    known.insert(key, QString("S%1").arg(++nextServerId));
                if (!known.contains(key))
                    return ScriptedReply::json(200, QJsonObject{});
                return ScriptedReply::json(201, QJsonObject{{"data", QJsonObject{{"id", known.value(key)}}}});
            }
            if (r.path == "/sync/changes/")
                return ScriptedReply::json(200, changes);
            return ScriptedReply::json(200, QJsonObject{});
        });
    }
    ~Till()
    {
        store.reset();
        Clock::setInstance(nullptr);
    }

    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    // Gives an empty map when there is no such row, which tests use to check that a record is
    // gone. The table name is pasted into the statement because a placeholder can only stand for a
    // value.
    QVariantMap row(const QString &table, const QString &key)
    {
        return sql(QStringLiteral("SELECT * FROM %1 WHERE client_local_id = $1").arg(table), {key}).value(0);
    }
    QList<QVariantMap> outbox() { return sql(QStringLiteral("SELECT * FROM outbox ORDER BY id")); }
    QList<SeenRequest> pushes() const
    {
        QList<SeenRequest> list;
        for (const SeenRequest &r : server.requests()) {
            if (r.method == "POST")
                list << r;
        }
        return list;
    }
    int pulls() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const SeenRequest &r) { return r.path == "/sync/changes/"; }));
    }
    Product product(const QString &name, double stock = 0)
    {
        return run(store->createProduct({{"name", name}, {"price", "10.00"}, {"stock_qty", stock}}));
    }
    // Puts in a product that the server already knows, without an outbox row, so it does not count
    // as a waiting change. The row is written behind the store's back, which is why a new store is
    // then opened on the same database. Call it before keeping any reference to the old store.
    void serverProduct(const QString &key, const QString &serverId, const QString &name, double stock)
    {
        // The placeholders are numbered, so $4, the business, can stand first although it is the
        // fourth value in the list.
        bridge.execute(address,
                       "INSERT INTO products (business_id, client_local_id, server_id, name, price, stock_qty, is_trackable, "
                       "is_active, updated_at) VALUES ($4, $1, $2, $3, '5', $5, 1, 1, '')",
                       {key, serverId, name, session.currentBusinessId().value_or("b1"), stock});
        known.insert(key, serverId);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    // The product may be named by its server id or by its till key; the separate key is optional
    // and stays empty when not given.
    Sale sell(const QString &productId, double quantity, const QString &productKey = {})
    {
        SaleInput input;
        SaleItem item;
        item.product_id = productId;
        item.product_client_local_id = productKey;
        item.name = QStringLiteral("Item");
        item.quantity = quantity;
        item.unit_price = QStringLiteral("10.00");
        input.items = {item};
        return run(store->createSale(input));
    }
    void syncOnline()
    {
        network.setOnline(true);
        run(store->sync());
    }
    // Returns the text of the error that ended the run. A run that succeeds gives a marker no
    // expected text equals, so a missing failure shows up in the comparison.
    QString syncFailure()
    {
        network.setOnline(true);
        try {
            run(store->sync());
        } catch (const std::exception &error) {
            return errorText(error);
        }
        return QStringLiteral("<no failure>");
    }
};

// The record inside a push, next to its action and time. A body of another shape gives an empty
// object, so lookups in it return empty values.
QJsonObject payloadOf(const SeenRequest &r) { return r.json().toObject().value("payload").toObject(); }

} // namespace

class tst_SyncEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOfflineSaleOfAnOfflineProductArrivesInOrder()
    {
        Till till;
        const Product tea = till.product("Tea", 10);
        const Sale sale = till.sell(tea.id, 2, tea.client_local_id);
        QCOMPARE(run(till.store->pendingCount()), 2);

        till.syncOnline();
        QCOMPARE(till.server.paths(), QStringList({"POST /sync/product/", "POST /sync/sale/", "GET /sync/changes/",
                                                   "GET /sync/status/"}));
        const QList<SeenRequest> pushes = till.pushes();
        const QJsonObject productChange = pushes[0].json().toObject();
        QCOMPARE(productChange.value("action").toString(), QStringLiteral("create"));
        QCOMPARE(productChange.value("updated_at").toString(), QStringLiteral("2024-03-05T09:30:00.000Z"));
        QCOMPARE(payloadOf(pushes[0]).value("client_local_id").toString(), tea.id);
        const QJsonObject line = payloadOf(pushes[1]).value("items").toArray().first().toObject();
        QCOMPARE(line.value("product_id").toString(), QStringLiteral("S1")); // the server's id, now known
        QCOMPARE(line.value("product_client_local_id").toString(), tea.id);
        for (const SeenRequest &push : pushes)
            QCOMPARE(push.header("X-Business-Id"), QByteArray("b1"));
        QVERIFY(!pushes[0].header("Idempotency-Key").isEmpty());
        QVERIFY(pushes[0].header("Idempotency-Key") != pushes[1].header("Idempotency-Key"));

        const QUrlQuery query = till.server.requests()[2].query;
        QCOMPARE(query.queryItemValue("since", QUrl::FullyDecoded), QStringLiteral("1970-01-01T00:00:00Z"));
        QCOMPARE(query.queryItemValue("entity_types", QUrl::FullyDecoded),
                 QStringLiteral("product,customer,sale,expense,supplier,requisition,purchase_order,rfq,credit_note"));

        QCOMPARE(till.row("products", tea.id).value("server_id").toString(), QStringLiteral("S1"));
        QCOMPARE(till.row("sales", sale.id).value("server_id").toString(), QStringLiteral("S2"));
        QVERIFY(till.outbox().isEmpty());
        QCOMPARE(run(till.store->lookupProducts("tea", {})).value(0).id, QStringLiteral("S1"));
        QCOMPARE(run(till.store->lastSyncedAt()), QStringLiteral("2024-03-05T09:30:00.000Z"));
    }

    // A till without a number asks for one as it syncs; whatever the answer,
    // the run goes on, and a service that knows no till numbers is not asked again.
    void aTillWithoutANumberAsksForOneAsItSyncs_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("askedAgain");
        const QJsonObject numbered{{"data", QJsonObject{{"id", "t-9"}, {"number", 3}, {"receipt_next", 8}, {"z_next", 2}}}};
        const QJsonObject unknown{{"error", QJsonObject{{"code", "NOT_FOUND"}, {"message", "Not found."}}}};
        QTest::newRow("numbered") << 201 << numbered << false << 3 << false;
        QTest::newRow("a service from before") << 404 << unknown << false << 0 << false;
        QTest::newRow("route without POST") << 405 << unknown << false << 0 << false;
        QTest::newRow("the service failing") << 500 << unknown << false << 0 << true;
        QTest::newRow("no answer") << 0 << QJsonObject() << true << 0 << true;
        QTest::newRow("an answer without a number") << 200 << QJsonObject{{"data", QJsonObject{{"number", "three"}}}} << false << 0 << true;
    }
    void aTillWithoutANumberAsksForOneAsItSyncs()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, dropped);
        QFETCH(int, number);
        QFETCH(bool, askedAgain);
        Till till;
        till.bridge.execute(till.address, "DELETE FROM till_identity");
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path != "/tills/")
                return std::nullopt;
            ScriptedReply reply = ScriptedReply::json(status, answer);
            reply.dropConnection = dropped;
            return reply;
        };
        const Sale unnumbered = till.sell("p-1", 1);
        QCOMPARE(unnumbered.receipt_number, QString());

        till.syncOnline();
        const QStringList paths = till.server.paths();
        QVERIFY2(paths.first() == "POST /tills/" && paths.indexOf("POST /sync/sale/") > 0, qPrintable(paths.join(", ")));
        QVERIFY(till.pulls() == 1 && till.outbox().isEmpty());
        const QString device = till.server.requests().first().json().toObject().value("device_id").toString();
        QCOMPARE(till.sql("SELECT device_id FROM till_identity WHERE business_id = 'b1'").value(0).value("device_id").toString(), device);
        QCOMPARE(till.store->tillNumber().value_or(0), number);
        if (number > 0) {
            QCOMPARE(till.sell("p-1", 1).receipt_number, QStringLiteral("03-000008")); // past what the service saw
            QCOMPARE(till.sql("SELECT next FROM till_counters WHERE name = 'z'").value(0).value("next").toInt(), 2);
        }

        till.server.clear();
        till.syncOnline();
        QCOMPARE(till.server.paths().contains("POST /tills/"), askedAgain);
        if (askedAgain) // the same till each time
            QCOMPARE(till.server.requests().first().json().toObject().value("device_id").toString(), device);
    }

    // A sale of this till's number pulled back (its database restored from an
    // older copy) moves the counter past it; another till's number does not.
    void aPulledSaleOfThisTillsNumberMovesItsCounterOn()
    {
        Till till;
        const auto pulled = [](const char *key, const char *receipt) {
            return QJsonObject{{"id", key}, {"client_local_id", key}, {"receipt_number", receipt}, {"total", "10.00"},
                               {"items", QJsonArray{QJsonObject{{"product_id", "p-1"}, {"quantity", 1}, {"unit_price", "10.00"}}}}};
        };
        till.changes = QJsonObject{{"sales", QJsonArray{pulled("S1", "01-000041"), pulled("S2", "02-000090"), pulled("S3", "01-000007")}}};
        till.syncOnline();
        QCOMPARE(till.sell("p-1", 1).receipt_number, QStringLiteral("01-000042"));
    }

    void changesUnseenByTheServerAreNotSent()
    {
        Till till;
        const Product bread = till.product("Bread");
        // The create is still waiting and was never sent, so deleting the product takes both out
        // of the queue, and no push mentions the bread.
        run(till.store->deleteProduct(bread.id));
        const Customer customer = run(till.store->createCustomer({{"name", "Otieno"}}));
        run(till.store->updateCustomer(customer.id, {{"phone", "0711"}}));
        // Updates are not folded together. The create and both updates stay separate rows and go
        // out in the order they were made, the last with phone 0722.
        run(till.store->updateCustomer(customer.id, {{"phone", "0722"}}));

        till.syncOnline();
        const QList<SeenRequest> pushes = till.pushes();
        QCOMPARE(pushes.size(), 3);
        QStringList actions;
        for (const SeenRequest &push : pushes) {
            QCOMPARE(push.path, QStringLiteral("/sync/customer/"));
            actions << push.json().toObject().value("action").toString();
        }
        QCOMPARE(actions, QStringList({"create", "update", "update"}));
        QCOMPARE(payloadOf(pushes[2]).value("phone").toString(), QStringLiteral("0722"));
    }

    void aRejectedRowHoldsBackTheRowsAfterIt()
    {
        Till till;
        for (const char *name : {"One", "Two", "Three", "Four"})
            till.product(QString::fromLatin1(name));
        int posts = 0;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            // The counter goes up only for POST requests, because the method is tested first. The
            // third push, for Three, fails.
            if (r.method == "POST" && ++posts == 3)
                return ScriptedReply::error(500, "server_error", "Server fell over");
            return std::nullopt;
        };
        QCOMPARE(till.syncFailure(), QStringLiteral("Server fell over"));
        QCOMPARE(till.pushes().size(), 3);
        // A failed push ends the run before the pull, so the server's state is not merged over
        // changes it has not received.
        QCOMPARE(till.pulls(), 0);
        QList<QVariantMap> rows = till.outbox();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("error").toString(), QStringLiteral("Server fell over"));
        // The rejected row stays pending, so the next run tries it again; the error is only noted
        // beside it.
        QCOMPARE(rows[0].value("status").toString(), QStringLiteral("pending"));
        // Four was never tried, so it carries no error of its own.
        QVERIFY(rows[1].value("error").isNull());
        QCOMPARE(run(till.store->lastSyncedAt()), std::nullopt);

        // Read before clear() below, which empties the list of requests the key comes from.
        const QByteArray rejectedKey = till.pushes()[2].header("Idempotency-Key");
        till.before = {};
        till.server.clear();
        till.syncOnline();
        QCOMPARE(till.pushes().size(), 2);
        QCOMPARE(payloadOf(till.pushes()[0]).value("name").toString(), QStringLiteral("Three"));
        // The retry uses the key of the first attempt, so the server can recognise a change it has
        // already seen.
        QCOMPARE(till.pushes()[0].header("Idempotency-Key"), rejectedKey);
        QVERIFY(till.outbox().isEmpty());
    }

    void onlyAChangeTheServerRefusedGoesAsideAndComesBackUnderItsKey()
    {
        Till till;
        for (const char *name : {"One", "Two", "Three"})
            till.product(QString::fromLatin1(name));
        // The hook captures this by reference, so the test changes the server's mind by assigning
        // a new status; 0 lets the change through.
        int refusal = 409;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.method == "POST" && payloadOf(r).value("name").toString() == QLatin1String("Two") && refusal)
                return ScriptedReply::error(refusal, "refused", "Not this one");
            return std::nullopt;
        };
        // A conflict is for the next pull to settle: the change may not be set aside.
        QCOMPARE(till.syncFailure(), QStringLiteral("Not this one"));
        SyncQueueState queue = run(till.store->syncQueue());
        // Two failed and Three waits behind it; One was accepted and is gone.
        QCOMPARE(queue.waiting.size(), 2);
        QCOMPARE(queue.waiting[0].errorStatus, std::optional<int>(409));
        // Status 409 does not count as a refusal, so setAside() throws and the change keeps its
        // place at the head of the queue.
        QVERIFY_THROWS_EXCEPTION(Error, run(till.store->setAside(queue.waiting[0].id)));

        refusal = 422;
        // The same row is tried again, and its noted status is now 422, which does allow it to be
        // set aside.
        QCOMPARE(till.syncFailure(), QStringLiteral("Not this one"));
        // The last push is the one for Two, because the run stopped there.
        const QByteArray key = till.pushes().last().header("Idempotency-Key");
        queue = run(till.store->syncQueue());
        run(till.store->setAside(queue.waiting[0].id));
        till.server.clear();
        till.syncOnline();
        // With Two out of the way, Three is no longer held back, and Two itself is not sent.
        QCOMPARE(till.pushes().size(), 1);
        QCOMPARE(payloadOf(till.pushes()[0]).value("name").toString(), QStringLiteral("Three"));

        // Accepted now: sent again, it goes under the key it had, and leaves the queue.
        refusal = 0;
        // Puts the change back in the queue; it is sent by the next run, not by this call.
        run(till.store->sendAgain(run(till.store->syncQueue()).setAside.value(0).id));
        till.server.clear();
        till.syncOnline();
        QCOMPARE(till.pushes().size(), 1);
        QCOMPARE(till.pushes()[0].header("Idempotency-Key"), key);
        queue = run(till.store->syncQueue());
        QVERIFY(queue.waiting.isEmpty());
        QVERIFY(queue.setAside.isEmpty());
    }

    void aPushWhoseAnswerWasLostIsRetriedUnderTheSameKey()
    {
        Till till;
        const Sale sale = till.sell("S-tea", 1);
        QList<QByteArray> keys;
        bool answersLost = true;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.method != "POST")
                return std::nullopt;
            keys << r.header("Idempotency-Key");
            // The true in the last field makes the server drop the answer, and with it the id that
            // its usual handler would have given out.
            if (answersLost) // applied, but the answer never comes back
                return ScriptedReply{200, {}, {}, true};
            return std::nullopt;
        };
        QCOMPARE(till.syncFailure(), QStringLiteral("Network Error"));
        // The till cannot know whether the server applied the sale, so the row has to stay in the
        // outbox with its error.
        QCOMPARE(till.outbox().size(), 1);
        QCOMPARE(till.outbox()[0].value("error").toString(), QStringLiteral("Network Error"));
        answersLost = false;
        till.syncOnline();
        QVERIFY(keys.size() >= 2); // the network layer may also have resent on its own
        QCOMPARE(QSet<QByteArray>(keys.begin(), keys.end()).size(), 1); // one key: the server applies it once
        // The first id is given out only now, as the attempts without an answer never reached the
        // usual handler.
        QCOMPARE(till.row("sales", sale.id).value("server_id").toString(), QStringLiteral("S1"));
        QVERIFY(till.outbox().isEmpty());
    }

    void overlappingTriggersNeverSendARowTwice()
    {
        Till till;
        till.product("One");
        till.product("Two");
        bool queuedDuringRun = false;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            // The flag is set before the product is made, so Three is queued only once, while One
            // is on its way.
            if (r.method == "POST" && !queuedDuringRun) {
                queuedDuringRun = true;
                till.product("Three"); // the cashier keeps working meanwhile
            }
            return std::nullopt;
        };
        till.network.setOnline(true);
        // A QCoro task starts as soon as it is called, so all three overlap before the first run()
        // waits for any of them.
        QCoro::Task<> first = till.store->sync();
        QCoro::Task<> second = till.store->sync();
        QCoro::Task<> third = till.store->sync();
        run(std::move(first));
        run(std::move(second));
        run(std::move(third));

        QStringList names;
        for (const SeenRequest &push : till.pushes())
            names << payloadOf(push).value("name").toString();
        // One push for each product, in queue order, even though three calls competed for the same
        // rows.
        QCOMPARE(names, QStringList({"One", "Two", "Three"}));
        QCOMPARE(till.pulls(), 2); // the run under way, and one follow-up for both late triggers
        QVERIFY(till.outbox().isEmpty());
    }

    void aRunKeepsToItsBusiness()
    {
        Till till;
        // The outbox now holds b2's row first and b1's two rows after it, so sending by queue
        // order alone would pick the wrong business.
        till.session.setCurrentBusinessId(QStringLiteral("b2"));
        const Product other = till.product("Other shop's soap");
        till.session.setCurrentBusinessId(QStringLiteral("b1"));
        const Product first = till.product("First");
        const Product second = till.product("Second");

        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            // The server lists a request before it calls the handler, so a size of 1 means that
            // the first push is being answered right now.
            if (r.method == "POST" && till.pushes().size() == 1)
                till.session.setCurrentBusinessId(QStringLiteral("b2")); // chosen while the push is on its way
            return std::nullopt;
        };
        till.syncOnline();
        // The run notices the switch after its push: Second is not sent and no pull is made, since
        // either would now happen under b2.
        QCOMPARE(till.server.paths(), QStringList({"POST /sync/product/"}));
        QCOMPARE(till.pushes()[0].header("X-Business-Id"), QByteArray("b1"));
        // The answer that was still on its way is recorded for First, in the business the run was
        // started for.
        QCOMPARE(till.row("products", first.id).value("server_id").toString(), QStringLiteral("S1"));
        QCOMPARE(till.row("products", first.id).value("business_id").toString(), QStringLiteral("b1"));
        QVERIFY(till.row("products", other.id).value("server_id").isNull());

        till.server.clear();
        till.syncOnline(); // now for b2
        // Only b2's row goes out. Second stays behind until b1 is chosen again.
        QCOMPARE(till.pushes().size(), 1);
        QCOMPARE(till.pushes()[0].header("X-Business-Id"), QByteArray("b2"));
        QCOMPARE(payloadOf(till.pushes()[0]).value("client_local_id").toString(), other.id);
        const QList<QVariantMap> left = till.outbox();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].value("client_local_id").toString(), second.id);
        QCOMPARE(left[0].value("business_id").toString(), QStringLiteral("b1"));
        // Only the run for b2 got as far as its pull, so b1 has no sync state yet.
        QCOMPARE(till.sql("SELECT business_id FROM sync_state").size(), 1);
    }

    void aRecordDeletedWhileItsCreateWasSentIsDeletedOnTheServer()
    {
        Till till;
        const Product sent = till.product("Sent");
        const Product waiting = till.product("Waiting");
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            // Both deletes happen while the create of Sent is being answered. The tasks are
            // dropped without waiting: a QCoro task has started by the time the call returns and
            // goes on without its handle.
            if (r.method == "POST" && till.pushes().size() == 1) {
                (void)till.store->deleteProduct(sent.id);
                (void)till.store->deleteProduct(waiting.id);
            }
            return std::nullopt;
        };
        till.syncOnline();
        // The create of Waiting had not left the till, so its delete removed it from the queue.
        QCOMPARE(till.pushes().size(), 1); // the second create was never sent
        const QList<QVariantMap> rows = till.outbox();
        // The create of Sent could no longer be taken back, so a delete was queued after it. This
        // run does not send it any more; it waits for the next.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("action").toString(), QStringLiteral("delete"));
        // When the delete was queued, no server id was known. The answer to the create supplied
        // S1, which was then written into the waiting row.
        QCOMPARE(QJsonDocument::fromJson(rows[0].value("payload_json").toString().toUtf8()).object(),
                 QJsonObject({{"client_local_id", sent.id}, {"id", "S1"}}));
    }

    // Three kinds of record, each deleted at two moments, give six cases. In all of them the
    // server may already hold the record, so dropping the create and the delete together would
    // leave it there for good.
    void aDeleteAfterItsCreateWentOutReachesTheServer_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<bool>("answerLost");
        for (const char *entity : {"sale", "product", "expense"}) {
            QTest::addRow("%s removed while its create is on the way", entity) << QString::fromLatin1(entity) << false;
            QTest::addRow("%s removed after its create's answer was lost", entity)
                << QString::fromLatin1(entity) << true;
        }
    }
    void aDeleteAfterItsCreateWentOutReachesTheServer()
    {
        QFETCH(QString, entity);
        QFETCH(bool, answerLost);
        Till till;
        // Gives the sale a product with a stock of 10, so that the effect of the void on the stock
        // can be checked at the end.
        till.serverProduct("prod-x", "77", "Tea", 10);
        QString key;
        if (entity == "sale")
            key = till.sell("77", 2, "prod-x").id;
        else if (entity == "product")
            key = till.product("Bread").id;
        else
            key = run(till.store->createExpense({{"title", "Rent"}, {"amount", "100.00"}})).id;
        // The tasks are not waited for because this is also called from inside the server's
        // handler.
        const auto removeIt = [&] {
            if (entity == "sale")
                (void)till.store->voidSale(key);
            else if (entity == "product")
                (void)till.store->deleteProduct(key);
            else
                (void)till.store->deleteExpense(key);
        };

        bool deleteArrived = false;
        bool removed = false;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/changes/") {
                // What the server holds: completed until the void arrives.
                QJsonObject record {{"id", "S1"}, {"client_local_id", key}};
                // A sale is never marked as deleted: its removal shows as the status void, and for
                // the other kinds as is_deleted.
                if (entity == "sale")
                    record.insert("status", deleteArrived ? "void" : "completed");
                else
                    record.insert("is_deleted", deleteArrived);
                // Adding an s to the entity gives the name of its list in the answer and also of
                // its table, such as sale and sales.
                return ScriptedReply::json(200, QJsonObject {{entity + 's', QJsonArray {record}}});
            }
            if (r.method != "POST" || payloadOf(r).value("client_local_id").toString() != key)
                return std::nullopt;
            const QString action = r.json().toObject().value("action").toString();
            // Once the delete has arrived it stays so for all later pulls.
            deleteArrived = deleteArrived || action == "delete";
            // Applies to every attempt while answerLost is set, so a resend by the network layer
            // gets no answer either.
            if (action == "create" && answerLost)
                return ScriptedReply {200, {}, {}, true}; // applied, but no answer comes back
            if (action == "create" && !removed) {
                removed = true;
                removeIt(); // the cashier acts while the create is on its way
            }
            return std::nullopt;
        };

        if (answerLost) {
            // The create stays queued after the failure, but it has been sent. The delete that
            // follows must therefore be queued behind it and not cancel it.
            QCOMPARE(till.syncFailure(), QStringLiteral("Network Error"));
            // Keeps the hook from deleting the record a second time when the create is sent again.
            removed = true;
            removeIt();
            // The hook holds this by reference, so the next attempt at the create is answered and
            // brings S1.
            answerLost = false;
        } else {
            till.syncOnline();
            // The void waits to be sent; the server's completed sale does not undo it.
            if (entity == "sale")
                QCOMPARE(till.row("sales", key).value("status").toString(), QStringLiteral("void"));
            // The create is done and only the delete waits, already carrying the server's id.
            QCOMPARE(till.outbox().size(), 1);
            QCOMPARE(QJsonDocument::fromJson(till.outbox()[0].value("payload_json").toString().toUtf8()).object(),
                QJsonObject({{"client_local_id", key}, {"id", "S1"}}));
        }
        // Sends the waiting delete. After a lost answer it first repeats the create, whose answer
        // supplies the id that the delete needs.
        till.syncOnline();

        QStringList actions;
        for (const SeenRequest &push : till.pushes()) {
            if (payloadOf(push).value("client_local_id").toString() == key)
                actions << push.json().toObject().value("action").toString();
        }
        QCOMPARE(actions.constLast(), QStringLiteral("delete"));
        // Only deletes are counted, because a create without an answer may have been sent more
        // than once.
        QCOMPARE(actions.count("delete"), 1);
        const QJsonObject sent = payloadOf(till.pushes().constLast());
        QCOMPARE(sent.value("client_local_id").toString(), key);
        QCOMPARE(sent.value("id").toString(), QStringLiteral("S1")); // learnt from the create's answer
        QVERIFY(till.outbox().isEmpty());
        if (entity == "sale") {
            QCOMPARE(till.row("sales", key).value("status").toString(), QStringLiteral("void"));
            // The sale took 2 from the stock of 10 and the void put them back. The pulls brought
            // no product, so the 10 is the till's own reckoning.
            QCOMPARE(till.row("products", "prod-x").value("stock_qty").toDouble(), 10.0);
        } else {
            // A deleted product or expense loses its row altogether, while a voided sale above
            // stays in its table.
            QVERIFY(till.row(entity + 's', key).isEmpty());
        }
    }

    void aRecordDeletedOnTheServerLeavesTheTill_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QJsonObject>("record");
        QTest::newRow("product") << "products"
                                 << QJsonObject {{"id", "77"}, {"client_local_id", "prod-x"}, {"name", "Tea"},
                                        {"barcode", "6001"}, {"stock_qty", 4}};
        QTest::newRow("expense") << "expenses"
                                 << QJsonObject {{"id", "41"}, {"client_local_id", "exp-x"}, {"title", "Rent"},
                                        {"amount", "100"}};
        QTest::newRow("customer") << "customers"
                                  << QJsonObject {{"id", "21"}, {"client_local_id", "cust-x"}, {"name", "Wanjiku"}};
        QTest::newRow("supplier") << "suppliers"
                                  << QJsonObject {{"id", "51"}, {"client_local_id", "sup-x"}, {"name", "Bidco"}};
        QTest::newRow("sale") << "sales"
                              << QJsonObject {{"id", "31"}, {"client_local_id", "sale-x"}, {"total", "90.00"}};
    }
    void aRecordDeletedOnTheServerLeavesTheTill()
    {
        QFETCH(QString, list);
        QFETCH(QJsonObject, record);
        Till till;
        // The first pull only brings the record in, so that there is something to delete.
        till.changes = QJsonObject {{list, QJsonArray {record}}};
        till.syncOnline();
        QCOMPARE(till.sql(QStringLiteral("SELECT * FROM %1").arg(list)).size(), 1);
        // Shows that the barcode finds the product now, so that the empty result after the
        // deletion means something.
        if (list == "products")
            QVERIFY(run(till.store->getByBarcode("6001")).has_value());

        QJsonObject deleted = record;
        deleted.insert("is_deleted", true);
        deleted.insert("is_active", false);
        // A record deleted before this till ever saw it is not written at all.
        const QJsonObject never {
            {"id", "99"}, {"client_local_id", "never-here"}, {"name", "Never"}, {"is_deleted", true}};
        till.changes = QJsonObject {{list, QJsonArray {deleted, never}}, {"cursor", "c-2"}};
        till.syncOnline();
        QVERIFY(till.sql(QStringLiteral("SELECT * FROM %1").arg(list)).isEmpty());
        if (list == "products") {
            // The deleted copy is marked inactive as well. Asking for inactive products too proves
            // that the row is gone and not merely hidden.
            LookupOptions all;
            all.include_inactive = true;
            QVERIFY(run(till.store->listProducts({})).rows.isEmpty());
            QVERIFY(run(till.store->lookupProducts("tea", all)).isEmpty());
            QCOMPARE(run(till.store->getByBarcode("6001")), std::nullopt);
        }
    }

    // The server reports a deletion while the till holds an unsent edit of the same record. The
    // edit must not be lost with the row; it is sent, and the server's answer to it decides
    // whether the record stays.
    void anUnsentChangeOfARecordDeletedOnTheServerIsStillSent_data()
    {
        QTest::addColumn<bool>("answerSaysDeleted");
        QTest::newRow("the server keeps it deleted") << true;
        QTest::newRow("the server brings it back") << false;
    }
    void anUnsentChangeOfARecordDeletedOnTheServerIsStillSent()
    {
        QFETCH(bool, answerSaysDeleted);
        Till till;
        const QJsonObject tea {{"id", "77"}, {"client_local_id", "prod-x"}, {"name", "Tea"}, {"price", "12.00"}};
        till.changes = QJsonObject {{"products", QJsonArray {tea}}};
        till.syncOnline();

        QJsonObject deleted = tea;
        deleted.insert("is_deleted", true);
        till.changes = QJsonObject {{"products", QJsonArray {deleted}}, {"cursor", "c-2"}};
        bool edited = false;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/changes/" && !edited) {
                // The edit is queued after the request went out but before its answer is merged,
                // so the merge has to look for waiting changes at that moment.
                edited = true; // a new price while the pull is on its way
                (void)till.store->updateProduct("77", {{"price", "15.00"}});
            }
            if (r.method == "POST") {
                // This answer holds the whole record and not just an id, including whether it is
                // still deleted.
                QJsonObject answer = tea;
                answer.insert("price", "15.00");
                answer.insert("is_deleted", answerSaysDeleted);
                return ScriptedReply::json(200, QJsonObject {{"data", answer}});
            }
            return std::nullopt;
        };
        till.syncOnline();
        // The deletion was pulled but not applied, since a change of this record is still waiting.
        QCOMPARE(till.row("products", "prod-x").value("price").toString(), QStringLiteral("15.00"));

        // This pull brings no products, so what happens to the row can only come from the answer
        // to the push.
        till.changes = QJsonObject {{"cursor", "c-3"}};
        till.syncOnline();
        QCOMPARE(till.pushes().size(), 1);
        QCOMPARE(payloadOf(till.pushes()[0]).value("price").toString(), QStringLiteral("15.00"));
        // If the answer says deleted, the row goes only now, after the edit has reached the
        // server. Otherwise it stays, with the new price.
        QCOMPARE(till.row("products", "prod-x").isEmpty(), answerSaysDeleted);
        QCOMPARE(run(till.store->listProducts({})).rows.size(), answerSaysDeleted ? 0 : 1);
    }

    void pullsMergeBothAnswerShapes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        // The id is a number here and a string in the other records. Both are accepted, and 11 is
        // read back as the text 11.
        const QJsonObject product{{"id", 11}, {"client_local_id", "prod-a"}, {"name", "Sugar"}, {"stock_qty", 5}};
        // Has no client_local_id, so the server's id 21 serves as the till key as well.
        const QJsonObject customer{{"id", "21"}, {"name", "Wanjiku"}, {"is_credit_allowed", true}};
        // The amount comes under total_amount and ends up in the sale's total.
        const QJsonObject sale{{"id", "31"}, {"client_local_id", "sale-z"}, {"total_amount", "90.00"}, {"status", "void"}};
        const QJsonObject expense{{"id", "41"}, {"title", "Rent"}, {"amount", 1500}};
        // The supplier's lifecycle is what the store shows as its status.
        const QJsonObject supplier{{"id", "51"}, {"name", "Bidco"}, {"lifecycle", "approved"}};
        QTest::newRow("per-entity lists")
            << QJsonObject{{"products", QJsonArray{product}}, {"customers", QJsonArray{customer}},
                           {"sales", QJsonArray{sale}}, {"expenses", QJsonArray{expense}},
                           {"suppliers", QJsonArray{supplier}}, {"cursor", "c-1"}};
        // The entries differ on purpose: the kind stands under entity_type, entity or type, and
        // the record under payload, data or record. The expense has its fields directly in the
        // entry. The claim is of a kind the till does not keep and must be passed over.
        QTest::newRow("change entries")
            << QJsonObject{{"changes", QJsonArray{QJsonObject{{"entity_type", "product"}, {"payload", product}},
                                                  QJsonObject{{"entity", "customer"}, {"data", customer}},
                                                  QJsonObject{{"type", "sale"}, {"record", sale}},
                                                  QJsonObject{{"entity_type", "claim"}, {"payload", QJsonObject{{"id", "61"}}}},
                                                  [&] { QJsonObject e = expense; e.insert("entity_type", "expense"); return e; }(),
                                                  QJsonObject{{"entity_type", "supplier"}, {"payload", supplier}}}},
                           {"cursor", "c-1"}};
        // Entries and lists may come together, inside an envelope. The empty products list must
        // not hide the product found among the results.
        QTest::newRow("results in a data envelope")
            << QJsonObject{{"data", QJsonObject{{"results", QJsonArray{QJsonObject{{"entity_type", "product"}, {"payload", product}},
                                                                       QJsonObject{{"entity_type", "customer"}, {"payload", customer}}}},
                                                {"products", QJsonArray{}},
                                                {"sales", QJsonArray{sale}},
                                                {"expenses", QJsonArray{expense}},
                                                {"suppliers", QJsonArray{supplier}},
                                                {"cursor", "c-1"}}}};
    }
    void pullsMergeBothAnswerShapes()
    {
        QFETCH(QJsonObject, answer);
        Till till;
        till.changes = answer;
        till.syncOnline();
        const Product sugar = run(till.store->lookupProducts("sugar", {})).value(0);
        QCOMPARE(sugar.id, QStringLiteral("11"));
        QCOMPARE(sugar.client_local_id, QStringLiteral("prod-a"));
        QCOMPARE(sugar.stock_qty, 5.0);
        const Customer customer = run(till.store->listCustomers({})).rows.value(0);
        QCOMPARE(customer.client_local_id, QStringLiteral("21"));
        QVERIFY(customer.is_credit_allowed);
        const Sale sale = run(till.store->listSales({})).rows.value(0);
        QCOMPARE(sale.id, QStringLiteral("31"));
        QCOMPARE(sale.total, QStringLiteral("90.00"));
        QCOMPARE(sale.status, QStringLiteral("void"));
        QCOMPARE(run(till.store->listExpenses({})).rows.value(0).amount, QStringLiteral("1500"));
        QCOMPARE(run(till.store->listSuppliers({})).rows.value(0).status, QStringLiteral("approved"));
        // The cursor has to be found inside the envelope too.
        QCOMPARE(till.sql("SELECT cursor FROM sync_state WHERE business_id = 'b1'").value(0).value("cursor").toString(),
                 QStringLiteral("c-1"));
        // The claim must not slip into the table of cached documents either.
        QVERIFY(till.sql("SELECT * FROM documents").isEmpty());
    }

    // The rows go through the order of preference: cursor, next_cursor, server_time, as_of and at
    // last the till's clock. Where two are given, the earlier in this order wins.
    void theNextCursorComesFromTheAnswerOrTheTill_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("cursor first") << QJsonObject{{"cursor", "a"}, {"next_cursor", "b"}} << "a";
        QTest::newRow("next_cursor") << QJsonObject{{"next_cursor", "b"}, {"server_time", "c"}} << "b";
        QTest::newRow("server_time") << QJsonObject{{"server_time", "c"}, {"as_of", "d"}} << "c";
        QTest::newRow("as_of") << QJsonObject{{"as_of", "d"}} << "d";
        QTest::newRow("none: the till's time") << QJsonObject{{"changes", QJsonArray{}}} << "2024-03-05T09:30:00.000Z";
    }
    void theNextCursorComesFromTheAnswerOrTheTill()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, cursor);
        Till till;
        till.changes = answer;
        till.syncOnline();
        till.syncOnline();
        // A run without pushes makes two requests, the pull and the status. Requests 0 and 2 are
        // therefore the pulls of the first and the second run.
        const QList<SeenRequest> requests = till.server.requests();
        QCOMPARE(requests[0].query.queryItemValue("since", QUrl::FullyDecoded), QStringLiteral("1970-01-01T00:00:00Z"));
        QCOMPARE(requests[2].query.queryItemValue("since", QUrl::FullyDecoded), cursor);
    }

    void theTillsUnsentChangeWinsUntilPushed()
    {
        Till till;
        till.serverProduct("prod-x", "77", "Tea", 3);
        // Comes without a client_local_id, so it can only be matched to the existing row by the
        // server id 77.
        till.changes = QJsonObject{{"products", QJsonArray{QJsonObject{{"id", "77"}, {"name", "Tea (server)"}, {"price", "12"}}}}};
        bool edited = false;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/changes/" && !edited) {
                edited = true; // the cashier renames it while the pull is on its way
                (void)till.store->updateProduct("77", {{"name", "Tea (till)"}});
            }
            return std::nullopt;
        };
        till.syncOnline();
        // The rename was queued before the answer was merged, so the older name from the server
        // does not replace it.
        QCOMPARE(till.row("products", "prod-x").value("name").toString(), QStringLiteral("Tea (till)"));

        till.syncOnline(); // the rename goes out, and the server's version comes back
        QCOMPARE(till.pushes().size(), 1);
        // The answer to the push holds only an id, so this name comes from the pull that follows
        // it. With the rename sent, the server's version is taken again.
        QCOMPARE(till.row("products", "prod-x").value("name").toString(), QStringLiteral("Tea (server)"));
        QCOMPARE(till.row("products", "prod-x").value("price").toString(), QStringLiteral("12"));
        QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM products").value(0).value("n").toInt(), 1); // same row, till key kept
    }

    // A pulled stock does not yet include sales that still wait in the outbox, so these are taken
    // off it again. A product that was not pulled already had the sale taken off when it was made,
    // and must not lose it twice.
    void pendingSalesAreTakenFromPulledStockOnly()
    {
        Till till;
        till.serverProduct("prod-x", "77", "Rice", 10);
        till.serverProduct("prod-y", "78", "Beans", 5);
        till.changes = QJsonObject{{"products", QJsonArray{QJsonObject{{"id", "77"}, {"client_local_id", "prod-x"}, {"name", "Rice"},
                                                                        {"stock_qty", 10}}}}};
        bool sold = false;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/changes/" && !sold) {
                sold = true; // a sale made while the pull is on its way
                SaleInput input;
                // The rice is named by its server id together with its till key, the beans by the
                // till key alone in place of the id. Both ways must lead to the right product.
                input.items = {SaleItem{"77", "prod-x", "Rice", 2, "10"}, SaleItem{"prod-y", {}, "Beans", 1, "10"}};
                (void)till.store->createSale(input);
            }
            return std::nullopt;
        };
        till.syncOnline();
        QCOMPARE(till.row("products", "prod-x").value("stock_qty").toDouble(), 8.0); // server's 10 less the waiting 2
        QCOMPARE(till.row("products", "prod-y").value("stock_qty").toDouble(), 4.0); // not pulled: counted once
        // What the store hands out must agree with the table after the correction.
        QCOMPARE(run(till.store->lookupProducts("rice", {})).value(0).stock_qty, 8.0);
        QCOMPARE(run(till.store->pendingCount()), 1);
    }

    void aFailedPullKeepsTheCursorAndAStatusFailureIsIgnored()
    {
        Till till;
        till.changes = QJsonObject{{"cursor", "c-9"}};
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/changes/")
                return ScriptedReply::error(503, "down", "Service unavailable");
            return std::nullopt;
        };
        QCOMPARE(till.syncFailure(), QStringLiteral("Service unavailable"));
        // No cursor was written, so the next pull starts from the same point and misses nothing.
        QVERIFY(till.sql("SELECT * FROM sync_state").isEmpty());

        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path == "/sync/status/")
                return ScriptedReply::error(500, "boom", "Status broke");
            return std::nullopt;
        };
        till.syncOnline();
        // The status request did go out and fail, yet run() inside syncOnline() threw nothing.
        QCOMPARE(till.server.requests().last().path, QStringLiteral("/sync/status/"));
        // The cursor from the pull is kept although the request after it failed.
        QCOMPARE(till.sql("SELECT cursor FROM sync_state").value(0).value("cursor").toString(), QStringLiteral("c-9"));
    }

    // A shop too large for one answer arrives page by page: each page is
    // kept (and sold from) as it lands, a page that fails leaves the ones
    // before it, and the next run goes on from the last one kept.
    void aLargePullLandsPageByPage()
    {
        Till till;
        const auto productsOf = [](int from, int to) {
            QJsonArray list;
            for (int i = from; i <= to; ++i)
                list.append(QJsonObject{{"id", QStringLiteral("s-%1").arg(i)}, {"name", QStringLiteral("Item %1").arg(i)},
                                        {"barcode", QStringLiteral("600%1").arg(i)}, {"price", "10.00"}});
            return list;
        };
        bool secondPageFails = true;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path != "/sync/changes/")
                return std::nullopt;
            const QString since = r.query.queryItemValue("since", QUrl::FullyDecoded);
            if (since == SyncEngine::kFirstCursor)
                return ScriptedReply::json(200, QJsonObject{{"products", productsOf(1, 2)}, {"cursor", "7:0:s-2"},
                                                            {"has_more", true}, {"remaining", QJsonObject{{"products", 3}}}});
            if (since == "7:0:s-2" && secondPageFails)
                return ScriptedReply::error(503, "down", "Service unavailable");
            if (since == "7:0:s-2")
                return ScriptedReply::json(200, QJsonObject{{"products", productsOf(3, 4)}, {"cursor", "9:0:s-4"},
                                                            {"has_more", true}, {"remaining", QJsonObject{{"products", 1}}}});
            if (since == "9:0:s-4")
                return ScriptedReply::json(200, QJsonObject{{"products", productsOf(5, 5)}, {"cursor", "12"}, {"has_more", false}});
            return ScriptedReply::error(400, "bad", "Unknown cursor");
        };
        QList<QPair<int, int>> arriving;
        connect(till.store.get(), &ShopStore::catalogueArriving, this,
                [&](int in, int total) { arriving.append({in, total}); });

        QCOMPARE(till.syncFailure(), QStringLiteral("Service unavailable"));
        QCOMPARE(till.sql("SELECT * FROM products").size(), 2);
        QVERIFY(run(till.store->getByBarcode("6002")).has_value());
        QCOMPARE(till.sql("SELECT cursor FROM sync_state").value(0).value("cursor").toString(), QStringLiteral("7:0:s-2"));
        QCOMPARE(arriving, (QList<QPair<int, int>>{{2, 5}, {-1, -1}}));

        secondPageFails = false;
        arriving.clear();
        till.syncOnline();
        QCOMPARE(till.sql("SELECT * FROM products").size(), 5);
        QCOMPARE(till.sql("SELECT cursor FROM sync_state").value(0).value("cursor").toString(), QStringLiteral("12"));
        QCOMPARE(arriving, (QList<QPair<int, int>>{{4, 5}, {-1, -1}}));
        QStringList asked;
        for (const SeenRequest &r : till.server.requests()) {
            if (r.path == "/sync/changes/")
                asked << r.query.queryItemValue("since", QUrl::FullyDecoded) + " " + r.query.queryItemValue("limit");
        }
        QCOMPARE(asked, (QStringList{QStringLiteral("%1 %2").arg(SyncEngine::kFirstCursor).arg(SyncEngine::kFirstPullPageSize),
                                     QStringLiteral("7:0:s-2 %1").arg(SyncEngine::kPullPageSize),
                                     QStringLiteral("7:0:s-2 %1").arg(SyncEngine::kFirstPullPageSize),
                                     QStringLiteral("9:0:s-4 %1").arg(SyncEngine::kPullPageSize)}));
    }

    void pulledDocumentsFillTheCache()
    {
        Till till;
        // Three ways to name a document: a numeric id becomes the text 5, a missing id is replaced
        // by the till key, and a document with neither is left out.
        till.changes = QJsonObject{
            {"requisitions", QJsonArray{QJsonObject{{"id", 5}, {"title", "Shelves"}, {"status", "DRAFT"}}}},
            {"purchase_orders", QJsonArray{QJsonObject{{"client_local_id", "po-local"}, {"number", "PO-1"}},
                                           QJsonObject{{"number", "no id"}}}},
            {"rfqs", QJsonArray{QJsonObject{{"id", "r1"}, {"title", "Sugar"}, {"public_token", "tok"}}}}};
        till.syncOnline();
        QStringList stored;
        for (const QVariantMap &row : till.sql("SELECT kind, doc_id FROM documents ORDER BY kind"))
            stored << row.value("kind").toString() + ':' + row.value("doc_id").toString();
        QCOMPARE(stored, QStringList({"purchase_order:po-local", "requisition:5", "rfq:r1"}));
        // With the network off, the lists below can only come from the cached documents.
        till.network.setOnline(false);
        // The cached record calls it public_token; the store returns it as the token.
        QCOMPARE(run(till.store->listRfqs({})).rows.value(0).token, QStringLiteral("tok"));
        // The search text is in lower case and still finds the title Shelves.
        QCOMPARE(run(till.store->listRequisitions({0, 0, "shelves", {}, {}})).rows.size(), 1);
    }

    // The same four inputs must always give the same key, or a retry would look like a new change.
    // A different business or row number alone is enough to change it.
    void idempotencyKeysAreStablePerRow()
    {
        const QByteArray key = SyncEngine::idempotencyKey("b1", 7, "sale-1", "2024-03-05T09:30:00.000Z");
        QCOMPARE(SyncEngine::idempotencyKey("b1", 7, "sale-1", "2024-03-05T09:30:00.000Z"), key);
        QVERIFY(SyncEngine::idempotencyKey("b2", 7, "sale-1", "2024-03-05T09:30:00.000Z") != key);
        QVERIFY(SyncEngine::idempotencyKey("b1", 8, "sale-1", "2024-03-05T09:30:00.000Z") != key);
        // A name-based UUID is computed from its input by SHA-1 and not drawn at random, so the
        // key need not be stored to be repeated.
        QCOMPARE(QUuid::fromString(QString::fromLatin1(key)).version(), QUuid::Sha1);
    }
};

QTEST_GUILESS_MAIN(tst_SyncEngine)
#include "tst_SyncEngine.moc"
