#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "store/LocalDatabase.h"
#include "store/LocalShopStore.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"
#include "support/TsCatalogue.h"
#include "syncview/SyncModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

EtimsStatus status(const char *state, const char *message = "")
{
    return EtimsStatus::fromJson(QJsonObject {{"state", state}, {"code", *message ? "910" : ""}, {"message", message}});
}

// A till's own database with what the pulls brought back from KRA: a sale
// signed, one waiting, one refused, one from before eTIMS; a credit note
// refused and one waiting. Offline until a test says otherwise.
struct KraFixture
{
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ScriptedServer server;
    ApiClient client {session, server.baseUrl()};
    ApiCatalogue api {client};
    ManualNetworkState network {false};
    ShopProvider shop {session, network};
    SyncModel model;

    KraFixture()
    {
        session.setCurrentBusinessId(QStringLiteral("b1"));
        const QString address = LocalShopStore::openDatabase(bridge);
        LocalDatabase db(bridge, address);
        const auto sale = [&db](const char *key, const char *number, const char *at, const EtimsStatus &etims) {
            Sale record;
            record.id = record.client_local_id = key;
            record.server_id = QStringLiteral("srv-") + key;
            record.receipt_number = number;
            record.created_at = QStringLiteral("2026-12-05T%1Z").arg(at);
            record.total = "50.00";
            record.etims = etims;
            db.insertSale("b1", record);
        };
        sale("s1", "03-000201", "09:00:00", status("signed"));
        sale("s2", "03-000202", "09:10:00", status("waiting"));
        sale("s3", "03-000203", "09:20:00", status("refused", "Invalid item classification code"));
        sale("s4", "03-000100", "08:00:00", {});
        const auto note = [&db](const char *key, const char *number, const char *at, const EtimsStatus &etims) {
            CreditNote record;
            record.client_local_id = key;
            record.server_id = QStringLiteral("srv-") + key;
            record.receipt_number = number;
            record.created_at = QStringLiteral("2026-12-05T%1Z").arg(at);
            record.total = "20.00";
            record.etims = etims;
            db.insertCreditNote("b1", record, "s1");
        };
        note("c1", "03-000204", "09:30:00", status("refused", "The original invoice is not signed"));
        note("c2", "03-000205", "09:40:00", status("waiting"));
        shop.start([this, address] { return std::make_unique<LocalShopStore>(bridge, address, api, network); });
        model.setShop(&shop);
    }

    void chooseBusiness(bool etims, const char *role)
    {
        Business business;
        business.id = QStringLiteral("b1");
        business.etims_enabled = etims;
        business.role = QLatin1String(role);
        model.setBusiness(business);
        run(model.refreshTask());
    }
    QStringList refusalTexts(const char *key) const
    {
        QStringList texts;
        for (const QVariant &row : model.kraRefusals())
            texts << row.toMap().value(QLatin1String(key)).toString();
        return texts;
    }
};

} // namespace

// The Sync screen's KRA block over a real till database: how many invoices
// wait and were refused, the refused ones by their numbers with KRA's
// reason, and an owner or manager sending one again through the service.
class tst_SyncKra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installEnglishPlurals(); }

    void theBlockCountsAndListsWhatKraRefused()
    {
        KraFixture f;
        f.chooseBusiness(false, "owner");
        QVERIFY(!f.model.kraShown()); // eTIMS off: no block at all
        QVERIFY(f.model.kraRefusals().isEmpty());

        f.chooseBusiness(true, "sales_rep");
        QVERIFY(f.model.kraShown());
        QVERIFY2(f.model.error().isEmpty(), qPrintable(f.model.error()));
        QCOMPARE(f.model.kraLine(), QStringLiteral("2 waiting for KRA  ·  2 refused by KRA"));
        QCOMPARE(f.refusalTexts("record"), QStringList({"Credit note 03-000204", "Receipt 03-000203"}));
        QCOMPARE(f.refusalTexts("reason"),
            QStringList(
                {"The original invoice is not signed (code 910)", "Invalid item classification code (code 910)"}));
        QCOMPARE(f.refusalTexts("canSend"), QStringList({"false", "false"})); // a sales rep only reads

        f.chooseBusiness(true, "manager");
        QCOMPARE(f.refusalTexts("canSend"), QStringList({"true", "true"}));
    }

    void aManagerSendsARefusedOneAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("left");
        QTest::newRow("sale") << "sale"
                              << "srv-s3"
                              << "Credit note 03-000204";
        QTest::newRow("credit note") << "credit_note"
                                     << "srv-c1"
                                     << "Receipt 03-000203";
    }
    void aManagerSendsARefusedOneAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        KraFixture f;
        f.chooseBusiness(true, "manager");
        f.server.setHandler([](const SeenRequest &request) {
            if (request.path.contains(QLatin1String("/etims/documents/")))
                return ScriptedReply::json(200, QJsonObject {{"state", "waiting"}});
            return ScriptedReply::error(404, "not_found", "Not here");
        });

        // Offline, nothing goes and the block says why.
        run(f.model.sendToKraTask(kind, id));
        QCOMPARE(f.model.error(),
            QStringLiteral("You're offline. KRA's invoices go through the service: connect, then send again."));
        QVERIFY(f.server.requests().isEmpty());

        f.network.setOnline(true);
        QSignalSpy done(&f.model, &SyncModel::done);
        run(f.model.sendToKraTask(kind, id));
        QVERIFY2(f.model.error().isEmpty(), qPrintable(f.model.error()));
        QCOMPARE(done.size(), 1);
        QVERIFY(f.server.paths().contains(
            QStringLiteral("POST /businesses/b1/etims/documents/%1/%2/resend/").arg(kind, id)));
        // The till keeps the answer at once: it waits now, and leaves the refused list.
        QCOMPARE(f.model.kraLine(), QStringLiteral("3 waiting for KRA  ·  1 refused by KRA"));
        QTEST(f.refusalTexts("record").join(u'|'), "left");
    }

    void aRefusalOfTheResendIsShown()
    {
        KraFixture f;
        f.chooseBusiness(true, "owner");
        f.network.setOnline(true);
        f.server.setHandler(
            [](const SeenRequest &) { return ScriptedReply::error(409, "conflict", "This document is not refused."); });
        run(f.model.sendToKraTask("sale", "srv-s3"));
        QCOMPARE(f.model.error(), QStringLiteral("This document is not refused."));
        QCOMPARE(f.model.kraLine(), QStringLiteral("2 waiting for KRA  ·  2 refused by KRA"));
    }
};

QTEST_MAIN(tst_SyncKra)
#include "tst_SyncKra.moc"
