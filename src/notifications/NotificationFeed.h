#pragma once

#include "api/ApiCatalogue.h"
#include "platform/LatestAnswer.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

class AuthProvider;
class BusinessProvider;
class LocaleProvider;
class TickSource;

// One notice of the signed-in user's feed for the chosen business.
struct NotificationItem
{
    QString id;
    QString category; // "stock", "sales", "procurement", "team", "system" or one we do not know
    QString level;    // "info", "success", "warning" or "error"
    QString title;
    QString body;
    QString link; // a path of the application; empty: none
    bool isRead = false;
    QString createdAt;

    static NotificationItem from(const QJsonObject &object);
};

// The notification feed of the window: the items of the chosen business,
// the unread count kept fresh by a poll while the window shows, and the
// read, dismiss and clear changes applied at once and undone by a reload
// when the server refuses them. Its rows are the items of the chosen tab.
class NotificationFeed : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the NotificationFeed")
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY countChanged)
    Q_PROPERTY(QString bellLabel READ bellLabel NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool showError READ showError NOTIFY viewChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY viewChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY viewChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY viewChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY viewChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY viewChanged)
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowChanged)
    Q_PROPERTY(bool windowActive READ windowActive WRITE setWindowActive NOTIFY windowChanged)

public:
    static constexpr int kPollIntervalMs = 30000;
    static constexpr int kPageSize = 50;

    enum Role {
        IdRole = Qt::UserRole + 1,
        CategoryRole,
        ToneRole, // the level as a tone; an unknown level informs
        TitleRole,
        BodyRole,
        LinkRole,
        IsReadRole,
        CreatedAtRole,
        AgeRole,
        ExactTimeRole,
        IconRole,
    };
    Q_ENUM(Role)

    // poll: ticks every 30 seconds while started; a timer of its own when none is given.
    explicit NotificationFeed(ApiCatalogue &api, TickSource *poll = nullptr, QObject *parent = nullptr);
    ~NotificationFeed() override;

    void setLocale(LocaleProvider *locale);
    // The list from a script instead of the server, and no polls (the screen
    // tour's empty and failing panels); none: the server's again. The
    // coroutine must not rely on the callable's captures.
    using ScriptedList = std::function<QCoro::Task<NotificationPage>()>;
    void setScriptedList(ScriptedList list);
    // The chosen business; empty when none is (or nobody is signed in).
    void setBusinessId(const QString &businessId);
    // From now on the feed belongs to the signed-in user's chosen business.
    void follow(AuthProvider &auth, BusinessProvider &businesses);
    QString businessId() const { return m_businessId; }

    bool active() const { return !m_businessId.isEmpty(); }
    int unreadCount() const { return m_unread; }
    QString bellLabel() const;
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool showError() const { return !m_error.isEmpty() && m_items.isEmpty(); }
    const QList<NotificationItem> &items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); }
    QVariantList tabs() const;
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QString emptyTitle() const;
    QString emptyHint() const;
    bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);
    bool windowActive() const { return m_windowActive; }
    void setWindowActive(bool active);

    // The picture of a category: unknown ones take the system one.
    Q_INVOKABLE static QString iconFor(const QString &category);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void poll();
    Q_INVOKABLE void markRead(const QString &id);
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void dismiss(const QString &id);
    Q_INVOKABLE void clear();
    // Marks the item read and answers its link, which the panel then follows.
    Q_INVOKABLE QString choose(const QString &id);
    // The panel opened: it starts on "All" with a fresh feed.
    Q_INVOKABLE void panelOpened();

Q_SIGNALS:
    void activeChanged();
    void countChanged();
    void loadingChanged();
    void errorChanged();
    void viewChanged();
    void windowChanged();

private:
    enum class Change { MarkRead, MarkAllRead, Dismiss, Clear };
    static QCoro::Task<> runReload(QPointer<NotificationFeed> self, quint64 epoch);
    static QCoro::Task<> runPoll(QPointer<NotificationFeed> self, quint64 epoch);
    static QCoro::Task<> send(QPointer<NotificationFeed> self, Change change, QString id);
    void updatePolling();
    void setItems(QList<NotificationItem> items);
    void setUnread(int unread);
    void setLoading(bool loading);
    void setError(const QString &error);
    void lowerCounts();
    void refreshView();
    QList<int> visibleRows() const;
    qsizetype indexOf(const QString &id) const;

    ApiCatalogue &m_api;
    ScriptedList m_scripted;
    TickSource *m_poll;
    QPointer<LocaleProvider> m_locale;
    QString m_businessId;
    QList<NotificationItem> m_items;
    QList<int> m_rows; // indexes into m_items shown under the chosen tab
    int m_unread = 0;
    std::optional<int> m_lastKnown;
    bool m_loading = false;
    QString m_error;
    QString m_tab = QStringLiteral("all");
    bool m_windowVisible = false;
    bool m_windowActive = false;
    // Grows with every business change, reload and local change: an answer
    // to a request made before is stale and dropped.
    LatestAnswer m_epoch;
    quint64 m_reloading = 0; // the epoch of the reload that owns `loading`
};

} // namespace tendaro
