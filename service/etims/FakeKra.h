#pragma once

#include "EtimsDocument.h"
#include "HttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tendaro::service::etims {

// A stand-in for KRA's online sales control unit. It serves the operations
// the service uses: initialisation (selectInitOsdcInfo, handing out its
// key), code lists and item classes, item registration (saveItem), stock
// movements (insertStockIO, saveStockMaster) and invoices
// (saveTrnsSalesOsdc). It checks a body as KRA does (required fields,
// formats, each band's sums, invoice and stock movement numbers one after
// another per branch, credit notes against a signed sale) and signs. A
// resend of what it took gets the same answer. Tests script what the next
// request meets, whatever its operation.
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

    // The answer to one saveTrnsSalesOsdc body, as KRA's JSON (resultCd,
    // resultMsg, resultDt, data); empty when the script says no answer.
    QJsonObject handle(const QJsonObject &body);
    // The answer to one request of `operation`. The branch is the one the
    // headers name; empty: the body's tin and bhfId.
    QJsonObject handle(const QString &operation, const QJsonObject &body, const Branch &branch = {});

    // Serves POST <any>/<operation> on loopback, the key in the cmcKey header
    // (not needed by selectInitOsdcInfo); returns the port, 0 when it could
    // not bind.
    quint16 listen();

    // When on, an invoice or stock line naming an item never registered with
    // saveItem is refused, as KRA does. Off by default.
    void setRequireItemRegistration(bool require) { m_requireItems = require; }

    QString communicationKey() const { return m_key; }
    // Goes on from a branch's last signed invoice and stock movement, as
    // after a restart of the fake (it keeps nothing on disk).
    void resume(const Branch &branch, qint64 lastInvoiceNumber, qint64 lastStockNumber = 0);

    QString controlUnitId() const { return m_controlUnitId; }
    int signedCount() const { return m_signedCount; }
    // The requests it met, signed or not, including resends.
    int requests() const { return m_requests; }
    int requests(const QString &operation) const { return m_requestsByOperation.value(operation); }

    // The saveItem bodies it took for a branch, in the order registered.
    QList<QJsonObject> items(const Branch &branch) const;
    // The insertStockIO bodies it took for a branch, by sarNo.
    QList<QJsonObject> stockMovements(const Branch &branch) const;
    // The remaining quantity saveStockMaster last gave for an item.
    std::optional<double> stockMaster(const Branch &branch, const QString &itemCode) const;
    // Devices initialised, as "tin/bhfId" -> device serial.
    QHash<QString, QString> devices() const { return m_devices; }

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
    QJsonObject ok(const QJsonValue &data = QJsonValue::Null) const;
    QJsonObject sale(const QJsonObject &body);
    static QJsonObject codeLists();
    static QJsonObject itemClasses();
    QJsonObject initialise(const QJsonObject &body, const QString &branch);
    QJsonObject saveItem(const QJsonObject &body, const QString &branch);
    QJsonObject insertStock(const QJsonObject &body, const QString &branch);
    QJsonObject saveStockMaster(const QJsonObject &body, const QString &branch);
    // Empty when every line's itemCd is registered, or registration is not required.
    QString unregisteredItem(const QJsonArray &lines, const QString &branch) const;
    void serve(RawRequest request, HttpServer::Answer answer);

    QString m_key;
    QString m_controlUnitId;
    std::deque<Step> m_script;
    std::optional<QJsonObject> m_repeat;
    // By branch ("tin/bhfId") and invoice number.
    QHash<QString, QHash<qint64, Signed>> m_signed;
    QHash<QString, qint64> m_lastNumber;
    // By branch: items by code (and their order), stock movements by sarNo, stock master by item.
    QHash<QString, QHash<QString, QJsonObject>> m_items;
    QHash<QString, QStringList> m_itemOrder;
    QHash<QString, QMap<qint64, QJsonObject>> m_stock;
    QHash<QString, qint64> m_stockResumed;
    QHash<QString, QHash<QString, double>> m_stockMaster;
    QHash<QString, QString> m_devices;
    QHash<QString, int> m_requestsByOperation;
    bool m_requireItems = false;
    QHash<QString, qint64> m_receipts;
    qint64 m_allReceipts = 0;
    int m_requests = 0;
    int m_signedCount = 0;
    std::unique_ptr<HttpServer> m_server;
    // Answers held back for TimeOut and LoseAnswer; dropped with the server.
    std::vector<HttpServer::Answer> m_held;
};

} // namespace tendaro::service::etims
