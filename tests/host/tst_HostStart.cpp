#include "host/HostConfig.h"
#include "host/WindowHost.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TendaroPlugin)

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

    void windowShowsTheLoadingView()
    {
        const HostConfig config = buildHostConfig(FixedKnownFolders(QStringLiteral("/r"), QStringLiteral("/l")));
        WindowHost host(config);
        QVERIFY2(host.start(), qPrintable(host.error()));
        QQuickWindow *window = host.window();
        QCOMPARE(window->title(), QStringLiteral("Tendaro"));
        QCOMPARE(window->size(), QSize(1280, 800));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);

        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QDir().mkpath(QStringLiteral(TENDARO_SCREENSHOT_DIR));
        shot.save(QStringLiteral(TENDARO_SCREENSHOT_DIR "/loading.png"));
        // The brand mark draws in the primary colour at the centre of the window.
        const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2 - 40);
        QVERIFY2(centre.green() > centre.red() + 40, qPrintable(centre.name()));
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
