#include "GatewayEnvironment.h"

namespace tendaro::service {

QString environmentName(GatewayEnvironment environment)
{
    switch (environment) {
    case GatewayEnvironment::Off:
        return QStringLiteral("off");
    case GatewayEnvironment::Fake:
        return QStringLiteral("fake");
    case GatewayEnvironment::Sandbox:
        return QStringLiteral("sandbox");
    case GatewayEnvironment::Production:
        return QStringLiteral("production");
    }
    return QStringLiteral("off");
}

std::optional<GatewayEnvironment> parseEnvironment(const QString &name)
{
    for (GatewayEnvironment environment : {GatewayEnvironment::Off, GatewayEnvironment::Fake,
                                           GatewayEnvironment::Sandbox, GatewayEnvironment::Production})
        if (environmentName(environment) == name)
            return environment;
    return std::nullopt;
}

} // namespace tendaro::service
