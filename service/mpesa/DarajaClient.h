#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace tendaro::service::mpesa {

// What came back from one request to Daraja.
struct DarajaAnswer
{
    // False when nothing usable came back (refused connection, time out, not
    // JSON): the request may or may not have been carried out.
    bool answered = false;
    int status = 0;
    QJsonObject body;
    QString problem; // what went wrong, in words for the owner or cashier; never a secret

    // Daraja's own words for a refusal (errorMessage, else ResponseDescription).
    QString refusalText() const;
};

// Talks to Daraja from a worker thread, one blocking request at a time, with
// an access token got by the consumer key and secret and kept until shortly
// before it expires (shared by every client of the process). It waits in an
// event loop of its own thread, so it must never run on the thread that
// serves the database.
class DarajaClient
{
public:
    DarajaClient(QUrl baseUrl, QString consumerKey, QString consumerSecret, int timeoutMilliseconds = 15000);

    // POSTs the body to the path with the bearer token; a token Daraja no
    // longer takes is replaced once.
    DarajaAnswer post(const QString &path, const QJsonObject &body);

    // Forgets every kept token (tests of the token's lifetime).
    static void forgetTokens();

private:
    QString token(bool fresh, QString *problem);
    DarajaAnswer send(
        const QString &path, const QByteArray &method, const QByteArray &authorization, const QByteArray &payload);

    QUrl m_base;
    QString m_key;
    QString m_secret;
    int m_timeout;
};

} // namespace tendaro::service::mpesa
