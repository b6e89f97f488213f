#include "SyncModel.h"

#include "platform/Clock.h"
#include "records/Error.h"
#include "session/BusinessProvider.h"
#include "shell/EtimsLook.h"
#include "shell/Formatting.h"
#include "shell/SaveDialog.h"
#include "shell/Shell.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"

#include <QPointer>
#include <QSaveFile>

namespace tendaro {

SyncModel::SyncModel(QObject *parent) : QObject(parent)
{
    // The empty line says which store this is as well as whether it is reading.
    connect(this, &SyncModel::shopChanged, this, &SyncModel::stateChanged);
    connect(this, &SyncModel::shopChanged, this, &SyncModel::kraChanged);
    if (Shell *shell = Shell::instance()) {
        if (BusinessProvider *businesses = shell->businesses()) {
            const auto follow = [this, businesses] {
                m_business = businesses->business();
                Q_EMIT kraChanged();
                refresh();
            };
            connect(businesses, &BusinessProvider::businessChanged, this, follow);
            m_business = businesses->business();
        }
    }
}

void SyncModel::setBusiness(const std::optional<Business> &business)
{
    m_business = business;
    Q_EMIT kraChanged();
    refresh();
}

bool SyncModel::kraShown() const
{
    return localStore() && m_business && m_business->etims_enabled;
}

bool SyncModel::canSendToKra() const
{
    return m_business && (m_business->role == QLatin1String("owner") || m_business->role == QLatin1String("manager"));
}

QString SyncModel::kraLine() const
{
    if (m_kra.waiting == 0 && m_kra.refused == 0)
        return tr("Every sale and credit note that reached the service is signed by KRA.");
    QStringList parts;
    if (m_kra.waiting > 0)
        parts << tr("%n waiting for KRA", nullptr, m_kra.waiting);
    if (m_kra.refused > 0)
        parts << tr("%n refused by KRA", nullptr, m_kra.refused);
    return parts.join(QStringLiteral("  ·  "));
}

QVariantMap SyncModel::kraRowOf(const EtimsRefusal &refusal) const
{
    const bool creditNote = refusal.kind == QLatin1String("credit_note");
    const QString number = !refusal.receipt_number.isEmpty() ? refusal.receipt_number : refusal.client_local_id;
    const EtimsLook look = etimsLook(refusal.etims);
    return {{QStringLiteral("kind"), refusal.kind}, {QStringLiteral("id"), refusal.id},
        {QStringLiteral("record"), creditNote ? tr("Credit note %1").arg(number) : tr("Receipt %1").arg(number)},
        {QStringLiteral("reason"), look.detail.isEmpty() ? tr("KRA gave no reason.") : look.detail},
        {QStringLiteral("timeLine"), formatTime(refusal.created_at)},
        {QStringLiteral("canSend"), canSendToKra() && !refusal.id.isEmpty()}};
}

QVariantList SyncModel::kraRefusals() const
{
    QVariantList rows;
    for (const EtimsRefusal &refusal : m_kra.refusals)
        rows.append(kraRowOf(refusal));
    return rows;
}

void SyncModel::sendToKraAgain(const QString &kind, const QString &id)
{
    sendToKraTask(kind, id);
}

QCoro::Task<> SyncModel::sendToKraTask(QString kind, QString id)
{
    QPointer<SyncModel> self(this);
    ShopStore *store = m_shop ? m_shop->store() : nullptr;
    if (!store || m_busy || !canSendToKra())
        co_return;
    setBusy(true, QString());
    QString failure;
    try {
        co_await store->resendEtimsDocument(kind, id);
    } catch (const NeedsConnectionError &) {
        failure = tr("You're offline. KRA's invoices go through the service: connect, then send again.");
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setBusy(false, failure);
    if (!failure.isEmpty())
        co_return;
    Q_EMIT done(tr("Sent to KRA again. It shows here as waiting until KRA answers."));
    co_await refreshTask();
}

QObject *SyncModel::shop() const { return m_shop; }

void SyncModel::setShop(QObject *shop)
{
    ShopProvider *provider = qobject_cast<ShopProvider *>(shop);
    if (m_shop == provider)
        return;
    if (m_shop)
        disconnect(m_shop, nullptr, this, nullptr);
    m_shop = provider;
    if (provider) {
        // Every run, every change queued and every store change may move the queue.
        connect(provider, &ShopProvider::syncStatusChanged, this, &SyncModel::refresh);
        connect(provider, &ShopProvider::syncStatusChanged, this, &SyncModel::statusToneChanged);
        connect(provider, &ShopProvider::storeChanged, this, &SyncModel::shopChanged);
        connect(provider, &ShopProvider::storeChanged, this, &SyncModel::refresh);
    }
    Q_EMIT shopChanged();
    Q_EMIT queueChanged();
    Q_EMIT statusToneChanged();
    refresh();
}

void SyncModel::setLocale(LocaleProvider *locale)
{
    if (m_locale == locale)
        return;
    if (m_locale)
        disconnect(m_locale, nullptr, this, nullptr);
    m_locale = locale;
    if (locale)
        connect(locale, &LocaleProvider::localeChanged, this, &SyncModel::refresh);
    Q_EMIT shopChanged();
    refresh();
}

bool SyncModel::localStore() const { return m_shop && m_shop->storeKind() == QLatin1String("local"); }

QString SyncModel::formatTime(const QString &iso) const
{
    if (iso.isEmpty())
        return {};
    return m_locale ? m_locale->formatDateTime(iso) : ShopProvider::formatSyncedAt(iso);
}

QString SyncModel::lastSyncedLine() const
{
    if (!m_shop)
        return {};
    const QString last = m_shop->lastSyncedAtText();
    if (last.isEmpty())
        return tr("Not synced yet");
    return tr("Last synced %1").arg(formatTime(last));
}

Tone::Value SyncModel::statusTone() const
{
    if (!m_shop)
        return Tone::Info;
    switch (m_shop->syncStatus()) {
    case ShopProvider::Failed:
        return Tone::Error;
    case ShopProvider::Offline:
        return Tone::Warning;
    default:
        return Tone::Info;
    }
}

static QString titled(const QString &title, qsizetype count)
{
    return count > 0 ? QStringLiteral("%1 (%2)").arg(title, formatCount(double(count), displayLocale())) : title;
}

QString SyncModel::waitingTitle() const { return titled(tr("Waiting to sync"), m_waiting.size()); }

QString SyncModel::setAsideTitle() const { return titled(tr("Set aside", "the list"), m_setAside.size()); }

QString SyncModel::waitingEmptyText() const
{
    if (!localStore())
        return tr("This terminal sends every change straight to the server, so nothing waits here.");
    if (m_loading)
        return tr("Reading the queue…");
    return tr("Nothing is waiting. Every change made on this till has reached the server.");
}

QString SyncModel::triesText(int attempts)
{
    return tr("%n try(s)", nullptr, attempts);
}

QString SyncModel::describe(const QString &entity, const QString &action)
{
    // Whole phrases per kind: other languages do not build them from a noun.
    struct Phrases
    {
        const char *created;
        const char *deleted;
        const char *changed;
    };
    static const QHash<QString, Phrases> known{
        {QStringLiteral("product"),
         {QT_TR_NOOP("New product"), QT_TR_NOOP("Product deleted"), QT_TR_NOOP("Product changed")}},
        {QStringLiteral("customer"),
         {QT_TR_NOOP("New customer"), QT_TR_NOOP("Customer deleted"), QT_TR_NOOP("Customer changed")}},
        {QStringLiteral("sale"), {QT_TR_NOOP("New sale"), QT_TR_NOOP("Sale voided"), QT_TR_NOOP("Sale changed")}},
        {QStringLiteral("expense"),
         {QT_TR_NOOP("New expense"), QT_TR_NOOP("Expense deleted"), QT_TR_NOOP("Expense changed")}},
        {QStringLiteral("supplier"),
         {QT_TR_NOOP("New supplier"), QT_TR_NOOP("Supplier deleted"), QT_TR_NOOP("Supplier changed")}},
        {QStringLiteral("z_report"),
         {QT_TR_NOOP("Z report issued"), QT_TR_NOOP("Z report deleted"), QT_TR_NOOP("Z report changed")}},
        {QStringLiteral("credit_note"),
         {QT_TR_NOOP("New credit note"), QT_TR_NOOP("Credit note deleted"), QT_TR_NOOP("Credit note changed")}}};
    const auto found = known.constFind(entity);
    if (found != known.cend()) {
        const Phrases &phrases = found.value();
        return tr(action == QLatin1String("create")   ? phrases.created
                  : action == QLatin1String("delete") ? phrases.deleted
                                                      : phrases.changed);
    }
    if (action == QLatin1String("create"))
        return tr("New %1").arg(entity.toLower());
    if (action == QLatin1String("delete"))
        return tr("%1 deleted").arg(entity);
    return tr("%1 changed").arg(entity);
}

QString SyncModel::refusedCreditNoteLine(const QString &reason)
{
    // Another till gave back the same goods first: this note cannot be sent as it is.
    return tr("The service refused this credit note: more would be given back than was sold. %1").arg(reason);
}

QVariantMap SyncModel::rowOf(const QueuedChange &change, bool head, const SyncQueueState &state, bool asideRow) const
{
    QString record = change.recordName;
    if (record.isEmpty() && change.entity == QLatin1String("sale")) {
        const QJsonValue total = change.payload.value(QLatin1String("total"));
        if (!total.isUndefined() && !total.isNull())
            record = formatKes(total.toVariant(), displayLocale());
    }
    if (record.isEmpty() && change.entity == QLatin1String("z_report"))
        record = change.payload.value(QLatin1String("number")).toString();
    const bool creditNote = change.entity == QLatin1String("credit_note");
    if (record.isEmpty() && creditNote) {
        // Which sale it gives back against matters more than its own number.
        const QString sale = change.payload.value(QLatin1String("sale_receipt_number")).toString();
        const QString amount = formatKes(change.payload.value(QLatin1String("total")).toVariant(), displayLocale());
        record = sale.isEmpty() ? amount : tr("For receipt #%1 · %2").arg(sale, amount);
    }
    const QString since = formatTime(change.since);
    const QString setAsideAt = formatTime(change.setAsideAt);
    const QString when = asideRow ? tr("Made %1  ·  set aside %2").arg(since, setAsideAt)
                                  : tr("Waiting since %1").arg(since);
    const int status = change.errorStatus ? *change.errorStatus : 0;
    const RowAction action = asideRow ? SendAgain : head && canSetAside(state, change.id) ? SetAside : NoAction;
    return QVariantMap{{QStringLiteral("id"), change.id},
                       {QStringLiteral("what"), describe(change.entity, change.action)},
                       {QStringLiteral("record"), record.isEmpty() ? change.recordKey : record},
                       {QStringLiteral("key"), change.recordKey},
                       {QStringLiteral("since"), since},
                       {QStringLiteral("setAsideAt"), setAsideAt},
                       {QStringLiteral("attempts"), change.attempts},
                       {QStringLiteral("timeLine"), when + QStringLiteral("  ·  ") + triesText(change.attempts)},
                       {QStringLiteral("error"), change.error},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("errorLine"),
                        change.error.isEmpty()       ? QString()
                        : creditNote && status == 409 ? refusedCreditNoteLine(change.error)
                        : status > 0                  ? QStringLiteral("%1  ·  %2").arg(status).arg(change.error)
                                                      : change.error},
                       {QStringLiteral("head"), head},
                       {QStringLiteral("canSetAside"), action == SetAside},
                       {QStringLiteral("action"), action},
                       {QStringLiteral("actionText"), action == SetAside    ? tr("Set aside")
                                                      : action == SendAgain ? tr("Send again")
                                                                            : QString()},
                       {QStringLiteral("actionIcon"), action == SetAside    ? QStringLiteral("low_priority")
                                                      : action == SendAgain ? QStringLiteral("replay")
                                                                            : QString()}};
}

void SyncModel::setBusy(bool busy, const QString &actionError)
{
    if (busy == m_busy && actionError == m_actionError)
        return;
    m_busy = busy;
    m_actionError = actionError;
    Q_EMIT stateChanged();
}

void SyncModel::refresh() { refreshTask(); }

QCoro::Task<> SyncModel::refreshTask()
{
    QPointer<SyncModel> self(this);
    ShopStore *store = m_shop ? m_shop->store() : nullptr;
    const LatestAnswer::Ticket generation = m_generation.next();
    if (!store || !localStore()) {
        m_waiting.clear();
        m_setAside.clear();
        m_kra = {};
        Q_EMIT queueChanged();
        Q_EMIT kraChanged();
        co_return;
    }
    if (m_loading != !m_loaded) {
        m_loading = !m_loaded;
        Q_EMIT stateChanged();
    }
    SyncQueueState state;
    EtimsSummary kra;
    QString failure;
    try {
        state = co_await store->syncQueue();
        if (kraShown())
            kra = co_await store->etimsSummary();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // A newer read supersedes this one.
    if (!self || !m_generation.isLatest(generation))
        co_return;
    m_loading = false;
    m_loadError = failure;
    Q_EMIT stateChanged();
    if (!failure.isEmpty())
        co_return;
    m_loaded = true;
    m_waiting.clear();
    for (qsizetype i = 0; i < state.waiting.size(); ++i)
        m_waiting.append(rowOf(state.waiting.at(i), i == 0, state));
    m_setAside.clear();
    for (const QueuedChange &change : std::as_const(state.setAside))
        m_setAside.append(rowOf(change, false, state, true));
    Q_EMIT queueChanged();
    m_kra = kra;
    Q_EMIT kraChanged();
}

void SyncModel::syncNow()
{
    if (m_shop)
        m_shop->syncNow();
}

void SyncModel::setAsideChange(qint64 outboxId) { setAsideTask(outboxId); }

QCoro::Task<> SyncModel::setAsideTask(qint64 outboxId)
{
    return moveChange([outboxId](ShopStore &store) { return store.setAside(outboxId); },
                      tr("Change set aside. The changes after it can sync now."));
}

void SyncModel::sendAgain(qint64 setAsideId) { sendAgainTask(setAsideId); }

QCoro::Task<> SyncModel::sendAgainTask(qint64 setAsideId)
{
    return moveChange([setAsideId](ShopStore &store) { return store.sendAgain(setAsideId); },
                      tr("Change back in the queue, at the end."));
}

QCoro::Task<> SyncModel::moveChange(std::function<QCoro::Task<>(ShopStore &)> move, QString message)
{
    QPointer<SyncModel> self(this);
    ShopStore *store = m_shop ? m_shop->store() : nullptr;
    if (!store || m_busy)
        co_return;
    setBusy(true, QString());
    QString failure;
    try {
        co_await move(*store);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setBusy(false, failure);
    if (!failure.isEmpty())
        co_return;
    Q_EMIT done(message);
    co_await refreshTask();
    // The line moves on at once rather than at the next timer.
    if (self && m_shop) {
        m_shop->refreshPending();
        m_shop->syncNow();
    }
}

void SyncModel::exportSetAside() { exportTask(); }

QCoro::Task<> SyncModel::exportTask()
{
    QPointer<SyncModel> self(this);
    ShopStore *store = m_shop ? m_shop->store() : nullptr;
    if (!store || m_busy)
        co_return;
    setBusy(true, QString());
    QString failure;
    QString path;
    try {
        const QByteArray json = co_await store->setAsideJson();
        SaveDialog *dialog = SaveDialog::instance();
        if (!dialog)
            throw Error(tr("Files cannot be saved here"));
        const QString name = QStringLiteral("tendaro-set-aside-%1.json")
                                 .arg(Clock::instance().nowUtc().toUTC().date().toString(Qt::ISODate));
        path = co_await dialog->choosePath(name, tr("JSON file (*.json)"));
        if (!path.isEmpty()) {
            // The whole file or none: an earlier file there stays until this one is complete.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
                throw Error(tr("The file could not be saved: %1").arg(file.errorString()));
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setBusy(false, failure);
    if (failure.isEmpty() && !path.isEmpty())
        Q_EMIT done(tr("Set-aside changes saved"));
}

} // namespace tendaro
