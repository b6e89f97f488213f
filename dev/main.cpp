#include "DevRoutes.h"
#include "ScreenTour.h"
#include "host/AppIdentity.h"
#include "host/FileSaveDialog.h"
#include "host/HostConfig.h"
#include "host/Startup.h"
#include "host/TerminalApp.h"
#include "platform/KnownFolders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tendaro_DevPlugin)

// Saves a picture of every screen in light, dark and Arabic to the folder,
// then quits; signs in as TENDARO_SCREENS_PHONE with TENDARO_SCREENS_PASSWORD.
int main(int argc, char *argv[])
{
    using namespace tendaro;

    const SystemKnownFolders folders;
    std::optional<HostConfig> built = startupConfig(folders);
    if (!built)
        return 101;
    HostConfig config = *built;

    // Charts and the print dialog need a widgets application.
    QApplication app(argc, argv);
    nameApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of every screen of the terminal in light, dark and "
                                                    "Arabic (signs in as TENDARO_SCREENS_PHONE with TENDARO_SCREENS_PASSWORD)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    FileSaveDialog saveDialog;
    SaveDialog::setInstance(&saveDialog);
    addDevRoutes();

    // Pictures at the most common shop screen, the window kept at that size.
    config.window.fitToScreen = false;
    config.window.size = QSize(1366, 768);
    TerminalApp terminal(config, false);
    if (!terminal.start()) {
        printStartupLine(QStringLiteral("error while running %1: %2").arg(identity::productName, terminal.error()));
        return 1;
    }

    ScreenTour tour(terminal, parser.positionalArguments().constFirst(),
                    qEnvironmentVariable("TENDARO_SCREENS_PHONE", QStringLiteral("0712345678")),
                    qEnvironmentVariable("TENDARO_SCREENS_PASSWORD", QStringLiteral("tendaro-demo")));
    tour.run().then([](int failures) { QCoreApplication::exit(failures == 0 ? 0 : 1); });
    return app.exec();
}
