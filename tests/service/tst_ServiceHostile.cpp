/*
 * Sends a running test service malformed, oversized and repeated requests, then checks both the
 * answer and what the database holds afterwards. Qt Test runs init() and cleanup() around each
 * test and each data row, so rows start from a new service and can reuse the same ids. The refusal
 * table holds raw request bytes, which one shared test body sends while comparing row counts
 * before and after. The remaining tests cover the other side: values exactly at a limit are taken,
 * huge stored sums still give reports, and a repeated client_local_id leads back to the stored
 * record, but only within one business.
 */
#include "ApiTestClient.h"

#include "Database.h"
#include "TestService.h"

#include <QTest>

using namespace tendaro::service;

// What an attacker or a broken till may send: each is refused with the
// standard error body and leaves nothing stored; figures already stored can
// never make a report or the shift fail.
class tst_ServiceHostile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    // Built on *m_service and declared after it, so it is also destroyed before it.
    std::unique_ptr<ApiTestClient> m_owner;

    // Counts the rows of all businesses, not just the owner's. The table name goes into the SQL as
    // it stands, so pass only names written in this test.
    qint64 count(const QString &table) { return m_service->service().db().count("SELECT COUNT(*) FROM " + table); }

    // Joins the parts as text instead of building a QJsonObject, so that input such as 1e999,
    // which a JSON writer would not produce, reaches the service unchanged. Both arguments must be
    // complete JSON arrays. The client_local_id is the same in each sale, which works because
    // init() starts a new service for each row.
    static QByteArray sale(const QByteArray &items, const QByteArray &payments = "[]")
    {
        return R"({"client_local_id":"sale-h1","items":)" + items + R"(,"payments":)" + payments + "}";
    }

private slots:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711000100");
    }
    void cleanup()
    {
        // The client goes before the service it was built on.
        m_owner.reset();
        m_service.reset();
    }

    // Rows must stream their values in the order and with the types of the columns below. A bare
    // literal is stored as a QString, which is why method and body are wrapped in QByteArray.
    // INVALID_JSON rows leave field empty, since a body that cannot be parsed has no field to
    // blame.
    void refusedAndNothingStored_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field"); // the field named in the details, and the words its message must hold
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table"); // where nothing may be added

        const QByteArray line = R"({"product_name":"Soda","quantity":1,"unit_price":"10"})";
        // One line here plus 500 from the loop makes 501, one more than a sale may have.
        QByteArray manyLines = "[" + line;
        for (int i = 0; i < 500; ++i)
            manyLines += "," + line;
        manyLines += "]";
        // Builds 21 payments, one above the limit of 20. The comma is put before each entry but
        // the first, so the array stays valid JSON and only its length is at fault.
        QByteArray manyPayments = "[";
        for (int i = 0; i < 21; ++i)
            manyPayments += QByteArray(i ? "," : "") + R"({"method":"cash","amount":"1"})";
        manyPayments += "]";

        // 1000000 x 99999999999 is about 1e17, or 1e19 in cents, while a signed 64-bit integer
        // ends near 9.22e18. The limit has to be noticed without trusting a product that has
        // already wrapped.
        QTest::newRow("sale whose total would wrap")
            << QByteArray("POST") << "/sales/" << sale(R"([{"product_name":"X","quantity":1000000,"unit_price":"99999999999"}])")
            << 400 << "VALIDATION_ERROR" << "items" << "at most 1000000000.00" << "sales";
        // Quantity and price are each within their own limits, but 1000000 x 1001 = 1001000000
        // passes the limit of 1000000000.
        QTest::newRow("line total over the limit")
            << QByteArray("POST") << "/sales/" << sale(R"([{"product_name":"X","quantity":1000000,"unit_price":"1001"}])")
            << 400 << "VALIDATION_ERROR" << "items" << "at most 1000000000.00" << "sales";
        // Each line of 600000000 is allowed alone; only their sum, 1200000000, is too large. This
        // needs a check on the running total besides the one on each line.
        QTest::newRow("sale total over the limit")
            << QByteArray("POST") << "/sales/"
            << sale(R"([{"product_name":"X","quantity":1,"unit_price":"600000000"},{"product_name":"Y","quantity":1,"unit_price":"600000000"}])")
            << 400 << "VALIDATION_ERROR" << "items" << "at most 1000000000.00" << "sales";
        QTest::newRow("quantity over the limit")
            << QByteArray("POST") << "/sales/" << sale(R"([{"product_name":"X","quantity":1000001,"unit_price":"1"}])")
            << 400 << "VALIDATION_ERROR" << "items" << "at most 1000000" << "sales";
        // 1e999 is beyond the range of a double, so the body is refused as JSON before any field
        // is looked at. Hence the different code and the empty field.
        QTest::newRow("quantity not finite")
            << QByteArray("POST") << "/sales/" << sale(R"([{"product_name":"X","quantity":1e999,"unit_price":"1"}])")
            << 400 << "INVALID_JSON" << "" << "" << "sales";
        QTest::newRow("501 lines") << QByteArray("POST") << "/sales/" << sale(manyLines) << 400 << "VALIDATION_ERROR" << "items"
                                   << "500 lines" << "sales";
        QTest::newRow("21 payments") << QByteArray("POST") << "/sales/" << sale("[" + line + "]", manyPayments) << 400
                                     << "VALIDATION_ERROR" << "payments" << "20 payments" << "sales";
        // One cent over the limit, so rounding to whole units would let it through.
        QTest::newRow("payment over the limit")
            << QByteArray("POST") << "/sales/" << sale("[" + line + "]", R"([{"method":"cash","amount":"1000000000.01"}])") << 400
            << "VALIDATION_ERROR" << "payments" << "at most 1000000000.00" << "sales";
        // The same sale as in the first row, wrapped in a sync envelope. The sync path has to
        // apply the same limits and name the same field as a direct sale.
        QTest::newRow("sale pushed by sync with a wrapping total")
            << QByteArray("POST") << "/sync/sale/"
            << QByteArray(R"({"action":"create","payload":)"
                          + sale(R"([{"product_name":"X","quantity":1000000,"unit_price":"99999999999"}])") + "}")
            << 400 << "VALIDATION_ERROR" << "items" << "at most" << "sales";
        QTest::newRow("price over the limit") << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":"1000000000.01"})")
                                              << 400 << "VALIDATION_ERROR" << "price" << "at most 1000000000.00" << "products";
        // Twenty digits do not fit a signed 64-bit integer even before the conversion to cents, so
        // this must end as a field error and not as a wrapped price.
        QTest::newRow("price of twenty digits")
            << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":"99999999999999999999"})") << 400
            << "VALIDATION_ERROR" << "price" << "at most 1000000000.00" << "products";
        // Here the price is a JSON number and not a string, so the limit must hold for both forms.
        // 1e300 is still a finite double, so unlike 1e999 it gets as far as the field check.
        QTest::newRow("price a huge number") << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":1e300})") << 400
                                             << "VALIDATION_ERROR" << "price" << "at most" << "products";
        QTest::newRow("cost below the limit") << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":"1","cost_price":"-5"})")
                                              << 400 << "VALIDATION_ERROR" << "cost_price" << "negative" << "products";
        QTest::newRow("stock over the limit") << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":"1","stock_qty":10000001})")
                                              << 400 << "VALIDATION_ERROR" << "stock_qty" << "1000000" << "products";
        // Stock may go below zero, as the expected message shows, so its lower bound is -1000000
        // and not 0.
        QTest::newRow("stock far below the limit")
            << QByteArray("POST") << "/products/" << QByteArray(R"({"name":"X","price":"1","stock_qty":-10000001})") << 400
            << "VALIDATION_ERROR" << "stock_qty" << "between -1000000 and 1000000" << "products";
        QTest::newRow("expense over the limit") << QByteArray("POST") << "/expenses/" << QByteArray(R"({"title":"Rent","amount":"2000000000"})")
                                                << 400 << "VALIDATION_ERROR" << "amount" << "at most 1000000000.00" << "expenses";
        QTest::newRow("credit limit over the limit")
            << QByteArray("POST") << "/customers/" << QByteArray(R"({"name":"Njeri","credit_limit":"5000000000"})") << 400
            << "VALIDATION_ERROR" << "credit_limit" << "at most" << "customers";
        // The amount is in exponent form. The message column is empty, and as an empty string is
        // found in any text, this row rests on the status, the code and the row count.
        QTest::newRow("opening float over the limit") << QByteArray("POST") << "/sales/shifts/" << QByteArray(R"({"opening_float":"1e12"})")
                                                      << 400 << "VALIDATION_ERROR" << "opening_float" << "" << "shifts";
        QTest::newRow("requisition quantity over the limit")
            << QByteArray("POST") << "/procurement/requisitions/"
            << QByteArray(R"({"title":"Stock","lines":[{"description":"Sugar","quantity":"2000000","estimated_price":"1"}]})") << 400
            << "VALIDATION_ERROR" << "lines" << "at most 1000000" << "requisitions";
        // The literal is split after \x1f because a C++ hex escape takes in all hex digits that
        // follow, and the letter b is one. JSON does not allow bytes below 0x20 to stand raw
        // inside a string.
        QTest::newRow("raw control characters in a string")
            << QByteArray("POST") << "/products/" << QByteArray("{\"name\":\"a\x01\x1f" "b\",\"price\":\"1\"}") << 400 << "INVALID_JSON"
            << "" << "" << "products";
        QTest::newRow("raw line break in a string") << QByteArray("POST") << "/expenses/"
                                                    << QByteArray("{\"title\":\"Rent\nMarch\",\"amount\":\"10\"}") << 400
                                                    << "INVALID_JSON" << "" << "" << "expenses";
        // The rule for raw control characters covers keys as well as values.
        QTest::newRow("raw tab in a key") << QByteArray("POST") << "/customers/" << QByteArray("{\"na\tme\":\"Njeri\"}") << 400
                                          << "INVALID_JSON" << "" << "" << "customers";
        // 5000 arrays inside one another, correctly closed, so it is the depth alone that gets the
        // body refused.
        QTest::newRow("nested past any reader's depth")
            << QByteArray("POST") << "/products/" << QByteArray(5000, '[') + QByteArray(5000, ']') << 400 << "INVALID_JSON" << ""
            << "" << "products";
    }

    void refusedAndNothingStored()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QString, table);
        // The count is compared with this value and not with zero, so the check holds whatever the
        // sign-up in init() has stored.
        const qint64 before = count(table);
        // Sends the bytes as they are; post() takes a JSON object and could not carry the broken
        // bodies.
        const ApiAnswer answer = m_owner->raw(method, path, body, "application/json");
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.code(), code);
        QVERIFY(!answer.error().value("message").toString().isEmpty());
        if (!field.isEmpty())
            QVERIFY2(answer.details().value(field).toString().contains(message), answer.raw.constData());
        QCOMPARE(count(table), before);
    }

    void escapedControlCharactersAreText()
    {
        const ApiAnswer answer = m_owner->raw("POST", "/products/", R"({"name":"a\u0001b\tc","price":"1"})", "application/json");
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.object().value("name").toString(), QString("a\u0001b\tc"));
    }

    // The limits are inclusive. 1000000 x 1000 gives exactly 1000000000.00, the largest total a
    // sale may have; at a price of 1001 the same quantity is refused in the table above.
    void amountsAtTheLimitsAreTaken()
    {
        const ApiAnswer product = m_owner->post("/products/", {{"name", "Lorry"}, {"price", "1000000000.00"}, {"stock_qty", 1000000}});
        QCOMPARE(product.status, 201);
        const ApiAnswer sold = m_owner->post(
            "/sales/", {{"items", QJsonArray{QJsonObject{{"product_name", "Sand"}, {"quantity", 1000000}, {"unit_price", "1000"}}}}});
        QCOMPARE(sold.status, 201);
        QCOMPARE(sold.object().value("total").toString(), "1000000000.00");
    }

    void storedFiguresCannotBreakReportsOrTheShift()
    {
        const ApiAnswer opened = m_owner->post("/sales/shifts/", {{"opening_float", "1000000000"}});
        QCOMPARE(opened.status, 201);
        const QJsonObject item{{"product_name", "Soda"}, {"quantity", 1}, {"unit_price", "60"}};
        // The three sales, and the expense after them, give the updates below rows to change. With
        // 9e18 in each sale, two of them already add up to 1.8e19, past the 64-bit limit.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_owner->post("/sales/", {{"items", QJsonArray{item}}, {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "60"}}}}})
                         .status,
                     201);
        m_owner->post("/expenses/", {{"title", "Rent"}, {"amount", "10"}});
        // Figures as an older service stored them, before amounts were bounded: sums of them overflow 64 bits.
        Database &db = m_service->service().db();
        // Written straight to the database, because the request checks would refuse such amounts.
        // There is no WHERE, so every row is changed. The negative cost and expense matter too:
        // taking them away from sales makes the profit larger still.
        db.exec("UPDATE sales SET total_cents = 9000000000000000000, cost_cents = -9000000000000000000, unpaid_cents = 9000000000000000000");
        db.exec("UPDATE sale_items SET line_total_cents = 9000000000000000000");
        db.exec("UPDATE sale_payments SET amount_cents = 9000000000000000000");
        db.exec("UPDATE expenses SET amount_cents = -9000000000000000000");

        for (const char *report : {"summary", "daily-summary", "sales-by-day", "top-products", "payment-mix", "expense-categories"}) {
            const ApiAnswer answer = m_owner->get(QStringLiteral("/reports/%1/").arg(report));
            QVERIFY2(answer.status == 200, report);
        }
        const ApiAnswer summary = m_owner->get("/reports/summary/");
        QVERIFY(!summary.object().value("total_sales").toString().startsWith('-'));
        const ApiAnswer current = m_owner->get("/sales/shifts/current/");
        QCOMPARE(current.status, 200);
        QVERIFY(!current.object().value("expected_cash").toString().startsWith('-'));
        // Closing comes last, while the huge figures are still stored, and counts 0 against a
        // float of 1000000000.
        const ApiAnswer closed =
            m_owner->post("/sales/shifts/" + opened.object().value("id").toString() + "/close/", {{"closing_cash", "0"}});
        QCOMPARE(closed.status, 200);
        QCOMPARE(closed.object().value("status").toString(), "closed");
    }

    // One row for each kind of record that takes a client_local_id here, with the smallest body
    // that is accepted.
    void aKnownClientLocalIdAnswersTheStoredRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("table");
        QTest::newRow("product") << "/products/" << QJsonObject{{"client_local_id", "prod-r1"}, {"name", "Soda"}, {"price", "60"}} << "products";
        QTest::newRow("customer") << "/customers/" << QJsonObject{{"client_local_id", "cust-r1"}, {"name", "Njeri"}} << "customers";
        QTest::newRow("expense") << "/expenses/" << QJsonObject{{"client_local_id", "exp-r1"}, {"title", "Rent"}, {"amount", "10"}} << "expenses";
        QTest::newRow("supplier") << "/procurement/suppliers/" << QJsonObject{{"client_local_id", "sup-r1"}, {"legal_name", "Bidco"}}
                                  << "suppliers";
        QTest::newRow("sale") << "/sales/"
                              << QJsonObject{{"client_local_id", "sale-r1"},
                                             {"items", QJsonArray{QJsonObject{{"product_name", "Soda"}, {"quantity", 1}, {"unit_price", "60"}}}}}
                              << "sales";
    }

    void aKnownClientLocalIdAnswersTheStoredRecord()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, table);
        const ApiAnswer first = m_owner->post(path, body);
        QCOMPARE(first.status, 201);
        // A retry after a lost answer, even with other values, gets the record already stored.
        QJsonObject again = body;
        // insert() replaces a key that exists and adds one that does not. So the product and the
        // customer get a new name and the expense a new title, while the supplier and the sale
        // merely carry two extra keys.
        again.insert("name", "Changed");
        again.insert("title", "Changed");
        const ApiAnswer second = m_owner->post(path, again);
        // 200 in place of 201 tells the client that nothing new was created.
        QCOMPARE(second.status, 200);
        QCOMPARE(second.object().value("id"), first.object().value("id"));
        // Exactly one row, which also relies on init() having started with this table empty.
        QCOMPARE(count(table), 1);
    }

    // The id is unique only within a business. Were it looked up across all of them, the second
    // shop would get 200 and the first shop's Soda instead of its own Maziwa.
    void anotherBusinessesClientLocalIdIsNotShared()
    {
        QCOMPARE(m_owner->post("/products/", {{"client_local_id", "prod-x"}, {"name", "Soda"}, {"price", "60"}}).status, 201);
        ApiTestClient other(*m_service);
        other.signUpWithBusiness("0722000100", "Other shop");
        const ApiAnswer theirs = other.post("/products/", {{"client_local_id", "prod-x"}, {"name", "Maziwa"}, {"price", "65"}});
        QCOMPARE(theirs.status, 201);
        QCOMPARE(theirs.object().value("name").toString(), "Maziwa");
    }
};

QTEST_GUILESS_MAIN(tst_ServiceHostile)
#include "tst_ServiceHostile.moc"
