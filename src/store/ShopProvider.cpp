#include "ShopProvider.h"

#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/NetworkState.h"
#include "records/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>

#include <stdexcept>

namespace tendaro {

Q_LOGGING_CATEGORY(lcShop, "tendaro.shop")

namespace {
// Not owning: the provider constructed last. After A and then B, require() gives B, and destroying
// A leaves that as it is.
ShopProvider *g_current = nullptr;
}

ShopProvider::ShopProvider(SessionStorage &session, NetworkState &network, QObject *parent)
    : QObject(parent), m_session(session), m_network(network)
{
    g_current = this;
    m_timer.setInterval(kSyncIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ShopProvider::syncNow);
    // Signals chained to a signal: whatever changes the status or the store also makes the banner
    // be read again.
    connect(this, &ShopProvider::syncStatusChanged, this, &ShopProvider::bannerChanged);
    connect(this, &ShopProvider::storeChanged, this, &ShopProvider::bannerChanged);
    // The remote banner follows the connection even though no status is kept for it.
    connect(&m_network, &NetworkState::onlineChanged, this, &ShopProvider::bannerChanged);
}

ShopProvider::~ShopProvider()
{
    if (g_current == this)
        g_current = nullptr;
}

ShopProvider &ShopProvider::require()
{
    if (!g_current)
        throw std::logic_error("useShopContext must be used within ShopProvider");
    return *g_current;
}

void ShopProvider::start(const StoreFactory &makeStore)
{
    if (m_store)
        return;
    try {
        m_store = makeStore();
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
        qCWarning(lcShop).noquote() << "the shop data could not be opened:" << m_failure;
        return;
    }
    if (!m_store)
        return;
    Q_EMIT storeChanged();
    if (m_store->kind() != QLatin1String("local"))
        return;

    connect(&m_network, &NetworkState::onlineChanged, this, &ShopProvider::onOnlineChanged);
    connect(m_store.get(), &ShopStore::catalogueArriving, this, [this](int productsIn, int productsTotal) {
        QString line;
        if (productsIn >= 0 && productsTotal >= 0)
            line = QCoreApplication::translate("ShopProvider", "Syncing: %1 of %2 products in")
                       .arg(m_locale.toString(productsIn), m_locale.toString(qMax(productsIn, productsTotal)));
        else if (productsIn >= 0)
            line = QCoreApplication::translate("ShopProvider", "Syncing: %1 products in").arg(m_locale.toString(productsIn));
        if (line != m_arrivingLine) {
            m_arrivingLine = line;
            Q_EMIT bannerChanged();
        }
    });
    connect(&m_session, &SessionStorage::businessChanged, this, &ShopProvider::syncNow);
    m_timer.start();
    const bool online = m_network.isOnline();
    refreshStatus({online ? QStringLiteral("idle") : QStringLiteral("offline"), false, std::nullopt});
    if (online)
        syncNow();
}

void ShopProvider::onOnlineChanged(bool online)
{
    if (online) {
        syncNow();
        return;
    }
    // The last figures are kept while offline. The error passed here is dropped by applyStatus(),
    // since the status is not "error".
    applyStatus(QStringLiteral("offline"), m_lastSyncedAt, m_pending, m_error);
}

void ShopProvider::syncNow()
{
    // The task is not awaited; dropping it does not cancel the run, which goes on in the event
    // loop.
    runSyncNow();
}

QCoro::Task<> ShopProvider::runSyncNow()
{
    QPointer<ShopProvider> self(this);
    if (!m_store)
        co_return;
    if (!m_network.isOnline()) {
        co_await refreshStatus({QStringLiteral("offline"), false, std::nullopt});
        co_return;
    }
    // Published before the await, so the banner and the disabled button show the run while it
    // lasts.
    applyStatus(QStringLiteral("syncing"), m_lastSyncedAt, m_pending, std::nullopt);

    // The outcome is only recorded in the handler, because C++ does not allow co_await inside a
    // catch block. Its true flag makes refreshStatus() replace the old error even with an empty
    // one.
    StatusChange outcome{QStringLiteral("idle"), true, std::nullopt};
    try {
        co_await m_store->sync();
    } catch (...) {
        outcome.status = QStringLiteral("error");
        outcome.error = tendaro::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    co_await refreshStatus(outcome);
}

void ShopProvider::refreshPending() { refreshStatus({}); }

QCoro::Task<> ShopProvider::refreshStatus(StatusChange change)
{
    QPointer<ShopProvider> self(this);
    if (!m_store)
        co_return;
    int pending = m_pending;
    std::optional<QString> lastSynced = m_lastSyncedAt;
    std::optional<QString> oldest;
    bool oldestRead = false;
    try {
        pending = co_await m_store->pendingCount();
        if (!self)
            co_return;
        lastSynced = co_await m_store->lastSyncedAt();
        if (!self)
            co_return;
        oldest = co_await m_store->oldestPendingAt();
        oldestRead = true;
    } catch (const std::exception &e) {
        qCWarning(lcShop) << "could not read the synchronisation state:" << e.what();
    }
    if (!self)
        co_return;
    if (oldestRead) {
        const QString line
            = oldest ? waitingLineFor(pending, *oldest, Clock::instance().nowUtc(), m_locale) : QString();
        if (line != m_waitingLine) {
            m_waitingLine = line;
            Q_EMIT bannerChanged();
        }
    }
    QString status = m_status;
    if (!m_network.isOnline())
        status = QStringLiteral("offline");
    std::optional<QString> error = m_error;
    if (change.status)
        status = *change.status;
    if (change.setError)
        error = change.error;
    applyStatus(status, lastSynced, pending, error);
}

void ShopProvider::applyStatus(const QString &status, std::optional<QString> lastSyncedAt, int pending,
                               std::optional<QString> error)
{
    // Keeps the rule that an error text exists only together with the status "error".
    if (status != QLatin1String("error"))
        error.reset();
    // Without a difference no signal goes out. Otherwise all four fields are set before the
    // signal, so slots read a consistent state.
    if (status == m_status && lastSyncedAt == m_lastSyncedAt && pending == m_pending && error == m_error)
        return;
    m_status = status;
    m_lastSyncedAt = std::move(lastSyncedAt);
    m_pending = pending;
    m_error = std::move(error);
    Q_EMIT syncStatusChanged();
}

QString ShopProvider::formatSyncedAt(const QString &iso, const QLocale &locale)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        return iso;
    return dateTimeText(when, locale);
}

QString ShopProvider::waitingLineFor(int pending, const QString &sinceIso, const QDateTime &now, const QLocale &locale)
{
    QDateTime since = QDateTime::fromString(sinceIso, Qt::ISODateWithMs);
    if (!since.isValid())
        since = QDateTime::fromString(sinceIso, Qt::ISODate);
    if (pending <= 0 || !since.isValid() || since.secsTo(now) <= kLongWaitSecs)
        return {};
    const QDateTime local = since.toLocalTime();
    // The time alone while it is today; the date too after that.
    const QString when = local.date() == now.toLocalTime().date()
                             ? locale.toString(local, QStringLiteral("HH:mm"))
                             : locale.toString(local, QStringLiteral("dd/MM/yyyy HH:mm"));
    return QCoreApplication::translate("ShopProvider", "%1 change(s) waiting since %2 — open Sync", nullptr, pending)
        .arg(locale.toString(pending), when);
}

void ShopProvider::setLocale(const QLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT bannerChanged();
}

bool ShopProvider::bannerVisible() const
{
    if (!m_store)
        return false;
    if (m_store->kind() == QLatin1String("local"))
        return true;
    return !m_network.isOnline() || m_status == QLatin1String("offline");
}

QString ShopProvider::bannerText() const
{
    if (!bannerVisible())
        return {};
    if (m_store->kind() != QLatin1String("local"))
        return QCoreApplication::translate("ShopProvider", "You are offline. This browser needs a connection.");
    if (!m_network.isOnline())
        return QCoreApplication::translate("ShopProvider", "Offline. Sales and stock stay on this till.");
    if (m_status == QLatin1String("syncing"))
        return m_arrivingLine.isEmpty() ? QCoreApplication::translate("ShopProvider", "Syncing") : m_arrivingLine;
    if (m_status == QLatin1String("error"))
        return m_error && !m_error->isEmpty() ? *m_error : QCoreApplication::translate("ShopProvider", "Sync needs another try");
    // The count is written in the screen's digits, so it is %1 rather than %n.
    if (m_pending > 0)
        return QCoreApplication::translate("ShopProvider", "%1 change(s) waiting to sync", nullptr, m_pending)
            .arg(m_locale.toString(m_pending));
    if (m_lastSyncedAt && !m_lastSyncedAt->isEmpty())
        return QCoreApplication::translate("ShopProvider", "Synced %1").arg(formatSyncedAt(*m_lastSyncedAt, m_locale));
    return QCoreApplication::translate("ShopProvider", "Ready to sync");
}

ShopProvider::SyncStatus ShopProvider::syncStatus() const
{
    if (m_status == QLatin1String("syncing"))
        return Syncing;
    if (m_status == QLatin1String("error"))
        return Failed;
    if (m_status == QLatin1String("offline"))
        return Offline;
    return Idle;
}

QString ShopProvider::bannerTone() const
{
    if (!bannerVisible())
        return {};
    // A store that is not local has a visible banner only when offline, hence always a warning.
    if (m_store->kind() != QLatin1String("local") || !m_network.isOnline())
        return QStringLiteral("warning");
    if (m_status == QLatin1String("error"))
        return QStringLiteral("error");
    return QStringLiteral("info");
}

bool ShopProvider::syncButtonVisible() const { return m_store && m_store->kind() == QLatin1String("local"); }

bool ShopProvider::syncButtonEnabled() const
{
    // Stays enabled while offline; syncNow() then only refreshes the figures.
    return syncButtonVisible() && m_status != QLatin1String("syncing");
}

} // namespace tendaro
