#include "AppIdentity.h"
#include "FileSaveDialog.h"
#include "HostConfig.h"
#include "LegacyMigration.h"
#include "Startup.h"
#include "TerminalApp.h"
#include "platform/KnownFolders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    using namespace tendaro;

    // Before anything of ours opens a file.
    const SystemKnownFolders folders;
    LegacyMigration(identity::legacyApplicationId, identity::applicationId, identity::legacyDatabaseFile,
                    identity::databaseFile)
        .run(LegacyMigration::baseDirectories(folders), printStartupLine);

    std::optional<HostConfig> built = startupConfig(folders);
    if (!built)
        return 101;
    HostConfig config = *built;

    // Charts and the print dialog need a widgets application.
    QApplication app(argc, argv);
    nameApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(identity::description);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of the window once it shows, then quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption onlineOnly(QStringLiteral("online-only"),
                                        QStringLiteral("Keep no shop data on this machine: every operation goes to the service."));
    parser.addOption(onlineOnly);
    parser.process(app);

    // Exports ask where to save through the system's dialog.
    FileSaveDialog saveDialog;
    SaveDialog::setInstance(&saveDialog);

    // Pictures keep the window at its set size.
    config.window.fitToScreen = !parser.isSet(screenshot);
    TerminalApp terminal(config, parser.isSet(onlineOnly));
    if (!terminal.start()) {
        printStartupLine(QStringLiteral("error while running %1: %2").arg(identity::productName, terminal.error()));
        return 1;
    }

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(1500, &app, [&terminal, file] {
            const bool saved = terminal.window()->grabWindow().save(file);
            if (!saved)
                printStartupLine(QStringLiteral("could not write %1").arg(file));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }

    return app.exec();
}
