#include "E2eApp.h"
#include "FakeCashierDesk.h"
#include "pos/CartModel.h"
#include "pos/TillModel.h"
#include "shell/CashierOnDuty.h"

#include <QScopeGuard>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::FakeCashierDesk;

// Cashiers taking the till over by PIN in the real window, over a desk held
// in memory: the lock screen by keys, wrong PINs and the pad's lock, a
// switch in the middle of a cart, the idle lock.
class tst_E2eCashierSwitch : public QObject
{
    Q_OBJECT

    // Signed in, a shift open and two goods in the cart, Amina on duty.
    static TillModel *tillWithACart(E2eApp &e2e, FakeCashierDesk &desk)
    {
        e2e.seedDemo();
        if (!e2e.start() || !e2e.signIn() || !e2e.acceptLegal() || !e2e.waitFor(QStringLiteral("openingCashField")))
            return nullptr;
        e2e.item(QStringLiteral("openingCashField"))->forceActiveFocus();
        e2e.type(QStringLiteral("1000"));
        e2e.press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return !e2e.item(QStringLiteral("shiftGate")); }, 10000))
            return nullptr;
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        if (!till || !QTest::qWaitFor([&] { return till->search()->products().size() > 2; }, 20000))
            return nullptr;
        till->search()->addByKeyHint(1);
        till->search()->addByKeyHint(2);
        CashierOnDuty::instance()->setDesk(&desk);
        return till->cart()->count() == 2 ? till : nullptr;
    }

    static bool focusIn(E2eApp &e2e, const QString &objectName)
    {
        for (QQuickItem *at = e2e.focused(); at; at = at->parentItem()) {
            if (at->objectName() == objectName)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void cleanup() { CashierOnDuty::instance()->setDesk(nullptr); }

    // F12 mid-cart: the lock screen takes the keys, a wrong PIN is told,
    // the right one hands the till over; the cart is the same, the header
    // names the new cashier and the keys are back at the till.
    void aSwitchByKeysKeepsTheCart()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        TillModel *till = tillWithACart(e2e, desk);
        QVERIFY(till);
        QTRY_COMPARE(e2e.text(QStringLiteral("dutyMemberName")), QStringLiteral("Amina Wanjiru"));
        const QString total = e2e.text(QStringLiteral("chargeButton"));

        e2e.press(Qt::Key_F12);
        QTRY_VERIFY(e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.calls, QStringList{QStringLiteral("lock")});
        // The member without a PIN has no tile.
        QVERIFY(e2e.item(QStringLiteral("memberTile-m-amina")));
        QVERIFY(!e2e.item(QStringLiteral("memberTile-m-njeri")));
        QTRY_VERIFY(e2e.focused() && e2e.focused()->objectName() == QLatin1String("memberTile-m-amina"));
        // Digits on the tiles reach no product.
        e2e.type(QStringLiteral("3"));
        QCOMPARE(till->cart()->count(), 2);

        e2e.press(Qt::Key_Right);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("memberTile-m-baraka"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        QCOMPARE(e2e.text(QStringLiteral("pinMemberName")), QStringLiteral("Baraka Otieno"));

        e2e.type(QStringLiteral("2229"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Wrong PIN. Try again."));
        QVERIFY(e2e.item(QStringLiteral("lockScreen")));
        // Backspace takes a digit back.
        e2e.type(QStringLiteral("2229"));
        e2e.press(Qt::Key_Backspace);
        e2e.type(QStringLiteral("2"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock m-baraka WrongPin"),
                                          QStringLiteral("unlock m-baraka Accepted")}));

        QCOMPARE(till->cart()->count(), 2);
        QCOMPARE(e2e.text(QStringLiteral("chargeButton")), total);
        QTRY_COMPARE(e2e.text(QStringLiteral("dutyMemberName")), QStringLiteral("Baraka Otieno"));
        QTRY_VERIFY(focusIn(e2e, QStringLiteral("tillScreen")));

        // The header's button locks as F12 does; Escape goes from the pad back to the tiles.
        e2e.click(e2e.item(QStringLiteral("switchCashierButton")));
        QTRY_VERIFY(e2e.item(QStringLiteral("lockScreen")));
        QTRY_VERIFY(e2e.item(QStringLiteral("memberTile-m-amina")));
        e2e.click(e2e.item(QStringLiteral("memberTile-m-amina")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(e2e.item(QStringLiteral("memberTiles")));
        QVERIFY(!e2e.item(QStringLiteral("pinPad")));

        // By touch: the pad's own keys.
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        for (int i = 0; i < 4; ++i)
            e2e.click(e2e.item(QStringLiteral("pinKey1")));
        e2e.click(e2e.item(QStringLiteral("pinKeyEnter")));
        QTRY_VERIFY(!e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.memberId(), QStringLiteral("m-amina"));
        QCOMPARE(till->cart()->count(), 2);
    }

    // Wrong PINs in a row lock the pad: the countdown shows, digits are not
    // taken until it has run out, then the right PIN is.
    void wrongPinsLockThePadForAWhile()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        desk.lockFor = 2;
        QVERIFY(tillWithACart(e2e, desk));
        desk.lock();
        QTRY_VERIFY(e2e.item(QStringLiteral("memberTile-m-amina")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        for (int i = 0; i < 3; ++i) {
            e2e.type(QStringLiteral("0000"));
            e2e.press(Qt::Key_Return);
        }
        QTRY_COMPARE(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Too many wrong PINs. Try again in 2 s."));
        e2e.type(QStringLiteral("1111"));
        e2e.press(Qt::Key_Return);
        QCOMPARE(desk.calls.size(), 4); // lock and the three wrong ones
        QVERIFY(!e2e.item(QStringLiteral("pinKeyEnter"))->isEnabled());

        QTRY_COMPARE_WITH_TIMEOUT(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Type your PIN, then Enter."), 4000);
        e2e.type(QStringLiteral("1111"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.calls.last(), QStringLiteral("unlock m-amina Accepted"));
    }

    // Idle for the business's time: the till locks itself; keys and clicks
    // put it off; with no time set it never does.
    void theIdleTillLocksItself()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        QVERIFY(tillWithACart(e2e, desk));
        auto restore = qScopeGuard([] { CashierOnDuty::instance()->setMinuteMs(60 * 1000); });
        CashierOnDuty::instance()->setMinuteMs(400);

        QTest::qWait(600);
        QVERIFY(!desk.locked()); // off: no idle time

        desk.setIdleMinutes(1);
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(150);
            e2e.press(Qt::Key_Shift);
        }
        QVERIFY(!desk.locked());
        QVERIFY(desk.touches >= 6);
        QTRY_VERIFY_WITH_TIMEOUT(desk.locked(), 2000);
        QTRY_VERIFY(e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.calls, QStringList{QStringLiteral("lock")});
        QCOMPARE(desk.memberId(), QString());
    }
};

QTEST_MAIN(tst_E2eCashierSwitch)
#include "tst_E2eCashierSwitch.moc"
