#include "api/ApiCatalogue.h"
#include "api/ApiError.h"
#include "records/Error.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/Clock.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "store/RemoteShopStore.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "support/StubShopStore.h"
#include "support/TsCatalogue.h"
#include "support/ScriptedServer.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A local-kind store whose synchronisation the test scripts.
class FakeLocalStore final : public StubShopStore
{
public:
    int syncCalls = 0;
    int pending = 0;
    std::optional<QString> lastSynced;
    std::optional<QString> oldest;
    // Called inside sync() after the counter has gone up, so a run that throws still counts. While
    // it is empty, the run simply succeeds.
    std::function<void()> onSync; // throw from here to fail the run

    QString kind() const override { return QStringLiteral("local"); }
    QCoro::Task<int> pendingCount() override { co_return pending; }
    QCoro::Task<std::optional<QString>> lastSyncedAt() override { co_return lastSynced; }
    QCoro::Task<std::optional<QString>> oldestPendingAt() override
    {
        std::optional<QString> copy = oldest; // co_return moves from what it is given
        co_return copy;
    }
    QCoro::Task<> sync() override
    {
        ++syncCalls;
        if (onSync)
            onSync();
        co_return;
    }

};

// The members are declared in the order they depend on each other: the session refers to the
// settings and secrets, the provider to the session and network. Destruction goes the other way,
// so the provider is gone before anything it refers to.
struct Context
{
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ManualNetworkState network{true};
    ShopProvider provider{session, network};
    // Not owned here. The factory sets it just before ownership passes to the provider, so it may
    // be used only while the provider keeps that store.
    FakeLocalStore *store = nullptr;

    // The network state is set before start(), because start() already runs a first
    // synchronisation when online. For the same reason the pending count is put into the store
    // inside the factory.
    explicit Context(bool online = true, int pending = 0)
    {
        network.setOnline(online);
        provider.start([this, pending] {
            auto made = std::make_unique<FakeLocalStore>();
            made->pending = pending;
            store = made.get();
            return made;
        });
    }
};

} // namespace

class tst_ShopProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tendaro::testing::installEnglishPlurals(); }
    void localStoreStartsSynchronisation()
    {
        Context c;
        QVERIFY(c.provider.isReady());
        QCOMPARE(c.provider.storeKind(), QStringLiteral("local"));
        QCOMPARE(c.store->syncCalls, 1);
        QCOMPARE(c.provider.status(), QStringLiteral("idle"));
        QCOMPARE(c.provider.syncStatus(), ShopProvider::Idle);
        QVERIFY(c.provider.syncTimer().isActive());
        QCOMPARE(c.provider.syncTimer().interval(), 30000);

        c.provider.syncTimer().setInterval(1); // the timer's own tick, without waiting half a minute
        QTRY_VERIFY(c.store->syncCalls >= 2);
    }

    void connectionAndBusinessTriggers()
    {
        Context c(false, 2);
        QCOMPARE(c.store->syncCalls, 0);
        QCOMPARE(c.provider.status(), QStringLiteral("offline"));
        QCOMPARE(c.provider.syncStatus(), ShopProvider::Offline);
        QCOMPARE(c.provider.pending(), 2);

        c.provider.syncNow(); // offline: only the status
        QCOMPARE(c.store->syncCalls, 0);

        c.network.setOnline(true);
        QCOMPARE(c.store->syncCalls, 1);
        QCOMPARE(c.provider.status(), QStringLiteral("idle"));

        c.session.setCurrentBusinessId(QStringLiteral("b2"));
        QCOMPARE(c.store->syncCalls, 2);
        c.session.setCurrentBusinessId(std::nullopt);
        QCOMPARE(c.store->syncCalls, 3);

        c.network.setOnline(false);
        QCOMPARE(c.provider.status(), QStringLiteral("offline"));
    }

    void longWaitLine_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QDateTime>("since"); // local time; "now" is 14/12/2026 10:30
        QTest::addColumn<QString>("line");
        const QDate today(2026, 12, 14);
        // From 09:14 to 10:30 is 76 minutes, past the limit of an hour.
        QTest::newRow("waited more than an hour")
            << 3 << QDateTime(today, QTime(9, 14)) << "3 changes waiting since 09:14 — open Sync";
        QTest::newRow("one change") << 1 << QDateTime(today, QTime(9, 14)) << "1 change waiting since 09:14 — open Sync";
        // From 09:30 to 10:30 is exactly 60 minutes, and the limit must be passed, not just
        // reached, so the line stays empty.
        QTest::newRow("an hour exactly is not long") << 2 << QDateTime(today, QTime(9, 30)) << "";
        // The time alone would mislead once the day differs, so the date is put in front of it.
        QTest::newRow("since yesterday shows the day")
            << 4 << QDateTime(today.addDays(-1), QTime(17, 5)) << "4 changes waiting since 13/12/2026 17:05 — open Sync";
        // The time is old enough, but a count of zero gives no line whatever the time says.
        QTest::newRow("nothing waiting") << 0 << QDateTime(today, QTime(9, 14)) << "";
    }

    void longWaitLine()
    {
        QFETCH(int, pending);
        QFETCH(QDateTime, since);
        QFETCH(QString, line);
        const QDateTime now(QDate(2026, 12, 14), QTime(10, 30));
        // The times are built as local time and handed over in UTC, as the store keeps them. The
        // call turns them back, so the expected texts hold in any time zone the test runs in.
        QCOMPARE(ShopProvider::waitingLineFor(pending, since.toUTC().toString(Qt::ISODateWithMs), now.toUTC()), line);
    }

    void longWaitLineComesWithTimeAndLeavesTheRestAlone()
    {
        FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 50)).toUTC());
        Clock::setInstance(&clock);
        // A failed QCOMPARE returns from the test early, so the global clock is reset by a guard.
        // The guard is declared after the clock and before the Context: the provider goes first,
        // then the pointer is cleared, and only then does the clock itself disappear.
        const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
        Context c(true, 3);
        c.store->oldest = QDateTime(QDate(2026, 12, 14), QTime(9, 14)).toUTC().toString(Qt::ISODateWithMs);
        // At 09:50 the oldest change has waited 36 minutes, so there is no line yet. Half an hour
        // later it is 66 minutes and the line appears.
        run(c.provider.runSyncNow());
        QCOMPARE(c.provider.waitingLine(), QString());
        const QString before = c.provider.bannerText();

        // Created after the first run, so that it counts only the signals of the second.
        QSignalSpy banner(&c.provider, &ShopProvider::bannerChanged);
        clock.advanceMs(30 * 60 * 1000);
        run(c.provider.runSyncNow());
        QCOMPARE(c.provider.waitingLine(), QStringLiteral("3 changes waiting since 09:14 — open Sync"));
        QVERIFY(banner.count() > 0);
        QCOMPARE(c.provider.bannerText(), before); // beside, not instead of, the usual line

        // Sent at last: the line goes with the change.
        c.store->pending = 0;
        c.store->oldest.reset();
        run(c.provider.runSyncNow());
        QCOMPARE(c.provider.waitingLine(), QString());
    }

    void refusalsThatMayBeSetAside_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<bool>("refuses");
        // Not every 4xx status is a refusal: 401, 408, 409 and 429 are in the other list, together
        // with server errors, a redirect and no answer at all.
        for (int status : {400, 403, 404, 413, 422})
            QTest::addRow("%d", status) << status << true;
        for (int status : {0, 401, 408, 409, 429, 500, 503, 302})
            QTest::addRow("%d", status) << status << false;
    }

    void refusalsThatMayBeSetAside()
    {
        QFETCH(int, status);
        QFETCH(bool, refuses);
        QCOMPARE(refusesTheChange(status ? std::optional<int>(status) : std::nullopt), refuses);
        // Only the head of the line, and only when refused.
        SyncQueueState state;
        QueuedChange head;
        head.id = 7;
        // Left unset for 0, which is how a queued change without an answer from the server looks.
        if (status)
            head.errorStatus = status;
        QueuedChange next;
        next.id = 8;
        // A status of 400 would count as a refusal on its own, so the false result for id 8 below
        // comes from its place in the line alone.
        next.errorStatus = 400;
        state.waiting = {head, next};
        QCOMPARE(canSetAside(state, 7), refuses);
        QVERIFY(!canSetAside(state, 8));
    }

    void failedRunShowsItsText_data()
    {
        QTest::addColumn<int>("kind"); // 0 message, 1 needs connection, 2 empty message
        QTest::addColumn<QString>("banner");
        QTest::newRow("server error") << 0 << "Request failed with status code 500";
        QTest::newRow("needs connection") << 1 << "This action needs a connection. Saved records stay on this till.";
        QTest::newRow("nothing to say") << 2 << "Something went wrong";
    }

    void failedRunShowsItsText()
    {
        QFETCH(int, kind);
        QFETCH(QString, banner);
        Context c;
        c.store->onSync = [kind] {
            if (kind == 0)
                throw Error(QStringLiteral("Request failed with status code 500"));
            if (kind == 1)
                throw NeedsConnectionError();
            throw Error(QString());
        };
        run(c.provider.runSyncNow());
        QCOMPARE(c.provider.status(), QStringLiteral("error"));
        QCOMPARE(c.provider.syncStatus(), ShopProvider::Failed);
        QCOMPARE(c.provider.bannerText(), banner);
        QCOMPARE(c.provider.bannerTone(), QStringLiteral("error"));

        // The next good run clears the error.
        c.store->onSync = nullptr;
        run(c.provider.runSyncNow());
        QCOMPARE(c.provider.status(), QStringLiteral("idle"));
        QVERIFY(!c.provider.error().has_value());
    }

    void syncingDisablesTheButton()
    {
        Context c;
        bool sawSyncing = false;
        bool buttonWasEnabled = true;
        c.store->onSync = [&] {
            sawSyncing = c.provider.status() == QLatin1String("syncing") && c.provider.syncStatus() == ShopProvider::Syncing;
            buttonWasEnabled = c.provider.syncButtonEnabled();
            QCOMPARE(c.provider.bannerText(), QStringLiteral("Syncing"));
        };
        run(c.provider.runSyncNow());
        QVERIFY(sawSyncing);
        QVERIFY(!buttonWasEnabled);
        QVERIFY(c.provider.syncButtonEnabled());
    }

    // A first synchronisation of a large catalogue says how much of it is in.
    void syncingSaysHowMuchOfTheCatalogueIsIn()
    {
        Context c;
        QStringList lines;
        c.store->onSync = [&] {
            Q_EMIT c.store->catalogueArriving(5000, 100041);
            lines << c.provider.bannerText();
            Q_EMIT c.store->catalogueArriving(10500, -1);
            lines << c.provider.bannerText();
            Q_EMIT c.store->catalogueArriving(-1, -1);
            lines << c.provider.bannerText();
        };
        run(c.provider.runSyncNow());
        QCOMPARE(lines, (QStringList{"Syncing: 5,000 of 100,041 products in", "Syncing: 10,500 products in", "Syncing"}));
    }

    void bannerText_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("lastSynced");
        QTest::addColumn<QString>("text");
        QTest::newRow("one change") << 1 << "" << "1 change waiting to sync";
        // Waiting changes take precedence over the time of the last synchronisation.
        QTest::newRow("two changes") << 2 << "2026-12-13T10:00:00.000Z" << "2 changes waiting to sync";
        // The expected time comes from the provider's own formatter because it depends on the
        // local time zone; the format itself is checked in syncedTimeReadsAsLocalTime().
        QTest::newRow("synced") << 0 << "2026-12-13T10:05:09.000Z"
                                << QStringLiteral("Synced ")
                                       + ShopProvider::formatSyncedAt(QStringLiteral("2026-12-13T10:05:09.000Z"));
        QTest::newRow("never") << 0 << "" << "Ready to sync";
    }

    void bannerText()
    {
        QFETCH(int, pending);
        QFETCH(QString, lastSynced);
        QFETCH(QString, text);
        Context c;
        c.store->pending = pending;
        c.store->lastSynced = lastSynced.isEmpty() ? std::nullopt : std::optional<QString>(lastSynced);
        run(c.provider.runSyncNow());
        QVERIFY(c.provider.bannerVisible());
        QVERIFY(c.provider.syncButtonVisible());
        QCOMPARE(c.provider.bannerText(), text);

        // Being offline outranks every text in the table, including the count of waiting changes.
        c.network.setOnline(false);
        QCOMPARE(c.provider.bannerText(), QStringLiteral("Offline. Sales and stock stay on this till."));
        QCOMPARE(c.provider.bannerTone(), QStringLiteral("warning"));
    }

    void bannerFollowsTheLanguage()
    {
        Context c;
        c.store->lastSynced = QStringLiteral("2026-03-05T07:08:09.000Z");
        run(c.provider.runSyncNow());
        QSignalSpy changed(&c.provider, &ShopProvider::bannerChanged);
        c.provider.setLocale(arabicLocale());
        QCOMPARE(changed.count(), 1);
        const QDateTime local = QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), Qt::UTC).toLocalTime();
        QCOMPARE(c.provider.bannerText(),
                 QStringLiteral("Synced ") + arabicLocale().toString(local, QString::fromUtf8("dd/MM/yyyy، HH:mm:ss")));
        QVERIFY(c.provider.bannerText().contains(QString::fromUtf8("٢٠٢٦")));

        const QDateTime now(QDate(2026, 12, 14), QTime(10, 30));
        const QString since = QDateTime(QDate(2026, 12, 14), QTime(9, 14)).toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(ShopProvider::waitingLineFor(12, since, now.toUTC(), arabicLocale()),
                 QString::fromUtf8("١٢ changes waiting since ٠٩:١٤ — open Sync"));
    }

    void syncedTimeReadsAsLocalTime()
    {
        const QString shown = ShopProvider::formatSyncedAt(QStringLiteral("2026-03-05T07:08:09.000Z"));
        const QDateTime local = QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), Qt::UTC).toLocalTime();
        QCOMPARE(shown, local.toString(QStringLiteral("dd/MM/yyyy, HH:mm:ss")));
    }

    void remoteStoreNeedsNoSynchronisation()
    {
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session(settings, secrets);
        ManualNetworkState network(true);
        ScriptedServer server;
        ApiClient client(session, server.baseUrl());
        ApiCatalogue api(client);
        ShopProvider provider(session, network);
        provider.start([&api] { return std::make_unique<RemoteShopStore>(api); });

        QCOMPARE(provider.storeKind(), QStringLiteral("http"));
        QVERIFY(!provider.syncTimer().isActive());
        QVERIFY(!provider.bannerVisible());
        QCOMPARE(run(provider.store()->pendingCount()), 0);
        QVERIFY(!run(provider.store()->lastSyncedAt()).has_value());
        // For this store a synchronisation completes without sending a request, and so does a
        // change of business, as the empty request list shows.
        run(provider.store()->sync());
        session.setCurrentBusinessId(QStringLiteral("b1"));
        QVERIFY(server.requests().isEmpty()); // nothing queued, nothing scheduled

        server.setHandler([](const SeenRequest &) { return ScriptedReply::error(404, "NOT_FOUND", "Unknown"); });
        // The same 404 has two meanings: for a barcode it says that there is no such product,
        // while for the product list it is an error and is thrown.
        QVERIFY(!run(provider.store()->getByBarcode(QStringLiteral("600123"))).has_value());
        QVERIFY_THROWS_EXCEPTION(ApiError, run(provider.store()->listProducts(ListQuery{})));

        network.setOnline(false);
        QVERIFY(provider.bannerVisible());
        QCOMPARE(provider.bannerText(), QStringLiteral("You are offline. This browser needs a connection."));
        QVERIFY(!provider.syncButtonVisible());
        // Unlike with a local store, the status does not turn to offline here; only the banner
        // tells of the lost connection.
        QCOMPARE(provider.status(), QStringLiteral("idle"));
    }

    void storeThatCannotOpenLeavesTheLoadingView()
    {
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session(settings, secrets);
        ManualNetworkState network(true);
        ShopProvider provider(session, network);
        // Makes the warning expected. QTest also fails the test if the message never comes, so
        // this checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*disk full.*")));
        // The exception must stay inside start(), which keeps its text as the failure and leaves
        // the provider without a store.
        provider.start([]() -> std::unique_ptr<ShopStore> { throw std::runtime_error("disk full"); });
        QVERIFY(!provider.isReady());
        QCOMPARE(provider.failure(), QStringLiteral("disk full"));
        QVERIFY(!provider.bannerVisible());
        provider.syncNow(); // no store: nothing happens
        // The provider can still be reached through require() even though its store did not open.
        QCOMPARE(&ShopProvider::require(), &provider);
    }
};

// QTest runs here with a core application and no GUI; the timer test needs its event loop.
QTEST_GUILESS_MAIN(tst_ShopProvider)
#include "tst_ShopProvider.moc"
