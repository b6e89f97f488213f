#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/SecretStore.h"
#include "session/Countdown.h"
#include "shell/LocaleProvider.h"
#include "notifications/NotificationFeed.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <deque>

using namespace tendaro;

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

// A loopback feed server: answers every call from the test's script, and
// keeps back the answers the test asks it to hold until released.
class FeedServer : public QAbstractHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        QJsonObject body;
    };
    std::function<Reply(const QString &route, const QByteArray &business)> script;
    std::function<bool(const QString &route)> hold;
    QStringList seen;

    FeedServer() { m_port = listen(QHostAddress::LocalHost, 0); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_port)); }
    int count(const QString &route) const { return int(seen.count(route)); }
    int held() const { return int(m_held.size()); }
    // Sends the answer held back longest, or the latest one.
    void releaseOldest()
    {
        auto &[responder, reply] = m_held.front();
        respond(responder, reply);
        m_held.pop_front();
    }
    void releaseNewest()
    {
        auto &[responder, reply] = m_held.back();
        respond(responder, reply);
        m_held.pop_back();
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QByteArray method = request.method() == QHttpServerRequest::Method::Get    ? "GET"
                                : request.method() == QHttpServerRequest::Method::Delete ? "DELETE"
                                                                                          : "POST";
        const QString route = QString::fromLatin1(method) + u' ' + request.url().path().mid(7);
        seen.append(route);
        QByteArray business;
        for (const auto &[name, value] : request.headers()) {
            if (name.compare("X-Business-Id", Qt::CaseInsensitive) == 0)
                business = value;
        }
        const Reply reply = script ? script(route, business) : Reply{};
        auto responder = makeResponder(request, socket);
        if (hold && hold(route))
            m_held.emplace_back(std::move(responder), reply);
        else
            respond(responder, reply);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    static void respond(QHttpServerResponder &responder, const Reply &reply)
    {
        responder.write(QJsonDocument(reply.body).toJson(QJsonDocument::Compact), "application/json",
                        QHttpServerResponder::StatusCode(reply.status));
    }

    quint16 m_port = 0;
    std::deque<std::pair<QHttpServerResponder, Reply>> m_held;
};

class ManualTicks final : public TickSource
{
public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void fire() { Q_EMIT tick(); }

private:
    bool m_active = false;
};

QJsonObject notice(const QString &id, const QString &category, bool read, const QString &link = {})
{
    QJsonObject object{{"id", id},       {"category", category},           {"level", "warning"},
                       {"title", "T " + id}, {"is_read", read},            {"created_at", "2026-03-05T09:00:00.000Z"}};
    if (!link.isEmpty())
        object.insert("link", link);
    return object;
}

FeedServer::Reply page(const QJsonArray &items, int unread)
{
    return {200, QJsonObject{{"data", items}, {"meta", QJsonObject{{"unread_count", unread}}}}};
}

struct Fixture
{
    FixedClock clock{kNow};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    FeedServer server;
    ApiClient client{session, server.baseUrl()};
    ApiCatalogue api{client};
    LocaleProvider locale{settings};
    ManualTicks *ticks = new ManualTicks;
    NotificationFeed feed{api, ticks};
    // What the server holds: its list and unread count, and which changes it refuses.
    QJsonArray items{notice("n1", "stock", false, "/stock/products"), notice("n2", "sales", true, "/pos"),
                     notice("n3", "weather", false)};
    int unread = 2;
    bool refuseChanges = false;

    Fixture()
    {
        Clock::setInstance(&clock);
        ticks->setParent(&feed);
        feed.setLocale(&locale);
        feed.setWindowVisible(true);
        server.script = [this](const QString &route, const QByteArray &) -> FeedServer::Reply {
            if (route == QLatin1String("GET /notifications/"))
                return page(items, unread);
            if (route == QLatin1String("GET /notifications/unread-count/"))
                return {200, QJsonObject{{"data", QJsonObject{{"unread_count", unread}}}}};
            if (refuseChanges)
                return {500, QJsonObject{{"error", QJsonObject{{"code", "SERVER_ERROR"}, {"message", "No"}}}}};
            return {200, QJsonObject{{"data", QJsonObject{}}}};
        };
    }
    ~Fixture() { Clock::setInstance(nullptr); }

    void choose(const QString &business)
    {
        session.setCurrentBusinessId(business.isEmpty() ? std::nullopt : std::optional<QString>(business));
        feed.setBusinessId(business);
    }
    bool settled() { return QTest::qWaitFor([this] { return !feed.loading(); }, 5000); }
    QStringList titles() const
    {
        QStringList list;
        for (int row = 0; row < feed.rowCount(); ++row)
            list << feed.data(feed.index(row), NotificationFeed::TitleRole).toString();
        return list;
    }
    QStringList tabLabels() const
    {
        QStringList labels;
        for (const QVariant &tab : feed.tabs())
            labels << tab.toMap().value("label").toString();
        return labels;
    }
};

} // namespace

class tst_NotificationFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingRunsWithoutABusiness()
    {
        Fixture f;
        f.feed.reload();
        f.feed.poll();
        f.feed.setWindowActive(true);
        f.feed.markAllRead();
        f.feed.clear();
        QTest::qWait(50);
        QVERIFY(f.server.seen.isEmpty());
        QVERIFY(!f.ticks->isActive());
        QCOMPARE(f.feed.unreadCount(), 0);
        QCOMPARE(f.feed.bellLabel(), QStringLiteral("Notifications"));
    }

    void aChosenBusinessLoadsItsFeedWithTabsAndAges()
    {
        Fixture f;
        f.choose("b1");
        QVERIFY(f.settled());
        QCOMPARE(f.server.count("GET /notifications/"), 1);
        QVERIFY(f.ticks->isActive());
        QCOMPARE(f.feed.unreadCount(), 2);
        QCOMPARE(f.feed.bellLabel(), QStringLiteral("Notifications, 2 unread"));
        QCOMPARE(f.titles(), (QStringList{"T n1", "T n2", "T n3"}));
        // A category we do not know: under "All" and "Unread", the system picture, no tab.
        QCOMPARE(f.tabLabels(), (QStringList{"All", "Unread (2)", "Stock", "Sales"}));
        QCOMPARE(f.feed.data(f.feed.index(2), NotificationFeed::IconRole).toString(), NotificationFeed::iconFor("system"));
        QCOMPARE(f.feed.data(f.feed.index(0), NotificationFeed::AgeRole).toString(), QStringLiteral("3 hours ago"));
        QCOMPARE(f.feed.data(f.feed.index(0), NotificationFeed::ExactTimeRole).toString(),
                 f.locale.formatDayTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)));
        f.locale.updateLocale("ar");
        QCOMPARE(f.feed.data(f.feed.index(0), NotificationFeed::AgeRole).toString(), QStringLiteral("منذ ٣ ساعات"));

        f.feed.setTab("unread");
        QCOMPARE(f.titles(), (QStringList{"T n1", "T n3"}));
        f.feed.setTab("sales");
        QCOMPARE(f.titles(), (QStringList{"T n2"}));
        // The tab falls back to "All" once its category is gone.
        f.feed.dismiss("n2");
        QCOMPARE(f.feed.tab(), QStringLiteral("all"));
        QCOMPARE(f.tabLabels(), (QStringList{"All", "Unread (2)", "Stock"}));
    }

    void pollsReloadOnlyWhenTheCountMoves()
    {
        Fixture f;
        f.choose("b1");
        QVERIFY(f.settled());
        f.ticks->fire();
        QTRY_COMPARE(f.server.count("GET /notifications/unread-count/"), 1);
        QTest::qWait(50);
        QCOMPARE(f.server.count("GET /notifications/"), 1);

        f.unread = 3;
        f.items.append(notice("n4", "team", false));
        f.ticks->fire();
        QTRY_COMPARE(f.server.count("GET /notifications/"), 2);
        QVERIFY(f.settled());
        QTest::qWait(50);
        QCOMPARE(f.server.count("GET /notifications/"), 2);
        QCOMPARE(f.feed.unreadCount(), 3);
        QCOMPARE(f.feed.itemCount(), 4);

        // Focus polls too; a hidden window stops the timer and polls nothing.
        f.feed.setWindowActive(true);
        QTRY_COMPARE(f.server.count("GET /notifications/unread-count/"), 3);
        f.feed.setWindowVisible(false);
        QVERIFY(!f.ticks->isActive());
        f.feed.setWindowActive(false);
        f.feed.setWindowActive(true);
        f.ticks->fire();
        QTest::qWait(50);
        QCOMPARE(f.server.count("GET /notifications/unread-count/"), 3);
        f.feed.setWindowVisible(true);
        QVERIFY(f.ticks->isActive());
    }

    void readingAndDismissingAreShownAtOnce()
    {
        Fixture f;
        f.choose("b1");
        QVERIFY(f.settled());

        // An item already read: nothing goes to the server, its link is still followed.
        QCOMPARE(f.feed.choose("n2"), QStringLiteral("/pos"));
        QCOMPARE(f.feed.unreadCount(), 2);
        QCOMPARE(f.server.seen.filter("POST").size(), 0);

        QCOMPARE(f.feed.choose("n1"), QStringLiteral("/stock/products"));
        QVERIFY(f.feed.data(f.feed.index(0), NotificationFeed::IsReadRole).toBool());
        QCOMPARE(f.feed.unreadCount(), 1);
        QTRY_COMPARE(f.server.count("POST /notifications/n1/read/"), 1);

        f.feed.dismiss("n2"); // read: the count stays
        QCOMPARE(f.feed.unreadCount(), 1);
        f.feed.dismiss("n3"); // unread: one less
        QCOMPARE(f.feed.unreadCount(), 0);
        QCOMPARE(f.feed.itemCount(), 1);
        QTRY_COMPARE(f.server.count("DELETE /notifications/n3/"), 1);
        QCOMPARE(f.server.count("DELETE /notifications/n2/"), 1);
        QCOMPARE(f.server.count("GET /notifications/"), 1);

        // The panel's empty state reads by the tab.
        f.feed.setTab("unread");
        QCOMPARE(f.feed.rowCount(), 0);
        QCOMPARE(f.feed.emptyTitle(), QStringLiteral("You're all caught up"));
        f.feed.clear();
        QCOMPARE(f.feed.itemCount(), 0);
        QCOMPARE(f.feed.emptyTitle(), QStringLiteral("No notifications yet"));
        QTRY_COMPARE(f.server.count("POST /notifications/clear/"), 1);
    }

    void refusedChangesAreUndoneByAReload_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("mark read") << "markRead";
        QTest::newRow("mark all read") << "markAllRead";
        QTest::newRow("dismiss") << "dismiss";
        QTest::newRow("clear") << "clear";
    }
    void refusedChangesAreUndoneByAReload()
    {
        QFETCH(QString, change);
        Fixture f;
        f.choose("b1");
        QVERIFY(f.settled());
        f.refuseChanges = true;
        if (change == QLatin1String("markRead"))
            f.feed.markRead("n1");
        else if (change == QLatin1String("markAllRead"))
            f.feed.markAllRead();
        else if (change == QLatin1String("dismiss"))
            f.feed.dismiss("n1");
        else
            f.feed.clear();
        QVERIFY(f.feed.unreadCount() < 2);
        QTRY_COMPARE(f.server.count("GET /notifications/"), 2);
        QVERIFY(f.settled());
        QCOMPARE(f.feed.unreadCount(), 2);
        QCOMPARE(f.feed.itemCount(), 3);
        QVERIFY(!f.feed.data(f.feed.index(0), NotificationFeed::IsReadRole).toBool());
        QVERIFY(f.feed.error().isEmpty());
    }

    void aFailedReloadKeepsTheItemsAndSaysSoOnlyWhenEmpty()
    {
        Fixture f;
        f.choose("b1");
        QVERIFY(f.settled());
        const auto working = f.server.script;
        f.server.script = [](const QString &, const QByteArray &) -> FeedServer::Reply { return {503, QJsonObject{}}; };
        f.feed.reload();
        QVERIFY(f.settled());
        QVERIFY(!f.feed.error().isEmpty());
        QCOMPARE(f.feed.itemCount(), 3);
        QVERIFY(!f.feed.showError());
        // A failed poll is silent.
        f.ticks->fire();
        QTest::qWait(50);
        QCOMPARE(f.feed.unreadCount(), 2);

        f.choose("b2");
        QVERIFY(f.settled());
        QCOMPARE(f.feed.itemCount(), 0);
        QVERIFY(f.feed.showError());
        f.server.script = working;
        f.feed.reload();
        QVERIFY(f.settled());
        QVERIFY(!f.feed.showError());
        QCOMPARE(f.feed.itemCount(), 3);
    }

    // A reload for the business left behind, or one a newer reload
    // replaced, arrives last and changes nothing.
    void supersededAnswersAreDropped()
    {
        Fixture f;
        f.server.script = [&f](const QString &route, const QByteArray &business) -> FeedServer::Reply {
            if (route == QLatin1String("GET /notifications/unread-count/"))
                return {200, QJsonObject{{"unread_count", business == "b1" ? 1 : 0}}};
            if (business == "b1")
                return page({notice("old", "stock", false)}, 1);
            return page(f.items, f.unread);
        };
        f.server.hold = [](const QString &route) { return route == QLatin1String("GET /notifications/"); };
        f.choose("b1");
        QTRY_COMPARE(f.server.held(), 1);
        f.choose("b2");
        QCOMPARE(f.feed.itemCount(), 0);
        QTRY_COMPARE(f.server.held(), 2);
        f.server.releaseNewest(); // b2's answer goes out first ...
        f.server.releaseOldest(); // ... b1's last
        QTRY_COMPARE(f.feed.itemCount(), 3);
        QTest::qWait(100);
        QCOMPARE(f.titles(), (QStringList{"T n1", "T n2", "T n3"}));
        QVERIFY(!f.feed.loading());

        // Two reloads of one business: the older answer, arriving last, is dropped.
        f.feed.reload();
        QTRY_COMPARE(f.server.held(), 1); // it saw the three items
        f.items = QJsonArray{notice("n9", "team", false)};
        f.unread = 1;
        f.feed.reload();
        QTRY_COMPARE(f.server.held(), 2);
        f.server.releaseNewest();
        QVERIFY(f.settled());
        QCOMPARE(f.titles(), (QStringList{"T n9"}));
        f.server.releaseOldest();
        QTest::qWait(100);
        QCOMPARE(f.titles(), (QStringList{"T n9"}));
        QCOMPARE(f.feed.unreadCount(), 1);

        // Leaving the business empties the feed at once and stops the poll.
        f.choose({});
        QCOMPARE(f.feed.itemCount(), 0);
        QCOMPARE(f.feed.unreadCount(), 0);
        QVERIFY(!f.ticks->isActive());
    }
};

QTEST_GUILESS_MAIN(tst_NotificationFeed)
#include "tst_NotificationFeed.moc"
