/*
 * Tests the steps that bring the terminal up: building the config from two base folders, doing so
 * on a helper thread, choosing the window's place and loading the entry view. The config and
 * placement cases compare plain values. The window cases load QML, so the program runs under
 * QTEST_MAIN, which provides a GUI application.
 */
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
        // The lambda fills builder and stack by reference. They are read after the call has
        // returned with its result, so no lock is needed.
        const auto result = buildOnHelperThread([&] {
            builder = QThread::currentThread();
            stack = builder->stackSize();
            return buildHostConfig(FixedKnownFolders(QStringLiteral("/r"), QStringLiteral("/l")));
        });
        QVERIFY(result.config.has_value());
        // Compare the pointer but don't dereference it here: the helper thread may already be
        // gone, which is why the stack size was copied inside the lambda.
        QVERIFY(builder != QThread::currentThread());
        // 8 MiB. QThread::stackSize() gives 0 until a size is set, so a helper thread left on the
        // platform default fails here.
        QCOMPARE(stack, 8u * 1024u * 1024u);
    }

    void configFailureComesBackAsText()
    {
        // A missing roaming base makes the build fail even though a local base is given. The
        // failure crosses the thread as text, with config left empty.
        const auto result = buildOnHelperThread(
            [] { return buildHostConfig(FixedKnownFolders(QString(), QStringLiteral("/l"))); });
        QVERIFY(!result.config.has_value());
        QCOMPARE(result.error, QStringLiteral("no roaming application data folder"));
    }

    void windowOpensOnSignIn()
    {
        // Nothing here may reach a real service.
        qputenv("TENDARO_API_BASE", "http://127.0.0.1:1/api/v1");
        // Declared before terminal and so destroyed after it: the folders outlive the application
        // that uses them.
        QTemporaryDir dir;
        const HostConfig config = buildHostConfig(FixedKnownFolders(dir.filePath("roaming"), dir.filePath("local")));
        TerminalApp terminal(config, false);
        QVERIFY2(terminal.start(), qPrintable(terminal.error()));
        QQuickWindow *window = terminal.window();
        QCOMPARE(window->size(), QSize(1280, 800));
        // The title is polled after this because the session check finishes while events are being
        // processed, not before start() returns.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Nobody is signed in: the session check ends on the sign-in screen.
        QTRY_COMPARE(window->title(), QStringLiteral("Login - Tendaro"));

        // Taken after the title has changed, so the picture shows the sign-in screen and not an
        // earlier state.
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QDir().mkpath(QStringLiteral(TENDARO_SCREENSHOT_DIR));
        shot.save(QStringLiteral(TENDARO_SCREENSHOT_DIR "/login.png"));
    }

    void theWindowFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("savedMaximised");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximised");
        // A null rectangle stands for no saved place, as on a first run.
        const QRect none;
        // 1920x1080 less a 40 px panel at the bottom.
        QTest::newRow("small screen: maximised") << QSize(1366, 768) << none << false << QRect(43, 0, 1280, 728) << true;
        // Centred in the available area, not the full screen: x = (1920 - 1280) / 2 = 320 and y =
        // (1040 - 800) / 2 = 120.
        QTest::newRow("first run on a big screen: centred") << QSize(1920, 1080) << none << false << QRect(320, 120, 1280, 800) << false;
        QTest::newRow("where it was left") << QSize(1920, 1080) << QRect(100, 50, 1500, 900) << false << QRect(100, 50, 1500, 900) << false;
        // The normal geometry is kept beside the maximised flag, so the window has a size to
        // return to when it is restored.
        QTest::newRow("left maximised") << QSize(1920, 1080) << QRect(100, 50, 1500, 900) << true << QRect(100, 50, 1500, 900) << true;
        // A screen unplugged since: back in the middle.
        QTest::newRow("off every screen") << QSize(1920, 1080) << QRect(2500, 100, 1280, 800) << false << QRect(320, 120, 1280, 800) << false;
        // Most of this window is visible, but its top edge at -60 puts the title bar out of reach,
        // so the saved position is dropped.
        QTest::newRow("title bar above the screen") << QSize(1920, 1080) << QRect(100, -60, 1280, 800) << false << QRect(320, 120, 1280, 800) << false;
    }
    void theWindowFitsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, saved);
        QFETCH(bool, savedMaximised);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximised);
        // For the 1366x768 row this leaves 1366x728. The default width fits, giving x = (1366 -
        // 1280) / 2 = 43, but 800 is taller than 728, so the height is cut and the window opens
        // maximised.
        const QRect available(QPoint(0, 0), screen - QSize(0, 40));
        const WindowPlace place = chooseWindowPlace({screen, available, {available}}, saved, savedMaximised, QSize(1280, 800), QSize(960, 600));
        QCOMPARE(place.geometry, geometry);
        QCOMPARE(place.maximised, maximised);
    }

    void brokenEntryViewIsReported()
    {
        HostConfig config = buildHostConfig(FixedKnownFolders(QStringLiteral("/r"), QStringLiteral("/l")));
        config.entry = QUrl(QStringLiteral("qrc:/qt/qml/Tendaro/Missing.qml"));
        WindowHost host(config);
        // Must be registered before start(), which triggers the warning. The test also fails if no
        // such message arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*Missing.qml.*")));
        QVERIFY(!host.start());
        QVERIFY(host.error().contains(QStringLiteral("Missing.qml")));
    }
};

QTEST_MAIN(tst_HostStart)
#include "tst_HostStart.moc"
