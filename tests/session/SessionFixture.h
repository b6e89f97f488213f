/*
 * Builds a session stack for tests and lets them script the HTTP replies it receives. Tests put
 * replies in the routes table, the loopback server answers from that table, and the API client
 * talks to that server, so a test drives the client code with real requests. Time comes from one
 * fixed instant and countdown ticks come from the test, so waits and expiry don't depend on the
 * machine's clock.
 */
#pragma once

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "session/AuthProvider.h"
#include "session/Countdown.h"
#include "session/LegalService.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"

#include <QHash>
#include <QJsonDocument>

#include <functional>

namespace tendaro::testing {

inline const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);

// An unsigned token whose payload expires at the given time.
inline QString tokenExpiringAt(const QDateTime &when)
{
    const QByteArray payload = QJsonDocument(QJsonObject {{"sub", "u1"}, {"exp", double(when.toSecsSinceEpoch())}})
                                   .toJson(QJsonDocument::Compact);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.c2ln")
        .arg(QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
}

inline QJsonObject userJson(const QString &id, const QString &name)
{
    return {{"id", id}, {"full_name", name}, {"phone", "0712345678"}};
}

inline ScriptedReply data(const QJsonValue &value, int status = 200)
{
    return ScriptedReply::json(status, QJsonObject {{"data", value}});
}

// Answers by "METHOD /path/"; anything unscripted is a 404.
struct Routes
{
    QHash<QString, std::function<ScriptedReply(const SeenRequest &)>> handlers;

    void on(const QString &route, ScriptedReply reply)
    {
        handlers.insert(route, [reply](const SeenRequest &) { return reply; });
    }
    void on(const QString &route, std::function<ScriptedReply(const SeenRequest &)> handler)
    {
        // Scripting a route again replaces its earlier handler, which lets a test change the
        // answer between two requests.
        handlers.insert(route, std::move(handler));
    }
    ScriptedReply operator()(const SeenRequest &request) const
    {
        // value() gives an empty function for a route that was never scripted, and that tests as
        // false and leads to the 404. The key must match character for character, with one space
        // after the method.
        const auto handler = handlers.value(QString::fromLatin1(request.method) + u' ' + request.path);
        return handler ? handler(request) : ScriptedReply::error(404, "NOT_FOUND", "Not found");
    }
};

// A tick source the test fires by hand.
class ManualTickSource final : public TickSource
{
public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    // Emits whether or not start() was called, so a test that cares about the source being stopped
    // has to check isActive() as well.
    void fire(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Q_EMIT tick();
    }

private:
    bool m_active = false;
};

// The session stack on a scripted loopback server, with in-memory settings,
// secrets and network state and a fixed clock.
struct SessionFixture
{
    // Members are built in declaration order: storage needs the settings and secrets, and the
    // client asks the server for its address, so both must come after what they use.
    FixedClock clock {kNow};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ScriptedServer server;
    ApiClient client {session, server.baseUrl()};
    ApiCatalogue api {client};
    ManualNetworkState network {true};
    LegalService legal {api, session};
    AuthProvider auth {session, api, network, legal};
    Routes routes;

    SessionFixture()
    {
        Clock::setInstance(&clock);
        server.setHandler([this](const SeenRequest &request) { return routes(request); });
    }
    // The destructor body runs before the members are destroyed, so the shared clock instance is
    // reset while the clock still exists.
    ~SessionFixture() { Clock::setInstance(nullptr); }

    QString freshToken() const { return tokenExpiringAt(kNow.addSecs(600)); }
    QStringList seen() const { return server.paths(); }
    // Searches from the newest request back, so a repeated route gives its latest call. Null when
    // the route was not requested.
    const SeenRequest *last(const QString &route) const
    {
        for (qsizetype i = server.requests().size() - 1; i >= 0; --i) {
            const SeenRequest &r = server.requests().at(i);
            if (QString::fromLatin1(r.method) + u' ' + r.path == route)
                return &r;
        }
        return nullptr;
    }
    // Signs in through the real operation.
    void signIn(const QString &userId = QStringLiteral("u1"))
    {
        routes.on("POST /auth/login/",
            data(QJsonObject {
                {"access_token", freshToken()}, {"refresh_token", "r-1"}, {"user", userJson(userId, "Amina Njeri")}}));
        run(auth.login("0712345678", "secret-pass"));
    }
};

} // namespace tendaro::testing
