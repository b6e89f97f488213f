#include "pos/EscPos.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillCheckout.h"
#include "pos/TillPrinting.h"
#include "pos/TillRules.h"
#include "platform/KeyValueSettings.h"
#include "records/Business.h"
#include "records/Sale.h"
#include "shell/Formatting.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace tendaro;

namespace {

// Takes a local wall time and returns it as UTC text. The receipt prints local time, so day 5 at
// 9:05 must read "05 Dec 2026 09:05" in whatever time zone the test runs.
QString localIso(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs);
}

// The figures agree with each other: 2 × 150 plus 1,234.50 is 1,534.50, the tenders add up to
// 1,600, and the change is 65.50. Keep them in step when changing one.
ReceiptData splitSale()
{
    ReceiptData receipt;
    receipt.number = "48213";
    receipt.businessName = "Duka la Mama";
    receipt.businessPhone = "0711000000";
    receipt.cashier = "Amina Wanjiku";
    receipt.customer = "Wanjiru";
    receipt.createdAt = localIso(5, 9, 5);
    receipt.lines = {{"Kabras Sugar 1kg", 2, 150}, {"Brookside Milk 500ml", 1, 1234.5}};
    receipt.total = 1534.5;
    receipt.tenders = {{"cash", 1000}, {"mpesa", 600}};
    // Not printed while there are tenders; it matters only once a test clears them.
    receipt.paymentMethod = "cash";
    receipt.change = 65.5;
    return receipt;
}

SaleItem item(const char *name, double quantity, const char *unit, const char *band, const char *list, const char *discount,
              const char *share, const char *total, const char *vat, const char *reason = "")
{
    SaleItem line;
    line.name = name;
    line.quantity = quantity;
    line.unit_price = unit;
    line.vat_band = band;
    line.list_price = list;
    line.discount = discount;
    line.cart_share = share;
    line.line_total = total;
    line.vat = vat;
    line.discount_reason = reason;
    return line;
}

// Sugar at 10 % off, fuel-type goods at a changed price, half a kilo of an
// exempt flour, and 50.00 off the cart shared over them by largest remainder.
Sale bandedSale(bool carried)
{
    Sale sale;
    sale.id = sale.client_local_id = "sale-7";
    sale.receipt_number = "03-000127";
    sale.created_at = localIso(5, 9, 5);
    sale.customer_name = "Wanjiru";
    sale.customer_tax_pin = "A012345678Z";
    sale.discount = "50.00";
    sale.discount_reason = "Loyal customer";
    sale.total = "820.00";
    sale.items = {item("Kabras Sugar 1kg", 2, "150.00", "B", "150.00", "30.00", "15.52", "254.48", "35.10", "Damaged pack"),
                  item("Paraffin 1L", 1, "500.00", "E", "520.00", "", "28.73", "471.27", "34.91"),
                  item("Maize flour (loose)", 0.5, "200.00", "A", "200.00", "", "5.75", "94.25", "0.00")};
    if (!carried) {
        // An older till's lines name their discounts but not their totals or VAT.
        for (SaleItem &line : sale.items)
            line.line_total = line.vat = QString();
    }
    sale.payments = {{"cash", "1000", {}}};
    return sale;
}

Business kenyanShop(bool registered)
{
    Business business;
    business.name = "Duka la Mama";
    business.phone_number = "0711000000";
    business.address = "Moi Avenue, Nairobi";
    business.tax_pin = "P051234567X";
    business.mpesa_till = "123456";
    business.vat_registered = registered;
    return business;
}

// Keeps what it was given and tells each print's end at once.
struct ToldPrinter final : ReceiptPrinter
{
    QList<ReceiptData> printed;
    bool failing = false;
    void print(const ReceiptData &receipt) override
    {
        printed << receipt;
        report(failing ? kPrinterNotAnswering : QString());
    }
};

// The page sizes a PDF declares, in points.
QList<QSizeF> mediaBoxes(const QByteArray &pdf)
{
    QList<QSizeF> boxes;
    // Expects the four numbers of the box as left, bottom, right and top, with an optional blank
    // inside the brackets.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Right minus left and top minus bottom, so the size is correct even when the box does not
        // start at zero.
        boxes << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return boxes;
}

} // namespace

// The receipt: what it says, where it stands on 80 mm paper, and the PDF a
// printer gets.
class tst_Receipt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The receipt of a charge: its number the one people read for the sale.
    void aChargeBecomesItsReceipt_data()
    {
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("localId");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("receiptNumber");
        QTest::newRow("synced: the server's number") << "4821" << "sale-1" << "4821" << QString();
        QTest::newRow("on this till: its own") << QString() << "sale-1" << "sale-1" << QString();
        QTest::newRow("neither: the record's id") << QString() << QString() << "s9" << QString();
        QTest::newRow("numbered by the till, synced or not") << "4821" << "sale-1" << "03-000127" << "03-000127";
    }

    void aChargeBecomesItsReceipt()
    {
        QFETCH(QString, serverId);
        QFETCH(QString, localId);
        QFETCH(QString, receiptNumber);
        ChargedSale charged;
        charged.sale.id = QStringLiteral("s9");
        charged.sale.receipt_number = receiptNumber;
        charged.sale.client_local_id = localId;
        if (!serverId.isEmpty())
            charged.sale.server_id = serverId;
        charged.sale.created_at = localIso(5, 9, 5);
        CartLine sugar;
        sugar.name = "Kabras Sugar 1kg";
        sugar.milli = 2000;
        sugar.unit_value = 150;
        CartLine unnamed;
        unnamed.unit_value = 0.5;
        charged.lines = {sugar, unnamed};
        charged.input.customer_name = "Wanjiru";
        charged.input.payments = {{"cash", "200", {}}, {"mpesa", "50.50", "QK12AB34CD"}};
        charged.paymentMethod = "cash";
        charged.change = 100;

        const ReceiptData receipt = receiptFor(charged, ReceiptShop{{}, "0711000000", "Amina Wanjiku"});
        QTEST(receipt.number, "number");
        QCOMPARE(displayNumber(charged.sale), receipt.number);
        QCOMPARE(receipt.receiptNumbered, !receiptNumber.isEmpty()); // printed large to read out
        QCOMPARE(receipt.businessName, QStringLiteral("Receipt")); // a business without a name
        QCOMPARE(receipt.businessPhone, QStringLiteral("0711000000"));
        QCOMPARE(receipt.cashier, QStringLiteral("Amina Wanjiku"));
        QCOMPARE(receipt.customer, QStringLiteral("Wanjiru"));
        QCOMPARE(receipt.createdAt, charged.sale.created_at);
        QCOMPARE(receipt.lines, (QList<ReceiptData::Line>{{"Kabras Sugar 1kg", 2, 150}, {"Item", 1, 0.5}}));
        QCOMPARE(receipt.total, 300.5);
        QCOMPARE(receipt.tenders, (QList<ReceiptData::Tender>{{"cash", 200, {}}, {"mpesa", 50.5, "QK12AB34CD"}}));
        QCOMPARE(receipt.paymentMethod, QStringLiteral("cash"));
        QCOMPARE(receipt.change, 100.0);
    }

    void aSplitSaleReadsTopToBottom()
    {
        const ReceiptLayout layout = layoutReceipt(splitSale());
        // In each row the amount comes before its label, as in "300.00" and then "Kabras Sugar
        // 1kg". The dividing rules add no text to this list.
        QCOMPARE(layout.texts().join('|'), QStringList({"Duka la Mama",
                                              "Tel: 0711000000",
                                              "05 Dec 2026 09:05",
                                              "Receipt #48213",
                                              "Served by Amina Wanjiku",
                                              "Customer: Wanjiru",
                                              "300.00", "Kabras Sugar 1kg", "2 × 150.00",
                                              "1,234.50", "Brookside Milk 500ml", "1 × 1,234.50",
                                              "1,534.50", "TOTAL (KES)",
                                              "1,000.00", "Cash",
                                              "600.00", "M-Pesa",
                                              "65.50", "Change",
                                              "Thank you for shopping with us!",
                                              "Powered by Tendaro"}).join('|'));
    }

    // The receipt speaks the language chosen for receipts, not the screen's;
    // its money stays "KES 1,234.50" in English digits.
    void aReceiptSpeaksItsOwnLanguage()
    {
        // The catalogue the program carries.
        const QString catalogue = QStringLiteral(":/i18n/pos_sw.qm");
        QVERIFY(QFile::exists(catalogue));
        QVERIFY(ReceiptWords::forLanguage("en").isEnglish());

        // Kiswahili on screen leaves an English receipt English.
        QTranslator screen;
        QVERIFY(screen.load(catalogue));
        QCoreApplication::installTranslator(&screen);
        const QStringList english = layoutReceipt(splitSale()).texts();
        QCOMPARE(till::shiftMethodLabel("cash"), "Pesa taslimu");
        QCOMPARE(till::itemCountText(1), "bidhaa 1");
        QCOMPARE(till::itemCountText(3), "bidhaa 3");
        QCoreApplication::removeTranslator(&screen);
        QVERIFY(english.contains("TOTAL (KES)"));
        QVERIFY(english.contains("Cash"));
        QVERIFY(english.contains("Thank you for shopping with us!"));

        ReceiptData receipt = splitSale();
        receipt.words = ReceiptWords::fromCatalogue(catalogue);
        QVERIFY(!receipt.words.isEnglish());
        const QStringList kiswahili = layoutReceipt(receipt).texts();
        QCOMPARE(kiswahili.size(), english.size());
        for (const auto &[en, sw] : {std::pair{"TOTAL (KES)", "JUMLA (KES)"}, std::pair{"Change", "Chenji"},
                                     std::pair{"Cash", "Pesa taslimu"}, std::pair{"Receipt #48213", "Risiti #48213"},
                                     std::pair{"Served by Amina Wanjiku", "Ulihudumiwa na Amina Wanjiku"},
                                     std::pair{"Thank you for shopping with us!", "Asante kwa kununua kwetu!"}}) {
            QCOMPARE(kiswahili.at(english.indexOf(QString::fromUtf8(en))), QString::fromUtf8(sw));
        }
        QVERIFY(kiswahili.contains("1,534.50"));
        QVERIFY(kiswahili.contains("M-Pesa"));

        const QByteArray slip = escpos::receipt(receipt, {escpos::kWideColumns, false});
        QVERIFY(slip.contains("JUMLA (KES)"));
        QVERIFY(!slip.contains("TOTAL"));

        // A catalogue that is not there prints in English.
        QVERIFY(ReceiptWords::fromCatalogue(QStringLiteral(":/i18n/pos_xx.qm")).isEnglish());
    }

    void aSaleWithoutTendersNamesHowItWasPaid()
    {
        ReceiptData receipt = splitSale();
        receipt.tenders.clear();
        // Without change the whole row disappears, rather than showing 0.00.
        receipt.change = 0;
        receipt.businessPhone.clear();
        receipt.customer.clear();
        receipt.paymentMethod = "mpesa";
        const QStringList texts = layoutReceipt(receipt).texts();
        QVERIFY(!texts.join('|').contains("Tel:"));
        QVERIFY(!texts.join('|').contains("Customer:"));
        QVERIFY(!texts.contains("Change"));
        const qsizetype paidBy = texts.indexOf("Paid by");
        // Also guards the next line: indexOf() gives -1 for a missing text, and at 0 there would
        // be no cell before it.
        QVERIFY(paidBy > 0);
        QCOMPARE(texts.at(paidBy - 1), QStringLiteral("M-Pesa")); // the amount cell comes first
    }

    // A saved sale's receipt: each line at its price with its band, its
    // discount on it, the cart's discount, the total to the cent and a VAT
    // summary per band, whether the lines carry their totals and VAT or not.
    void aRegisteredShopSumsEachBand_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::newRow("totals and VAT as the store keeps them") << true;
        QTest::newRow("worked out from the discounts") << false;
    }

    void aRegisteredShopSumsEachBand()
    {
        QFETCH(bool, carried);
        const ReceiptData receipt = receiptFor(bandedSale(carried), ReceiptShop::of(kenyanShop(true)));
        QCOMPARE(receipt.number, QStringLiteral("03-000127"));
        QVERIFY(receipt.receiptNumbered);
        QCOMPARE(receipt.total, 820.0);
        QCOMPARE(receipt.change, 180.0);
        const QList<ReceiptData::BandSummary> expected{{"A", 9425, 0}, {"B", 21938, 3510}, {"E", 43636, 3491}};
        QCOMPARE(receipt.vatSummary(), expected);
        qint64 lines = 0;
        for (const ReceiptData::Line &line : receipt.lines)
            lines += line.grossCents() - line.discount;
        QCOMPARE(lines - receipt.cartDiscount, 82000); // what the lines show adds up to the total

        const QString texts = layoutReceipt(receipt).texts().join('|');
        for (const char *part : {"|Moi Avenue, Nairobi|Tel: 0711000000|KRA PIN: P051234567X|Till 123456|",
                                 "|Receipt #03-000127|Customer: Wanjiru|Customer KRA PIN: A012345678Z|",
                                 "|300.00 B|Kabras Sugar 1kg|2 × 150.00|−30.00|Discount|Damaged pack|",
                                 "|500.00 E|Paraffin 1L|1 × 500.00|List price 520.00|",
                                 "|100.00 A|Maize flour (loose)|0.5 × 200.00|",
                                 "|−50.00|Cart discount|Loyal customer|820.00|TOTAL (KES)|",
                                 "|VAT summary|Taxable|VAT|A Exempt|94.25|0.00|B 16 %|219.38|35.10|E 8 %|436.36|34.91|70.01|Total VAT|"})
            QVERIFY2(texts.contains(QString::fromUtf8(part)), part);
        QVERIFY(!texts.contains("COPY"));
    }

    // A line's discount names its percent when it was given as one.
    void aLineDiscountNamesItsPercent_data()
    {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("label");
        QTest::newRow("an amount off") << -1 << "Discount";
        QTest::newRow("a whole percent") << 1000 << "Discount 10 %";
        QTest::newRow("a part of one") << 1250 << "Discount 12.5 %";
    }

    void aLineDiscountNamesItsPercent()
    {
        QFETCH(int, hundredths);
        ReceiptData receipt = receiptFor(bandedSale(true), ReceiptShop::of(kenyanShop(true)));
        if (hundredths >= 0)
            receipt.lines[0].discountPercent = hundredths;
        const QStringList texts = layoutReceipt(receipt).texts();
        const qsizetype at = texts.indexOf(QStringLiteral("−30.00"));
        QVERIFY(at > 0);
        QTEST(texts.at(at + 1), "label");
    }

    void aShopNotRegisteredForVatPrintsNoBands()
    {
        const ReceiptData receipt = receiptFor(bandedSale(true), ReceiptShop::of(kenyanShop(false)));
        const QStringList texts = layoutReceipt(receipt).texts();
        QVERIFY(texts.contains("300.00"));
        QVERIFY(texts.contains("KRA PIN: P051234567X"));
        QVERIFY(!texts.join('|').contains(" B"));
        QVERIFY(!texts.contains("VAT summary"));
        QVERIFY(!texts.contains("Total VAT"));
        QCOMPARE(texts.last(), QStringLiteral("Powered by Tendaro"));
    }

    // A reprint says COPY first and last, in each language.
    void aReprintSaysCopy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("copy");
        QTest::newRow("English") << "en" << "COPY";
        QTest::newRow("Kiswahili") << "sw" << "NAKALA";
    }

    void aReprintSaysCopy()
    {
        QFETCH(QString, language);
        QFETCH(QString, copy);
        ReceiptData receipt = receiptFor(bandedSale(true), ReceiptShop::of(kenyanShop(true)));
        receipt.words = ReceiptWords::forLanguage(language);
        receipt.copy = true;
        const QStringList texts = layoutReceipt(receipt).texts();
        QCOMPARE(texts.first(), copy);
        QCOMPARE(texts.last(), copy);
        QCOMPARE(texts.count(copy), 2);
    }

    // The last sale's first print is the original, every later one a copy;
    // a failed original leaves the next print the original.
    void onlyTheFirstPrintIsTheOriginal()
    {
        MemoryKeyValueSettings settings;
        settings.setValue(TillPrinting::kAutoPrintKey, "off");
        TillPrinting printing;
        printing.setSettings(&settings);
        auto owned = std::make_unique<ToldPrinter>();
        ToldPrinter *printer = owned.get();
        printing.setPrinter(std::move(owned));

        printing.setReceipt(receiptFor(bandedSale(true), ReceiptShop::of(kenyanShop(true))));
        printer->failing = true;
        printing.printReceipt(); // never reached paper
        printer->failing = false;
        printing.printReceipt();
        printing.printReceipt();
        printing.printReceipt();
        printing.setReceipt(splitSale());
        printing.printReceipt();
        printing.printCopy(splitSale());
        QList<bool> copies;
        for (const ReceiptData &printed : printer->printed)
            copies << printed.copy;
        QCOMPARE(copies, (QList<bool>{false, false, true, true, false, true}));
        QVERIFY(!printing.receipt()->copy);
    }

    // The paper is 80 mm wide with 4 mm kept free on both sides, so items lie between 4 and 76 mm.
    void theBlockIs72MillimetresOn80()
    {
        ReceiptData receipt = splitSale();
        receipt.number = "sale-00000000-0000-4000-8000-000000000001"; // wraps
        // Three at 19.99 make 59.97, the text by which the loop below finds this line's amount.
        receipt.lines.append({"A product with a name far too long for one line of a roll of paper", 3, 19.99});
        const ReceiptLayout layout = layoutReceipt(receipt);
        const double mm = ReceiptLayout::pxFromMm(1);
        QCOMPARE(layout.width, 80 * mm);
        // Follows the furthest right edge. Staying inside the limit is not enough: some item must
        // reach 76 mm exactly, or the block would be too narrow.
        double right = 0;
        for (const ReceiptLayout::Item &item : layout.items) {
            QVERIFY2(item.rect.left() >= 4 * mm - 0.01, qPrintable(item.text));
            QVERIFY2(item.rect.right() <= 76 * mm + 0.01, qPrintable(item.text));
            right = std::max(right, item.rect.right());
        }
        // Compared in whole hundredths of a pixel, so tiny rounding errors do not fail the test.
        QCOMPARE(qRound(right * 100), qRound(76 * mm * 100));
        QVERIFY(layout.items.first().rect.top() >= 2 * mm - 0.01);
        const ReceiptLayout::Item &first = layout.items.first();
        QCOMPARE(first.pixelSize, 15);
        QVERIFY(first.bold && first.centred);
        // The paper runs on for 6 mm below the last item.
        QCOMPARE(layout.height - layout.items.last().rect.bottom(), 6 * mm);

        // The long name wraps in its column; its amount stays on the first line, right-aligned.
        int nameLines = 0;
        // Filled in when the loop passes "59.97". As amounts come before names, it is already set
        // when the name is reached; a changed order would fail the check on a null pointer.
        const ReceiptLayout::Item *amount = nullptr;
        for (const ReceiptLayout::Item &item : layout.items) {
            if (item.text == QLatin1String("59.97"))
                amount = &item;
            if (!item.alignRight && !item.centred && item.pixelSize == 11 && item.text.startsWith("A product")) {
                ++nameLines;
                // At least 2 mm must stay free between the name column and the amount.
                QVERIFY(amount && item.rect.right() + 2 * mm <= amount->rect.left() + 0.01);
            }
        }
        QVERIFY(amount && amount->alignRight);
        QCOMPARE(nameLines, 1);
        int rules = 0;
        // Each comparison adds 1 for a rule and 0 for anything else.
        for (const ReceiptLayout::Item &item : layout.items)
            rules += item.kind == ReceiptLayout::Item::Rule;
        QCOMPARE(rules, 3);
    }

    void aPdfPrinterGetsOneEightyMillimetrePage()
    {
        // Has to outlive the printer and the file read below, because the directory is removed
        // with its contents when this object goes.
        QTemporaryDir dir;
        PdfReceiptPrinter printer(dir.path());
        const ReceiptData receipt = splitSale();
        printer.print(receipt);
        QCOMPARE(printer.files().size(), 1);
        QCOMPARE(printer.printed().first(), receipt);
        QFile file(printer.files().first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        const QList<QSizeF> pages = mediaBoxes(pdf);
        // A single page, however long the receipt; a roll has no page breaks.
        QCOMPARE(pages.size(), 1);
        QVERIFY(std::fabs(pages.first().width() - 80 / 25.4 * 72) < 1); // 226.8 pt
        // Goes from pixels to millimetres, to inches (25.4 mm) and to points (72 to the inch), so
        // the page must be as tall as the layout, within one point.
        const double height = ReceiptLayout::mmFromPx(layoutReceipt(receipt).height) / 25.4 * 72;
        QVERIFY(std::fabs(pages.first().height() - height) < 1);
    }
};

// Unlike the guiless variant, this one can start a GUI application, which Qt's fonts need.
QTEST_MAIN(tst_Receipt)
#include "tst_Receipt.moc"
