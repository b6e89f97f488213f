#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/ApiError.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A till with its own database file, signed in to a business of the service.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ApiClient client;
    ApiCatalogue api {client};
    ManualNetworkState network {true};
    QString address;
    std::unique_ptr<LocalShopStore> store;

    explicit Till(const QUrl &base)
        : client(session, base)
    {
        open();
    }
    void open()
    {
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    void restart()
    {
        store.reset();
        bridge.close();
        open();
    }
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    qint64 count(const QString &table)
    {
        return sql("SELECT COUNT(*) AS n FROM " + table).value(0).value("n").toLongLong();
    }
    void signUp(const QString &phone)
    {
        const QJsonObject registered = run(api.registerAccount("Amina Wekesa", phone, "", "secret-pass-1"));
        const QJsonObject verified = run(api.verifyRegistration(phone, registered.value("otp").toString()));
        session.setAccessToken(verified.value("access_token").toString());
        const Business business = run(api.createBusiness({{"name", "Duka la Amina"}}));
        session.setCurrentBusinessId(business.id);
    }
    Sale sell(int quantity, const QString &price, const QString &method = "cash")
    {
        SaleInput input;
        input.items = {SaleItem {"", "", "Unga 2kg", double(quantity), price}};
        input.payment_method = method;
        return run(store->createSale(input));
    }
    QString business() const { return *session.currentBusinessId(); }
    // A credit note as the store keeps it: one this till made, or one pulled from another.
    void keepCreditNote(const QString &id, const QString &total, const QList<SalePayment> &tenders, bool madeHere)
    {
        CreditNote note;
        note.client_local_id = id;
        note.sale_client_local_id = "sale-1";
        note.total = total;
        note.tenders = tenders;
        note.created_at = nowIso();
        bridge.execute(address,
            "INSERT INTO credit_notes (business_id, client_local_id, sale_key, total, created_at, body_json, "
            "made_here) VALUES ($1, $2, 'sale-1', $3, $4, $5, $6)",
            {business(), id, total, note.created_at, QString::fromUtf8(QJsonDocument(note.toJson()).toJson()),
                madeHere ? 1 : 0});
    }
};

QString failureOf(QCoro::Task<ZReport> task)
{
    try {
        run(std::move(task));
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

} // namespace

class tst_ZReportBook : public QObject
{
    Q_OBJECT

    FixedClock m_clock {QDateTime(QDate(2027, 1, 3), QTime(15, 0), Qt::UTC)}; // 18:00 in Nairobi
    std::unique_ptr<service::TestService> m_service;

private Q_SLOTS:
    void init()
    {
        m_clock.set(QDateTime(QDate(2027, 1, 3), QTime(15, 0), Qt::UTC));
        Clock::setInstance(&m_clock);
        m_service = std::make_unique<service::TestService>(&service::TestService::exposeCodes);
    }
    void cleanup()
    {
        m_service.reset();
        Clock::setInstance(nullptr);
    }

    void anXReportChangesNothing()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222301");
        till.network.setOnline(false);
        till.sell(2, "50.00");
        till.sell(1, "30.00", "mpesa");
        const QStringList tables {"z_reports", "outbox", "till_counters", "till_identity", "z_report_prints"};
        QList<qint64> before;
        for (const QString &table : tables)
            before << till.count(table);

        const ZReport x = run(till.store->xReport({"2000.00", "2100.00", {}}, "Amina"));
        QVERIFY(!x.isZ());
        QCOMPARE(x.figures.sale_count, 2);
        QCOMPARE(x.figures.net_sales, QStringLiteral("130.00"));
        QCOMPARE(x.opening_float, QStringLiteral("2000.00"));
        run(till.store->xReport({}, "Amina"));
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(till.count(tables[i]), before[i]);
        QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM sales WHERE z_report IS NOT NULL").value(0).value("n").toInt(), 0);

        // The Z issued next holds what the X showed.
        const ZReport z = run(till.store->issueZReport({"2000.00", "2100.00", "2090.00"}, "Amina"));
        QCOMPARE(z.figures, x.figures);
        QCOMPARE(z.sequence, 1);
    }

    void aZCountsThisTillsSalesSinceTheLastOneAndIsNumberedWithoutGaps()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222302");
        till.network.setOnline(false);
        till.sell(1, "100.00");
        // A sale another till made, pulled here: not this till's to count.
        till.bridge.execute(till.address,
            "INSERT INTO sales (business_id, client_local_id, server_id, items_json, payments_json, payment_method, "
            "total, status, created_at) VALUES ($1, 'sale-other', 'srv-1', "
            "'[{\"name\":\"Tea\",\"quantity\":1,\"unit_price\":\"999.00\"}]', '[]', 'cash', '999.00', 'completed', $2)",
            {till.business(), nowIso()});

        const ZReport first = run(till.store->issueZReport({}, "Amina"));
        QCOMPARE(first.number, QStringLiteral("Z-0001")); // no till number yet
        QCOMPARE(first.business_day, QStringLiteral("2027-01-03"));
        QCOMPARE(first.figures.net_sales, QStringLiteral("100.00"));
        QVERIFY(!first.device_id.isEmpty());

        // The same day again: refused, and no number is used up by it.
        till.sell(1, "40.00");
        const QString refusal = failureOf(till.store->issueZReport({}, "Amina"));
        QVERIFY2(refusal.contains("Z-0001"), qPrintable(refusal));
        QCOMPARE(till.count("z_reports"), 1);

        // Next day, after a restart and with a till number from the service.
        till.restart();
        till.bridge.execute(till.address, "UPDATE till_identity SET till_number = 3");
        m_clock.set(m_clock.nowUtc().addDays(1));
        till.sell(2, "15.00");
        const ZReport second = run(till.store->issueZReport({}, "Amina"));
        QCOMPARE(second.sequence, 2);
        QCOMPARE(second.number, QStringLiteral("Z-03-0002"));
        QCOMPARE(second.period_start, first.issued_at);
        QCOMPARE(second.figures.sale_count, 2); // the 40.00 after the first Z and today's
        QCOMPARE(second.figures.net_sales, QStringLiteral("70.00"));

        const QList<StoredZReport> list = run(till.store->listZReports());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].report, second);
        QCOMPARE(list[1].report, first);
        QVERIFY(list[0].waiting);
        QCOMPARE(list[0].prints, 0);
        QCOMPARE(run(till.store->recordZReportPrint(second.client_local_id)), 0);
        QCOMPARE(run(till.store->recordZReportPrint(second.client_local_id)), 1);
        QCOMPARE(run(till.store->listZReports()).value(0).prints, 2);
    }

    // The till's own credit notes since its last Z come off the net, once;
    // the service takes a Z whose net is the sales less them.
    void aZCountsThisTillsCreditNotesSinceTheLastOne()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222306");
        till.network.setOnline(false);
        till.sell(3, "100.00");
        till.keepCreditNote("cn-1", "100.00", {{"cash", "100.00"}}, true);
        till.keepCreditNote("cn-2", "50.00", {{"mpesa", "30.00", "QK1"}, {"account", "20.00"}}, true);
        till.keepCreditNote("cn-other", "999.00", {{"cash", "999.00"}}, false); // another till's

        const ZReport x = run(till.store->xReport({}, "Amina"));
        QCOMPARE(x.figures.refund_count, 2);
        QCOMPARE(x.figures.refunds_total, QStringLiteral("150.00"));
        QCOMPARE(x.figures.refunds_cash, QStringLiteral("100.00"));
        QCOMPARE(x.figures.refunds_mpesa, QStringLiteral("30.00"));
        QCOMPARE(x.figures.refunds_account, QStringLiteral("20.00"));
        QCOMPARE(x.figures.gross_sales, QStringLiteral("300.00"));
        QCOMPARE(x.figures.net_sales, QStringLiteral("150.00"));
        QCOMPARE(
            till.sql("SELECT COUNT(*) AS n FROM credit_notes WHERE z_report IS NOT NULL").value(0).value("n").toInt(),
            0);

        const ZReport z = run(till.store->issueZReport({}, "Amina"));
        QCOMPARE(z.figures, x.figures);
        QCOMPARE(till.sql("SELECT client_local_id FROM credit_notes WHERE z_report = $1 ORDER BY client_local_id",
                         {z.client_local_id})
                     .size(),
            2);
        QVERIFY(till.sql("SELECT z_report FROM credit_notes WHERE client_local_id = 'cn-other'")
                    .value(0)
                    .value("z_report")
                    .isNull());

        till.network.setOnline(true);
        run(till.store->sync());
        const QJsonArray kept = unwrapData(run(till.client.get("/z-reports/"))).toArray();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ZReport::fromJson(kept[0]), z);

        // The next day starts with none of them.
        m_clock.set(m_clock.nowUtc().addDays(1));
        till.keepCreditNote("cn-3", "10.00", {{"cash", "10.00"}}, true);
        const ZReport next = run(till.store->xReport({}, "Amina"));
        QCOMPARE(next.figures.refund_count, 1);
        QCOMPARE(next.figures.net_sales, QStringLiteral("-10.00"));
    }

    void anIssuedZCannotBeChangedOnTheTill()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222303");
        till.network.setOnline(false);
        till.sell(1, "100.00");
        const ZReport z = run(till.store->issueZReport({}, "Amina"));
        for (const QString &statement : {QStringLiteral("UPDATE z_reports SET body_json = '{}'"),
                 QStringLiteral("UPDATE z_reports SET business_day = '2027-01-02'"),
                 QStringLiteral("DELETE FROM z_reports")}) {
            QVERIFY_THROWS_EXCEPTION(SqlError, till.bridge.execute(till.address, statement));
        }
        QCOMPARE(run(till.store->listZReports()).value(0).report, z);
    }

    void theServiceKeepsOneZPerTillAndDay()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222304");
        till.sell(3, "20.00");
        const ZReport z = run(till.store->issueZReport({"500.00", "560.00", "560.00"}, "Amina"));
        run(till.store->sync());
        QCOMPARE(run(till.store->pendingCount()), 0);
        QVERIFY(!run(till.store->listZReports()).value(0).waiting);

        const QJsonArray kept = unwrapData(run(till.client.get("/z-reports/"))).toArray();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ZReport::fromJson(kept[0]), z);

        // A second Z of the same till for the same day (a copy of the
        // database restored, say) is refused and waits as a change the
        // service will not take.
        QJsonObject again = z.toJson();
        again.insert("client_local_id", "z-again");
        till.bridge.execute(till.address,
            "INSERT INTO outbox (business_id, entity, action, client_local_id, payload_json, updated_at, status) "
            "VALUES ($1, 'z_report', 'create', 'z-again', $2, $3, 'pending')",
            {till.business(), QString::fromUtf8(QJsonDocument(again).toJson()), nowIso()});
        QVERIFY_THROWS_EXCEPTION(ApiError, run(till.store->sync()));
        const SyncQueueState queue = run(till.store->syncQueue());
        QCOMPARE(queue.waiting.size(), 1);
        QCOMPARE(queue.waiting[0].errorStatus, std::optional<int>(409));
        QVERIFY2(queue.waiting[0].error.contains(z.number), qPrintable(queue.waiting[0].error));

        // The next day's Z goes through; a sent one sent again is taken once.
        QJsonObject nextDay = again;
        nextDay.insert("business_day", "2027-01-04");
        const QJsonObject change {{"action", "create"}, {"updated_at", nowIso()}, {"payload", nextDay}};
        const QJsonObject taken = unwrapData(run(till.api.push("z_report", change))).toObject();
        QCOMPARE(unwrapData(run(till.api.push("z_report", change))).toObject().value("id"), taken.value("id"));
        QCOMPARE(unwrapData(run(till.client.get("/z-reports/"))).toArray().size(), 2);
    }

    void theServiceRefusesAZWhoseFiguresDoNotAddUp()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222305");
        ZReport z;
        z.client_local_id = "z-1";
        z.number = "Z-0001";
        z.sequence = 1;
        z.device_id = "d-1";
        z.business_day = "2027-01-03";
        z.issued_at = nowIso();
        z.figures.gross_sales = "100.00";
        z.figures.discounts = "10.00";
        z.figures.net_sales = "95.00";
        const auto refused = [&till](const ZReport &report) {
            try {
                run(till.api.push("z_report", {{"action", "create"}, {"payload", report.toJson()}}));
                QFAIL("the service took it");
            } catch (const ApiError &error) {
                QCOMPARE(error.status(), std::optional<int>(400));
                QVERIFY(error.details() && error.details()->contains("net_sales"));
            }
        };
        refused(z);
        // Refunds count: a net that forgets them does not add up either.
        z.figures.net_sales = "90.00";
        z.figures.refund_count = 1;
        z.figures.refunds_total = "5.00";
        z.figures.refunds_cash = "5.00";
        refused(z);
    }
};

QTEST_GUILESS_MAIN(tst_ZReportBook)
#include "tst_ZReportBook.moc"
