/*
 * Runs tills against a service started in the test, with the tills' requests passing through a
 * proxy that can act between the service's answer and the till's receipt of it. Each test gets a
 * fresh service, proxy and business; the policy chooses what becomes of an answer, and the
 * before-answer hook changes a till at exactly that moment. The tests then sync until the outboxes
 * are empty and compare the service's rows with what the tills hold. Three tests stage one
 * situation each, and the last mixes random work on two tills with random losses before it lets
 * the network heal.
 */
#include "Database.h"
#include "LossyProxy.h"
#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Error.h"
#include "store/LocalShopStore.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "support/Till.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A run started by a trigger nobody waits for, as the timer starts them.
QCoro::Task<> syncInBackground(LocalShopStore *store)
{
    try {
        // The store is a plain pointer, so it has to outlive the run; exceptions end here because
        // no caller awaits the task.
        co_await store->sync();
    } catch (...) {
        // The next run tries again.
    }
}

QJsonObject changeOf(const ProxiedExchange &exchange)
{
    return QJsonDocument::fromJson(exchange.body).object();
}

bool isPushOf(const ProxiedExchange &exchange, const QString &action, const QString &key)
{
    // Matches by the client's own key, which stays the same over retries and is known before the
    // service has answered.
    const QJsonObject change = changeOf(exchange);
    return exchange.method == "POST" && change.value("action").toString() == action
        && change.value("payload").toObject().value("client_local_id").toString() == key;
}

} // namespace

// Two tills and the reference service, with a proxy between them that loses
// answers after the service has acted on the request, or holds them.
class tst_LostAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<service::TestService> m_service;
    std::unique_ptr<LossyProxy> m_proxy;
    QString m_token;
    QString m_business;

    // Both tills of a test use the same token and business and reach the service only through the
    // proxy. A short timeout makes a held answer fail sooner.
    std::unique_ptr<Till> till(int timeoutMs = 2000)
    {
        return std::make_unique<Till>(m_proxy->baseUrl(), m_token, m_business, timeoutMs);
    }
    service::Database &db() { return m_service->service().db(); }
    QVariantMap onService(const char *table, const QString &key)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the values are
        // bound. No row gives an empty map, which callers tell from a row by isEmpty.
        return db()
            .row(QStringLiteral("SELECT * FROM %1 WHERE business_id = $1 AND client_local_id = $2")
                     .arg(QLatin1String(table)),
                {m_business, key})
            .value_or(QVariantMap {});
    }

private Q_SLOTS:
    void init()
    {
        m_service = std::make_unique<service::TestService>(&service::TestService::exposeCodes);
        m_proxy = std::make_unique<LossyProxy>(quint16(m_service->baseUrl().port()));
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session(settings, secrets);
        // Setting up the account goes straight to the service, so these requests meet no policy
        // and are not among the proxy's exchanges.
        ApiClient client(session, m_service->baseUrl());
        ApiCatalogue api(client);
        run(api.registerAccount("Amina Wekesa", "0711222333", "", "secret-pass-1"));
        // The code goes out by SMS only: read from the service's outbox.
        const QJsonObject verified = run(api.verifyRegistration("0711222333", m_service->lastCodeFor("0711222333")));
        m_token = verified.value("access_token").toString();
        session.setAccessToken(m_token);
        m_business = run(api.createBusiness({{"name", "Duka la Amina"}})).id;
    }
    void cleanup()
    {
        m_proxy.reset();
        m_service.reset();
    }

    void aVoidOrDeleteAroundAnUnansweredCreateArrives_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("answer");
        for (const char *entity : {"sale", "product", "expense"}) {
            for (const char *answer : {"on its way", "dropped", "cut"})
                QTest::newRow(QByteArray(entity).append(", create's answer ").append(answer).constData())
                    << QString::fromLatin1(entity) << QString::fromLatin1(answer);
        }
    }
    void aVoidOrDeleteAroundAnUnansweredCreateArrives()
    {
        QFETCH(QString, entity);
        QFETCH(QString, answer);
        auto a = till();
        // Chai is synced first, so that the one create still to be pushed is the one this row of
        // the test is about.
        run(a->store->createProduct({{"name", "Chai"}, {"price", "50.00"}, {"stock_qty", 10}}));
        QCOMPARE(a->trySync(), QString());
        const Product chai = run(a->store->lookupProducts("chai", {})).value(0);

        QString key;
        if (entity == "sale")
            key = a->sell(chai, 2).client_local_id;
        else if (entity == "product")
            key = run(a->store->createProduct({{"name", "Bread"}, {"price", "60.00"}})).client_local_id;
        else
            key = run(a->store->createExpense({{"title", "Rent"}, {"amount", "1500.00"}})).client_local_id;
        // Starts the removal without waiting for it. It can be called from inside the proxy's
        // socket handling while trySync is running, where waiting would nest another event loop; a
        // QCoro task runs on without its handle.
        const auto removeIt = [&] {
            if (entity == "sale")
                (void)a->store->voidSale(key);
            else if (entity == "product")
                (void)a->store->deleteProduct(key);
            else
                (void)a->store->deleteExpense(key);
        };

        // Set once the removal has begun: it stops the hook from removing twice and lets later
        // answers through.
        bool removed = false;
        m_proxy->setPolicy([&](const ProxiedExchange &e) {
            if (answer == "on its way" || removed || !isPushOf(e, "create", key))
                return Fate::Pass;
            return answer == "dropped" ? Fate::Drop : Fate::Cut;
        });
        // The removal falls between the service storing the create and the till learning of it, so
        // the till must queue it without knowing the outcome.
        m_proxy->setBeforeAnswer([&](const ProxiedExchange &e) {
            if (answer == "on its way" && !removed && isPushOf(e, "create", key)) {
                removed = true;
                removeIt(); // the service has the create; the till has not heard yet
            }
        });
        // With nothing lost the run succeeds even though the record changed under it. With a lost
        // answer trySync returns the error text, and the till then removes a record whose create
        // it cannot tell has arrived.
        if (answer == "on its way") {
            QCOMPARE(a->trySync(), QString());
        } else {
            QVERIFY(!a->trySync().isEmpty());
            removed = true;
            removeIt();
        }
        for (int i = 0; i < 3 && a->waiting() > 0; ++i)
            QCOMPARE(a->trySync(), QString());
        QCOMPARE(a->waiting(), 0);
        QCOMPARE(a->trySync(), QString()); // a later pull does not bring it back

        auto b = till();
        QCOMPARE(b->trySync(), QString());
        if (entity == "sale") {
            QCOMPARE(onService("sales", key).value("status").toString(), QStringLiteral("void"));
            // The sale took 2 of 10, leaving 8, and the void gives them back: 10 again, not 12,
            // however often the pushes were repeated.
            QCOMPARE(onService("products", chai.client_local_id).value("stock_qty").toDouble(), 10.0);
            for (Till *t : {a.get(), b.get()}) {
                QCOMPARE(t->sale(key).value_or(Sale {}).status, QStringLiteral("void"));
                QCOMPARE(t->product(chai.client_local_id).value_or(Product {}).stock_qty, 10.0);
            }
        } else {
            // The service keeps a deleted record as a row with deleted_at filled in, so the row
            // must exist as well as be marked.
            const QVariantMap record = onService(entity == "product" ? "products" : "expenses", key);
            QVERIFY(!record.isEmpty());
            QVERIFY(!record.value("deleted_at").isNull());
            for (Till *t : {a.get(), b.get()})
                QVERIFY(entity == "product" ? !t->product(key) : !t->hasExpense(key));
        }
        // A repeated create must not make a second sale, so there is one row for the sale cases
        // and none for the others.
        QCOMPARE(db().count("SELECT COUNT(*) FROM sales"), qint64(entity == "sale" ? 1 : 0));
    }

    void aDeletionReachesTheOtherTill()
    {
        auto a = till();
        auto b = till();
        const Product soap = run(a->store->createProduct({{"name", "Soap"}, {"price", "80.00"}, {"barcode", "6001"}}));
        const Product salt = run(a->store->createProduct({{"name", "Salt"}, {"price", "30.00"}, {"barcode", "6002"}}));
        const Expense rent = run(a->store->createExpense({{"title", "Rent"}, {"amount", "1500.00"}}));
        QCOMPARE(a->trySync(), QString());
        QCOMPARE(b->trySync(), QString());
        QVERIFY(run(b->store->getByBarcode("6001")).has_value());
        QVERIFY(b->hasExpense(rent.client_local_id));

        run(a->store->deleteProduct(soap.client_local_id));
        run(a->store->deleteProduct(salt.client_local_id));
        run(a->store->deleteExpense(rent.client_local_id));
        QCOMPARE(a->trySync(), QString());

        // Till B reprices salt while its pull is on the way: that change still goes out.
        bool repriced = false;
        // The hook runs while B's pull request is open, so B changes salt after the service has
        // answered with its deletion but before B has read it. The flag limits this to the first
        // pull, as the second sync pulls too.
        m_proxy->setBeforeAnswer([&](const ProxiedExchange &e) {
            if (!repriced && e.path.startsWith("/api/v1/sync/changes/")) {
                repriced = true;
                (void)b->store->updateProduct(salt.client_local_id, {{"price", "35.00"}});
            }
        });
        QCOMPARE(b->trySync(), QString());
        LookupOptions all;
        // Includes inactive products, so that soap is shown to be gone and not merely hidden from
        // a normal lookup.
        all.include_inactive = true;
        QVERIFY(!b->product(soap.client_local_id));
        QCOMPARE(run(b->store->getByBarcode("6001")), std::nullopt);
        QVERIFY(run(b->store->lookupProducts("soap", all)).isEmpty());
        QVERIFY(!b->hasExpense(rent.client_local_id));
        // The unsent price change keeps salt alive on B for now, while soap, with nothing queued,
        // went at once.
        QCOMPARE(b->product(salt.client_local_id).value_or(Product {}).price, QStringLiteral("35.00"));

        // Sent, and the service's answer (still deleted) decides.
        QCOMPARE(b->trySync(), QString());
        QCOMPARE(b->waiting(), 0);
        QVERIFY(!b->product(salt.client_local_id));
        QCOMPARE(run(b->store->getByBarcode("6002")), std::nullopt);
        QVERIFY(!onService("products", salt.client_local_id).value("deleted_at").isNull());
        QCOMPARE(a->trySync(), QString());
        QVERIFY(!a->product(salt.client_local_id));
    }

    void aHeldAnswerEndsTheRunAndTheRowGoesAgain()
    {
        auto a = till(300);
        run(a->store->createProduct({{"name", "Chai"}, {"price", "50.00"}, {"stock_qty", 10}}));
        QCOMPARE(a->trySync(), QString());
        const Sale sale = a->sell(run(a->store->lookupProducts("chai", {})).value(0), 1);

        bool held = false;
        m_proxy->setPolicy([&](const ProxiedExchange &e) {
            if (held || !isPushOf(e, "create", sale.client_local_id))
                return Fate::Pass;
            held = true;
            return Fate::Hold;
        });
        // Declared after the till, so it is destroyed first: it is built on the till's session and
        // network.
        ShopProvider provider(a->session, a->network);
        // The store moves into the provider, which owns it from then on; a->owned is empty
        // afterwards, so this factory can serve only once.
        provider.start([&] { return std::unique_ptr<ShopStore>(std::move(a->owned)); });
        // No sync is asked for here: start alone must lead to the run that times out, and the wait
        // keeps the event loop turning meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(provider.status(), QStringLiteral("error"), 10000);
        QCOMPARE(provider.bannerText(), QStringLiteral("The server did not answer in time"));
        QCOMPARE(provider.pending(), 1);
        QCOMPARE(a->sql("SELECT error FROM outbox").value(0).value("error").toString(),
            QStringLiteral("The server did not answer in time"));

        run(provider.runSyncNow());
        QCOMPARE(provider.status(), QStringLiteral("idle"));
        QCOMPARE(provider.pending(), 0);
        // Both attempts must carry one idempotency key, by which the service can tell a repeat
        // from a new sale. The held attempt is listed too, because the proxy records an exchange
        // before applying its fate.
        QList<QByteArray> keys;
        for (const ProxiedExchange &e : m_proxy->exchanges()) {
            if (isPushOf(e, "create", sale.client_local_id))
                keys << e.idempotencyKey;
        }
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys[0], keys[1]);
        QCOMPARE(m_proxy->count(Fate::Hold), 1);
        QCOMPARE(db().count("SELECT COUNT(*) FROM sales"), 1);
    }

    void twoTillsSellWhileAnswersGoMissing()
    {
        auto a = till(400);
        auto b = till(400);
        QList<Product> stock;
        for (const char *name : {"Chai", "Sugar", "Bread", "Milk", "Soap"})
            run(a->store->createProduct({{"name", name}, {"price", "20.00"}, {"stock_qty", 500}}));
        QCOMPARE(a->trySync(), QString());
        QCOMPARE(b->trySync(), QString());

        const int ticks = qEnvironmentVariableIntValue("TENDARO_FAULT_TICKS") > 0
            ? qEnvironmentVariableIntValue("TENDARO_FAULT_TICKS")
            : 150;
        const quint32 seed = qEnvironmentVariableIsSet("TENDARO_FAULT_SEED")
            ? qEnvironmentVariable("TENDARO_FAULT_SEED").toUInt()
            : QRandomGenerator::global()->generate();
        qInfo("random seed %u (TENDARO_FAULT_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        // Out of 100 rolls a push is dropped on 0 to 14, cut on 15 to 29 and held on 30 to 32;
        // other requests are dropped on 0 to 9. A roll of 20 cuts a push but passes a pull.
        m_proxy->setPolicy([&](const ProxiedExchange &e) {
            const bool push = e.method == "POST" && e.path.startsWith("/api/v1/sync/");
            const int roll = int(random.bounded(100));
            if (push && roll < 15)
                return Fate::Drop;
            if (push && roll < 30)
                return Fate::Cut;
            if (push && roll < 33)
                return Fate::Hold;
            if (!push && roll < 10)
                return Fate::Drop;
            return Fate::Pass;
        });

        struct Made
        {
            Till *till = nullptr;
            QList<SaleItem> items;
            bool voided = false;
            // False only for a sale voided before its create ever left; such a sale must not show
            // up on the service or the other till.
            bool mayReachServer = true;
        };
        QHash<QString, Made> sales;
        QHash<Till *, QStringList> openSales, expenses, newProducts;
        QStringList deletedExpenses, deletedProducts;
        // Takes the key out, so nothing is removed twice. The list must not be empty, which the
        // branches check first.
        const auto pickFrom = [&](QStringList &list) { return list.takeAt(random.bounded(list.size())); };
        const auto queuedFor = [](Till *t, const QString &key) {
            return t->sql("SELECT COUNT(*) AS n FROM outbox WHERE client_local_id = $1", {key})
                .value(0)
                .value("n")
                .toInt();
        };

        for (int tick = 0; tick < ticks; ++tick) {
            Till *t = random.bounded(2) ? a.get() : b.get();
            const int roll = int(random.bounded(100));
            // Rolls split into 55 for a sale, 13 for a void, 10 and 6 for adding and deleting an
            // expense, 8 and 8 for a product. When there is nothing to remove, the roll falls to
            // the next branch: 60 with no open sale adds an expense, and 95 with no new product
            // does nothing.
            if (roll < 55) {
                const QList<Product> products = run(t->store->lookupProducts("", {}));
                QVERIFY(products.size() >= 5);
                SaleInput input;
                for (int line = 0, lines = 1 + int(random.bounded(2)); line < lines; ++line) {
                    const Product &p = products.at(random.bounded(5)); // the five sold products come first by name
                    input.items.append(
                        SaleItem {p.id, p.client_local_id, p.name, double(1 + random.bounded(3)), p.price});
                }
                const QString key = run(t->store->createSale(input)).client_local_id;
                sales.insert(key, {t, input.items});
                openSales[t] << key;
            } else if (roll < 68 && !openSales[t].isEmpty()) {
                const QString key = pickFrom(openSales[t]);
                run(t->store->voidSale(key));
                sales[key].voided = true;
                // Nothing queued and no server id: the create never left, and now never will.
                sales[key].mayReachServer
                    = queuedFor(t, key) > 0 || t->sale(key).value_or(Sale {}).server_id.has_value();
            } else if (roll < 78) {
                expenses[t] << run(
                    t->store->createExpense({{"title", QStringLiteral("Expense %1").arg(tick)}, {"amount", "100.00"}}))
                                   .client_local_id;
            } else if (roll < 84 && !expenses[t].isEmpty()) {
                const QString key = pickFrom(expenses[t]);
                run(t->store->deleteExpense(key));
                deletedExpenses << key;
            } else if (roll < 92) {
                // Named after the sold products, so never sold themselves.
                newProducts[t] << run(
                    t->store->createProduct({{"name", QStringLiteral("Zz new %1").arg(tick)}, {"price", "5.00"},
                        {"stock_qty",
                            7}})).client_local_id;
            } else if (!newProducts[t].isEmpty()) {
                const QString key = pickFrom(newProducts[t]);
                run(t->store->deleteProduct(key));
                deletedProducts << key;
            }
            // Not waited for, so pushes and pulls overlap with the sales and removals of later
            // ticks.
            if (random.bounded(2))
                syncInBackground(t->store);
            // Waits 1 to 11 ms with the event loop running; without it the started runs and the
            // proxy would hardly advance.
            QTest::qWait(int(random.bounded(1, 12)));
        }

        // The network heals; both tills sync until nothing waits and each has
        // pulled after the other's last push.
        m_proxy->setPolicy({});
        QElapsedTimer settle;
        settle.start();
        // A round counts as quiet only if both syncs succeed and both outboxes are empty, and any
        // other round starts the count again. One is not enough: A syncs first, so it may have
        // pulled before B's push in that round.
        int quietRounds = 0;
        for (int round = 0; round < 10 && quietRounds < 2; ++round) {
            const bool aOk = a->trySync().isEmpty();
            const bool bOk = b->trySync().isEmpty();
            quietRounds = aOk && bOk && a->waiting() == 0 && b->waiting() == 0 ? quietRounds + 1 : 0;
        }
        QCOMPARE(quietRounds, 2);
        const qint64 settledMs = settle.elapsed();
        const QHash<Till *, Till::Lists> listed{{a.get(), a->lists()}, {b.get(), b->lists()}};

        // Every sale once on the service, voided where a till voided it, and
        // the same on both tills.
        int expectedOnService = 0;
        for (auto it = sales.cbegin(); it != sales.cend(); ++it) {
            const QByteArray what = it.key().toUtf8();
            const qint64 copies = db().count("SELECT COUNT(*) FROM sales WHERE client_local_id = $1", {it.key()});
            if (!it->mayReachServer) {
                QVERIFY2(copies == 0, what.constData());
                // The till that made it may still list the sale, so only the other till is
                // checked.
                QVERIFY2(!listed[it->till == a.get() ? b.get() : a.get()].sales.contains(it.key()), what.constData());
                continue;
            }
            ++expectedOnService;
            QVERIFY2(copies == 1, what.constData());
            const QString status = it->voided ? QStringLiteral("void") : QStringLiteral("completed");
            QVERIFY2(onService("sales", it.key()).value("status").toString() == status, what.constData());
            for (const Till::Lists &till : listed)
                QVERIFY2(till.sales.value(it.key()).status == status, what.constData());
        }
        QCOMPARE(db().count("SELECT COUNT(*) FROM sales"), qint64(expectedOnService));

        // Stock agrees everywhere, and is what the sales kept took from it;
        // deletions reached both tills.
        QHash<QString, double> sold;
        for (const Made &made : std::as_const(sales)) {
            if (made.mayReachServer && !made.voided) {
                for (const SaleItem &item : made.items)
                    sold[item.product_client_local_id] += item.quantity;
            }
        }
        // Stock above 100 tells the five products seeded at 500 from those added with 7. Sales of
        // 12 in all must leave 488.
        for (const QVariantMap &row :
            db().rows("SELECT client_local_id, stock_qty FROM products WHERE stock_qty > 100"))
            QCOMPARE(row.value("stock_qty").toDouble(), 500 - sold.value(row.value("client_local_id").toString()));
        for (const QVariantMap &row : db().rows("SELECT client_local_id, stock_qty, deleted_at FROM products")) {
            const QString key = row.value("client_local_id").toString();
            const bool deleted = !row.value("deleted_at").isNull();
            // Works both ways for the products the service knows: a deleted one must be marked,
            // and a kept one must not.
            QCOMPARE(deleted, deletedProducts.contains(key));
            for (const Till::Lists &till : listed) {
                const auto local = till.products.constFind(key);
                QVERIFY2((local != till.products.cend()) != deleted, key.toUtf8().constData());
                if (local != till.products.cend())
                    QVERIFY2(local->stock_qty == row.value("stock_qty").toDouble(), key.toUtf8().constData());
            }
        }
        // Covers products deleted before their create went out, which may have no row on the
        // service for the loop above to meet.
        for (const QString &key : deletedProducts)
            QVERIFY(!listed[a.get()].products.contains(key) && !listed[b.get()].products.contains(key));
        for (const QString &key : deletedExpenses) {
            const QVariantMap record = onService("expenses", key);
            // No row is right when the create never left; if there is one, it has to be marked
            // deleted.
            QVERIFY(record.isEmpty() || !record.value("deleted_at").isNull());
            QVERIFY(!listed[a.get()].expenses.contains(key) && !listed[b.get()].expenses.contains(key));
        }
        for (Till *t : {a.get(), b.get()}) {
            for (const QString &key : expenses[t]) {
                // A missing record also reads as a null deleted_at, so the next line is needed to
                // prove the expense arrived.
                QVERIFY(onService("expenses", key).value("deleted_at").isNull());
                QVERIFY(!onService("expenses", key).isEmpty());
                QVERIFY(listed[a.get()].expenses.contains(key) && listed[b.get()].expenses.contains(key));
            }
        }

        qInfo(
            "%d ticks: %lld sales (%lld voided), %lld expenses and %lld products deleted; the proxy passed %d answers, "
            "dropped %d, cut %d and held %d; settled in %lld ms",
            ticks, qint64(sales.size()),
            qint64(std::count_if(sales.begin(), sales.end(), [](const Made &m) { return m.voided; })),
            qint64(deletedExpenses.size()), qint64(deletedProducts.size()), m_proxy->count(Fate::Pass),
            m_proxy->count(Fate::Drop), m_proxy->count(Fate::Cut), m_proxy->count(Fate::Hold), settledMs);
    }
};

QTEST_GUILESS_MAIN(tst_LostAnswers)
#include "tst_LostAnswers.moc"
