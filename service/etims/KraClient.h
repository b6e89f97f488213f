#pragma once

#include "EtimsDocument.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace tendaro::service::etims {

// What came back from one request to KRA.
struct KraAnswer
{
    // False when nothing usable came back (refused connection, time out, not
    // KRA's JSON): the request may or may not have been carried out.
    bool answered = false;
    QString code; // resultCd
    QString message; // resultMsg
    QString time; // resultDt
    QJsonObject data;
    QString problem; // what went wrong without an answer, for the owner; never a key

    bool ok() const;
};

// Talks KRA's OSCU interface over HTTP(S): POST <base>/<operation> with the
// PIN, branch and communication key in the headers KRA names (tin, bhfId,
// cmcKey) and the JSON body. Lives on the thread that made it; answers come
// there. The key is never written to a log.
class KraClient : public QObject
{
    Q_OBJECT
public:
    explicit KraClient(QObject *parent = nullptr);
    ~KraClient() override;

    // How long one request may take before it counts as unanswered.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    void call(const QUrl &baseUrl, const QString &operation, const Branch &branch, const QString &communicationKey,
              const QJsonObject &body, std::function<void(KraAnswer)> done);

private:
    QNetworkAccessManager *m_network = nullptr;
    int m_timeout = 15000;
};

} // namespace tendaro::service::etims
