/*
 * Sends HTTP requests to a service and waits for each answer, so a test reads as straight-line
 * code. The verb helpers go through call, which turns JSON into bytes, and then raw, which adds
 * the token and business headers, runs a local event loop until the reply ends and fills an
 * ApiAnswer. The sign-up and sign-in helpers store tokens in the client's public fields, and later
 * requests pick them up from there.
 */
#pragma once

#include "ServiceCore.h"
#include "TestService.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

// Blocking calls to the in-process service over real loopback HTTP.
struct ApiAnswer
{
    // Stays 0 when no HTTP answer came, for example after the timeout, so a comparison with an
    // expected status fails by itself.
    int status = 0;
    QJsonObject body;
    QByteArray raw;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QHash<QByteArray, QByteArray> headers;

    // A missing key or a value of another type becomes an empty object, array or string in the
    // readers below, so tests can chain them on a failed answer without checking first.
    QJsonValue data() const { return body.value(QStringLiteral("data")); }
    QJsonObject object() const { return data().toObject(); }
    QJsonArray list() const { return data().toArray(); }
    QJsonObject meta() const { return body.value(QStringLiteral("meta")).toObject(); }
    QJsonObject error() const { return body.value(QStringLiteral("error")).toObject(); }
    QString code() const { return error().value(QStringLiteral("code")).toString(); }
    QJsonObject details() const { return error().value(QStringLiteral("details")).toObject(); }
};

class ApiTestClient
{
public:
    // Codes are read from the service's SMS outbox.
    explicit ApiTestClient(const tendaro::service::TestService &service)
        : m_base(service.baseUrl()), m_codes([&service](const QString &phone) { return service.lastCodeFor(phone); })
    {
    }
    // A service elsewhere (another process), whose codes `codes` reads.
    ApiTestClient(QUrl base, std::function<QString(const QString &phone)> codes) : m_base(std::move(base)), m_codes(std::move(codes)) {}

    // Tests may change these fields between requests to act as someone else. An empty token or
    // businessId leaves its header out altogether.
    QString token;
    QString refreshToken;
    QString businessId;

    ApiAnswer call(const QByteArray &method, const QString &path, const QJsonValue &body = QJsonValue::Undefined,
                   const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QUrlQuery &query = {})
    {
        // Without an object or array the payload stays empty. The default body of post is an empty
        // object, so it sends "{}" where get and del send nothing.
        QByteArray payload;
        if (body.isObject())
            payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        else if (body.isArray())
            payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        return raw(method, path, payload, QByteArrayLiteral("application/json"), headers, query);
    }

    ApiAnswer raw(const QByteArray &method, const QString &path, const QByteArray &payload, const QByteArray &contentType,
                  const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QUrlQuery &query = {})
    {
        QUrl url = m_base;
        url.setPath(m_base.path() + path, QUrl::TolerantMode);
        if (!query.isEmpty())
            url.setQuery(query);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (!businessId.isEmpty())
            request.setRawHeader("X-Business-Id", businessId.toUtf8());
        // Set last, so a caller's header replaces the token or business header of the same name.
        for (const auto &header : headers)
            request.setRawHeader(header.first, header.second);
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, payload);
        // The reply arrives through this thread's events, so they must keep running while the
        // caller waits. Whichever signal comes first ends the loop.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Real time, which moving a test's FixedClock does not touch.
        timeout.start(15000);
        loop.exec();
        ApiAnswer answer;
        if (!reply->isFinished()) {
            reply->abort();
            answer.networkError = QNetworkReply::TimeoutError;
        } else {
            // Qt reports statuses such as 401 as network errors too, so networkError is also set
            // for a refusal the service answered in full; status tells the cases apart.
            answer.networkError = reply->error();
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.raw = reply->readAll();
            answer.body = QJsonDocument::fromJson(answer.raw).object();
            // Lower-case names let a test look up "retry-after" however the service spells it.
            for (const auto &pair : reply->rawHeaderPairs())
                answer.headers.insert(pair.first.toLower(), pair.second);
        }
        reply->deleteLater();
        return answer;
    }

    ApiAnswer get(const QString &path, const QUrlQuery &query = {}) { return call("GET", path, QJsonValue::Undefined, {}, query); }
    ApiAnswer post(const QString &path, const QJsonObject &body = {}, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return call("POST", path, body, headers);
    }
    ApiAnswer put(const QString &path, const QJsonObject &body) { return call("PUT", path, body); }
    ApiAnswer patch(const QString &path, const QJsonObject &body) { return call("PATCH", path, body); }
    ApiAnswer del(const QString &path, const QJsonValue &body = QJsonValue::Undefined) { return call("DELETE", path, body); }

    // Registers and verifies an account, keeping its tokens; answers the sign-in body.
    QJsonObject signUp(const QString &phone, const QString &password = QStringLiteral("secret-pass-1"),
                       const QString &name = QStringLiteral("Test User"))
    {
        // Neither status is checked. If verification fails, the returned object and both tokens
        // are empty.
        post(QStringLiteral("/auth/register/"), {{"full_name", name}, {"phone", phone}, {"password", password}});
        const ApiAnswer verified = post(QStringLiteral("/auth/register/verify/"), {{"phone", phone}, {"otp", codeFor(phone)}});
        keepSession(verified.object());
        return verified.object();
    }

    ApiAnswer signIn(const QString &phone, const QString &password = QStringLiteral("secret-pass-1"))
    {
        const ApiAnswer answer = post(QStringLiteral("/auth/login/"), {{"phone", phone}, {"password", password}});
        // A refused sign-in keeps the earlier tokens, so a test can go on with the old session.
        if (answer.status == 200)
            keepSession(answer.object());
        return answer;
    }

    // The last code the service sent to the phone.
    QString codeFor(const QString &phone) const
    {
        // Codes are looked up under the normalised number, so the phone may be given as it was
        // typed.
        return m_codes(tendaro::service::ServiceCore::normalisePhone(phone));
    }

    void keepSession(const QJsonObject &session)
    {
        token = session.value("access_token").toString();
        refreshToken = session.value("refresh_token").toString();
    }

    // Signs up and creates a business that becomes the chosen one.
    QString signUpWithBusiness(const QString &phone, const QString &businessName = QStringLiteral("Duka"))
    {
        signUp(phone);
        businessId = post(QStringLiteral("/businesses/"), {{"name", businessName}}).object().value("id").toString();
        return businessId;
    }

private:
    QUrl m_base;
    std::function<QString(const QString &)> m_codes;
    QNetworkAccessManager m_network;
};
