#include "KraClient.h"

#include "EtimsCodes.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tendaro::service::etims {

bool KraAnswer::ok() const { return answered && code == kResultOk; }

KraClient::KraClient(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

KraClient::~KraClient() = default;

void KraClient::call(const QUrl &baseUrl, const QString &operation, const Branch &branch,
                     const QString &communicationKey, const QJsonObject &body, std::function<void(KraAnswer)> done)
{
    QUrl url = baseUrl;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + operation);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("tin"), branch.tin.toUtf8());
    request.setRawHeader(QByteArrayLiteral("bhfId"), branch.bhfId.toUtf8());
    if (!communicationKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("cmcKey"), communicationKey.toUtf8());
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        KraAnswer answer;
        const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (reply->error() != QNetworkReply::NoError && (bytes.isEmpty() || !document.isObject())) {
            answer.problem = reply->error() == QNetworkReply::OperationCanceledError
                                 ? QStringLiteral("KRA did not answer in time")
                                 : QStringLiteral("KRA could not be reached: %1").arg(reply->errorString());
            done(answer);
            return;
        }
        const QJsonObject object = document.object();
        if (!document.isObject() || !object.value(QLatin1String("resultCd")).isString()) {
            answer.problem = QStringLiteral("KRA's answer was not understood (HTTP %1)")
                                 .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            done(answer);
            return;
        }
        answer.answered = true;
        answer.code = object.value(QLatin1String("resultCd")).toString();
        answer.message = object.value(QLatin1String("resultMsg")).toString();
        answer.time = object.value(QLatin1String("resultDt")).toString();
        answer.data = object.value(QLatin1String("data")).toObject();
        done(answer);
    });
}

} // namespace tendaro::service::etims
