#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tendaro {

class ApiCatalogue;
class LocalDatabase;
class NetworkState;

// One synchronisation run that callers wait for.
class SyncRun : public QObject
{
    Q_OBJECT

public:
    bool done = false;
    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};

// Sends the outbox to the server in order and pulls the server's changes.
// At most one run at a time: a call while a run is under way waits for one
// follow-up run (shared by every such call), so no outbox row is ever sent by
// two runs at once. A run keeps to the business it started with and stops
// sending as soon as the chosen business is another.
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kFirstCursor = "1970-01-01T00:00:00Z";
    // Records asked for per page of a pull: each page lands in its own
    // transaction, so a new till sells from the first pages while the rest
    // arrive, and no answer of the whole shop is held at once. The first
    // page is small, to be selling sooner; later ones large, since every
    // commit rewrites the index pages its keys fall on.
    static constexpr int kFirstPullPageSize = 500;
    static constexpr int kPullPageSize = 5000;

    // What one page of a pull left to do.
    struct PulledPage
    {
        QString cursor;
        bool more = false;
        int productsToCome = -1; // -1: the service did not say
    };

    SyncEngine(LocalDatabase &db, ApiCatalogue &api, NetworkState &network, QObject *parent = nullptr);
    ~SyncEngine() override;

    // Nothing without a business; NeedsConnectionError offline; otherwise
    // completes when a run that started after this call has ended, failing
    // with that run's failure.
    QCoro::Task<> sync();

    bool isRunning() const { return bool(m_active); }

    // The same key on every retry of one outbox row, so the server applies
    // a push whose answer was lost only once.
    static QByteArray idempotencyKey(const QString &businessId, qint64 rowId, const QString &clientLocalId,
                                     const QString &updatedAt);

    // The two halves of a run, for measuring each by itself. They bypass the
    // one-run-at-a-time rule: everything else goes through sync().
    // push gives false when the business changed and it stopped early.
    QCoro::Task<bool> push(QString businessId);
    QCoro::Task<> pull(QString businessId);

    // The part of pull() after the server answered a page: reads the change
    // set and writes it, with the next cursor, in one transaction. Reachable
    // by itself so that any answer can be tried on it without a server.
    PulledPage mergeChanges(const QString &businessId, const QJsonValue &answer);
    // The cursor and what is left, without writing anything.
    static PulledPage readPage(const QJsonValue &answer);

Q_SIGNALS:
    // After each page of a pull with more to come, and (-1, -1) when it ends.
    void pullProgress(int productsIn, int productsToCome);
    // The service refused a held cart's claim sent from the outbox: another
    // till had it. The row is dropped; `payload` is what was sent.
    void heldCartTaken(const QJsonObject &payload);

private:
    QCoro::Task<> driveRuns();
    QCoro::Task<> runOnce();
    // Asks the service for the till's number when it has none yet; never
    // fails the run.
    QCoro::Task<> registerTill(QString businessId);

    std::optional<QString> currentBusiness() const;
    bool stillCurrent(const QString &businessId) const;
    QJsonObject rewriteSaleProducts(const QString &businessId, QJsonObject payload);
    QJsonObject rewriteCreditNoteIds(const QString &businessId, QJsonObject payload);
    void acceptPush(const QString &businessId, qint64 rowId, const QString &entity, const QString &action,
                    const QString &key, const QJsonValue &answer);
    // Whether a row for the record waits in the outbox (of that action, when given).
    bool isQueued(const QString &businessId, const QString &entity, const QString &key, const QString &action = {});
    // The record's row of the business, gone (and out of the catalogue).
    void removeLocalRow(const QString &businessId, const QString &entity, const QString &key);

    LocalDatabase &m_db;
    ApiCatalogue &m_api;
    NetworkState &m_network;
    std::shared_ptr<SyncRun> m_active;
    std::shared_ptr<SyncRun> m_queued;
    bool m_driving = false;
    // Businesses whose service knows no till numbers: not asked again until
    // the till starts again.
    QSet<QString> m_unnumbered;
};

} // namespace tendaro
