#include "ApiTestClient.h"

#include "Database.h"
#include "TestService.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

using namespace tendaro::service;

namespace {

// A client speaking raw HTTP, for what no well-behaved client sends.
class RawClient
{
public:
    explicit RawClient(const QUrl &base)
    {
        // Taken as soon as it arrives: a server that refuses closes the
        // connection under a client still writing, and the socket then drops
        // what it had not handed over.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(base.port()));
        m_socket.waitForConnected(5000);
    }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // Writes what it can; a server that refuses may close before all is written.
    void send(const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size() && connected() && m_received.isEmpty(); at += 64 * 1024) {
            m_socket.write(bytes.mid(at, 64 * 1024));
            m_socket.waitForBytesWritten(50);
        }
    }

    // What came back until a whole answer is in, the server closed, or `ms` passed.
    QByteArray answer(int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (m_socket.isOpen())
                m_received += m_socket.readAll();
            const qsizetype end = m_received.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray length = header(m_received.left(end), "content-length");
                if (!length.isEmpty() && m_received.size() >= end + 4 + length.toLongLong())
                    break;
            }
            if (!connected() && m_socket.bytesAvailable() == 0)
                break;
            QTest::qWait(5); // the service answers on this thread
        }
        return m_received;
    }

    // Waits for the server to close the connection.
    bool closedWithin(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (connected() && timer.elapsed() < ms)
            QTest::qWait(20);
        return !connected();
    }

    static int status(const QByteArray &answer) { return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0; }

private:
    static QByteArray header(const QByteArray &head, const QByteArray &name)
    {
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(name + ":"))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }

    QTcpSocket m_socket;
    QByteArray m_received;
};

// Requests sent together from separate clients, each with its own connections.
class Crowd
{
public:
    Crowd(QUrl base, int clients, QString token, QString business)
        : m_base(std::move(base)), m_token(std::move(token)), m_business(std::move(business))
    {
        for (int i = 0; i < clients; ++i)
            m_clients.push_back(std::make_unique<QNetworkAccessManager>());
    }

    // Each client posts `count` bodies one after another; every client starts at once.
    void post(const QString &path, int count, const std::function<QJsonObject(int client, int n)> &body,
              const QByteArray &idempotencyKey = {})
    {
        for (int client = 0; client < int(m_clients.size()); ++client)
            next(path, client, 0, count, body, idempotencyKey);
    }

    bool finished(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_pending > 0 && timer.elapsed() < ms)
            QTest::qWait(10);
        return m_pending == 0;
    }

    QList<int> statuses;
    QList<QJsonObject> answers;

private:
    void next(const QString &path, int client, int n, int count, const std::function<QJsonObject(int, int)> &body,
              const QByteArray &key)
    {
        if (n == count)
            return;
        QUrl url = m_base;
        url.setPath(m_base.path() + path);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        request.setRawHeader("X-Business-Id", m_business.toUtf8());
        if (!key.isEmpty())
            request.setRawHeader("Idempotency-Key", key);
        ++m_pending;
        QNetworkReply *reply = m_clients.at(size_t(client))->post(request, QJsonDocument(body(client, n)).toJson(QJsonDocument::Compact));
        QObject::connect(reply, &QNetworkReply::finished, reply, [=, this] {
            statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answers << QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
            reply->deleteLater();
            --m_pending;
            next(path, client, n + 1, count, body, key);
        });
    }

    QUrl m_base;
    QString m_token;
    QString m_business;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_clients;
    int m_pending = 0;
};

} // namespace

class tst_ServiceTransport : public QObject
{
    Q_OBJECT

private slots:
    void headersOverTheLimitAreRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("mayBeCut");
        QTest::newRow("8 KB, within the limit") << 8 * 1024 << 401 << false;
        QTest::newRow("17 KB") << 17 * 1024 << 431 << false;
        QTest::newRow("64 KB") << 64 * 1024 << 431 << false;
        // Never finished: refused once the headers fill what a connection may
        // hold. The server then closes under a client still writing, and the
        // client's system may throw the answer away with the reset that follows.
        QTest::newRow("64 MB") << 64 * 1024 * 1024 << 431 << true;
    }

    void headersOverTheLimitAreRefused()
    {
        QFETCH(int, size);
        QFETCH(int, status);
        QFETCH(bool, mayBeCut);
        TestService service;
        RawClient client(service.baseUrl());
        client.send("GET /api/v1/auth/me/ HTTP/1.1\r\nHost: localhost\r\nX-Padding: ");
        // Only the first megabyte is offered: a server that kept reading would not answer yet.
        client.send(QByteArray(qMin(size, 1024 * 1024), 'a'));
        if (size <= 1024 * 1024)
            client.send("\r\n\r\n");
        const int answered = RawClient::status(client.answer());
        if (answered == 0 && mayBeCut)
            QVERIFY2(!client.connected(), "the server kept reading headers without end");
        else
            QCOMPARE(answered, status);
    }

    void aBodyDeclaredOverTheLimitIsRefusedUnread_data()
    {
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<qint64>("length");
        QTest::newRow("64 MB") << QByteArray() << qint64(64) * 1024 * 1024;
        QTest::newRow("2 MB, asking to go ahead first") << QByteArray("Expect: 100-continue\r\n") << qint64(2) * 1024 * 1024;
    }

    void aBodyDeclaredOverTheLimitIsRefusedUnread()
    {
        QFETCH(QByteArray, extraHeaders);
        QFETCH(qint64, length);
        TestService service;
        RawClient client(service.baseUrl());
        // Not a byte of the body is sent: the answer must come without it.
        client.send("POST /api/v1/auth/register/ HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" + extraHeaders
                    + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n");
        const QByteArray answer = client.answer();
        QCOMPARE(RawClient::status(answer), 413);
        QVERIFY(answer.contains("PAYLOAD_TOO_LARGE"));
        QCOMPARE(service.service().db().count("SELECT COUNT(*) FROM users"), 0);
    }

    void aBodyWithoutALengthStopsAtTheLimit()
    {
        TestService service;
        auto chunked = [](qint64 total) {
            QByteArray body;
            const QByteArray piece(64 * 1024, ' ');
            for (qint64 sent = 0; sent < total; sent += piece.size())
                body += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            return body;
        };
        const QByteArray head = "POST /api/v1/auth/register/ HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n";

        // A little over: read to its end and refused.
        RawClient over(service.baseUrl());
        over.send(head + chunked(1536 * 1024) + "0\r\n\r\n");
        QCOMPARE(RawClient::status(over.answer()), 413);

        // Far over: cut off, not read to its end.
        RawClient flood(service.baseUrl());
        flood.send(head + chunked(6 * 1024 * 1024));
        QVERIFY(flood.closedWithin(5000));
        QCOMPARE(RawClient::status(flood.answer(100)), 0);

        ApiTestClient api(service);
        QCOMPARE(api.post("/auth/login/", {{"phone", "0711000000"}, {"password", "whatever-it-is"}}).status, 401);
    }

    void idleConnectionsAreClosed()
    {
        TestService service([](ServiceConfig &config) { config.idleTimeoutSeconds = 1; });
        RawClient silent(service.baseUrl());
        QVERIFY(silent.connected());
        QVERIFY(silent.closedWithin(4000));
        // Half a request, then nothing: closed as well.
        RawClient stalled(service.baseUrl());
        stalled.send("POST /api/v1/auth/login/ HTTP/1.1\r\nHost: loc");
        QVERIFY(stalled.closedWithin(4000));
    }

    void connectionsBeyondTheCapWaitForAFreeOne()
    {
        TestService service([](ServiceConfig &config) {
            config.maxConnections = 4;
            config.idleTimeoutSeconds = 1;
        });
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 4; ++i)
            idle.push_back(std::make_unique<RawClient>(service.baseUrl()));
        // Every slot is taken by a client that says nothing; a real one is still
        // answered once the silent ones are closed.
        ApiTestClient api(service);
        QCOMPARE(api.post("/auth/login/", {{"phone", "0711000000"}, {"password", "whatever-it-is"}}).status, 401);
        // It got in only after a silent one was closed.
        const auto closed = std::count_if(idle.begin(), idle.end(), [](const auto &client) { return !client->connected(); });
        QVERIFY(closed >= 1);
        for (const auto &client : idle)
            QVERIFY(client->closedWithin(3000));
    }

    void salesFromManyClientsAtOnceAreEachCountedOnce()
    {
        TestService service;
        ApiTestClient owner(service);
        owner.signUpWithBusiness("0711000200");
        const QString soda = owner.post("/products/", {{"name", "Soda"}, {"price", "60"}, {"stock_qty", 1000}}).object().value("id").toString();

        Crowd crowd(service.baseUrl(), 32, owner.token, owner.businessId);
        crowd.post("/sales/", 5, [&](int client, int n) {
            return QJsonObject{{"client_local_id", QString("sale-%1-%2").arg(client).arg(n)},
                               {"items", QJsonArray{QJsonObject{{"product_id", soda}, {"quantity", 2}, {"unit_price", "60"}}}},
                               {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "120"}}}}};
        });
        QVERIFY(crowd.finished(60000));
        QCOMPARE(crowd.statuses.count(201), 160);
        QCOMPARE(service.service().db().count("SELECT COUNT(*) FROM sales"), 160);
        QCOMPARE(owner.get("/products/" + soda + "/").object().value("stock_qty").toDouble(), 1000.0 - 320);
    }

    void oneKeySentByManyClientsIsOneSale()
    {
        TestService service;
        ApiTestClient owner(service);
        owner.signUpWithBusiness("0711000300");
        Crowd crowd(service.baseUrl(), 8, owner.token, owner.businessId);
        crowd.post("/sales/", 1, [](int, int) {
            return QJsonObject{{"items", QJsonArray{QJsonObject{{"product_name", "Bread"}, {"quantity", 1}, {"unit_price", "65"}}}}};
        }, "5f0c7a8e-0000-4000-8000-000000000001");
        QVERIFY(crowd.finished(30000));
        QCOMPARE(crowd.statuses.count(201), 8);
        for (const QJsonObject &answer : std::as_const(crowd.answers))
            QCOMPARE(answer.value("id"), crowd.answers.first().value("id"));
        QCOMPARE(service.service().db().count("SELECT COUNT(*) FROM sales"), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ServiceTransport)
#include "tst_ServiceTransport.moc"
