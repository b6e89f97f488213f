#include "Startup.h"

#include "AppIdentity.h"

#include <QCoreApplication>

#include <cstdio>

namespace tendaro {

void printStartupLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

std::optional<HostConfig> startupConfig(const KnownFolders &folders)
{
    const HostConfigResult built = buildOnHelperThread([&folders] { return buildHostConfig(folders); });
    if (!built.config)
        printStartupLine(QStringLiteral("could not build the %1 configuration: %2").arg(identity::productName, built.error));
    return built.config;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(identity::productName);
    QCoreApplication::setApplicationVersion(identity::version);
}

} // namespace tendaro
