#include "HostConfig.h"

#include "AppIdentity.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QThread>

#include <stdexcept>

namespace tendaro {

HostConfig buildHostConfig(const KnownFolders &folders)
{
    const QString roaming = folders.roamingBase();
    const QString local = folders.localBase();
    if (roaming.isEmpty())
        throw std::runtime_error("no roaming application data folder");
    if (local.isEmpty())
        throw std::runtime_error("no local application data folder");

    HostConfig config;
    config.productName = identity::productName;
    config.version = identity::version;
    config.identifier = identity::applicationId;
    config.window = {QStringLiteral("main"), identity::productName, QSize(1280, 800), QSize(960, 600)};
    config.entry = QUrl(QStringLiteral("qrc:/qt/qml/Tendaro/Shell/qml/Main.qml"));
    config.permissions = {QStringLiteral("sql:load"), QStringLiteral("sql:execute"), QStringLiteral("sql:select"),
                          QStringLiteral("sql:close")};
    config.configDir = QDir(roaming).filePath(identity::applicationId);
    config.localDataDir = QDir(local).filePath(identity::applicationId);
    config.settingsPath = QDir(config.localDataDir).filePath(identity::settingsFile);
    return config;
}

HostConfigResult buildOnHelperThread(const std::function<HostConfig()> &build, uint stackBytes)
{
    HostConfigResult result;
    // Capturing by reference works because wait() below keeps this frame alive until the thread
    // has finished.
    QThread *thread = QThread::create([&result, &build] {
        try {
            result.config = build();
        } catch (const std::exception &e) {
            // An exception must not leave the thread function, as that would end the program.
            result.error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            result.error = QStringLiteral("unknown error");
        }
    });
    // The stack size only takes effect when set before the start.
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    delete thread;
    // An exception with an empty message would otherwise leave neither a configuration nor an
    // error.
    if (!result.config && result.error.isEmpty())
        result.error = QStringLiteral("the configuration could not be built");
    return result;
}

} // namespace tendaro
