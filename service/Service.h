#pragma once

#include "Http.h"
#include "HttpServer.h"
#include "ServiceConfig.h"

#include <QObject>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>

namespace tendaro::service {

class Database;
class Router;
struct Route;
class ServiceCore;
namespace etims {
class FakeKra;
class InvoiceOutbox;
}

namespace mpesa {
class FakeDaraja;
}

// The reference REST service: routes under /api/v1 over its database. On
// SQLite, requests are served one at a time on the thread that made the
// service; on PostgreSQL, as many at once as the pool has connections, each
// on a thread of its own. The slow steps a handler offloads (hashing a
// password, reading a workbook) run on worker threads without a connection.
class Service : public QObject
{
    Q_OBJECT
public:
    explicit Service(ServiceConfig config, QObject *parent = nullptr);
    ~Service() override;

    // Binds the configured address and port; returns the port, 0 when it failed.
    quint16 listen();
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;

    // Serves one request; `answer` is called on this thread, at once or later.
    void serve(RawRequest request, std::function<void(Reply)> answer);

    ServiceCore &core();
    Database &db();
    // The fake KRA this process runs for "fake" businesses; null without --etims fake.
    etims::FakeKra *fakeKra() { return m_fakeKra.get(); }
    // The fake Daraja this process runs (--mpesa fake); null when none.
    mpesa::FakeDaraja *fakeDaraja() const { return m_fakeDaraja.get(); }

private:
    struct Call;

    void step(const std::shared_ptr<Call> &call, std::function<Reply()> body);
    Reply attempt(Call &call, const std::function<Reply()> &body);
    void deliver(const std::shared_ptr<Call> &call, Reply reply);
    Reply begin(Call &call);
    Reply finish(Call &call, const std::function<Reply()> &then);
    std::optional<Reply> replay(Call &call);
    void remember(Call &call, const Reply &reply);
    void authenticate(Context &context, bool required);
    void admit(Context &context, const Route &route);
    qint64 bodyLimit(const QString &path, const QByteArray &contentType) const;

    std::unique_ptr<ServiceCore> m_core;
    std::unique_ptr<etims::FakeKra> m_fakeKra;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<mpesa::FakeDaraja> m_fakeDaraja;
    QThreadPool m_workers;
    QThreadPool m_requests; // PostgreSQL only
    std::unique_ptr<HttpServer> m_server;
    quint16 m_port = 0;
    // Last, so that it goes first: its steps use the core.
    std::unique_ptr<etims::InvoiceOutbox> m_outbox;
};

} // namespace tendaro::service
