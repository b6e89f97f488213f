#include "E2eApp.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReturnsModel.h"
#include "pos/TillModel.h"
#include "records/Error.h"
#include "shell/Formatting.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/RunTask.h"

#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::productNamed;
using tendaro::testing::run;

namespace {


// The shift's expected cash as the close-shift dialog has it from the
// service; Escape closes the dialog and gives the keyboard back to the till.
std::optional<double> expectedCash(E2eApp &e2e, TillModel &till)
{
    till.openCloseShift();
    CloseShiftForm *form = till.closeForm();
    if (!QTest::qWaitFor([form] { return form->hasFigures(); }, 10000))
        return std::nullopt;
    const double expected = form->cash().value(QStringLiteral("expected_cash")).toDouble();
    if (!QTest::qWaitFor([&e2e] { return e2e.item(QStringLiteral("countedCashField")) != nullptr; }, 5000))
        return std::nullopt;
    e2e.press(Qt::Key_Escape);
    if (!QTest::qWaitFor([form] { return !form->isOpen(); }, 5000))
        return std::nullopt;
    return expected;
}

} // namespace

// Goods brought back at the till by keyboard against the reference service:
// the receipt's barcode scanned into the returns screen, one line back on
// the shelf, cash paid back, and the drawer expected to hold that much less.
class tst_E2eReturns : public QObject
{
    Q_OBJECT

    // Signed in, a shift opened by keyboard, and a sale of Sukari 1kg and
    // Mandazi scanned and charged in cash.
    static Sale sellTwo(E2eApp &e2e, TillModel **tillOut)
    {
        e2e.seedDemo();
        [&] {
            QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
            QVERIFY(e2e.signIn());
            QVERIFY(e2e.acceptLegal());
            *tillOut = e2e.openShiftByKeys(QStringLiteral("2,000"));
            QVERIFY(*tillOut);
            TillModel *till = *tillOut;
            QTRY_VERIFY_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Mandazi")), 20000);
            const Product sukari = *productNamed(*till, QStringLiteral("Sukari 1kg"));
            const Product mandazi = *productNamed(*till, QStringLiteral("Mandazi"));
            for (const Product &product : {sukari, mandazi}) {
                e2e.type(product.barcode);
                e2e.press(Qt::Key_Return);
            }
            QTRY_COMPARE(till->cart()->count(), 2);
            e2e.press(Qt::Key_F9);
            QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
            QVERIFY(!till->lastSale()->receipt_number.isEmpty());
        }();
        return *tillOut && (*tillOut)->lastSale() ? *(*tillOut)->lastSale() : Sale {};
    }

    QTemporaryDir m_receipts;
    QList<PdfReceiptPrinter *> m_printers;

private Q_SLOTS:
    // Receipts print to PDF files, never to a printer of the machine.
    void init()
    {
        m_printers.clear();
        ReceiptPrinter::setDefaultFactory([this] {
            auto pdf = std::make_unique<PdfReceiptPrinter>(m_receipts.filePath(QString::number(m_printers.size())));
            m_printers << pdf.get();
            return pdf;
        });
    }
    void cleanup() { ReceiptPrinter::setDefaultFactory({}); }

    // A receipt opened on the Sales list offers its goods back: the returns
    // screen opens with its number.
    void aReceiptOnTheSalesListLeadsToItsReturn()
    {
        E2eApp e2e;
        TillModel *till = nullptr;
        const Sale sale = sellTwo(e2e, &till);
        if (QTest::currentTestFailed())
            return;
        e2e.router().navigate(QStringLiteral("/pos/sales"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos/sales")));
        QVERIFY(e2e.waitFor(QStringLiteral("salesTable")));
        e2e.click(e2e.waitFor(QStringLiteral("tableSearch")));
        QTRY_VERIFY(e2e.focused() && e2e.focused()->objectName() == QLatin1String("tableSearch"));
        e2e.type(sale.receipt_number);
        QTRY_COMPARE(e2e.text(QStringLiteral("tableCount")), QStringLiteral("1 found"));
        QQuickItem *rows = e2e.item(QStringLiteral("tableRows"));
        for (int i = 0; i < 12 && !rows->property("onRows").toBool(); ++i)
            e2e.press(Qt::Key_Tab);
        QVERIFY(rows->property("onRows").toBool());
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("receiptPaper")));
        e2e.click(e2e.waitFor(QStringLiteral("receiptPreviewReturn")));
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos/returns")));
        QVERIFY(e2e.waitFor(QStringLiteral("returnsNumberField")));
        QCOMPARE(e2e.text(QStringLiteral("returnsNumberField")), sale.receipt_number);
        QTRY_VERIFY(!e2e.item(QStringLiteral("receiptPaper")));
    }

    void aLineComesBackForCash()
    {
        QList<PdfReceiptPrinter *> &printers = m_printers;

        E2eApp e2e;
        TillModel *till = nullptr;
        const Sale sale = sellTwo(e2e, &till);
        if (QTest::currentTestFailed())
            return;
        ShopStore *store = e2e.context().shell().shop()->store();
        try {
            run(store->findSale(QStringLiteral("00-000000")));
        } catch (const Error &) {
            QSKIP("This till's store keeps no credit notes yet.");
        }
        run(store->sync());
        const std::optional<double> before = expectedCash(e2e, *till);
        QVERIFY(before);
        const double stockBefore = productNamed(*till, QStringLiteral("Sukari 1kg"))->stock_qty;

        // Ctrl+R from the till; the scanner types the receipt's barcode and Enter.
        e2e.click(e2e.item(QStringLiteral("tillSearchField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        e2e.press(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos/returns")));
        QVERIFY(e2e.waitFor(QStringLiteral("returnsNumberField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("returnsNumberField"));
        e2e.type(sale.receipt_number);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("returnQuantity0")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("returnQuantity0"));
        auto *returns = e2e.item(QStringLiteral("returnsScreen"))->findChild<ReturnsModel *>();
        QVERIFY(returns);
        QCOMPARE(returns->rowCount(), 2);
        e2e.type(QStringLiteral("1"));
        QVERIFY(e2e.item(QStringLiteral("returnRestock0"))->property("checked").toBool());
        QVERIFY(e2e.tabTo(QStringLiteral("reason:damaged")));
        e2e.press(Qt::Key_Space);
        QCOMPARE(returns->method(), QStringLiteral("cash"));
        const qint64 refund = returns->totalCents();
        QVERIFY(refund > 0);
        QVERIFY2(e2e.tabTo(QStringLiteral("payBackButton")), qPrintable(returns->problem()));
        e2e.press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!returns->doneText().isEmpty(), 10000);
        const std::optional<CreditNote> note = returns->lastCreditNote();
        QVERIFY(note);
        QCOMPARE(note->sale_receipt_number, sale.receipt_number);
        QCOMPARE(note->items.size(), 1);
        QVERIFY(note->items.first().restock);
        QTRY_VERIFY(!printers.isEmpty() && !printers.last()->printed().isEmpty());
        QVERIFY(printers.last()->printed().last().creditNote);

        // Back at the till: the sugar on the shelf again, the drawer down by the refund.
        e2e.router().navigate(QStringLiteral("/pos"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos")));
        till = qvariant_cast<TillModel *>(e2e.waitFor(QStringLiteral("tillScreen"))->property("model"));
        QTRY_COMPARE_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Sukari 1kg"))->stock_qty, stockBefore + 1, 10000);
        run(store->sync());
        QTRY_COMPARE_WITH_TIMEOUT(run(store->pendingCount()), 0, 10000);
        const std::optional<double> after = expectedCash(e2e, *till);
        QVERIFY(after);
        QCOMPARE(qRound64((*before - *after) * 100), refund);
    }
};

QTEST_MAIN(tst_E2eReturns)
#include "tst_E2eReturns.moc"
