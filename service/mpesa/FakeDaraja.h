#pragma once

#include "DarajaFormat.h"
#include "HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <memory>
#include <mutex>

class QNetworkAccessManager;

namespace tendaro::service::mpesa {

// A stand-in for Safaricom's Daraja on loopback: OAuth with the consumer key
// and secret, M-Pesa Express requests checked as Daraja checks them (the
// bearer token, the password for the time given, each field's shape and
// limit, the transaction type against the kind of number), the status query,
// C2B URL registration, and customers paying the shop's number. What the
// customer does with each request comes from a script; the result is posted
// to the request's CallBackURL.
class FakeDaraja : public QObject
{
    Q_OBJECT
public:
    // The fake's own credentials, as Daraja's sandbox hands out test ones.
    static const QString kConsumerKey;
    static const QString kConsumerSecret;
    static const QString kPasskey;

    // What the customer does with the next request.
    struct Outcome
    {
        int resultCode = 0;
        int delayMilliseconds = 4000; // until the customer answers
        bool callback = true; // false: Daraja never calls back, only the query knows
        int copies = 1; // callbacks sent for the one result
        qint64 paidShillings = 0; // what the callback says was paid; 0: the amount asked
    };

    explicit FakeDaraja(QObject *parent = nullptr);
    ~FakeDaraja() override;

    // A number the fake takes requests for. Safe from any thread.
    void addAccount(const QString &shortCode, ShortCodeKind kind);
    // What the next request meets. Unscripted, a demo customer's number picks
    // it (outcomeForPhone), and any other number pays after four seconds.
    void script(const Outcome &outcome);
    // 0700000001 has too little money, 0700001032 cancels, 0700001037 is out
    // of reach, 0700002001 types a wrong PIN, 0700000000 pays but Daraja never
    // calls back, 0700000002 pays twice the callback.
    static Outcome outcomeForPhone(const QString &msisdn);
    void setTokenSeconds(int seconds) { m_tokenSeconds = seconds; }
    // Every token given out stops working, as when Daraja revokes them early.
    void revokeTokens() { m_tokens.clear(); }

    // Serves on loopback; returns the port, 0 when it could not bind.
    quint16 listen();
    QUrl baseUrl() const;

    // A customer pays the number from their phone: the validation address is
    // asked first, then the payment is confirmed to the confirmation address
    // (both as registered). Returns the TransID; paid() tells when it is done.
    QString payTill(const QString &shortCode, qint64 shillings, const QString &msisdn, const QString &firstName,
        const QString &billRef = {});

    int tokensIssued() const { return m_tokensIssued; }
    int pushesAccepted() const { return m_pushes; }
    int queries() const { return m_queries; }
    // Why the last request was refused; empty when it was not.
    QString lastRefusal() const { return m_lastRefusal; }

signals:
    // A callback Daraja posted came back with this HTTP status.
    void callbackAnswered(const QString &checkoutRequestId, int status);
    // A C2B payment went through (confirmed) or was refused at validation.
    void paid(const QString &transId, bool confirmed);

private:
    struct Checkout
    {
        QString merchantRequestId;
        QString checkoutRequestId;
        QString callbackUrl;
        QString phone;
        qint64 amount = 0;
        Outcome outcome;
        bool answered = false;
        QString receipt;
    };
    struct Registration
    {
        QString validationUrl;
        QString confirmationUrl;
        QString responseType;
    };

    void serve(RawRequest request, HttpServer::Answer answer);
    Reply oauth(const RawRequest &request);
    Reply stkPush(const QJsonObject &body);
    Reply stkQuery(const QJsonObject &body);
    Reply registerUrls(const QJsonObject &body);
    Reply refuse(int status, const QString &code, const QString &message);
    bool bearerValid(const RawRequest &request) const;
    QString checkPassword(const QJsonObject &body) const;
    void answerCustomer(const QString &checkoutRequestId);
    void post(const QString &url, const QJsonObject &body, std::function<void(int, QJsonObject)> done);

    mutable std::mutex m_accountsLock;
    QHash<QString, ShortCodeKind> m_accounts;
    std::deque<Outcome> m_script;
    int m_tokenSeconds = 3599;
    QHash<QString, qint64> m_tokens; // token -> expiry, ms since the epoch
    QHash<QString, Checkout> m_checkouts;
    QHash<QString, Registration> m_registrations;
    qint64 m_serial = 0;
    int m_tokensIssued = 0;
    int m_pushes = 0;
    int m_queries = 0;
    QString m_lastRefusal;
    std::unique_ptr<HttpServer> m_server;
    quint16 m_port = 0;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace tendaro::service::mpesa
