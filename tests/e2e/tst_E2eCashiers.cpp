#include "E2eApp.h"
#include "FakeCashierDesk.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "pos/CartModel.h"
#include "pos/DiscountForm.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReturnsModel.h"
#include "pos/TillModel.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "support/FakeReceiptPrinter.h"
#include "shell/CashierOnDuty.h"
#include "service/ApiTestClient.h"
#include "session/BusinessProvider.h"
#include "session/LocalCashierDesk.h"
#include "shell/TillPinSettings.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::FakeCashierDesk;

// Cashiers taking the till over by PIN in the real window, over a desk held
// in memory: the lock screen by keys, wrong PINs and the pad's lock, a
// switch in the middle of a cart, keeping the till awake, and a manager approving
// what the cashier on duty may not do.
class tst_E2eCashiers : public QObject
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

    // The approval dialog over the till: the members who may approve, by keys.
    static void approveByKeys(E2eApp &e2e, const QString &pin)
    {
        QTRY_VERIFY(e2e.item(QStringLiteral("approvalPicker")));
        QTRY_VERIFY(e2e.focused() && e2e.focused()->objectName() == QLatin1String("memberTile-m-baraka"));
        // Only those whose role may approve, with a PIN; not the one on duty.
        QVERIFY(!e2e.item(QStringLiteral("memberTile-m-amina")));
        QVERIFY(!e2e.item(QStringLiteral("memberTile-m-njeri")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        e2e.type(pin);
        e2e.press(Qt::Key_Return);
    }

    QTemporaryDir m_receipts;

private Q_SLOTS:
    void init()
    {
        ReceiptPrinter::setDefaultFactory([this] { return std::make_unique<PdfReceiptPrinter>(m_receipts.path()); });
    }
    void cleanup()
    {
        CashierOnDuty::instance()->setDesk(nullptr);
        ReceiptPrinter::setDefaultFactory({});
    }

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
        QCOMPARE(desk.calls.value(desk.calls.size() - 1), QStringLiteral("unlock m-amina Accepted"));
    }

    // While the desk checks a PIN the pad says so and takes no other; the
    // answer, when it comes, hands the till over.
    void thePadWaitsForTheCheck()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        desk.holdChecks = true;
        QVERIFY(tillWithACart(e2e, desk));
        desk.lock();
        QTRY_VERIFY(e2e.item(QStringLiteral("memberTile-m-amina")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
        e2e.type(QStringLiteral("1111"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Checking the PIN…"));
        QVERIFY(!e2e.item(QStringLiteral("pinKey1"))->isEnabled());
        e2e.type(QStringLiteral("2222"));
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.item(QStringLiteral("lockScreen")));

        Q_EMIT desk.checkReleased();
        QTRY_VERIFY(!e2e.item(QStringLiteral("lockScreen")));
        QCOMPARE(desk.calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock m-amina Accepted")}));
    }

    // Every key and click in the window tells the desk someone is there
    // (its idle lock starts again); the desk locking by itself brings the
    // lock screen up.
    void keysAndClicksKeepTheTillAwake()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        QVERIFY(tillWithACart(e2e, desk));
        const int before = desk.touches;
        e2e.press(Qt::Key_Shift);
        e2e.type(QStringLiteral("ab"));
        QCOMPARE(desk.touches, before + 3);
        e2e.click(e2e.item(QStringLiteral("cartPane")));
        QCOMPARE(desk.touches, before + 4);

        desk.takeOver({}); // as its idle timer does
        QTRY_VERIFY(e2e.item(QStringLiteral("lockScreen")));
        e2e.press(Qt::Key_Right);
        QCOMPARE(desk.touches, before + 5);
    }

    // A sales rep's discount: refused, Enter asks a manager; Escape leaves
    // the approval and the discount as they were; the manager's PIN lets
    // this one through, within the manager's limit, and the sale may be
    // charged with it.
    void aManagerApprovesOneDiscount()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        TillModel *till = tillWithACart(e2e, desk);
        QVERIFY(till);
        DiscountForm *form = till->discountForm();

        e2e.press(Qt::Key_F6);
        QTRY_VERIFY(form->isOpen());
        QVERIFY(!form->allowed());
        QVERIFY(form->needsApproval());
        QTRY_VERIFY(e2e.item(QStringLiteral("discountError")));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(e2e.item(QStringLiteral("approvalPicker")));
        QTRY_VERIFY(e2e.focused() && e2e.focused()->objectName() == QLatin1String("memberTile-m-baraka"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!e2e.item(QStringLiteral("approvalPicker")));
        QVERIFY(form->isOpen());
        QVERIFY(desk.calls.isEmpty());

        e2e.press(Qt::Key_Return);
        approveByKeys(e2e, QStringLiteral("0000"));
        QTRY_COMPARE(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Wrong PIN. Try again."));
        QVERIFY(!form->allowed());
        e2e.type(QStringLiteral("2222"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!e2e.item(QStringLiteral("approvalPicker")));
        QCOMPARE(desk.calls.value(desk.calls.size() - 1), QStringLiteral("approve giveDiscount m-baraka Accepted"));
        QCOMPARE(desk.lastDetails.value(QStringLiteral("what")).toString(), QStringLiteral("discount"));
        QVERIFY(form->allowed());

        // The amount next, in the value field; above the manager's 20 % it is refused again.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        e2e.type(QStringLiteral("25%"));
        QTRY_VERIFY(form->needsApproval());
        for (int i = 0; i < 3; ++i)
            e2e.press(Qt::Key_Backspace);
        e2e.type(QStringLiteral("10%"));
        QTRY_VERIFY(form->canSubmit());
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!form->isOpen());
        const CartLine line = till->cart()->lines().at(till->cart()->current());
        QCOMPARE(line.discount.value, 1000);
        QCOMPARE(form->cartProblem(), QString());

        // Once: the next discount is the cashier's own again.
        e2e.press(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_VERIFY(form->isOpen());
        QVERIFY(!form->allowed());
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!form->isOpen());
    }

    // Ctrl+D with no sale: the sales rep on duty asks a manager, whose PIN
    // opens the drawer through the receipt printer this once.
    void aManagerLetsTheDrawerOpenOnce()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        TillModel *till = tillWithACart(e2e, desk);
        QVERIFY(till);
        testing::FakeReceiptPrinter printer;
        KeyValueSettings &settings = e2e.context().shell().session()->settings();
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kModeKey), QStringLiteral("receipt"));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kHostKey), QStringLiteral("127.0.0.1"));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kPortKey), QString::number(printer.port()));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kDrawerKey), QStringLiteral("on"));

        e2e.press(Qt::Key_D, Qt::ControlModifier);
        approveByKeys(e2e, QStringLiteral("2222"));
        QTRY_VERIFY(!e2e.item(QStringLiteral("approvalPicker")));
        QCOMPARE(desk.calls.value(desk.calls.size() - 1), QStringLiteral("approve openDrawer m-baraka Accepted"));
        QCOMPARE(desk.lastDetails.value(QStringLiteral("what")).toString(), QStringLiteral("drawer_open"));
        QTRY_COMPARE(printer.bytes(), escpos::drawerPulse());
        QCOMPARE(till->cart()->count(), 2); // the sale in the making stays
        QCOMPARE(desk.memberId(), QStringLiteral("m-amina"));

        // Once: the next Ctrl+D asks again, and cancelled it opens nothing.
        e2e.press(Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(e2e.item(QStringLiteral("approvalPicker")));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!e2e.item(QStringLiteral("approvalPicker")));
        QTest::qWait(100);
        QCOMPARE(printer.bytes(), escpos::drawerPulse());
    }

    // A sales rep's refund: refused with "Ask a manager", the manager's PIN
    // lets this refund through, and the next one is refused again.
    void aManagerLetsOneRefundThrough()
    {
        E2eApp e2e;
        FakeCashierDesk desk;
        TillModel *till = tillWithACart(e2e, desk);
        QVERIFY(till);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        const QString receipt = till->lastSale()->receipt_number;
        QVERIFY(!receipt.isEmpty());

        e2e.router().navigate(QStringLiteral("/pos/returns"));
        QVERIFY(e2e.waitFor(QStringLiteral("returnsNumberField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("returnsNumberField"));
        e2e.type(receipt);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("returnQuantity0")));
        // The keyboard settles on the first line before the cashier moves on.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("returnQuantity0"));
        auto *returns = e2e.item(QStringLiteral("returnsScreen"))->findChild<ReturnsModel *>();
        QVERIFY(returns);
        QVERIFY(!returns->allowed());
        QVERIFY(e2e.item(QStringLiteral("returnsNotAllowed")));
        // "Ask a manager" stands just before the lines.
        QVERIFY(e2e.waitFor(QStringLiteral("returnsAskManager")));
        e2e.press(Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("returnsAskManager"));
        e2e.press(Qt::Key_Space);
        approveByKeys(e2e, QStringLiteral("2222"));
        QTRY_VERIFY(!e2e.item(QStringLiteral("approvalPicker")));
        QCOMPARE(desk.calls.value(desk.calls.size() - 1), QStringLiteral("approve refundSale m-baraka Accepted"));
        QVERIFY(returns->allowed());
        QVERIFY(!e2e.item(QStringLiteral("returnsAskManager")));

        returns->setQuantity(0, QStringLiteral("1"));
        returns->setReason(returns->reasons().first().toMap().value(QStringLiteral("value")).toString());
        QTRY_VERIFY2(returns->canSubmit(), qPrintable(returns->problem()));
        returns->payBack();
        QTRY_VERIFY_WITH_TIMEOUT(!returns->doneText().isEmpty(), 10000);

        // The next refund needs its own approval.
        returns->find(receipt);
        QTRY_VERIFY_WITH_TIMEOUT(returns->hasSale(), 10000);
        QVERIFY(!returns->allowed());
        QVERIFY(returns->needsApproval());
    }

    // A PIN is 4 to 6 digits, the same twice.
    void pinRules_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("problem");
        const QString format = QStringLiteral("A PIN is 4 to 6 digits.");
        const QString differ = QStringLiteral("The two PINs differ. Type the same PIN twice.");
        QTest::newRow("four") << "0427" << "0427" << QString();
        QTest::newRow("six") << "123456" << "123456" << QString();
        QTest::newRow("three") << "123" << "123" << format;
        QTest::newRow("seven") << "1234567" << "1234567" << format;
        QTest::newRow("letters") << "12a4" << "12a4" << format;
        QTest::newRow("other digits") << "١٢٣٤" << "١٢٣٤" << format;
        QTest::newRow("space") << "1234 " << "1234 " << format;
        QTest::newRow("differ") << "1234" << "1243" << differ;
    }
    void pinRules()
    {
        QFETCH(QString, pin);
        QFETCH(QString, again);
        QFETCH(QString, problem);
        QCOMPARE(TillPinSettings::pinProblem(pin, again), problem);
    }

    // The settings page: the owner sets their PIN against the service (only
    // its hash is kept there), a mismatch is told and sends nothing; the
    // till's enrolment takes the password and tells a refusal.
    void myPinAndTheEnrolmentOnTheSettingsPage()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        FakeCashierDesk desk;
        desk.isEnrolled = false;
        CashierOnDuty::instance()->setDesk(&desk);
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/general")));
        QVERIFY(e2e.waitFor(QStringLiteral("myPinField")));
        QTRY_VERIFY(!e2e.item(QStringLiteral("shiftGate")));
        const auto storedHash = [&] {
            return e2e.service().service().core().db
                .row(QStringLiteral("SELECT m.pin_hash FROM members m JOIN users u ON u.id = m.user_id WHERE u.phone = $1"),
                     {service::kDemoPhone})
                .value_or(QVariantMap())
                .value(QStringLiteral("pin_hash"))
                .toString();
        };
        QCOMPARE(storedHash(), QString());

        e2e.item(QStringLiteral("myPinField"))->forceActiveFocus();
        e2e.type(QStringLiteral("0427"));
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("0428"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.text(QStringLiteral("myPinError")), QStringLiteral("The two PINs differ. Type the same PIN twice."));
        QCOMPARE(e2e.text(QStringLiteral("myPinField")), QString());

        e2e.item(QStringLiteral("myPinField"))->forceActiveFocus();
        e2e.type(QStringLiteral("0427"));
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("0427"));
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("myPinSaved")));
        QCOMPARE(e2e.text(QStringLiteral("myPinError")), QString());
        const QString hash = storedHash();
        QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(hash));
        QVERIFY(!hash.contains(QLatin1String("0427")));

        // The owner may enrol: the password goes to the desk, the field is emptied.
        QTRY_VERIFY(e2e.item(QStringLiteral("tillEnrolPassword")));
        QCOMPARE(e2e.text(QStringLiteral("tillEnrolState")), QStringLiteral("Not enrolled"));
        e2e.item(QStringLiteral("tillEnrolPassword"))->forceActiveFocus();
        e2e.type(QString::fromLatin1(E2eApp::kDemoPassword));
        e2e.press(Qt::Key_Return);
        QCOMPARE(desk.calls, QStringList{QStringLiteral("requestEnrol")});
        QCOMPARE(e2e.text(QStringLiteral("tillEnrolPassword")), QString());
        Q_EMIT desk.enrolDone(false);
        QTRY_COMPARE(e2e.text(QStringLiteral("tillEnrolError")),
                     QStringLiteral("This till could not be enrolled. Check the password and try again."));
    }

    // The whole walk against the service: the owner sets their PIN and
    // enrols the till on the settings page, a sales rep takes it over by
    // PIN and sells, the owner takes over the same cart by F12 and sells,
    // and the till's activity log names each sale's cashier, on the
    // service and on the Activity screen the owner opens in the same window.
    void twoCashiersSellOnOneTillByPin()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        const QString shop = e2e.context().businesses().businessIdText();
        const QString business = QStringLiteral("/businesses/%1").arg(shop);
        // Invited by the owner, as the team screen does; signing the owner in
        // anywhere else would end this till's session.
        testing::run(e2e.context().api().inviteMember(QStringLiteral("0722000444"), QStringLiteral("sales_rep")));
        ApiTestClient rep(e2e.service());
        rep.signUp(QStringLiteral("0722000444"), QStringLiteral("secret-pass-1"), QStringLiteral("Wanjiku Mwangi"));
        QCOMPARE(rep.post("/invitations/" + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString()
                          + "/accept/")
                     .status,
                 200);
        rep.businessId = shop;
        QCOMPARE(rep.put(business + "/members/me/pin/", {{"pin", "2468"}}).status, 200);

        // The owner's PIN and the enrolment, on the settings page by keys.
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitFor(QStringLiteral("myPinField")));
        QTRY_VERIFY(!e2e.item(QStringLiteral("shiftGate")));
        e2e.item(QStringLiteral("myPinField"))->forceActiveFocus();
        e2e.type(QStringLiteral("1357"));
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("1357"));
        e2e.press(Qt::Key_Return);
        QVERIFY2(e2e.waitFor(QStringLiteral("myPinSaved")), qPrintable(e2e.text(QStringLiteral("myPinError"))));
        e2e.item(QStringLiteral("tillEnrolPassword"))->forceActiveFocus();
        e2e.type(QString::fromLatin1(E2eApp::kDemoPassword));
        e2e.press(Qt::Key_Return);
        QVERIFY2(e2e.waitFor(QStringLiteral("lockScreen"), 20000), qPrintable(e2e.context().desk().problem()));

        CashierDesk &desk = e2e.context().desk();
        const auto memberNamed = [&](const QString &name) {
            for (const QVariant &member : desk.membersValue()) {
                if (member.toMap().value(QStringLiteral("name")).toString() == name)
                    return member.toMap().value(QStringLiteral("member_id")).toString();
            }
            return QString();
        };
        const QString repId = memberNamed(QStringLiteral("Wanjiku Mwangi"));
        QVERIFY(!repId.isEmpty());
        const QString ownerId = desk.membersValue().first().toMap().value(QStringLiteral("member_id")).toString() == repId
            ? desk.membersValue().last().toMap().value(QStringLiteral("member_id")).toString()
            : desk.membersValue().first().toMap().value(QStringLiteral("member_id")).toString();
        const auto takeOver = [&](const QString &memberId, const QString &pin) {
            QQuickItem *tile = e2e.waitFor(QStringLiteral("memberTile-") + memberId);
            QVERIFY(tile);
            e2e.click(tile);
            QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("pinPad"));
            e2e.type(pin);
            e2e.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("lockScreen")), 10000);
            QCOMPARE(desk.memberId(), memberId);
        };
        const auto sellOne = [&](TillModel *till) {
            for (const Product &product : till->search()->products()) {
                if (product.name == QLatin1String("Mandazi")) {
                    e2e.type(product.barcode);
                    e2e.press(Qt::Key_Return);
                }
            }
            QTRY_COMPARE(till->cart()->count(), 1);
            e2e.press(Qt::Key_F9);
            QTRY_VERIFY2_WITH_TIMEOUT(till->cart()->count() == 0 && till->lastSale(),
                                      qPrintable(till->errorText() + QStringLiteral(" / focus: ") + (e2e.focused() ? e2e.focused()->objectName() : QString())), 10000);
            // The receipt names whoever is on duty, not the account the till signed in with.
            QVERIFY(till->printing()->receipt());
            QCOMPARE(till->printing()->receipt()->cashier, e2e.text(QStringLiteral("dutyMemberName")));
        };

        // The rep on duty: the till, a shift and a sale.
        takeOver(repId, QStringLiteral("2468"));
        if (QTest::currentTestFailed())
            return;
        e2e.router().navigate(QStringLiteral("/pos"));
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        e2e.item(QStringLiteral("openingCashField"))->forceActiveFocus();
        e2e.type(QStringLiteral("1000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(till->search()->products().size() > 1, 20000);
        QTRY_COMPARE(e2e.text(QStringLiteral("dutyMemberName")), QStringLiteral("Wanjiku Mwangi"));
        sellOne(till);
        if (QTest::currentTestFailed())
            return;

        // F12 with a line in the cart, and the owner takes over the same cart.
        till->search()->addByKeyHint(1);
        QTRY_COMPARE(till->cart()->count(), 1);
        e2e.press(Qt::Key_F12);
        QVERIFY(e2e.waitFor(QStringLiteral("lockScreen")));
        takeOver(ownerId, QStringLiteral("1357"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model")), till);
        QCOMPARE(till->cart()->count(), 1);
        till->clearCart();
        QTRY_VERIFY(e2e.text(QStringLiteral("dutyMemberName")) != QLatin1String("Wanjiku Mwangi"));
        sellOne(till);
        if (QTest::currentTestFailed())
            return;

        // Each sale's row of the till's activity log names its cashier.
        auto *store = dynamic_cast<LocalShopStore *>(e2e.context().shell().shop()->store());
        QVERIFY(store);
        QStringList sales;
        for (const ActivityEntry &entry : store->activity()) {
            if (entry.action == QLatin1String("sale"))
                sales << entry.member_id;
        }
        QCOMPARE(sales, (QStringList{repId, ownerId}));
        // Synced, the service's log says the same.
        testing::run(store->sync());
        QTRY_COMPARE_WITH_TIMEOUT(testing::run(store->pendingCount()), 0, 10000);
        QStringList stored;
        for (const QVariantMap &row : e2e.service().service().core().db.rows(
                 QStringLiteral("SELECT member_id FROM activity_log WHERE action = 'sale' ORDER BY sequence")))
            stored << row.value(QStringLiteral("member_id")).toString();
        QCOMPARE(stored, sales);

        // The owner, still on duty, opens Admin > Activity and reads who made
        // each sale there, newest first, in the rows the screen shows.
        const auto nameOf = [&](const QString &memberId) {
            for (const QVariant &member : desk.membersValue()) {
                if (member.toMap().value(QStringLiteral("member_id")).toString() == memberId)
                    return member.toMap().value(QStringLiteral("name")).toString();
            }
            return QString();
        };
        e2e.router().navigate(QStringLiteral("/admin/activity"));
        QQuickItem *rows = e2e.waitFor(QStringLiteral("activityRows"), 10000);
        QVERIFY(rows);
        const auto shownSales = [&] {
            QList<QQuickItem *> entries;
            const auto *content = rows->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *row : content ? content->childItems() : QList<QQuickItem *>{}) {
                if (row->objectName() == QLatin1String("activityRow") && row->isVisible()
                    && row->property("what").toString() == QLatin1String("Sale"))
                    entries << row;
            }
            std::sort(entries.begin(), entries.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            QStringList cashiers;
            for (QQuickItem *row : entries)
                cashiers << row->property("member").toString();
            return cashiers;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownSales(), (QStringList{nameOf(ownerId), QStringLiteral("Wanjiku Mwangi")}), 10000);
    }
};

QTEST_MAIN(tst_E2eCashiers)
#include "tst_E2eCashiers.moc"
