#include "records/TaxMath.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace tendaro;

Q_DECLARE_METATYPE(tendaro::VatBand)
Q_DECLARE_METATYPE(tendaro::Discount)
Q_DECLARE_METATYPE(QList<tendaro::BasketLine>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<tendaro::VatBand>)

namespace {

BasketLine line(qint64 unitPrice, qint64 quantity, VatBand band, Discount discount = {},
    std::optional<qint64> priceOverride = std::nullopt)
{
    return {unitPrice, quantity, band, priceOverride, discount};
}

// "B 11600 10000 1600; E …": a band's gross, taxable and VAT.
QString bandsText(const QList<BandTotal> &bands)
{
    QStringList parts;
    for (const BandTotal &band : bands)
        parts << QStringLiteral("%1 %2 %3 %4")
                     .arg(vatBandLetter(band.band))
                     .arg(band.gross)
                     .arg(band.taxable)
                     .arg(band.vat);
    return parts.join(QStringLiteral("; "));
}

} // namespace

class tst_TaxMath : public QObject
{
    Q_OBJECT

private slots:
    void bands_data();
    void bands();
    void lineTax_data();
    void lineTax();
    void baskets_data();
    void baskets();
    void spread_data();
    void spread();
    void randomBasketsAddUp();
    void wideProducts();
    void moneyText_data();
    void moneyText();
};

void tst_TaxMath::bands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<VatBand>>("band");
    QTest::newRow("A") << "A" << std::optional(VatBand::A);
    QTest::newRow("lower b") << "b" << std::optional(VatBand::B);
    QTest::newRow("blanks around") << " e " << std::optional(VatBand::E);
    QTest::newRow("past E") << "F" << std::optional<VatBand>();
    QTest::newRow("empty") << "" << std::optional<VatBand>();
    QTest::newRow("two letters") << "AB" << std::optional<VatBand>();
    QTest::newRow("digit") << "1" << std::optional<VatBand>();
}

void tst_TaxMath::bands()
{
    QFETCH(QString, text);
    QFETCH(std::optional<VatBand>, band);
    QCOMPARE(vatBandFromLetter(text), band);
    if (band)
        QCOMPARE(vatBandLetter(*band), text.trimmed().toUpper().front());
}

void tst_TaxMath::lineTax_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<VatBand>("band");
    QTest::addColumn<qint64>("tax");
    QTest::newRow("16 % of 116.00") << qint64(11600) << VatBand::B << qint64(1600);
    QTest::newRow("8 % of 108.00") << qint64(10800) << VatBand::E << qint64(800);
    QTest::newRow("0.55 of a cent up") << qint64(4) << VatBand::B << qint64(1);
    QTest::newRow("0.41 of a cent down") << qint64(3) << VatBand::B << qint64(0);
    QTest::newRow("8 %, 0.52 up") << qint64(7) << VatBand::E << qint64(1);
    QTest::newRow("8 %, 0.44 down") << qint64(6) << VatBand::E << qint64(0);
    QTest::newRow("exempt") << qint64(11600) << VatBand::A << qint64(0);
    QTest::newRow("zero-rated") << qint64(11600) << VatBand::C << qint64(0);
    QTest::newRow("non-VAT") << qint64(11600) << VatBand::D << qint64(0);
    QTest::newRow("refund mirrors") << qint64(-4) << VatBand::B << qint64(-1);
    QTest::newRow("largest amount") << qint64(100'000'000'000) << VatBand::B << qint64(13'793'103'448);
}

void tst_TaxMath::lineTax()
{
    QFETCH(qint64, total);
    QFETCH(VatBand, band);
    QFETCH(qint64, tax);
    QCOMPARE(tendaro::lineTax(total, band), tax);
}

void tst_TaxMath::baskets_data()
{
    QTest::addColumn<QList<BasketLine>>("lines");
    QTest::addColumn<Discount>("cart");
    QTest::addColumn<QList<qint64>>("lineTotals");
    QTest::addColumn<QString>("bands");
    QTest::addColumn<qint64>("vat");

    QTest::newRow("every band") << QList {line(11600, 1000, VatBand::B), line(10800, 2000, VatBand::E),
        line(5000, 1000, VatBand::C), line(3000, 1000, VatBand::A), line(2000, 1000, VatBand::D)}
                                << Discount() << QList<qint64> {11600, 21600, 5000, 3000, 2000}
                                << "A 3000 3000 0; B 11600 10000 1600; C 5000 5000 0; D 2000 2000 0; E 21600 20000 1600"
                                << qint64(3200);
    // 125.25 × 0.5 kg is 62.625 shillings, half a cent rounded up.
    QTest::newRow("half a kilo beside a zero-rated line")
        << QList {line(12525, 500, VatBand::B), line(8000, 750, VatBand::C)} << Discount() << QList<qint64> {6263, 6000}
        << "B 6263 5399 864; C 6000 6000 0" << qint64(864);
    QTest::newRow("line percent and line amount")
        << QList {line(20000, 1000, VatBand::B, Discount::percent(1000)),
               line(5000, 3000, VatBand::E, Discount::amount(500))}
        << Discount() << QList<qint64> {18000, 14500} << "B 18000 15517 2483; E 14500 13426 1074" << qint64(3557);
    QTest::newRow("price override") << QList {line(10000, 2000, VatBand::B, {}, 8000)} << Discount()
                                    << QList<qint64> {16000} << "B 16000 13793 2207" << qint64(2207);
    QTest::newRow("override and a discount on it")
        << QList {line(10000, 1000, VatBand::B, Discount::percent(5000), 8000)} << Discount() << QList<qint64> {4000}
        << "B 4000 3448 552" << qint64(552);
    // Tax per line: three lines of 9.67 or so carry 3.99 where one of 29.00 would carry 4.00.
    QTest::newRow("cart amount, cent left to the first line")
        << QList {line(1000, 1000, VatBand::B), line(1000, 1000, VatBand::B), line(1000, 1000, VatBand::B)}
        << Discount::amount(100) << QList<qint64> {966, 967, 967} << "B 2900 2501 399" << qint64(399);
    QTest::newRow("cart percent over mixed bands")
        << QList {line(11600, 1000, VatBand::B), line(10800, 1000, VatBand::E), line(5000, 1000, VatBand::A)}
        << Discount::percent(1000) << QList<qint64> {10440, 9720, 4500}
        << "A 4500 4500 0; B 10440 9000 1440; E 9720 9000 720" << qint64(2160);
    // 12.5 % of 1.00 is 12.5 cents, taken as 13; the cart's 5 cents split 4.35 and 0.65.
    QTest::newRow("half-cent percent under a cart amount")
        << QList {line(100, 1000, VatBand::B, Discount::percent(1250)), line(13, 1000, VatBand::C)}
        << Discount::amount(5) << QList<qint64> {83, 12} << "B 83 72 11; C 12 12 0" << qint64(11);
    QTest::newRow("discounts past the amounts take all, not more")
        << QList {line(1000, 1000, VatBand::B, Discount::percent(15000)),
               line(500, 1000, VatBand::E, Discount::amount(99999)), line(300, 1000, VatBand::A)}
        << Discount::amount(10000) << QList<qint64> {0, 0, 0} << "A 0 0 0; B 0 0 0; E 0 0 0" << qint64(0);
    QTest::newRow("discounts below nothing take nothing")
        << QList {line(1000, 1000, VatBand::D, Discount::percent(-500)),
               line(500, 1000, VatBand::D, Discount::amount(-1))}
        << Discount::percent(-1) << QList<qint64> {1000, 500} << "D 1500 1500 0" << qint64(0);
    QTest::newRow("empty basket") << QList<BasketLine>() << Discount::amount(100) << QList<qint64>() << "" << qint64(0);
}

void tst_TaxMath::baskets()
{
    QFETCH(QList<BasketLine>, lines);
    QFETCH(Discount, cart);
    QFETCH(QList<qint64>, lineTotals);
    QFETCH(QString, bands);
    QFETCH(qint64, vat);

    const BasketTotals totals = priceBasket(lines, cart);
    QList<qint64> actual;
    qint64 sum = 0;
    for (const PricedLine &priced : totals.lines) {
        actual << priced.total;
        sum += priced.total;
    }
    QCOMPARE(actual, lineTotals);
    QCOMPARE(bandsText(totals.bands), bands);
    QCOMPARE(totals.vat, vat);
    QCOMPARE(totals.total, sum);
    QCOMPARE(totals.listTotal - totals.lineDiscounts - totals.cartDiscount, totals.total);
}

void tst_TaxMath::spread_data()
{
    QTest::addColumn<QList<qint64>>("lines");
    QTest::addColumn<qint64>("discount");
    QTest::addColumn<QList<qint64>>("shares");
    QTest::newRow("equal fractions: earlier first")
        << QList<qint64> {1000, 1000, 1000} << qint64(100) << QList<qint64> {34, 33, 33};
    QTest::newRow("two cents over three") << QList<qint64> {1, 1, 1} << qint64(2) << QList<qint64> {1, 1, 0};
    QTest::newRow("largest fraction wins") << QList<qint64> {333, 667} << qint64(10) << QList<qint64> {3, 7};
    QTest::newRow("tie skips a whole share") << QList<qint64> {100, 200, 100} << qint64(2) << QList<qint64> {1, 1, 0};
    QTest::newRow("empty line gets nothing")
        << QList<qint64> {0, 500, 1500} << qint64(101) << QList<qint64> {0, 25, 76};
    QTest::newRow("more than the lines") << QList<qint64> {300, 700} << qint64(2000) << QList<qint64> {300, 700};
    QTest::newRow("nothing to spread over") << QList<qint64> {0, 0} << qint64(5) << QList<qint64> {0, 0};
    QTest::newRow("no lines") << QList<qint64>() << qint64(5) << QList<qint64>();
}

void tst_TaxMath::spread()
{
    QFETCH(QList<qint64>, lines);
    QFETCH(qint64, discount);
    QFETCH(QList<qint64>, shares);
    QCOMPARE(spreadDiscount(lines, discount), shares);
}

void tst_TaxMath::randomBasketsAddUp()
{
    QRandomGenerator random(20270103);
    const auto discount = [&random](qint64 scale) {
        switch (random.bounded(4)) {
        case 1:
            return Discount::percent(random.bounded(-100, 11000));
        case 2:
            return Discount::amount(random.bounded(qint64(-100), scale));
        default:
            return Discount();
        }
    };
    for (int round = 0; round < 4000; ++round) {
        QList<BasketLine> lines;
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i) {
            BasketLine line;
            line.unitPrice = random.bounded(qint64(0), qint64(2'000'000));
            line.quantity = random.bounded(3) == 0 ? random.bounded(1, 5000) : 1000 * random.bounded(1, 6);
            line.band = VatBand(random.bounded(5));
            if (random.bounded(8) == 0)
                line.priceOverride = random.bounded(qint64(0), qint64(2'000'000));
            line.discount = discount(line.unitPrice + 1);
            lines << line;
        }
        const Discount cart = discount(qint64(10'000'000));
        const BasketTotals totals = priceBasket(lines, cart);
        const QByteArray where = "round " + QByteArray::number(round);

        qint64 sum = 0, shares = 0, vat = 0, beforeCart = 0;
        qint64 gross[5] = {}, bandVat[5] = {};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const PricedLine &priced = totals.lines[i];
            QVERIFY2(priced.total >= 0 && priced.cartShare >= 0, where);
            QCOMPARE(priced.listTotal - priced.lineDiscount - priced.cartShare, priced.total);
            QCOMPARE(priced.tax, tendaro::lineTax(priced.total, lines[i].band));
            sum += priced.total;
            shares += priced.cartShare;
            vat += priced.tax;
            beforeCart += priced.total + priced.cartShare;
            gross[int(lines[i].band)] += priced.total;
            bandVat[int(lines[i].band)] += priced.tax;
        }
        QCOMPARE(totals.cartDiscount, cart.off(beforeCart));
        QCOMPARE(shares, totals.cartDiscount);
        QCOMPARE(totals.total, sum);
        QCOMPARE(totals.vat, vat);
        QCOMPARE(totals.listTotal - totals.lineDiscounts - totals.cartDiscount, totals.total);
        // Each share is its exact part of the discount to within a cent.
        for (const PricedLine &priced : totals.lines) {
            if (beforeCart == 0)
                break;
            const qint64 exactFloor
                = detail::mulDiv(priced.total + priced.cartShare, totals.cartDiscount, beforeCart).quotient;
            QVERIFY2(priced.cartShare == exactFloor || priced.cartShare == exactFloor + 1, where);
        }
        qint64 bandsGross = 0, bandsVat = 0;
        for (const BandTotal &band : totals.bands) {
            QCOMPARE(band.gross, gross[int(band.band)]);
            QCOMPARE(band.vat, bandVat[int(band.band)]);
            QCOMPARE(band.taxable + band.vat, band.gross);
            bandsGross += band.gross;
            bandsVat += band.vat;
        }
        QCOMPARE(bandsGross, totals.total);
        QCOMPARE(bandsVat, totals.vat);
        const qint64 cents = random.bounded(-qint64(100'000'000'000'000'000), qint64(100'000'000'000'000'000));
        QCOMPARE(centsFromText(textFromCents(cents)), std::optional(cents));
    }
}

// Products past 64 bits (a large amount times a large quantity) still divide exactly,
// by the compiler's wide integers and by the portable path other compilers take.
void tst_TaxMath::wideProducts()
{
    const qint64 big = 100'000'000'000; // the largest amount, in cents
    QCOMPARE(detail::mulDiv(big, 1'000'000'000, 1000).quotient, qint64(100'000'000'000'000'000));
    QCOMPARE(detail::mulDivPortable(big, 1'000'000'000, 1000).quotient, qint64(100'000'000'000'000'000));
    const qint64 max = std::numeric_limits<qint64>::max();
    QCOMPARE(detail::mulDivPortable(max, max, max).quotient, max);
    QCOMPARE(detail::mulDivPortable(max, max - 1, max).remainder, qint64(0));
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        const qint64 a = random.bounded(qint64(0), max), b = random.bounded(qint64(0), max);
        // A divisor at least the larger factor keeps the quotient within 64 bits.
        const qint64 c = random.bounded(std::max({a, b, qint64(1)}), max);
        const auto fast = detail::mulDiv(a, b, c);
        const auto portable = detail::mulDivPortable(a, b, c);
        QCOMPARE(portable.quotient, fast.quotient);
        QCOMPARE(portable.remainder, fast.remainder);
    }
    QCOMPARE(priceBasket({line(big, 1'000'000'000, VatBand::D)}).total, qint64(100'000'000'000'000'000));
}

void tst_TaxMath::moneyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("cents");
    QTest::addColumn<std::optional<qint64>>("thousandths");
    const std::optional<qint64> none;
    QTest::newRow("two decimals") << "1234.50" << std::optional<qint64>(123450) << std::optional<qint64>(1234500);
    QTest::newRow("one decimal") << "0.5" << std::optional<qint64>(50) << std::optional<qint64>(500);
    QTest::newRow("whole, blanks around") << " 7 " << std::optional<qint64>(700) << std::optional<qint64>(7000);
    QTest::newRow("no whole part") << ".5" << std::optional<qint64>(50) << std::optional<qint64>(500);
    QTest::newRow("trailing point") << "5." << std::optional<qint64>(500) << std::optional<qint64>(5000);
    QTest::newRow("signs") << "-3" << std::optional<qint64>(-300) << std::optional<qint64>(-3000);
    QTest::newRow("plus") << "+2.1" << std::optional<qint64>(210) << std::optional<qint64>(2100);
    QTest::newRow("half up past the digits") << "1.005" << std::optional<qint64>(101) << std::optional<qint64>(1005);
    QTest::newRow("just under half") << "1.0049" << std::optional<qint64>(100) << std::optional<qint64>(1005);
    QTest::newRow("negative half away") << "-1.005" << std::optional<qint64>(-101) << std::optional<qint64>(-1005);
    QTest::newRow("15 whole digits") << "999999999999999" << std::optional<qint64>(99'999'999'999'999'900)
                                     << std::optional<qint64>(999'999'999'999'999'000);
    QTest::newRow("16 whole digits") << "1000000000000000" << none << none;
    QTest::newRow("empty") << "" << none << none;
    QTest::newRow("word") << "abc" << none << none;
    QTest::newRow("thousands separator") << "1,000" << none << none;
    QTest::newRow("exponent") << "1e3" << none << none;
    QTest::newRow("point alone") << "." << none << none;
    QTest::newRow("sign alone") << "-" << none << none;
    QTest::newRow("two points") << "1.2.3" << none << none;
    QTest::newRow("inner blank") << "1 000" << none << none;
}

void tst_TaxMath::moneyText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, cents);
    QFETCH(std::optional<qint64>, thousandths);
    QCOMPARE(centsFromText(text), cents);
    QCOMPARE(thousandthsFromText(text), thousandths);
    QCOMPARE(textFromCents(123450), QStringLiteral("1234.50"));
    QCOMPARE(textFromCents(-5), QStringLiteral("-0.05"));
    QCOMPARE(textFromCents(0), QStringLiteral("0.00"));
    QCOMPARE(textFromCents(std::numeric_limits<qint64>::min()), QStringLiteral("-92233720368547758.08"));
}

QTEST_GUILESS_MAIN(tst_TaxMath)
#include "tst_TaxMath.moc"
