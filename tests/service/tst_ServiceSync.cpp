#include "ApiTestClient.h"

#include "Database.h"
#include "TestService.h"

#include <QTest>

using namespace tendaro::service;

class tst_ServiceSync : public QObject
{
    Q_OBJECT

private:
    // Declared before the client that is built from it, so it is destroyed after it.
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_till;

    // Wraps a payload as one sync change. Changes sent this way share a fixed updated_at, which
    // the round-trip test expects back as the sale's created_at.
    ApiAnswer push(const QString &entity, const QString &action, const QJsonObject &payload)
    {
        return m_till->post("/sync/" + entity + "/", {{"action", action}, {"updated_at", "2026-03-05T08:00:00.000Z"}, {"payload", payload}});
    }

    QJsonObject pull(const QString &since, int limit = 0)
    {
        QUrlQuery query;
        query.addQueryItem("since", since);
        query.addQueryItem("entity_types", "product,customer,sale,expense,supplier,requisition,purchase_order,rfq");
        if (limit > 0)
            query.addQueryItem("limit", QString::number(limit));
        return m_till->get("/sync/changes/", query).object();
    }

private slots:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_till = std::make_unique<ApiTestClient>(*m_service);
        m_till->signUpWithBusiness("0711555666");
    }
    void cleanup()
    {
        m_till.reset();
        m_service.reset();
    }

    void offlineProductAndSaleRoundTrip()
    {
        const QJsonObject product{{"client_local_id", "prod-a1"}, {"name", "Mandazi"}, {"description", ""}, {"category", "Snacks"},
                                  {"price", "20.00"}, {"cost_price", "8.00"}, {"stock_qty", 50}, {"min_stock_level", 5}, {"unit", "pcs"},
                                  {"barcode", ""}, {"sku", ""}, {"is_trackable", true}, {"is_active", true}};
        const ApiAnswer created = push("product", "create", product);
        QCOMPARE(created.status, 201);
        const QString serverId = created.object().value("id").toString();
        QCOMPARE(created.object().value("client_local_id").toString(), "prod-a1");

        // A retry after a lost answer gives the same record back, not a second one.
        const ApiAnswer retried = push("product", "create", product);
        QCOMPARE(retried.status, 200);
        QCOMPARE(retried.object().value("id").toString(), serverId);
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM products"), 1);

        // The sale names the product by the till's id before it learnt the server's.
        const QJsonObject sale{{"client_local_id", "sale-b2"}, {"customer_id", QJsonValue::Null},
                               {"items", QJsonArray{QJsonObject{{"product_id", "prod-a1"}, {"product_client_local_id", "prod-a1"},
                                                                {"product_name", "Mandazi"}, {"quantity", 4}, {"unit_price", "20.00"}, {"line_total", "80.00"}}}},
                               {"payments", QJsonArray{QJsonObject{{"method", "mpesa"}, {"amount", "80.00"}}}}};
        const ApiAnswer sold = push("sale", "create", sale);
        QCOMPARE(sold.status, 201);
        // The sale was sent with prod-a1 as its product_id, and the answer must show that the
        // service resolved it to the server's id.
        QCOMPARE(sold.object().value("items").toArray().at(0).toObject().value("product_id").toString(), serverId);
        QCOMPARE(sold.object().value("created_at").toString(), "2026-03-05T08:00:00.000Z");
        QCOMPARE(push("sale", "create", sale).object().value("id"), sold.object().value("id"));

        QJsonObject changed = product;
        changed.insert("id", serverId);
        changed.insert("price", "25.00");
        changed.insert("stock_qty", 46); // the till's own count already holds its sale
        // The server is already at 50 - 4 = 46 after the sale, and the till sends 46 too. The sent
        // count replaces the stock; taking the sale off again would give 42 in the pull below.
        QCOMPARE(push("product", "update", changed).object().value("price").toString(), "25.00");

        const QJsonObject first = pull("1970-01-01T00:00:00Z");
        const QJsonArray products = first.value("products").toArray();
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.at(0).toObject().value("stock_qty").toDouble(), 46.0);
        QCOMPARE(products.at(0).toObject().value("client_local_id").toString(), "prod-a1");
        QCOMPARE(first.value("sales").toArray().size(), 1);
        const QString cursor = first.value("cursor").toString();
        QVERIFY(!cursor.isEmpty());

        // Nothing changed: nothing comes back. A void sends the sale again, now void.
        QCOMPARE(pull(cursor).value("products").toArray().size(), 0);
        QCOMPARE(push("sale", "delete", {{"client_local_id", "sale-b2"}, {"id", sold.object().value("id")}}).status, 200);
        // The same cursor is used again, so this holds what changed since the first pull: the
        // voided sale, and the product, whose stock went from 46 back to 50.
        const QJsonObject after = pull(cursor);
        QCOMPARE(after.value("sales").toArray().at(0).toObject().value("status").toString(), "void");
        QCOMPARE(after.value("products").toArray().at(0).toObject().value("stock_qty").toDouble(), 50.0);
        // Here a second void answers 200, and so does a void of a sale the server has no record
        // of, so a repeated deletion doesn't fail. The plain sales endpoint answers 409 to a
        // second void.
        QCOMPARE(push("sale", "delete", {{"client_local_id", "sale-b2"}}).status, 200);
        QCOMPARE(push("sale", "delete", {{"client_local_id", "sale-never"}}).status, 200);
        // Voiding keeps the sale, so it still counts.
        QCOMPARE(m_till->get("/sync/status/").object().value("counts").toObject().value("sales").toInt(), 1);
    }

    void customersExpensesAndSuppliersFromTheOutbox()
    {
        QCOMPARE(push("customer", "create", {{"client_local_id", "cust-1"}, {"name", "Baraka"}, {"phone", "0700000001"}}).status, 201);
        // Two offline edits arrive as updates naming the till's id only.
        QCOMPARE(push("customer", "update", {{"id", "cust-1"}, {"client_local_id", "cust-1"}, {"server_id", QJsonValue::Null},
                                             {"name", "Baraka Otieno"}, {"balance", "999"}}).status, 200);
        const QJsonObject customer = pull("0").value("customers").toArray().at(0).toObject();
        QCOMPARE(customer.value("name").toString(), "Baraka Otieno");
        // The 999 sent with the update is ignored: a till can't set a balance by editing the
        // customer.
        QCOMPARE(customer.value("balance").toString(), "0.00");

        // An update of a record the server never saw creates it rather than blocking the outbox.
        QCOMPARE(push("expense", "update", {{"id", "exp-9"}, {"client_local_id", "exp-9"}, {"title", "Transport"}, {"amount", "300"}}).status, 201);
        QCOMPARE(push("expense", "delete", {{"client_local_id", "exp-9"}}).status, 200);
        const QJsonArray expenses = pull("0").value("expenses").toArray();
        QCOMPARE(expenses.size(), 1); // still sent, so that other tills drop it
        QVERIFY(expenses.at(0).toObject().value("is_deleted").toBool());

        const ApiAnswer supplier = push("supplier", "create", {{"client_local_id", "sup-1"}, {"legal_name", "Bidco Kenya"}, {"phone", "0722000000"}});
        QCOMPARE(supplier.object().value("status").toString(), "draft");
        QCOMPARE(pull("0").value("suppliers").toArray().size(), 1);
    }

    // A till that asks for pages gets every record once, even where one
    // version holds many records of several kinds (a whole import on
    // PostgreSQL); one that does not gets everything at once, as before.
    void changesComeInPagesThatMissNothing()
    {
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(push("product", "create", {{"client_local_id", QStringLiteral("prod-%1").arg(i)}, {"name", "Item"}, {"price", "10"}}).status, 201);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(push("customer", "create", {{"client_local_id", QStringLiteral("cust-%1").arg(i)}, {"name", "Baraka"}}).status, 201);
        Database &db = m_service->service().db();
        const qint64 shared = db.value("SELECT version FROM products WHERE client_local_id = 'prod-2'").toLongLong();
        db.exec("UPDATE products SET version = $1 WHERE client_local_id IN ('prod-3', 'prod-4', 'prod-5', 'prod-6')", {shared});
        db.exec("UPDATE customers SET version = $1 WHERE client_local_id = 'cust-1'", {shared});

        QVERIFY(!pull("0").contains("has_more"));
        QStringList seen;
        QString cursor = "1970-01-01T00:00:00Z";
        int pages = 0;
        for (bool more = true; more && pages < 10; ++pages) {
            const QJsonObject page = pull(cursor, 3);
            int records = 0;
            for (const char *list : {"products", "customers"}) {
                for (const QJsonValue &record : page.value(list).toArray()) {
                    seen << record.toObject().value("client_local_id").toString();
                    ++records;
                }
            }
            more = page.value("has_more").toBool();
            QCOMPARE(records, more ? 3 : 1);
            if (more)
                QCOMPARE(page.value("remaining").toObject().value("products").toInt() + page.value("remaining").toObject().value("customers").toInt(),
                         10 - seen.size());
            cursor = page.value("cursor").toString();
        }
        QCOMPARE(pages, 4);
        QCOMPARE(seen.size(), 10);
        QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 10);
        QVERIFY(!cursor.contains(':')); // the last page ends on a whole version

        // Later pulls bring only what changed since.
        QCOMPARE(push("product", "update", {{"client_local_id", "prod-4"}, {"name", "Item two"}, {"price", "12"}}).status, 200);
        const QJsonObject later = pull(cursor, 3);
        QCOMPARE(later.value("products").toArray().size(), 1);
        QCOMPARE(later.value("customers").toArray().size(), 0);
        QCOMPARE(later.value("has_more").toBool(true), false);
    }

    void badChangesAreRefusedWithoutStoring_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        // Bodies are written as raw JSON, because push() couldn't produce a missing item list or
        // text that breaks off. An unknown entity is part of the path and gives 404; the faults in
        // the body give 400.
        QTest::newRow("unknown entity") << "claim" << QByteArray(R"({"action":"create","payload":{}})") << 404;
        QTest::newRow("unknown action") << "product" << QByteArray(R"({"action":"merge","payload":{"name":"x"}})") << 400;
        QTest::newRow("payload not an object") << "product" << QByteArray(R"({"action":"create","payload":[1]})") << 400;
        QTest::newRow("product without name") << "product" << QByteArray(R"({"action":"create","payload":{"client_local_id":"p"}})") << 400;
        QTest::newRow("sale without items") << "sale" << QByteArray(R"({"action":"create","payload":{"client_local_id":"s"}})") << 400;
        QTest::newRow("sale quantity text") << "sale"
                                            << QByteArray(R"({"action":"create","payload":{"items":[{"quantity":"lots","unit_price":"1"}]}})") << 400;
        QTest::newRow("truncated json") << "sale" << QByteArray(R"({"action":"create","payload":{"items":[)") << 400;
    }

    void badChangesAreRefusedWithoutStoring()
    {
        QFETCH(QString, entity);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QCOMPARE(m_till->raw("POST", "/sync/" + entity + "/", body, "application/json").status, status);
        Database &db = m_service->service().db();
        // One sum covers both tables, so a single stored row of either kind fails the check.
        QCOMPARE(db.count("SELECT COUNT(*) FROM products") + db.count("SELECT COUNT(*) FROM sales"), 0);
    }

    void replayedSubmissionsAnswerTheFirstTime()
    {
        const QString soap = m_till->post("/products/", {{"name", "Soap"}, {"price", "50"}, {"stock_qty", 10}}).object().value("id").toString();
        const QList<QPair<QByteArray, QByteArray>> key{{"Idempotency-Key", "3f1c2b9a-1111-4000-8000-00000000abcd"}};
        // There is no client_local_id in here, so the key in the header is the one thing that
        // tells a repeat from a second sale.
        const QJsonObject body{{"items", QJsonArray{QJsonObject{{"product_id", soap}, {"quantity", 1}, {"unit_price", "50"}}}}};
        const ApiAnswer first = m_till->post("/sales/", body, key);
        const ApiAnswer second = m_till->post("/sales/", body, key);
        QCOMPARE(second.status, first.status);
        QCOMPARE(second.object().value("id"), first.object().value("id"));
        // Two requests but one sale: 10 - 1 leaves 9.
        QCOMPARE(m_till->get("/products/" + soap + "/").object().value("stock_qty").toDouble(), 9.0);

        // Keys belong to the caller: another account using the same key gets its own answer.
        ApiTestClient other(*m_service);
        other.signUpWithBusiness("0711999888");
        // For one caller the same key on another path is refused with 409. From another account it
        // counts as new, and the title shows that the answer is this expense and not the stored
        // sale.
        const ApiAnswer theirs = other.post("/expenses/", {{"title", "Water"}, {"amount", "100"}}, key);
        QCOMPARE(theirs.status, 201);
        QVERIFY(theirs.object().contains("title"));
    }
};

// Needs no display, as it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(tst_ServiceSync)
#include "tst_ServiceSync.moc"
