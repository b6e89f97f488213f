#include "ApiTestClient.h"

#include "DemoSeed.h"
#include "LegalDocuments.h"
#include "ServiceCore.h"
#include "TestService.h"
#include "platform/Clock.h"

#include <QTest>

using namespace tendaro;
using namespace tendaro::service;

class tst_ServiceReports : public QObject
{
    Q_OBJECT

private:
    // Clock::setInstance() is given this object's bare address while ownership stays here, so it
    // has to outlive its use as the instance.
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TestService> m_service;

    // Expects a full ISO time with its zone, such as the UTC times ending in Z used below. It may
    // also move time backwards.
    void at(const QString &iso) { m_clock->set(QDateTime::fromString(iso, Qt::ISODateWithMs)); }

private slots:
    void init()
    {
        // Set before the service is built, so that start-up already runs on the test time.
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
        Clock::setInstance(m_clock.get());
        m_service = std::make_unique<TestService>();
    }
    void cleanup()
    {
        // The service is taken down while its clock still exists. Clearing the instance then keeps
        // it from pointing at a clock that the next init() replaces.
        m_service.reset();
        Clock::setInstance(nullptr);
    }

    // Three sales count: 1 x 100, 1 x 150 and 2 x 100, which makes 450. A sale just before the
    // range and a voided one are there to be left out.
    void reportsOfAKnownWeek()
    {
        ApiTestClient api(*m_service);
        api.signUpWithBusiness("0711000001");
        const QString maize = api.post("/products/", {{"name", "Maize flour"}, {"price", "100"}, {"cost_price", "60"}, {"stock_qty", 100}}).object().value("id").toString();
        const QString customer = api.post("/customers/", {{"name", "Njeri"}, {"is_credit_allowed", true}}).object().value("id").toString();
        // Returns the id of the new sale, which the voided sale needs. The price is passed each
        // time and may differ from the product's 100; without a buyer, customer_id is left out
        // altogether.
        auto sell = [&](double quantity, const QString &price, const QJsonArray &payments, const QString &buyer = {}) {
            QJsonObject body{{"items", QJsonArray{QJsonObject{{"product_id", maize}, {"quantity", quantity}, {"unit_price", price}}}}, {"payments", payments}};
            if (!buyer.isEmpty())
                body.insert("customer_id", buyer);
            return api.post("/sales/", body).object().value("id").toString();
        };
        at("2026-03-02T20:59:00.000Z"); // 23:59 in Nairobi, the day before the range
        // If this sale of 500 slipped into the range, total sales would be 950 and not 450.
        sell(5, "100", {QJsonObject{{"method", "cash"}, {"amount", "500"}}});
        at("2026-03-03T07:00:00.000Z");
        sell(1, "100", {QJsonObject{{"method", "mpesa"}, {"amount", "100"}}});
        at("2026-03-04T10:00:00.000Z");
        // A credit sale needs a customer to owe the money. It counts in full as a sale, although
        // nothing has been paid.
        sell(1, "150", {QJsonObject{{"method", "credit"}, {"amount", "150"}}}, customer);
        // Sent without a category on purpose; the category report has to find a name for it.
        api.post("/expenses/", {{"title", "Bags"}, {"amount", "30"}});
        // Worth 300 and deleted at once. It must vanish from the totals, the number of sales, the
        // quantities and the payment mix.
        const QString voided = sell(3, "100", {QJsonObject{{"method", "cash"}, {"amount", "300"}}});
        api.del("/sales/" + voided + "/");
        at("2026-03-05T08:00:00.000Z");
        sell(2, "100", {QJsonObject{{"method", "cash"}, {"amount", "250"}}});
        api.post("/expenses/", {{"title", "Boda boda"}, {"amount", "50"}, {"category", "Transport"}});

        QUrlQuery range;
        // Midnight in Nairobi is 21:00 UTC on 2 March, one minute after the first sale. Ignoring
        // the offset would move the start by three hours.
        range.addQueryItem("start", "2026-03-03T00:00:00+03:00");
        range.addQueryItem("end", "2026-03-05T12:00:00.000Z");
        const QJsonObject summary = api.get("/reports/summary/", range).object();
        QCOMPARE(summary.value("total_sales").toString(), "450.00");
        QCOMPARE(summary.value("total_expenses").toString(), "80.00");
        // Four units at a cost of 60 make 240, so 450 - 240 - 80 = 130.
        QCOMPARE(summary.value("net_profit").toString(), "130.00");
        QCOMPARE(summary.value("total_transactions").toInt(), 3);
        // 450 over 3 sales; the voided one must not count in the divisor either.
        QCOMPARE(summary.value("average_sale_value").toString(), "150.00");

        // One entry for each day from 3 to 5 March, oldest first.
        const QJsonArray days = api.get("/reports/sales-by-day/", range).list();
        QCOMPARE(days.size(), 3);
        QCOMPARE(days.at(0).toObject().value("date").toString(), "2026-03-03");
        QCOMPARE(days.at(0).toObject().value("total").toString(), "100.00");
        QCOMPARE(days.at(1).toObject().value("total").toString(), "150.00");
        QCOMPARE(days.at(2).toObject().value("count").toInt(), 1);

        const QJsonObject top = api.get("/reports/top-products/", range).list().at(0).toObject();
        QCOMPARE(top.value("product_name").toString(), "Maize flour");
        QCOMPARE(top.value("revenue").toString(), "450.00");
        // 1 + 1 + 2 units. The revenue uses the price of each sale, so the unit sold at 150 counts
        // as 150.
        QCOMPARE(top.value("qty").toDouble(), 4.0);

        const QJsonArray expenses = api.get("/reports/expense-categories/", range).list();
        QCOMPARE(expenses.size(), 2);
        // The 50 for transport comes ahead of the 30 without a category.
        QCOMPARE(expenses.at(0).toObject().value("category").toString(), "Transport");
        QCOMPARE(expenses.at(1).toObject().value("category").toString(), "Uncategorised");

        // Cash is what stayed in the till: 250 tendered for 200 gave 50 change.
        const QJsonObject mix = api.get("/reports/payment-mix/", range).object().value("amounts").toObject();
        // The four amounts, 200 + 100 + 0 + 150, add up to the 450 of total sales, which holds
        // only when change is taken off the cash.
        QCOMPARE(mix.value("cash").toString(), "200.00");
        QCOMPARE(mix.value("mpesa").toString(), "100.00");
        QCOMPARE(mix.value("other").toString(), "0.00");
        QCOMPARE(mix.value("credit").toString(), "150.00");

        // Picks a single day by date. On 4 March that leaves the credit sale of 150, with the
        // voided 300 gone.
        const QJsonObject daily = api.get("/reports/daily-summary/", QUrlQuery("date=2026-03-04")).object();
        QCOMPARE(daily.value("total_sales").toString(), "150.00");
        QCOMPARE(daily.value("total_expenses").toString(), "30.00");

        QCOMPARE(api.get("/reports/summary/", QUrlQuery("start=yesterday")).status, 400);
        QCOMPARE(api.get("/reports/forecast/").status, 404);
    }

    // What the completed sales of the range gave below their list prices: a
    // price override, a line discount and a share of the cart's discount.
    void discountsOfThePeriod()
    {
        ApiTestClient api(*m_service);
        api.signUpWithBusiness("0711000009");
        const QString tea = api.post("/products/", {{"name", "Tea"}, {"price", "100"}, {"stock_qty", 50}}).object().value("id").toString();
        const auto sell = [&](const QString &at) {
            this->at(at);
            const QJsonObject line{{"product_id", tea},     {"quantity", 1},           {"list_price", "100.00"},
                                   {"unit_price", "97.50"}, {"discount", "2.50"},      {"cart_share", "2.50"},
                                   {"line_total", "92.50"}, {"vat_band", "D"},         {"vat", "0.00"}};
            const ApiAnswer answer = api.post("/sales/", {{"items", QJsonArray{line}},
                                                          {"discount", "2.50"},
                                                          {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "92.50"}}}}});
            return answer.object().value("id").toString();
        };
        const QString before = sell("2026-03-01T09:00:00.000Z");
        const QString kept = sell("2026-03-04T09:00:00.000Z");
        const QString voided = sell("2026-03-04T10:00:00.000Z");
        QVERIFY(!before.isEmpty() && !kept.isEmpty() && !voided.isEmpty());
        api.del("/sales/" + voided + "/");
        QUrlQuery range;
        range.addQueryItem("start", "2026-03-03");
        range.addQueryItem("end", "2026-03-05");
        QCOMPARE(api.get("/reports/summary/", range).object().value("total_discounts").toString(), "7.50");
    }

    // Reading a document needs no account, but asking for one's own acceptance status does, hence
    // the 401 before sign-up.
    void legalVersionsAndAcceptance()
    {
        ApiTestClient api(*m_service);
        const ApiAnswer terms = api.get("/legal/terms/");
        QCOMPARE(terms.status, 200);
        QCOMPARE(terms.object().value("version").toString(), "1");
        QVERIFY(terms.object().value("content").toString().startsWith("# Terms and Conditions"));
        QCOMPARE(api.get("/legal/cookies/").status, 404);
        QCOMPARE(api.get("/legal/privacy/status/").status, 401);

        api.signUp("0711000002");
        QCOMPARE(api.get("/legal/terms/status/").object().value("needs_acceptance").toBool(), true);
        QCOMPARE(api.post("/legal/terms/accept/", {{"version", "1"}, {"platform", "desktop"}, {"app_version", "1.3.4"}}).status, 200);
        QCOMPARE(api.get("/legal/terms/status/").object().value("accepted_version").toString(), "1");
        QCOMPARE(api.get("/legal/terms/status/").object().value("needs_acceptance").toBool(), false);

        // Publishing returns the new version number, 2. From then on the acceptance of version 1
        // no longer satisfies the status check.
        QCOMPARE(publishLegalDocument(m_service->service().core(), "terms", "# Terms and Conditions\n\nNew text.", "Shorter terms.", "2026-04-01", true), 2);
        const QJsonObject status = api.get("/legal/terms/status/").object();
        QCOMPARE(status.value("needs_acceptance").toBool(), true);
        QCOMPARE(status.value("current_version").toString(), "2");
        // Only the current version can be accepted, so a client still showing the old text gets a
        // conflict and not a silent acceptance.
        QCOMPARE(api.post("/legal/terms/accept/", {{"version", "1"}, {"platform", "desktop"}, {"app_version", "1.3.4"}}).status, 409);
        QCOMPARE(api.post("/legal/terms/accept/", {{"version", 2}, {"platform", "tablet"}}).status, 400);
        // The version is taken as a number here and as a string above.
        QCOMPARE(api.post("/legal/terms/accept/", {{"version", 2}, {"platform", "web"}, {"app_version", "1.3.4"}}).status, 200);
        // Older texts stay readable by number; without one, the newest is returned.
        QCOMPARE(api.get("/legal/terms/", QUrlQuery("version=1")).object().value("version").toString(), "1");
        QCOMPARE(api.get("/legal/terms/").object().value("summary_of_changes").toString(), "Shorter terms.");
    }

    // Two events lead to two notices: a till counted at 90 after a float of 100 with no sales, and
    // a product whose stock falls from 1 to 0.
    void notificationFeed()
    {
        ApiTestClient api(*m_service);
        api.signUpWithBusiness("0711000003");
        const QString shift = api.post("/sales/shifts/", {{"opening_float", "100"}}).object().value("id").toString();
        api.post("/sales/shifts/" + shift + "/close/", {{"closing_cash", "90"}});
        const QString soda = api.post("/products/", {{"name", "Soda"}, {"price", "60"}, {"stock_qty", 1}}).object().value("id").toString();
        api.post("/sales/", {{"items", QJsonArray{QJsonObject{{"product_id", soda}, {"quantity", 1}, {"unit_price", "60"}}}}});

        const ApiAnswer feed = api.get("/notifications/", QUrlQuery("page_size=50"));
        QCOMPARE(feed.list().size(), 2);
        QCOMPARE(feed.meta().value("unread_count").toInt(), 2);
        const QJsonObject newest = feed.list().at(0).toObject();
        // The stock notice comes first because the sale was made after the shift was closed.
        QCOMPARE(newest.value("category").toString(), "stock");
        QCOMPARE(newest.value("is_read").toBool(), false);
        QVERIFY(!newest.value("title").toString().isEmpty());

        QCOMPARE(api.post("/notifications/" + newest.value("id").toString() + "/read/").status, 200);
        QCOMPARE(api.get("/notifications/unread-count/").object().value("unread_count").toInt(), 1);
        // Removes the other notice, the one still unread, so a single read notice is left.
        QCOMPARE(api.del("/notifications/" + feed.list().at(1).toObject().value("id").toString() + "/").status, 200);
        QCOMPARE(api.get("/notifications/").list().size(), 1);
        QCOMPARE(api.post("/notifications/read-all/").object().value("unread_count").toInt(), 0);

        // Another person's notices are not reachable by id.
        ApiTestClient other(*m_service);
        other.signUpWithBusiness("0711000004");
        // The notice still exists at this point, as clearing comes afterwards, so the 404 is due
        // to the wrong owner. It also does not reveal that the id is in use.
        QCOMPARE(other.post("/notifications/" + newest.value("id").toString() + "/read/").status, 404);
        QCOMPARE(api.post("/notifications/clear/").status, 200);
        QCOMPARE(api.get("/notifications/").list().size(), 0);
    }

    void demoShopHasSomethingToShow()
    {
        // Back to real time: the range below is computed from the system time, and the seeded
        // history has to fall inside it.
        Clock::setInstance(nullptr);
        QVERIFY(seedDemo(m_service->service().core(), "demo-password"));
        // Seeding a second time reports false and must change nothing; the sign-in below still
        // works with the first password.
        QVERIFY(!seedDemo(m_service->service().core(), "other-password"));
        ApiTestClient api(*m_service);
        QCOMPARE(api.signIn(kDemoPhone, "demo-password").status, 200);
        // Signing in does not choose a business here, so the first one listed is set by hand
        // before any shop data is read.
        api.businessId = api.get("/businesses/").list().at(0).toObject().value("id").toString();
        // Uses the total from the meta data, since the list itself may be only one page.
        QVERIFY(api.get("/products/").meta().value("total").toInt() >= 40);
        QVERIFY(api.get("/products/", QUrlQuery("low_stock=true")).meta().value("total").toInt() >= 3);
        QVERIFY(api.get("/customers/").meta().value("total").toInt() >= 3);
        QVERIFY(api.get("/procurement/suppliers/").meta().value("total").toInt() >= 3);
        QVERIFY(api.get("/notifications/unread-count/").object().value("unread_count").toInt() > 0);
        QUrlQuery quarter;
        quarter.addQueryItem("start", ServiceCore::iso(QDateTime::currentDateTimeUtc().addDays(-90)));
        quarter.addQueryItem("end", ServiceCore::iso(QDateTime::currentDateTimeUtc()));
        const QJsonObject summary = api.get("/reports/summary/", quarter).object();
        QVERIFY(summary.value("total_transactions").toInt() > 500);
        // An amount that cannot be parsed becomes 0 and so fails the check.
        QVERIFY(parseMoney(summary.value("total_expenses")).value_or(0) > 0);
        // Going back 90 days touches 91 calendar dates, counting both the first day and today, and
        // each needs its own entry.
        QCOMPARE(api.get("/reports/sales-by-day/", quarter).list().size(), 91);
    }
};

QTEST_GUILESS_MAIN(tst_ServiceReports)
#include "tst_ServiceReports.moc"
