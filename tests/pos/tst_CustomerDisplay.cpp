#include "TillFixture.h"
#include "pos/CartModel.h"
#include "pos/CustomerDisplay.h"
#include "pos/PaymentRows.h"
#include "pos/TillCheckout.h"

using namespace tendaro;
using tendaro::testing::run;
using tendaro::testing::TillFixture;

// The customer's screen over a real till: which phase it shows as the cart
// fills, is paid and is charged, and the till it follows.
class tst_CustomerDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsACashSale_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("change"); // the thanks' line
        QTest::newRow("change given") << QStringLiteral("100") << QStringLiteral("Change KES 40.02");
        QTest::newRow("exact") << QStringLiteral("59.98") << QString();
        QTest::newRow("nothing typed") << QString() << QString();
    }
    void followsACashSale()
    {
        QFETCH(QString, paid);
        QFETCH(QString, change);
        TillFixture f;
        f.product("Tea", "29.99", 10);
        // Made before the till: it picks up the till the screen opens.
        CustomerDisplay display;
        display.setThankYouMs(60000);
        TillModel &till = f.open();
        QCOMPARE(display.till(), &till);
        QCOMPARE(display.phase(), CustomerDisplay::Idle);
        QCOMPARE(display.shopName(), QStringLiteral("Duka la Mama"));

        QSignalSpy changed(&display, &CustomerDisplay::changed);
        till.search()->addByKeyHint(1);
        till.search()->addByKeyHint(1);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(display.phase(), CustomerDisplay::Cart);
        QCOMPARE(display.totalText(), QStringLiteral("KES 59.98"));
        QCOMPARE(display.focusRow(), 0);

        if (!paid.isEmpty()) {
            till.payments()->setAmount(0, paid);
            QCOMPARE(display.phase(), CustomerDisplay::Paying);
            QCOMPARE(display.paidText(), QStringLiteral("KES %1").arg(QString::number(paid.toDouble(), 'f', 2)));
            QCOMPARE(display.dueLabel(), QStringLiteral("Change"));
        }
        run(till.chargeNow());
        QVERIFY(till.lastSale());
        QCOMPARE(display.phase(), CustomerDisplay::ThankYou);
        QCOMPARE(display.saleChangeText(), change);

        // The next customer's first scan ends the thanks at once.
        till.search()->addByKeyHint(1);
        QCOMPARE(display.phase(), CustomerDisplay::Cart);
        till.clearCart();
        QCOMPARE(display.phase(), CustomerDisplay::Idle);
    }

    void thanksRestAfterAWhileAndAClosedTillRests()
    {
        TillFixture f;
        f.product("Tea", "29.99", 10);
        TillModel &till = f.open();
        // Made after the till: it finds the one already open.
        CustomerDisplay display;
        QCOMPARE(display.till(), &till);
        display.setThankYouMs(30);
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(display.phase(), CustomerDisplay::ThankYou);
        QTRY_COMPARE(display.phase(), CustomerDisplay::Idle);

        till.search()->addByKeyHint(1);
        QSignalSpy tillChanged(&display, &CustomerDisplay::tillChanged);
        f.till.reset();
        QCOMPARE(tillChanged.size(), 1);
        QVERIFY(!display.till());
        QVERIFY(!display.cart());
        QCOMPARE(display.phase(), CustomerDisplay::Idle);

        // A display given its till keeps it when another till opens.
        TillModel &next = f.open();
        CustomerDisplay pinned;
        pinned.setTill(&next);
        TillModel other;
        QCOMPARE(display.till(), &other);
        QCOMPARE(pinned.till(), &next);
    }
};

QTEST_MAIN(tst_CustomerDisplay)
#include "tst_CustomerDisplay.moc"
