/*
 * Gives a test a real HTTP endpoint on loopback whose answers come from a callback. Each incoming
 * request is copied into a SeenRequest, added to a list and handed to the handler, whose
 * ScriptedReply is either written back or turned into a dropped connection. Requests are served
 * from the Qt event loop, so that loop has to run while a client waits. Without a handler the
 * reply is status 200 with an empty JSON object.
 */
#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>

namespace tendaro::testing {

// What the server saw of one request.
struct SeenRequest
{
    QByteArray method;
    QString path; // percent-encoded, as sent
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first match wins. A missing header and one sent without a value both come back empty;
    // hasHeader tells them apart.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    QJsonValue json() const
    {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isObject())
            return doc.object();
        if (doc.isArray())
            return doc.array();
        // An empty or malformed body ends here, which keeps it distinct from a body of {}, an
        // empty object.
        return QJsonValue(QJsonValue::Undefined);
    }
};

struct ScriptedReply
{
    int status = 200;
    QByteArray body = "{}";
    QByteArray contentType = "application/json";
    bool dropConnection = false; // answer nothing at all

    static ScriptedReply json(int status, const QJsonValue &value)
    {
        // A JSON document holds only an array or an object, so a plain value such as 5 goes out as
        // {}.
        QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        return {status, doc.toJson(QJsonDocument::Compact), "application/json", false};
    }
    static ScriptedReply error(int status, const QString &code, const QString &message, const QJsonObject &details = {})
    {
        QJsonObject error{{"code", code}, {"message", message}};
        if (!details.isEmpty())
            error.insert("details", details);
        return json(status, QJsonObject{{"error", error}});
    }
};

// A loopback HTTP server whose answers a test scripts, recording every request.
class ScriptedServer : public QAbstractHttpServer
{
public:
    using Handler = std::function<ScriptedReply(const SeenRequest &)>;

    // Port 0 lets the system pick a free port, so several servers can run side by side; baseUrl
    // carries the number chosen.
    ScriptedServer() { m_port = listen(QHostAddress::LocalHost, 0); }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_port)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<SeenRequest> &requests() const { return m_requests; }
    QStringList paths() const
    {
        QStringList out;
        for (const auto &r : m_requests)
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
    void clear() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        SeenRequest seen;
        seen.method = methodName(request.method());
        QString path = request.url().path(QUrl::FullyEncoded);
        // The prefix is 7 characters long, so /api/v1/products?page=2 is recorded as /products,
        // with page=2 kept in the query.
        if (path.startsWith(QLatin1String("/api/v1")))
            path = path.mid(7);
        seen.path = path;
        seen.query = request.query();
        seen.headers = request.headers();
        seen.body = request.body();
        // Recorded before the handler runs, so a handler that reads requests() during the first
        // request already finds one entry.
        m_requests.append(seen);

        const ScriptedReply reply = m_handler ? m_handler(seen) : ScriptedReply{};
        if (reply.dropConnection) {
            socket->abort();
            // True marks the request as handled although nothing was written; no responder may be
            // made for the aborted socket.
            return true;
        }
        auto responder = makeResponder(request, socket);
        responder.write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    static QByteArray methodName(QHttpServerRequest::Method method)
    {
        switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        default: return "OTHER";
        }
    }

    quint16 m_port = 0;
    Handler m_handler;
    QList<SeenRequest> m_requests;
};

} // namespace tendaro::testing
