#include "platform/SqlBridge.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;

class tst_SqlBridge : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SqlBridge> m_bridge;
    const QString m_db = QStringLiteral("sqlite:shop.db");

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_bridge = std::make_unique<SqlBridge>(m_dir.filePath(QStringLiteral("config/app")));
        QCOMPARE(m_bridge->load(m_db), m_db);
        m_bridge->execute(m_db, QStringLiteral("DROP TABLE IF EXISTS t"));
        m_bridge->execute(m_db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                                               "qty REAL, note TEXT, val)"));
    }

    void cleanup() { m_bridge.reset(); }

    void loadCreatesDirectoryAndFile()
    {
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("config/app/shop.db"))).isFile());
        SqlBridge nested(m_dir.filePath(QStringLiteral("other")));
        nested.load(QStringLiteral("sqlite:deep/inner.db"));
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("other/deep/inner.db"))).isFile());
    }

    void executeReportsRowsAndLastId()
    {
        auto first = m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (name, qty) VALUES ($1, $2)"),
                                       {QStringLiteral("Sugar 1kg"), 2.5});
        QCOMPARE(first.rowsAffected, 1);
        QCOMPARE(first.lastInsertId, 1);
        auto second = m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (name, qty) VALUES ($1, $2)"),
                                        {QStringLiteral("Salt"), 1});
        QCOMPARE(second.lastInsertId, 2);
        auto update = m_bridge->execute(m_db, QStringLiteral("UPDATE t SET qty = qty + 1"));
        QCOMPARE(update.rowsAffected, 2);
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text") << QVariant(QStringLiteral("Maziwa 500ml")) << QVariant(QStringLiteral("Maziwa 500ml"));
        QTest::newRow("unicode") << QVariant(QStringLiteral("Café ☕")) << QVariant(QStringLiteral("Café ☕"));
        QTest::newRow("empty text") << QVariant(QString(u""_qs)) << QVariant(QString(u""_qs));
        QTest::newRow("integer") << QVariant(42) << QVariant(qint64(42));
        QTest::newRow("real") << QVariant(0.333) << QVariant(0.333);
        QTest::newRow("bool") << QVariant(true) << QVariant(qint64(1));
        QTest::newRow("null") << QVariant() << QVariant();
        // Money is stored as decimal text and must come back untouched.
        QTest::newRow("money text") << QVariant(QStringLiteral("1200.50")) << QVariant(QStringLiteral("1200.50"));
    }

    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        // A column without affinity keeps the storage class the value was bound with.
        m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (val) VALUES ($1)"), {value});
        const auto rows = m_bridge->select(m_db, QStringLiteral("SELECT val FROM t"));
        QCOMPARE(rows.size(), 1);
        const QVariant got = rows.first().value(QStringLiteral("val"));
        if (!expected.isValid()) {
            QVERIFY(got.isNull());
        } else {
            QCOMPARE(got.typeId(), expected.typeId());
            QCOMPARE(got, expected);
        }
    }

    void parametersBindByNumber()
    {
        // Parameters appear out of order and one repeats: each binds once, by its number.
        m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (name, note, qty) VALUES ($2, $1 || '-' || $2, $3)"),
                          {QStringLiteral("a"), QStringLiteral("b"), 3});
        const auto rows = m_bridge->select(m_db, QStringLiteral("SELECT name, note, qty FROM t WHERE note = $1 OR name = $1"),
                                           {QStringLiteral("a-b")});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("name")).toString(), QStringLiteral("b"));
        QCOMPARE(rows.first().value(QStringLiteral("note")).toString(), QStringLiteral("a-b"));
        QCOMPARE(rows.first().value(QStringLiteral("qty")).toDouble(), 3.0);
    }

    void valuesNeverBecomeSql()
    {
        const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
        m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (name) VALUES ($1)"), {hostile});
        const auto rows = m_bridge->select(m_db, QStringLiteral("SELECT name FROM t"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("name")).toString(), hostile);
    }

    void selectGivesColumnMaps()
    {
        for (int i = 1; i <= 3; ++i)
            m_bridge->execute(m_db, QStringLiteral("INSERT INTO t (name, qty) VALUES ($1, $2)"),
                              {QStringLiteral("item %1").arg(i), i});
        const auto rows = m_bridge->select(m_db, QStringLiteral("SELECT id, name, qty * 2 AS doubled, note FROM t ORDER BY id DESC"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().keys(), (QStringList{"doubled", "id", "name", "note"}));
        QCOMPARE(rows.first().value(QStringLiteral("doubled")).toDouble(), 6.0);
        QVERIFY(rows.first().value(QStringLiteral("note")).isNull());
        QVERIFY(m_bridge->select(m_db, QStringLiteral("SELECT * FROM t WHERE id > $1"), {99}).isEmpty());
    }

    void errors_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sql");
        QTest::newRow("bad syntax") << m_db << QStringLiteral("SELEC nothing");
        QTest::newRow("unknown table") << m_db << QStringLiteral("SELECT * FROM missing");
        QTest::newRow("two statements") << m_db << QStringLiteral("SELECT 1; DROP TABLE t");
        QTest::newRow("not loaded") << QStringLiteral("sqlite:other.db") << QStringLiteral("SELECT 1");
        QTest::newRow("wrong scheme") << QStringLiteral("postgres:shop") << QStringLiteral("SELECT 1");
    }

    void errors()
    {
        QFETCH(QString, address);
        QFETCH(QString, sql);
        QVERIFY_THROWS_EXCEPTION(SqlError, m_bridge->select(address, sql));
        // The table is still there after a refused statement.
        QCOMPARE(m_bridge->select(m_db, QStringLiteral("SELECT count(*) AS n FROM t")).size(), 1);
    }

    void constraintFailureLeavesRowsAsTheyWere()
    {
        m_bridge->execute(m_db, QStringLiteral("CREATE TABLE u (k TEXT PRIMARY KEY)"));
        m_bridge->execute(m_db, QStringLiteral("INSERT INTO u (k) VALUES ($1)"), {QStringLiteral("a")});
        QVERIFY_THROWS_EXCEPTION(SqlError, m_bridge->execute(m_db, QStringLiteral("INSERT INTO u (k) VALUES ($1)"),
                                                             {QStringLiteral("a")}));
        QCOMPARE(m_bridge->select(m_db, QStringLiteral("SELECT k FROM u")).size(), 1);
    }

    void reusedStatementsStartClean()
    {
        // The same text runs again after a failure and with fewer parameters:
        // nothing of the earlier run (bindings, error, cursor) may leak into it.
        m_bridge->execute(m_db, QStringLiteral("DROP TABLE IF EXISTS r"));
        m_bridge->execute(m_db, QStringLiteral("CREATE TABLE r (k TEXT PRIMARY KEY, v TEXT)"));
        const QString insert = QStringLiteral("INSERT INTO r (k, v) VALUES ($1, $2)");
        m_bridge->execute(m_db, insert, {QStringLiteral("a"), QStringLiteral("first")});
        QVERIFY_THROWS_EXCEPTION(SqlError, m_bridge->execute(m_db, insert, {QStringLiteral("a"), QStringLiteral("dup")}));
        m_bridge->execute(m_db, insert, {QStringLiteral("b")});
        const auto rows = m_bridge->select(m_db, QStringLiteral("SELECT k, v FROM r ORDER BY k"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(QStringLiteral("v")).toString(), QStringLiteral("first"));
        QVERIFY(rows[1].value(QStringLiteral("v")).isNull());

        // A schema change under a kept statement is picked up.
        m_bridge->execute(m_db, QStringLiteral("ALTER TABLE r ADD COLUMN w TEXT"));
        QCOMPARE(m_bridge->select(m_db, QStringLiteral("SELECT * FROM r ORDER BY k")).first().size(), 3);
        for (int i = 0; i < 300; ++i) // more texts than the cache keeps
            m_bridge->select(m_db, QStringLiteral("SELECT %1 AS n").arg(i));
        QCOMPARE(m_bridge->select(m_db, QStringLiteral("SELECT k, v FROM r ORDER BY k")).size(), 2);
    }

    void closeOneOrAll()
    {
        m_bridge->load(QStringLiteral("sqlite:second.db"));
        m_bridge->close(m_db);
        QVERIFY(!m_bridge->isOpen(m_db));
        QVERIFY(m_bridge->isOpen(QStringLiteral("sqlite:second.db")));
        m_bridge->close();
        QVERIFY(!m_bridge->isOpen(QStringLiteral("sqlite:second.db")));
        QVERIFY_THROWS_EXCEPTION(SqlError, m_bridge->select(m_db, QStringLiteral("SELECT 1")));
        // Reopening finds the data written before.
        m_bridge->load(m_db);
        QCOMPARE(m_bridge->select(m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 't'")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_SqlBridge)
#include "tst_SqlBridge.moc"
