#include "E2eApp.h"
#include "reports/ReportsModel.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "notifications/NotificationFeed.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/RunTask.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::run;

namespace {

// The demo owner signed in, with the documents accepted, on the reports screen.
bool openReports(E2eApp &e2e)
{
    // Seeding comes before start and signIn, because signIn needs the demo account to exist.
    e2e.seedDemo();
    if (!e2e.start() || !e2e.signIn())
        return false;
    e2e.router().navigate(QStringLiteral("/admin/reports"));
    if (!e2e.waitForPath(QStringLiteral("/admin/reports")))
        return false;
    return e2e.acceptLegal();
}

// The service's own figures for a range, straight from its database.
struct Sums
{
    double sales = 0;
    double count = 0;
    double expenses = 0;
    double collected = 0;
};

Sums serviceSums(E2eApp &e2e, const ReportPeriod &period)
{
    service::Database &db = e2e.service().service().db();
    // The shop on screen only: the demo owner has two.
    const QVariantList range{ReportPeriod::iso(period.start), ReportPeriod::iso(period.end), e2e.context().businesses().businessIdText()};
    const QString sales = QStringLiteral("FROM sales WHERE status = 'completed' AND created_at BETWEEN $1 AND $2 AND business_id = $3");
    Sums sums;
    sums.sales = db.value(QStringLiteral("SELECT TOTAL(total_cents) ") + sales, range).toDouble() / 100;
    sums.count = db.value(QStringLiteral("SELECT COUNT(*) ") + sales, range).toDouble();
    sums.expenses = db.value(QStringLiteral("SELECT TOTAL(amount_cents) FROM expenses WHERE deleted_at IS NULL "
                                            "AND created_at BETWEEN $1 AND $2 AND business_id = $3"),
                             range)
                        .toDouble()
                  / 100;
    sums.collected = db.value(QStringLiteral("SELECT TOTAL(p.amount_cents) FROM sale_payments p JOIN sales s ON s.id = p.sale_id "
                                             "WHERE s.status = 'completed' AND p.method <> 'credit' AND s.created_at BETWEEN $1 AND $2 "
                                             "AND s.business_id = $3"),
                              range)
                         .toDouble()
                   / 100;
    return sums;
}

} // namespace

class tst_E2eReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDashboardAgreesWithTheServiceForEachPeriod()
    {
        E2eApp e2e;
        QVERIFY(openReports(e2e));
        auto *reports = e2e.window()->findChild<ReportsModel *>(QStringLiteral("reportsModel"));
        QVERIFY(reports);
        QTRY_VERIFY_WITH_TIMEOUT(reports->hasResult() && !reports->loading(), 15000);
        QCOMPARE(reports->period(), 7);
        QVERIFY(e2e.waitFor(QStringLiteral("salesChart")));

        for (const int days : {7, 30}) {
            if (days != reports->period()) {
                QQuickItem *button = e2e.waitFor(QStringLiteral("period:%1").arg(days));
                QVERIFY(button);
                // The new period's answer, however quickly it came: a short
                // load can begin and end between two looks at the flag.
                QSignalSpy answered(reports, &ReportsModel::resultChanged);
                e2e.click(button);
                QTRY_VERIFY_WITH_TIMEOUT(reports->period() == days && !answered.isEmpty() && !reports->loading(), 15000);
            }
            QVERIFY2(reports->error().isEmpty(), qPrintable(reports->error()));
            QCOMPARE(reports->period(), days);
            const ReportScreen &screen = *reports->screen();
            const Sums sums = serviceSums(e2e, reports->requested());
            QVERIFY(sums.sales > 0);
            QCOMPARE(screen.summary.sales, sums.sales);
            QCOMPARE(screen.salesTotal(), sums.sales);
            QCOMPARE(screen.summary.count, sums.count);
            QCOMPARE(screen.summary.expenses, sums.expenses);
            QCOMPARE(screen.mix.collected(), sums.collected);
            QCOMPARE(screen.days.size(), qsizetype(days));
            QTRY_COMPARE(e2e.item(QStringLiteral("figure:sales"))->property("text").toString(), formatKes(sums.sales));
            QVERIFY(e2e.item(QStringLiteral("salesChart")));
        }

        // The table of days instead of the chart.
        e2e.click(e2e.waitFor(QStringLiteral("showTableButton")));
        QVERIFY(e2e.waitFor(QStringLiteral("salesTable")));
        QVERIFY(!e2e.item(QStringLiteral("salesChart")));
    }

    void aSaleOnTheTillRaisesALowStockNoticeInTheBell()
    {
        E2eApp e2e;
        QVERIFY(openReports(e2e));
        NotificationFeed &feed = e2e.context().notifications();
        QTRY_VERIFY_WITH_TIMEOUT(feed.itemCount() > 0 && !feed.loading(), 10000);
        // Later checks are relative to this number, one more after the sale and back to it after
        // reading, so the amount of seeded notices does not matter.
        const int unreadBefore = feed.unreadCount();
        QQuickItem *bell = e2e.waitFor(QStringLiteral("notificationBell"));
        QVERIFY(bell);
        QVERIFY(e2e.item(QStringLiteral("notificationDot")));
        QCOMPARE(QAccessible::queryAccessibleInterface(bell)->text(QAccessible::Name),
                 QStringLiteral("Notifications, %1 unread").arg(unreadBefore));

        // Five of the nine coffees leave four, the minimum.
        ShopStore *store = e2e.context().shop().store();
        // Repeated until the shop's products have reached the store; first() on the next line must
        // not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!run(store->lookupProducts(QStringLiteral("Kahawa"), {})).isEmpty(), 15000);
        const Product coffee = run(store->lookupProducts(QStringLiteral("Kahawa"), {})).first();
        SaleInput sale;
        SaleItem line;
        line.product_id = coffee.id;
        line.product_client_local_id = coffee.client_local_id;
        line.name = coffee.name;
        line.quantity = 5;
        line.unit_price = coffee.price;
        sale.items = {line};
        sale.payment_method = QStringLiteral("cash");
        run(store->createSale(sale));
        // The notice is raised by the service, so the sale has to get there before the poll. An
        // empty queue shows that it was sent.
        run(e2e.context().shop().runSyncNow());
        QCOMPARE(run(store->pendingCount()), 0);

        // The next poll finds one more unread notice and reloads.
        feed.poll();
        QTRY_COMPARE_WITH_TIMEOUT(feed.unreadCount(), unreadBefore + 1, 10000);
        QTRY_COMPARE(QAccessible::queryAccessibleInterface(bell)->text(QAccessible::Name),
                     QStringLiteral("Notifications, %1 unread").arg(unreadBefore + 1));

        e2e.click(bell);
        QVERIFY(e2e.waitFor(QStringLiteral("notificationPanel")));
        QTRY_VERIFY(!feed.loading());
        // The title tells the new notice from the seeded ones. If several matched, the last in the
        // list would win; an empty id means none did.
        QString id;
        for (const NotificationItem &item : feed.items()) {
            if (item.title == QLatin1String("Low stock: Kahawa 100g"))
                id = item.id;
        }
        QVERIFY(!id.isEmpty());
        QQuickItem *entry = e2e.waitFor(QStringLiteral("notification:") + id);
        QVERIFY(entry);
        QVERIFY(e2e.item(QStringLiteral("unreadBadge")));
        QVERIFY(e2e.item(QStringLiteral("markAllReadButton")));

        // Choosing it marks it read on the server and follows its link.
        e2e.click(entry);
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        QTRY_VERIFY(!e2e.item(QStringLiteral("notificationPanel")));
        // Compared without waiting: by the time the panel is gone the feed must already have
        // lowered its own count. The row in the database, further down, is given time to follow.
        QCOMPARE(feed.unreadCount(), unreadBefore);
        service::Database &db = e2e.service().service().db();
        QTRY_COMPARE(db.value(QStringLiteral("SELECT is_read FROM notifications WHERE id = $1"), {id}).toInt(), 1);
    }
};

QTEST_MAIN(tst_E2eReports)
#include "tst_E2eReports.moc"
