#pragma once

#include "platform/LatestAnswer.h"
#include "records/Business.h"
#include "records/EtimsSetup.h"
#include "shell/LocaleProvider.h"
#include "shell/Tone.h"
#include "store/SyncQueue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class ShopProvider;
class ShopStore;

// The Sync screen: the changes waiting in the outbox in the order they go,
// the ones set aside, the last sync, and what the user can do about them.
// Reads the queue again whenever the synchronisation status moves.
class SyncModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *shop READ shop WRITE setShop NOTIFY shopChanged)
    Q_PROPERTY(tendaro::LocaleProvider *locale READ locale WRITE setLocale NOTIFY shopChanged)
    Q_PROPERTY(bool localStore READ localStore NOTIFY shopChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QVariantList waiting READ waiting NOTIFY queueChanged)
    Q_PROPERTY(QVariantList setAside READ setAsideRows NOTIFY queueChanged)
    Q_PROPERTY(QString lastSyncedLine READ lastSyncedLine NOTIFY queueChanged)
    // The status line's tone: Error after a failed run, Warning offline, else Info.
    Q_PROPERTY(tendaro::Tone::Value statusTone READ statusTone NOTIFY statusToneChanged)
    Q_PROPERTY(QString waitingTitle READ waitingTitle NOTIFY queueChanged)
    Q_PROPERTY(QString waitingEmptyText READ waitingEmptyText NOTIFY stateChanged)
    Q_PROPERTY(QString setAsideTitle READ setAsideTitle NOTIFY queueChanged)
    // The KRA invoices block: shown for a business with eTIMS on.
    Q_PROPERTY(bool kraShown READ kraShown NOTIFY kraChanged)
    Q_PROPERTY(QString kraLine READ kraLine NOTIFY kraChanged)
    // KRA's refusals: {kind, id, record, reason, timeLine, canSend}, newest first.
    Q_PROPERTY(QVariantList kraRefusals READ kraRefusals NOTIFY kraChanged)
    // An owner or a manager may send a refused one again.
    Q_PROPERTY(bool canSendToKra READ canSendToKra NOTIFY kraChanged)

public:
    // The one thing a row lets the user do.
    enum RowAction { NoAction, SetAside, SendAgain };
    Q_ENUM(RowAction)

    explicit SyncModel(QObject *parent = nullptr);

    QObject *shop() const;
    void setShop(QObject *shop);
    LocaleProvider *locale() const { return m_locale; }
    void setLocale(LocaleProvider *locale);

    bool localStore() const;
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    QString error() const { return m_actionError.isEmpty() ? m_loadError : m_actionError; }
    QVariantList waiting() const { return m_waiting; }
    QVariantList setAsideRows() const { return m_setAside; }
    QString lastSyncedLine() const;
    Tone::Value statusTone() const;
    QString waitingTitle() const; // "Waiting to sync (3)"
    QString waitingEmptyText() const;
    QString setAsideTitle() const; // "Set aside (1)"
    bool kraShown() const;
    QString kraLine() const; // "2 waiting for KRA · 1 refused by KRA"
    QVariantList kraRefusals() const;
    bool canSendToKra() const;
    // The business the KRA block follows; the application's current one
    // unless a test gives its own.
    void setBusiness(const std::optional<Business> &business);
    // One refusal as the block lists it.
    QVariantMap kraRowOf(const EtimsRefusal &refusal) const;

    // "New sale", "Product changed", "Expense deleted"...
    static QString describe(const QString &entity, const QString &action);
    // A credit note the service refused for giving back more than remains, in words.
    static QString refusedCreditNoteLine(const QString &reason);
    // "1 try", "3 tries".
    static QString triesText(int attempts);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void setAsideChange(qint64 outboxId);
    Q_INVOKABLE void sendAgain(qint64 setAsideId);
    // Asks where to save and writes the set-aside changes there as JSON.
    Q_INVOKABLE void exportSetAside();
    // Asks the service to send a refused sale or credit note to KRA again.
    Q_INVOKABLE void sendToKraAgain(const QString &kind, const QString &id);

    // The running refresh or action, for tests.
    QCoro::Task<> refreshTask();
    QCoro::Task<> setAsideTask(qint64 outboxId);
    QCoro::Task<> sendAgainTask(qint64 setAsideId);
    QCoro::Task<> exportTask();
    QCoro::Task<> sendToKraTask(QString kind, QString id);

    // One queued change as the screen's rows show it; asideRow: from the
    // set-aside list, which sends again.
    QVariantMap rowOf(const QueuedChange &change, bool head, const SyncQueueState &state, bool asideRow = false) const;

Q_SIGNALS:
    void shopChanged();
    void stateChanged();
    void queueChanged();
    void statusToneChanged();
    void kraChanged();
    // A finished action the screen tells the user about.
    void done(const QString &message);

private:
    QString formatTime(const QString &iso) const;
    void setBusy(bool busy, const QString &actionError);
    // Moves a change between the outbox and the set-aside list, then reads
    // the queue again and lets the line move on.
    QCoro::Task<> moveChange(std::function<QCoro::Task<>(ShopStore &)> move, QString message);

    QPointer<ShopProvider> m_shop;
    QPointer<LocaleProvider> m_locale;
    bool m_loading = false;
    bool m_busy = false;
    bool m_loaded = false;
    QString m_loadError; // the last read of the queue failed
    QString m_actionError; // the last action failed
    QVariantList m_waiting;
    QVariantList m_setAside;
    LatestAnswer m_generation;
    std::optional<Business> m_business;
    EtimsSummary m_kra;
};

} // namespace tendaro
