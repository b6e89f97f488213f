#pragma once

// A GET with the till's sign-in and business and nothing else of the
// terminal: the floor the benchmarks measure the terminal's requests against.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

namespace tendaro::bench {

inline QByteArray bareGet(QNetworkAccessManager &network, const QUrl &base, const QString &path, const QUrlQuery &query,
                          const QString &accessToken, const QString &businessId)
{
    QUrl url = base;
    url.setPath(url.path() + path);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setRawHeader("X-Business-Id", businessId.toUtf8());
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace tendaro::bench
