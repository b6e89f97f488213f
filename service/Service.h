#pragma once

#include "Http.h"
#include "ServiceConfig.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QHttpServer;

namespace tendaro::service {

class Database;
class Router;
struct Route;
class ServiceCore;

// One request as it reached the service, before routing.
struct RawRequest
{
    QString method;
    QString path; // percent-encoded, as on the wire
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// The reference REST service: routes under /api/v1 over one SQLite file.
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

    Reply handle(const RawRequest &request);

    ServiceCore &core();
    Database &db();

private:
    Reply dispatch(const RawRequest &request);
    void authenticate(Context &context, bool required);
    void admit(Context &context, const Route &route);

    std::unique_ptr<ServiceCore> m_core;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};

} // namespace tendaro::service
