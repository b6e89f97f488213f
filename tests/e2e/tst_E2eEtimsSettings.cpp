#include "DemoSeed.h"
#include "E2eApp.h"
#include "pos/SalesModel.h"
#include "service/ApiTestClient.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/EtimsSettingsForm.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "tables/DataColumn.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

const QString kPassword = QString::fromLatin1(E2eApp::kDemoPassword);

} // namespace

// The demo owner sets the business's eTIMS up on the general settings page
// by keyboard, against the reference service and its fake KRA: a field the
// service refuses, a save, a test of the connection and its answer; a
// manager of the shop never sees the section.
class tst_E2eEtimsSettings : public QObject
{
    Q_OBJECT

private:
    static bool openSettingsAs(E2eApp &e2e, const QString &phone, const QString &password)
    {
        AppContext &context = e2e.context();
        testing::run(context.auth().login(phone, password));
        if (!context.auth().isAuthenticated())
            return false;
        if (!QTest::qWaitFor([&] { return context.businesses().ready() && context.permissions().ready(); }, 10000))
            return false;
        LegalAcceptance *legal = context.shell().legal();
        if (QTest::qWaitFor([&] { return legal->isOpen(); }, 5000)) {
            while (legal->isOpen()) {
                legal->setAgreed(true);
                testing::run(legal->acceptCurrent());
            }
        }
        if (!QTest::qWaitFor(
                [&] {
                    return e2e.router().path() != QLatin1String("/login") && e2e.router().view() == Router::ScreenView
                        && context.shop().lastSyncedAt().has_value()
                        && context.shop().status() == QLatin1String("idle");
                },
                20000))
            return false;
        if (e2e.router().path() == QLatin1String("/pos") && !e2e.waitFor(QStringLiteral("openingCashField")))
            return false;
        e2e.router().navigate(QStringLiteral("/settings/general"));
        return e2e.waitForPath(QStringLiteral("/settings/general")) && e2e.waitFor(QStringLiteral("businessNameRow"))
            && QTest::qWaitFor([&] { return !e2e.item(QStringLiteral("shiftGate")); }, 5000);
    }

    static void retype(E2eApp &e2e, const QString &field, const QString &text)
    {
        QQuickItem *item = e2e.item(field);
        QVERIFY2(item, qPrintable(field));
        item->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_A, Qt::ControlModifier);
        e2e.press(Qt::Key_Delete);
        e2e.type(text);
    }

    // Moves the keyboard to a button or chip and presses Return on it.
    static void activate(E2eApp &e2e, const QString &name)
    {
        QQuickItem *item = e2e.item(name);
        QVERIFY2(item, qPrintable(name));
        QVERIFY2(item->isEnabled(), qPrintable(name));
        item->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
    }

private Q_SLOTS:
    void theOwnerSetsUpAndTestsAndAManagerSeesNothing()
    {
        E2eApp e2e([](service::ServiceConfig &config) { config.etimsFake = true; });
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        QVERIFY(openSettingsAs(e2e, service::kDemoPhone, kPassword));
        QVERIFY(e2e.waitFor(QStringLiteral("etimsSettingsCard")));
        auto *etims = e2e.window()->findChild<EtimsSettingsForm *>(QStringLiteral("etimsSettings"));
        QVERIFY(etims);
        QTRY_VERIFY(!etims->loading());
        QCOMPARE(etims->environment(), QStringLiteral("off"));
        QCOMPARE(e2e.text(QStringLiteral("etimsTaxPinField")), QStringLiteral("P051234567X")); // the business's own
        QCOMPARE(e2e.text(QStringLiteral("etimsBranchField")), QStringLiteral("00"));
        QVERIFY(!e2e.item(QStringLiteral("etimsAddressField"))); // only for KRA's own systems
        QVERIFY(!e2e.item(QStringLiteral("etimsTestButton"))->isEnabled()); // nothing to test while off

        // The fake KRA without a device serial: the service refuses, the field says why.
        activate(e2e, QStringLiteral("etimsEnvironment:fake"));
        QTRY_COMPARE(etims->environment(), QStringLiteral("fake"));
        activate(e2e, QStringLiteral("etimsSaveButton"));
        QTRY_VERIFY(!etims->saving());
        QVERIFY2(etims->errors().contains(QStringLiteral("device_serial")), qPrintable(etims->saveError()));
        QCOMPARE(etims->saveError(), QStringLiteral("Check the fields marked above."));
        QVERIFY(e2e.item(QStringLiteral("etimsDeviceSerialField"))->property("hasError").toBool());

        // Mended and saved with Return in the field, with the receipt's words while waiting.
        retype(e2e, QStringLiteral("etimsPendingTextField"), QStringLiteral("Ankara ya KRA itafuata"));
        retype(e2e, QStringLiteral("etimsDeviceSerialField"), QStringLiteral("TND-0001"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!etims->saving());
        QVERIFY2(etims->errors().isEmpty() && etims->saveError().isEmpty(), qPrintable(etims->saveError()));
        QVERIFY(!etims->dirty());
        QCOMPARE(etims->testLine(), QStringLiteral("Not tested yet."));
        // The tills learn that eTIMS is on, with the receipt's words.
        QTRY_VERIFY(context.businesses().business() && context.businesses().business()->etims_enabled);

        // Test connection: the fake initialises the device and the line says as what.
        activate(e2e, QStringLiteral("etimsTestButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!etims->testing(), 15000);
        QVERIFY2(etims->testLine().startsWith(QStringLiteral("Connected to KRA: control unit ")),
            qPrintable(etims->testLine()));
        QCOMPARE(etims->testTone(), Tone::Success);
        QCOMPARE(e2e.text(QStringLiteral("etimsTestLine")), etims->testLine());
        // Read again, the page shows the last test.
        testing::run(etims->loadTask());
        QVERIFY2(etims->testLine().startsWith(QStringLiteral("Last test ")), qPrintable(etims->testLine()));
        QVERIFY(etims->testLine().contains(QStringLiteral("Connected to KRA: control unit ")));

        // The Sales list, opened now, has its KRA column beside the others.
        e2e.router().navigate(QStringLiteral("/pos/sales"));
        QVERIFY(e2e.waitFor(QStringLiteral("salesTable")));
        auto *sales = e2e.window()->findChild<SalesModel *>(QStringLiteral("salesPage"));
        QVERIFY(sales);
        QStringList keys;
        for (const DataColumn *column : sales->columnList())
            keys << column->key();
        QVERIFY2(keys.contains(QStringLiteral("kra")) && keys.contains(QStringLiteral("receipt")),
            qPrintable(keys.join(u' ')));
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitFor(QStringLiteral("etimsSettingsCard")));
        // The page made anew, not the one going away.
        etims = e2e.item(QStringLiteral("etimsSettingsCard"))->findChild<EtimsSettingsForm *>();
        QVERIFY(etims);
        QTRY_VERIFY(!etims->loading() && etims->canTest());

        // Offline, the test says so and nothing is asked.
        e2e.network().setOnline(false);
        activate(e2e, QStringLiteral("etimsTestButton"));
        QTRY_COMPARE(etims->testLine(),
            QStringLiteral("You're offline. The service tests its connection to KRA: connect, then test again."));
        QCOMPARE(etims->testTone(), Tone::Error);
        e2e.network().setOnline(true);

        // A manager of the shop has no such section.
        const QString shop = context.businesses().businessIdText();
        testing::run(context.auth().logout());
        QTRY_VERIFY(!context.auth().isAuthenticated());
        ApiTestClient owner(e2e.service());
        QCOMPARE(owner.signIn(service::kDemoPhone, kPassword).status, 200);
        owner.businessId = shop;
        QCOMPARE(owner
                     .post(QStringLiteral("/businesses/%1/invitations/").arg(shop),
                         {{"phone_number", "0722000444"}, {"role", "manager"}})
                     .status,
            201);
        ApiTestClient manager(e2e.service());
        manager.signUp(QStringLiteral("0722000444"));
        QCOMPARE(
            manager
                .post("/invitations/"
                    + manager.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/")
                .status,
            200);
        QVERIFY(openSettingsAs(e2e, QStringLiteral("0722000444"), QStringLiteral("secret-pass-1")));
        context.businesses().selectBusiness(shop);
        QTRY_VERIFY(context.businesses().business() && context.businesses().business()->id == shop);
        etims = e2e.window()->findChild<EtimsSettingsForm *>(QStringLiteral("etimsSettings"));
        QVERIFY(etims);
        QTRY_VERIFY(!etims->shown());
        QVERIFY(!e2e.item(QStringLiteral("etimsSettingsCard")));
    }
};

QTEST_MAIN(tst_E2eEtimsSettings)
#include "tst_E2eEtimsSettings.moc"
