#include "api/ApiError.h"
#include "shell/GeneralSettingsModel.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;

namespace {

Business shop()
{
    Business business;
    business.id = QStringLiteral("b1");
    business.name = QStringLiteral("Duka");
    business.tax_pin = QStringLiteral("P051234567X");
    business.mpesa_till = QStringLiteral("5123456");
    business.discount_limits = {{QStringLiteral("manager"), 20}, {QStringLiteral("sales_rep"), 5}};
    business.role = QStringLiteral("owner");
    return business;
}

using Edit = std::function<void(BusinessSettingsForm &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

// What the business settings send, and what the page shows of the answer.
class tst_BusinessSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyWhatChangedIsSent_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing") << Edit([](BusinessSettingsForm &) {}) << QByteArray("{}");
        QTest::newRow("spaces around the same name")
            << Edit([](BusinessSettingsForm &f) { f.setField("name", QStringLiteral("  Duka ")); }) << QByteArray("{}");
        QTest::newRow("a new name, trimmed")
            << Edit([](BusinessSettingsForm &f) { f.setField("name", QStringLiteral(" Duka Kuu ")); })
            << QByteArray(R"({"name":"Duka Kuu"})");
        QTest::newRow("the same PIN in small letters")
            << Edit([](BusinessSettingsForm &f) { f.setField("tax_pin", QStringLiteral("p051234567x")); })
            << QByteArray("{}");
        QTest::newRow("another PIN, in capitals")
            << Edit([](BusinessSettingsForm &f) { f.setField("tax_pin", QStringLiteral("a012345678z")); })
            << QByteArray(R"({"tax_pin":"A012345678Z"})");
        QTest::newRow("the till cleared") << Edit([](BusinessSettingsForm &f) { f.setField("mpesa_till", QString()); })
                                          << QByteArray(R"({"mpesa_till":""})");
        // The band nobody chose follows the registration on the service too.
        QTest::newRow("registered, band left alone") << Edit([](BusinessSettingsForm &f) { f.setVatRegistered(true); })
                                                     << QByteArray(R"({"vat_registered":true})");
        QTest::newRow("a band chosen") << Edit([](BusinessSettingsForm &f) {
            f.setDefaultVatBand(QStringLiteral("e"));
        }) << QByteArray(R"({"default_vat_band":"E"})");
        QTest::newRow("the same limit") << Edit([](BusinessSettingsForm &f) {
            f.setField("manager_limit", QStringLiteral(" 20"));
        }) << QByteArray("{}");
        QTest::newRow("one limit, as a number")
            << Edit([](BusinessSettingsForm &f) { f.setField("manager_limit", QStringLiteral("30")); })
            << QByteArray(R"({"discount_limits":{"manager":30}})");
        // Left for the service to refuse with the field's own message.
        QTest::newRow("a limit that is no number")
            << Edit([](BusinessSettingsForm &f) { f.setField("sales_rep_limit", QStringLiteral("ten")); })
            << QByteArray(R"({"discount_limits":{"sales_rep":"ten"}})");
        // Switched on, the usual weight label is there to start from.
        QTest::newRow("scale labels on") << Edit([](BusinessSettingsForm &f) { f.setScaleEnabled(true); })
                                         << QByteArray(R"({"scale_barcodes":{"enabled":true,"rules":[{"decimals":3,"item_digits":5,)"
                                                       R"("prefix":"20","symbology":"ean13","value":"weight"}]}})");
        // A price takes two decimals, and the next rule the next free prefix.
        QTest::newRow("a price label beside it") << Edit([](BusinessSettingsForm &f) {
            f.setScaleEnabled(true);
            f.addScaleRule();
            f.setScaleRule(1, QStringLiteral("value"), QStringLiteral("price"));
            f.setScaleRule(1, QStringLiteral("symbology"), QStringLiteral("upca"));
            f.setScaleRule(1, QStringLiteral("item_digits"), 4);
            f.removeScaleRule(0);
        }) << QByteArray(R"({"scale_barcodes":{"enabled":true,"rules":[{"decimals":2,"item_digits":4,)"
                         R"("prefix":"21","symbology":"upca","value":"price"}]}})");
    }
    void onlyWhatChangedIsSent()
    {
        QFETCH(Edit, edit);
        QFETCH(QByteArray, expected);
        BusinessSettingsForm form;
        form.load(shop());
        edit(form);
        QCOMPARE(QJsonDocument(form.changes()).toJson(QJsonDocument::Compact), expected);
        QCOMPARE(form.dirty(), expected != "{}");
    }

    void theBandFollowsTheRegistrationUntilChosen()
    {
        BusinessSettingsForm form;
        form.load(shop());
        QCOMPARE(form.defaultVatBand(), QStringLiteral("D"));
        form.setVatRegistered(true);
        QCOMPARE(form.defaultVatBand(), QStringLiteral("B"));
        form.setDefaultVatBand(QStringLiteral("E"));
        form.setVatRegistered(false);
        QCOMPARE(form.defaultVatBand(), QStringLiteral("E"));
    }

    void aRefusalMarksItsFields_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line");
        QTest::newRow("fields the page shows")
            << 0 << QStringList {"discount_limits.manager", "tax_pin"} << "Check the fields marked above.";
        QTest::newRow("a field it does not show") << 1 << QStringList {"tax_pin"} << "Must be an object.";
        QTest::newRow("offline")
            << 2 << QStringList {}
            << "You're offline. Business settings are kept on the service: connect, then save again.";
        QTest::newRow("no details") << 3 << QStringList {} << "Too many requests";
    }
    void aRefusalMarksItsFields()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, fields);
        QFETCH(QString, line);
        GeneralSettingsModel settings;
        settings.setUpdateBusiness([kind](QString, QJsonObject) -> QCoro::Task<Business> {
            if (kind == 2)
                throw NeedsConnectionError();
            QMap<QString, QString> details {{QStringLiteral("tax_pin"), QStringLiteral("Bad PIN.")}};
            if (kind == 0)
                details.insert(
                    QStringLiteral("discount_limits.manager"), QStringLiteral("Give a whole percent from 0 to 100."));
            if (kind == 1)
                details.insert(QStringLiteral("settings"), QStringLiteral("Must be an object."));
            if (kind == 3)
                throw ApiError(QStringLiteral("Too many requests"), 429);
            throw ApiError(QStringLiteral("Bad PIN."), 400, QStringLiteral("VALIDATION_ERROR"), details);
            co_return Business {};
        });
        settings.setBusiness(shop(), true);
        settings.form()->setField("tax_pin", QStringLiteral("P1"));
        settings.save();
        QTRY_VERIFY(!settings.saving());
        QStringList marked = settings.errors().keys();
        QCOMPARE(marked, fields);
        QCOMPARE(settings.saveError(), line);
        QVERIFY(settings.form()->dirty()); // what was typed stays to be mended
    }

    void aSavedBusinessIsTheFormsNewStart()
    {
        GeneralSettingsModel settings;
        QStringList sent;
        settings.setUpdateBusiness([&sent](QString id, QJsonObject changes) -> QCoro::Task<Business> {
            sent << id + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact));
            Business answer = shop();
            answer.mpesa_paybill = changes.value(QStringLiteral("mpesa_paybill")).toString();
            co_return answer;
        });
        QSignalSpy saved(&settings, &GeneralSettingsModel::saved);
        settings.setBusiness(shop(), false);
        settings.form()->setField("mpesa_paybill", QStringLiteral("247247"));
        settings.save(); // may not: nothing sent
        QVERIFY(sent.isEmpty());
        settings.setBusiness(shop(), true);
        settings.save();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(sent, QStringList {R"(b1 {"mpesa_paybill":"247247"})"});
        QVERIFY(!settings.form()->dirty());
        QCOMPARE(settings.form()->loaded().mpesa_paybill, QStringLiteral("247247"));
        settings.save(); // nothing changed since
        QCOMPARE(sent.size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_BusinessSettings)
#include "tst_BusinessSettings.moc"
