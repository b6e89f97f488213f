// Raw HTTP request bytes into the service's dispatch (routing, headers,
// authentication, JSON and multipart bodies, every handler), in-process, on
// a fresh copy of a database with a demo shop for every input. The input is
// one or more requests as they would come on one connection: request line,
// headers, blank line, then a body of Content-Length bytes (what is left of
// the input when it names more). "{{token}}", "{{refresh}}" and
// "{{business}}" anywhere in a request stand for the demo owner's access and
// refresh tokens and the demo shop's business id.
// The few lines below that split the bytes do what the transport does before
// it hands a request over. An answer of 500 (a handler that failed on its
// input) is a finding, as is any crash.

#include "DemoSeed.h"
#include "FuzzSupport.h"
#include "HttpServer.h"
#include "Service.h"
#include "platform/Clock.h"

#include <QEventLoop>
#include <QJsonDocument>

#include <cstdio>
#include <optional>

using namespace tendaro;
using namespace tendaro::service;

namespace {

constexpr int kMaxRequests = 8;

Reply answer(Service &service, RawRequest request)
{
    std::optional<Reply> reply;
    QEventLoop loop;
    service.serve(std::move(request), [&](Reply given) {
        reply = std::move(given);
        loop.quit();
    });
    if (!reply)
        loop.exec();
    return std::move(*reply);
}

QList<RawRequest> readRequests(QByteArray input, const QHash<QByteArray, QByteArray> &placeholders)
{
    QList<RawRequest> requests;
    while (!input.isEmpty() && requests.size() < kMaxRequests) {
        const qsizetype headEnd = input.indexOf("\r\n\r\n");
        const QByteArray head = headEnd < 0 ? input : input.left(headEnd);
        input = headEnd < 0 ? QByteArray() : input.mid(headEnd + 4);

        QList<QByteArray> lines = head.split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it)
                line.replace(it.key(), it.value());
        }
        const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
        RawRequest request;
        request.method = QString::fromLatin1(requestLine.value(0));
        const QByteArray target = requestLine.value(1);
        const qsizetype queryStart = target.indexOf('?');
        request.path = QString::fromUtf8(queryStart < 0 ? target : target.left(queryStart));
        if (queryStart >= 0)
            request.query = QUrlQuery(QString::fromUtf8(target.mid(queryStart + 1)));
        for (const QByteArray &line : std::as_const(lines)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        request.peer = QHostAddress(QHostAddress::LocalHost);

        // No Content-Length, no body, as in HTTP/1.1; one past the input's end takes what is left.
        const qint64 length = qMax<qint64>(0, request.headers.value("content-length").trimmed().toLongLong());
        const qsizetype bodySize = qsizetype(qMin<qint64>(length, input.size()));
        request.body = input.left(bodySize);
        input = input.mid(bodySize);
        for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it)
            request.body.replace(it.key(), it.value());
        requests.append(std::move(request));
    }
    return requests;
}

RawRequest jsonRequest(const QString &method, const QString &path, const QJsonObject &body)
{
    RawRequest request;
    request.method = method;
    request.path = path;
    request.headers.insert("content-type", "application/json");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.peer = QHostAddress(QHostAddress::LocalHost);
    return request;
}

// The demo shop, made once, signed in as its owner.
struct DemoShop
{
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    SequenceUuidSource uuids;
    SequenceUuidSource preparedUuids;
    std::unique_ptr<QTemporaryDir> prepared = fuzz::freshFolder();
    ServiceConfig config;
    QHash<QByteArray, QByteArray> placeholders;

    DemoShop()
    {
        Clock::setInstance(&clock);
        UuidSource::setInstance(&uuids);
        config.dataDir = prepared->path();
        config.secret = QByteArrayLiteral("fuzz-signing-key-fuzz-signing-key!!");
        config.passwordIterations = 1000;
        {
            Service service(config);
            seedDemo(service.core(), QStringLiteral("fuzz-demo-pass"));
            const Reply login = answer(service, jsonRequest(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/login/"),
                                                            {{"phone", kDemoPhone}, {"password", "fuzz-demo-pass"}}));
            const QJsonObject session = login.body.value(QStringLiteral("data")).toObject();
            if (login.status != 200)
                fuzz::finding(QStringLiteral("the demo owner could not sign in: %1").arg(login.status));
            placeholders.insert("{{token}}", session.value(QStringLiteral("access_token")).toString().toUtf8());
            placeholders.insert("{{refresh}}", session.value(QStringLiteral("refresh_token")).toString().toUtf8());
            placeholders.insert("{{business}}", service.db().value(QStringLiteral("SELECT id FROM businesses LIMIT 1")).toString().toUtf8());
        }
        preparedUuids = uuids;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static DemoShop shop;
    const QList<RawRequest> requests = readRequests(fuzz::bytes(data, size), shop.placeholders);
    if (requests.isEmpty())
        return 0;

    shop.uuids = shop.preparedUuids;
    const auto folder = fuzz::copyOf(shop.prepared->path());
    ServiceConfig config = shop.config;
    config.dataDir = folder->path();
    Service service(config);
    // TENDARO_FUZZ_VERBOSE=1 shows what each request was answered, for writing seeds.
    static const bool verbose = qEnvironmentVariableIsSet("TENDARO_FUZZ_VERBOSE");
    for (const RawRequest &request : requests) {
        const Reply reply = answer(service, request);
        if (verbose)
            std::fprintf(stderr, "%s %s -> %d %s\n", qPrintable(request.method), qPrintable(request.path), reply.status,
                         QJsonDocument(reply.body).toJson(QJsonDocument::Compact).left(4000).constData());
        if (reply.status == 500)
            fuzz::finding(QStringLiteral("%1 %2 answered 500").arg(request.method, request.path));
    }
    return 0;
}
