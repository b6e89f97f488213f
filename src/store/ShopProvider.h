#pragma once

#include "records/Locales.h"

#include "ShopStore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tendaro {

class NetworkState;
class SessionStorage;

// The shop context: owns the one store of the run, keeps the synchronisation
// status the screens show and decides when synchronisation runs.
class ShopProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady NOTIFY storeChanged)
    Q_PROPERTY(tendaro::ShopStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(QString storeKind READ storeKind NOTIFY storeChanged)
    Q_PROPERTY(SyncStatus status READ syncStatus NOTIFY syncStatusChanged)
    Q_PROPERTY(QString lastSyncedAt READ lastSyncedAtText NOTIFY syncStatusChanged)
    Q_PROPERTY(int pending READ pending NOTIFY syncStatusChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY syncStatusChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
    Q_PROPERTY(bool syncButtonVisible READ syncButtonVisible NOTIFY bannerChanged)
    Q_PROPERTY(bool syncButtonEnabled READ syncButtonEnabled NOTIFY bannerChanged)
    Q_PROPERTY(QString waitingLine READ waitingLine NOTIFY bannerChanged)

public:
    // What the views see of the status words below.
    enum SyncStatus { Idle, Syncing, Failed, Offline };
    Q_ENUM(SyncStatus)

    static constexpr int kSyncIntervalMs = 30000;
    using StoreFactory = std::function<std::unique_ptr<ShopStore>()>;

    ShopProvider(SessionStorage &session, NetworkState &network, QObject *parent = nullptr);
    ~ShopProvider() override;

    // Creates the store once. A factory that throws leaves no store: the
    // loading view stays, and failure() says why.
    void start(const StoreFactory &makeStore);

    // The context the screens use; a programming error without one.
    static ShopProvider &require();

    bool isReady() const { return m_store != nullptr; }
    ShopStore *store() const { return m_store.get(); }
    QString storeKind() const { return m_store ? m_store->kind() : QString(); }
    QString failure() const { return m_failure; }

    // "idle", "syncing", "error" or "offline".
    QString status() const { return m_status; }
    SyncStatus syncStatus() const;
    std::optional<QString> lastSyncedAt() const { return m_lastSyncedAt; }
    QString lastSyncedAtText() const { return m_lastSyncedAt.value_or(QString()); }
    int pending() const { return m_pending; }
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    bool bannerVisible() const;
    QString bannerText() const;
    // "warning", "error" or "info"; Shell.bannerTone gives it to the views as a tone.
    QString bannerTone() const;
    bool syncButtonVisible() const;
    bool syncButtonEnabled() const;
    // "3 changes waiting since 09:14 — open Sync" once the oldest change
    // waiting has waited an hour; empty before.
    QString waitingLine() const { return m_waitingLine; }
    // "Syncing: 42,000 of 100,041 products in" while a first synchronisation
    // brings a large catalogue in; empty otherwise.
    QString arrivingLine() const { return m_arrivingLine; }
    static constexpr qint64 kLongWaitSecs = 3600;
    static QString waitingLineFor(int pending, const QString &sinceIso, const QDateTime &now,
                                  const QLocale &locale = englishLocale());

    // Runs synchronisation and updates the status; never fails.
    Q_INVOKABLE void syncNow();
    // Reads the pending count and the last sync again, after a change was
    // queued (a sale), without starting a run.
    Q_INVOKABLE void refreshPending();
    QCoro::Task<> runSyncNow();

    QTimer &syncTimer() { return m_timer; }

    // The last sync's time as the banner writes it: "05/03/2026, 11:03:07".
    static QString formatSyncedAt(const QString &iso, const QLocale &locale = englishLocale());
    // The locale of the screens' language, for the banner's times and counts.
    void setLocale(const QLocale &locale);

Q_SIGNALS:
    void storeChanged();
    void syncStatusChanged();
    void bannerChanged();

private:
    struct StatusChange
    {
        std::optional<QString> status;
        bool setError = false;
        std::optional<QString> error;
    };
    QCoro::Task<> refreshStatus(StatusChange change);
    void applyStatus(const QString &status, std::optional<QString> lastSyncedAt, int pending,
                     std::optional<QString> error);
    void onOnlineChanged(bool online);

    SessionStorage &m_session;
    NetworkState &m_network;
    std::unique_ptr<ShopStore> m_store;
    QString m_failure;
    QTimer m_timer;
    QString m_status = QStringLiteral("idle");
    std::optional<QString> m_lastSyncedAt;
    int m_pending = 0;
    std::optional<QString> m_error;
    QString m_waitingLine;
    QString m_arrivingLine;
    QLocale m_locale = englishLocale();
};

} // namespace tendaro
