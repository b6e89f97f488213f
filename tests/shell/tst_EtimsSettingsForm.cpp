#include "shell/EtimsSettingsForm.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;

// What the eTIMS section decides without the service: who sees it, what
// it starts from, what a save sends and how a test's answer reads.
class tst_EtimsSettingsForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheOwnerSeesIt_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("manager") << "manager" << false;
        QTest::newRow("sales rep") << "sales_rep" << false;
        QTest::newRow("not known") << "" << false;
    }
    void onlyTheOwnerSeesIt()
    {
        QFETCH(QString, role);
        EtimsSettingsForm form;
        QVERIFY(!form.shown());
        Business business;
        business.id = QStringLiteral("b1");
        business.role = role;
        form.setBusiness(business);
        QTEST(form.shown(), "shown");
    }

    // A business never set up starts from its own PIN and the head office;
    // an address goes only to KRA's own systems.
    void aSaveSendsWhatWasTyped()
    {
        EtimsSettingsForm form;
        Business business;
        business.id = QStringLiteral("b1");
        business.role = QStringLiteral("owner");
        business.tax_pin = QStringLiteral("p051234567x");
        form.setBusiness(business);
        QCOMPARE(form.property("tax_pin").toString(), QStringLiteral("P051234567X"));
        QCOMPARE(form.property("branch_id").toString(), QStringLiteral("00"));
        QVERIFY(!form.dirty());
        QVERIFY(!form.canTest());

        form.setEnvironment(QStringLiteral("fake"));
        form.setProperty("base_url", QStringLiteral("https://etims.example"));
        form.setProperty("device_serial", QStringLiteral("  TND-1 "));
        QVERIFY(form.dirty());
        QVERIFY(!form.addressShown());
        QJsonObject sent = form.current().toInput();
        QCOMPARE(sent.value("environment").toString(), QStringLiteral("fake"));
        QCOMPARE(sent.value("device_serial").toString(), QStringLiteral("TND-1"));
        QCOMPARE(sent.value("base_url").toString(), QString());
        form.setEnvironment(QStringLiteral("sandbox"));
        QVERIFY(form.addressShown());
        QCOMPARE(form.current().toInput().value("base_url").toString(), QStringLiteral("https://etims.example"));
        form.revert();
        QVERIFY(!form.dirty());
        QCOMPARE(form.environment(), QStringLiteral("off"));
    }

    void aTestsAnswerReads_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("line");
        QTest::newRow("initialised") << true << "000"
                                     << "Connected: KRA initialised this device."
                                     << "KRACU0100000001"
                                     << "Connected to KRA: control unit KRACU0100000001";
        QTest::newRow("refused") << false << "901"
                                 << "KRA refused: This device is not valid"
                                 << ""
                                 << "Not connected: KRA refused: This device is not valid (code 901)";
        QTest::newRow("no answer") << false << ""
                                   << ""
                                   << ""
                                   << "Not connected: KRA did not answer.";
    }
    void aTestsAnswerReads()
    {
        QFETCH(bool, ok);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, unit);
        QTEST(EtimsSettingsForm::testLineOf({ok, code, message, unit}), "line");
    }
};

QTEST_MAIN(tst_EtimsSettingsForm)
#include "tst_EtimsSettingsForm.moc"
