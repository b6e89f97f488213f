#include "platform/SqlBridge.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;

namespace {

constexpr int kProducts = 6;
constexpr double kStartStock = 1000; // as the writer seeds them

struct SaleLine
{
    QString product;
    double quantity = 0;
    bool operator==(const SaleLine &) const = default;
};

struct ReportedSale
{
    QList<SaleLine> lines;
    bool voided = false;
};

QString writerPath()
{
    return QStringLiteral(TENDARO_FAULT_WRITER);
}

int envOr(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// A writer process sells and voids on a real database and is killed at
// random moments; after each kill the database must hold every sale the
// writer reported, whole, with its stock and outbox rows, and nothing half
// written. TENDARO_FAULT_KILLS sets the number of kills (scripts/fault-kill).
class tst_KilledWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QHash<QString, ReportedSale> m_reported;
    int m_voidsReported = 0;
    qsizetype m_salesOnDisk = 0;

    // Complete lines only: a line cut by the kill was never fully said.
    void readReport(const QByteArray &output)
    {
        const qsizetype end = output.lastIndexOf('\n');
        for (const QByteArray &raw : output.left(end + 1).split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.value(0) == QLatin1String("sale") && parts.size() == 3) {
                ReportedSale sale;
                for (const QString &cell : parts[2].split(QLatin1Char(','))) {
                    const qsizetype colon = cell.lastIndexOf(QLatin1Char(':'));
                    sale.lines.append({cell.left(colon), cell.mid(colon + 1).toDouble()});
                }
                m_reported.insert(parts[1], sale);
            } else if (parts.value(0) == QLatin1String("void") && parts.size() == 2) {
                QVERIFY2(m_reported.contains(parts[1]), qPrintable(line));
                m_reported[parts[1]].voided = true;
                ++m_voidsReported;
            }
        }
    }

    void checkDatabase(int round)
    {
        const QByteArray where = QByteArray("after kill ") + QByteArray::number(round);
        SqlBridge bridge(m_dir.path());
        const QString db = bridge.load(QStringLiteral("sqlite:tendaro.db"));
        QCOMPARE(bridge.select(db, "PRAGMA integrity_check").value(0).value("integrity_check").toString(),
            QStringLiteral("ok"));

        struct StoredSale
        {
            QString status;
            QList<SaleLine> lines;
        };
        QHash<QString, StoredSale> sales;
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, status, items_json FROM sales")) {
            StoredSale sale {row.value("status").toString(), {}};
            for (const QJsonValue &item : QJsonDocument::fromJson(row.value("items_json").toString().toUtf8()).array())
                sale.lines.append({item.toObject().value("product_client_local_id").toString(),
                    item.toObject().value("quantity").toDouble()});
            sales.insert(row.value("client_local_id").toString(), sale);
        }
        m_salesOnDisk = sales.size();

        struct Queued
        {
            QString action;
            int attempts = 0;
        };
        QHash<QString, QList<Queued>> outbox;
        int productRows = 0;
        for (const QVariantMap &row :
            bridge.select(db, "SELECT entity, action, client_local_id, attempts FROM outbox ORDER BY id")) {
            if (row.value("entity").toString() == QLatin1String("product")) {
                ++productRows;
                continue;
            }
            outbox[row.value("client_local_id").toString()].append(
                {row.value("action").toString(), row.value("attempts").toInt()});
        }
        QVERIFY2(productRows == kProducts, where.constData());

        // Every reported sale is there as reported.
        for (auto it = m_reported.cbegin(); it != m_reported.cend(); ++it) {
            const auto stored = sales.constFind(it.key());
            QVERIFY2(stored != sales.cend(), (where + " lost " + it.key().toUtf8()).constData());
            QVERIFY2(stored->lines == it->lines, (where + " lines of " + it.key().toUtf8()).constData());
            // A void the writer had no time to report may be there too.
            if (it->voided)
                QVERIFY2(
                    stored->status == QLatin1String("void"), (where + " void of " + it.key().toUtf8()).constData());
        }

        // Every sale on disk is whole: a completed one waits to be sent; a
        // voided one left nothing queued, or a delete after a create that went out.
        QHash<QString, double> expected;
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id FROM products"))
            expected.insert(row.value("client_local_id").toString(), kStartStock);
        for (auto it = sales.cbegin(); it != sales.cend(); ++it) {
            const QList<Queued> rows = outbox.take(it.key());
            const QByteArray sale = where + " sale " + it.key().toUtf8();
            if (it->status == QLatin1String("completed")) {
                QVERIFY2(rows.size() == 1 && rows[0].action == QLatin1String("create"), sale.constData());
                for (const SaleLine &line : it->lines)
                    expected[line.product] -= line.quantity;
            } else {
                QVERIFY2(it->status == QLatin1String("void"), sale.constData());
                const bool forgotten = rows.isEmpty();
                const bool deleteQueued = rows.size() == 2 && rows[0].action == QLatin1String("create")
                    && rows[0].attempts > 0 && rows[1].action == QLatin1String("delete");
                QVERIFY2(forgotten || deleteQueued, sale.constData());
            }
        }
        QVERIFY2(outbox.isEmpty(), (where + " outbox rows without their sale").constData());

        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, stock_qty FROM products")) {
            const QString key = row.value("client_local_id").toString();
            QVERIFY2(row.value("stock_qty").toDouble() == expected.value(key),
                (where + " stock of " + key.toUtf8()).constData());
        }
        bridge.close();
    }

private Q_SLOTS:
    void everyReportedSaleSurvivesAKill()
    {
        QVERIFY(m_dir.isValid());
        QProcess seed;
        seed.start(writerPath(), {m_dir.path(), QStringLiteral("seed"), QString::number(kProducts)});
        QVERIFY(seed.waitForFinished(30000));
        QCOMPARE(seed.exitCode(), 0);
        QCOMPARE(seed.readAllStandardOutput().trimmed(), QByteArray("seeded"));

        const int kills = envOr("TENDARO_FAULT_KILLS", 30);
        const quint32 seedValue
            = quint32(envOr("TENDARO_FAULT_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("random seed %u (TENDARO_FAULT_SEED repeats it)", seedValue);
        QRandomGenerator random(seedValue);
        QElapsedTimer clock;
        clock.start();
        qint64 aliveMs = 0;

        for (int round = 1; round <= kills; ++round) {
            QProcess writer;
            writer.start(writerPath(), {m_dir.path(), QStringLiteral("sell"), QString::number(random.generate())});
            QVERIFY(writer.waitForStarted(10000));
            // Anywhere from opening the file to well into selling.
            const int lifeMs = 5 + int(random.bounded(250));
            QElapsedTimer life;
            life.start();
            QVERIFY2(!writer.waitForFinished(lifeMs), writer.readAllStandardError().constData());
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            aliveMs += life.elapsed();
            readReport(writer.readAllStandardOutput());
            checkDatabase(round);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d kills in %.1f s (writer alive %.1f s in all): %lld sales reported, %d voids reported, "
              "%lld sales on disk, none lost or half written",
            kills, double(clock.elapsed()) / 1000, double(aliveMs) / 1000, qint64(m_reported.size()), m_voidsReported,
            qint64(m_salesOnDisk));
    }
};

QTEST_GUILESS_MAIN(tst_KilledWriter)
#include "tst_KilledWriter.moc"
