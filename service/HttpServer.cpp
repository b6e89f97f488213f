#include "HttpServer.h"

#include <QJsonDocument>
#include <QPointer>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#endif

#include <microhttpd.h>

#include <cstring>
#include <optional>

namespace tendaro::service {

struct HttpServer::Exchange
{
    MHD_Connection *connection = nullptr;
    RawRequest request;
    qint64 bodyLimit = 0;
    // Over the limit: the body is read and dropped, never kept.
    bool refused = false;
    qint64 dropped = 0;
    bool handedOver = false;
    std::optional<Reply> reply; // written under m_lock
};

namespace {

// How far past its limit a body is read (and dropped) before it is cut off.
constexpr qint64 kDropFactor = 4;

Reply refusal(int status, const char *code, const char *message)
{
    return errorReply(HttpError(status, QString::fromLatin1(code), QString::fromLatin1(message)));
}

MHD_Result send(MHD_Connection *connection, const Reply &reply)
{
    const bool json = reply.contentType.isEmpty();
    const QByteArray body = json ? QJsonDocument(reply.body).toJson(QJsonDocument::Compact) : reply.content;
    MHD_Response *response =
        MHD_create_response_from_buffer(size_t(body.size()), const_cast<char *>(body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, json ? "application/json" : reply.contentType.constData());
    for (const auto &header : reply.headers)
        MHD_add_response_header(response, header.first.constData(), header.second.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

// The path and query stay as they came, so that an encoded "/" inside a
// segment (a barcode, say) is still one segment when the router splits them.
size_t keepEscapes(void *, MHD_Connection *, char *text) { return std::strlen(text); }

MHD_Result collectHeader(void *target, MHD_ValueKind, const char *key, const char *value)
{
    static_cast<QHash<QByteArray, QByteArray> *>(target)->insert(QByteArray(key).toLower(), QByteArray(value ? value : ""));
    return MHD_YES;
}

// The query as it came: the library turns "+" into a space before any other
// unescaping, and a raw space cannot be in a request line, so the "+" comes back.
MHD_Result collectArgument(void *target, MHD_ValueKind, const char *key, const char *value)
{
    auto *query = static_cast<QByteArray *>(target);
    if (!query->isEmpty())
        query->append('&');
    query->append(QByteArray(key).replace(' ', '+'));
    if (value)
        query->append('=').append(QByteArray(value).replace(' ', '+'));
    return MHD_YES;
}

} // namespace

struct HttpCallbacks
{
    static MHD_Result request(void *self, MHD_Connection *connection, const char *url, const char *method, const char *,
                              const char *upload, size_t *uploadSize, void **context)
    {
        auto *server = static_cast<HttpServer *>(self);
        auto *exchange = static_cast<HttpServer::Exchange *>(*context);
        if (!exchange) {
            // The headers are in: nothing of the body has been read yet.
            exchange = new HttpServer::Exchange;
            *context = exchange;
            exchange->connection = connection;
            RawRequest &request = exchange->request;
            request.method = QString::fromLatin1(method);
            request.path = QString::fromUtf8(url);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &request.headers);
            qint64 headerBytes = qint64(std::strlen(method)) + qint64(std::strlen(url));
            for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header)
                headerBytes += header.key().size() + header.value().size() + 4;
            if (headerBytes > server->m_limits.maxHeaderBytes)
                return send(connection, refusal(431, "HEADERS_TOO_LARGE", "The request headers are too large."));
            QByteArray query;
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectArgument, &query);
            request.query = QUrlQuery(QString::fromUtf8(query));
            if (const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
                request.peer = QHostAddress(info->client_addr);
            exchange->bodyLimit = server->m_bodyLimit(QByteArray(method), request.path, request.headers.value("content-type"));
            const QByteArray declared = request.headers.value("content-length");
            if (!declared.isEmpty() && declared.trimmed().toLongLong() > exchange->bodyLimit) {
                // Far over its limit, a body is refused at once, before any
                // of it is read. Not far over, it is read and dropped, never
                // kept, and refused at its end: a client that writes its whole
                // body before it reads (Qt's network access does, the
                // terminal's too) would otherwise lose the answer.
                const bool waitsForGoAhead = request.headers.value("expect").toLower().startsWith("100-continue");
                if (waitsForGoAhead || declared.trimmed().toLongLong() > kDropFactor * exchange->bodyLimit)
                    return send(connection, refusal(413, "PAYLOAD_TOO_LARGE", "The request body is too large."));
                exchange->refused = true;
            }
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            if (!exchange->refused && exchange->request.body.size() + qint64(*uploadSize) > exchange->bodyLimit) {
                // A body sent without a declared length ran past the limit.
                exchange->refused = true;
                exchange->dropped = exchange->request.body.size();
                exchange->request.body = QByteArray();
            }
            if (exchange->refused) {
                exchange->dropped += qint64(*uploadSize);
                if (exchange->dropped > kDropFactor * exchange->bodyLimit)
                    return MHD_NO; // cut off rather than read to its end
            } else {
                exchange->request.body.append(upload, qsizetype(*uploadSize));
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (exchange->refused)
            return send(connection, refusal(413, "PAYLOAD_TOO_LARGE", "The request body is too large."));
        if (!exchange->handedOver) {
            exchange->handedOver = true;
            if (server->handOver(exchange))
                return MHD_YES; // suspended until the answer is there
            return send(connection, refusal(503, "SERVICE_STOPPING", "The service is stopping."));
        }
        std::optional<Reply> reply;
        {
            std::lock_guard lock(server->m_lock);
            reply.swap(exchange->reply);
        }
        if (!reply)
            return send(connection, refusal(500, "SERVER_ERROR", "Something went wrong on the server."));
        return send(connection, *reply);
    }

    static void completed(void *, MHD_Connection *, void **context, MHD_RequestTerminationCode)
    {
        delete static_cast<HttpServer::Exchange *>(*context);
        *context = nullptr;
    }
};

HttpServer::HttpServer(HttpLimits limits, BodyLimit bodyLimit, Serve serve, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_bodyLimit(std::move(bodyLimit))
    , m_serve(std::move(serve))
{
}

HttpServer::~HttpServer()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        for (const auto &[ticket, exchange] : m_waiting) {
            exchange->reply = refusal(503, "SERVICE_STOPPING", "The service is stopping.");
            MHD_resume_connection(exchange->connection);
        }
        m_waiting.clear();
    }
    // Every suspended connection was resumed above, as stopping requires.
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}

quint16 HttpServer::listen(const QHostAddress &address, quint16 port)
{
    sockaddr_in v4 {};
    sockaddr_in6 v6 {};
    const sockaddr *where = nullptr;
    unsigned int flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (address == QHostAddress::Any || address.protocol() == QAbstractSocket::IPv6Protocol) {
        const bool any = address == QHostAddress::Any || address == QHostAddress::AnyIPv6;
        const Q_IPV6ADDR bytes = (any ? QHostAddress(QHostAddress::AnyIPv6) : address).toIPv6Address();
        v6.sin6_family = AF_INET6;
        v6.sin6_port = qToBigEndian(port);
        std::memcpy(&v6.sin6_addr, bytes.c, sizeof bytes.c);
        flags |= any ? MHD_USE_DUAL_STACK : MHD_USE_IPv6;
        where = reinterpret_cast<const sockaddr *>(&v6);
    } else {
        v4.sin_family = AF_INET;
        v4.sin_port = qToBigEndian(port);
        v4.sin_addr.s_addr = qToBigEndian(address.toIPv4Address());
        where = reinterpret_cast<const sockaddr *>(&v4);
    }
    // A connection's memory holds the request line and headers, then buffers
    // the body as it arrives and the answer's headers. Headers beyond it are
    // refused by the library (431); those between the limit and it, here.
    const size_t memory = size_t(m_limits.maxHeaderBytes) + 4 * 1024;
    m_daemon = MHD_start_daemon(flags, port, nullptr, nullptr, &HttpCallbacks::request, this,
                                MHD_OPTION_SOCK_ADDR, where,
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, memory,
                                MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(m_limits.maxConnections),
                                MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(m_limits.idleTimeoutSeconds),
                                MHD_OPTION_NOTIFY_COMPLETED, &HttpCallbacks::completed, this,
                                MHD_OPTION_UNESCAPE_CALLBACK, &keepEscapes, nullptr,
                                MHD_OPTION_END);
    if (!m_daemon)
        return 0;
    const MHD_DaemonInfo *info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

bool HttpServer::handOver(Exchange *exchange)
{
    std::lock_guard lock(m_lock);
    if (m_stopping)
        return false;
    const quint64 ticket = ++m_nextTicket;
    m_waiting.emplace(ticket, exchange);
    MHD_suspend_connection(exchange->connection);
    // Runs on this object's thread; dropped with the object when it is gone.
    QMetaObject::invokeMethod(
        this,
        [this, ticket, request = std::move(exchange->request)]() mutable {
            QPointer<HttpServer> self(this);
            m_serve(std::move(request), [self, ticket](Reply reply) {
                if (self)
                    self->deliver(ticket, std::move(reply));
            });
        },
        Qt::QueuedConnection);
    return true;
}

void HttpServer::deliver(quint64 ticket, Reply reply)
{
    std::lock_guard lock(m_lock);
    const auto found = m_waiting.find(ticket);
    if (found == m_waiting.end())
        return; // answered already, when the server stopped
    found->second->reply = std::move(reply);
    MHD_resume_connection(found->second->connection);
    m_waiting.erase(found);
}

} // namespace tendaro::service
