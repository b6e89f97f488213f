#pragma once

#include <QString>

#include <optional>

namespace tendaro::service {

// Where a business's requests to an outside gateway (KRA, Daraja) go:
// nowhere, the service's own fake of it, its sandbox or its production system.
enum class GatewayEnvironment { Off, Fake, Sandbox, Production };

// "off", "fake", "sandbox", "production", as settings store and answer them.
QString environmentName(GatewayEnvironment environment);
std::optional<GatewayEnvironment> parseEnvironment(const QString &name);

} // namespace tendaro::service
