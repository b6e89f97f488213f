#include "TillFixture.h"
#include "pos/QuantityForm.h"
#include "pos/Receipt.h"
#include "records/ScaleBarcode.h"
#include "support/TsCatalogue.h"

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A code of `digits` with its check digit after it, or a wrong one.
QString labelCode(const QString &digits, bool goodCheck = true)
{
    const int check = *checkDigitOf(digits);
    return digits + QString::number(goodCheck ? check : (check + 1) % 10);
}

ScaleBarcodes shopRules()
{
    ScaleBarcodes rules;
    rules.enabled = true;
    rules.rules.append(ScaleRule {}); // 20, 5 digits, weight, EAN-13
    ScaleRule price;
    price.prefix = QStringLiteral("22");
    price.item_digits = 4;
    price.value = ScaleRule::Value::Price;
    price.decimals = 2;
    rules.rules.append(price);
    ScaleRule upc;
    upc.prefix = QStringLiteral("21");
    upc.value = ScaleRule::Value::Price;
    upc.decimals = 2;
    upc.symbology = ScaleRule::Symbology::UpcA;
    rules.rules.append(upc);
    return rules;
}

QString receiptDetails(const ReceiptData &receipt)
{
    QStringList lines;
    for (const ReceiptBlock &block : receiptBlocks(receipt))
        lines << block.text + QLatin1Char(' ') + block.amount + QLatin1Char(' ') + block.details.join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Goods sold by measure: weights typed at the till or read off a scale's
// label, carried in thousandths through the cart, the sale, the receipt and
// the stock.
class tst_WeighedGoods : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testing::installEnglishPlurals(); }

    void scaleLabelsAtTheTill_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rulesOn");
        QTest::addColumn<qint64>("milli"); // of the line made; 0: none
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("error");

        const QString none;
        // Nyanya is 120.00 a kg, barcode "01234"; Mchele 150.00 a kg, barcode "777".
        QTest::newRow("weight, EAN-13") << labelCode("200123400750") << true << qint64(750) << "KES 90.00" << none;
        QTest::newRow("weight, item code without its zeros")
            << labelCode("200077701250") << true << qint64(1250) << "KES 187.50" << none;
        QTest::newRow("price, item code without the barcode's zero")
            << labelCode("221234009000") << true << qint64(750) << "KES 90.00" << none;
        // At 150.00 a kg a gram is 15 cents: 500 g is 75.00, 501 g 75.15.
        QTest::newRow("a price no gram comes to")
            << labelCode("220777007501") << true << qint64(0) << "KES 0.00"
            << "The label's price KES 75.01 is no weight of Mchele at KES 150.00 a KG: "
               "check the price on the scale.";
        QTest::newRow("price, UPC-A") << labelCode("21012349000") << true << qint64(750) << "KES 90.00" << none;
        QTest::newRow("price, UPC-A read as 13 digits")
            << QString(QLatin1Char('0') + labelCode("21012349000")) << true << qint64(750) << "KES 90.00" << none;
        QTest::newRow("bad check digit, EAN-13") << labelCode("200123400750", false) << true << qint64(0) << "KES 0.00"
                                                 << "This scale label did not read right: scan it again.";
        QTest::newRow("bad check digit, UPC-A") << labelCode("21012349000", false) << true << qint64(0) << "KES 0.00"
                                                << "This scale label did not read right: scan it again.";
        QTest::newRow("unknown item code") << labelCode("200999900750") << true << qint64(0) << "KES 0.00"
                                           << "No product has the scale item code 09999.";
        QTest::newRow("sold by the piece") << labelCode("200555500750") << true << qint64(0) << "KES 0.00"
                                           << "Soda 500ml is sold by the piece: scan its own barcode.";
        // Too short for the rule: an ordinary barcode, found as one.
        QTest::newRow("wrong length goes to the barcode") << "2001234" << true << qint64(1000) << "KES 60.00" << none;
        QTest::newRow("a package's own barcode is one of it")
            << "01234" << true << qint64(1000) << "KES 120.00" << none;
        QTest::newRow("no rule for the prefix") << labelCode("230123400750") << true << qint64(0) << "KES 0.00" << none;
        QTest::newRow("rules off") << labelCode("200123400750") << false << qint64(0) << "KES 0.00" << none;
    }

    void scaleLabelsAtTheTill()
    {
        QFETCH(QString, code);
        QFETCH(bool, rulesOn);
        QFETCH(qint64, milli);
        QFETCH(QString, total);
        QFETCH(QString, error);

        TillFixture f;
        f.product("Nyanya", "120.00", 10, {{"unit", "kg"}, {"barcode", "01234"}});
        f.product("Mchele", "150.00", 10, {{"unit", "KG"}, {"barcode", "777"}});
        f.product("Soda 500ml", "60.00", 10, {{"barcode", "5555"}});
        f.product("Soda 2001234", "60.00", 10, {{"barcode", "2001234"}});
        TillModel &till = f.open();
        Business business;
        business.id = QStringLiteral("b1");
        business.scale_barcodes = shopRules();
        business.scale_barcodes.enabled = rulesOn;
        till.setBusiness(business, business.id);

        till.scan(code);
        QTRY_COMPARE(till.errorText(), error);
        QCOMPARE(till.cart()->count(), milli > 0 ? 1 : 0);
        QVERIFY(!till.quantityForm()->isOpen());
        if (milli > 0) {
            QCOMPARE(till.cart()->lines().first().milli, milli);
            QCOMPARE(till.search()->searchText(), QString());
        }
        QCOMPARE(till.checkout()->totalText(), total);
    }

    void typedQuantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byMeasure");
        QTest::addColumn<qint64>("milli"); // -1: refused
        QTest::addColumn<QString>("error");

        QTest::newRow("point") << "0.75" << true << qint64(750) << QString();
        QTest::newRow("comma") << " 0,75 " << true << qint64(750) << QString();
        QTest::newRow("no whole part") << ".5" << true << qint64(500) << QString();
        QTest::newRow("three decimals") << "1.255" << true << qint64(1255) << QString();
        QTest::newRow("four decimals") << "1.2555" << true << qint64(-1) << "Give at most 3 decimals, such as 0.750.";
        QTest::newRow("not a number") << "1kg" << true << qint64(-1) << "Give a number, such as 0.75.";
        QTest::newRow("the largest") << "1000000" << true << qint64(1'000'000'000) << QString();
        QTest::newRow("past the largest") << "1000000.001" << true << qint64(-1) << "A quantity is at most 1,000,000.";
        QTest::newRow("pieces, whole") << "3" << false << qint64(3000) << QString();
        QTest::newRow("pieces, whole with decimals") << "3.000" << false << qint64(3000) << QString();
        QTest::newRow("pieces refuse decimals")
            << "1.5" << false << qint64(-1) << "Soda is sold in whole pieces: give a whole number.";
        QTest::newRow("zero") << "0" << false << qint64(0) << QString();
    }

    void typedQuantities()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byMeasure);
        QFETCH(qint64, milli);
        QFETCH(QString, error);
        const QuantityForm::Reading reading = QuantityForm::read(typed, byMeasure, QStringLiteral("Soda"));
        QCOMPARE(reading.milli.value_or(-1), milli);
        QCOMPARE(reading.error, error);
    }

    void aWeighedProductIsWeighedThenSoldByTheGram()
    {
        TillFixture f;
        const Product tomatoes = f.product("Nyanya (kg)", "120.00", 10, {{"unit", "kg"}});
        f.product("Soda 500ml", "60.00", 10);
        TillModel &till = f.open();
        CartModel &cart = *till.cart();
        QuantityForm &form = *till.quantityForm();

        // A tile of goods sold by measure asks the weight first.
        till.search()->addTile(tomatoes.id);
        QVERIFY(form.isOpen());
        QCOMPARE(cart.count(), 0);
        QCOMPARE(form.unit(), QStringLiteral("kg"));
        form.setText("0,75");
        QCOMPARE(form.amountText(), QStringLiteral("KES 90.00"));
        QVERIFY(form.submit());
        QCOMPARE(cart.count(), 1);
        QCOMPARE(cart.lines().first().milli, qint64(750));
        const QModelIndex line = cart.index(0);
        QCOMPARE(cart.data(line, CartModel::QuantityTextRole).toString(), QStringLiteral("0.750 kg"));
        QCOMPARE(cart.data(line, CartModel::PriceTextRole).toString(), QStringLiteral("120.00 per kg"));
        QCOMPARE(cart.data(line, CartModel::AmountTextRole).toString(), QStringLiteral("90.00"));

        // Ctrl+Q on the line: another weight, to the gram.
        QVERIFY(till.handleKey(Qt::Key_Q, Qt::ControlModifier, "q", true));
        QCOMPARE(form.text(), QStringLiteral("0.750"));
        QVERIFY(!till.handleKey(Qt::Key_F9, Qt::NoModifier, {}, true)); // the dialog has the keys
        form.setText("1.2345");
        QVERIFY(!form.canSubmit());
        form.setText("1.234");
        QVERIFY(form.submit());
        QCOMPARE(cart.lines().first().milli, qint64(1234));
        QCOMPARE(till.checkout()->totalText(), QStringLiteral("KES 148.08"));

        // Pieces keep stepping by one, and take no decimals.
        till.search()->addByKeyHint(2);
        till.search()->addByKeyHint(2);
        QCOMPARE(cart.lines().at(1).milli, qint64(2000));
        QVERIFY(till.openQuantity(1));
        form.setText("2.5");
        QCOMPARE(form.error(), QStringLiteral("Soda 500ml is sold in whole pieces: give a whole number."));
        QVERIFY(!form.submit());
        form.setText("3");
        QVERIFY(form.submit());
        QCOMPARE(cart.itemCountText(), QStringLiteral("4 items"));
        QCOMPARE(till.checkout()->totalText(), QStringLiteral("KES 328.08"));

        run(till.chargeNow());
        QVERIFY(till.lastSale());
        const QJsonArray items = f.queuedSale().value("items").toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)["quantity"].toDouble(), 1.234);
        QCOMPARE(items.at(0)["line_total"].toString(), QStringLiteral("148.08"));
        QCOMPARE(f.stockOf(tomatoes.client_local_id), 10 - 1.234);
        const QString printed = receiptDetails(*till.receipt());
        QVERIFY2(printed.contains(QStringLiteral("Nyanya (kg) 148.08 1.234 kg × 120.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Soda 500ml 180.00 3 × 60.00")), qPrintable(printed));
    }

    void zeroTakesTheLineOutAndLeavingAddsNothing()
    {
        TillFixture f;
        const Product rice = f.product("Mchele", "150.00", 10, {{"unit", "kg"}});
        TillModel &till = f.open();
        QuantityForm &form = *till.quantityForm();
        till.search()->addTile(rice.id);
        form.dismiss();
        QCOMPARE(till.cart()->count(), 0);
        till.search()->addTile(rice.id);
        form.setText("2");
        QVERIFY(form.submit());
        // The second bag of the same goods adds to its line.
        till.search()->addTile(rice.id);
        form.setText("0.5");
        QVERIFY(form.submit());
        QCOMPARE(till.cart()->lines().first().milli, qint64(2500));
        QVERIFY(till.openQuantity());
        form.setText("0");
        QVERIFY(form.submit());
        QCOMPARE(till.cart()->count(), 0);
        QVERIFY(!till.openQuantity());
    }
};

QTEST_GUILESS_MAIN(tst_WeighedGoods)
#include "tst_WeighedGoods.moc"
