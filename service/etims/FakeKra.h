#pragma once

#include "HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tendaro::service::etims {

// A stand-in for KRA's online sales control unit: it checks a
// saveTrnsSalesOsdc body as KRA does (required fields, formats, each band's
// sums, invoice numbers one after another per branch, credit notes against a
// signed sale) and signs. A resend of an invoice it signed gets the same
// answer. Tests script what the next request meets.
class FakeKra : public QObject
{
    Q_OBJECT
public:
    enum class Next {
        Sign,
        Refuse, // KRA's refusal, with the scripted code and message
        TimeOut, // no answer at all, nothing signed
        LoseAnswer, // signed, but the answer never arrives
        AnswerTwice, // signed, and the same answer is given to the next request too
    };

    explicit FakeKra(QString communicationKey, QObject *parent = nullptr);
    ~FakeKra() override;

    // What the next request meets; after it, requests are signed again.
    void script(Next next, QString code = {}, QString message = {});

    // The answer to one body, as KRA's JSON (resultCd, resultMsg, resultDt, data).
    QJsonObject handle(const QJsonObject &body);

    // Serves POST <any>/saveTrnsSalesOsdc on loopback, the key in the cmcKey
    // header; returns the port, 0 when it could not bind.
    quint16 listen();

    QString controlUnitId() const { return m_controlUnitId; }
    int signedCount() const { return m_signedCount; }
    // The requests it met, signed or not, including resends.
    int requests() const { return m_requests; }

private:
    struct Step
    {
        Next next = Next::Sign;
        QString code;
        QString message;
    };
    struct Signed
    {
        QJsonObject body;
        QJsonObject answer;
    };

    QJsonObject refusal(const QString &code, const QString &message) const;
    QString check(const QJsonObject &body, QString *code) const;
    QJsonObject sign(const QJsonObject &body);
    void serve(RawRequest request, HttpServer::Answer answer);

    QString m_key;
    QString m_controlUnitId;
    std::deque<Step> m_script;
    std::optional<QJsonObject> m_repeat;
    // By branch ("tin/bhfId") and invoice number.
    QHash<QString, QHash<qint64, Signed>> m_signed;
    QHash<QString, qint64> m_lastNumber;
    QHash<QString, qint64> m_receipts;
    qint64 m_allReceipts = 0;
    int m_requests = 0;
    int m_signedCount = 0;
    std::unique_ptr<HttpServer> m_server;
    // Answers held back for TimeOut and LoseAnswer; dropped with the server.
    std::vector<HttpServer::Answer> m_held;
};

} // namespace tendaro::service::etims
