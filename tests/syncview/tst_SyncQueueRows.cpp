#include "syncview/SyncModel.h"

#include <QTest>

using namespace tendaro;

class tst_SyncQueueRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(tst_SyncQueueRows)
#include "tst_SyncQueueRows.moc"
