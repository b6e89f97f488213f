#include "ApiTestClient.h"

#include "DemoSeed.h"
#include "TestService.h"
#include "records/PermissionKeys.h"

#include <QJsonArray>
#include <QTest>

using namespace tendaro::service;

// The business's own settings: what its owner may change, how each field is
// checked, and who may do it.
class tst_ServiceBusinessSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;

    QString path() const { return QStringLiteral("/businesses/%1/").arg(m_owner->businessId); }

    QJsonObject listed(ApiTestClient &client)
    {
        for (const QJsonValue &row : client.get("/businesses/").list())
            if (row["id"].toString() == m_owner->businessId)
                return row.toObject();
        return {};
    }

    // A member of the owner's business in the given role, signed in.
    std::unique_ptr<ApiTestClient> member(const QString &phone, const QString &role)
    {
        m_owner->post(QStringLiteral("/businesses/%1/invitations/").arg(m_owner->businessId),
            {{"phone_number", phone}, {"role", role}});
        auto client = std::make_unique<ApiTestClient>(*m_service);
        client->signUp(phone);
        client->post("/invitations/"
            + client->get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/");
        client->businessId = m_owner->businessId;
        return client;
    }

private slots:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333", "Duka");
    }
    void cleanup()
    {
        m_owner.reset();
        m_service.reset();
    }

    void aNewBusinessAnswersTheDefaults()
    {
        const QJsonObject business = listed(*m_owner);
        QCOMPARE(business["discount_limits"].toObject(), (QJsonObject {{"manager", 20}, {"sales_rep", 5}}));
        QCOMPARE(business["mpesa_till"].toString(), QString());
        QCOMPARE(business["role"].toString(), "owner");
        QCOMPARE(business["default_vat_band"].toString(), "D");
        QCOMPARE(business["share_held_sales"], QJsonValue(false));
    }

    void goodFieldsAreStoredAndAnswered_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("name") << QJsonObject {{"name", " Mama Njeri Supermarket "}} << "name"
                              << QJsonValue("Mama Njeri Supermarket");
        QTest::newRow("phone") << QJsonObject {{"phone_number", "0722000111"}} << "phone_number"
                               << QJsonValue("0722000111");
        QTest::newRow("address") << QJsonObject {{"address", "Moi Avenue, Nairobi"}} << "address"
                                 << QJsonValue("Moi Avenue, Nairobi");
        QTest::newRow("KRA PIN in capitals")
            << QJsonObject {{"tax_pin", "p051234567x"}} << "tax_pin" << QJsonValue("P051234567X");
        QTest::newRow("registered, band follows") << QJsonObject {{"vat_registered", true}, {"tax_pin", "A012345678Z"}}
                                                  << "default_vat_band" << QJsonValue("B");
        QTest::newRow("own band") << QJsonObject {{"default_vat_band", "e"}} << "default_vat_band" << QJsonValue("E");
        QTest::newRow("blank band follows registration")
            << QJsonObject {{"default_vat_band", ""}} << "default_vat_band" << QJsonValue("D");
        QTest::newRow("till") << QJsonObject {{"mpesa_till", "5123456"}} << "mpesa_till" << QJsonValue("5123456");
        QTest::newRow("paybill, five digits")
            << QJsonObject {{"mpesa_paybill", "40020"}} << "mpesa_paybill" << QJsonValue("40020");
        QTest::newRow("one limit keeps the other")
            << QJsonObject {{"discount_limits", QJsonObject {{"manager", 35}}}} << "discount_limits"
            << QJsonValue(QJsonObject {{"manager", 35}, {"sales_rep", 5}});
        QTest::newRow("limits at the ends")
            << QJsonObject {{"discount_limits", QJsonObject {{"manager", 100}, {"sales_rep", "0"}}}}
            << "discount_limits" << QJsonValue(QJsonObject {{"manager", 100}, {"sales_rep", 0}});
        const QJsonObject weight {{"prefix", "20"}, {"item_digits", 5}, {"value", "weight"}, {"decimals", 3}, {"symbology", "ean13"}};
        const QJsonObject price {{"prefix", "28"}, {"item_digits", 4}, {"value", "price"}, {"decimals", 0}, {"symbology", "upca"}};
        const QJsonObject scale {{"enabled", true}, {"rules", QJsonArray {weight, price}}};
        QTest::newRow("scale labels") << QJsonObject {{"scale_barcodes", scale}} << "scale_barcodes" << QJsonValue(scale);
        QTest::newRow("held sales shared") << QJsonObject {{"share_held_sales", true}} << "share_held_sales" << QJsonValue(true);
    }
    void goodFieldsAreStoredAndAnswered()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        const ApiAnswer answer = m_owner->patch(path(), change);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object().value(key), expected);
        QCOMPARE(answer.object().value("role").toString(), "owner");
        QCOMPARE(listed(*m_owner).value(key), expected);
    }

    void clearingAndTheFieldsNotGivenStay()
    {
        QCOMPARE(m_owner
                     ->patch(path(),
                         {{"mpesa_till", "5123456"}, {"address", "Nakuru"},
                             {"discount_limits", QJsonObject {{"sales_rep", 10}}}})
                     .status,
            200);
        const QJsonObject after = m_owner->patch(path(), {{"mpesa_till", ""}, {"mpesa_paybill", "247247"}}).object();
        QCOMPARE(after["mpesa_till"].toString(), QString());
        QCOMPARE(after["mpesa_paybill"].toString(), "247247");
        QCOMPARE(after["address"].toString(), "Nakuru");
        QCOMPARE(after["name"].toString(), "Duka");
        QCOMPARE(after["discount_limits"].toObject().value("sales_rep").toInt(), 10);
        // null takes the limits back to the defaults.
        const QJsonObject reset = m_owner->patch(path(), {{"discount_limits", QJsonValue::Null}}).object();
        QCOMPARE(reset["discount_limits"].toObject(), (QJsonObject {{"manager", 20}, {"sales_rep", 5}}));
    }

    void badFieldsAreRefusedWithTheField_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("field");
        QTest::newRow("PIN with 8 digits") << QJsonObject {{"tax_pin", "P05123456X"}} << "tax_pin";
        QTest::newRow("held sales shared as text") << QJsonObject {{"share_held_sales", "yes"}} << "share_held_sales";
        QTest::newRow("PIN without its letters") << QJsonObject {{"tax_pin", "0512345678"}} << "tax_pin";
        QTest::newRow("PIN with a digit last") << QJsonObject {{"tax_pin", "P0512345678"}} << "tax_pin";
        QTest::newRow("registered without a PIN") << QJsonObject {{"vat_registered", true}} << "tax_pin";
        QTest::newRow("band F") << QJsonObject {{"default_vat_band", "F"}} << "default_vat_band";
        QTest::newRow("till of 4 digits") << QJsonObject {{"mpesa_till", "1234"}} << "mpesa_till";
        QTest::newRow("till of 8 digits") << QJsonObject {{"mpesa_till", "12345678"}} << "mpesa_till";
        QTest::newRow("paybill with a letter") << QJsonObject {{"mpesa_paybill", "40a200"}} << "mpesa_paybill";
        QTest::newRow("limit over 100") << QJsonObject {{"discount_limits", QJsonObject {{"manager", 101}}}}
                                        << "discount_limits.manager";
        QTest::newRow("limit below 0") << QJsonObject {{"discount_limits", QJsonObject {{"sales_rep", -1}}}}
                                       << "discount_limits.sales_rep";
        QTest::newRow("limit not whole") << QJsonObject {{"discount_limits", QJsonObject {{"sales_rep", 2.5}}}}
                                         << "discount_limits.sales_rep";
        QTest::newRow("owner's limit") << QJsonObject {{"discount_limits", QJsonObject {{"owner", 50}}}}
                                       << "discount_limits";
        QTest::newRow("limits not an object") << QJsonObject {{"discount_limits", 20}} << "discount_limits";
        QTest::newRow("blank name") << QJsonObject {{"name", "  "}} << "name";
        const auto scaleRule = [](const char *key, const QJsonValue &value) {
            QJsonObject rule {{"prefix", "20"}, {"item_digits", 5}, {"value", "weight"}, {"decimals", 3}, {"symbology", "ean13"}};
            rule.insert(QLatin1String(key), value);
            return QJsonObject {{"scale_barcodes", QJsonObject {{"enabled", true}, {"rules", QJsonArray {rule}}}}};
        };
        QTest::newRow("scale prefix 29, the shop's own") << scaleRule("prefix", "29") << "scale_barcodes.rules.0.prefix";
        QTest::newRow("scale prefix 19") << scaleRule("prefix", "19") << "scale_barcodes.rules.0.prefix";
        QTest::newRow("scale item code of 7") << scaleRule("item_digits", 7) << "scale_barcodes.rules.0.item_digits";
        QTest::newRow("scale weight in tenths") << scaleRule("decimals", 1) << "scale_barcodes.rules.0.decimals";
        QTest::newRow("scale value neither") << scaleRule("value", "count") << "scale_barcodes.rules.0.value";
        QTest::newRow("scale symbology") << scaleRule("symbology", "ean8") << "scale_barcodes.rules.0.symbology";
        QTest::newRow("scale rules not a list")
            << QJsonObject {{"scale_barcodes", QJsonObject {{"enabled", true}, {"rules", 20}}}} << "scale_barcodes.rules";
        const QJsonObject twice {{"prefix", "21"}, {"item_digits", 5}, {"value", "weight"}, {"decimals", 3}, {"symbology", "ean13"}};
        QTest::newRow("scale prefix twice")
            << QJsonObject {{"scale_barcodes", QJsonObject {{"rules", QJsonArray {twice, twice}}}}} << "scale_barcodes.rules.1.prefix";
        // One bad field and nothing of the good one is kept.
        QTest::newRow("good and bad together")
            << QJsonObject {{"name", "Renamed"}, {"mpesa_till", "12"}} << "mpesa_till";
    }
    void badFieldsAreRefusedWithTheField()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, field);
        const QJsonObject before = listed(*m_owner);
        const ApiAnswer answer = m_owner->patch(path(), change);
        QCOMPARE(answer.status, 400);
        QVERIFY2(answer.details().contains(field), answer.raw.constData());
        QCOMPARE(listed(*m_owner), before);
    }

    void onlyTheTeamsManagersMayChangeIt()
    {
        const auto rep = member("0722000333", "sales_rep");
        const ApiAnswer refused = rep->patch(path(), {{"name", "Mine now"}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.code(), "PERMISSION_DENIED");
        const auto manager = member("0722000444", "manager");
        QCOMPARE(manager->patch(path(), {{"discount_limits", QJsonObject {{"manager", 100}}}}).status, 403);
        ApiTestClient stranger(*m_service);
        stranger.signUpWithBusiness("0733000555", "Next Door");
        QCOMPARE(stranger.patch(path(), {{"name", "Taken"}}).code(), "NOT_A_MEMBER");
        QCOMPARE(listed(*m_owner).value("name").toString(), "Duka");

        // Every member reads the limits the till holds them to.
        QCOMPARE(m_owner->patch(path(), {{"discount_limits", QJsonObject {{"sales_rep", 8}}}}).status, 200);
        const QJsonObject seenByRep = listed(*rep);
        QCOMPARE(seenByRep["role"].toString(), "sales_rep");
        QCOMPARE(seenByRep["discount_limits"].toObject().value("sales_rep").toInt(), 8);
    }

    void permissionKeysPerRole()
    {
        const auto rep = member("0722000333", "sales_rep");
        const auto manager = member("0722000444", "manager");
        const auto granted = [](ApiTestClient &client) {
            const QJsonObject map = client.get("/members/permissions/me/").object().value("permissions").toObject();
            return QStringList {map["giveDiscount"].toBool() ? "giveDiscount" : "-",
                map["overridePrice"].toBool() ? "overridePrice" : "-"};
        };
        QCOMPARE(granted(*m_owner), QStringList({"giveDiscount", "overridePrice"}));
        QCOMPARE(granted(*manager), QStringList({"giveDiscount", "overridePrice"}));
        QCOMPARE(granted(*rep), QStringList({"giveDiscount", "-"}));
        // The till asks for no key the service does not grant, and knows every one it does.
        QCOMPARE(tendaro::knownPermissionKeys(), ServiceCore::permissionKeys());
    }

    void theTeamHearsOfAChangeOfRegistration()
    {
        const auto rep = member("0722000333", "sales_rep");
        const auto titles = [&rep] {
            QStringList seen;
            for (const QJsonValue &row : rep->get("/notifications/").list())
                seen << row["title"].toString();
            return seen;
        };
        QCOMPARE(m_owner->patch(path(), {{"tax_pin", "P051234567X"}}).status, 200);
        QVERIFY(titles().isEmpty());
        QCOMPARE(m_owner->patch(path(), {{"vat_registered", true}}).status, 200);
        QCOMPARE(m_owner->patch(path(), {{"vat_registered", true}}).status, 200); // no change, no notice
        QCOMPARE(titles(), QStringList {"Duka is now VAT-registered"});
    }

    void theDemoOwnerKeepsADukaAndAVatRegisteredSupermarket()
    {
        QVERIFY(seedDemo(m_service->service().core(), "demo-password"));
        ApiTestClient demo(*m_service);
        QCOMPARE(demo.signIn(kDemoPhone, "demo-password").status, 200);
        const QJsonArray shops = demo.get("/businesses/").list();
        QCOMPARE(shops.size(), 2);
        // The duka stays the first, so a fresh till opens in it as before.
        QCOMPARE(shops[0]["name"].toString(), "Amina's Duka");
        QCOMPARE(shops[0]["vat_registered"].toBool(), false);
        const QJsonObject market = shops[1].toObject();
        QCOMPARE(market["name"].toString(), "Mama Njeri Supermarket");
        QCOMPARE(market["vat_registered"].toBool(), true);
        QCOMPARE(market["default_vat_band"].toString(), "B");
        QCOMPARE(market["tax_pin"].toString(), "P051987654K");
        QCOMPARE(market["mpesa_till"].toString(), "5123456");
        QCOMPARE(market["role"].toString(), "owner");
        demo.businessId = market["id"].toString();
        QMap<QString, int> bands;
        for (const QJsonValue &product : demo.get("/products/", QUrlQuery("page_size=100")).list())
            ++bands[product["vat_band"].toString()];
        QCOMPARE(bands.keys(), QStringList({"A", "B", "C", "E"}));
        QVERIFY(bands["B"] > bands["A"] + bands["C"] + bands["E"]);
        QVERIFY(demo.get("/sales/").meta().value("total").toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(tst_ServiceBusinessSettings)
#include "tst_ServiceBusinessSettings.moc"
