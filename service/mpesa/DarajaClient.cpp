#include "DarajaClient.h"

#include "DarajaCodes.h"

#include "../Crypto.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <mutex>

namespace tendaro::service::mpesa {

namespace {

struct KeptToken
{
    QString token;
    QDateTime renewAt;
};

std::mutex g_tokensLock;
// By address and a hash of the credentials, so that no secret is a key in memory longer than needed.
QHash<QString, KeptToken> g_tokens;

QString tokenKey(const QUrl &base, const QString &key, const QString &secret)
{
    return base.toString() + QLatin1Char(' ') + crypto::sha256Hex((key + QLatin1Char(':') + secret).toUtf8());
}

} // namespace

QString DarajaAnswer::refusalText() const
{
    for (const char *key : {"errorMessage", "ResponseDescription", "ResultDesc"}) {
        const QString text = body.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text.left(200);
    }
    return problem.isEmpty() ? QStringLiteral("M-Pesa refused the request (HTTP %1)").arg(status) : problem;
}

DarajaClient::DarajaClient(QUrl baseUrl, QString consumerKey, QString consumerSecret, int timeoutMilliseconds)
    : m_base(std::move(baseUrl))
    , m_key(std::move(consumerKey))
    , m_secret(std::move(consumerSecret))
    , m_timeout(timeoutMilliseconds)
{
}

void DarajaClient::forgetTokens()
{
    std::lock_guard guard(g_tokensLock);
    g_tokens.clear();
}

DarajaAnswer DarajaClient::send(
    const QString &path, const QByteArray &method, const QByteArray &authorization, const QByteArray &payload)
{
    QUrl url = m_base;
    QString base = url.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    url.setPath(base + (query < 0 ? path : path.left(query)));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", authorization);
    if (!payload.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // This thread is a worker's: waiting here holds no request and no database.
    QNetworkAccessManager network;
    QNetworkReply *reply = network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    DarajaAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (answer.status == 0 || !document.isObject()) {
        answer.problem = reply->error() == QNetworkReply::OperationCanceledError
            ? QStringLiteral("M-Pesa did not answer in time")
            : answer.status == 0 ? QStringLiteral("M-Pesa could not be reached: %1").arg(reply->errorString())
                                 : QStringLiteral("M-Pesa's answer was not understood (HTTP %1)").arg(answer.status);
    } else {
        answer.answered = true;
        answer.body = document.object();
    }
    delete reply;
    return answer;
}

QString DarajaClient::token(bool fresh, QString *problem)
{
    const QString key = tokenKey(m_base, m_key, m_secret);
    {
        std::lock_guard guard(g_tokensLock);
        const auto kept = g_tokens.constFind(key);
        if (!fresh && kept != g_tokens.constEnd() && kept->renewAt > QDateTime::currentDateTimeUtc())
            return kept->token;
    }
    const QByteArray basic = "Basic " + (m_key + QLatin1Char(':') + m_secret).toUtf8().toBase64();
    const DarajaAnswer answer = send(kOAuthPath + QStringLiteral("?grant_type=client_credentials"), "GET", basic, {});
    const QString token = answer.body.value(QStringLiteral("access_token")).toString();
    if (!answer.answered || answer.status != 200 || token.isEmpty()) {
        *problem = answer.answered
            ? QStringLiteral("M-Pesa refused the consumer key and secret: %1").arg(answer.refusalText())
            : answer.problem;
        return {};
    }
    const QJsonValue lifetime = answer.body.value(QStringLiteral("expires_in"));
    const qint64 seconds = lifetime.isString() ? lifetime.toString().toLongLong() : qint64(lifetime.toDouble());
    std::lock_guard guard(g_tokensLock);
    // Renewed a minute early, so that no request goes out on a token about to lapse.
    g_tokens.insert(key, KeptToken {token, QDateTime::currentDateTimeUtc().addSecs(qMax<qint64>(0, seconds - 60))});
    return token;
}

DarajaAnswer DarajaClient::post(const QString &path, const QJsonObject &body)
{
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    for (bool fresh : {false, true}) {
        QString problem;
        const QString bearer = token(fresh, &problem);
        if (bearer.isEmpty()) {
            DarajaAnswer failed;
            failed.problem = problem;
            return failed;
        }
        DarajaAnswer answer = send(path, "POST", "Bearer " + bearer.toUtf8(), payload);
        if (answer.status != 401 || fresh)
            return answer;
    }
    return {};
}

} // namespace tendaro::service::mpesa
