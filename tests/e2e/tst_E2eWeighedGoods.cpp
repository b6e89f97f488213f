#include "E2eApp.h"
#include "pos/Receipt.h"
#include "pos/TillModel.h"
#include "records/ScaleBarcode.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

QString withCheckDigit(const QString &digits)
{
    return digits + QString::number(*checkDigitOf(digits));
}

} // namespace

// Tomatoes sold by weight in the real window against the service: a scale's
// label scanned, a bad one refused, the weight changed by Ctrl+Q, and the
// sale carrying the decimal quantity to the service, its stock and the receipt.
class tst_E2eWeighedGoods : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aScaleLabelAndATypedWeight()
    {
        E2eApp e2e;
        e2e.seedDemo();
        auto &db = e2e.service().service().core().db;
        // The scale knows the tomatoes by item code 4011, kept as their barcode.
        db.exec(QStringLiteral("UPDATE products SET barcode = '4011' WHERE name = 'Nyanya (kg)'"));
        const QString rules = QStringLiteral(
            R"({"enabled":true,"rules":[{"prefix":"20","item_digits":5,"value":"weight","decimals":3,"symbology":"ean13"}]})");
        db.exec(QStringLiteral("UPDATE businesses SET settings = json_set(COALESCE(NULLIF(settings, ''), '{}'), "
                               "'$.scale_barcodes', json($1))"),
            {rules});
        const double stockBefore
            = db.value(QStringLiteral("SELECT stock_qty FROM products WHERE name = 'Nyanya (kg)'")).toDouble();

        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        TillModel *till = e2e.openShiftByKeys(QStringLiteral("1000"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(!till->search()->products().isEmpty(), 20000);

        // 0.750 kg off the scale.
        e2e.type(withCheckDigit(QStringLiteral("200401100750")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(till->cart()->count(), 1);
        QCOMPARE(till->cart()->lines().first().milli, qint64(750));
        QTRY_COMPARE(e2e.text(QStringLiteral("cartLineQuantity")), QStringLiteral("0.750 kg"));
        QCOMPARE(till->checkout()->totalText(), QStringLiteral("KES 90.00"));

        // A label misread by one digit adds nothing and says so.
        QString misread = withCheckDigit(QStringLiteral("200401100500"));
        misread.back() = QChar('0' + (misread.back().digitValue() + 1) % 10);
        e2e.type(misread);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(till->errorText(), QStringLiteral("This scale label did not read right: scan it again."));
        QCOMPARE(till->cart()->count(), 1);
        QCOMPARE(till->cart()->lines().first().milli, qint64(750));

        // Ctrl+Q: the weight dialog takes the keys at once.
        e2e.press(Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("quantityField"));
        e2e.type(QStringLiteral("1,5"));
        QTRY_COMPARE(till->quantityForm()->amountText(), QStringLiteral("KES 180.00"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->quantityForm()->isOpen());
        QCOMPARE(till->cart()->lines().first().milli, qint64(1500));
        QTRY_COMPARE(e2e.text(QStringLiteral("cartLineQuantity")), QStringLiteral("1.500 kg"));

        e2e.press(Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        const QStringList paper = layoutReceipt(*till->receipt()).texts();
        QVERIFY2(paper.contains(QStringLiteral("1.500 kg × 120.00")), qPrintable(paper.join(" | ")));

        till->syncNow();
        const QString saleId = till->lastSale()->client_local_id;
        QTRY_COMPARE_WITH_TIMEOUT(
            db.value(QStringLiteral("SELECT TOTAL(i.quantity) FROM sale_items i JOIN sales s ON s.id = i.sale_id "
                                    "WHERE s.client_local_id = $1"),
                  {saleId})
                .toDouble(),
            1.5, 20000);
        QCOMPARE(db.value(QStringLiteral("SELECT i.line_total_cents FROM sale_items i JOIN sales s ON s.id = i.sale_id "
                                         "WHERE s.client_local_id = $1"),
                       {saleId})
                     .toLongLong(),
            qint64(18000));
        QCOMPARE(db.value(QStringLiteral("SELECT stock_qty FROM products WHERE name = 'Nyanya (kg)'")).toDouble(),
            stockBefore - 1.5);
    }
};

QTEST_MAIN(tst_E2eWeighedGoods)
#include "tst_E2eWeighedGoods.moc"
