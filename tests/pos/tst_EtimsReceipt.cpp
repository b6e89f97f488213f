#include "TillFixture.h"

#include "pos/EscPos.h"
#include "pos/QrCode.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPaper.h"
#include "pos/SalesModel.h"
#include "pos/TillPrinting.h"
#include "records/Business.h"
#include "records/CreditNote.h"
#include "records/Sale.h"
#include "store/LocalDatabase.h"
#include "store/SyncEngine.h"
#include "support/QrScan.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>


using namespace tendaro;
using namespace tendaro::testing;

namespace {

const QString kSignature = QStringLiteral("V249J6SDGQ7RXA2M");
const QString kInternalData = QStringLiteral("TE5BGHPZRYJK7XWQ4MUD2N6SCA");

QString verificationUrl(int length = 0)
{
    QString url = QStringLiteral(
                      "https://etims-sbx.kra.go.ke/common/link/etims/receipt/indexEtimsReceiptData?Data=P051234567X00")
        + kSignature;
    // A longer address, as another environment may give.
    while (url.size() < length)
        url += QStringLiteral("&x=") + QString::number(url.size());
    return url;
}

QString signedAtIso()
{
    return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 41)).toUTC().toString(Qt::ISODate);
}

QJsonObject signedEtims(const QString &url = verificationUrl())
{
    return {{"state", "signed"}, {"invoice_number", 152}, {"control_unit_id", "KRACU0100000001"},
        {"receipt_number", 152}, {"total_receipt_number", 153}, {"internal_data", kInternalData},
        {"signature", kSignature}, {"signed_at", signedAtIso()}, {"verification_url", url}};
}

Sale soldSale(const QJsonObject &etims = {})
{
    QJsonObject sale {{"id", "S2"}, {"client_local_id", "sale-7"}, {"receipt_number", "03-000127"},
        {"created_at", QDateTime(QDate(2026, 12, 5), QTime(9, 5)).toUTC().toString(Qt::ISODate)}, {"total", "300.00"},
        {"payment_method", "cash"},
        {"items",
            QJsonArray {QJsonObject {{"name", "Kabras Sugar 1kg"}, {"quantity", 2}, {"unit_price", "150.00"},
                {"line_total", "300.00"}, {"vat", "41.38"}, {"vat_band", "B"}}}},
        {"payments", QJsonArray {QJsonObject {{"method", "cash"}, {"amount", "500.00"}}}}};
    if (!etims.isEmpty())
        sale.insert("etims", etims);
    return Sale::fromJson(sale);
}

CreditNote creditNote(const QJsonObject &etims = {})
{
    QJsonObject note {{"client_local_id", "cn-1"}, {"receipt_number", "03-000128"}, {"sale_client_local_id", "sale-7"},
        {"sale_receipt_number", "03-000127"}, {"reason", "damaged"}, {"total", "150.00"},
        {"items",
            QJsonArray {QJsonObject {{"name", "Kabras Sugar 1kg"}, {"quantity", 1}, {"amount", "150.00"},
                {"vat", "20.69"}, {"vat_band", "B"}}}},
        {"tenders", QJsonArray {QJsonObject {{"method", "cash"}, {"amount", "150.00"}}}}};
    if (!etims.isEmpty())
        note.insert("etims", etims);
    return CreditNote::fromJson(note);
}

ReceiptShop shop(bool etims, const QString &pendingText = {})
{
    Business business;
    business.name = QStringLiteral("Duka la Mama");
    business.tax_pin = QStringLiteral("P051234567X");
    business.vat_registered = true;
    business.etims_enabled = etims;
    business.etims_pending_text = pendingText;
    return ReceiptShop::of(business, QStringLiteral("Amina Wanjiku"));
}

// The layout's text line by line, left to right, as it reads on paper.
QStringList paperLines(const ReceiptLayout &layout)
{
    QMap<int, QList<const ReceiptLayout::Item *>> lines;
    for (const ReceiptLayout::Item &item : layout.items) {
        if (item.kind == ReceiptLayout::Item::Text)
            lines[qRound(item.rect.top() * 10)] << &item;
    }
    QStringList texts;
    for (QList<const ReceiptLayout::Item *> &line : lines) {
        std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
        QStringList parts;
        for (const ReceiptLayout::Item *item : line)
            parts << item->text;
        texts << parts.join(QLatin1Char(' '));
    }
    return texts;
}

QList<const ReceiptLayout::Item *> qrItems(const ReceiptLayout &layout)
{
    QList<const ReceiptLayout::Item *> found;
    for (const ReceiptLayout::Item &item : layout.items) {
        if (item.kind == ReceiptLayout::Item::Qr)
            found << &item;
    }
    return found;
}

// The receipt as the painter lays it on paper (the PDF, a system printer
// and the preview all paint this way), at dots per inch.
QImage paper(const ReceiptData &receipt, double dpi)
{
    const ReceiptLayout layout = layoutReceipt(receipt);
    const double scale = dpi / 96;
    QImage image(qCeil(layout.width * scale), qCeil(layout.height * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintReceipt(painter, layout);
    painter.end();
    return image;
}

QByteArray qrFunction(char fn, const QByteArray &parameters)
{
    const qsizetype length = parameters.size() + 2;
    return QByteArray("\x1d(k", 3) + char(length & 0xff) + char(length >> 8) + '1' + fn + parameters;
}

} // namespace

// The receipt of a sale or credit note when the business has KRA sign its
// invoices: the line that says the invoice follows, and KRA's signed
// invoice with its verification QR code on paper, in a PDF, on screen and
// on a receipt printer.
class tst_EtimsReceipt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aQrCodeReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("moduleSize");
        QTest::newRow("verification address") << verificationUrl() << 1;
        QTest::newRow("long, large modules") << verificationUrl(400) << 3;
        QTest::newRow("one byte") << QStringLiteral("7") << 2;
    }
    void aQrCodeReadsBack()
    {
        QFETCH(QString, text);
        QFETCH(int, moduleSize);
        const QrCode code = QrCode::encode(text.toUtf8());
        QVERIFY(!code.isNull());
        QCOMPARE(code.size(), 17 + 4 * code.version());
        const QImage image = code.toImage(moduleSize);
        QCOMPARE(image.width(), (code.size() + 8) * moduleSize);
        // The quiet zone is white all round.
        for (int i = 0; i < image.width(); ++i) {
            QCOMPARE(qGray(image.pixel(i, 0)), 255);
            QCOMPARE(qGray(image.pixel(0, i)), 255);
            QCOMPARE(qGray(image.pixel(i, image.height() - 1)), 255);
        }
        QCOMPARE(scannedQr(image.scaled(image.size() * 4)), QStringList {text});
    }

    void nothingOrTooMuchMakesNoCode()
    {
        QVERIFY(QrCode::encode({}).isNull());
        QVERIFY(QrCode::encode(QByteArray(2400, 'a')).isNull()); // past version 40 at M
        QVERIFY(QrCode().toImage().isNull());
        QVERIFY(escpos::qrCode({}, 6).isEmpty());
        QVERIFY(escpos::qrCode(QByteArray(2400, 'a'), 6).isEmpty());
    }

    // Until KRA has signed, a business that issues KRA invoices prints that
    // the invoice follows, in its own words or the program's; a business
    // that issues none prints as ever.
    void thePendingLine_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("ownText");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line"); // empty: none

        QTest::newRow("off") << false << ""
                             << "Ignored"
                             << "en"
                             << "";
        QTest::newRow("not synced yet") << true << ""
                                        << ""
                                        << "en"
                                        << "KRA invoice to follow";
        QTest::newRow("waiting, own words") << true << "waiting"
                                            << "  Ask for your KRA invoice  "
                                            << "en"
                                            << "Ask for your KRA invoice";
        QTest::newRow("refused") << true << "refused"
                                 << ""
                                 << "en"
                                 << "KRA invoice to follow";
        QTest::newRow("Kiswahili") << true << "waiting"
                                   << ""
                                   << "sw"
                                   << "Ankara ya KRA itafuata";
    }
    void thePendingLine()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, state);
        QFETCH(QString, ownText);
        QFETCH(QString, language);
        QFETCH(QString, line);
        QJsonObject etims;
        if (!state.isEmpty())
            etims = {{"state", state}, {"code", "910"}, {"message", "Invalid item code"}};
        ReceiptData receipt = receiptFor(soldSale(etims), shop(enabled, ownText));
        receipt.words = ReceiptWords::forLanguage(language);
        ReceiptData before = receiptFor(soldSale(), shop(false));
        before.words = receipt.words;

        const QStringList texts = layoutReceipt(receipt).texts();
        const QByteArray slip = escpos::receipt(receipt, {escpos::kWideColumns, false});
        QVERIFY(qrItems(layoutReceipt(receipt)).isEmpty());
        QVERIFY(!slip.contains("\x1d(k"));
        if (line.isEmpty()) {
            QCOMPARE(layoutReceipt(receipt).items.size(), layoutReceipt(before).items.size());
            QCOMPARE(texts, layoutReceipt(before).texts());
            QCOMPARE(slip, escpos::receipt(before, {escpos::kWideColumns, false}));
            return;
        }
        QCOMPARE(texts.count(line), 1);
        QVERIFY(!texts.contains("SCU information"));
        // Below the totals and the VAT summary, above the barcode's number and the thanks.
        QVERIFY(texts.indexOf(line) > texts.indexOf(receipt.words.text("Receipt", "Total VAT")));
        QCOMPARE(texts.indexOf(line), texts.size() - 3);
        QVERIFY(slip.contains(escpos::encodeText(line)));
        // Everything else as before.
        QStringList rest = texts;
        rest.removeOne(line);
        QCOMPARE(rest, layoutReceipt(before).texts());
    }

    // KRA's signed invoice: the control unit, its invoice number, the data
    // and signature grouped to be read out, the time it signed, and the QR
    // code a customer checks it with. A credit note carries its own.
    void theSignedBlock_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("sale") << false << true;
        QTest::newRow("credit note") << true << true;
        // KRA's record stands even when the business has stopped sending since.
        QTest::newRow("sale, sending stopped since") << false << false;
    }
    void theSignedBlock()
    {
        QFETCH(bool, note);
        QFETCH(bool, enabled);
        const ReceiptData receipt = note ? receiptFor(creditNote(signedEtims()), shop(enabled, "Invoice to follow"))
                                         : receiptFor(soldSale(signedEtims()), shop(enabled, "Invoice to follow"));
        const ReceiptLayout layout = layoutReceipt(receipt);
        const QStringList texts = layout.texts();
        const QStringList lines = paperLines(layout);
        const qsizetype at = lines.indexOf("SCU information");
        QVERIFY(at > 0 && lines.at(at - 1).startsWith("Total VAT"));
        // The long codes go under their labels.
        QCOMPARE(lines.mid(at, 8),
            QStringList({"SCU information", "Date 05/12/2026", "Time 09:05:41", "SCU ID KRACU0100000001",
                "CU invoice no. KRACU0100000001/152", "Internal data", "TE5B-GHPZ-RYJK-7XWQ-4MUD-2N6S-CA",
                "Receipt signature V249-J6SD-GQ7R-XA2M"}));
        QVERIFY(!texts.contains("Invoice to follow"));
        QVERIFY(!texts.contains("KRA invoice to follow"));
        QCOMPARE(texts.last(), "Powered by Tendaro");

        const QList<const ReceiptLayout::Item *> qr = qrItems(layout);
        QCOMPARE(qr.size(), 1);
        QCOMPARE(qr.first()->text, verificationUrl());
        const QRectF square = qr.first()->rect;
        QCOMPARE(square.width(), square.height());
        QCOMPARE(qRound(square.center().x() * 100), qRound(layout.width / 2 * 100));
        // Between 30 and 45 mm: a phone reads it from arm's length, the roll holds it.
        QVERIFY2(square.width() >= ReceiptLayout::pxFromMm(30) && square.width() <= ReceiptLayout::pxFromMm(45),
            qPrintable(QString::number(ReceiptLayout::mmFromPx(square.width()))));
        // Under the signature, above the thanks.
        for (const ReceiptLayout::Item &item : layout.items) {
            if (item.text == QLatin1String("V249-J6SD-GQ7R-XA2M"))
                QVERIFY(item.rect.bottom() <= square.top());
            if (item.text == QLatin1String("Thank you for shopping with us!"))
                QVERIFY(item.rect.top() >= square.bottom());
        }
    }

    void aSignedBlockSpeaksKiswahili()
    {
        ReceiptData receipt = receiptFor(soldSale(signedEtims()), shop(true));
        receipt.words = ReceiptWords::forLanguage("sw");
        const QStringList texts = layoutReceipt(receipt).texts();
        for (const char *label : {"Taarifa za SCU", "Tarehe", "Saa", "Kitambulisho cha SCU", "Nambari ya ankara ya CU",
                 "Data ya ndani", "Sahihi ya risiti"})
            QVERIFY2(texts.contains(QString::fromUtf8(label)), label);
    }

    // A receipt printer draws the symbol itself from GS ( k: model 2, a
    // module size that fits the roll, error correction M, the address's
    // exact bytes stored with their count in pL pH, then printed, centred.
    void aReceiptPrinterGetsTheQrCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("columns");
        QTest::newRow("48 columns") << verificationUrl() << escpos::kWideColumns;
        QTest::newRow("over 252 bytes, 42 columns") << verificationUrl(300) << escpos::kNarrowColumns;
    }
    void aReceiptPrinterGetsTheQrCommands()
    {
        QFETCH(QString, url);
        QFETCH(int, columns);
        const ReceiptData receipt = receiptFor(soldSale(signedEtims(url)), shop(true));
        const QByteArray slip = escpos::receipt(receipt, {columns, false});

        const QByteArray data = url.toUtf8();
        const qsizetype stored = data.size() + 3;
        const QByteArray store = QByteArray("\x1d(k", 3) + char(stored & 0xff) + char(stored >> 8) + "1P0" + data;
        QCOMPARE(slip.count(store), 1);
        if (data.size() > 252)
            QCOMPARE(int(uchar(store.at(4))), 1); // pH counts the 256s

        const QByteArray sizeCommand = QByteArray("\x1d(k\x03\x00"
                                                  "1C",
            7);
        const qsizetype sizeAt = slip.indexOf(sizeCommand);
        QVERIFY(sizeAt > 0);
        const int dots = uchar(slip.at(sizeAt + sizeCommand.size()));
        const int modules = QrCode::encode(data).size() + 2 * QrCode::kQuietZone;
        // 3 to 8 dots a module, and no wider than 48 mm at 8 dots a millimetre.
        QVERIFY2(dots >= 3 && dots <= 8 && dots * modules <= 384, qPrintable(QString::number(dots)));

        const QByteArray sequence = QByteArray("\x1b"
                                               "a\x01",
                                        3)
            + qrFunction('A', QByteArray("2\x00", 2)) + qrFunction('C', QByteArray(1, char(dots)))
            + qrFunction('E', "1") + store + qrFunction('Q', "0") + "\n"
            + QByteArray("\x1b"
                         "a\x00",
                3);
        QCOMPARE(slip.count(sequence), 1);
        QVERIFY(slip.indexOf(sequence) > slip.indexOf(escpos::encodeText("V249-J6SD-GQ7R-XA2M")));
        QVERIFY(slip.indexOf(sequence) < slip.indexOf("Thank you"));

        // A label and its value share a line when both fit, else the value stands under it, to the right.
        const QByteArray number = "CU invoice no." + QByteArray(columns - 14 - 19, ' ') + "KRACU0100000001/152\n";
        QVERIFY(slip.contains(number));
        const QByteArray grouped = "TE5B-GHPZ-RYJK-7XWQ-4MUD-2N6S-CA";
        if (columns == escpos::kNarrowColumns)
            QVERIFY(slip.contains("Internal data\n" + QByteArray(columns - grouped.size(), ' ') + grouped + "\n"));
        else
            QVERIFY(slip.contains("Internal data" + QByteArray(columns - 13 - grouped.size(), ' ') + grouped + "\n"));
    }

    // The symbol as painted reads back as the verification address: on the
    // screen's scale, on a thermal head's, and in the PDF file.
    void thePaintedQrCodeScans_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::newRow("screen") << 96.0;
        QTest::newRow("preview scaled up") << 150.0;
        QTest::newRow("thermal head") << 203.0;
    }
    void thePaintedQrCodeScans()
    {
        QFETCH(double, dpi);
        const ReceiptData receipt = receiptFor(soldSale(signedEtims()), shop(true));
        const QImage image = paper(receipt, dpi);
        QCOMPARE(scannedQr(image), QStringList {verificationUrl()});
        // Crisp: every module whole pixels of black or white, none grey at its edge.
        const QRectF square = qrItems(layoutReceipt(receipt)).first()->rect;
        const QRect pixels(QPoint(qFloor(square.left() * dpi / 96), qFloor(square.top() * dpi / 96)),
            QPoint(qCeil(square.right() * dpi / 96), qCeil(square.bottom() * dpi / 96)));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                QVERIFY2(grey == 0 || grey == 255, qPrintable(QStringLiteral("%1 at %2,%3").arg(grey).arg(x).arg(y)));
            }
        }
        const ReceiptData note = receiptFor(creditNote(signedEtims(verificationUrl(200))), shop(true));
        QCOMPARE(scannedQr(paper(note, dpi)), QStringList {verificationUrl(200)});
    }

    // The sales list's preview paints the paper in a window, scaled to its width.
    void thePreviewShowsTheQrCode()
    {
        ReceiptPreview preview;
        preview.show(soldSale(signedEtims()), shop(true));
        QQuickWindow window;
        window.resize(420, 1100);
        ReceiptPaper sheet(window.contentItem());
        sheet.setWidth(390);
        sheet.setX(15);
        sheet.setPreview(&preview);
        sheet.setHeight(sheet.implicitHeight());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(scannedQr(window.grabWindow()), QStringList {verificationUrl()});
    }

    void thePdfQrCodeScans()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QTemporaryDir dir;
        PdfReceiptPrinter printer(dir.path());
        printer.print(receiptFor(soldSale(signedEtims()), shop(true)));
        QCOMPARE(printer.files().size(), 1);
        QFile pdf(printer.files().first());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Kept without loss: a JPEG's ringing would grey the modules' edges.
        QVERIFY(!pdf.readAll().contains("/DCTDecode"));
        const std::optional<QImage> page = pdfPage(printer.files().first());
        QVERIFY(page);
        QCOMPARE(scannedQr(*page), QStringList {verificationUrl()});
    }

    // The receipt printed at the sale says the invoice follows; once the
    // pull has brought KRA's signature, "Print again" prints the signed
    // invoice, and so does the sales list's reprint of it.
    void printAgainCarriesTheSignedInvoice()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        Business business;
        business.id = QStringLiteral("b1");
        business.name = QStringLiteral("Duka la Mama");
        business.etims_enabled = true;
        till.setBusiness(business, business.id);
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QTRY_COMPARE(f.printer->printed().size(), 1);
        QVERIFY(layoutReceipt(f.printer->printed().first()).texts().contains("KRA invoice to follow"));

        // Printed again before the service has signed: still the line.
        till.printing()->printReceipt();
        QCOMPARE(f.printer->printed().size(), 2);
        QVERIFY(f.printer->printed().last().copy);
        QVERIFY(f.printer->printed().last().etims.isEmpty());

        QJsonObject pulled = till.lastSale()->toJson();
        pulled.insert("id", "S2");
        pulled.insert("etims", signedEtims());
        LocalDatabase db(f.bridge, f.address);
        db.execute("DELETE FROM outbox"); // sent: a pull lays the service's copy over it
        SyncEngine(db, f.api, f.network)
            .mergeChanges("b1",
                QJsonObject {{"cursor", "c1"},
                    {"changes", QJsonArray {QJsonObject {{"entity_type", "sale"}, {"payload", pulled}}}}});
        const QString row = till.lastSale()->client_local_id;
        QCOMPARE(f.sql("SELECT count(*) AS n FROM sales").value(0).value("n").toInt(), 1);

        till.printing()->printReceipt();
        QCOMPARE(f.printer->printed().size(), 3);
        const ReceiptData again = f.printer->printed().last();
        QVERIFY(again.copy);
        QVERIFY(again.etims.isSigned());
        QCOMPARE(again.etims.verification_url, verificationUrl());
        const QStringList texts = layoutReceipt(again).texts();
        QVERIFY(texts.contains("SCU information"));
        QVERIFY(!texts.contains("KRA invoice to follow"));
        QCOMPARE(again.documentKey, row);

        // The sales list's row read before the pull: the preview reads the sale again.
        SalesModel sales;
        sales.setBusiness(business);
        auto pdf = std::make_unique<PdfReceiptPrinter>(f.dir.filePath("reprints"));
        PdfReceiptPrinter *reprints = pdf.get();
        sales.preview()->setPrinter(std::move(pdf));
        sales.setStore(f.store.get());
        Sale stale = *till.lastSale();
        QVERIFY(stale.etims.isEmpty());
        sales.openSale(stale);
        QVERIFY(sales.preview()->texts().contains("SCU information"));
        QCOMPARE(qrItems(sales.preview()->layout()).size(), 1);
        sales.preview()->reprint();
        QCOMPARE(reprints->printed().size(), 1);
        QVERIFY(reprints->printed().first().etims.isSigned());
    }

    // A credit note is printed again from its refund with KRA's invoice of
    // it, found among its sale's notes.
    void aCreditNoteReprintFindsItsSignature()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        CreditNoteInput input;
        input.sale_key = till.lastSale()->client_local_id;
        input.lines = {{0, 1, true}};
        input.tenders = {SalePayment {"cash", "20.00", {}}};
        input.reason = "damaged";
        const CreditNote note = run(f.store->createCreditNote(input));
        const ReceiptData receipt = receiptFor(note, shop(true));
        QVERIFY(awaitsEtims(receipt));
        QCOMPARE(run(storedEtims(f.store.get(), receipt)), std::optional<EtimsStatus>(EtimsStatus {}));

        QJsonObject pulled = note.toJson();
        pulled.insert("id", "S3");
        pulled.insert("etims", signedEtims());
        LocalDatabase db(f.bridge, f.address);
        db.execute("DELETE FROM outbox");
        SyncEngine(db, f.api, f.network)
            .mergeChanges("b1",
                QJsonObject {{"cursor", "c1"},
                    {"changes", QJsonArray {QJsonObject {{"entity_type", "credit_note"}, {"payload", pulled}}}}});
        const std::optional<EtimsStatus> stored = run(storedEtims(f.store.get(), receipt));
        QVERIFY(stored && stored->isSigned());
        QCOMPARE(stored->signature, kSignature);

        // Another note of the sale is not this one; no store says nothing.
        ReceiptData other = receipt;
        other.documentKey = QStringLiteral("cn-elsewhere");
        QCOMPARE(run(storedEtims(f.store.get(), other)), std::nullopt);
        QCOMPARE(run(storedEtims(nullptr, receipt)), std::nullopt);
    }
};

QTEST_MAIN(tst_EtimsReceipt)
#include "tst_EtimsReceipt.moc"
