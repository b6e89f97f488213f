#include "DemoSeed.h"
#include "E2eApp.h"
#include "api/SessionStorage.h"
#include "service/ApiTestClient.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/NavigationState.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "team/ActivityModel.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

const QString kPassword = QString::fromLatin1(E2eApp::kDemoPassword);
const QString kTill = QStringLiteral("c0ffee00-0000-4000-8000-000000000001");

} // namespace

// The owner reads the activity of the shop's tills on the Activity screen,
// filters it by keys and sees it needs the service offline; a sales rep is
// not offered the screen.
class tst_E2eActivity : public QObject
{
    Q_OBJECT

    // Whether the sidebar's navigation holds an entry for the path.
    static bool offered(E2eApp &e2e, const QString &path)
    {
        for (const QVariant &group : e2e.context().shell().navigation()->tree()) {
            for (const QVariant &entry : group.toMap().value(QStringLiteral("childs")).toList()) {
                if (entry.toMap().value(QStringLiteral("path")).toString() == path)
                    return true;
            }
        }
        return false;
    }

    static int shownRows(E2eApp &e2e)
    {
        QQuickItem *rows = e2e.item(QStringLiteral("activityRows"));
        return rows ? rows->property("count").toInt() : -1;
    }

private Q_SLOTS:
    void theOwnerReadsAndFiltersARepIsNotOffered()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        QVERIFY(e2e.signInSettled(service::kDemoPhone, kPassword));
        const QString shop = context.businesses().businessIdText();

        // Three rows of one till, its row 2 never sent.
        // The app's own session: signing in again elsewhere would end it.
        ApiTestClient owner(e2e.service());
        owner.token = context.session().accessToken();
        owner.businessId = shop;
        const QString member
            = owner.get(QStringLiteral("/businesses/%1/members/").arg(shop)).list().at(0)["id"].toString();
        const QList<std::tuple<int, const char *, const char *>> rows {{1, "shift_open", "2027-01-02T06:00:00Z"},
            {3, "sale", "2027-01-03T07:00:00Z"}, {4, "drawer_open", "2027-01-03T08:00:00Z"}};
        QCOMPARE(owner.post("/tills/", {{"device_id", kTill}}).status, 201);
        for (const auto &[sequence, action, at] : rows) {
            const QJsonObject row {{"client_local_id", QStringLiteral("act-%1").arg(sequence)}, {"device_id", kTill},
                {"sequence", sequence}, {"member_id", member}, {"member_name", "Amina Wanjiku"}, {"action", action},
                {"subject", ""}, {"amount", QLatin1String(action) == QLatin1String("sale") ? "250.00" : ""},
                {"details", QJsonObject {}}, {"at", at}};
            QCOMPARE(owner.post("/sync/activity/", {{"action", "create"}, {"payload", row}}).status, 201);
        }

        e2e.router().navigate(QStringLiteral("/admin/activity"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/admin/activity")));
        QVERIFY(QTest::qWaitFor([&] { return !e2e.item(QStringLiteral("shiftGate")); }, 5000));
        QVERIFY(offered(e2e, QStringLiteral("/admin/activity")));
        auto *activity = e2e.window()->findChild<ActivityModel *>(QStringLiteral("activityModel"));
        QVERIFY(activity);
        QTRY_COMPARE(shownRows(e2e), 4); // three rows and the gap
        QVERIFY(e2e.waitFor(QStringLiteral("activityGap")));
        QCOMPARE(e2e.text(QStringLiteral("activityCount")), QStringLiteral("3 of 3 rows shown"));

        // A day typed into the first date field, Return: that day's rows only.
        QQuickItem *from = e2e.item(QStringLiteral("fromDateField"));
        QVERIFY(from);
        from->forceActiveFocus(Qt::TabFocusReason);
        e2e.type(QStringLiteral("2027-01-03"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(activity->fromDate(), QStringLiteral("2027-01-03"));
        QTRY_COMPARE(e2e.text(QStringLiteral("activityCount")), QStringLiteral("2 of 2 rows shown"));
        QCOMPARE(shownRows(e2e), 3); // the gap is before row 3, that day's
        // Tab goes on to the second date field.
        e2e.press(Qt::Key_Tab);
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("toDateField"));

        // The action filter by keys: opened with Space, the first action below
        // "All actions" chosen with Down and Return.
        e2e.item(QStringLiteral("actionFilter"))->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Space);
        QVERIFY(e2e.waitFor(QStringLiteral("actionFilter:all")));
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("actionFilter:all"));
        e2e.press(Qt::Key_Down);
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("actionFilter:sale"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(activity->actionFilter(), QStringLiteral("sale"));
        QTRY_VERIFY(!e2e.item(QStringLiteral("actionFilter:all")));
        QTRY_COMPARE(e2e.text(QStringLiteral("activityCount")), QStringLiteral("1 of 1 rows shown"));
        QCOMPARE(e2e.text(QStringLiteral("actionFilter")), QStringLiteral("Sale"));

        // Offline the list says it needs the service, and no error.
        e2e.network().setOnline(false);
        activity->reload();
        QVERIFY(e2e.waitFor(QStringLiteral("activityNeedsService")));
        QVERIFY(!e2e.item(QStringLiteral("activityRows")));
        QCOMPARE(activity->error(), QString());
        e2e.network().setOnline(true);
        e2e.item(QStringLiteral("activityRetry"))->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(shownRows(e2e), 2); // the sale and the gap before it

        // A sales rep of the shop: no entry, and the address shows no access.
        QCOMPARE(owner
                     .post(QStringLiteral("/businesses/%1/invitations/").arg(shop),
                         {{"phone_number", "0722000444"}, {"role", "sales_rep"}})
                     .status,
            201);
        testing::run(context.auth().logout());
        QTRY_VERIFY(!context.auth().isAuthenticated());
        ApiTestClient rep(e2e.service());
        rep.signUp(QStringLiteral("0722000444"));
        QCOMPARE(rep.post("/invitations/"
                        + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/")
                     .status,
            200);
        testing::run(context.auth().login(QStringLiteral("0722000444"), QStringLiteral("secret-pass-1")));
        QVERIFY(context.auth().isAuthenticated());
        context.businesses().selectBusiness(shop);
        QTRY_VERIFY_WITH_TIMEOUT(context.businesses().ready() && context.permissions().ready()
                && context.permissions().can(QStringLiteral("createSale")),
            10000);
        QTRY_VERIFY(context.permissions().ready() && !context.permissions().can(QStringLiteral("viewActivity")));
        QVERIFY(offered(e2e, QStringLiteral("/admin/members")) == false && offered(e2e, QStringLiteral("/pos/sales")));
        QVERIFY(!offered(e2e, QStringLiteral("/admin/activity")));
        e2e.router().navigate(QStringLiteral("/admin/activity"));
        QTRY_COMPARE(e2e.router().view(), Router::NoAccessView);
    }
};

QTEST_MAIN(tst_E2eActivity)
#include "tst_E2eActivity.moc"
