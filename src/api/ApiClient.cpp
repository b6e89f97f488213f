#include "ApiClient.h"

#include "ApiError.h"
#include "SessionStorage.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace tendaro {

namespace {

const QByteArray kAuthorization = "Authorization";
const QByteArray kBusinessHeader = "X-Business-Id";

// A 401 on these paths is not answered with a token renewal. The match is on a substring, so
// "/auth/refresh/" with its trailing slash counts too.
bool isAuthenticationCall(const QString &path)
{
    return path.contains(QLatin1String("/auth/login")) || path.contains(QLatin1String("/auth/refresh"))
        || path.contains(QLatin1String("/auth/register"));
}

// Works for good and bad answers alike: text that doesn't parse as JSON comes back as a string
// instead of raising an error, so an HTML error page can't hide the HTTP status from send().
QJsonValue parseBody(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QString::fromUtf8(bytes));
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Null);
}

// Flattens one error detail to text. Arrays recurse and join with commas, so ["a",["b","c"]] gives
// "a,b,c"; objects become compact JSON.
QString textOf(const QJsonValue &value)
{
    if (value.isArray()) {
        QStringList parts;
        for (const QJsonValue &item : value.toArray())
            parts << textOf(item);
        return parts.join(u',');
    }
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return toText(value);
}

// Skips candidates that are missing, empty or not strings: given 5, "" and "x" it returns "x". The
// order of the list is therefore the order of preference.
QString firstText(std::initializer_list<QJsonValue> candidates)
{
    for (const QJsonValue &v : candidates) {
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return {};
}

// Header names ignore case, so a caller's "authorization" gets its value replaced here instead of
// standing beside a second "Authorization" entry.
void setHeader(HeaderItems &headers, const QByteArray &name, const QByteArray &value)
{
    for (auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

} // namespace

// The outcome of one exchange, failures included. ok implies received, and timedOut implies not
// received. status can keep its number after received is withdrawn for a short body, so read it
// only together with received.
struct ApiClient::RawResponse
{
    bool ok = false;
    bool received = false; // a response arrived (any status)
    bool timedOut = false; // given up after the transfer timeout
    int status = 0;
    QByteArray body;
};

// The session is held by reference and must outlive the client, while the network manager is its
// child. A 302 is not followed and ends as an ApiError, because ok needs a status below 300.
ApiClient::ApiClient(SessionStorage &session, QUrl baseUrl, QObject *parent)
    : QObject(parent), m_session(session), m_baseUrl(std::move(baseUrl)), m_network(new QNetworkAccessManager(this))
{
    // Redirects would carry the bearer token to wherever they point.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

// The values are read when a request is built, so a change affects later requests and not those
// already running.
void ApiClient::setTransferTimeouts(int requestMs, int uploadMs)
{
    m_timeoutMs = requestMs;
    m_uploadTimeoutMs = uploadMs;
}

QUrl ApiClient::defaultBaseUrl()
{
    const QString overridden = qEnvironmentVariable("TENDARO_API_BASE").trimmed();
    QString base = overridden.isEmpty() ? QString::fromLatin1(kProductionBase) : overridden;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base);
}

// Built anew for each send(), so a changed token or business applies from the next call. A missing
// value leaves its header out instead of sending it empty.
HeaderItems ApiClient::sessionHeaders() const
{
    HeaderItems headers;
    const QString token = m_session.accessToken();
    if (!token.isEmpty())
        headers.append({kAuthorization, "Bearer " + token.toUtf8()});
    if (const auto business = m_session.currentBusinessId())
        headers.append({kBusinessHeader, business->toUtf8()});
    return headers;
}

// Reports network failures through RawResponse instead of throwing. Both parameters are references
// used across a wait, so the caller must keep them alive until the task ends; awaiting it
// directly, as both callers do, is enough.
QCoro::Task<ApiClient::RawResponse> ApiClient::transmit(const ApiRequest &request, const HeaderItems &headers)
{
    QUrl url = m_baseUrl;
    // Tolerant mode keeps escapes that are already in the path, so "%2F" from pathSegment() stays
    // as it is. Decoded mode, the default here, would turn it into "%252F".
    url.setPath(m_baseUrl.path() + request.path, QUrl::TolerantMode);
    if (!request.query.isEmpty()) {
        QStringList items;
        // Names and values are encoded before joining, so a search for "a&b" travels as "a%26b"
        // and doesn't split into two parameters.
        for (const QPair<QString, QString> &item : request.query)
            items << QString::fromLatin1(QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second));
        url.setQuery(items.join(u'&'), QUrl::TolerantMode);
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("Accept", "application/json");
    // Without it a silent peer holds the request, and every sync behind it, for good.
    networkRequest.setTransferTimeout(request.upload ? m_uploadTimeoutMs : m_timeoutMs);
    for (const QPair<QByteArray, QByteArray> &header : headers)
        networkRequest.setRawHeader(header.first, header.second);

    QNetworkReply *reply = nullptr;
    // An upload takes precedence: if a request has both an upload and a body, the body is not
    // sent.
    if (request.upload) {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        // A quote inside the file name would end the quoted value early, so a"b.png is sent as
        // ab.png. The two-argument arg() fills both places in one pass, so a "%2" in the field
        // name is not expanded.
        const QString disposition = QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                                        .arg(request.upload->field, QString(request.upload->fileName).remove(u'"'));
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (!request.upload->mediaType.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, request.upload->mediaType);
        part.setBody(request.upload->content);
        multipart->append(part);
        reply = m_network->sendCustomRequest(networkRequest, request.method, multipart);
        // The reply reads the form while sending, so the form must live as long as the reply; as
        // its child it is deleted with it.
        multipart->setParent(reply);
    } else if (request.body) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // QJsonDocument holds only an object or an array at its top level. A bare 5 is therefore
        // written as [5], and cutting the first and last character leaves 5.
        QByteArray data;
        if (request.body->isObject())
            data = QJsonDocument(request.body->toObject()).toJson(QJsonDocument::Compact);
        else if (request.body->isArray())
            data = QJsonDocument(request.body->toArray()).toJson(QJsonDocument::Compact);
        else // a bare value: wrap and strip so null, numbers and texts travel as JSON too
            data = QJsonDocument(QJsonArray{*request.body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        reply = m_network->sendCustomRequest(networkRequest, request.method, data);
    } else {
        reply = m_network->sendCustomRequest(networkRequest, request.method);
    }

    co_await qCoro(reply).waitForFinished();

    RawResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP answer the attribute is invalid and toInt() gives 0, so both tests mark the
    // request as unanswered.
    response.received = status.isValid() && status.toInt() > 0;
    response.status = status.toInt();
    response.body = reply->isOpen() ? reply->readAll() : QByteArray();
    // A connection that closes halfway through the body can still end without
    // an error; an answer cut short is no answer.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 500 bytes announced and 320 read, the answer counts as not received. Encoded bodies are
    // left out because Content-Length counts the encoded bytes, while Qt may hand over decoded
    // ones.
    if (length.isValid() && reply->rawHeader("Content-Encoding").isEmpty()
        && response.body.size() < length.toLongLong())
        response.received = false;
    // Must follow the length check, which can still withdraw received.
    response.ok = reply->error() == QNetworkReply::NoError && response.received && response.status < 300;
    // Nothing here aborts a reply, so a cancelled one is the transfer timeout's doing.
    response.timedOut = !response.received
        && (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError);
    reply->deleteLater();
    co_return response;
}

QCoro::Task<QJsonValue> ApiClient::send(ApiRequest request)
{
    QPointer<ApiClient> self(this);
    bool retried = false;
    HeaderItems headers = request.headers;
    const HeaderItems fromSession = sessionHeaders();
    for (const QPair<QByteArray, QByteArray> &header : fromSession)
        setHeader(headers, header.first, header.second);

    for (;;) {
        const RawResponse response = co_await transmit(request, headers);
        if (!self)
            throw ApiError(QCoreApplication::translate("ApiClient", "Network Error"));
        if (response.ok)
            co_return parseBody(response.body);

        const QJsonValue body = parseBody(response.body);
        const bool authCall = isAuthenticationCall(request.path);
        const bool replaced = response.received && response.status == 401 && SessionStorage::isSessionReplaced(body);
        // A password asked again (enrolling a till) that was wrong says nothing
        // of the token: sent again it would count twice against the account.
        const bool wrongPassword = response.received && response.status == 401
            && body.toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString()
                == QLatin1String("INVALID_CREDENTIALS");
        if (replaced && !request.path.contains(QLatin1String("/auth/logout")))
            m_session.endSession();

        if (response.received && response.status == 401 && !retried && !authCall && !replaced && !wrongPassword) {
            retried = true;
            std::optional<QString> token;
            try {
                token = co_await refreshAccessToken();
            } catch (...) {
                token.reset(); // a failed refresh counts as no token
            }
            if (!self)
                throw ApiError(QCoreApplication::translate("ApiClient", "Network Error"));
            if (token) {
                setHeader(headers, kAuthorization, "Bearer " + token->toUtf8());
                continue;
            }
        }

        const QJsonObject object = body.toObject();
        const QJsonValue errorValue = object.value(QLatin1String("error"));
        const QJsonObject error = errorValue.toObject();
        QString transport;
        if (response.timedOut)
            transport = QCoreApplication::translate("ApiClient", kTimedOutMessage);
        else if (!response.received)
            transport = QCoreApplication::translate("ApiClient", "Network Error");
        else
            transport = QCoreApplication::translate("ApiClient", "Request failed with status code %1").arg(response.status);
        QString message = firstText({error.value(QLatin1String("message")), object.value(QLatin1String("detail")),
                                     object.value(QLatin1String("message")), QJsonValue(transport)});
        if (message.isEmpty())
            message = QCoreApplication::translate("ApiClient", "Something went wrong");

        std::optional<QMap<QString, QString>> details;
        if (errorValue.isObject() && error.value(QLatin1String("details")).isObject()) {
            QMap<QString, QString> map;
            const QJsonObject raw = error.value(QLatin1String("details")).toObject();
            for (auto it = raw.begin(); it != raw.end(); ++it)
                map.insert(it.key(), textOf(it.value()));
            details = std::move(map);
        }
        throw ApiError(message, response.received ? std::optional<int>(response.status) : std::nullopt,
                       error.value(QLatin1String("code")).isString() ? error.value(QLatin1String("code")).toString()
                                                                      : QString(),
                       std::move(details));
    }
}

QCoro::Task<std::optional<QString>> ApiClient::refreshAccessToken()
{
    const std::optional<QString> refresh = m_session.refreshToken();
    if (!refresh)
        co_return std::nullopt;

    QPointer<ApiClient> self(this);
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/refresh/");
    request.body = QJsonObject{{QStringLiteral("refresh_token"), *refresh}};
    // Bare: no session headers, no retry, no error normalisation.
    const RawResponse response = co_await transmit(request, {});
    if (!self)
        co_return std::nullopt;
    const QJsonValue body = parseBody(response.body);
    if (!response.ok) {
        if (SessionStorage::isSessionReplaced(body))
            m_session.endSession();
        throw ApiError(response.received ? QCoreApplication::translate("ApiClient", "Request failed with status code %1").arg(response.status)
                : response.timedOut      ? QCoreApplication::translate("ApiClient", kTimedOutMessage)
                                         : QCoreApplication::translate("ApiClient", "Network Error"),
            response.received ? std::optional<int>(response.status) : std::nullopt);
    }
    const QJsonObject data = unwrapData(body).toObject();
    const QJsonValue access = data.value(QLatin1String("access_token"));
    if (!access.isString() || access.toString().isEmpty())
        co_return std::nullopt;
    m_session.setAccessToken(access.toString());
    const QJsonValue newRefresh = data.value(QLatin1String("refresh_token"));
    if (newRefresh.isString() && !newRefresh.toString().isEmpty())
        m_session.setRefreshToken(newRefresh.toString());
    co_return access.toString();
}

// The initialiser follows the field order of ApiRequest: method, path, query, body, upload,
// headers. Reordering that struct means changing all five helpers.
QCoro::Task<QJsonValue> ApiClient::get(QString path, QueryItems query, HeaderItems headers)
{
    ApiRequest request{"GET", std::move(path), std::move(query), std::nullopt, std::nullopt, std::move(headers)};
    co_return co_await send(std::move(request));
}

// An absent body sends no content, while a body that holds JSON null is sent as the text null.
QCoro::Task<QJsonValue> ApiClient::post(QString path, std::optional<QJsonValue> body, HeaderItems headers)
{
    ApiRequest request{"POST", std::move(path), {}, std::move(body), std::nullopt, std::move(headers)};
    co_return co_await send(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::put(QString path, std::optional<QJsonValue> body, HeaderItems headers)
{
    ApiRequest request{"PUT", std::move(path), {}, std::move(body), std::nullopt, std::move(headers)};
    co_return co_await send(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::patch(QString path, std::optional<QJsonValue> body, HeaderItems headers)
{
    ApiRequest request{"PATCH", std::move(path), {}, std::move(body), std::nullopt, std::move(headers)};
    co_return co_await send(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::del(QString path, std::optional<QJsonValue> body, HeaderItems headers)
{
    ApiRequest request{"DELETE", std::move(path), {}, std::move(body), std::nullopt, std::move(headers)};
    co_return co_await send(std::move(request));
}

// Values stay unencoded here because transmit() encodes them. The term " tea " with limit 10
// becomes q=tea&limit=10, and the optional filters are added only when set.
QueryItems ApiClient::lookupParameters(const QString &term, const LookupOptions &options)
{
    QueryItems query{{QStringLiteral("q"), term.trimmed()}, {QStringLiteral("limit"), QString::number(options.limit)}};
    if (options.include_inactive)
        query.append({QStringLiteral("include_inactive"), QStringLiteral("true")});
    if (!options.status.isEmpty())
        query.append({QStringLiteral("status"), options.status});
    return query;
}

// Each call makes a new key, so a caller that repeats an operation itself must keep the pair and
// pass it again.
QPair<QByteArray, QByteArray> ApiClient::idempotencyHeader()
{
    return {"Idempotency-Key", UuidSource::instance().newUuid().toUtf8()};
}

// Meant for one segment, not a whole path, since it encodes slashes as well: "A/1" becomes
// "A%2F1".
QString ApiClient::pathSegment(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace tendaro
