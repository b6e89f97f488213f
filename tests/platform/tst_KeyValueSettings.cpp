#include "platform/KeyValueSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;

class tst_KeyValueSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iniValuesSurviveReopen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("json object") << QStringLiteral("tendaro-settings")
                                     << QStringLiteral(R"({"tendaroTheme":"dark","notification":{"position":"bottom-right","visibleToasts":4}})");
        QTest::newRow("dotted key") << QStringLiteral("tendaro.permissions.u1.b2") << QStringLiteral(R"(["sales.view","products.edit"])");
        QTest::newRow("slash in key") << QStringLiteral("a/b\\c%d") << QStringLiteral("x");
        QTest::newRow("comma list text") << QStringLiteral("list") << QStringLiteral("a, b, c");
        QTest::newRow("empty") << QStringLiteral("empty") << QString();
        QTest::newRow("unicode") << QStringLiteral("name") << QStringLiteral("Duka la Mama Ñ ✓");
    }

    void iniValuesSurviveReopen()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("local/settings.ini"));
        {
            IniKeyValueSettings settings(path);
            settings.setValue(key, value);
        }
        IniKeyValueSettings reopened(path);
        QCOMPARE(reopened.value(key), std::optional<QString>(value));
        QCOMPARE(reopened.keys(), QStringList{key});
    }

    void changeNoticeAndRemove()
    {
        QTemporaryDir dir;
        IniKeyValueSettings ini(dir.filePath(QStringLiteral("s.ini")));
        MemoryKeyValueSettings memory;
        for (KeyValueSettings *settings : {static_cast<KeyValueSettings *>(&ini), static_cast<KeyValueSettings *>(&memory)}) {
            QSignalSpy spy(settings, &KeyValueSettings::changed);
            QVERIFY(!settings->value(QStringLiteral("businessId")).has_value());
            settings->setValue(QStringLiteral("businessId"), QStringLiteral("42"));
            QCOMPARE(settings->text(QStringLiteral("businessId")), QStringLiteral("42"));
            settings->remove(QStringLiteral("businessId"));
            settings->remove(QStringLiteral("businessId")); // nothing left: no second notice
            QVERIFY(!settings->contains(QStringLiteral("businessId")));
            QCOMPARE(spy.count(), 2);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("businessId"));
        }
    }
};

QTEST_GUILESS_MAIN(tst_KeyValueSettings)
#include "tst_KeyValueSettings.moc"
