// Sales from many tills at once against a fresh reference service over
// loopback, beside a bare answer of the same size from the same HTTP library
// (GNU libmicrohttpd, answering from its own thread) in the same run; and
// sales from 32 tills to tendaro-service processes on SQLite (one process)
// and on PostgreSQL (one and two processes on one database, in a throwaway
// cluster that the run starts and stops).
#include "Database.h"
#include "TestService.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#endif
#include <microhttpd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace tendaro;

namespace {

// A default Answer, status 0, is what send returns when no full reply comes; load counts it as an
// error, since it lies outside 200 to 299.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// One kept-alive connection, used from one thread with blocking reads.
class Connection
{
public:
    explicit Connection(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // connectToHost only begins the connection, so this blocks until it is up or five seconds
        // pass. The result is not looked at here: without a connection the first send gets nothing
        // to read and returns status 0.
        m_socket.waitForConnected(5000);
    }

    Answer send(const QByteArray &method, const QByteArray &path, const QByteArray &body, const QByteArrayList &headers = {})
    {
        // The request is written by hand, with Content-Length always present, 0 for a GET without
        // a body. HTTP/1.1 keeps the connection open by default, so the next send can reuse the
        // socket.
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        for (const QByteArray &header : headers)
            request += header + "\r\n";
        m_socket.write(request + "\r\n" + body);
        QByteArray received;
        for (;;) {
            // The limit holds for each wait, not for the whole reply. It also returns false when
            // the peer closes the connection.
            if (!m_socket.waitForReadyRead(60000))
                return {};
            received += m_socket.readAll();
            // A reply can arrive in pieces, so nothing is parsed until the blank line that ends
            // the headers is in.
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            // Header names are case-insensitive, so the search runs on a lowered copy; lowering
            // keeps the length, and the position also fits the original. The 15 is the length of
            // "content-length:".
            const qsizetype at = received.toLower().indexOf("content-length:");
            const qint64 length = at < 0 ? 0 : received.mid(at + 15, received.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            // The 4 is the blank line's own bytes. With the headers ending at 100 and a length of
            // 42, reading goes on until 146 bytes are there.
            if (received.size() < end + 4 + length)
                continue;
            // In "HTTP/1.1 201 Created" the status is the three characters from offset 9.
            return {received.mid(9, 3).toInt(), received.mid(end + 4, length)};
        }
    }

private:
    QTcpSocket m_socket;
};

// Runs the work on a thread of its own while this thread serves the service.
void whileServing(const std::function<void()> &work)
{
    QEventLoop loop;
    std::thread worker([&] {
        work();
        // Queued, so the quit is carried out by the loop's own thread. Work that ends before exec
        // begins leaves the event waiting there, whereas a direct quit at that moment would be
        // lost.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    // The worker holds a reference to the loop, so it must have ended before the loop goes out of
    // scope.
    worker.join();
}

// The result of one load run. The rate and the percentiles take in failed requests too, so they
// mean little unless errors is 0.
struct Figures
{
    double rps = 0;
    double p50 = 0; // milliseconds
    double p99 = 0;
    int errors = 0;
};

// `clients` threads, each on its own connection, send `each` requests one
// after another, all starting together.
Figures load(quint16 port, int clients, int each, const std::function<Answer(Connection &, int client, int n)> &request,
             bool serve, const std::function<quint16(int client)> &portFor = {})
{
    // One list per client, all made before the threads start: each thread appends only to its own,
    // so no lock is needed.
    std::vector<std::vector<qint64>> times(static_cast<size_t>(clients));
    std::atomic<int> errors{0};
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    QElapsedTimer wall;
    auto run = [&] {
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back([&, client] {
                // The connection is made inside the thread that uses it, because a Qt socket
                // belongs to the thread that creates it. portFor, when given, takes the place of
                // port.
                Connection connection(portFor ? portFor(client) : port);
                ++ready;
                // Held here until every client has its connection, so connecting is in neither the
                // latencies nor the wall time.
                while (!go)
                    std::this_thread::yield();
                QElapsedTimer timer;
                for (int n = 0; n < each; ++n) {
                    // The time covers the whole callback: building the request as well as sending
                    // it and reading the answer.
                    timer.start();
                    const Answer answer = request(connection, client, n);
                    times[size_t(client)].push_back(timer.nsecsElapsed());
                    if (answer.status < 200 || answer.status >= 300)
                        ++errors;
                }
            });
        }
        while (ready < clients)
            std::this_thread::yield();
        // Started before the gate opens, so no request can fall outside the measured time.
        wall.start();
        go = true;
        for (std::thread &thread : threads)
            thread.join();
    };
    // Needed when the service under load lives on the calling thread. A server with its own thread
    // or process answers without it, and this thread just joins the clients.
    if (serve)
        whileServing(run);
    else
        run();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::vector<qint64> all;
    for (const auto &list : times)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.rps = double(all.size()) / seconds;
    // Percentiles are picked by position in the sorted times: of 800, p50 is at index 400 and p99
    // at 800 * 99 / 100 = 792. An empty list makes at() throw, so clients and each must both be at
    // least 1.
    figures.p50 = double(all.at(all.size() / 2)) / 1e6;
    figures.p99 = double(all.at(std::min(all.size() - 1, all.size() * 99 / 100))) / 1e6;
    figures.errors = errors;
    return figures;
}

// A body that is not JSON, or has no "data" object, gives an empty object, so a failed call shows
// up in the callers as an empty string.
QJsonObject dataOf(const Answer &answer) { return QJsonDocument::fromJson(answer.body).object().value("data").toObject(); }

// Signs an owner up (the service answers the code: it runs for development)
// and opens a business; gives the token and the business's id.
std::pair<QByteArray, QByteArray> openShop(Connection &api, const QString &phone, const QString &name)
{
    const QString otp = dataOf(api.send("POST", "/api/v1/auth/register/",
                                        QJsonDocument(QJsonObject{{"full_name", "Load Owner"}, {"phone", phone}, {"password", "secret-pass-1"}})
                                            .toJson(QJsonDocument::Compact)))
                            .value("otp").toString();
    const QByteArray token = dataOf(api.send("POST", "/api/v1/auth/register/verify/",
                                             QJsonDocument(QJsonObject{{"phone", phone}, {"otp", otp}}).toJson(QJsonDocument::Compact)))
                                 .value("access_token").toString().toUtf8();
    const QByteArray business = dataOf(api.send("POST", "/api/v1/businesses/", QJsonDocument(QJsonObject{{"name", name}}).toJson(QJsonDocument::Compact),
                                                {"Authorization: Bearer " + token}))
                                    .value("id").toString().toUtf8();
    return {token, business};
}

// A fresh service with an owner, a business and one product with stock.
struct Shop
{
    // The codes have to be exposed, because openShop reads the one-time code out of the sign-up
    // answer.
    service::TestService service{&service::TestService::exposeCodes};
    QByteArray token;
    QByteArray business;
    QByteArray product;
    QByteArray sampleAnswer; // a sale's answer, for the size of the bare one

    Shop()
    {
        // Setup uses blocking calls to a service on this same thread, so it has to run through
        // whileServing.
        whileServing([this] {
            Connection api(service.service().port());
            std::tie(token, business) = openShop(api, "0711000777", "Load Duka");
            product = dataOf(api.send("POST", "/api/v1/products/", R"({"name":"Soda 500ml","price":"60","stock_qty":1000000})",
                                      headers()))
                          .value("id").toString().toUtf8();
            // This sale stays in the database: one row and one unit of stock, which
            // BM_SalesFromManyTills subtracts in its check.
            sampleAnswer = api.send("POST", "/api/v1/sales/", sale("sale-sample"), headers()).body;
        });
    }

    QByteArrayList headers() const { return {"Authorization: Bearer " + token, "X-Business-Id: " + business}; }

    // One unit at 60.00 paid with 60.00 in cash, so total and payment agree. The key is the sale's
    // client_local_id; callers build it from client and number so that no two sales of a run share
    // one.
    QByteArray sale(const QString &key) const
    {
        return QJsonDocument(QJsonObject{{"client_local_id", key},
                                         {"items", QJsonArray{QJsonObject{{"product_id", QString::fromUtf8(product)},
                                                                          {"quantity", 1},
                                                                          {"unit_price", "60.00"}}}},
                                         {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "60.00"}}}}})
            .toJson(QJsonDocument::Compact);
    }
};

// libmicrohttpd alone: a fixed answer from its own thread, the body read and dropped.
class BareServer
{
public:
    explicit BareServer(QByteArray answer) : m_answer(std::move(answer))
    {
        // Zeroed, so the port is 0 and the system picks a free one, read back below once the
        // daemon runs.
        sockaddr_in loopback {};
        loopback.sin_family = AF_INET;
        loopback.sin_addr.s_addr = qToBigEndian(QHostAddress(QHostAddress::LocalHost).toIPv4Address());
        // The address option decides where to listen, so the port argument stays 0. The limit of
        // 256 connections leaves room for the 32 clients used here. The options are variadic: the
        // limit must be an unsigned int and MHD_OPTION_END must close the list.
        m_daemon = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD, 0, nullptr, nullptr, &BareServer::handle, this,
                                    MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr *>(&loopback),
                                    MHD_OPTION_CONNECTION_LIMIT, 256u, MHD_OPTION_END);
        if (m_daemon)
            m_port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~BareServer()
    {
        // Stopped before the members are destroyed, since the daemon's thread reads m_answer.
        if (m_daemon)
            MHD_stop_daemon(m_daemon);
    }
    quint16 port() const { return m_port; }

private:
    static MHD_Result handle(void *self, MHD_Connection *connection, const char *, const char *, const char *, const char *,
                             size_t *uploadSize, void **context)
    {
        // libmicrohttpd calls the handler several times per request. The first call brings only
        // the headers; a non-null context marks it as seen, and self serves as the mark because no
        // per-request state is needed.
        if (!*context) {
            *context = self;
            return MHD_YES;
        }
        // Setting the size to 0 tells the library that this piece of the body was consumed. Only
        // the last call, with size 0 on entry, goes on to answer.
        if (*uploadSize > 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        const QByteArray &answer = static_cast<BareServer *>(self)->m_answer;
        // PERSISTENT means the library neither copies nor frees the buffer, so m_answer must stay
        // unchanged while the daemon runs.
        MHD_Response *response =
            MHD_create_response_from_buffer(size_t(answer.size()), const_cast<char *>(answer.constData()), MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
        const MHD_Result queued = MHD_queue_response(connection, 201, response);
        // This gives up only our own reference; a queued response is kept by the library until it
        // has been sent.
        MHD_destroy_response(response);
        return queued;
    }

    QByteArray m_answer;
    MHD_Daemon *m_daemon = nullptr;
    quint16 m_port = 0;
};

// Filled by the benchmarks and read by main for its tables, under keys such as "sales/8",
// "bare/32" and "engine/sqlite, 1 process". A later run with the same key replaces the earlier
// figures.
std::map<std::string, Figures> g_results;

void report(benchmark::State &state, const Figures &figures, const std::string &name)
{
    state.counters["rps"] = figures.rps;
    state.counters["p50_ms"] = figures.p50;
    state.counters["p99_ms"] = figures.p99;
    state.counters["errors"] = figures.errors;
    // The first argument is the client count, so "sales" with 8 clients becomes "sales/8", the key
    // main looks up.
    g_results[name + "/" + std::to_string(state.range(0))] = figures;
}

void BM_SalesFromManyTills(benchmark::State &state)
{
    const int clients = int(state.range(0));
    const int each = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in each iteration, so the counts checked below start from the sample sale
        // alone. The reported figures come from load's own clocks, not from the benchmark's timer.
        Shop shop;
        state.ResumeTiming();
        const Figures figures = load(
            shop.service.service().port(), clients, each,
            [&](Connection &connection, int client, int n) {
                return connection.send("POST", "/api/v1/sales/", shop.sale(QString("sale-%1-%2").arg(client).arg(n)), shop.headers());
            },
            true);
        state.PauseTiming();
        // Every sale counted once, the stock exact.
        service::Database &db = shop.service.service().db();
        // The sample sale is taken off. After 8 clients with 100 sales each there are 801 rows, so
        // sold is 800 and the stock must be 1000000 - 800 - 1 = 999199.
        const qint64 sold = db.count("SELECT COUNT(*) FROM sales") - 1;
        const double stock = db.value("SELECT stock_qty FROM products").toDouble();
        if (figures.errors > 0 || sold != qint64(clients) * each || stock != 1000000.0 - double(sold) - 1)
            state.SkipWithError("a sale failed, or was counted other than once");
        report(state, figures, "sales");
        state.ResumeTiming();
    }
}

void BM_Floor_BareAnswers(benchmark::State &state)
{
    const int clients = int(state.range(0));
    const int each = int(state.range(1));
    const Shop shop; // a sale's answer gives the bare one its size, byte for byte
    BareServer bare(shop.sampleAnswer);
    // One body serves for all requests, since the bare server drops it unread and no key has to
    // differ.
    const QByteArray body = shop.sale("sale-bare");
    for (auto _ : state) {
        // The server answers from its own thread, so this one need not run an event loop.
        const Figures figures = load(
            bare.port(), clients, each, [&](Connection &connection, int, int) { return connection.send("POST", "/api/v1/sales/", body); },
            false);
        report(state, figures, "bare");
    }
}

// A throwaway PostgreSQL cluster for the run (scripts/pg-cluster), unless
// TENDARO_TEST_POSTGRES already names one's connection file.
class Cluster
{
public:
    ~Cluster() { stop(); }
    bool start()
    {
        // With a cluster named from outside, m_started stays false, so stop leaves that cluster
        // alone.
        if (m_started || qEnvironmentVariableIsSet("TENDARO_TEST_POSTGRES"))
            return true;
        // Commits written as SQLite's WAL writes them (synchronous_commit off), not unsynced.
        if (QProcess::execute(QStringLiteral(TENDARO_PG_CLUSTER), {QStringLiteral("start"), m_dir.path(), QStringLiteral("--durable")}) != 0)
            return false;
        // Set only after a successful start, and before any service process is launched, as those
        // inherit this environment.
        qputenv("TENDARO_TEST_POSTGRES", QDir(m_dir.path()).filePath(QStringLiteral("connection")).toUtf8());
        m_started = true;
        return true;
    }
    void stop()
    {
        // Stopping twice does no harm: main stops the cluster, and the destructor then finds
        // m_started false.
        if (m_started)
            QProcess::execute(QStringLiteral(TENDARO_PG_CLUSTER), {QStringLiteral("stop"), m_dir.path()});
        m_started = false;
    }

private:
    QTemporaryDir m_dir;
    bool m_started = false;
};

// Shared by both PostgreSQL engines and started by the first run that needs it, so a run of SQLite
// alone starts none.
Cluster g_cluster;

// Service processes, as a chain runs them: SQLite in one, or PostgreSQL in
// `count` on one database, each with its own port; tills are shared out
// among them as a load balancer would.
struct Processes
{
    QTemporaryDir dir;
    std::unique_ptr<service::TestDatabase> database;
    std::vector<std::unique_ptr<QProcess>> running;
    std::vector<quint16> ports;
    QByteArray token;
    QByteArray business;
    QList<QByteArray> products; // one a till, as the tills of a chain sell different goods
    QString failure;

    Processes(bool postgres, int count, int tills)
    {
        if (postgres) {
            if (!g_cluster.start()) {
                failure = QStringLiteral("could not start a PostgreSQL cluster");
                return;
            }
            database = std::make_unique<service::TestDatabase>();
        }
        for (int i = 0; i < count && failure.isEmpty(); ++i) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // One key for all, because the token that the first process issues is then sent to
            // every process.
            environment.insert(QStringLiteral("TENDARO_SERVICE_SECRET"), QStringLiteral("bench-signing-key-for-every-process"));
            process->setProcessEnvironment(environment);
            process->setStandardErrorFile(QProcess::nullDevice());
            // Port 0 lets each process take a free port, which it tells in its "listening on"
            // line. Each also gets its own data directory, named by its index.
            QStringList arguments{QStringLiteral("--data"), dir.filePath(QString::number(i)), QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--dev-expose-codes")};
            if (database)
                arguments << QStringLiteral("--database") << database->connection();
            process->start(QStringLiteral(TENDARO_SERVICE_PROGRAM), arguments);
            quint16 port = 0;
            QElapsedTimer timer;
            timer.start();
            // Waits up to 30 seconds, and gives up early if the process ends. No event loop runs
            // here, so waitForReadyRead is what brings the output in.
            while (port == 0 && timer.elapsed() < 30000 && process->state() != QProcess::NotRunning) {
                if (!process->canReadLine()) {
                    process->waitForReadyRead(100);
                    continue;
                }
                const QByteArray line = process->readLine().trimmed();
                // The 13 is the length of "listening on "; the rest is read as a URL, so one
                // ending in :40123 gives port 40123.
                if (line.startsWith("listening on "))
                    port = quint16(QUrl(QString::fromUtf8(line.mid(13))).port());
            }
            if (port == 0)
                failure = QStringLiteral("a service process did not start");
            ports.push_back(port);
            // Kept even when the start failed, so that the destructor ends this process too.
            running.push_back(std::move(process));
        }
        if (!failure.isEmpty())
            return;
        // The services run in other processes, so blocking calls from this thread are fine here,
        // unlike in Shop.
        Connection api(ports.front());
        std::tie(token, business) = openShop(api, "0711000888", "Chain Duka");
        for (int till = 0; till < tills; ++till) {
            const QByteArray body = QJsonDocument(QJsonObject{{"name", QString("Item %1").arg(till)}, {"price", "60"}, {"stock_qty", 1000000}})
                                        .toJson(QJsonDocument::Compact);
            products << dataOf(api.send("POST", "/api/v1/products/", body, headers())).value("id").toString().toUtf8();
            if (products.last().isEmpty())
                failure = QStringLiteral("the shop could not be set up");
        }
    }
    ~Processes()
    {
        for (auto &process : running) {
            // Asked to end first, and killed only if still running after five seconds.
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    QByteArrayList headers() const { return {"Authorization: Bearer " + token, "X-Business-Id: " + business}; }

    QByteArray sale(const QString &key, int till) const
    {
        return QJsonDocument(QJsonObject{{"client_local_id", key},
                                         {"items", QJsonArray{QJsonObject{{"product_id", QString::fromUtf8(products.at(till % products.size()))},
                                                                          {"quantity", 1},
                                                                          {"unit_price", "60.00"}}}},
                                         {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", "60.00"}}}}})
            .toJson(QJsonDocument::Compact);
    }

    // Sales counted once and the stock exact, read through the API.
    bool exact(qint64 expected)
    {
        Connection api(ports.back());
        // One row is enough, as the total comes from the meta part of the answer.
        const QJsonObject listed = QJsonDocument::fromJson(api.send("GET", "/api/v1/sales/?page_size=1", {}, headers()).body).object();
        const qint64 sold = qint64(listed.value("meta").toObject().value("total").toDouble());
        double stock = 0;
        // The stock is summed over one page, so the page must hold every product: 200 against one
        // for each till.
        const QJsonArray rows = QJsonDocument::fromJson(api.send("GET", "/api/v1/products/?page_size=200", {}, headers()).body)
                                    .object().value("data").toArray();
        for (const QJsonValue &row : rows)
            stock += row.toObject().value("stock_qty").toDouble();
        return sold == expected && stock == 1000000.0 * double(products.size()) - double(expected);
    }
};

// Indexed by the engine argument and used by main as keys and row labels, so the order must match
// the argument's meaning.
const char *const kEngineNames[] = {"sqlite, 1 process", "postgres, 1 process", "postgres, 2 processes"};

// Args: engine (0 SQLite, 1 PostgreSQL in one process, 2 in two), clients, sales each.
void BM_SalesByEngine(benchmark::State &state)
{
    const int engine = int(state.range(0));
    const int clients = int(state.range(1));
    const int each = int(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        // The client count is also the number of products, so each client sells its own.
        Processes processes(engine > 0, engine == 2 ? 2 : 1, clients);
        if (!processes.failure.isEmpty()) {
            state.SkipWithError(qPrintable(processes.failure));
            break;
        }
        state.ResumeTiming();
        const Figures figures = load(
            0, clients, each,
            [&](Connection &connection, int client, int n) {
                return connection.send("POST", "/api/v1/sales/", processes.sale(QString("sale-%1-%2").arg(client).arg(n), client),
                                       processes.headers());
            },
            false, [&](int client) { return processes.ports.at(size_t(client) % processes.ports.size()); });
        state.PauseTiming();
        if (figures.errors > 0 || !processes.exact(qint64(clients) * each))
            state.SkipWithError("a sale failed, or was counted other than once");
        state.counters["rps"] = figures.rps;
        state.counters["p50_ms"] = figures.p50;
        state.counters["p99_ms"] = figures.p99;
        g_results[std::string("engine/") + kEngineNames[engine]] = figures;
        state.ResumeTiming();
    }
}

// Short by default: a few thousand sales in all.
BENCHMARK(BM_SalesFromManyTills)->Args({8, 100})->Args({32, 50})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The client counts must match those of the sales benchmark and the 8 and 32 in main, or the
// comparison finds no pair. Real time is used because the work is done outside the benchmark's own
// thread.
BENCHMARK(BM_Floor_BareAnswers)->Args({8, 100})->Args({32, 50})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesByEngine)->Args({0, 32, 50})->Args({1, 32, 50})->Args({2, 32, 50})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt's event loops need the application object, so it comes before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-8s %-22s %10s %10s %10s %12s\n", "clients", "answer", "req/s", "p50 ms", "p99 ms", "rate ratio");
    for (const int clients : {8, 32}) {
        const auto sales = g_results.find("sales/" + std::to_string(clients));
        const auto bare = g_results.find("bare/" + std::to_string(clients));
        // A filter on the command line can leave either benchmark out; the ratio needs both, so
        // the row pair is skipped.
        if (sales == g_results.end() || bare == g_results.end())
            continue;
        std::printf("%-8d %-22s %10.0f %10.2f %10.2f %12s\n", clients, "bare libmicrohttpd", bare->second.rps, bare->second.p50,
                    bare->second.p99, "1.00");
        char ratio[32];
        // The service's rate as a share of the bare one: 2000 against 20000 requests a second
        // prints 0.100.
        std::snprintf(ratio, sizeof ratio, "%.3f", sales->second.rps / bare->second.rps);
        std::printf("%-8d %-22s %10.0f %10.2f %10.2f %12s\n", clients, "service sale", sales->second.rps, sales->second.p50,
                    sales->second.p99, ratio);
    }

    const auto sqlite = g_results.find(std::string("engine/") + kEngineNames[0]);
    const auto one = g_results.find(std::string("engine/") + kEngineNames[1]);
    const auto two = g_results.find(std::string("engine/") + kEngineNames[2]);
    if (sqlite != g_results.end() || one != g_results.end()) {
        std::printf("\n32 tills, tendaro-service processes:\n%-24s %10s %10s %10s %12s\n", "engine", "sales/s", "p50 ms", "p99 ms",
                    "vs sqlite");
        for (const char *name : kEngineNames) {
            const auto found = g_results.find(std::string("engine/") + name);
            if (found == g_results.end())
                continue;
            // Stays empty when SQLite was not run, so the row still prints, without a ratio.
            char ratio[32] = "";
            if (sqlite != g_results.end())
                std::snprintf(ratio, sizeof ratio, "%.2f", found->second.rps / sqlite->second.rps);
            std::printf("%-24s %10.0f %10.2f %10.2f %12s\n", name, found->second.rps, found->second.p50, found->second.p99, ratio);
        }
        if (one != g_results.end() && two != g_results.end())
            std::printf("two postgres processes / one: %.2f\n", two->second.rps / one->second.rps);
    }
    // Stopped here, while the application object still exists, and not left to the global's
    // destructor, which runs after main.
    g_cluster.stop();
    return 0;
}
