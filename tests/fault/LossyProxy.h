#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

namespace tendaro::testing {

// What becomes of one exchange passing through the proxy. In every case but
// Pass the service has handled the request before the till hears anything.
enum class Fate {
    Pass, // the answer goes back as it came
    Drop, // the connection closes without a byte of the answer
    Cut, // the answer breaks off halfway
    Hold, // nothing comes back; the connection stays open until the till gives up
};

struct ProxiedExchange
{
    QByteArray method;
    QByteArray path; // as sent, with the query
    QByteArray idempotencyKey;
    QByteArray body;
    Fate fate = Fate::Pass;
};

// A loopback HTTP proxy in front of the service that loses or holds answers
// after the service has handled the request. One request per connection: it
// asks both sides to close after each exchange.
class LossyProxy
{
public:
    using Policy = std::function<Fate(const ProxiedExchange &)>;
    using Hook = std::function<void(const ProxiedExchange &)>;

    explicit LossyProxy(quint16 upstreamPort)
        : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort())); }
    void setPolicy(Policy policy) { m_policy = std::move(policy); }
    // Runs once the service's answer is in, before its fate is applied.
    void setBeforeAnswer(Hook hook) { m_beforeAnswer = std::move(hook); }
    const QList<ProxiedExchange> &exchanges() const { return m_exchanges; }
    int count(Fate fate) const
    {
        return int(std::count_if(
            m_exchanges.begin(), m_exchanges.end(), [fate](const ProxiedExchange &e) { return e.fate == fate; }));
    }

private:
    struct Exchange
    {
        // As sockets in general: a socket signals while it is destroyed, when
        // it is no longer a QTcpSocket, and the pointer is read then.
        QPointer<QAbstractSocket> client;
        QPointer<QAbstractSocket> upstream;
        QByteArray request;
        QByteArray answer;
        ProxiedExchange info;
        bool sent = false;
        bool answered = false;
    };

    // Headers end, and the whole message is in when its length says so
    // (or, with neither length nor chunks, when the sender closes).
    static qsizetype headerEnd(const QByteArray &message) { return message.indexOf("\r\n\r\n"); }
    static QByteArray header(const QByteArray &message, const QByteArray &name)
    {
        const qsizetype end = headerEnd(message);
        for (const QByteArray &line : message.left(end).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    static bool complete(const QByteArray &message, bool isRequest)
    {
        const qsizetype end = headerEnd(message);
        if (end < 0)
            return false;
        const QByteArray length = header(message, "Content-Length");
        if (!length.isEmpty())
            return message.size() - (end + 4) >= length.toLongLong();
        if (header(message, "Transfer-Encoding").toLower().contains("chunked"))
            return message.endsWith("0\r\n\r\n");
        return isRequest; // a request without a body
    }
    // The same message, asking the other side to close after it.
    static QByteArray closing(const QByteArray &message)
    {
        const qsizetype end = headerEnd(message);
        QList<QByteArray> kept;
        for (QByteArray line : message.left(end).split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.trimmed().toLower().startsWith("connection:"))
                kept << line;
        }
        kept << "Connection: close";
        return kept.join("\r\n") + "\r\n\r\n" + message.mid(end + 4);
    }

    void accept(QTcpSocket *client)
    {
        auto exchange = std::make_shared<Exchange>();
        exchange->client = client;
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, exchange] { readRequest(exchange); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [exchange] {
            // The till gave up (or was told): nothing more to do for it.
            if (exchange->upstream && !exchange->answered)
                exchange->upstream->abort();
            if (exchange->client)
                exchange->client->deleteLater();
        });
    }

    void readRequest(const std::shared_ptr<Exchange> &exchange)
    {
        exchange->request += exchange->client->readAll();
        if (exchange->sent || !complete(exchange->request, true))
            return;
        exchange->sent = true;
        const QByteArray firstLine = exchange->request.left(exchange->request.indexOf("\r\n"));
        const QList<QByteArray> parts = firstLine.split(' ');
        exchange->info.method = parts.value(0);
        exchange->info.path = parts.value(1);
        exchange->info.idempotencyKey = header(exchange->request, "Idempotency-Key");
        exchange->info.body = exchange->request.mid(headerEnd(exchange->request) + 4);
        exchange->info.fate = m_policy ? m_policy(exchange->info) : Fate::Pass;

        auto *upstream = new QTcpSocket(&m_server);
        exchange->upstream = upstream;
        QObject::connect(upstream, &QTcpSocket::connected, upstream,
            [exchange] { exchange->upstream->write(closing(exchange->request)); });
        QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [this, exchange] {
            exchange->answer += exchange->upstream->readAll();
            if (complete(exchange->answer, false))
                answer(exchange);
        });
        QObject::connect(upstream, &QTcpSocket::disconnected, upstream, [this, exchange] {
            if (!exchange->answer.isEmpty())
                answer(exchange);
            if (exchange->upstream)
                exchange->upstream->deleteLater();
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }

    void answer(const std::shared_ptr<Exchange> &exchange)
    {
        if (exchange->answered)
            return;
        exchange->answered = true;
        m_exchanges.append(exchange->info);
        if (m_beforeAnswer)
            m_beforeAnswer(exchange->info);
        QAbstractSocket *client = exchange->client;
        if (!client)
            return;
        const QByteArray answer = closing(exchange->answer);
        switch (exchange->info.fate) {
        case Fate::Pass:
            client->write(answer);
            client->disconnectFromHost();
            break;
        case Fate::Drop:
            client->disconnectFromHost();
            break;
        case Fate::Cut:
            client->write(answer.left(headerEnd(answer) + 4 + (answer.size() - headerEnd(answer) - 4) / 2));
            client->disconnectFromHost();
            break;
        case Fate::Hold:
            break;
        }
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    Policy m_policy;
    Hook m_beforeAnswer;
    QList<ProxiedExchange> m_exchanges;
};

} // namespace tendaro::testing
