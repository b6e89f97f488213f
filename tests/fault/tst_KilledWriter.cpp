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

// One product and quantity of a sale. Comparing lists of these is order-sensitive, so lines must
// come back in the order they were reported, and the same product on two lines stays two entries.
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
    QString receipt;
};

QString writerPath()
{
    return QStringLiteral(TENDARO_FAULT_WRITER);
}

int envOr(const char *name, int fallback)
{
    // Unset, non-numeric, zero and negative values all give the fallback: with a fallback of 30,
    // -5 gives 30 and 200 gives 200.
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// A writer process sells, voids and refunds on a real database and is killed at
// random moments; after each kill the database must hold every sale the
// writer reported, whole, with its stock and outbox rows, every credit note
// likewise, and nothing half written. TENDARO_FAULT_KILLS sets the number of kills (scripts/fault-kill).
class tst_KilledWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QHash<QString, ReportedSale> m_reported;
    QStringList m_reportedThisRound;
    QHash<QString, QString> m_refunds; // credit note key -> its receipt number
    int m_voidsReported = 0;
    qsizetype m_salesOnDisk = 0;

    // Complete lines only: a line cut by the kill was never fully said.
    void readReport(const QByteArray &output)
    {
        const qsizetype end = output.lastIndexOf('\n');
        for (const QByteArray &raw : output.left(end + 1).split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.value(0) == QLatin1String("sale") && parts.size() == 4) {
                ReportedSale sale;
                sale.receipt = parts[3];
                for (const QString &cell : parts[2].split(QLatin1Char(','))) {
                    const qsizetype colon = cell.lastIndexOf(QLatin1Char(':'));
                    sale.lines.append({cell.left(colon), cell.mid(colon + 1).toDouble()});
                }
                m_reported.insert(parts[1], sale);
                m_reportedThisRound << parts[1];
            } else if (parts.value(0) == QLatin1String("refund") && parts.size() == 4) {
                QVERIFY2(m_reported.contains(parts[2]), qPrintable(line));
                m_refunds.insert(parts[1], parts[3]);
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
        const auto why = [&](const char *what, const QVariant &key = {}) {
            return where + ' ' + what + ' ' + key.toString().toUtf8();
        };
        SqlBridge bridge(m_dir.path());
        const QString db = bridge.load(QStringLiteral("sqlite:tendaro.db"));
        const auto first = [&](const char *sql) { return bridge.select(db, QString::fromLatin1(sql)).value(0); };
        QCOMPARE(first("PRAGMA integrity_check").value("integrity_check").toString(), QStringLiteral("ok"));
        QVERIFY2(first("SELECT COUNT(*) AS n FROM outbox WHERE entity = 'product'").value("n").toInt() == kProducts,
            why("product rows"));

        // Every reported sale is there, as reported; a void the writer had no
        // time to report may be there too.
        QHash<QString, bool> voided;
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, status FROM sales"))
            voided.insert(row.value("client_local_id").toString(), row.value("status").toString() == QLatin1String("void"));
        m_salesOnDisk = voided.size();
        for (auto it = m_reported.cbegin(); it != m_reported.cend(); ++it) {
            const auto stored = voided.constFind(it.key());
            QVERIFY2(stored != voided.cend(), why("lost", it.key()));
            QVERIFY2(!it->voided || *stored, why("void lost of", it.key()));
        }
        for (const QString &key : std::as_const(m_reportedThisRound)) {
            const QVariantMap row = bridge
                                        .select(db,
                                            "SELECT items_json FROM sales WHERE business_id = 'b-kill' "
                                            "AND client_local_id = $1",
                                            {key})
                                        .value(0);
            QList<SaleLine> lines;
            for (const QJsonValue &item : QJsonDocument::fromJson(row.value("items_json").toString().toUtf8()).array())
                lines.append({item.toObject().value("product_client_local_id").toString(),
                    item.toObject().value("quantity").toDouble()});
            QVERIFY2(lines == m_reported.value(key).lines, why("lines of", key));
        }
        m_reportedThisRound.clear();

        // Receipt numbers 1 to n, each once, with the counter just past them:
        // a sale killed before its commit gave its number back, none was skipped.
        QHash<QString, QString> receipts;
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, receipt_number FROM sales"))
            receipts.insert(row.value("client_local_id").toString(), row.value("receipt_number").toString());
        // Credit notes are numbered in the same series.
        QHash<QString, QString> noteReceipts;
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, receipt_number FROM credit_notes"))
            noteReceipts.insert(row.value("client_local_id").toString(), row.value("receipt_number").toString());
        for (auto it = m_refunds.cbegin(); it != m_refunds.cend(); ++it)
            QVERIFY2(noteReceipts.value(it.key()) == it.value(), why("credit note lost or renumbered", it.key()));
        QStringList numbers = receipts.values() + noteReceipts.values();
        numbers.sort();
        for (qsizetype i = 0; i < numbers.size(); ++i)
            QVERIFY2(numbers[i] == QStringLiteral("07-%1").arg(i + 1, 6, 10, QLatin1Char('0')), why("receipt", numbers[i]));
        const QVariantMap counter = first("SELECT next FROM till_counters WHERE business_id = 'b-kill' AND name = 'receipt'");
        QVERIFY2(counter.value("next", 1).toLongLong() == numbers.size() + 1, why("receipt counter", counter.value("next")));
        for (auto it = m_reported.cbegin(); it != m_reported.cend(); ++it)
            QVERIFY2(receipts.value(it.key()) == it->receipt, why("receipt of", it.key()));

        // Every sale on disk is whole: a completed one waits to be sent; a
        // voided one left nothing queued, or a delete after a create that went
        // out. The checks run in SQLite over a summary of the outbox kept in
        // this connection only.
        bridge.execute(db,
            "CREATE TEMP TABLE queued AS SELECT client_local_id AS k, COUNT(*) AS n, SUM(action = 'create') AS creates, "
            "SUM(action = 'delete') AS deletes, MAX(action = 'create' AND attempts > 0) AS sent, "
            "MAX(CASE WHEN action = 'create' THEN id END) < MIN(CASE WHEN action = 'delete' THEN id END) AS ordered "
            "FROM outbox WHERE entity = 'sale' GROUP BY client_local_id");
        bridge.execute(db, "CREATE INDEX temp.queued_k ON queued (k)");
        QVariantMap bad = first("SELECT s.client_local_id AS k FROM sales s LEFT JOIN queued q ON q.k = s.client_local_id "
                                "WHERE s.status = 'completed' AND NOT (COALESCE(q.n, 0) = 1 AND COALESCE(q.creates, 0) = 1) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("completed sale without its one create row", bad.value("k")));
        bad = first("SELECT s.client_local_id AS k FROM sales s JOIN queued q ON q.k = s.client_local_id "
                    "WHERE s.status = 'void' AND NOT (q.n = 2 AND q.creates = 1 AND q.deletes = 1 AND q.sent AND q.ordered) "
                    "LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("void sale with the wrong rows queued", bad.value("k")));
        bad = first("SELECT client_local_id AS k FROM sales WHERE status NOT IN ('completed', 'void') LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("sale neither completed nor void", bad.value("k")));
        bad = first("SELECT k FROM queued WHERE NOT EXISTS (SELECT 1 FROM sales s WHERE s.business_id = 'b-kill' "
                    "AND s.client_local_id = queued.k) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("outbox rows without their sale", bad.value("k")));

        // Every credit note waits to be sent, once, and none gives back more
        // of a line than its sale sold.
        bad = first(
            "SELECT c.client_local_id AS k FROM credit_notes c WHERE (SELECT COUNT(*) FROM outbox o "
            "WHERE o.entity = 'credit_note' AND o.action = 'create' AND o.client_local_id = c.client_local_id) <> 1 "
            "LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("credit note without its one create row", bad.value("k")));
        bad = first("SELECT o.client_local_id AS k FROM outbox o WHERE o.entity = 'credit_note' AND NOT EXISTS "
                    "(SELECT 1 FROM credit_notes c WHERE c.client_local_id = o.client_local_id) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("outbox row without its credit note", bad.value("k")));
        bad = first(
            "SELECT c.sale_key || ' line ' || json_extract(j.value, '$.line') AS k FROM credit_notes c, "
            "json_each(c.body_json, '$.items') j JOIN sales s ON s.client_local_id = c.sale_key "
            "GROUP BY c.sale_key, json_extract(j.value, '$.line') HAVING SUM(json_extract(j.value, '$.quantity')) > "
            "MAX(json_extract(s.items_json, '$[' || json_extract(j.value, '$.line') || '].quantity')) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("more given back than sold of", bad.value("k")));

        // The activity log: each sale, void and credit note has its one row,
        // each row its action and its one outbox row, numbered from 1 with
        // no number skipped or used twice.
        bridge.execute(db, "CREATE TEMP TABLE logged AS SELECT action, subject, COUNT(*) AS n FROM activity_log "
                           "GROUP BY action, subject");
        bridge.execute(db, "CREATE INDEX temp.logged_k ON logged (action, subject)");
        bridge.execute(db, "CREATE TEMP TABLE sent_log AS SELECT client_local_id AS k, COUNT(*) AS n FROM outbox "
                           "WHERE entity = 'activity' GROUP BY client_local_id");
        bridge.execute(db, "CREATE INDEX temp.sent_log_k ON sent_log (k)");
        bad = first("SELECT s.client_local_id AS k FROM sales s LEFT JOIN logged l ON l.action = 'sale' AND "
                    "l.subject = s.client_local_id LEFT JOIN logged v ON v.action = 'void' AND v.subject = "
                    "s.client_local_id WHERE COALESCE(l.n, 0) <> 1 OR COALESCE(v.n, 0) <> (s.status = 'void') LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("sale without its one row in the log", bad.value("k")));
        bad = first("SELECT c.client_local_id AS k FROM credit_notes c LEFT JOIN logged l ON l.action = 'refund' AND "
                    "l.subject = c.client_local_id WHERE COALESCE(l.n, 0) <> 1 LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("credit note without its one row in the log", bad.value("k")));
        bad = first("SELECT l.action || ' ' || l.subject AS k FROM logged l WHERE NOT ((l.action IN ('sale', 'void') "
                    "AND EXISTS (SELECT 1 FROM sales s WHERE s.business_id = 'b-kill' AND s.client_local_id = l.subject)) "
                    "OR (l.action = 'refund' AND EXISTS (SELECT 1 FROM credit_notes c WHERE c.business_id = 'b-kill' "
                    "AND c.client_local_id = l.subject))) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("row in the log without its action", bad.value("k")));
        bad = first("SELECT a.client_local_id AS k FROM activity_log a LEFT JOIN sent_log o ON o.k = a.client_local_id "
                    "WHERE COALESCE(o.n, 0) <> 1 LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("row in the log without its one outbox row", bad.value("k")));
        bad = first("SELECT o.k FROM sent_log o WHERE NOT EXISTS (SELECT 1 FROM activity_log a WHERE a.business_id = "
                    "'b-kill' AND a.client_local_id = o.k) LIMIT 1");
        QVERIFY2(bad.isEmpty(), why("outbox row without its row in the log", bad.value("k")));
        const QVariantMap sequence = first("SELECT COUNT(*) AS n, COALESCE(MIN(sequence), 1) AS low, "
                                           "COALESCE(MAX(sequence), 0) AS high FROM activity_log");
        QVERIFY2(sequence.value("low").toLongLong() == 1 && sequence.value("high") == sequence.value("n"),
            why("gap in the log's numbers up to", sequence.value("high")));
        const QVariantMap logCounter = first("SELECT next FROM till_counters WHERE name = 'activity'");
        QVERIFY2(logCounter.value("next", 1).toLongLong() == sequence.value("n").toLongLong() + 1,
            why("log counter", logCounter.value("next")));

        // Stock is the seeded figure less every completed sale, plus what
        // credit notes put back on the shelf.
        QHash<QString, double> restocked;
        for (const QVariantMap &row : bridge.select(db,
                 "SELECT json_extract(j.value, '$.product_client_local_id') AS product, "
                 "SUM(json_extract(j.value, '$.quantity')) AS back FROM credit_notes c, json_each(c.body_json, "
                 "'$.items') j "
                 "WHERE json_extract(j.value, '$.restock') GROUP BY product"))
            restocked.insert(row.value("product").toString(), row.value("back").toDouble());
        QHash<QString, double> sold;
        for (const QVariantMap &row : bridge.select(db,
                 "SELECT json_extract(j.value, '$.product_client_local_id') AS product, "
                 "SUM(json_extract(j.value, '$.quantity')) AS sold FROM sales s, json_each(s.items_json) j "
                 "WHERE s.status = 'completed' GROUP BY product"))
            sold.insert(row.value("product").toString(), row.value("sold").toDouble());
        for (const QVariantMap &row : bridge.select(db, "SELECT client_local_id, stock_qty FROM products")) {
            const QString key = row.value("client_local_id").toString();
            QVERIFY2(row.value("stock_qty").toDouble() == kStartStock - sold.value(key) + restocked.value(key),
                why("stock of", key));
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
            if (round % 100 == 0 && round < kills)
                qInfo("%d kills, %lld sales on disk, %.1f s", round, qint64(m_salesOnDisk), double(clock.elapsed()) / 1000);
        }
        qInfo("%d kills in %.1f s (writer alive %.1f s in all): %lld sales reported, %d voids reported, "
              "%lld credit notes reported, %lld sales on disk, none lost or half written",
            kills, double(clock.elapsed()) / 1000, double(aliveMs) / 1000, qint64(m_reported.size()), m_voidsReported,
            qint64(m_refunds.size()), qint64(m_salesOnDisk));
    }
};

QTEST_GUILESS_MAIN(tst_KilledWriter)
#include "tst_KilledWriter.moc"
