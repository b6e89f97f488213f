#include "Service.h"

#include "Crypto.h"
#include "LegalDocuments.h"
#include "ServiceCore.h"
#include "etims/FakeKra.h"
#include "etims/InvoiceOutbox.h"
#include "mpesa/FakeDaraja.h"
#include "mpesa/MpesaRoutes.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

namespace tendaro::service {

namespace {

// Has no closing slash; code that compares or joins paths adds its own.
const QString kApiPrefix = QStringLiteral("/api/v1");

// How often a request runs when it keeps meeting another writer.
constexpr int kConflictTries = 5;

void unauthorised(const QString &code, const QString &message) { fail(401, code, message); }

// A path as the log may show it: the secret of an M-Pesa callback address left out.
QString loggedPath(const QString &path)
{
    static const QRegularExpression secret(QStringLiteral("(/mpesa/callback/)[^/]+"));
    QString shown = path;
    return shown.replace(secret, QStringLiteral("\\1…"));
}

} // namespace

// All that one request needs between its stages. It is shared by pointer as the work passes from
// thread to thread and has no lock, so only the stage that is running may touch it.
struct Service::Call
{
    RawRequest request;
    std::function<void(Reply)> answer;
    Context context;
    const Route *route = nullptr;
    QString idempotencyKey; // set when a signed-in POST names one
};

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
    addZReportRoutes(*m_router, core);
    addHeldSaleRoutes(*m_router, core);
    addCreditNoteRoutes(*m_router, core);
    addEtimsRoutes(*m_router, core);
    m_fakeKra = startFakeKra(core);
    addSyncRoutes(*m_router, core);
    addReportRoutes(*m_router, core);
    addLegalRoutes(*m_router, core);
    addNotificationRoutes(*m_router, core);
    addProcurementRoutes(*m_router, core);
    etims::addEtimsOutboxRoutes(*m_router, core);
    addMpesaRoutes(*m_router, core);
    addCashierRoutes(*m_router, core);
    ensureLegalDocuments(core);
    if (core.config.mpesaFake) {
        m_fakeDaraja = std::make_unique<mpesa::FakeDaraja>();
        if (m_fakeDaraja->listen() == 0)
            throw std::runtime_error("the fake M-Pesa could not listen on loopback");
        core.mpesaFake = m_fakeDaraja.get();
        core.mpesaFakeUrl = m_fakeDaraja->baseUrl();
        mpesa::startFake(core);
    }
    m_workers.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
    m_requests.setMaxThreadCount(core.db.concurrency());
    m_outbox = std::make_unique<etims::InvoiceOutbox>(core, this);
    m_outbox->start();
}

Service::~Service()
{
    // Waiting requests are answered 503; work still on a worker finishes, and
    // its continuation is dropped with this object.
    m_server.reset();
    m_requests.waitForDone();
    // After the requests, which may still wake it.
    m_outbox.reset();
    // A worker waiting on the fake Daraja is answered at once instead of timing out.
    m_core->mpesaFake = nullptr;
    m_fakeDaraja.reset();
    m_workers.waitForDone();
}

ServiceCore &Service::core() { return *m_core; }
Database &Service::db() { return m_core->db; }

quint16 Service::listen()
{
    const ServiceConfig &config = m_core->config;
    HttpLimits limits;
    limits.maxHeaderBytes = config.maxHeaderBytes;
    limits.maxConnections = config.maxConnections;
    limits.idleTimeoutSeconds = config.idleTimeoutSeconds;
    m_server = std::make_unique<HttpServer>(
        limits,
        [this](const QByteArray &, const QString &path, const QByteArray &contentType) { return bodyLimit(path, contentType); },
        [this](RawRequest request, HttpServer::Answer answer) { serve(std::move(request), std::move(answer)); });
    m_port = m_server->listen(config.listenAddress, config.port);
    if (m_port == 0)
        m_server.reset();
    else
        m_core->selfUrl = baseUrl();
    return m_port;
}

// The server asks for this limit by path and content type, and begin() applies the same rule to
// the body it received. A closing slash is ignored, so /api/v1/products/import/ gets the upload
// limit too.
qint64 Service::bodyLimit(const QString &path, const QByteArray &contentType) const
{
    // Only the product import takes a file; every other body is a JSON object.
    const QString route = path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
    if (contentType.trimmed().toLower().startsWith("multipart/") && route == kApiPrefix + QStringLiteral("/products/import"))
        return m_core->config.maxUploadBytes;
    return m_core->config.maxJsonBytes;
}

QUrl Service::baseUrl() const
{
    QHostAddress address = m_core->config.listenAddress;
    // A wildcard address says where to listen but is no address to connect to, so the URL names
    // the loopback address instead.
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        address = QHostAddress(QHostAddress::LocalHost);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPort(m_port);
    url.setPath(kApiPrefix);
    return url;
}

void Service::serve(RawRequest request, std::function<void(Reply)> answer)
{
    auto call = std::make_shared<Call>();
    call->request = std::move(request);
    call->answer = std::move(answer);
    // A plain reference to the Call is enough, because step() holds the shared pointer for as long
    // as it holds the body.
    step(call, [this, &current = *call] { return begin(current); });
}

// Runs one stage and delivers its reply. With a concurrency of 1 it runs right here and returns
// when done; otherwise the stage runs on the request pool and the reply is queued back to this
// object's thread.
void Service::step(const std::shared_ptr<Call> &call, std::function<Reply()> body)
{
    if (m_core->db.concurrency() == 1) {
        deliver(call, attempt(*call, body));
        return;
    }
    // What the request holds goes back with the answer, so that it is let go
    // on this thread.
    m_requests.start([this, call, body = std::move(body)]() mutable {
        Reply reply = attempt(*call, body);
        QMetaObject::invokeMethod(
            this,
            [this, call = std::move(call), body = std::move(body), reply = std::move(reply)]() mutable {
                // Declared before the body so that it is destroyed after it, since the body may
                // refer to the Call.
                const std::shared_ptr<Call> current = std::move(call);
                const std::function<Reply()> done = std::move(body);
                deliver(current, std::move(reply));
            },
            Qt::QueuedConnection);
    });
}

Reply Service::attempt(Call &call, const std::function<Reply()> &body)
{
    for (int tries = 1;; ++tries) {
        try {
            Database::Lease lease(m_core->db);
            etims::takeQueuedHere();
            Reply reply = body();
            // Committed by now: the outbox finds what the request queued.
            if (etims::takeQueuedHere())
                QMetaObject::invokeMethod(m_outbox.get(), &etims::InvoiceOutbox::wake, Qt::QueuedConnection);
            return reply;
        } catch (const HttpError &error) {
            return errorReply(error);
        } catch (const DatabaseError &error) {
            // Another request wrote the same record first: this one rolled
            // back and runs again on what the other committed.
            if (error.kind == DatabaseError::Conflict && tries < kConflictTries)
                continue;
            // A connection the database dropped (it restarted): once more on a fresh one.
            if (error.kind == DatabaseError::Unavailable && error.mayRetry && tries < 2)
                continue;
            if (error.kind == DatabaseError::Unavailable) {
                HttpError unavailable(503, QStringLiteral("SERVICE_UNAVAILABLE"),
                                      QStringLiteral("The service cannot reach its database. Try again shortly."));
                unavailable.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("5")});
                return errorReply(unavailable);
            }
            if (error.kind == DatabaseError::Conflict)
                return errorReply(HttpError(409, QStringLiteral("CONFLICT"),
                                            QStringLiteral("This was changed elsewhere at the same moment. Try again.")));
            qWarning("tendaro-service: %s %s failed: %s", qPrintable(call.request.method), qPrintable(loggedPath(call.request.path)), error.what());
        } catch (const std::exception &error) {
            qWarning("tendaro-service: %s %s failed: %s", qPrintable(call.request.method), qPrintable(loggedPath(call.request.path)), error.what());
        }
        return errorReply(HttpError(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Something went wrong on the server.")));
    }
}

// Sends a finished reply, or starts the slow part of one that is not finished. By then the stage's
// lease and transaction are over, so the work holds no connection, and anything the handler wrote
// beforehand is already stored.
void Service::deliver(const std::shared_ptr<Call> &call, Reply reply)
{
    if (!reply.later) {
        call->answer(std::move(reply));
        return;
    }
    // The worker gives its references up with the continuation, so that
    // what the request holds is let go on this thread.
    m_workers.start([this, call, later = std::move(reply.later)]() mutable {
        // An exception must not leave a pool thread, so it is carried back and thrown again inside
        // the next step, where attempt() turns it into a reply.
        std::exception_ptr failure;
        try {
            later->work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, call = std::move(call), later = std::move(later), failure]() mutable {
                const std::shared_ptr<Call> current = std::move(call);
                const std::shared_ptr<Offload> then = std::move(later);
                // Goes through step() again, so the continuation gets the same lease, retries and
                // error replies as the first stage.
                step(current, [this, current, then, failure] {
                    if (failure)
                        std::rethrow_exception(failure);
                    return finish(*current, then->then);
                });
            },
            Qt::QueuedConnection);
    });
}

// The first stage: it finds the route, checks size, caller and membership, and only then runs the
// handler. Each check relies on the ones before it.
Reply Service::begin(Call &call)
{
    const RawRequest &request = call.request;
    // The slash is part of the test, so that a path such as /api/v10/sales does not pass for this
    // prefix.
    if (!request.path.startsWith(kApiPrefix + QLatin1Char('/')) && request.path != kApiPrefix)
        notFound(QStringLiteral("This address"));

    // From the start: a request that met another writer runs again.
    call.context = Context();
    call.idempotencyKey.clear();
    Context &context = call.context;
    context.method = request.method;
    context.query = request.query;
    context.headers = request.headers;
    context.body = request.body;
    context.peer = request.peer;
    context.maxJsonBytes = m_core->config.maxJsonBytes;
    // Split before decoding, so an encoded slash stays inside its segment: sales/a%2Fb gives
    // "sales" and "a/b". Empty parts are skipped, which makes a closing slash harmless.
    for (const QString &segment : request.path.mid(kApiPrefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        context.segments << QUrl::fromPercentEncoding(segment.toUtf8());

    // Tells a known path with the wrong method, a 405, from an address that does not exist, a 404.
    bool pathKnown = false;
    const Route *route = m_router->match(request.method, context.segments, context.params, pathKnown);
    if (!route) {
        if (pathKnown)
            fail(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("This method is not allowed here."));
        notFound(QStringLiteral("This address"));
    }
    call.route = route;

    if (request.body.size() > bodyLimit(request.path, request.headers.value("content-type")))
        fail(413, QStringLiteral("PAYLOAD_TOO_LARGE"), QStringLiteral("The request body is too large."));

    // Has to come before admit(), which looks up the membership by the caller's user id. Public
    // routes still read a token when there is one.
    authenticate(context, route->access != Access::Public);
    admit(context, *route);

    // A repeated submission with the same key answers what the first one did.
    const QString key = context.header("idempotency-key").trimmed().left(200);
    // Keys are kept per user, so a request without a caller cannot use one. The stored answer is
    // looked up after admit(), so someone who has lost access does not get it.
    if (request.method == QLatin1String("POST") && !key.isEmpty() && context.caller) {
        call.idempotencyKey = key;
        if (auto stored = replay(call))
            return *stored;
    }

    // Reads run outside a transaction, and their replies are not stored.
    if (request.method == QLatin1String("GET"))
        return route->handler(context);

    // Every change runs in one transaction, so a refused request stores nothing.
    return tendaro::service::inTransaction(m_core->db, [&] {
        Reply reply = route->handler(context);
        // Within the same transaction as the change, so the stored answer and the change are kept
        // or lost together.
        remember(call, reply);
        return reply;
    });
}

// The second stage, run after the worker is done. A retry calls the continuation again but not the
// work itself, so the continuation must be able to run more than once.
Reply Service::finish(Call &call, const std::function<Reply()> &then)
{
    if (call.request.method == QLatin1String("GET"))
        return then();
    return tendaro::service::inTransaction(m_core->db, [&] {
        // The same key may have been answered while this request waited on its worker.
        if (!call.idempotencyKey.isEmpty())
            if (auto stored = replay(call))
                return *stored;
        Reply reply = then();
        remember(call, reply);
        return reply;
    });
}

// Gives the stored reply for this user and key, or nothing when there is none. The same key on
// another path is refused, because the stored answer belongs to a different request.
std::optional<Reply> Service::replay(Call &call)
{
    const auto stored = m_core->db.row(QStringLiteral("SELECT * FROM idempotency WHERE user_id = $1 AND key = $2"),
                                       {call.context.userId(), call.idempotencyKey});
    if (!stored)
        return std::nullopt;
    if (stored->value(QStringLiteral("path")).toString() != call.request.path)
        conflict(QStringLiteral("This Idempotency-Key was already used for another request."), QStringLiteral("IDEMPOTENCY_KEY_REUSED"));
    Reply reply;
    reply.status = stored->value(QStringLiteral("status")).toInt();
    reply.body = QJsonDocument::fromJson(stored->value(QStringLiteral("body")).toString().toUtf8()).object();
    // Lets the client tell a repeated answer from a fresh one.
    reply.headers.append({QByteArrayLiteral("Idempotent-Replayed"), QByteArrayLiteral("true")});
    return reply;
}

void Service::remember(Call &call, const Reply &reply)
{
    // A reply with work still to do is not final, so finish() stores the later one. Refusals and
    // errors are not stored either, which lets the client correct the request and send it again
    // under the same key.
    if (call.idempotencyKey.isEmpty() || reply.later || reply.status < 200 || reply.status >= 300)
        return;
    m_core->db.exec(QStringLiteral("INSERT INTO idempotency (user_id, key, method, path, status, body, created_at) "
                                   "VALUES ($1, $2, $3, $4, $5, $6, $7)"),
                    {call.context.userId(), call.idempotencyKey, call.request.method, call.request.path, reply.status,
                     QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)), m_core->now()});
}

// Sets the caller from a bearer token. A missing or bad token ends the request only when sign-in
// is required; otherwise the request goes on without a caller.
void Service::authenticate(Context &context, bool required)
{
    const QString header = context.header("authorization");
    if (!header.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive)) {
        if (required)
            unauthorised(QStringLiteral("NOT_AUTHENTICATED"), QStringLiteral("Sign in to continue."));
        return;
    }
    try {
        // Skips the seven characters of "Bearer ". The typ test below keeps signed tokens of other
        // kinds from being used as access tokens.
        const auto claims = crypto::verifyJwt(header.mid(7).trimmed(), m_core->signingKey);
        if (!claims || claims->value(QStringLiteral("typ")).toString() != QLatin1String("access"))
            unauthorised(QStringLiteral("TOKEN_INVALID"), QStringLiteral("Your session is not valid. Sign in again."));
        // exp is in seconds and the token has already expired in the second it names. A token
        // without exp reads as 0 and so counts as expired.
        if (claims->value(QStringLiteral("exp")).toDouble() <= double(m_core->nowDateTime().toSecsSinceEpoch()))
            unauthorised(QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Your session has expired."));
        const QString sessionId = claims->value(QStringLiteral("sid")).toString();
        // A valid signature is not enough: the session is looked up for each request, so ending a
        // session or deactivating a user takes effect before the token expires. The session must
        // also belong to the user the token names.
        const auto session = m_core->db.row(
            QStringLiteral("SELECT s.revoked_at, s.revoked_reason, u.id, u.phone, u.full_name, u.is_active "
                           "FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.id = $1 AND s.user_id = $2"),
            {sessionId, claims->value(QStringLiteral("sub")).toString()});
        if (!session || session->value(QStringLiteral("is_active")).toLongLong() == 0)
            unauthorised(QStringLiteral("TOKEN_INVALID"), QStringLiteral("Your session is not valid. Sign in again."));
        if (!isNull(session->value(QStringLiteral("revoked_at")))) {
            // A separate code lets the app tell a sign-in elsewhere from an ordinary sign-out.
            if (session->value(QStringLiteral("revoked_reason")).toString() == QLatin1String("replaced"))
                unauthorised(QStringLiteral("SESSION_REPLACED"),
                             QStringLiteral("Your account was signed in on another device."));
            unauthorised(QStringLiteral("SESSION_ENDED"), QStringLiteral("You were signed out. Sign in again."));
        }
        // Filled in only after every check has passed, so a refusal leaves the caller empty. The
        // id here is the user's, as the query selects no other.
        context.caller = Caller{session->value(QStringLiteral("id")).toString(), sessionId,
                                session->value(QStringLiteral("phone")).toString(),
                                session->value(QStringLiteral("full_name")).toString()};
    } catch (const HttpError &) {
        // Only refusals are swallowed on a public route. Database errors are not caught here and
        // reach attempt(), which can retry them.
        if (required)
            throw;
    }
}

// Ties the request to one business and checks the caller's role there. Routes of other access
// kinds pass through without a membership.
void Service::admit(Context &context, const Route &route)
{
    if (route.access != Access::Business)
        return;
    // A business named in the route wins over the X-Business-Id header.
    QString businessId = context.param(QStringLiteral("business"));
    if (businessId.isEmpty())
        businessId = context.header("x-business-id").trimmed();
    if (businessId.isEmpty())
        fail(400, QStringLiteral("BUSINESS_REQUIRED"), QStringLiteral("Choose a business first (X-Business-Id)."));
    const auto member = m_core->db.row(
        QStringLiteral("SELECT id, role FROM members WHERE business_id = $1 AND user_id = $2 AND status = 'active'"),
        {businessId, context.userId()});
    // The answer is the same for an unknown business, a stranger and a member who is not active,
    // so it does not reveal which it was.
    if (!member)
        fail(403, QStringLiteral("NOT_A_MEMBER"), QStringLiteral("You are not an active member of this business."));
    const QString role = member->value(QStringLiteral("role")).toString();
    // Set before the permission check, since the permissions come from the role stored here.
    context.member = Membership{businessId, member->value(QStringLiteral("id")).toString(), role,
                                ServiceCore::permissionsFor(role)};
    // A route without a permission is open to every active member.
    if (!route.permission.isEmpty())
        context.require(route.permission);
}

} // namespace tendaro::service
