#include "TillFixture.h"
#include "platform/Clock.h"
#include "support/StubShopStore.h"
#include "support/TsCatalogue.h"

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Holds in memory as any store may; a resume is refused as the service or the connection would.
class RefusingStore : public StubShopStore
{
public:
    bool offline = false;
    QCoro::Task<std::optional<HeldCart>> resumeHeldCart(QString) override
    {
        if (offline)
            throw NeedsConnectionError();
        co_return std::nullopt;
    }
    QCoro::Task<Page<Product>> listProducts(ListQuery) override { co_return Page<Product> {}; }
};

QString rowText(HeldSales &held, int row, int role)
{
    return held.data(held.index(row), role).toString();
}

// Holds the cart by keys, as the cashier does: Ctrl+H, a name, Enter.
void holdByKeys(TillModel &till, const QString &name)
{
    QVERIFY(till.handleKey(Qt::Key_H, Qt::ControlModifier, {}, true));
    QVERIFY(till.held()->holdOpen());
    till.held()->setHoldName(name);
    till.held()->confirmHold();
    QTRY_VERIFY(!till.held()->holdOpen());
}

} // namespace

class tst_HeldSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installEnglishPlurals(); }

    void aHeldCartKeepsEverythingThroughARestart()
    {
        TillFixture f;
        const Product sugar = f.product("Sukari 1 kg", "150.00");
        const Product milk = f.product("Maziwa", "60.00");
        const Product tomatoes = f.product("Nyanya", "120.00", 10, QJsonObject {{"unit", "kg"}});
        TillModel *till = &f.open();
        CartModel &cart = *till->cart();
        cart.add(sugar);
        cart.add(sugar);
        cart.add(milk);
        cart.add(tomatoes, 750);
        cart.setLineDiscount(0, Discount::percent(1000), "Regular");
        cart.setPriceOverride(1, 5500, "Near its date");
        cart.setCartDiscount(Discount::amount(500), "Round it");
        till->setCustomer(QVariantMap {{"id", "cust-1"}, {"name", "Mama Otieno"}, {"tax_pin", "P051234567X"}});
        const double total = cart.total();
        const QString lines = cart.data(cart.index(0), CartModel::AmountTextRole).toString();

        holdByKeys(*till, " Mama Otieno ");
        QVERIFY(cart.isEmpty());
        QVERIFY(!till->customer().isValid());
        QCOMPARE(till->held()->count(), 1);
        QCOMPARE(rowText(*till->held(), 0, HeldSales::TitleRole), QStringLiteral("Mama Otieno"));
        QCOMPARE(rowText(*till->held(), 0, HeldSales::ItemsRole), QStringLiteral("4 items"));
        QCOMPARE(rowText(*till->held(), 0, HeldSales::HeldByRole), QStringLiteral("Amina Wanjiku"));

        // A new store over the same file, as after a restart.
        f.till.reset();
        f.store = std::make_unique<LocalShopStore>(f.bridge, f.address, f.api, f.network);
        till = &f.open();
        HeldSales &held = *till->held();
        QTRY_COMPARE(held.count(), 1);
        QVERIFY(till->handleKey(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, {}, false));
        QVERIFY(held.listOpen());
        QVERIFY(held.handleListKey(Qt::Key_Return));
        QTRY_VERIFY(!held.listOpen());
        CartModel &again = *till->cart();
        QCOMPARE(again.count(), 3);
        QCOMPARE(again.lines().at(0).milli, qint64(2000));
        // A weighed line comes back weighed, not rounded to a piece.
        QCOMPARE(again.lines().at(2).milli, qint64(750));
        QCOMPARE(again.lines().at(2).quantityText(), QStringLiteral("0.750 kg"));
        QCOMPARE(again.lines().at(0).discount_reason, QStringLiteral("Regular"));
        QCOMPARE(again.lines().at(1).price_override, std::optional<qint64>(5500));
        QCOMPARE(again.cartDiscountReason(), QStringLiteral("Round it"));
        QCOMPARE(again.total(), total);
        QCOMPARE(again.data(again.index(0), CartModel::AmountTextRole).toString(), lines);
        QCOMPARE(till->customer().toMap().value("name").toString(), QStringLiteral("Mama Otieno"));
        QCOMPARE(till->customerTaxPin(), QStringLiteral("P051234567X"));
        QVERIFY(held.notice().isEmpty());
        QCOMPARE(held.count(), 0);
        QVERIFY(f.sql("SELECT id FROM held_carts").isEmpty());
    }

    void resumingPricesAgainAndLeavesOutWhatIsGone()
    {
        TillFixture f;
        const Product sugar = f.product("Sukari 1 kg", "150.00");
        const Product rice = f.product("Mchele", "200.00");
        const Product soap = f.product("Sabuni", "80.00");
        TillModel &till = f.open();
        CartModel &cart = *till.cart();
        cart.add(sugar);
        cart.add(rice);
        cart.add(soap);
        cart.setPriceOverride(1, 18000, "Damaged bag");
        holdByKeys(till, {});
        QCOMPARE(rowText(*till.held(), 0, HeldSales::TitleRole), QStringLiteral("Held sale 1"));

        run(f.store->updateProduct(sugar.id, QJsonObject {{"price", "160.00"}}));
        run(f.store->updateProduct(rice.id, QJsonObject {{"price", "210.00"}}));
        run(f.store->deleteProduct(soap.id));
        till.held()->openList();
        till.held()->resume(0);
        QTRY_COMPARE(cart.count(), 2);
        QCOMPARE(cart.lines().at(0).list_cents, 16000);
        QCOMPARE(cart.lines().at(0).unit_price, QStringLiteral("160.00"));
        // The override stays as it was given.
        QCOMPARE(cart.lines().at(1).price_override, std::optional<qint64>(18000));
        QCOMPARE(cart.total(), 160.0 + 180.0);
        const QStringList notice = till.held()->notice().split('\n');
        QVERIFY2(
            notice.contains(QStringLiteral("Sukari 1 kg: KES 150.00 → 160.00")), qPrintable(till.held()->notice()));
        QVERIFY(notice.contains(QStringLiteral("Mchele: KES 200.00 → 210.00")));
        QVERIFY(notice.contains(QStringLiteral("Sabuni is no longer sold and was left out.")));
    }

    void theListAsksBeforeItActs()
    {
        TillFixture f;
        const Product tea = f.product("Chai", "20.00");
        const Product bread = f.product("Mkate", "55.00");
        TillModel &till = f.open();
        HeldSales &held = *till.held();
        CartModel &cart = *till.cart();
        // Nothing to hold in an empty cart.
        QVERIFY(!till.handleKey(Qt::Key_H, Qt::ControlModifier, {}, false));
        cart.add(tea);
        holdByKeys(till, "First");
        cart.add(bread);
        holdByKeys(till, "Second");
        QCOMPARE(held.count(), 2);

        // Resuming over a cart with lines offers to hold it first.
        cart.add(tea);
        held.openList();
        QVERIFY(held.handleListKey(Qt::Key_Down));
        QCOMPARE(held.current(), 1);
        QVERIFY(held.handleListKey(Qt::Key_Return));
        QVERIFY(held.question().contains("Hold them first"));
        QVERIFY(held.handleListKey(Qt::Key_Escape));
        QVERIFY(held.question().isEmpty());
        QCOMPARE(cart.lines().at(0).name, QStringLiteral("Chai"));
        QVERIFY(held.handleListKey(Qt::Key_Return));
        QVERIFY(held.handleListKey(Qt::Key_Return));
        QTRY_VERIFY(!held.listOpen());
        QCOMPARE(cart.lines().at(0).name, QStringLiteral("Mkate"));
        QCOMPARE(held.count(), 2); // First, and the cart held just now

        // Delete asks, Escape keeps, Enter discards.
        held.openList();
        held.setCurrent(0);
        QVERIFY(held.handleListKey(Qt::Key_Delete));
        QVERIFY(held.questionDanger());
        QVERIFY(held.question().contains("First"));
        QVERIFY(held.handleListKey(Qt::Key_Escape));
        QCOMPARE(held.count(), 2);
        QVERIFY(held.handleListKey(Qt::Key_Delete));
        QVERIFY(held.handleListKey(Qt::Key_Return));
        QTRY_COMPARE(held.count(), 1);
        QCOMPARE(rowText(held, 0, HeldSales::TitleRole), QStringLiteral("Held sale 1"));
        QVERIFY(held.handleListKey(Qt::Key_Escape));
        QVERIFY(!held.listOpen());
        // The till's own keys wait while the hold dialog is open.
        QVERIFY(held.startHold());
        QVERIFY(!till.handleKey(Qt::Key_Delete, Qt::ControlModifier, {}, false));
        held.cancelHold();
        QCOMPARE(cart.count(), 1);
    }

    void aRefusedResumeSaysWhyAndKeepsTheCart_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("left");
        QTest::newRow("another till took it") << false << "Another till has resumed this sale." << 0;
        QTest::newRow("offline") << true << "Resume needs the connection: another till could take it too." << 1;
    }
    void aRefusedResumeSaysWhyAndKeepsTheCart()
    {
        QFETCH(bool, offline);
        QFETCH(QString, error);
        QFETCH(int, left);
        TillFixture f;
        RefusingStore store;
        const Product tea = f.product("Chai", "20.00");
        TillModel &till = f.open(&store);
        till.cart()->add(tea);
        QVERIFY(run(till.held()->hold(QStringLiteral("Wanjiru"))));
        store.offline = offline;
        // A cart the refused store still lists only while it is offline.
        if (!offline)
            run(store.discardHeldCart(till.held()->carts().value(0).id));
        till.held()->openList();
        QVERIFY(!run(till.held()->resumeNow(till.held()->carts().value(0).id)));
        QCOMPARE(till.held()->error(), error);
        QVERIFY(till.held()->listOpen());
        QVERIFY(till.cart()->isEmpty());
        QTRY_COMPARE(till.held()->count(), left);
    }

    void ageReadsAsMinutes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << 20 << "just now";
        QTest::newRow("minutes") << 12 * 60 + 30 << "12 min";
        QTest::newRow("hours") << 65 * 60 << "1 h 5 min";
        QTest::newRow("clock behind") << -300 << "just now";
    }
    void ageReadsAsMinutes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        const QDateTime now(QDate(2027, 1, 3), QTime(12, 0), Qt::UTC);
        QCOMPARE(HeldSales::ageText(now.addSecs(-seconds).toString(Qt::ISODateWithMs), now), text);
        QCOMPARE(HeldSales::ageText("not a time", now), QString());
    }
};

QTEST_MAIN(tst_HeldSales)
#include "tst_HeldSales.moc"
