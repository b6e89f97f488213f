#include "host/HostConfig.h"
#include "host/TerminalApp.h"
#include "host/WindowHost.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tendaro;

class tst_HostStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configPlacesDataInTheAppFolders()
    {
        const HostConfig config = buildHostConfig(FixedKnownFolders(QStringLiteral("/home/k/.config"),
                                                                    QStringLiteral("/home/k/.local/share")));
        QCOMPARE(config.configDir, QStringLiteral("/home/k/.config/ke.co.tendaro.terminal"));
        QCOMPARE(config.localDataDir, QStringLiteral("/home/k/.local/share/ke.co.tendaro.terminal"));
        // The settings file sits inside the local app folder so a folder move carries it.
        QVERIFY(config.settingsPath.startsWith(config.localDataDir + u'/'));
        QCOMPARE(config.window.title, QStringLiteral("Tendaro"));
        QCOMPARE(config.window.size, QSize(1280, 800));
    }

    void configIsBuiltOnAHelperThreadWithItsOwnStack()
    {
        QThread *builder = nullptr;
        uint stack = 0;
        const auto result = buildOnHelperThread([&] {
            builder = QThread::currentThread();
            stack = builder->stackSize();
            return buildHostConfig(FixedKnownFolders(QStringLiteral("/r"), QStringLiteral("/l")));
        });
        QVERIFY(result.config.has_value());
        QVERIFY(builder != QThread::currentThread());
        QCOMPARE(stack, 8u * 1024u * 1024u);
    }

    void configFailureComesBackAsText()
    {
        const auto result = buildOnHelperThread(
            [] { return buildHostConfig(FixedKnownFolders(QString(), QStringLiteral("/l"))); });
        QVERIFY(!result.config.has_value());
        QCOMPARE(result.error, QStringLiteral("no roaming application data folder"));
    }

    void windowOpensOnSignIn()
    {
        // Nothing here may reach a real service.
        qputenv("TENDARO_API_BASE", "http://127.0.0.1:1/api/v1");
        QTemporaryDir dir;
        const HostConfig config = buildHostConfig(FixedKnownFolders(dir.filePath("roaming"), dir.filePath("local")));
        TerminalApp terminal(config, false);
        QVERIFY2(terminal.start(), qPrintable(terminal.error()));
        QQuickWindow *window = terminal.window();
        QCOMPARE(window->size(), QSize(1280, 800));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Nobody is signed in: the session check ends on the sign-in screen.
        QTRY_COMPARE(window->title(), QStringLiteral("Login - Tendaro"));

        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QDir().mkpath(QStringLiteral(TENDARO_SCREENSHOT_DIR));
        shot.save(QStringLiteral(TENDARO_SCREENSHOT_DIR "/login.png"));
    }

    void brokenEntryViewIsReported()
    {
        HostConfig config = buildHostConfig(FixedKnownFolders(QStringLiteral("/r"), QStringLiteral("/l")));
        config.entry = QUrl(QStringLiteral("qrc:/qt/qml/Tendaro/Missing.qml"));
        WindowHost host(config);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*Missing.qml.*")));
        QVERIFY(!host.start());
        QVERIFY(host.error().contains(QStringLiteral("Missing.qml")));
    }
};

QTEST_MAIN(tst_HostStart)
#include "tst_HostStart.moc"
