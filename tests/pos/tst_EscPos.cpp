#include "pos/EscPos.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReceiptPrinterForm.h"
#include "platform/KeyValueSettings.h"
#include "support/FakeReceiptPrinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

ReceiptData sale(const QList<ReceiptData::Tender> &tenders, double change = 0)
{
    ReceiptData receipt;
    receipt.number = "48213";
    receipt.businessName = "Duka la Mama";
    receipt.businessPhone = "0711000000";
    receipt.cashier = "Amina Wanjiku";
    receipt.createdAt = QDateTime(QDate(2026, 12, 5), QTime(9, 5)).toUTC().toString(Qt::ISODateWithMs);
    receipt.lines = {{"Kabras Sugar 1kg", 2, 150}, {"Brookside Milk 500ml", 1, 1234.5}};
    receipt.total = 1534.5;
    receipt.tenders = tenders;
    receipt.paymentMethod = tenders.isEmpty() ? "cash" : tenders.first().method;
    receipt.change = change;
    return receipt;
}

// The printed lines of a stream, its commands left out.
QStringList printedLines(const QByteArray &bytes)
{
    QStringList lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == 0x1b) {
            const char op = i + 1 < bytes.size() ? bytes.at(i + 1) : 0;
            i += op == '@' ? 1 : op == 'p' ? 4 : 2;
        } else if (c == 0x1d) {
            i += 2;
        } else if (c == '\n') {
            lines << QString::fromLatin1(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

struct Answer
{
    QString problem;
    bool arrived = false;
};

void watch(ReceiptPrinter &printer, Answer &answer)
{
    printer.setReport([&answer](const QString &problem) {
        answer.problem = problem;
        answer.arrived = true;
    });
}

} // namespace

// Receipts as ESC/POS streams, and the printers they are sent to.
class tst_EscPos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDrawerOpensOnlyForCashWhenAsked_data()
    {
        QTest::addColumn<ReceiptData>("receipt");
        QTest::addColumn<bool>("drawerSetting");
        QTest::addColumn<bool>("pulse");
        QTest::newRow("cash") << sale({{"cash", 2000}}, 465.5) << true << true;
        QTest::newRow("cash, setting off") << sale({{"cash", 2000}}, 465.5) << false << false;
        QTest::newRow("M-Pesa") << sale({{"mpesa", 1534.5}}) << true << false;
        QTest::newRow("split with cash") << sale({{"mpesa", 1000}, {"cash", 600}}, 65.5) << true << true;
        QTest::newRow("no amounts, paid in cash") << sale({}) << true << true;
    }

    void theDrawerOpensOnlyForCashWhenAsked()
    {
        QFETCH(ReceiptData, receipt);
        QFETCH(bool, drawerSetting);
        QFETCH(bool, pulse);
        const QByteArray bytes = escpos::receipt(receipt, {escpos::kWideColumns, drawerSetting});
        QVERIFY(bytes.startsWith(escpos::initialise() + escpos::codePage1252()));
        QVERIFY(bytes.contains(escpos::feedAndCut()));
        QCOMPARE(bytes.contains(escpos::drawerPulse()), pulse);
        if (pulse) // after the cut, once
            QVERIFY(bytes.endsWith(escpos::feedAndCut() + escpos::drawerPulse()));
    }

    void aSplitSaleReadsAsOnPaper_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("48") << 48;
        QTest::newRow("42") << 42;
    }

    void aSplitSaleReadsAsOnPaper()
    {
        QFETCH(int, columns);
        const ReceiptData receipt = sale({{"cash", 1000}, {"mpesa", 600}}, 65.5);
        const QStringList lines = printedLines(escpos::receipt(receipt, {columns, false}));
        for (const QString &line : lines)
            QVERIFY2(line.size() <= columns, qPrintable(line));
        const QString rule(columns, '-');
        auto row = [columns](const QString &label, const QString &amount) {
            return label.leftJustified(columns - amount.size()) + amount;
        };
        QCOMPARE(lines, QStringList({"Duka la Mama", "Tel: 0711000000", "05 Dec 2026 09:05", "Receipt #48213",
                                     "Served by Amina Wanjiku", rule,
                                     row("Kabras Sugar 1kg", "300.00"), "  2 × 150.00",
                                     row("Brookside Milk 500ml", "1,234.50"), "  1 × 1,234.50", rule,
                                     row("TOTAL (KES)", "1,534.50"), row("Cash", "1,000.00"), row("M-Pesa", "600.00"),
                                     row("Change", "65.50"), rule, "Thank you for shopping with us!",
                                     "Powered by Tendaro"}));
        // The same words as the printed receipt.
        const QString all = lines.join('\n');
        for (const QString &text : layoutReceipt(receipt).texts())
            QVERIFY2(all.contains(text), qPrintable(text));
    }

    // A registered shop's reprint carries what the paper one does: its KRA
    // PIN, the customer's, the receipt number, the discounts, the bands and
    // COPY, every line within the printer's width in either language.
    void aKenyanReprintKeepsToTheWidth_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("columns");
        QTest::newRow("English, 48") << "en" << 48;
        QTest::newRow("Kiswahili, 42") << "sw" << 42;
    }

    void aKenyanReprintKeepsToTheWidth()
    {
        QFETCH(QString, language);
        QFETCH(int, columns);
        ReceiptData receipt = sale({{"cash", 2000}}, 465.5);
        receipt.number = "03-000127";
        receipt.receiptNumbered = true;
        receipt.taxPin = "P051234567X";
        receipt.customerTaxPin = "A012345678Z";
        receipt.vatRegistered = true;
        receipt.lines = {{"Kabras Sugar 1kg", 2, 150, "B", {}, 3000, {}, "Damaged pack", 1552, 25448, 3510},
                         {"Maize flour (loose)", 0.5, 200, "A", {}, 0, {}, {}, 575, 9425, 0},
                         {"Paraffin 1L", 1, 500, "C"}};
        receipt.total = 848.73;
        receipt.cartDiscount = 2127;
        receipt.copy = true;
        receipt.words = ReceiptWords::forLanguage(language);
        const QStringList lines = printedLines(escpos::receipt(receipt, {columns, false}));
        for (const QString &line : lines)
            QVERIFY2(line.size() <= columns, qPrintable(line));
        const QString all = lines.join('\n');
        for (const QString &text : layoutReceipt(receipt).texts())
            QVERIFY2(all.contains(QString(text).replace(QChar(0x2212), '-')), qPrintable(text));
        for (const char *part : {"P051234567X", "A012345678Z", "#03-000127", "300.00 B", "-30.00", "-21.27"})
            QVERIFY2(all.contains(part), part);
        const QString copy = language == "sw" ? "NAKALA" : "COPY";
        QCOMPARE(lines.first().trimmed(), copy);
        QCOMPARE(lines.last().trimmed(), copy);
    }

    void aLongNameWrapsBesideItsAmount()
    {
        ReceiptData receipt = sale({{"cash", 5000}});
        receipt.lines = {{"Menengai Cream Bar Soap Extra Large Family Pack Supersaverpackofsix", 1, 4500}};
        const QStringList lines = printedLines(escpos::receipt(receipt, {42, false}));
        const int at = int(lines.indexOf(QString(42, '-'))) + 1;
        QCOMPARE(lines.mid(at, 4), QStringList({QString("Menengai Cream Bar Soap Extra").leftJustified(34) + "4,500.00",
                                                "Large Family Pack",
                                                "Supersaverpackofsix",
                                                "  1 × 4,500.00"}));
        QCOMPARE(escpos::wrapText("Supercalifragilistic", 8), QStringList({"Supercal", "ifragili", "stic"}));
    }

    void textCannotCarryCommands()
    {
        // A product named with control characters prints them as nothing.
        QCOMPARE(escpos::encodeText(QString("Tea\x1b@\x1dV") + QChar(0x01) + "—“ok” 5€ ✓"), QByteArray("Tea@V-\"ok\" 5\x80 ?"));
        QCOMPARE(escpos::encodeText("× é"), QByteArray("\xd7 \xe9"));
    }

    void aNetworkPrinterGetsTheWholeStream()
    {
        FakeReceiptPrinter fake;
        EscPosReceiptPrinter printer(fake.connection(), {48, true});
        Answer answer;
        watch(printer, answer);
        const ReceiptData receipt = sale({{"cash", 2000}}, 465.5);
        printer.print(receipt);
        QTRY_VERIFY(answer.arrived);
        QCOMPARE(answer.problem, QString());
        QCOMPARE(fake.bytes(), escpos::receipt(receipt, {48, true}));
        QCOMPARE(fake.statusRequests(), 1);
    }

    void printerFaultsAreToldNotWaitedOn_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("problem");
        QTest::newRow("never answers") << int(FakeReceiptPrinter::Behaviour::Silent) << kPrinterNotAnswering;
        QTest::newRow("hangs up mid-receipt") << int(FakeReceiptPrinter::Behaviour::HangUpAfter) << kPrinterClosed;
        QTest::newRow("nothing there") << -1 << kPrinterNotAnswering;
    }

    void printerFaultsAreToldNotWaitedOn()
    {
        QFETCH(int, behaviour);
        QFETCH(QString, problem);
        PrinterConnection connection;
        std::unique_ptr<FakeReceiptPrinter> fake;
        if (behaviour >= 0) {
            fake = std::make_unique<FakeReceiptPrinter>(FakeReceiptPrinter::Behaviour(behaviour), 40);
            connection = fake->connection();
        } else {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            connection.host = "127.0.0.1";
            connection.port = closed.serverPort();
        }
        EscPosReceiptPrinter printer(connection, {48, true});
        printer.setTimeout(400);
        Answer answer;
        watch(printer, answer);
        QElapsedTimer clock;
        clock.start();
        printer.print(sale({{"cash", 2000}}));
        QVERIFY(clock.elapsed() < 100); // the caller goes on at once
        QTRY_VERIFY_WITH_TIMEOUT(answer.arrived, 3000);
        QCOMPARE(answer.problem, problem);
        if (behaviour == int(FakeReceiptPrinter::Behaviour::HangUpAfter))
            QCOMPARE(fake->bytes().size(), 40);
    }

    void aDeviceFileGetsTheStream()
    {
        QTemporaryDir dir;
        PrinterConnection connection;
        connection.kind = PrinterConnection::Kind::Device;
        connection.device = dir.filePath("lp0");
        QFile(connection.device).open(QIODevice::WriteOnly);
        EscPosReceiptPrinter printer(connection, {42, false});
        Answer answer;
        watch(printer, answer);
        const ReceiptData receipt = sale({{"mpesa", 1534.5}});
        printer.print(receipt);
        QTRY_VERIFY(answer.arrived);
        QCOMPARE(answer.problem, QString());
        QFile written(connection.device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), escpos::receipt(receipt, {42, false}));

        connection.device = dir.filePath("missing/lp0");
        EscPosReceiptPrinter absent(connection, {42, false});
        Answer none;
        watch(absent, none);
        absent.print(receipt);
        QTRY_VERIFY(none.arrived);
        QCOMPARE(none.problem, "Receipt printer not found at " + connection.device);
    }

    void theSettingsPageKeepsItsChoicesAndPrintsATestPage()
    {
        MemoryKeyValueSettings settings;
        ReceiptPrinterForm form;
        form.setSettings(&settings);
        QCOMPARE(form.mode(), "system");
        QVERIFY(!form.receiptMode());
        QCOMPARE(form.connection(), "network");
        QCOMPARE(form.link(), ReceiptPrinterForm::NetworkLink);
        QCOMPARE(form.systemPrinterNote(),
                 "Receipts print straight away; \"Choose printer…\" after a sale picks another once.");
        form.setSystemPrinter("ask");
        QCOMPARE(form.systemPrinterNote(), "The print dialog opens for every receipt.");
        for (const auto &[word, link] : {std::pair{"serial", ReceiptPrinterForm::SerialLink},
                                         std::pair{"device", ReceiptPrinterForm::DeviceLink},
                                         std::pair{"carrier pigeon", ReceiptPrinterForm::NetworkLink}}) {
            form.setConnection(QString::fromUtf8(word));
            QCOMPARE(form.link(), link);
        }
        QCOMPARE(form.columns(), 48);
        QVERIFY(!form.openDrawer());
        QVERIFY(!ReceiptPrinterSettings::read(&settings).receiptPrinter);

        FakeReceiptPrinter fake;
        form.setMode("receipt");
        QVERIFY(form.receiptMode());
        form.setHost(" 127.0.0.1 ");
        form.setPort(QString::number(fake.port()));
        form.setColumns(42);
        form.setOpenDrawer(true);
        const ReceiptPrinterSettings kept = ReceiptPrinterSettings::read(&settings);
        QVERIFY(kept.receiptPrinter);
        QCOMPARE(kept.connection.host, "127.0.0.1");
        QCOMPARE(kept.connection.port, fake.port());
        QCOMPARE(kept.columns, 42);
        QVERIFY(kept.openDrawer);
        QCOMPARE(kept.language, "en");
        for (const auto &[asked, language] : {std::pair{"sw", "sw"}, std::pair{"fr", "en"}, std::pair{"sw", "sw"}}) {
            form.setReceiptLanguage(QString::fromUtf8(asked));
            QCOMPARE(form.receiptLanguage(), QString::fromUtf8(language));
        }

        form.printTestPage();
        QVERIFY(form.testing());
        QTRY_VERIFY(!form.testing());
        QVERIFY(!form.testFailed());
        QCOMPARE(form.testMessage(), "Test page sent to the receipt printer");
        QCOMPARE(fake.bytes(), escpos::testPage(42));
        QVERIFY(!fake.bytes().contains(escpos::drawerPulse()));

        form.setPort("70000");
        QCOMPARE(form.portError(), "Enter a port from 1 to 65535");
        FakeReceiptPrinter silent(FakeReceiptPrinter::Behaviour::Silent);
        form.setPort(QString::number(silent.port()));
        QCOMPARE(form.portError(), QString());
        form.setTimeout(300);
        form.printTestPage();
        QTRY_VERIFY(!form.testing());
        QVERIFY(form.testFailed());
        QCOMPARE(form.testMessage(), kPrinterNotAnswering);
    }
};

QTEST_MAIN(tst_EscPos)
#include "tst_EscPos.moc"
