#include "syncview/SyncModel.h"
#include "support/TsCatalogue.h"

#include <QScopeGuard>
#include <QTest>

using namespace tendaro;

class tst_SyncQueueRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tendaro::testing::installEnglishPlurals(); }
    // A sale without a name is shown by its total, written as every other screen writes money.
    void aSaleReadsAsItsTotal_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal text") << QJsonValue("12000.00") << "KES 12,000.00";
        QTest::newRow("number") << QJsonValue(1234.5) << "KES 1,234.50";
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << "sale-7";
    }
    void aSaleReadsAsItsTotal()
    {
        QFETCH(QJsonValue, total);
        QFETCH(QString, shown);
        QueuedChange change;
        change.entity = QStringLiteral("sale");
        change.action = QStringLiteral("create");
        change.recordKey = QStringLiteral("sale-7");
        change.payload = QJsonObject{{"total", total}};
        const SyncModel model;
        QCOMPARE(model.rowOf(change, true, {}).value(QStringLiteral("record")).toString(), shown);
    }

    // The row's sentences and its one action, made here so the view only binds them.
    void aRowSaysWhenHowOftenAndWhatItAllows_data()
    {
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("aside");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("timeLine");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<SyncModel::RowAction>("action");
        QTest::addColumn<QString>("actionText");
        QTest::newRow("refused at the head") << true << false << 1 << "Name taken" << 422
                                             << "Waiting since then  ·  1 try" << "422  ·  Name taken"
                                             << SyncModel::SetAside << "Set aside";
        QTest::newRow("behind the head") << false << false << 3 << "" << 0 << "Waiting since then  ·  3 tries" << ""
                                         << SyncModel::NoAction << "";
        QTest::newRow("no answer is no refusal") << true << false << 2 << "No connection" << 0
                                                 << "Waiting since then  ·  2 tries" << "No connection"
                                                 << SyncModel::NoAction << "";
        QTest::newRow("a server fault holds the line") << true << false << 4 << "Server error" << 500
                                                       << "Waiting since then  ·  4 tries" << "500  ·  Server error"
                                                       << SyncModel::NoAction << "";
        QTest::newRow("never tried") << true << false << 0 << "" << 0 << "Waiting since then  ·  0 tries" << ""
                                     << SyncModel::NoAction << "";
        QTest::newRow("set aside") << false << true << 1 << "Name taken" << 422
                                   << "Made then  ·  set aside later  ·  1 try" << "422  ·  Name taken"
                                   << SyncModel::SendAgain << "Send again";
    }
    void aRowSaysWhenHowOftenAndWhatItAllows()
    {
        QFETCH(bool, head);
        QFETCH(bool, aside);
        QFETCH(int, attempts);
        QFETCH(QString, error);
        QFETCH(int, status);
        QueuedChange change;
        change.id = 4;
        change.entity = QStringLiteral("product");
        change.action = QStringLiteral("update");
        change.recordKey = QStringLiteral("prod-4");
        change.since = QStringLiteral("then"); // not a time: written as it is
        change.setAsideAt = aside ? QStringLiteral("later") : QString();
        change.attempts = attempts;
        change.error = error;
        if (status > 0)
            change.errorStatus = status;
        SyncQueueState state;
        (aside ? state.setAside : state.waiting).append(change);
        const SyncModel model;
        const QVariantMap row = model.rowOf(change, head, state, aside);
        QTEST(row.value(QStringLiteral("timeLine")).toString(), "timeLine");
        QTEST(row.value(QStringLiteral("errorLine")).toString(), "errorLine");
        QTEST(SyncModel::RowAction(row.value(QStringLiteral("action")).toInt()), "action");
        QTEST(row.value(QStringLiteral("actionText")).toString(), "actionText");
    }

    // A credit note another till's refunds left no room for: named by its
    // sale, the service's reason in words, and out of the way at the head.
    void aRefusedCreditNoteSaysWhyAndCanBeSetAside()
    {
        QueuedChange change;
        change.id = 9;
        change.entity = QStringLiteral("credit_note");
        change.action = QStringLiteral("create");
        change.recordKey = QStringLiteral("cn-9");
        change.payload = QJsonObject{{"sale_receipt_number", "03-000042"}, {"total", "250.00"}};
        change.attempts = 1;
        change.error = QStringLiteral("Line 2 (Sukari 2kg): 1 of 3 is left to give back; this credit note gives back 2.");
        change.errorStatus = 409;
        SyncQueueState state;
        state.waiting.append(change);
        const SyncModel model;
        QVariantMap row = model.rowOf(change, true, state);
        QCOMPARE(row.value(QStringLiteral("what")).toString(), QStringLiteral("New credit note"));
        QCOMPARE(row.value(QStringLiteral("record")).toString(), QStringLiteral("For receipt #03-000042 · KES 250.00"));
        QCOMPARE(row.value(QStringLiteral("errorLine")).toString(),
                 QStringLiteral("The service refused this credit note: more would be given back than was sold. ")
                     + change.error);
        QCOMPARE(SyncModel::RowAction(row.value(QStringLiteral("action")).toInt()), SyncModel::SetAside);

        // Any other conflict still waits for the next pull, and says its status.
        change.entity = QStringLiteral("sale");
        state.waiting = {change};
        row = model.rowOf(change, true, state);
        QCOMPARE(SyncModel::RowAction(row.value(QStringLiteral("action")).toInt()), SyncModel::NoAction);
        QVERIFY(row.value(QStringLiteral("errorLine")).toString().startsWith(QStringLiteral("409  ·  ")));
    }

    void withoutAStoreNothingWaits()
    {
        const SyncModel model;
        QCOMPARE(model.waitingTitle(), QStringLiteral("Waiting to sync"));
        QCOMPARE(model.setAsideTitle(), QStringLiteral("Set aside"));
        QCOMPARE(model.statusTone(), Tone::Info);
        QCOMPARE(model.waitingEmptyText(),
                 QStringLiteral("This terminal sends every change straight to the server, so nothing waits here."));
    }

    // In Kiswahili the plural, the phrase for each kind of change and the two
    // texts that read "Set aside" in English (the list and the button) differ.
    void rowsReadInKiswahili()
    {
        testing::TsCatalogue swahili(QStringLiteral("sw"));
        QCoreApplication::installTranslator(&swahili);
        const auto restore = qScopeGuard([&swahili] { QCoreApplication::removeTranslator(&swahili); });
        QCOMPARE(SyncModel::triesText(1), QStringLiteral("jaribio 1"));
        QCOMPARE(SyncModel::triesText(3), QStringLiteral("majaribio 3"));
        QCOMPARE(SyncModel::describe(QStringLiteral("sale"), QStringLiteral("delete")), QStringLiteral("Mauzo yamebatilishwa"));
        QCOMPARE(SyncModel::describe(QStringLiteral("customer"), QStringLiteral("create")), QStringLiteral("Mteja mpya"));

        QueuedChange change;
        change.id = 4;
        change.entity = QStringLiteral("product");
        change.action = QStringLiteral("update");
        change.attempts = 2;
        change.error = QStringLiteral("Name taken");
        change.errorStatus = 422;
        SyncQueueState state;
        state.waiting.append(change);
        const SyncModel model;
        const QVariantMap row = model.rowOf(change, true, state);
        QCOMPARE(row.value(QStringLiteral("what")).toString(), QStringLiteral("Bidhaa imebadilishwa"));
        QCOMPARE(row.value(QStringLiteral("actionText")).toString(), QStringLiteral("Weka kando"));
        QCOMPARE(model.setAsideTitle(), QStringLiteral("Yaliyowekwa kando"));
    }
};

QTEST_GUILESS_MAIN(tst_SyncQueueRows)
#include "tst_SyncQueueRows.moc"
