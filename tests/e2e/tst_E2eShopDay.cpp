#include "E2eApp.h"
#include "platform/SqlBridge.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "reports/ZReportPrint.h"
#include "reports/ZReportsModel.h"
#include "store/ShopProvider.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <map>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

class RecordingPrinter final : public ZReportPrinter
{
public:
    explicit RecordingPrinter(QList<QStringList> &printed)
        : m_printed(printed)
    {
    }
    void print(const QList<ZPrintLine> &lines, const QString &, std::function<void(QString)> done) override
    {
        m_printed.append(zReportTexts(lines));
        done({});
    }

private:
    QList<QStringList> &m_printed;
};

// What a shop's shelf says of a product: its price and its band.
struct Shelf
{
    QString name;
    qint64 price = 0; // cents
    QString band;
};

// A line of the basket as this test works it out from the shelf, by the
// shop's rules: a percent rounded half up, the cart's amount shared by the
// largest remainder, the VAT inside each line rounded half up.
struct Expected
{
    QString name;
    QString band;
    qint64 quantity = 1;
    qint64 listPrice = 0;
    qint64 discount = 0;
    qint64 cartShare = 0;
    qint64 total = 0;
    qint64 vat = 0;
};

int ratePercent(const QString &band)
{
    return band == QLatin1String("B") ? 16 : band == QLatin1String("E") ? 8 : 0;
}

qint64 halfUp(qint64 numerator, qint64 denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

QList<Expected> expectedBasket(const QList<Shelf> &shelf, int firstQuantity, int linePercent, qint64 cartAmount)
{
    QList<Expected> lines;
    for (const Shelf &product : shelf)
        lines.append({product.name, product.band, lines.isEmpty() ? firstQuantity : 1, product.price, 0, 0, 0, 0});
    Expected &first = lines.first();
    first.discount = halfUp(first.quantity * first.listPrice * linePercent, 100);
    qint64 sum = 0;
    for (Expected &line : lines) {
        line.total = line.quantity * line.listPrice - line.discount;
        sum += line.total;
    }
    QList<qint64> remainders;
    qint64 given = 0;
    for (Expected &line : lines) {
        line.cartShare = cartAmount * line.total / sum;
        remainders.append(cartAmount * line.total % sum);
        given += line.cartShare;
    }
    for (; given < cartAmount; ++given) {
        qsizetype largest = 0;
        for (qsizetype i = 1; i < remainders.size(); ++i)
            if (remainders.at(i) > remainders.at(largest))
                largest = i;
        lines[largest].cartShare += 1;
        remainders[largest] = -1;
    }
    for (Expected &line : lines) {
        line.total -= line.cartShare;
        const int rate = ratePercent(line.band);
        line.vat = halfUp(line.total * rate, 100 + rate);
    }
    return lines;
}

// Cents as the papers write them: "1,234.50".
QString paperMoney(qint64 cents)
{
    return QLocale(QLocale::English).toString(double(cents) / 100, 'f', 2);
}

} // namespace

// A day at each demo shop by keyboard against the reference service: the
// shop chosen, a shift, goods of its bands, a line and a cart discount, the
// charge, its receipt read back, the shift and the day closed, and what the
// service keeps.
class tst_E2eShopDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDayAtEachShop_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<bool>("vatRegistered");
        QTest::addColumn<QList<Shelf>>("shelf");
        // The first product goes in twice and takes the line discount.
        QTest::newRow("not VAT-registered")
            << QStringLiteral("Amina's Duka") << false
            << QList<Shelf> {{"Sukari 1kg", 16500, "D"}, {"Unga wa Mahindi 2kg", 15000, "D"},
                   {"Maziwa Lala 500ml", 6500, "D"}, {"Mandazi", 1000, "D"}};
        QTest::newRow("VAT-registered") << QStringLiteral("Mama Njeri Supermarket") << true
                                        << QList<Shelf> {{"Sukari 2kg", 33000, "B"}, {"Mafuta Taa 1L", 18000, "E"},
                                               {"Maziwa Fresh 500ml", 6200, "A"}, {"Mkate 400g", 6700, "C"}};
    }

    void aDayAtEachShop()
    {
        QFETCH(QString, shop);
        QFETCH(bool, vatRegistered);
        QFETCH(QList<Shelf>, shelf);
        constexpr int kLinePercent = 15;
        constexpr qint64 kCartAmount = 2500;
        const QList<Expected> expected = expectedBasket(shelf, 2, kLinePercent, kCartAmount);
        qint64 total = 0;
        qint64 discounts = kCartAmount;
        qint64 gross = 0;
        std::map<QString, std::pair<qint64, qint64>> bands; // taxable, VAT
        for (const Expected &line : expected) {
            total += line.total;
            discounts += line.discount;
            gross += line.quantity * line.listPrice;
            bands[line.band].first += line.total - line.vat;
            bands[line.band].second += line.vat;
        }

        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        QList<QStringList> printed;
        ZReportPrinter::setFactory([&printed] { return std::make_unique<RecordingPrinter>(printed); });
        const auto restore = qScopeGuard([] {
            ReceiptPrinter::setDefaultFactory({});
            ZReportPrinter::setFactory({});
        });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        QQuickItem *screen = e2e.waitFor(QStringLiteral("tillScreen"));
        QVERIFY(screen);
        auto *till = qvariant_cast<TillModel *>(screen->property("model"));
        QVERIFY(till);
        QTRY_COMPARE_WITH_TIMEOUT(till->businessNames().size(), 2, 10000);

        // The shop, chosen by keys from the shift's gate: the business menu
        // opens on the one in use, and the arrows go to the other.
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QVERIFY(e2e.tabTo(QStringLiteral("gateChangeBusiness")));
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillBusinessEntry-%1").arg(till->businessIndex()));
        const qsizetype wanted = till->businessNames().indexOf(shop);
        QVERIFY(wanted >= 0);
        if (wanted != till->businessIndex())
            e2e.press(wanted > till->businessIndex() ? Qt::Key_Down : Qt::Key_Up);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillBusinessEntry-%1").arg(wanted));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.text(QStringLiteral("gateBusiness")), shop);

        // The shift, and the shelf once the shop's products have come; the
        // till's screen is built again for another business.
        QTRY_VERIFY_WITH_TIMEOUT(e2e.item(QStringLiteral("openingCashField")), 10000);
        QTRY_VERIFY(e2e.tabTo(QStringLiteral("openingCashField")));
        screen = e2e.item(QStringLiteral("tillScreen"));
        QVERIFY(screen);
        till = qvariant_cast<TillModel *>(screen->property("model"));
        auto *day = screen->findChild<ZReportsModel *>(QStringLiteral("tillDayReports"));
        QVERIFY(till && day);
        QCOMPARE(till->businessName(), shop);
        e2e.type(QStringLiteral("2,000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        QHash<QString, QString> barcodes;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Product &product : till->search()->products())
                    barcodes.insert(product.name, product.barcode);
                return std::all_of(
                    shelf.cbegin(), shelf.cend(), [&](const Shelf &s) { return barcodes.contains(s.name); });
            }(),
            20000);

        // Scanned: the first twice, then the rest.
        e2e.type(barcodes.value(shelf.first().name));
        e2e.press(Qt::Key_Return);
        for (const Shelf &product : shelf) {
            e2e.type(barcodes.value(product.name));
            e2e.press(Qt::Key_Return);
        }
        QCOMPARE(till->cart()->count(), shelf.size());

        // Up to the first line and its percent off; then the cart's amount off.
        for (qsizetype i = 1; i < shelf.size(); ++i)
            e2e.press(Qt::Key_Up, Qt::ControlModifier);
        e2e.press(Qt::Key_F6);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        e2e.type(QStringLiteral("%1%").arg(kLinePercent));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        e2e.press(Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("discountValueField"));
        e2e.type(QString::number(kCartAmount / 100));
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("Regular"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->discountForm()->isOpen());
        QCOMPARE(e2e.text(QStringLiteral("chargeBarTotal")), QStringLiteral("KES ") + paperMoney(total));

        // Charged in cash, the exact amount.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        QTRY_VERIFY(till->lastSale() && till->receipt());
        const Sale sale = *till->lastSale();
        const ReceiptData receipt = *till->receipt();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{2,}-000001$")).match(sale.receipt_number).hasMatch(),
            qPrintable(sale.receipt_number));
        QCOMPARE(receipt.number, sale.receipt_number);
        QCOMPARE(receipt.businessName, shop);
        QCOMPARE(receipt.vatRegistered, vatRegistered);
        QCOMPARE(qRound64(receipt.total * 100), total);

        // The receipt: each line as worked out above, its band on paper only
        // where the shop charges VAT, and the VAT summary per band.
        QCOMPARE(receipt.lines.size(), expected.size());
        const QStringList paper = layoutReceipt(receipt).texts();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const Expected &want = expected.at(i);
            const ReceiptData::Line &line = receipt.lines.at(i);
            QCOMPARE(line.name, want.name);
            QCOMPARE(line.band, want.band);
            QCOMPARE(line.discount, want.discount);
            QCOMPARE(line.cartShare, want.cartShare);
            QCOMPARE(line.totalCents(), want.total);
            const QString amount = paperMoney(want.quantity * want.listPrice);
            QVERIFY2(paper.contains(vatRegistered ? amount + QLatin1Char(' ') + want.band : amount),
                qPrintable(amount + " not in " + paper.join(" | ")));
        }
        QCOMPARE(paper.contains(QStringLiteral("VAT summary")), vatRegistered);
        QList<ReceiptData::BandSummary> summary;
        for (const auto &[band, figures] : bands) {
            summary.append({band, figures.first, figures.second});
            const qsizetype row = paper.indexOf(vatBandLabel(band));
            QCOMPARE(row >= 0, vatRegistered);
            if (vatRegistered)
                QCOMPARE(paper.mid(row + 1, 2), QStringList({paperMoney(figures.first), paperMoney(figures.second)}));
        }
        QCOMPARE(receipt.vatSummary(), summary);
        for (const QString &text : paper)
            QVERIFY2(!QRegularExpression(QStringLiteral("\\d [A-E]$")).match(text).hasMatch() || vatRegistered,
                qPrintable(text));

        // The sale to the service, then the shift closed by keys, counted right.
        e2e.context().shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(
            e2e.context().shop().status() == QLatin1String("idle") && e2e.context().shop().pending() == 0, 20000);
        // Back from the search over the header's buttons, past the tiles.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        for (int i = 0; i < 8 && e2e.focused()->objectName() != QLatin1String("shiftButton"); ++i)
            e2e.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("shiftButton"));
        e2e.press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(e2e.item(QStringLiteral("countedCashField")), 10000);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("countedCashField"));
        const QString counted = paperMoney(200000 + total);
        e2e.type(counted);
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(till->closeForm()->closed(), 10000);

        // The day: its Z's figures are the sale's.
        QVERIFY(e2e.tabTo(QStringLiteral("closeDayButton")));
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(day->stage(), ZReportsModel::ClosingDay);
        QTRY_VERIFY(day->canSubmit());
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(day->stage(), ZReportsModel::ShowingZ);
        const ZReport z = *day->shown();
        QVERIFY(z.isZ());
        QCOMPARE(z.number, QStringLiteral("Z-%1-0001").arg(sale.receipt_number.section(QLatin1Char('-'), 0, 0)));
        QCOMPARE(z.figures.sale_count, 1);
        QCOMPARE(z.figures.gross_sales, textFromCents(gross));
        QCOMPARE(z.figures.discounts, textFromCents(discounts));
        QCOMPARE(z.figures.net_sales, textFromCents(total));
        QCOMPARE(z.figures.cash, textFromCents(total));
        QStringList zBands;
        for (const ZBandTotal &band : z.figures.vat_bands)
            zBands << QStringList {band.band, band.taxable, band.vat}.join('|');
        QStringList saleBands;
        qint64 vat = 0;
        for (const auto &[band, figures] : bands) {
            saleBands << QStringList {band, textFromCents(figures.first), textFromCents(figures.second)}.join('|');
            vat += figures.second;
        }
        QCOMPARE(zBands, saleBands);
        QCOMPARE(z.figures.vat_total, textFromCents(vat));

        // Printed from the dialog by Enter.
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(printed.size(), 1);
        const QStringList zPaper = printed.first();
        for (const QString &line :
            {QStringLiteral("Z REPORT ") + z.number, QStringLiteral("Gross sales  ") + paperMoney(gross),
                QStringLiteral("Discounts  ") + paperMoney(discounts),
                QStringLiteral("Net sales (KES)  ") + paperMoney(total),
                QStringLiteral("Total VAT  ") + paperMoney(vat), QStringLiteral("Counted cash  ") + counted,
                QStringLiteral("Difference  0.00")})
            QVERIFY2(zPaper.contains(line), qPrintable(line + " not in " + zPaper.join(" | ")));
        e2e.press(Qt::Key_Escape);
        QTRY_COMPARE(day->stage(), ZReportsModel::Closed);
        QVERIFY(e2e.waitFor(QStringLiteral("shiftGate")));

        // What the service keeps: the sale line by line, and the Z.
        QTRY_VERIFY_WITH_TIMEOUT(
            e2e.context().shop().status() == QLatin1String("idle") && e2e.context().shop().pending() == 0, 20000);
        SqlBridge reader(e2e.service().dataDir());
        const QString db = reader.load(QStringLiteral("sqlite:tendaro-service.db"));
        const QList<QVariantMap> sales = reader.select(db,
            QStringLiteral("SELECT id, receipt_number, total_cents, discount_cents, discount_reason FROM sales WHERE "
                           "client_local_id = $1"),
            {sale.client_local_id});
        QCOMPARE(sales.size(), 1);
        const QVariantMap kept = sales.first();
        QCOMPARE(kept.value(QStringLiteral("receipt_number")).toString(), sale.receipt_number);
        QCOMPARE(kept.value(QStringLiteral("total_cents")).toLongLong(), total);
        QCOMPARE(kept.value(QStringLiteral("discount_cents")).toLongLong(), kCartAmount);
        QCOMPARE(kept.value(QStringLiteral("discount_reason")).toString(), QStringLiteral("Regular"));
        QStringList keptLines;
        for (const QVariantMap &row : reader.select(db,
                 QStringLiteral("SELECT product_name, quantity, list_price_cents, discount_cents, cart_share_cents, "
                                "vat_band, vat_cents, "
                                "line_total_cents FROM sale_items WHERE sale_id = $1 ORDER BY rowid"),
                 {kept.value(QStringLiteral("id"))}))
            keptLines << QStringList {row.value(QStringLiteral("product_name")).toString(),
                QString::number(row.value(QStringLiteral("quantity")).toDouble()),
                row.value(QStringLiteral("list_price_cents")).toString(),
                row.value(QStringLiteral("discount_cents")).toString(),
                row.value(QStringLiteral("cart_share_cents")).toString(),
                row.value(QStringLiteral("vat_band")).toString(), row.value(QStringLiteral("vat_cents")).toString(),
                row.value(QStringLiteral("line_total_cents")).toString()}
                             .join('|');
        QStringList wantLines;
        for (const Expected &line : expected)
            wantLines << QStringList {line.name, QString::number(line.quantity), QString::number(line.listPrice),
                QString::number(line.discount), QString::number(line.cartShare), line.band, QString::number(line.vat),
                QString::number(line.total)}
                             .join('|');
        QCOMPARE(keptLines, wantLines);
        const QList<QVariantMap> zs
            = reader.select(db, QStringLiteral("SELECT number, net_cents, vat_cents FROM z_reports"));
        QCOMPARE(zs.size(), 1);
        QCOMPARE(zs.first().value(QStringLiteral("number")).toString(), z.number);
        QCOMPARE(zs.first().value(QStringLiteral("net_cents")).toLongLong(), total);
        QCOMPARE(zs.first().value(QStringLiteral("vat_cents")).toLongLong(), vat);
    }
};

QTEST_MAIN(tst_E2eShopDay)
#include "tst_E2eShopDay.moc"
