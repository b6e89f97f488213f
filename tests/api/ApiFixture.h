#pragma once

#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/SecretStore.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"

#include <QCoroTask>

#include <memory>

namespace tendaro::testing {

// A client wired to a scripted loopback server, with in-memory settings and secrets.
struct ApiFixture
{
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ScriptedServer server;
    ApiClient client{session, server.baseUrl()};

    std::optional<QString> storedSecret(const QString &key)
    {
        return run(secrets.read(key));
    }
};

} // namespace tendaro::testing
