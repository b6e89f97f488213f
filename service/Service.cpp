#include "Service.h"

#include "Crypto.h"
#include "LegalDocuments.h"
#include "ServiceCore.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>

namespace tendaro::service {

namespace {

const QString kApiPrefix = QStringLiteral("/api/v1");

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    default:
        return QStringLiteral("OTHER");
    }
}

void unauthorised(const QString &code, const QString &message) { fail(401, code, message); }

} // namespace

Service::Service(ServiceConfig config, QObject *parent)
    : QObject(parent)
    , m_core(std::make_unique<ServiceCore>(std::move(config)))
    , m_router(std::make_unique<Router>())
{
    ServiceCore &core = *m_core;
    addAuthRoutes(*m_router, core);
    addTeamRoutes(*m_router, core);
    addCatalogRoutes(*m_router, core);
    addCustomerRoutes(*m_router, core);
    addSalesRoutes(*m_router, core);
    addExpenseRoutes(*m_router, core);
    addSyncRoutes(*m_router, core);
    addReportRoutes(*m_router, core);
    addLegalRoutes(*m_router, core);
    addNotificationRoutes(*m_router, core);
    addProcurementRoutes(*m_router, core);
    ensureLegalDocuments(core);
}

Service::~Service() = default;

ServiceCore &Service::core() { return *m_core; }
Database &Service::db() { return m_core->db; }

quint16 Service::listen()
{
    m_server = std::make_unique<QHttpServer>();
    // Every request goes through our own dispatcher: 6.4's router has no
    // catch-all and we need the same error shape for unknown paths.
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RawRequest raw;
        raw.method = methodName(request.method());
        raw.path = request.url().path(QUrl::FullyEncoded);
        raw.query = request.query();
        for (const auto &header : request.headers())
            raw.headers.insert(header.first.toLower(), header.second);
        raw.body = request.body();
        const Reply reply = handle(raw);
        QHttpServerResponse response(QByteArrayLiteral("application/json"),
                                     QJsonDocument(reply.body).toJson(QJsonDocument::Compact),
                                     QHttpServerResponse::StatusCode(reply.status));
        for (const auto &header : reply.headers)
            response.addHeader(header.first, header.second);
        response.write(std::move(responder));
    });
    m_port = m_server->listen(m_core->config.listenAddress, m_core->config.port);
    if (m_port == 0)
        m_server.reset();
    return m_port;
}

QUrl Service::baseUrl() const
{
    QHostAddress address = m_core->config.listenAddress;
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        address = QHostAddress(QHostAddress::LocalHost);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(m_port);
    url.setPath(kApiPrefix);
    return url;
}

Reply Service::handle(const RawRequest &request)
{
    try {
        return dispatch(request);
    } catch (const HttpError &error) {
        return errorReply(error);
    } catch (const std::exception &error) {
        qWarning("tendaro-service: %s %s failed: %s", qPrintable(request.method), qPrintable(request.path), error.what());
        return errorReply(HttpError(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Something went wrong on the server.")));
    }
}

Reply Service::dispatch(const RawRequest &request)
{
    Database &db = m_core->db;
    if (!request.path.startsWith(kApiPrefix + QLatin1Char('/')) && request.path != kApiPrefix)
        notFound(QStringLiteral("This address"));

    Context context;
    context.method = request.method;
    context.query = request.query;
    context.headers = request.headers;
    context.body = request.body;
    context.maxJsonBytes = m_core->config.maxJsonBytes;
    for (const QString &segment : request.path.mid(kApiPrefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        context.segments << QUrl::fromPercentEncoding(segment.toUtf8());

    bool pathKnown = false;
    const Route *route = m_router->match(request.method, context.segments, context.params, pathKnown);
    if (!route) {
        if (pathKnown)
            fail(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("This method is not allowed here."));
        notFound(QStringLiteral("This address"));
    }

    const bool isUpload = context.header("content-type").startsWith(QLatin1String("multipart/"));
    const qint64 limit = isUpload ? m_core->config.maxUploadBytes : m_core->config.maxJsonBytes;
    if (request.body.size() > limit)
        fail(413, QStringLiteral("PAYLOAD_TOO_LARGE"), QStringLiteral("The request body is too large."));

    authenticate(context, route->access != Access::Public);
    admit(context, *route);

    // A repeated submission with the same key answers what the first one did.
    const QString idempotencyKey = context.header("idempotency-key").trimmed().left(200);
    const bool idempotent = request.method == QLatin1String("POST") && !idempotencyKey.isEmpty() && context.caller;
    if (idempotent) {
        const auto stored = db.row(QStringLiteral("SELECT * FROM idempotency WHERE user_id = $1 AND key = $2"),
                                   {context.userId(), idempotencyKey});
        if (stored) {
            if (stored->value(QStringLiteral("path")).toString() != request.path)
                conflict(QStringLiteral("This Idempotency-Key was already used for another request."),
                         QStringLiteral("IDEMPOTENCY_KEY_REUSED"));
            Reply replay;
            replay.status = stored->value(QStringLiteral("status")).toInt();
            replay.body = QJsonDocument::fromJson(stored->value(QStringLiteral("body")).toString().toUtf8()).object();
            replay.headers.append({QByteArrayLiteral("Idempotent-Replayed"), QByteArrayLiteral("true")});
            return replay;
        }
    }

    if (request.method == QLatin1String("GET"))
        return route->handler(context);

    // Every change runs in one transaction, so a refused request stores nothing.
    return tendaro::service::inTransaction(db, [&] {
        Reply reply = route->handler(context);
        if (idempotent && reply.status >= 200 && reply.status < 300) {
            db.exec(QStringLiteral("INSERT INTO idempotency (user_id, key, method, path, status, body, created_at) "
                                   "VALUES ($1, $2, $3, $4, $5, $6, $7)"),
                    {context.userId(), idempotencyKey, request.method, request.path, reply.status,
                     QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)), m_core->now()});
        }
        return reply;
    });
}

void Service::authenticate(Context &context, bool required)
{
    const QString header = context.header("authorization");
    if (!header.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive)) {
        if (required)
            unauthorised(QStringLiteral("NOT_AUTHENTICATED"), QStringLiteral("Sign in to continue."));
        return;
    }
    try {
        const auto claims = crypto::verifyJwt(header.mid(7).trimmed(), m_core->signingKey);
        if (!claims || claims->value(QStringLiteral("typ")).toString() != QLatin1String("access"))
            unauthorised(QStringLiteral("TOKEN_INVALID"), QStringLiteral("Your session is not valid. Sign in again."));
        if (claims->value(QStringLiteral("exp")).toDouble() <= double(m_core->nowDateTime().toSecsSinceEpoch()))
            unauthorised(QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Your session has expired."));
        const QString sessionId = claims->value(QStringLiteral("sid")).toString();
        const auto session = m_core->db.row(
            QStringLiteral("SELECT s.revoked_at, s.revoked_reason, u.id, u.phone, u.full_name, u.is_active "
                           "FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.id = $1 AND s.user_id = $2"),
            {sessionId, claims->value(QStringLiteral("sub")).toString()});
        if (!session || session->value(QStringLiteral("is_active")).toLongLong() == 0)
            unauthorised(QStringLiteral("TOKEN_INVALID"), QStringLiteral("Your session is not valid. Sign in again."));
        if (!isNull(session->value(QStringLiteral("revoked_at")))) {
            if (session->value(QStringLiteral("revoked_reason")).toString() == QLatin1String("replaced"))
                unauthorised(QStringLiteral("SESSION_REPLACED"),
                             QStringLiteral("Your account was signed in on another device."));
            unauthorised(QStringLiteral("SESSION_ENDED"), QStringLiteral("You were signed out. Sign in again."));
        }
        context.caller = Caller{session->value(QStringLiteral("id")).toString(), sessionId,
                                session->value(QStringLiteral("phone")).toString(),
                                session->value(QStringLiteral("full_name")).toString()};
    } catch (const HttpError &) {
        if (required)
            throw;
    }
}

void Service::admit(Context &context, const Route &route)
{
    if (route.access != Access::Business)
        return;
    QString businessId = context.param(QStringLiteral("business"));
    if (businessId.isEmpty())
        businessId = context.header("x-business-id").trimmed();
    if (businessId.isEmpty())
        fail(400, QStringLiteral("BUSINESS_REQUIRED"), QStringLiteral("Choose a business first (X-Business-Id)."));
    const auto member = m_core->db.row(
        QStringLiteral("SELECT id, role FROM members WHERE business_id = $1 AND user_id = $2 AND status = 'active'"),
        {businessId, context.userId()});
    if (!member)
        fail(403, QStringLiteral("NOT_A_MEMBER"), QStringLiteral("You are not an active member of this business."));
    const QString role = member->value(QStringLiteral("role")).toString();
    context.member = Membership{businessId, member->value(QStringLiteral("id")).toString(), role,
                                ServiceCore::permissionsFor(role)};
    if (!route.permission.isEmpty())
        context.require(route.permission);
}

} // namespace tendaro::service
