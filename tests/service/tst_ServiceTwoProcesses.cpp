#include "ApiTestClient.h"

#include "SqlConnection.h"
#include "TestService.h"
#include "support/Till.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro::service;

namespace {

// Given to each process started here, because a token issued by one has to be accepted by the
// others.
const QByteArray kSecret = "two-processes-sign-with-this-one-key";

// A tendaro-service process on a PostgreSQL database.
class ServiceProcess
{
public:
    // Port 0 lets the system pick a free port, so processes can run side by side; ready() must
    // then be called before base() holds an address. The name keeps the logs apart when processes
    // share a data directory.
    ServiceProcess(const QString &database, const QString &dataDir, const QString &name)
        : m_log(dataDir + QStringLiteral("/") + name + QStringLiteral(".log"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TENDARO_SERVICE_SECRET"), QString::fromLatin1(kSecret));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(m_log);
        m_process.start(QStringLiteral(TENDARO_SERVICE_PROGRAM),
                        {QStringLiteral("--database"), database, QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QStringLiteral("0")});
    }
    // Asks the process to stop and gives it five seconds before killing it. The last wait collects
    // a killed process, so that QProcess is not destroyed while its child still runs.
    ~ServiceProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    // Waits for the line that names the address.
    bool ready(int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        // Stops early when the process has ended, so a failed start is reported at once with its
        // log instead of after the full wait.
        while (m_base.isEmpty() && timer.elapsed() < ms && m_process.state() != QProcess::NotRunning) {
            // Reads whole lines only: half a line could give a cut-off address.
            if (!m_process.canReadLine()) {
                QTest::qWait(20); // events go on: the database link may be in this process
                continue;
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            // The prefix is 13 characters long, its last space included, so mid(13) leaves just
            // the address. Other lines are read and dropped.
            if (line.startsWith(QLatin1String("listening on ")))
                m_base = QUrl(line.mid(13));
        }
        return !m_base.isEmpty();
    }
    QUrl base() const { return m_base; }
    // Reads the log from its beginning on each call, so it holds everything the process has
    // written to standard error so far. Empty if the file cannot be opened.
    QString errors() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString m_log;
    QProcess m_process;
    QUrl m_base;
};

// A loopback link to the database that the test can cut and mend, as a
// database server that goes away and comes back.
class DatabaseLink : public QObject
{
public:
    // Pairs each accepted connection with a new one to the target port and copies bytes both ways.
    // The copying runs on the test's event loop, so a test that blocks without handling events
    // also stalls the database traffic of the process behind the link.
    explicit DatabaseLink(quint16 target) : m_target(target)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                auto *server = new QTcpSocket(this);
                // Moves the socket from the listener to the link, which then owns both ends of the
                // pair.
                client->setParent(this);
                m_sockets << client << server;
                QObject::connect(client, &QTcpSocket::readyRead, server, [=] { server->write(client->readAll()); });
                QObject::connect(server, &QTcpSocket::readyRead, client, [=] { client->write(server->readAll()); });
                // When one end closes, the other is closed too, after its pending bytes are
                // written; neither side is left talking to nobody.
                QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
                QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                server->connectToHost(QHostAddress::LocalHost, m_target);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
        // Kept separately because a closed listener no longer reports its port, and mend() must
        // reopen the same one: the service's connection string names it.
        m_port = m_server.serverPort();
    }
    quint16 port() const { return m_port; }

    // Closes the listener first, so that reconnecting fails as well, then aborts the sockets,
    // which drops them without sending what is still buffered. The socket objects stay children of
    // the link until it is destroyed.
    void cut()
    {
        m_server.close();
        for (QTcpSocket *socket : std::as_const(m_sockets))
            socket->abort();
        m_sockets.clear();
    }
    // Only accepts new connections again; those cut stay dead. False if the port could not be
    // taken back.
    bool mend() { return m_server.listen(QHostAddress::LocalHost, m_port); }

private:
    quint16 m_target;
    quint16 m_port = 0;
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

// One request for burst(). An empty token, business or key leaves its header out.
struct Sent
{
    QUrl base;
    QByteArray method;
    QString path;
    QJsonObject body;
    QString token;
    QString business;
    QByteArray key;
};

// One answer from burst(). Status 0 means that no HTTP answer came; code is empty unless the body
// carries an error.
struct Got
{
    int status = 0;
    QJsonObject data;
    QString code;
    bool replayed = false;
};

// Sends every request at once and waits for all the answers.
QList<Got> burst(const QList<Sent> &requests)
{
    QNetworkAccessManager network;
    // Sized beforehand so that each answer lands at the index of its request, whatever order they
    // arrive in. Callers rely on this to compare neighbours.
    QList<Got> got(requests.size());
    int pending = int(requests.size());
    // Qt itself runs up to six HTTP/1.1 requests at a time for each host and port and queues the
    // rest, so a burst over two processes has about twelve in flight.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const Sent &sent = requests.at(i);
        QUrl url = sent.base;
        url.setPath(sent.base.path() + sent.path);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!sent.token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + sent.token.toUtf8());
        if (!sent.business.isEmpty())
            request.setRawHeader("X-Business-Id", sent.business.toUtf8());
        if (!sent.key.isEmpty())
            request.setRawHeader("Idempotency-Key", sent.key);
        QNetworkReply *reply = network.sendCustomRequest(request, sent.method, QJsonDocument(sent.body).toJson(QJsonDocument::Compact));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &got, &pending, i] {
            const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
            got[i] = Got{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), body.value("data").toObject(),
                         body.value("error").toObject().value("code").toString(), reply->rawHeader("Idempotent-Replayed") == "true"};
            --pending;
            reply->deleteLater();
        });
    }
    QElapsedTimer timer;
    timer.start();
    // Handles events while waiting, which the replies need to finish. After a minute, requests
    // still unanswered keep status 0 and fail the caller's checks.
    while (pending > 0 && timer.elapsed() < 60000)
        QTest::qWait(10);
    return got;
}

// Priced at 10 like the products of newProduct(), and paid in full: a quantity of 3 gives a
// payment of "30". The key becomes client_local_id, by which a repeated sale is recognised.
QJsonObject saleOf(const QString &key, const QString &product, double quantity)
{
    return QJsonObject{{"client_local_id", key},
                       {"items", QJsonArray{QJsonObject{{"product_id", product}, {"quantity", quantity}, {"unit_price", "10"}}}},
                       {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", QString::number(10 * quantity)}}}}};
}

// What two tills and the service show after the same day of trade.
struct Trade
{
    // Also holds one "waiting" entry for each till, so that unsent work shows up in the same
    // comparison.
    QMap<QString, QString> sales; // key: status and total, as each till lists it
    QMap<QString, double> stock;  // product: stock on each till
    QJsonObject summary;
    QJsonObject mix;
    QJsonArray top;
};

// Two tills, the first on `first`, the second on `second`: products made on
// one, sales on both, a void on each, syncs between; then what each lists
// and the service reports.
Trade trade(const QUrl &first, const QUrl &second, const std::function<QString(const QString &)> &codes)
{
    using namespace tendaro;
    using namespace tendaro::testing;
    ApiTestClient owner(first, codes);
    owner.signUpWithBusiness("0711000400", "Duka la Tills");
    Till a(first, owner.token, owner.businessId, 10000);
    Till b(second, owner.token, owner.businessId, 10000);
    for (const char *name : {"Bread", "Chai", "Sugar"})
        run(a.store->createProduct({{"name", name}, {"price", "50.00"}, {"stock_qty", 100}}));
    // The first till goes first, so that its products are on the service when the second asks for
    // them. Without them the second would have an empty list to pick from below, and the remainder
    // by its size would divide by zero.
    a.trySync();
    b.trySync();
    for (int i = 0; i < 6; ++i) {
        for (Till *till : {&a, &b}) {
            const QList<Product> products = run(till->store->lookupProducts("", {}));
            SaleInput input;
            input.client_local_id = QStringLiteral("%1-sale-%2").arg(till == &a ? "a" : "b").arg(i);
            // The second till is one product ahead, so both sell different products in the same
            // round: with three products, round 0 takes indexes 0 and 1, round 5 takes 2 and 0.
            const Product &product = products.at((i + (till == &a ? 0 : 1)) % products.size());
            input.items = {SaleItem{product.id, product.client_local_id, product.name, double(1 + i % 2), product.price}};
            input.payment_method = i % 3 == 0 ? QStringLiteral("mpesa") : QStringLiteral("cash");
            run(till->store->createSale(input));
            // Syncs after rounds 1, 3 and 5 only, so that sales of two rounds can meet in one
            // sync.
            if (i % 2)
                till->trySync();
        }
    }
    run(a.store->voidSale("a-sale-1"));
    run(b.store->voidSale("b-sale-4"));
    // One round is not enough: the first till syncs before the second has sent its void, and sees
    // it only in the next round.
    for (int round = 0; round < 3; ++round) {
        a.trySync();
        b.trySync();
    }
    Trade trade;
    for (Till *till : {&a, &b}) {
        const QString which = till == &a ? QStringLiteral("a: ") : QStringLiteral("b: ");
        for (const Sale &sale : run(till->store->listSales({})).rows)
            trade.sales.insert(which + sale.client_local_id, sale.status + QLatin1Char(' ') + sale.total);
        for (const Product &product : run(till->store->listProducts({})).rows)
            trade.stock.insert(which + product.name, product.stock_qty);
        trade.sales.insert(which + QStringLiteral("waiting"), QString::number(till->waiting()));
    }
    // Wide enough to cover the sales whatever day the test runs.
    const QUrlQuery range(QStringLiteral("start=2000-01-01&end=2100-01-01"));
    trade.summary = owner.get(QStringLiteral("/reports/summary/"), range).object();
    trade.mix = owner.get(QStringLiteral("/reports/payment-mix/"), range).object().value("amounts").toObject();
    for (const QJsonValue &row : owner.get(QStringLiteral("/reports/top-products/"), range).list()) {
        QJsonObject line = row.toObject();
        line.remove(QStringLiteral("product_id")); // the service's own ids
        trade.top.append(line);
    }
    trade.summary.remove(QStringLiteral("start"));
    trade.summary.remove(QStringLiteral("end"));
    return trade;
}

} // namespace

// Two service processes on one PostgreSQL database behave as one service.
class tst_ServiceTwoProcesses : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    QTemporaryDir m_dir;
    std::unique_ptr<ServiceProcess> m_a;
    std::unique_ptr<ServiceProcess> m_b;
    std::unique_ptr<ApiTestClient> m_owner;

    // The returned function holds a copy of the path and looks for sign-in codes in the data
    // directory that the two main processes share.
    std::function<QString(const QString &)> codes() const
    {
        const QString dir = m_dir.path();
        return [dir](const QString &phone) { return TestService::lastCodeIn(dir, phone); };
    }
    std::unique_ptr<ApiTestClient> client(const ServiceProcess &process) const
    {
        return std::make_unique<ApiTestClient>(process.base(), codes());
    }
    // Opens a fresh connection straight to the database, past both services, so it sees what is
    // really committed, and works even while DatabaseLink is cut.
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return PgConnection(m_database->connection()).rows(statement, params);
    }
    // The statement must name its result n. A missing row or another name reads as 0, not as an
    // error.
    qint64 count(const QString &statement, const QVariantList &params = {})
    {
        return sql(statement, params).value(0).value("n").toLongLong();
    }
    // Returns the service's id for the product, or an empty string if it was not created.
    QString newProduct(const QString &name, double stock)
    {
        return m_owner->post("/products/", {{"name", name}, {"price", "10"}, {"stock_qty", stock}}).object().value("id").toString();
    }
    double stockOf(const QString &product)
    {
        return sql("SELECT stock_qty FROM products WHERE id = $1", {product}).value(0).value("stock_qty").toDouble();
    }

private slots:
    void initTestCase()
    {
        if (!TestDatabase::available())
            QSKIP("runs on PostgreSQL only (the _postgres test)");
        m_database = std::make_unique<TestDatabase>();
        // Both start at once on an empty database: one of them lays out the schema.
        m_a = std::make_unique<ServiceProcess>(m_database->connection(), m_dir.path(), "a");
        m_b = std::make_unique<ServiceProcess>(m_database->connection(), m_dir.path(), "b");
        // Waits only after both have been started; waiting for one before starting the other would
        // remove the race this sets up.
        QVERIFY2(m_a->ready(), qPrintable(m_a->errors()));
        QVERIFY2(m_b->ready(), qPrintable(m_b->errors()));
        // A migration recorded by both processes would leave its number twice, making the plain
        // count larger than the distinct one.
        QCOMPARE(count("SELECT COUNT(*) AS n FROM schema_migrations"), count("SELECT COUNT(DISTINCT number) AS n FROM schema_migrations"));
        QVERIFY(count("SELECT COUNT(*) AS n FROM schema_migrations") >= 2);
        QCOMPARE(count("SELECT COUNT(*) AS n FROM legal_documents"), 2);

        m_owner = client(*m_a);
        m_owner->signUpWithBusiness("0711000100", "Duka Moja");
        QVERIFY(!m_owner->businessId.isEmpty());
    }

    void theSameSalesThroughBothAreStoredOnce()
    {
        const QString product = newProduct("Soda", 1000);
        QList<Sent> sent;
        double sold = 0;
        // Quantities run 1, 2, 3 and repeat, so 24 sales take 48 and the stock should end at 952,
        // though 48 requests are sent.
        for (int i = 0; i < 24; ++i) {
            const QJsonObject sale = saleOf(QString("same-%1").arg(i), product, 1 + i % 3);
            sold += 1 + i % 3;
            // Half with an Idempotency-Key, as the terminal sends, half with the till's key alone.
            const QByteArray key = i % 2 ? QByteArray() : QString("key-%1").arg(i).toUtf8();
            for (const ServiceProcess *process : {m_a.get(), m_b.get()})
                sent << Sent{process->base(), "POST", "/sales/", sale, m_owner->token, m_owner->businessId, key};
        }
        const QList<Got> got = burst(sent);
        // Answers come in pairs, one from each process: index i belongs to sale i / 2. So i % 4 ==
        // 0 picks the even sales, which are those sent with an Idempotency-Key.
        for (qsizetype i = 0; i < got.size(); i += 2) {
            QVERIFY2(got[i].status / 100 == 2 && got[i + 1].status / 100 == 2,
                     qPrintable(QString("%1 %2 %3").arg(got[i].status).arg(got[i + 1].status).arg(got[i].code + got[i + 1].code)));
            QCOMPARE(got[i].data.value("id"), got[i + 1].data.value("id"));
            // With a key, the second answer is the first one's; without, the stored sale.
            if (i % 4 == 0)
                QVERIFY(got[i].replayed != got[i + 1].replayed);
        }
        QCOMPARE(count("SELECT COUNT(*) AS n FROM sales WHERE client_local_id LIKE 'same-%'"), 24);
        QCOMPARE(count("SELECT COUNT(DISTINCT client_local_id) AS n FROM sales WHERE client_local_id LIKE 'same-%'"), 24);
        QCOMPARE(stockOf(product), 1000 - sold);
    }

    void conflictingStockChangesLeaveTheStockExact()
    {
        const QString product = newProduct("Unga", 500);
        QStringList earlier;
        for (int i = 0; i < 12; ++i)
            earlier << m_owner->post("/sales/", saleOf(QString("early-%1").arg(i), product, 1)).object().value("id").toString();
        QCOMPARE(stockOf(product), 488.0);

        // New sales through both, and each earlier sale voided through both at once.
        QList<Sent> sent;
        for (int i = 0; i < 30; ++i)
            sent << Sent{(i % 2 ? m_b : m_a)->base(), "POST", "/sales/", saleOf(QString("busy-%1").arg(i), product, 2), m_owner->token,
                         m_owner->businessId, {}};
        for (const QString &id : std::as_const(earlier))
            for (const ServiceProcess *process : {m_a.get(), m_b.get()})
                sent << Sent{process->base(), "DELETE", "/sales/" + id + "/", {}, m_owner->token, m_owner->businessId, {}};
        const QList<Got> got = burst(sent);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(got[i].status, 201);
        // The first 30 answers are sales; after them come the voids, two for each earlier sale.
        for (qsizetype i = 30; i < got.size(); i += 2) {
            // One void each: the other finds it done.
            QCOMPARE(QList<int>({got[i].status, got[i + 1].status}).count(200), 1);
            QVERIFY(got[i].code == "ALREADY_VOID" || got[i + 1].code == "ALREADY_VOID");
        }
        // From 488, thirty sales of 2 take 60 and twelve voids give back 12, leaving 440. A void
        // counted twice would end higher, and a lost update would miss the figure too.
        QCOMPARE(stockOf(product), 500.0 - 60);
        QCOMPARE(count("SELECT COUNT(*) AS n FROM sales WHERE client_local_id LIKE 'early-%' AND status = 'void'"), 12);
    }

    // Tills that each gave back part of one sale offline sync at once through
    // both processes: the notes are weighed one after the other, so no more
    // comes back than was sold.
    void creditNotesForOneSaleThroughBothNeverGiveBackMore()
    {
        const QString product = newProduct("Maziwa", 100);
        const QJsonObject sale = m_owner->post("/sales/", saleOf("refunded", product, 10)).object();
        QCOMPARE(stockOf(product), 90.0);
        QList<Sent> sent;
        for (int i = 0; i < 10; ++i) {
            const QJsonObject note{{"client_local_id", QString("cn-both-%1").arg(i)},
                                   {"sale_id", sale.value("id")},
                                   {"items", QJsonArray{QJsonObject{{"line", 0}, {"quantity", 2}, {"amount", "20.00"}, {"vat", "0.00"}, {"restock", true}}}},
                                   {"tenders", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "20.00"}}}},
                                   {"total", "20.00"}, {"vat", "0.00"}, {"reason", "expired"}};
            sent << Sent{(i % 2 ? m_b : m_a)->base(), "POST", "/sync/credit_note/", {{"action", "create"}, {"payload", note}},
                         m_owner->token, m_owner->businessId, {}};
        }
        const QList<Got> got = burst(sent);
        int taken = 0;
        for (const Got &answer : got) {
            QVERIFY2(answer.status == 201 || (answer.status == 409 && answer.code == "REFUND_EXCEEDS_SALE"),
                     qPrintable(QString::number(answer.status) + answer.code));
            taken += answer.status == 201;
        }
        QCOMPARE(taken, 5);
        QCOMPARE(count("SELECT COUNT(*) AS n FROM credit_notes WHERE client_local_id LIKE 'cn-both-%'"), 5);
        QCOMPARE(stockOf(product), 100.0);
    }

    void tillsRegisteringAtOnceGetDifferentNumbers()
    {
        QList<Sent> sent;
        for (int i = 0; i < 10; ++i)
            sent << Sent{(i % 2 ? m_b : m_a)->base(), "POST", "/tills/", {{"device_id", QString("device-%1").arg(i)}}, m_owner->token,
                         m_owner->businessId, {}};
        // One device through both at once: one number.
        for (const ServiceProcess *process : {m_a.get(), m_b.get()})
            sent << Sent{process->base(), "POST", "/tills/", {{"device_id", "device-twice"}}, m_owner->token, m_owner->businessId, {}};
        const QList<Got> got = burst(sent);
        QSet<int> numbers;
        for (const Got &answer : got) {
            QVERIFY2(answer.status / 100 == 2, qPrintable(QString::number(answer.status) + answer.code));
            numbers.insert(answer.data.value("number").toInt());
        }
        QCOMPARE(got[10].data.value("number"), got[11].data.value("number"));
        QCOMPARE(numbers.size(), 11);
        QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), 1);
        QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 11);
    }

    void aSessionReplacedThroughTheOtherIsRefusedByBoth()
    {
        auto first = client(*m_a);
        first->signUp("0711000200");
        auto second = client(*m_b);
        QCOMPARE(second->signIn("0711000200").status, 200);

        for (const ServiceProcess *process : {m_a.get(), m_b.get()}) {
            ApiTestClient old(process->base(), codes());
            old.token = first->token;
            const ApiAnswer replaced = old.get("/auth/me/");
            QCOMPARE(replaced.status, 401);
            QCOMPARE(replaced.code(), "SESSION_REPLACED");
            // The refresh token has to be refused as well, or the replaced session could renew
            // itself.
            const ApiAnswer refresh = old.post("/auth/refresh/", {{"refresh_token", first->refreshToken}});
            QCOMPARE(refresh.code(), "SESSION_REPLACED");
            ApiTestClient current(process->base(), codes());
            current.token = second->token;
            QCOMPARE(current.get("/auth/me/").status, 200);
        }

        // Two sign-ins at the same moment, one through each: one session stands.
        const QJsonObject credentials{{"phone", "0711000200"}, {"password", "secret-pass-1"}};
        // Whichever sign-in comes second ends the session of the first, so both are answered 200
        // though only one token goes on working.
        const QList<Got> got = burst({Sent{m_a->base(), "POST", "/auth/login/", credentials, {}, {}, {}},
                                      Sent{m_b->base(), "POST", "/auth/login/", credentials, {}, {}, {}}});
        QCOMPARE(got[0].status, 200);
        QCOMPARE(got[1].status, 200);
        QStringList working;
        // Tries both tokens on both processes, four requests in all. Two successes alone could
        // also mean that each process accepts a different token, so the two are compared below.
        for (const Got &answer : got) {
            for (const ServiceProcess *process : {m_a.get(), m_b.get()}) {
                ApiTestClient user(process->base(), codes());
                user.token = answer.data.value("access_token").toString();
                if (user.get("/auth/me/").status == 200)
                    working << user.token;
            }
        }
        QCOMPARE(working.size(), 2); // the same one token, on both processes
        QCOMPARE(working.at(0), working.at(1));
        QCOMPARE(count("SELECT COUNT(*) AS n FROM sessions s JOIN users u ON u.id = s.user_id "
                       "WHERE u.phone = '0711000200' AND s.revoked_at IS NULL"),
                 1);
    }

    void aSignInLimitReachedHalfOnEachIsShared()
    {
        auto user = client(*m_a);
        user->signUp("0711000300", "right-password");
        auto onA = client(*m_a);
        auto onB = client(*m_b);
        auto wrong = [](ApiTestClient &api) { return api.post("/auth/login/", {{"phone", "0711000300"}, {"password", "wrong-password"}}); };
        // Three failures go to the first process and two to the second. Neither reaches five
        // alone, so the refusals below come only if the count is shared.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(wrong(i % 2 ? *onB : *onA).status, 401);
        // The fifth failure, through either, locked the phone for both.
        for (ApiTestClient *api : {onA.get(), onB.get()}) {
            const ApiAnswer locked = wrong(*api);
            QCOMPARE(locked.status, 429);
            QCOMPARE(locked.code(), "TOO_MANY_ATTEMPTS");
            // Once locked, even the right password is refused.
            QCOMPARE(api->signIn("0711000300", "right-password").status, 429);
        }
    }

    void theDatabaseGoingAwayIsAnsweredAndOutlived()
    {
        const QString cluster = TestDatabase::clusterConnection();
        // Without a port in the connection string the capture is empty and reads as 0, which the
        // next line rejects.
        const auto port = QRegularExpression("port=(\\d+)").match(cluster).captured(1).toUShort();
        QVERIFY(port > 0);
        DatabaseLink link(port);
        QString through = m_database->connection();
        // Only the process started here goes through the link; the two main ones and sql() keep
        // their direct connection.
        through.replace(QRegularExpression("port=\\d+"), QString("port=%1").arg(link.port()));
        QTemporaryDir dir;
        ServiceProcess c(through, dir.path(), "c");
        QVERIFY2(c.ready(), qPrintable(c.errors()));
        ApiTestClient api(c.base(), codes());
        // A token issued by another process works here, since the key and the database are the
        // same. No sign-in is needed.
        api.token = m_owner->token;
        api.businessId = m_owner->businessId;
        QCOMPARE(api.get("/auth/me/").status, 200);
        const QString product = newProduct("Chai", 50);

        link.cut();
        QElapsedTimer timer;
        timer.start();
        const ApiAnswer down = api.get("/auth/me/");
        QCOMPARE(down.status, 503);
        QCOMPARE(down.code(), "SERVICE_UNAVAILABLE");
        QVERIFY(down.headers.contains("retry-after"));
        // Sent again under the same key once the link is back. The 201 and the stock of 49 then
        // show that this attempt left nothing behind.
        const ApiAnswer sale = api.post("/sales/", saleOf("outage-1", product, 1));
        QCOMPARE(sale.status, 503);
        QVERIFY2(timer.elapsed() < 10000, "answered at once, not held");
        QVERIFY(c.errors().contains("out of reach"));
        QCOMPARE(count("SELECT COUNT(*) AS n FROM sales WHERE client_local_id = 'outage-1'"), 0);

        QVERIFY(link.mend());
        // Back within moments, on fresh connections.
        QTRY_COMPARE_WITH_TIMEOUT(api.get("/auth/me/").status, 200, 10000);
        QCOMPARE(api.post("/sales/", saleOf("outage-1", product, 1)).status, 201);
        QCOMPARE(count("SELECT COUNT(*) AS n FROM sales WHERE client_local_id = 'outage-1'"), 1);
        QCOMPARE(stockOf(product), 49.0);
    }

    void tillsTradeAsTheyDoOnSqlite()
    {
        // The same day of trade: both tills on one SQLite service, then each
        // till on its own process of the PostgreSQL pair.
        TestService sqlite([](ServiceConfig &config) { config.database.clear(); });
        const QString sqliteDir = sqlite.dataDir();
        const Trade expected = trade(sqlite.baseUrl(), sqlite.baseUrl(),
                                     [sqliteDir](const QString &phone) { return TestService::lastCodeIn(sqliteDir, phone); });
        const Trade got = trade(m_a->base(), m_b->base(), codes());

        // Twelve sales and the "waiting" entry make 13 for each till. These checks on the SQLite
        // run come first, so that two equally empty results cannot pass as equal.
        QCOMPARE(expected.sales.size(), 2 * 13);
        QCOMPARE(expected.sales.value("b: a-sale-1").section(' ', 0, 0), "void");
        QCOMPARE(expected.sales.value("a: b-sale-4").section(' ', 0, 0), "void");
        QCOMPARE(expected.sales.value("a: waiting"), "0");
        QCOMPARE(got.sales, expected.sales);
        QCOMPARE(got.stock, expected.stock);
        QCOMPARE(got.summary, expected.summary);
        QCOMPARE(got.mix, expected.mix);
        QCOMPARE(got.top, expected.top);
        // Twelve sales less the two voided ones.
        QCOMPARE(expected.summary.value("total_transactions").toInt(), 10);
    }

    void cleanupTestCase()
    {
        // The processes go before the database, so that neither still uses it when it is removed.
        // After a skipped start the pointers are empty and resetting them does nothing.
        m_owner.reset();
        m_a.reset();
        m_b.reset();
        m_database.reset();
    }
};

QTEST_GUILESS_MAIN(tst_ServiceTwoProcesses)
#include "tst_ServiceTwoProcesses.moc"
