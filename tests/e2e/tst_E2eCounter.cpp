#include "E2eApp.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "pos/TillModel.h"
#include "session/LegalAcceptance.h"

#include <QApplication>
#include <QProcess>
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
            return line.quantity;
    }
    return 0;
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
};

QTEST_MAIN(tst_E2eCounter)
#include "tst_E2eCounter.moc"
