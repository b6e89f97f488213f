// Sales from many tills at once against a fresh reference service over
// loopback, beside a bare answer of the same size from the same HTTP library
// (GNU libmicrohttpd, answering from its own thread) in the same run.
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
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace tendaro;

namespace {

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
        m_socket.waitForConnected(5000);
    }

    Answer send(const QByteArray &method, const QByteArray &path, const QByteArray &body, const QByteArrayList &headers = {})
    {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        for (const QByteArray &header : headers)
            request += header + "\r\n";
        m_socket.write(request + "\r\n" + body);
        QByteArray received;
        for (;;) {
            if (!m_socket.waitForReadyRead(60000))
                return {};
            received += m_socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            const qsizetype at = received.toLower().indexOf("content-length:");
            const qint64 length = at < 0 ? 0 : received.mid(at + 15, received.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            if (received.size() < end + 4 + length)
                continue;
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
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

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
             bool serve)
{
    std::vector<std::vector<qint64>> times(static_cast<size_t>(clients));
    std::atomic<int> errors{0};
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    QElapsedTimer wall;
    auto run = [&] {
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back([&, client] {
                Connection connection(port);
                ++ready;
                while (!go)
                    std::this_thread::yield();
                QElapsedTimer timer;
                for (int n = 0; n < each; ++n) {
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
        wall.start();
        go = true;
        for (std::thread &thread : threads)
            thread.join();
    };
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
    figures.p50 = double(all.at(all.size() / 2)) / 1e6;
    figures.p99 = double(all.at(std::min(all.size() - 1, all.size() * 99 / 100))) / 1e6;
    figures.errors = errors;
    return figures;
}

// A fresh service with an owner, a business and one product with stock.
struct Shop
{
    service::TestService service{&service::TestService::exposeCodes};
    QByteArray token;
    QByteArray business;
    QByteArray product;
    QByteArray sampleAnswer; // a sale's answer, for the size of the bare one

    Shop()
    {
        whileServing([this] {
            Connection api(service.service().port());
            auto object = [](const Answer &answer) { return QJsonDocument::fromJson(answer.body).object().value("data").toObject(); };
            const QString otp = object(api.send("POST", "/api/v1/auth/register/",
                                                R"({"full_name":"Load Owner","phone":"0711000777","password":"secret-pass-1"})"))
                                    .value("otp").toString();
            token = object(api.send("POST", "/api/v1/auth/register/verify/",
                                    QJsonDocument(QJsonObject{{"phone", "0711000777"}, {"otp", otp}}).toJson(QJsonDocument::Compact)))
                        .value("access_token").toString().toUtf8();
            business = object(api.send("POST", "/api/v1/businesses/", R"({"name":"Load Duka"})", {"Authorization: Bearer " + token}))
                           .value("id").toString().toUtf8();
            product = object(api.send("POST", "/api/v1/products/", R"({"name":"Soda 500ml","price":"60","stock_qty":1000000})",
                                      headers()))
                          .value("id").toString().toUtf8();
            sampleAnswer = api.send("POST", "/api/v1/sales/", sale("sale-sample"), headers()).body;
        });
    }

    QByteArrayList headers() const { return {"Authorization: Bearer " + token, "X-Business-Id: " + business}; }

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
        sockaddr_in loopback {};
        loopback.sin_family = AF_INET;
        loopback.sin_addr.s_addr = qToBigEndian(QHostAddress(QHostAddress::LocalHost).toIPv4Address());
        m_daemon = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD, 0, nullptr, nullptr, &BareServer::handle, this,
                                    MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr *>(&loopback),
                                    MHD_OPTION_CONNECTION_LIMIT, 256u, MHD_OPTION_END);
        if (m_daemon)
            m_port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~BareServer()
    {
        if (m_daemon)
            MHD_stop_daemon(m_daemon);
    }
    quint16 port() const { return m_port; }

private:
    static MHD_Result handle(void *self, MHD_Connection *connection, const char *, const char *, const char *, const char *,
                             size_t *uploadSize, void **context)
    {
        if (!*context) {
            *context = self;
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        const QByteArray &answer = static_cast<BareServer *>(self)->m_answer;
        MHD_Response *response =
            MHD_create_response_from_buffer(size_t(answer.size()), const_cast<char *>(answer.constData()), MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
        const MHD_Result queued = MHD_queue_response(connection, 201, response);
        MHD_destroy_response(response);
        return queued;
    }

    QByteArray m_answer;
    MHD_Daemon *m_daemon = nullptr;
    quint16 m_port = 0;
};

std::map<std::string, Figures> g_results;

void report(benchmark::State &state, const Figures &figures, const std::string &name)
{
    state.counters["rps"] = figures.rps;
    state.counters["p50_ms"] = figures.p50;
    state.counters["p99_ms"] = figures.p99;
    state.counters["errors"] = figures.errors;
    g_results[name + "/" + std::to_string(state.range(0))] = figures;
}

void BM_SalesFromManyTills(benchmark::State &state)
{
    const int clients = int(state.range(0));
    const int each = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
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
    const QByteArray body = shop.sale("sale-bare");
    for (auto _ : state) {
        const Figures figures = load(
            bare.port(), clients, each, [&](Connection &connection, int, int) { return connection.send("POST", "/api/v1/sales/", body); },
            false);
        report(state, figures, "bare");
    }
}

// Short by default: a few thousand sales in all.
BENCHMARK(BM_SalesFromManyTills)->Args({8, 100})->Args({32, 50})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BareAnswers)->Args({8, 100})->Args({32, 50})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-8s %-22s %10s %10s %10s %12s\n", "clients", "answer", "req/s", "p50 ms", "p99 ms", "rate ratio");
    for (const int clients : {8, 32}) {
        const auto sales = g_results.find("sales/" + std::to_string(clients));
        const auto bare = g_results.find("bare/" + std::to_string(clients));
        if (sales == g_results.end() || bare == g_results.end())
            continue;
        std::printf("%-8d %-22s %10.0f %10.2f %10.2f %12s\n", clients, "bare libmicrohttpd", bare->second.rps, bare->second.p50,
                    bare->second.p99, "1.00");
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.3f", sales->second.rps / bare->second.rps);
        std::printf("%-8d %-22s %10.0f %10.2f %10.2f %12s\n", clients, "service sale", sales->second.rps, sales->second.p50,
                    sales->second.p99, ratio);
    }
    return 0;
}
