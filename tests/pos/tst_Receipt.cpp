#include "pos/EscPos.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillCheckout.h"
#include "pos/TillRules.h"
#include "shell/Formatting.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace tendaro;

namespace {

QString localIso(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs);
}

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
    receipt.paymentMethod = "cash";
    receipt.change = 65.5;
    return receipt;
}

// The page sizes a PDF declares, in points.
QList<QSizeF> mediaBoxes(const QByteArray &pdf)
{
    QList<QSizeF> boxes;
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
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
        QTest::newRow("synced: the server's number") << "4821" << "sale-1" << "4821";
        QTest::newRow("on this till: its own") << QString() << "sale-1" << "sale-1";
        QTest::newRow("neither: the record's id") << QString() << QString() << "s9";
    }

    void aChargeBecomesItsReceipt()
    {
        QFETCH(QString, serverId);
        QFETCH(QString, localId);
        ChargedSale charged;
        charged.sale.id = QStringLiteral("s9");
        charged.sale.client_local_id = localId;
        if (!serverId.isEmpty())
            charged.sale.server_id = serverId;
        charged.sale.created_at = localIso(5, 9, 5);
        CartLine sugar;
        sugar.name = "Kabras Sugar 1kg";
        sugar.quantity = 2;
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
        receipt.change = 0;
        receipt.businessPhone.clear();
        receipt.customer.clear();
        receipt.paymentMethod = "mpesa";
        const QStringList texts = layoutReceipt(receipt).texts();
        QVERIFY(!texts.join('|').contains("Tel:"));
        QVERIFY(!texts.join('|').contains("Customer:"));
        QVERIFY(!texts.contains("Change"));
        const qsizetype paidBy = texts.indexOf("Paid by");
        QVERIFY(paidBy > 0);
        QCOMPARE(texts.at(paidBy - 1), QStringLiteral("M-Pesa")); // the amount cell comes first
    }

    void theBlockIs72MillimetresOn80()
    {
        ReceiptData receipt = splitSale();
        receipt.number = "sale-00000000-0000-4000-8000-000000000001"; // wraps
        receipt.lines.append({"A product with a name far too long for one line of a roll of paper", 3, 19.99});
        const ReceiptLayout layout = layoutReceipt(receipt);
        const double mm = ReceiptLayout::pxFromMm(1);
        QCOMPARE(layout.width, 80 * mm);
        double right = 0;
        for (const ReceiptLayout::Item &item : layout.items) {
            QVERIFY2(item.rect.left() >= 4 * mm - 0.01, qPrintable(item.text));
            QVERIFY2(item.rect.right() <= 76 * mm + 0.01, qPrintable(item.text));
            right = std::max(right, item.rect.right());
        }
        QCOMPARE(qRound(right * 100), qRound(76 * mm * 100));
        QVERIFY(layout.items.first().rect.top() >= 2 * mm - 0.01);
        const ReceiptLayout::Item &first = layout.items.first();
        QCOMPARE(first.pixelSize, 15);
        QVERIFY(first.bold && first.centred);
        QCOMPARE(layout.height - layout.items.last().rect.bottom(), 6 * mm);

        // The long name wraps in its column; its amount stays on the first line, right-aligned.
        int nameLines = 0;
        const ReceiptLayout::Item *amount = nullptr;
        for (const ReceiptLayout::Item &item : layout.items) {
            if (item.text == QLatin1String("59.97"))
                amount = &item;
            if (!item.alignRight && !item.centred && item.pixelSize == 11 && item.text.startsWith("A product")) {
                ++nameLines;
                QVERIFY(amount && item.rect.right() + 2 * mm <= amount->rect.left() + 0.01);
            }
        }
        QVERIFY(amount && amount->alignRight);
        QCOMPARE(nameLines, 1);
        int rules = 0;
        for (const ReceiptLayout::Item &item : layout.items)
            rules += item.kind == ReceiptLayout::Item::Rule;
        QCOMPARE(rules, 3);
    }

    void aPdfPrinterGetsOneEightyMillimetrePage()
    {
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
        QCOMPARE(pages.size(), 1);
        QVERIFY(std::fabs(pages.first().width() - 80 / 25.4 * 72) < 1); // 226.8 pt
        const double height = ReceiptLayout::mmFromPx(layoutReceipt(receipt).height) / 25.4 * 72;
        QVERIFY(std::fabs(pages.first().height() - height) < 1);
    }
};

QTEST_MAIN(tst_Receipt)
#include "tst_Receipt.moc"
