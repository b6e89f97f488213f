#include "E2eApp.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "pos/DiscountForm.h"
#include "pos/EscPos.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReturnsModel.h"
#include "pos/TillModel.h"
#include "records/ScaleBarcode.h"
#include "service/ApiTestClient.h"
#include "session/LegalAcceptance.h"
#include "session/LocalCashierDesk.h"
#include "shell/CustomerDisplaySettings.h"
#include "store/LocalShopStore.h"
#include "support/FakeReceiptPrinter.h"
#include "support/RunTask.h"

#include <QApplication>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

// Keys as the X server delivers them from a keyboard or a scanner: xdotool
// through XTEST into whichever window has the input focus. No window
// manager runs, as on many dedicated till boxes.
bool xdo(const QStringList &args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForStarted(5000))
        return false;
    // The till keeps running while the keys arrive.
    return QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000) && xdotool.exitCode() == 0;
}

// A scanner: 4 ms between keys, Enter at the end, in one burst.
bool scan(const QString &code)
{
    // One command, so nothing but the delay comes between the keys: each
    // character's key, then Return.
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("4")};
    for (const QChar c : code)
        args << QString(c);
    args << QStringLiteral("Return");
    return xdo(args);
}

// A person: well apart.
bool typeAsPerson(const QString &text)
{
    return xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), text});
}

bool keyAsPerson(const QString &key) { return xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), key}); }

QWidget *openPrintDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits("QPrintDialog"))
            return widget;
    }
    return nullptr;
}

QString focusName(const E2eApp &e2e)
{
    const QQuickItem *focus = e2e.focused();
    return focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(':') + focus->objectName() : QStringLiteral("none");
}

bool focusIs(const E2eApp &e2e, const char *objectName) { return e2e.focused() && e2e.focused()->objectName() == QLatin1String(objectName); }

int quantityOf(TillModel &till, const Product &product)
{
    for (const CartLine &line : till.cart()->lines()) {
        if (line.key == product.id)
            return int(line.milli / 1000);
    }
    return 0;
}

// The keyboard is with the named item or one inside it (a list's current row).
bool focusIn(const E2eApp &e2e, const char *objectName)
{
    for (const QQuickItem *item = e2e.focused(); item; item = item->parentItem()) {
        if (item->objectName() == QLatin1String(objectName))
            return true;
    }
    return false;
}

// Signed in, the documents agreed and the shift opened: the till with its
// products, the keyboard in its search; null when it did not get there.
TillModel *tillAtTheCounter(E2eApp &e2e)
{
    if (!e2e.start())
        return nullptr;
    e2e.window()->requestActivate();
    if (!QTest::qWaitForWindowActive(e2e.window()) || !e2e.signIn() || !e2e.acceptLegal())
        return nullptr;
    TillModel *till = e2e.openShiftByKeys(QStringLiteral("1000"));
    if (!till)
        return nullptr;
    // A loaded machine can hold xdotool back between two keys: see aDayByKeyboardAndScanner.
    e2e.context().shell().session()->settings().setValue(QString::fromLatin1(TillModel::kScanGapKey), QStringLiteral("150"));
    const bool ready = QTest::qWaitFor([&] { return till->search()->products().size() > 10; }, 20000)
                    && QTest::qWaitFor([&] { return focusIs(e2e, "tillSearchField"); }, 5000);
    return ready ? till : nullptr;
}

// The service's copy of the sale: its lines' names, sorted.
QString serviceLines(E2eApp &e2e, const QString &saleId)
{
    return e2e.service().service().core().db
        .value(QStringLiteral("SELECT group_concat(product_name, ' | ') FROM (SELECT i.product_name FROM sale_items i "
                              "JOIN sales s ON s.id = i.sale_id WHERE s.client_local_id = $1 ORDER BY i.product_name)"),
               {saleId})
        .toString();
}

// The service's copy of the sale: its lines' quantities summed.
double serviceQuantity(E2eApp &e2e, const QString &saleId)
{
    return e2e.service().service().core().db
        .value(QStringLiteral("SELECT TOTAL(i.quantity) FROM sale_items i JOIN sales s ON s.id = i.sale_id WHERE s.client_local_id = $1"),
               {saleId})
        .toDouble();
}

QStringList cartNames(TillModel &till)
{
    QStringList names;
    for (const CartLine &line : till.cart()->lines())
        names << line.name;
    names.sort();
    return names;
}

} // namespace

// The counter as a person meets it, on a real X server: keyboard-only from
// the first sign-in to a sale, and scans at scanner speed wherever the
// focus happens to be.
class tst_E2eCounter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb");
    }

    void aDayByKeyboardAndScanner()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        e2e.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(e2e.window()));

        // Sign-in, typed.
        QVERIFY(e2e.waitFor(QStringLiteral("phoneField")));
        QTRY_VERIFY2(focusIs(e2e, "phoneField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(service::kDemoPhone));
        QVERIFY(keyAsPerson(QStringLiteral("Tab")));
        QVERIFY(typeAsPerson(QString::fromLatin1(E2eApp::kDemoPassword)));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos"), 15000));

        // Each document: Space ticks the box, Enter accepts; nothing typed
        // reaches the shift gate behind.
        LegalAcceptance *legal = e2e.context().shell().legal();
        QTRY_VERIFY_WITH_TIMEOUT(legal->isOpen(), 5000);
        for (int round = 0; round < 4 && legal->isOpen(); ++round) {
            QTRY_VERIFY2(focusIs(e2e, "legalAgree"), qPrintable(focusName(e2e)));
            QVERIFY(typeAsPerson(QStringLiteral("ab")));
            QVERIFY(keyAsPerson(QStringLiteral("space")));
            QTRY_VERIFY(legal->agreed());
            QVERIFY(keyAsPerson(QStringLiteral("Return")));
            QTRY_VERIFY_WITH_TIMEOUT(!legal->isOpen() || !legal->agreed(), 5000);
        }
        QTRY_VERIFY(!legal->isOpen());

        // The gate took none of those keys; its note is empty, its cash field has the keyboard.
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QCOMPARE(e2e.text(QStringLiteral("openingNoteField")), QString());
        QTRY_VERIFY2(focusIs(e2e, "openingCashField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("1000")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);

        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        // A loaded CI machine can hold xdotool back between two keys for longer
        // than a scanner ever pauses: a wider gap keeps its scans whole.
        e2e.context().shell().session()->settings().setValue(QString::fromLatin1(TillModel::kScanGapKey), QStringLiteral("150"));
        QCOMPARE(till->scanGapMs(), 150);
        QTRY_VERIFY_WITH_TIMEOUT(till->search()->products().size() > 10, 20000);
        QList<Product> scannable;
        for (const Product &product : till->search()->products()) {
            if (product.barcode.size() >= 8 && product.barcode.front().isDigit())
                scannable.append(product);
        }
        QVERIFY(scannable.size() >= 6);

        // A scan into the search field, then a person's "3": the third top product.
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(scan(scannable.at(0).barcode));
        QTRY_COMPARE(quantityOf(*till, scannable.at(0)), 1);
        QVERIFY(keyAsPerson(QStringLiteral("Tab")));
        const Product third = till->search()->topTiles()->products().at(2);
        const int thirdBefore = quantityOf(*till, third);
        QVERIFY(keyAsPerson(QStringLiteral("3")));
        QTRY_COMPARE(quantityOf(*till, third), thirdBefore + 1);
        const int linesBefore = till->cart()->itemCount();

        // F9 charges; the sale reaches the service with what was scanned and typed.
        QVERIFY(keyAsPerson(QStringLiteral("F9")));
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QCOMPARE(till->cart()->count(), 0);
        till->syncNow();
        auto &db = e2e.service().service().core().db;
        const QString saleId = till->lastSale()->client_local_id;
        QTRY_COMPARE_WITH_TIMEOUT(db.value(QStringLiteral("SELECT TOTAL(i.quantity) FROM sale_items i JOIN sales s ON s.id = i.sale_id "
                                                          "WHERE s.client_local_id = $1"),
                                           {saleId})
                                      .toDouble(),
                                  double(linesBefore), 20000);

        // With the default settings and no printer on this machine, the
        // receipt opens the print dialog; Escape closes it.
        QTRY_VERIFY_WITH_TIMEOUT(openPrintDialog(), 5000);
        QTRY_VERIFY(QApplication::activeWindow() == openPrintDialog() || openPrintDialog()->isActiveWindow());
        QVERIFY(keyAsPerson(QStringLiteral("Escape")));
        QTRY_VERIFY(!openPrintDialog());

        // Scans right after it, and with the focus on a chip, a tile and the
        // customer field: each adds exactly its product, nothing else.
        const auto scanAdds = [&](const Product &product) {
            const int before = quantityOf(*till, product);
            const int items = till->cart()->itemCount();
            if (!scan(product.barcode))
                return false;
            return QTest::qWaitFor([&] { return quantityOf(*till, product) == before + 1; }, 5000)
                   && (QTest::qWait(150), till->cart()->itemCount() == items + 1);
        };
        QVERIFY(scanAdds(scannable.at(1)));

        QQuickItem *chips = e2e.item(QStringLiteral("categoryChips"));
        QVERIFY(chips);
        QQuickItem *chip = qvariant_cast<QQuickItem *>(chips->property("currentItem"));
        if (!chip) {
            const QList<QQuickItem *> children = chips->childItems().first()->childItems();
            QVERIFY(!children.isEmpty());
            chip = children.first();
        }
        chip->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(scanAdds(scannable.at(2)));

        QQuickItem *tile = e2e.item(QStringLiteral("tile-") + till->search()->topTiles()->products().first().id);
        QVERIFY(tile);
        tile->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(scanAdds(scannable.at(3)));

        QQuickItem *customer = e2e.item(QStringLiteral("tillCustomerPickerField"));
        QVERIFY(customer);
        customer->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(scanAdds(scannable.at(4)));
        QCOMPARE(customer->property("text").toString(), QString());

        // Two scans back to back, the second while the first is looked up.
        QVERIFY(scanAdds(scannable.at(5)));
        QCOMPARE(till->cart()->count(), 5);

        // A dialog over the till takes the keyboard and gives it back where it was.
        e2e.item(QStringLiteral("tillSearchField"))->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(QMetaObject::invokeMethod(e2e.item(QStringLiteral("printerSettingsButton")), "clicked"));
        QVERIFY(e2e.waitFor(QStringLiteral("receiptPrinterBody")));
        QVERIFY(typeAsPerson(QStringLiteral("12")));
        QCOMPARE(till->search()->searchText(), QString());
        QCOMPARE(till->cart()->count(), 5);
        QVERIFY(keyAsPerson(QStringLiteral("Escape")));
        QTRY_VERIFY(!e2e.item(QStringLiteral("receiptPrinterBody")));
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        // A discount typed at a person's pace: F6 on the line just scanned,
        // then the cart's by Shift+F6; each dialog has the keys from the
        // first one typed, and gives them back to the search.
        const int last = till->cart()->count() - 1;
        QCOMPARE(till->cart()->current(), last);
        QVERIFY(keyAsPerson(QStringLiteral("F6")));
        QVERIFY(typeAsPerson(QStringLiteral("10%")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QCOMPARE(till->cart()->lines().at(last).discount.kind, Discount::Kind::Percent);
        QCOMPARE(till->cart()->lines().at(last).discount.value, 1000);
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("shift+F6")));
        QVERIFY(typeAsPerson(QStringLiteral("50")));
        QVERIFY(keyAsPerson(QStringLiteral("Tab")));
        QVERIFY(typeAsPerson(QStringLiteral("Regular")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QCOMPARE(till->cart()->cartDiscount().value, 5000);
        QCOMPARE(till->cart()->cartDiscountReason(), QStringLiteral("Regular"));
        QCOMPARE(till->search()->searchText(), QString());
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        // The buyer's KRA PIN the same way: F3, typed at once, Enter.
        QVERIFY(keyAsPerson(QStringLiteral("F3")));
        QVERIFY(typeAsPerson(QStringLiteral("p051234567x")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->taxPinForm()->isOpen());
        QCOMPARE(till->customerTaxPin(), QStringLiteral("P051234567X"));
        QCOMPARE(till->search()->searchText(), QString());
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
    }
    // Cashiers by PIN against the service, every PIN typed at a person's
    // pace: the lock screen and the manager's approval each have the keys,
    // F12 in the middle of a cart keeps it, and the service's log names
    // the cashier on duty at the sale.
    void cashiersByPinTypedAtTheCounter()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&receipts] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto resetPrinter = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        e2e.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(e2e.window()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());

        // A sales rep with a PIN, invited by the owner as the team screen does.
        const QString shop = e2e.context().businesses().businessIdText();
        testing::run(e2e.context().api().inviteMember(QStringLiteral("0722000444"), QStringLiteral("sales_rep")));
        ApiTestClient rep(e2e.service());
        rep.signUp(QStringLiteral("0722000444"), QStringLiteral("secret-pass-1"), QStringLiteral("Wanjiku Mwangi"));
        QCOMPARE(rep.post("/invitations/" + rep.get("/invitations/pending/").list().at(0).toObject().value("id").toString()
                          + "/accept/")
                     .status,
                 200);
        rep.businessId = shop;
        QCOMPARE(rep.put(QStringLiteral("/businesses/%1/members/me/pin/").arg(shop), {{"pin", "2468"}}).status, 200);

        // The owner's PIN and the enrolment on the settings page.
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
        LocalCashierDesk &desk = e2e.context().desk();
        QVERIFY2(e2e.waitFor(QStringLiteral("lockScreen"), 20000), qPrintable(desk.problem()));

        QString repId;
        QString ownerId;
        for (const QVariant &member : desk.membersValue()) {
            const QVariantMap row = member.toMap();
            (row.value(QStringLiteral("name")).toString() == QLatin1String("Wanjiku Mwangi") ? repId : ownerId) =
                row.value(QStringLiteral("member_id")).toString();
        }
        QVERIFY(!repId.isEmpty() && !ownerId.isEmpty());

        // A tile picked, then the PIN from the keyboard; a wrong one first.
        const auto takeOver = [&](const QString &memberId, const QString &pin) {
            QQuickItem *tile = e2e.waitFor(QStringLiteral("memberTile-") + memberId);
            QVERIFY(tile);
            e2e.click(tile);
            QTRY_VERIFY2(focusIs(e2e, "pinPad"), qPrintable(focusName(e2e)));
            QVERIFY(typeAsPerson(QStringLiteral("0000")));
            QVERIFY(keyAsPerson(QStringLiteral("Return")));
            QTRY_COMPARE_WITH_TIMEOUT(e2e.text(QStringLiteral("pinMessage")), QStringLiteral("Wrong PIN. Try again."), 10000);
            QVERIFY(typeAsPerson(pin));
            QVERIFY(keyAsPerson(QStringLiteral("Return")));
            QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("lockScreen")), 10000);
            QCOMPARE(desk.memberId(), memberId);
        };
        takeOver(repId, QStringLiteral("2468"));
        if (QTest::currentTestFailed())
            return;

        // The rep opens a shift and puts a product in the cart.
        e2e.router().navigate(QStringLiteral("/pos"));
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        e2e.item(QStringLiteral("openingCashField"))->forceActiveFocus();
        QVERIFY(typeAsPerson(QStringLiteral("1000")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(till->search()->products().size() > 2, 20000);
        QTRY_COMPARE(e2e.text(QStringLiteral("dutyMemberName")), QStringLiteral("Wanjiku Mwangi"));
        till->search()->addByKeyHint(1);
        QTRY_COMPARE(till->cart()->count(), 1);
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        // 10 % is above the rep's own limit: Enter asks a manager, whose PIN
        // the approval takes from the keyboard, and the rep stays on duty.
        DiscountForm *form = till->discountForm();
        QVERIFY(keyAsPerson(QStringLiteral("F6")));
        QTRY_VERIFY(form->isOpen());
        QTRY_VERIFY2(focusIs(e2e, "discountValueField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("10%")));
        QTRY_VERIFY(form->needsApproval());
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QVERIFY(e2e.waitFor(QStringLiteral("approvalPicker")));
        QTRY_VERIFY2(focusIs(e2e, qPrintable(QStringLiteral("memberTile-") + ownerId)), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY2(focusIs(e2e, "pinPad"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("1357")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("approvalPicker")), 10000);
        // Approved with the amount typed, it is applied at once.
        QTRY_VERIFY(!form->isOpen());
        QCOMPARE(desk.memberId(), repId);
        QCOMPARE(till->cart()->lines().at(0).discount.value, 1000);
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        // F12 mid-cart: the owner takes over the same cart and charges it.
        const QString total = e2e.text(QStringLiteral("chargeButton"));
        QVERIFY(keyAsPerson(QStringLiteral("F12")));
        QVERIFY(e2e.waitFor(QStringLiteral("lockScreen")));
        QVERIFY(typeAsPerson(QStringLiteral("3")));
        QCOMPARE(till->cart()->count(), 1);
        takeOver(ownerId, QStringLiteral("1357"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model")), till);
        QCOMPARE(till->cart()->count(), 1);
        QCOMPARE(e2e.text(QStringLiteral("chargeButton")), total);
        QTRY_VERIFY(e2e.text(QStringLiteral("dutyMemberName")) != QLatin1String("Wanjiku Mwangi"));
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("F9")));
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value() && till->cart()->count() == 0, 10000);

        // Synced, the service's log names the owner at the sale.
        till->syncNow();
        auto &db = e2e.service().service().core().db;
        QTRY_COMPARE_WITH_TIMEOUT(db.value(QStringLiteral("SELECT member_id FROM activity_log WHERE action = 'sale'")).toString(), ownerId,
                                  20000);

        // The rep, on duty again, takes goods of that sale back: refunds are
        // not theirs, so Ask a manager from the keyboard, the owner's PIN
        // typed, and this one refund goes through with the rep still on duty.
        const QString receipt = till->lastSale()->receipt_number;
        QVERIFY(!receipt.isEmpty());
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("F12")));
        QVERIFY(e2e.waitFor(QStringLiteral("lockScreen")));
        takeOver(repId, QStringLiteral("2468"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("ctrl+r")));
        QVERIFY(e2e.waitFor(QStringLiteral("returnsNumberField")));
        QTRY_VERIFY2(focusIs(e2e, "returnsNumberField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(receipt));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QVERIFY(e2e.waitFor(QStringLiteral("returnQuantity0"), 10000));
        QTRY_VERIFY2(focusIs(e2e, "returnQuantity0"), qPrintable(focusName(e2e)));
        auto *returns = e2e.item(QStringLiteral("returnsScreen"))->findChild<ReturnsModel *>();
        QVERIFY(returns);
        QVERIFY(!returns->allowed());
        QVERIFY(e2e.waitFor(QStringLiteral("returnsAskManager")));
        QVERIFY(keyAsPerson(QStringLiteral("shift+Tab")));
        QTRY_VERIFY2(focusIs(e2e, "returnsAskManager"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("space")));
        QVERIFY(e2e.waitFor(QStringLiteral("approvalPicker")));
        QTRY_VERIFY2(focusIs(e2e, qPrintable(QStringLiteral("memberTile-") + ownerId)), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY2(focusIs(e2e, "pinPad"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("1357")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("approvalPicker")), 10000);
        QVERIFY(returns->allowed());
        QVERIFY(!e2e.item(QStringLiteral("returnsAskManager")));
        QCOMPARE(desk.memberId(), repId);

        e2e.item(QStringLiteral("returnQuantity0"))->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(typeAsPerson(QStringLiteral("1")));
        returns->setReason(returns->reasons().first().toMap().value(QStringLiteral("value")).toString());
        QTRY_VERIFY2(returns->canSubmit(), qPrintable(returns->problem()));
        returns->payBack();
        QTRY_VERIFY_WITH_TIMEOUT(!returns->doneText().isEmpty(), 10000);
        // The log: the owner's approval of the refund, and the refund the rep's.
        auto *store = dynamic_cast<LocalShopStore *>(e2e.context().shell().shop()->store());
        QVERIFY(store);
        QStringList rows;
        for (const ActivityEntry &entry : store->activity()) {
            if (entry.action == QLatin1String("approval") || entry.action == QLatin1String("refund"))
                rows << entry.action + QLatin1Char(' ') + entry.member_id + QLatin1Char(' ')
                        + entry.details.value(QStringLiteral("approver_member_id")).toString()
                        + entry.details.value(QStringLiteral("permission")).toString();
        }
        QCOMPARE(rows.mid(rows.size() - 2),
                 (QStringList{QStringLiteral("approval %1 %2refundSale").arg(repId, ownerId), QStringLiteral("refund %1 ").arg(repId)}));
    }

    // A cart put aside by Ctrl+H while the next customer is served, and
    // taken back from the held list by the arrows and Enter: each dialog has
    // the keys as it opens, and the sale reaches the service with the held lines.
    void holdAndResumeByKeys()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&receipts] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto resetPrinter = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
        E2eApp e2e;
        e2e.seedDemo();
        TillModel *till = tillAtTheCounter(e2e);
        QVERIFY2(till, qPrintable(focusName(e2e) + QLatin1Char(' ') + e2e.app().error()));
        const Product sukari = *testing::productNamed(*till, QStringLiteral("Sukari 1kg"));
        const Product unga = *testing::productNamed(*till, QStringLiteral("Unga wa Ngano 2kg"));
        const Product mandazi = *testing::productNamed(*till, QStringLiteral("Mandazi"));

        QVERIFY(scan(sukari.barcode));
        QVERIFY(scan(unga.barcode));
        QTRY_COMPARE(till->cart()->count(), 2);
        const QStringList heldLines = cartNames(*till);

        QVERIFY(keyAsPerson(QStringLiteral("ctrl+h")));
        QTRY_VERIFY2(focusIs(e2e, "holdNameField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("Mama Otieno")));
        QTRY_COMPARE(till->held()->holdName(), QStringLiteral("Mama Otieno"));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->held()->holdOpen());
        QCOMPARE(till->cart()->count(), 0);
        QTRY_COMPARE(till->held()->count(), 1);
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QCOMPARE(till->search()->searchText(), QString());

        // The next customer; then the held list, where Enter holds this cart first.
        QVERIFY(scan(mandazi.barcode));
        QTRY_COMPARE(till->cart()->count(), 1);
        QVERIFY(keyAsPerson(QStringLiteral("ctrl+shift+h")));
        QTRY_VERIFY2(focusIn(e2e, "heldSalesList"), qPrintable(focusName(e2e)));
        QVERIFY(keyAsPerson(QStringLiteral("Down")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->held()->question().isEmpty());
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(!till->held()->listOpen(), 5000);
        QCOMPARE(cartNames(*till), heldLines);
        QTRY_COMPARE(till->held()->count(), 1);
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        QVERIFY(keyAsPerson(QStringLiteral("F9")));
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        till->syncNow();
        QTRY_COMPARE_WITH_TIMEOUT(serviceLines(e2e, till->lastSale()->client_local_id), heldLines.join(QStringLiteral(" | ")), 20000);
    }

    // A scale's label for a product sold by the kilo, the rule and the
    // product set up through the service: scanned at scanner speed it adds
    // its weight with no dialog in the way, and Ctrl+Q takes a typed weight.
    void aScaleLabelThenATypedWeight()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&receipts] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto resetPrinter = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
        E2eApp e2e;
        e2e.seedDemo();
        ApiTestClient owner(e2e.service());
        QCOMPARE(owner.signIn(service::kDemoPhone, QString::fromLatin1(E2eApp::kDemoPassword)).status, 200);
        owner.businessId = owner.get(QStringLiteral("/businesses/")).list().at(0).toObject().value("id").toString();
        const QJsonObject rule{{"prefix", "21"}, {"item_digits", 5}, {"value", "weight"}, {"decimals", 3}, {"symbology", "ean13"}};
        const ApiAnswer rules = owner.patch(QStringLiteral("/businesses/%1/").arg(owner.businessId),
                                            {{"scale_barcodes", QJsonObject{{"enabled", true}, {"rules", QJsonArray{rule}}}}});
        QVERIFY2(rules.status == 200, rules.raw.constData());
        const ApiAnswer viazi = owner.post(QStringLiteral("/products/"), {{"name", "Viazi (kg)"}, {"price", "80"}, {"cost_price", "60"},
                                                                        {"stock_qty", 40}, {"unit", "kg"}, {"barcode", "4022"}});
        QVERIFY2(viazi.status == 201, viazi.raw.constData());

        TillModel *till = tillAtTheCounter(e2e);
        QVERIFY2(till, qPrintable(focusName(e2e) + QLatin1Char(' ') + e2e.app().error()));

        // 0.750 kg of item 04022.
        const QString digits = QStringLiteral("210402200750");
        QVERIFY(scan(digits + QString::number(*checkDigitOf(digits))));
        QTRY_COMPARE(till->cart()->count(), 1);
        QCOMPARE(till->cart()->lines().first().name, QStringLiteral("Viazi (kg)"));
        QCOMPARE(till->cart()->lines().first().milli, qint64(750));
        QTest::qWait(300);
        QVERIFY(!till->quantityForm()->isOpen());
        QCOMPARE(till->search()->searchText(), QString());
        QVERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        QVERIFY(keyAsPerson(QStringLiteral("ctrl+q")));
        QTRY_VERIFY2(focusIs(e2e, "quantityField"), qPrintable(focusName(e2e)));
        QVERIFY(typeAsPerson(QStringLiteral("1,25")));
        QVERIFY(keyAsPerson(QStringLiteral("Return")));
        QTRY_VERIFY(!till->quantityForm()->isOpen());
        QCOMPARE(till->cart()->lines().first().milli, qint64(1250));
        QTRY_VERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));

        QVERIFY(keyAsPerson(QStringLiteral("F9")));
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        till->syncNow();
        QTRY_COMPARE_WITH_TIMEOUT(serviceQuantity(e2e, till->lastSale()->client_local_id), 1.25, 20000);
    }

    // The customer's screen shown beside the till on the one X screen: it
    // never has the keyboard, so scans keep landing in the till.
    void scansWithTheCustomerDisplayOn()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&receipts] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto resetPrinter = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
        E2eApp e2e;
        e2e.seedDemo();
        TillModel *till = tillAtTheCounter(e2e);
        QVERIFY2(till, qPrintable(focusName(e2e) + QLatin1Char(' ') + e2e.app().error()));
        e2e.context().settings().setValue(QLatin1String(CustomerDisplaySettings::kEnabledKey), QStringLiteral("on"));
        QTRY_VERIFY(e2e.app().customerDisplay());
        QVERIFY(QTest::qWaitForWindowExposed(e2e.app().customerDisplay()));

        const auto scanLands = [&](const QString &name) {
            const Product product = *testing::productNamed(*till, name);
            const int before = till->cart()->count();
            return scan(product.barcode) && QTest::qWaitFor([&] { return till->cart()->count() == before + 1; }, 5000)
                && till->cart()->lines().last().name == name && till->search()->searchText().isEmpty();
        };
        QVERIFY(scanLands(QStringLiteral("Sukari 1kg")));
        QVERIFY(scanLands(QStringLiteral("Mandazi")));

        // The display shows the payment and the thanks; the next sale's scan still goes to the till.
        QVERIFY(keyAsPerson(QStringLiteral("F9")));
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QVERIFY(scanLands(QStringLiteral("Unga wa Ngano 2kg")));
        QCOMPARE(till->cart()->count(), 1);
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        QVERIFY(!e2e.app().customerDisplay()->isActive());
        QVERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
    }

    // Ctrl+D in the middle of a sale: the drawer opens through the receipt
    // printer, the cart stays, the next scan still lands in the till, and
    // the service's log keeps the opening.
    void theDrawerByCtrlDInTheMiddleOfASale()
    {
        E2eApp e2e;
        e2e.seedDemo();
        TillModel *till = tillAtTheCounter(e2e);
        QVERIFY2(till, qPrintable(focusName(e2e) + QLatin1Char(' ') + e2e.app().error()));
        testing::FakeReceiptPrinter printer;
        KeyValueSettings &settings = e2e.context().shell().session()->settings();
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kModeKey), QStringLiteral("receipt"));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kHostKey), QStringLiteral("127.0.0.1"));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kPortKey), QString::number(printer.port()));
        settings.setValue(QString::fromLatin1(ReceiptPrinterSettings::kDrawerKey), QStringLiteral("on"));

        QVERIFY(scan(testing::productNamed(*till, QStringLiteral("Sukari 1kg"))->barcode));
        QTRY_COMPARE(till->cart()->count(), 1);
        QVERIFY(keyAsPerson(QStringLiteral("ctrl+d")));
        QTRY_COMPARE(printer.bytes(), escpos::drawerPulse());
        QCOMPARE(till->cart()->count(), 1);
        QVERIFY2(focusIs(e2e, "tillSearchField"), qPrintable(focusName(e2e)));
        QVERIFY(scan(testing::productNamed(*till, QStringLiteral("Mandazi"))->barcode));
        QTRY_COMPARE(till->cart()->count(), 2);
        QCOMPARE(till->search()->searchText(), QString());

        till->syncNow();
        QTRY_COMPARE_WITH_TIMEOUT(e2e.service().service().core().db
                                      .value(QStringLiteral("SELECT COUNT(*) FROM activity_log WHERE action = 'drawer_open'"))
                                      .toLongLong(),
                                  qint64(1), 20000);
    }
};

QTEST_MAIN(tst_E2eCounter)
#include "tst_E2eCounter.moc"
