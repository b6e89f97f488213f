#include "platform/SqlBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;

// A writer process holds carts on a real database and is killed at random
// moments; every cart it said was held is there after a restart, whole, and
// resumes to the total it had.
class tst_KilledHold : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString writerPath() { return QStringLiteral(TENDARO_HELD_WRITER); }

    // Complete lines only: a line cut by the kill was never fully said.
    static QList<QStringList> linesOf(const QByteArray &output)
    {
        QList<QStringList> lines;
        const QList<QByteArray> parts = output.split('\n');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            lines << QString::fromUtf8(parts.at(i)).split(QLatin1Char(' '));
        return lines;
    }

private Q_SLOTS:
    void everyHeldCartSurvivesAKill()
    {
        QVERIFY(m_dir.isValid());
        QProcess seed;
        seed.start(writerPath(), {m_dir.path(), QStringLiteral("seed")});
        QVERIFY(seed.waitForFinished(30000));
        QCOMPARE(seed.readAllStandardOutput().trimmed(), QByteArray("seeded"));

        const quint32 seedValue = QRandomGenerator::global()->bounded(1 << 30);
        qInfo("random seed %u", seedValue);
        QRandomGenerator random(seedValue);
        QHash<QString, qint64> reported; // name -> total in cents
        for (int round = 1; round <= 6; ++round) {
            QProcess writer;
            writer.start(writerPath(), {m_dir.path(), QStringLiteral("hold"), QString::number(random.generate())});
            QVERIFY(writer.waitForStarted(10000));
            // The first round holds at least once; the others die anywhere.
            QByteArray seen;
            if (round == 1) {
                while (!seen.contains("held ") && writer.waitForReadyRead(10000))
                    seen += writer.readAllStandardOutput();
            }
            QVERIFY2(!writer.waitForFinished(5 + int(random.bounded(200))), writer.readAllStandardError().constData());
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            seen += writer.readAllStandardOutput();
            for (const QStringList &line : linesOf(seen)) {
                if (line.value(0) == QLatin1String("held"))
                    reported.insert(line.value(1), line.value(2).toLongLong());
            }
        }
        QVERIFY(!reported.isEmpty());

        SqlBridge bridge(m_dir.path());
        const QString address = bridge.load(QStringLiteral("sqlite:tendaro.db"));
        QSet<QString> stored;
        for (const QVariantMap &row :
            bridge.select(address, QStringLiteral("SELECT name, body_json FROM held_carts"))) {
            const QString name = row.value("name").toString();
            QVERIFY2(!stored.contains(name), qPrintable(name));
            stored.insert(name);
            const QJsonObject body = QJsonDocument::fromJson(row.value("body_json").toString().toUtf8()).object();
            QVERIFY2(!body.value("lines").toArray().isEmpty(), qPrintable(name));
        }
        for (auto it = reported.cbegin(); it != reported.cend(); ++it)
            QVERIFY2(stored.contains(it.key()), qPrintable(QStringLiteral("lost: ") + it.key()));
        bridge.close();

        QProcess resume;
        resume.start(writerPath(), {m_dir.path(), QStringLiteral("resume")});
        QVERIFY(resume.waitForFinished(30000));
        QCOMPARE(resume.exitCode(), 0);
        int resumed = 0;
        for (const QStringList &line : linesOf(resume.readAllStandardOutput())) {
            QCOMPARE(line.value(0), QStringLiteral("resumed"));
            QVERIFY(line.value(3).toInt() > 0);
            ++resumed;
            if (reported.contains(line.value(1)))
                QCOMPARE(line.value(2).toLongLong(), reported.value(line.value(1)));
        }
        QCOMPARE(resumed, stored.size());
        qInfo("%lld holds reported, %lld carts on disk, none lost or half written", qint64(reported.size()),
            qint64(stored.size()));
        SqlBridge after(m_dir.path());
        QVERIFY(after.select(after.load(address), QStringLiteral("SELECT name FROM held_carts")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_KilledHold)
#include "tst_KilledHold.moc"
