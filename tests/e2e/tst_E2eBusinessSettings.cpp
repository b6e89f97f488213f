#include "DemoSeed.h"
#include "E2eApp.h"
#include "service/ApiTestClient.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/GeneralSettingsModel.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

const QString kPassword = QString::fromLatin1(E2eApp::kDemoPassword);

} // namespace

// The demo owner changes the business's settings on the general settings
// page by keyboard, against the reference service: a refused field, a save,
// a save while offline; then a sales rep finds them read-only.
class tst_E2eBusinessSettings : public QObject
{
    Q_OBJECT

    static QVariantMap storedBusiness(E2eApp &e2e, const QString &id)
    {
        return e2e.service()
            .service()
            .core()
            .db.row(QStringLiteral("SELECT * FROM businesses WHERE id = $1"), {id})
            .value_or(QVariantMap());
    }

private Q_SLOTS:
    void theOwnerSavesByKeyboardAndARepReads()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        QVERIFY(e2e.openGeneralSettings(service::kDemoPhone, kPassword));
        QCOMPARE(e2e.text(QStringLiteral("businessNameRow")), QStringLiteral("Amina's Duka"));
        auto *settings = e2e.window()->findChild<GeneralSettingsModel *>(QStringLiteral("generalSettings"));
        QVERIFY(settings);
        QTRY_VERIFY(settings->canEdit());
        QVERIFY(e2e.item(QStringLiteral("businessEditor")));
        QVERIFY(!e2e.item(QStringLiteral("businessReadOnlyNote")));
        const QString shop = context.businesses().businessIdText();
        const QVariantMap before = storedBusiness(e2e, shop);

        // A KRA PIN one digit short: the service refuses it, and the field says why.
        QVERIFY(e2e.retype(QStringLiteral("businessTaxPinField"), QStringLiteral("P05123456X")));
        QVERIFY(e2e.retype(QStringLiteral("businessTillField"), QStringLiteral("5123456")));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!settings->saving());
        QVERIFY2(settings->errors().contains(QStringLiteral("tax_pin")), qPrintable(settings->saveError()));
        QVERIFY(settings->errors().value(QStringLiteral("tax_pin")).toString().contains(QStringLiteral("KRA PIN")));
        QVERIFY(!settings->errors().contains(QStringLiteral("mpesa_till")));
        QCOMPARE(settings->saveError(), QStringLiteral("Check the fields marked above."));
        QVERIFY(e2e.item(QStringLiteral("businessTaxPinField"))->property("hasError").toBool());
        QCOMPARE(e2e.text(QStringLiteral("businessTillField")), QStringLiteral("5123456")); // what was typed stays
        QCOMPARE(storedBusiness(e2e, shop), before);

        // Mended, with VAT turned on by the switch and a limit, saved with Return.
        QVERIFY(e2e.retype(QStringLiteral("businessTaxPinField"), QStringLiteral("p051234567x")));
        QVERIFY(e2e.retype(QStringLiteral("businessManagerLimitField"), QStringLiteral("30")));
        e2e.item(QStringLiteral("businessVatSwitch"))->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Space);
        QTRY_VERIFY(settings->form()->vatRegistered());
        QCOMPARE(settings->form()->defaultVatBand(), QStringLiteral("B")); // the band follows, as the service's does
        e2e.item(QStringLiteral("businessManagerLimitField"))->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!settings->saving());
        QVERIFY2(settings->errors().isEmpty() && settings->saveError().isEmpty(), qPrintable(settings->saveError()));
        QVERIFY(!settings->form()->dirty());

        const QVariantMap stored = storedBusiness(e2e, shop);
        QCOMPARE(stored.value(QStringLiteral("tax_pin")).toString(), QStringLiteral("P051234567X"));
        QCOMPARE(stored.value(QStringLiteral("vat_registered")).toInt(), 1);
        QCOMPARE(stored.value(QStringLiteral("default_vat_band")).toString(), QString()); // still following
        const QJsonObject kept
            = QJsonDocument::fromJson(stored.value(QStringLiteral("settings")).toByteArray()).object();
        QCOMPARE(kept.value(QStringLiteral("mpesa_till")).toString(), QStringLiteral("5123456"));
        QCOMPARE(kept.value(QStringLiteral("discount_limits")).toObject().value(QStringLiteral("manager")).toInt(), 30);
        // The chosen business is the saved one at once, role and all.
        const std::optional<Business> chosen = context.businesses().business();
        QVERIFY(chosen);
        QVERIFY(chosen->vat_registered);
        QCOMPARE(chosen->default_vat_band, QStringLiteral("B"));
        QCOMPARE(chosen->mpesa_till, QStringLiteral("5123456"));
        QCOMPARE(chosen->discountLimit(QStringLiteral("manager")), 30);
        QCOMPARE(chosen->role, QStringLiteral("owner"));

        // Offline, nothing goes and the page says so.
        e2e.network().setOnline(false);
        QVERIFY(e2e.retype(QStringLiteral("businessAddressField"), QStringLiteral("Moi Avenue, Nakuru")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.text(QStringLiteral("businessSaveError")),
            QStringLiteral("You're offline. Business settings are kept on the service: connect, then save again."));
        QVERIFY(settings->form()->dirty());
        QCOMPARE(storedBusiness(e2e, shop).value(QStringLiteral("address")), stored.value(QStringLiteral("address")));
        e2e.network().setOnline(true);
        e2e.item(QStringLiteral("businessRevertButton"))->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(
            e2e.text(QStringLiteral("businessAddressField")), stored.value(QStringLiteral("address")).toString());
        QVERIFY(!e2e.item(QStringLiteral("businessSaveError")));

        // A sales rep of the shop sees the saved settings and cannot change them.
        testing::run(context.auth().logout());
        QTRY_VERIFY(!context.auth().isAuthenticated());
        ApiTestClient owner(e2e.service());
        QCOMPARE(owner.signIn(service::kDemoPhone, kPassword).status, 200);
        owner.businessId = shop;
        QCOMPARE(owner
                     .post(QStringLiteral("/businesses/%1/invitations/").arg(shop),
                         {{"phone_number", "0722000333"}, {"role", "sales_rep"}})
                     .status,
            201);
        ApiTestClient rep(e2e.service());
        rep.signUp(QStringLiteral("0722000333"));
        QCOMPARE(rep.post("/invitations/"
                        + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/")
                     .status,
            200);
        QVERIFY(e2e.openGeneralSettings(QStringLiteral("0722000333"), QStringLiteral("secret-pass-1")));
        context.businesses().selectBusiness(shop);
        settings = e2e.window()->findChild<GeneralSettingsModel *>(QStringLiteral("generalSettings"));
        QVERIFY(settings);
        QTRY_VERIFY(!settings->canEdit());
        QVERIFY(e2e.waitFor(QStringLiteral("businessReadOnlyNote")));
        QVERIFY(!e2e.item(QStringLiteral("businessEditor")));
        QTRY_COMPARE(e2e.text(QStringLiteral("businessTillRow")), QStringLiteral("5123456"));
        QCOMPARE(e2e.text(QStringLiteral("businessTaxPinRow")), QStringLiteral("P051234567X"));
        QCOMPARE(e2e.text(QStringLiteral("businessSalesRepLimitRow")), QStringLiteral("5 %"));
    }
};

QTEST_MAIN(tst_E2eBusinessSettings)
#include "tst_E2eBusinessSettings.moc"
