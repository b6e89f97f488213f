#include "NotificationFeed.h"

#include "shell/Tone.h"

#include "api/ApiCatalogue.h"
#include "platform/Clock.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/Countdown.h"
#include "records/LanguageNotice.h"
#include "shell/LocaleProvider.h"

#include <QJsonArray>

#include <algorithm>

namespace tendaro {

namespace {

struct CategoryTab
{
    const char *key;
    const char *label;
    const char *icon;
};

// Tab order, labels and pictures.
constexpr CategoryTab kCategories[] = {
    {"stock", QT_TRANSLATE_NOOP("tendaro::NotificationFeed", "Stock"), "inventory_2"},
    {"sales", QT_TRANSLATE_NOOP("tendaro::NotificationFeed", "Sales"), "point_of_sale"},
    {"procurement", QT_TRANSLATE_NOOP("tendaro::NotificationFeed", "Stores"), "local_shipping"},
    {"team", QT_TRANSLATE_NOOP("tendaro::NotificationFeed", "Team"), "group"},
    {"system", QT_TRANSLATE_NOOP("tendaro::NotificationFeed", "System"), "campaign"},
};

bool knownCategory(const QString &category)
{
    for (const CategoryTab &tab : kCategories) {
        if (category == QLatin1String(tab.key))
            return true;
    }
    return false;
}

} // namespace

NotificationItem NotificationItem::from(const QJsonObject &object)
{
    NotificationItem item;
    item.id = toText(object.value(QLatin1String("id")));
    item.category = toText(object.value(QLatin1String("category")));
    item.level = toText(object.value(QLatin1String("level")));
    item.title = toText(object.value(QLatin1String("title")));
    item.body = toText(object.value(QLatin1String("body")));
    item.link = toText(object.value(QLatin1String("link")));
    const QJsonValue read = object.value(QLatin1String("is_read"));
    item.isRead = read.isBool() ? read.toBool() : toNumber(read) != 0;
    item.createdAt = toText(object.value(QLatin1String("created_at")));
    return item;
}

NotificationFeed::NotificationFeed(ApiCatalogue &api, TickSource *poll, QObject *parent)
    : QAbstractListModel(parent), m_api(api), m_poll(poll ? poll : new TimerTickSource(this, kPollIntervalMs))
{
    connect(m_poll, &TickSource::tick, this, &NotificationFeed::poll);
    onLanguageChange(this, [this] {
        Q_EMIT countChanged();
        refreshView();
    });
}

NotificationFeed::~NotificationFeed() = default;

void NotificationFeed::setLocale(LocaleProvider *locale)
{
    if (m_locale)
        disconnect(m_locale, nullptr, this, nullptr);
    m_locale = locale;
    if (m_locale)
        connect(m_locale, &LocaleProvider::localeChanged, this, &NotificationFeed::refreshView);
    refreshView();
}

void NotificationFeed::setScriptedList(ScriptedList list) { m_scripted = std::move(list); }

void NotificationFeed::follow(AuthProvider &auth, BusinessProvider &businesses)
{
    const auto follow = [this, &auth, &businesses] {
        setBusinessId(auth.isAuthenticated() ? businesses.businessIdText() : QString());
    };
    connect(&auth, &AuthProvider::stateChanged, this, follow);
    connect(&businesses, &BusinessProvider::businessIdChanged, this, follow);
    follow();
}

void NotificationFeed::setBusinessId(const QString &businessId)
{
    if (businessId == m_businessId)
        return;
    const bool wasActive = active();
    m_businessId = businessId;
    // The previous business's feed goes at once, with its answers still on the way.
    m_epoch.drop();
    m_reloading = 0;
    m_lastKnown.reset();
    m_tab = QStringLiteral("all");
    setItems({});
    setUnread(0);
    setError({});
    setLoading(false);
    if (wasActive != active())
        Q_EMIT activeChanged();
    updatePolling();
    if (active())
        reload();
}

QString NotificationFeed::bellLabel() const
{
    return m_unread > 0 ? tr("Notifications, %1 unread").arg(m_unread) : tr("Notifications");
}

QVariantList NotificationFeed::tabs() const
{
    QVariantList list;
    const auto add = [&list](const QString &key, const QString &label) {
        list.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    };
    add(QStringLiteral("all"), tr("All"));
    add(QStringLiteral("unread"), m_unread > 0 ? tr("Unread (%1)").arg(m_unread) : tr("Unread"));
    for (const CategoryTab &tab : kCategories) {
        const QString key = QLatin1String(tab.key);
        const bool present = std::any_of(m_items.cbegin(), m_items.cend(),
                                         [&key](const NotificationItem &item) { return item.category == key; });
        if (present)
            add(key, tr(tab.label));
    }
    return list;
}

void NotificationFeed::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    refreshView();
}

QString NotificationFeed::emptyTitle() const
{
    return m_tab == QLatin1String("unread") && !m_items.isEmpty() ? tr("You're all caught up")
                                                                  : tr("No notifications yet");
}

QString NotificationFeed::emptyHint() const
{
    return tr("Low stock, till differences, approvals and new team members show up here.");
}

void NotificationFeed::setWindowVisible(bool visible)
{
    if (visible == m_windowVisible)
        return;
    m_windowVisible = visible;
    Q_EMIT windowChanged();
    updatePolling();
}

void NotificationFeed::setWindowActive(bool windowActive)
{
    if (windowActive == m_windowActive)
        return;
    m_windowActive = windowActive;
    Q_EMIT windowChanged();
    if (windowActive)
        poll();
}

QString NotificationFeed::iconFor(const QString &category)
{
    for (const CategoryTab &tab : kCategories) {
        if (category == QLatin1String(tab.key))
            return QLatin1String(tab.icon);
    }
    return QStringLiteral("campaign");
}

int NotificationFeed::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant NotificationFeed::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NotificationItem &item = m_items.at(m_rows.at(index.row()));
    switch (role) {
    case IdRole:
        return item.id;
    case CategoryRole:
        return item.category;
    case ToneRole:
        return Tone::fromName(item.level, Tone::Info);
    case TitleRole:
        return item.title;
    case BodyRole:
        return item.body;
    case LinkRole:
        return item.link;
    case IsReadRole:
        return item.isRead;
    case CreatedAtRole:
        return item.createdAt;
    case AgeRole: {
        const QDateTime when = LocaleProvider::parseIso(item.createdAt);
        if (!when.isValid())
            return QString();
        return m_locale ? m_locale->relativeTime(when, Clock::instance().nowUtc()) : item.createdAt;
    }
    case ExactTimeRole:
        return m_locale ? m_locale->formatDayTime(item.createdAt) : item.createdAt;
    case IconRole:
        return iconFor(item.category);
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationFeed::roleNames() const
{
    return {{IdRole, "notificationId"}, {CategoryRole, "category"},   {ToneRole, "tone"},
            {TitleRole, "title"},       {BodyRole, "body"},           {LinkRole, "link"},
            {IsReadRole, "isRead"},     {CreatedAtRole, "createdAt"}, {AgeRole, "age"},
            {ExactTimeRole, "exactTime"}, {IconRole, "picture"}};
}

void NotificationFeed::reload()
{
    if (!active())
        return;
    const LatestAnswer::Ticket epoch = m_epoch.next();
    m_reloading = epoch;
    setLoading(true);
    runReload(this, epoch);
}

QCoro::Task<> NotificationFeed::runReload(QPointer<NotificationFeed> self, quint64 epoch)
{
    NotificationPage page;
    QString failure;
    try {
        if (const ScriptedList scripted = self->m_scripted)
            page = co_await scripted();
        else
            page = co_await self->m_api.notifications(kPageSize);
    } catch (const Error &error) {
        failure = error.message().isEmpty() ? tr("Could not load notifications") : error.message();
    } catch (...) {
        failure = tr("Could not load notifications");
    }
    if (!self)
        co_return;
    if (self->m_epoch.isLatest(epoch)) {
        if (failure.isEmpty()) {
            QList<NotificationItem> items;
            for (const QJsonValue &value : page.items) {
                if (value.isObject())
                    items.append(NotificationItem::from(value.toObject()));
            }
            self->setItems(std::move(items));
            self->setUnread(qMax(0, page.unread_count));
            self->m_lastKnown = self->m_unread;
            self->setError({});
        } else {
            self->setError(failure);
        }
    }
    if (epoch == self->m_reloading)
        self->setLoading(false);
}

void NotificationFeed::poll()
{
    if (!active() || !m_windowVisible || m_scripted)
        return;
    runPoll(this, m_epoch.current());
}

QCoro::Task<> NotificationFeed::runPoll(QPointer<NotificationFeed> self, quint64 epoch)
{
    int count = 0;
    try {
        count = co_await self->m_api.unreadNotificationCount();
    } catch (...) {
        co_return; // a failed poll says nothing
    }
    // A reload or a change made since knows better.
    if (!self || !self->m_epoch.isLatest(epoch))
        co_return;
    self->setUnread(qMax(0, count));
    if (self->m_lastKnown != self->m_unread)
        self->reload();
}

void NotificationFeed::lowerCounts()
{
    setUnread(qMax(0, m_unread - 1));
    m_lastKnown = qMax(0, m_lastKnown.value_or(1) - 1);
}

qsizetype NotificationFeed::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id)
            return i;
    }
    return -1;
}

void NotificationFeed::markRead(const QString &id)
{
    const qsizetype at = indexOf(id);
    if (at < 0 || m_items.at(at).isRead)
        return;
    m_epoch.drop();
    QList<NotificationItem> items = m_items;
    items[at].isRead = true;
    setItems(std::move(items));
    lowerCounts();
    send(this, Change::MarkRead, id);
}

void NotificationFeed::markAllRead()
{
    if (!active())
        return;
    m_epoch.drop();
    QList<NotificationItem> items = m_items;
    for (NotificationItem &item : items)
        item.isRead = true;
    setItems(std::move(items));
    setUnread(0);
    m_lastKnown = 0;
    send(this, Change::MarkAllRead, {});
}

void NotificationFeed::dismiss(const QString &id)
{
    const qsizetype at = indexOf(id);
    if (at < 0)
        return;
    m_epoch.drop();
    const bool wasUnread = !m_items.at(at).isRead;
    QList<NotificationItem> items = m_items;
    items.removeAt(at);
    setItems(std::move(items));
    if (wasUnread)
        lowerCounts();
    send(this, Change::Dismiss, id);
}

void NotificationFeed::clear()
{
    if (!active())
        return;
    m_epoch.drop();
    setItems({});
    setUnread(0);
    m_lastKnown = 0;
    send(this, Change::Clear, {});
}

QCoro::Task<> NotificationFeed::send(QPointer<NotificationFeed> self, Change change, QString id)
{
    const QString business = self->m_businessId;
    try {
        switch (change) {
        case Change::MarkRead:
            co_await self->m_api.markNotificationRead(id);
            break;
        case Change::MarkAllRead:
            co_await self->m_api.markAllNotificationsRead();
            break;
        case Change::Dismiss:
            co_await self->m_api.dismissNotification(id);
            break;
        case Change::Clear:
            co_await self->m_api.clearNotifications();
            break;
        }
    } catch (...) {
        // The server's own state undoes what was shown.
        if (self && self->m_businessId == business)
            self->reload();
    }
}

QString NotificationFeed::choose(const QString &id)
{
    const qsizetype at = indexOf(id);
    if (at < 0)
        return {};
    const QString link = m_items.at(at).link;
    markRead(id);
    return link;
}

void NotificationFeed::panelOpened()
{
    setTab(QStringLiteral("all"));
    reload();
}

void NotificationFeed::updatePolling()
{
    if (active() && m_windowVisible) {
        if (!m_poll->isActive())
            m_poll->start();
    } else {
        m_poll->stop();
    }
}

void NotificationFeed::setItems(QList<NotificationItem> items)
{
    m_items = std::move(items);
    refreshView();
}

void NotificationFeed::setUnread(int unread)
{
    if (unread == m_unread)
        return;
    m_unread = unread;
    Q_EMIT countChanged();
    Q_EMIT viewChanged(); // the "Unread (N)" tab
}

void NotificationFeed::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void NotificationFeed::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
    Q_EMIT viewChanged();
}

QList<int> NotificationFeed::visibleRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_items.size(); ++i) {
        const NotificationItem &item = m_items.at(i);
        if (m_tab == QLatin1String("all") || (m_tab == QLatin1String("unread") && !item.isRead) || item.category == m_tab)
            rows.append(i);
    }
    return rows;
}

void NotificationFeed::refreshView()
{
    // A category tab whose last item went falls back to "All".
    if (m_tab != QLatin1String("all") && m_tab != QLatin1String("unread")
        && (!knownCategory(m_tab) || std::none_of(m_items.cbegin(), m_items.cend(),
                                                  [this](const NotificationItem &item) { return item.category == m_tab; })))
        m_tab = QStringLiteral("all");
    const QList<int> rows = visibleRows();
    if (rows == m_rows && !rows.isEmpty()) {
        // The same notices under the tab: their rows stay, with new contents.
        Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1));
    } else {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    Q_EMIT viewChanged();
}

} // namespace tendaro
