#include "E2eApp.h"
#include "platform/SqlBridge.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "pos/TillRules.h"
#include "records/Conversions.h"
#include "shell/Formatting.h"
#include "shell/Router.h"
#include "session/LegalAcceptance.h"
#include "shell/LocaleProvider.h"
#include "support/FakeReceiptPrinter.h"
#include "store/ShopProvider.h"

#include <QScopeGuard>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::productNamed;

namespace {


// The classes are compared by name because Qt keeps them out of its public headers. Null, for no
// focused item, counts as no text field.
bool isTextField(QQuickItem *item) { return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")); }

} // namespace

// A cashier's day at the till against the reference service, by keyboard:
// a shift, scans, a tile, a split payment, a sale offline, the sync and the
// close of the drawer.
class tst_E2eTill : public QObject
{
    Q_OBJECT

    // The gate: no shift yet. Opening cash by keyboard, then typing goes to the search.
    static void openShiftByKeyboard(E2eApp &e2e)
    {
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("openingCashField"));
        e2e.type(QStringLiteral("2,000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
    }

private Q_SLOTS:
    // Kiswahili chosen while the till is open: the Charge button with its
    // amount and the cart's count read in the new language at once, and
    // English again after.
    void theTillSpeaksTheLanguageChosenWhileItIsOpen()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        openShiftByKeyboard(e2e);
        if (QTest::currentTestFailed())
            return;
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_COMPARE_WITH_TIMEOUT(till->search()->products().size(), 41, 20000);
        for (const QString &name : {QStringLiteral("Sukari 1kg"), QStringLiteral("Mandazi")}) {
            e2e.type(productNamed(*till, name)->barcode);
            e2e.press(Qt::Key_Return);
        }
        QCOMPARE(till->cart()->count(), 2);
        QCOMPARE(e2e.text(QStringLiteral("chargeButton")), QStringLiteral("Charge KES 175.00"));
        QCOMPARE(e2e.text(QStringLiteral("cartCount")), QStringLiteral("2 items"));

        e2e.context().locale().updateLocale(QStringLiteral("sw"));
        QTRY_COMPARE(e2e.text(QStringLiteral("chargeButton")), QStringLiteral("Lipa KES 175.00"));
        QTRY_COMPARE(e2e.text(QStringLiteral("cartCount")), QStringLiteral("bidhaa 2"));
        QCOMPARE(e2e.text(QStringLiteral("tillSearchField")), QString());

        e2e.context().locale().updateLocale(QStringLiteral("en"));
        QTRY_COMPARE(e2e.text(QStringLiteral("chargeButton")), QStringLiteral("Charge KES 175.00"));
        QTRY_COMPARE(e2e.text(QStringLiteral("cartCount")), QStringLiteral("2 items"));
    }

    // Discounts by keys alone: the line's, typed the moment its dialog
    // opens, then the cart's with a reason; the sale keeps what each line
    // came to.
    void discountsByKeys()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        openShiftByKeyboard(e2e);
        if (QTest::currentTestFailed())
            return;
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_COMPARE_WITH_TIMEOUT(till->search()->products().size(), 41, 20000);
        for (const QString &name : {QStringLiteral("Sukari 1kg"), QStringLiteral("Mandazi")}) {
            e2e.type(productNamed(*till, name)->barcode);
            e2e.press(Qt::Key_Return);
        }
        QCOMPARE(till->cart()->count(), 2);

        // Up to the sugar, F6, and the keys go straight into the dialog,
        // before its opening has finished and after.
        e2e.press(Qt::Key_Up, Qt::ControlModifier);
        e2e.press(Qt::Key_F6);
        e2e.type(QStringLiteral("1"));
        QTest::qWait(400);
        e2e.type(QStringLiteral("0%"));
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        QCOMPARE(e2e.text(QStringLiteral("discountPreview")), QStringLiteral("KES 16.50 off · line KES 148.50"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QCOMPARE(till->cart()->lines().at(0).discount.value, 1000);
        QTRY_VERIFY(e2e.item(QStringLiteral("cartLineDiscount")));
        QCOMPARE(e2e.text(QStringLiteral("cartLineDiscount")), QStringLiteral("−10 %"));
        QCOMPARE(e2e.text(QStringLiteral("chargeButton")), QStringLiteral("Charge KES 158.50"));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));

        // Escape leaves a dialog without a change.
        e2e.press(Qt::Key_F7);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        e2e.type(QStringLiteral("1"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QVERIFY(!till->cart()->lines().at(0).price_override);

        // The cart's, with a reason after Tab.
        e2e.press(Qt::Key_F6, Qt::ShiftModifier);
        e2e.type(QStringLiteral("10"));
        e2e.press(Qt::Key_Tab);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("discountReasonField"));
        e2e.type(QStringLiteral("Loyal"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QCOMPARE(e2e.text(QStringLiteral("chargeBarDiscount")), QStringLiteral("−KES 10.00"));
        QCOMPARE(e2e.text(QStringLiteral("chargeBarSubtotal")), QStringLiteral("KES 158.50"));
        QCOMPARE(e2e.text(QStringLiteral("chargeBarTotal")), QStringLiteral("KES 148.50"));
        QCOMPARE(till->payments()->rows().first().method, QStringLiteral("cash"));

        // By mouse: the line's button opens its discount as it stands.
        QTRY_VERIFY(!e2e.item(QStringLiteral("discountBody"))); // faded out
        e2e.click(e2e.item(QStringLiteral("cartLineDiscountButton")));
        QTRY_VERIFY(till->discountForm()->isOpen());
        QCOMPARE(till->discountForm()->value(), QStringLiteral("10"));
        QVERIFY(till->discountForm()->percent());
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->discountForm()->isOpen());

        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        e2e.press(Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QCOMPARE(till->cart()->count(), 0);
        QVERIFY(!till->cart()->hasCartDiscount());

        // The sale the store saved, line by line.
        const std::optional<Sale> saved = till->lastSale();
        QCOMPARE(saved->items.size(), 2);
        QStringList lines;
        for (const SaleItem &item : saved->items)
            lines << QStringList{item.name, item.list_price, item.discount, item.cart_share, item.line_total, item.discount_reason}.join('|');
        QCOMPARE(lines, QStringList({"Sukari 1kg|165.00|16.50|9.37|139.13|", "Mandazi|10.00|0.00|0.63|9.37|"}));
    }

    // A business buying with cash asks for its KRA PIN on the receipt: F3,
    // the PIN typed the moment the dialog opens, Enter; the slot shows it,
    // the sale and its receipt carry it, and the next sale does not.
    void aBuyersKraPinByKeys()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        openShiftByKeyboard(e2e);
        if (QTest::currentTestFailed())
            return;
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Mandazi")), 20000);
        e2e.type(productNamed(*till, QStringLiteral("Mandazi"))->barcode);
        e2e.press(Qt::Key_Return);
        QCOMPARE(till->cart()->count(), 1);
        QCOMPARE(e2e.text(QStringLiteral("tillTaxPinButton")), QStringLiteral("Add KRA PIN"));

        // Digits where a letter goes: said at once, and Escape leaves it as it was.
        e2e.press(Qt::Key_F3);
        e2e.type(QStringLiteral("1"));
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("taxPinField"));
        QVERIFY(!e2e.text(QStringLiteral("taxPinError")).isEmpty());
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->taxPinForm()->isOpen());
        QCOMPARE(till->customerTaxPin(), QString());
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        QTRY_VERIFY(!e2e.item(QStringLiteral("taxPinBody"))); // faded out

        // In lower case, before the opening has finished and after.
        e2e.press(Qt::Key_F3);
        e2e.type(QStringLiteral("p05"));
        QTest::qWait(400);
        e2e.type(QStringLiteral("1234567x"));
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("taxPinField"));
        QVERIFY(!e2e.item(QStringLiteral("taxPinSave"))); // a walk-in sale: nobody to keep it on
        QCOMPARE(e2e.text(QStringLiteral("taxPinError")), QString());
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->taxPinForm()->isOpen());
        QCOMPARE(e2e.text(QStringLiteral("tillCustomerTaxPin")), QStringLiteral("KRA PIN P051234567X"));
        QCOMPARE(till->search()->searchText(), QString());
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));

        e2e.press(Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QCOMPARE(till->lastSale()->customer_tax_pin, QStringLiteral("P051234567X"));
        QStringList texts;
        for (const ReceiptBlock &block : receiptBlocks(*till->receipt()))
            texts << block.text;
        QVERIFY2(texts.contains(QStringLiteral("Customer KRA PIN: P051234567X")), qPrintable(texts.join('|')));
        QTRY_VERIFY(!e2e.item(QStringLiteral("tillCustomerTaxPin")));
        QCOMPARE(till->customerTaxPin(), QString());
    }

    void aDayAtTheTill()
    {
        QTemporaryDir receipts;
        PdfReceiptPrinter *printer = nullptr;
        ReceiptPrinter::setDefaultFactory([&] {
            auto pdf = std::make_unique<PdfReceiptPrinter>(receipts.path());
            printer = pdf.get();
            return pdf;
        });
        const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QCOMPARE(e2e.router().path(), QStringLiteral("/pos"));
        QVERIFY(e2e.acceptLegal());

        // The gate: no shift yet. Opening cash by keyboard.
        openShiftByKeyboard(e2e);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(e2e.item(QStringLiteral("shiftButton")));

        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QCOMPARE(till->shift()->status(), QStringLiteral("open"));
        // The first pull brings the shop's products to the tiles.
        QTRY_COMPARE_WITH_TIMEOUT(till->search()->products().size(), 41, 20000);
        const Product sukari = *productNamed(*till, QStringLiteral("Sukari 1kg"));
        const Product mandazi = *productNamed(*till, QStringLiteral("Mandazi"));
        QCOMPARE(sukari.stock_qty, 4.0);

        // A receipt printer, set up from the till and tried with a test page;
        // then back to the system printer.
        {
            testing::FakeReceiptPrinter fake;
            e2e.click(e2e.item(QStringLiteral("printerSettingsButton")));
            e2e.click(e2e.waitFor(QStringLiteral("printerMode-receipt")));
            e2e.click(e2e.waitFor(QStringLiteral("printerHost")));
            e2e.type(QStringLiteral("127.0.0.1"));
            QQuickItem *port = e2e.item(QStringLiteral("printerPort"));
            e2e.click(port);
            port->setProperty("text", QString());
            e2e.type(QString::number(fake.port()));
            e2e.click(e2e.item(QStringLiteral("printerColumns-42")));
            e2e.click(e2e.item(QStringLiteral("printTestPageButton")));
            QTRY_COMPARE(e2e.text(QStringLiteral("printTestMessage")), QStringLiteral("Test page sent to the receipt printer"));
            QCOMPARE(fake.bytes(), escpos::testPage(42));
            e2e.click(e2e.item(QStringLiteral("printerMode-system")));
            e2e.click(e2e.item(QStringLiteral("receiptPrinterDone")));
            QTRY_VERIFY(!e2e.item(QStringLiteral("receiptPrinterBody")) || !e2e.item(QStringLiteral("receiptPrinterBody"))->isVisible());
            e2e.click(e2e.item(QStringLiteral("tillSearchField")));
        }

        // Two scans: thirteen keys and Enter each.
        for (const Product &product : {sukari, mandazi}) {
            e2e.type(product.barcode);
            e2e.press(Qt::Key_Return);
        }
        QCOMPARE(till->cart()->count(), 2);
        QCOMPARE(e2e.text(QStringLiteral("tillSearchField")), QString());
        // Out of the field, a digit adds the tile with that key hint, once
        // no second key follows it as fast as a scanner's would.
        e2e.press(Qt::Key_Tab);
        QVERIFY(!isTextField(e2e.focused()));
        e2e.press(Qt::Key_1);
        QTRY_COMPARE(till->cart()->count(), 3);
        const QString first = till->search()->topTiles()->products().first().name;
        QCOMPARE(till->cart()->lines().last().name, first);
        const double total = 165 + 10 + toNumber(QJsonValue(till->search()->topTiles()->products().first().price));
        QCOMPARE(e2e.text(QStringLiteral("chargeBarTotal")), formatKes(total));

        // Cash 100, the rest by M-Pesa.
        QVERIFY(e2e.tabTo(QStringLiteral("amountField0")));
        QVERIFY(isTextField(e2e.focused()));
        e2e.type(QStringLiteral("100"));
        e2e.press(Qt::Key_F8);
        QCOMPARE(till->payments()->rows().at(1).method, QStringLiteral("mpesa"));
        QCOMPARE(till::readAmount(till->payments()->rows().at(1).amount), total - 100);
        e2e.press(Qt::Key_F9);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        const Sale first_sale = *till->lastSale();
        const ReceiptData receipt = *till->receipt();
        // The till registered with the service on its first sync: its own short numbers.
        QCOMPARE(first_sale.receipt_number, QStringLiteral("01-000001"));
        QCOMPARE(receipt.number, first_sale.receipt_number);
        QCOMPARE(receipt.businessName, QStringLiteral("Amina's Duka"));
        QCOMPARE(receipt.cashier, QStringLiteral("Amina Wanjiku"));
        QCOMPARE(receipt.lines.size(), 3);
        QCOMPARE(receipt.tenders.size(), 2);
        QCOMPARE(receipt.tenders.at(0).method, QStringLiteral("cash"));
        QCOMPARE(receipt.tenders.at(0).amount, 100.0);
        QCOMPARE(receipt.tenders.at(1).method, QStringLiteral("mpesa"));
        QCOMPARE(receipt.change, 0.0);
        QTRY_COMPARE(printer->printed().size(), 1);
        QCOMPARE(printer->printed().first(), receipt);
        QCOMPARE(till->cart()->count(), 0);
        // The tiles follow the stock.
        QTRY_COMPARE(productNamed(*till, QStringLiteral("Sukari 1kg"))->stock_qty, 3.0);

        // Offline: the sale stays on this till.
        e2e.network().setOnline(false);
        QTRY_COMPARE(till->syncText(), QStringLiteral("Offline"));
        e2e.type(sukari.barcode);
        e2e.press(Qt::Key_Return);
        e2e.press(Qt::Key_F9);
        QTRY_VERIFY(till->lastSale() && till->lastSale()->client_local_id != first_sale.client_local_id);
        const Sale offline_sale = *till->lastSale();
        QCOMPARE(offline_sale.total, QStringLiteral("165.00"));
        QTRY_COMPARE(printer->printed().size(), 2);
        QVERIFY(e2e.context().shop().pending() >= 1);

        // Back online: the outbox goes out once.
        e2e.network().setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(e2e.context().shop().status() == QLatin1String("idle") && e2e.context().shop().pending() == 0,
                                 20000);
        QCOMPARE(till->syncText(), QStringLiteral("Synced"));
        SqlBridge reader(e2e.service().dataDir());
        const QString db = reader.load(QStringLiteral("sqlite:tendaro-service.db"));
        for (const Sale &sale : {first_sale, offline_sale}) {
            const QList<QVariantMap> rows
                = reader.select(db, QStringLiteral("SELECT COUNT(*) AS n FROM sales WHERE client_local_id = $1"), {sale.client_local_id});
            QCOMPARE(rows.value(0).value(QStringLiteral("n")).toInt(), 1);
        }
        QTRY_COMPARE(productNamed(*till, QStringLiteral("Sukari 1kg"))->stock_qty, 2.0);

        // The drawer: 2,000 float, 100 and 165 in cash; 15 short.
        e2e.click(e2e.item(QStringLiteral("shiftButton")));
        QTRY_VERIFY_WITH_TIMEOUT(e2e.item(QStringLiteral("countedCashField")), 10000);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("countedCashField"));
        e2e.type(QStringLiteral("2265"));
        QCOMPARE(e2e.text(QStringLiteral("differenceLine")), QStringLiteral("Balanced"));
        for (int i = 0; i < 4; ++i)
            e2e.press(Qt::Key_Backspace);
        e2e.type(QStringLiteral("2,250"));
        QCOMPARE(e2e.text(QStringLiteral("differenceLine")), QStringLiteral("Short by KES 15.00"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(till->closeForm()->closed(), 10000);
        QCOMPARE(e2e.text(QStringLiteral("differenceLine")), QStringLiteral("Short by KES 15.00"));
        e2e.click(e2e.item(QStringLiteral("formModalCancel")));
        QVERIFY(e2e.waitFor(QStringLiteral("shiftGate")));
        QCOMPARE(till->shift()->status(), QStringLiteral("none"));
        const QList<QVariantMap> shifts = reader.select(
            db, QStringLiteral("SELECT closing_cash_cents, expected_cash_cents FROM shifts WHERE status = 'closed' ORDER BY closed_at DESC"));
        QCOMPARE(shifts.value(0).value(QStringLiteral("closing_cash_cents")).toLongLong(), 225000);
        QCOMPARE(shifts.value(0).value(QStringLiteral("expected_cash_cents")).toLongLong(), 226500);
    }

    // A sale's number as the panel shows it after the charge; printed again
    // from the panel as a copy; then found by that number on the Sales list
    // by keyboard, its receipt opened and printed again, a copy too.
    void aSaleIsFoundByItsNumberAndPrintedAgain()
    {
        QTemporaryDir receipts;
        PdfReceiptPrinter *tillPrinter = nullptr;
        QList<PdfReceiptPrinter *> printers;
        ReceiptPrinter::setDefaultFactory([&] {
            auto pdf = std::make_unique<PdfReceiptPrinter>(receipts.filePath(QString::number(printers.size())));
            printers << pdf.get();
            return pdf;
        });
        const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        openShiftByKeyboard(e2e);
        if (QTest::currentTestFailed())
            return;
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Sukari 1kg")), 20000);
        tillPrinter = printers.last();
        e2e.type(productNamed(*till, QStringLiteral("Sukari 1kg"))->barcode);
        e2e.press(Qt::Key_Return);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        const Sale sale = *till->lastSale();
        const QString number = displayNumber(sale);
        QCOMPARE(e2e.text(QStringLiteral("lastSaleLine")), QStringLiteral("Receipt %1 · Walk-in").arg(number));
        QTRY_COMPARE(tillPrinter->printed().size(), 1);
        QVERIFY(!tillPrinter->printed().first().copy);
        e2e.click(e2e.item(QStringLiteral("printReceiptButton")));
        QCOMPARE(tillPrinter->printed().size(), 2);
        QVERIFY(tillPrinter->printed().last().copy);
        QCOMPARE(tillPrinter->printed().last().number, number);

        e2e.router().navigate(QStringLiteral("/pos/sales"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos/sales")));
        QVERIFY(e2e.waitFor(QStringLiteral("salesTable")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tableSearch"));
        e2e.type(number);
        QTRY_COMPARE(e2e.text(QStringLiteral("tableCount")), QStringLiteral("1 found"));
        // Past the export buttons and the sort buttons to the rows.
        QQuickItem *rows = e2e.item(QStringLiteral("tableRows"));
        for (int i = 0; i < 12 && !rows->property("onRows").toBool(); ++i)
            e2e.press(Qt::Key_Tab);
        QVERIFY(rows->property("onRows").toBool());
        QTRY_COMPARE(rows->property("currentIndex").toInt(), 0);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("receiptPaper")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("receiptPreviewReprint"));
        e2e.press(Qt::Key_Space);
        PdfReceiptPrinter *listPrinter = printers.last();
        QVERIFY(listPrinter != tillPrinter);
        QTRY_COMPARE(listPrinter->printed().size(), 1);
        const ReceiptData reprint = listPrinter->printed().first();
        QVERIFY(reprint.copy);
        QCOMPARE(reprint.number, number);
        QCOMPARE(reprint.businessName, QStringLiteral("Amina's Duka"));
        QCOMPARE(reprint.total, toNumber(QJsonValue(sale.total)));

        // Escape closes it, the keyboard back on the row, and Enter opens it again.
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!e2e.item(QStringLiteral("receiptPaper")));
        QTRY_VERIFY(rows->property("onRows").toBool());
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("receiptPaper")));
    }
};

QTEST_MAIN(tst_E2eTill)
#include "tst_E2eTill.moc"
