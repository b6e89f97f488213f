#pragma once

#include "Http.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <mutex>

struct MHD_Daemon;
struct MHD_Connection;

namespace tendaro::service {

// One request as it reached the service, before routing.
struct RawRequest
{
    QString method;
    QString path; // percent-encoded, as on the wire
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QHostAddress peer;
};

struct HttpLimits
{
    // The request line and headers together.
    qint64 maxHeaderBytes = 16 * 1024;
    int maxConnections = 128;
    // A connection that sends or reads nothing for this long is closed.
    int idleTimeoutSeconds = 30;
};

// The service's HTTP transport, on GNU libmicrohttpd. Its own thread reads
// requests: it refuses headers over the limit (431) and bodies over the limit
// that `bodyLimit` names for the request (413, before the body is read), closes
// idle connections and caps how many are open. Each complete request goes to
// `serve` on this object's thread, which answers through the callback, at once
// or later, on that same thread.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(Reply)>;
    using Serve = std::function<void(RawRequest, Answer)>;
    // Called on the transport's thread: it must only read settings fixed at start.
    using BodyLimit = std::function<qint64(const QByteArray &method, const QString &path, const QByteArray &contentType)>;

    HttpServer(HttpLimits limits, BodyLimit bodyLimit, Serve serve, QObject *parent = nullptr);
    // Answers what is still waiting with 503 and closes every connection.
    ~HttpServer() override;

    // Binds the address and port (0 picks a free one); returns the port, 0 when it failed.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    struct Exchange;
    friend struct HttpCallbacks;

    bool handOver(Exchange *exchange);
    void deliver(quint64 ticket, Reply reply);

    HttpLimits m_limits;
    BodyLimit m_bodyLimit;
    Serve m_serve;
    MHD_Daemon *m_daemon = nullptr;

    // Requests handed to `serve` and not answered yet, by ticket; their
    // connections are suspended. Shared with the transport's thread.
    std::mutex m_lock;
    std::map<quint64, Exchange *> m_waiting;
    quint64 m_nextTicket = 0;
    bool m_stopping = false;
};

} // namespace tendaro::service
