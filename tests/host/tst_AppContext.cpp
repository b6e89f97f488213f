/*
 * Checks that one flag decides where AppContext keeps shop data, and that settings left under an
 * earlier key are carried over. For either data row, the test builds a config in a temporary
 * directory, plants the old key, constructs the context and then starts it. What is compared
 * before start() is the constructor's work; the store and the database file are compared after it.
 */
#include "api/SessionStorage.h"
#include "host/AppContext.h"
#include "host/HostConfig.h"
#include "platform/KeyValueSettings.h"
#include "platform/KnownFolders.h"
#include "platform/SqlBridge.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using tendaro::testing::run;

class tst_AppContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing here may reach a real service.
        qputenv("TENDARO_API_BASE", "http://127.0.0.1:1/api/v1");
    }

    void storeChoice_data()
    {
        QTest::addColumn<bool>("onlineOnly");
        QTest::addColumn<QString>("kind");
        QTest::newRow("desktop keeps shop data on the till") << false << "local";
        QTest::newRow("online-only goes to the service") << true << "http";
    }

    void storeChoice()
    {
        QFETCH(bool, onlineOnly);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const HostConfig config = buildHostConfig(FixedKnownFolders(dir.filePath("roaming"), dir.filePath("local")));
        SqlBridge bridge(config.configDir);
        {
            // A legacy appearance key waiting from the earlier product name.
            IniKeyValueSettings legacy(config.settingsPath);
            // The block ends this object before the context is built, so the old value is in place
            // when AppContext looks for it.
            legacy.setValue(QStringLiteral("vimaro-settings"), QStringLiteral(R"({"vimaroTheme":"dark"})"));
        }

        AppContext context(config, bridge, onlineOnly);
        QVERIFY(context.settings().contains(QStringLiteral("tendaro-settings")));
        QVERIFY(!context.settings().contains(QStringLiteral("vimaro-settings")));
        QCOMPARE(context.session().isDesktopHost(), !onlineOnly);

        run(context.start());
        QVERIFY(context.shop().isReady());
        QCOMPARE(context.shop().storeKind(), kind);
        // With onlineOnly true, the start must leave no tendaro.db in configDir.
        QCOMPARE(QFileInfo::exists(QDir(config.configDir).filePath(QStringLiteral("tendaro.db"))), !onlineOnly);
    }
};

QTEST_GUILESS_MAIN(tst_AppContext)
#include "tst_AppContext.moc"
