#include "pos/Code128.h"
#include "pos/Ean13.h"
#include "pos/LabelPrinter.h"
#include "pos/Labels.h"
#include "support/QrScan.h"

#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace tendaro;

namespace {

// The modules drawn as a picture a scanner can read: 4 pixels a module,
// with quiet zones, so zbar checks the encoding independently.
QImage drawnModules(const QString &modules)
{
    constexpr int module = 4;
    QImage image((int(modules.size()) + 40) * module, 120, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < modules.size(); ++i) {
        if (modules.at(i) == QLatin1Char('1'))
            painter.fillRect((20 + i) * module, 10, module, 100, Qt::black);
    }
    return image;
}

const QList<labels::Label> kFixture {
    {QStringLiteral("Sugar 1kg"), QStringLiteral("KES 150.00"), QStringLiteral("5901234123457"), 2},
    {QStringLiteral("Chai \"Mix\"_^"), QStringLiteral("KES 20.00"), QStringLiteral("TM-01"), 1},
};

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ean13Encodes_data()
    {
        QTest::addColumn<QString>("code");
        // One code for each first digit's parity pattern, from goods and books.
        QTest::newRow("first 0") << QStringLiteral("0012345678905");
        QTest::newRow("first 4") << QStringLiteral("4006381333931");
        QTest::newRow("first 5") << QStringLiteral("5901234123457");
        QTest::newRow("first 9") << QStringLiteral("9780201379624");
        QTest::newRow("first 6") << QStringLiteral("6001007011222");
        QTest::newRow("shop's own") << QStringLiteral("2900000000018");
        QTest::newRow("check 0") << QStringLiteral("8712345678050");
    }
    void ean13Encodes()
    {
        QFETCH(QString, code);
        QCOMPARE(ean13::checkDigit(QStringView(code).first(12)), code.back().unicode() - '0');
        QCOMPARE(ean13::withCheckDigit(QStringView(code).first(12)), code);
        QVERIFY(ean13::isValid(code));
        const QString modules = ean13::modules(code);
        QCOMPARE(modules.size(), 95);
        QVERIFY(modules.startsWith(QLatin1String("101")) && modules.endsWith(QLatin1String("101")));
        QCOMPARE(modules.mid(45, 5), QStringLiteral("01010"));
        QCOMPARE(testing::scannedBarcodes(drawnModules(modules)), QStringList {code});
        QCOMPARE(labels::symbologyOf(code), labels::Symbology::Ean13);
    }

    void ean13RefusesWhatIsNoCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong check digit") << QStringLiteral("5901234123458");
        QTest::newRow("twelve digits") << QStringLiteral("590123412345");
        QTest::newRow("fourteen digits") << QStringLiteral("59012341234570");
        QTest::newRow("a letter") << QStringLiteral("59012341234A7");
        QTest::newRow("empty") << QString();
    }
    void ean13RefusesWhatIsNoCode()
    {
        QFETCH(QString, code);
        QVERIFY(!ean13::isValid(code));
        QVERIFY(ean13::modules(code).isEmpty());
        QCOMPARE(ean13::checkDigit(u"59012341234A"), -1);
        QCOMPARE(ean13::checkDigit(u"5901234"), -1);
    }

    void otherBarcodesAreCode128_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("symbology");
        QTest::newRow("letters") << QStringLiteral("TM-01") << int(labels::Symbology::Code128);
        QTest::newRow("eight digits") << QStringLiteral("12345670") << int(labels::Symbology::Code128);
        QTest::newRow("bad check digit") << QStringLiteral("5901234123458") << int(labels::Symbology::Code128);
        QTest::newRow("none") << QString() << int(labels::Symbology::None);
        QTest::newRow("outside code set B") << QStringLiteral("Café") << int(labels::Symbology::None);
    }
    void otherBarcodesAreCode128()
    {
        QFETCH(QString, barcode);
        QFETCH(int, symbology);
        QCOMPARE(int(labels::symbologyOf(barcode)), symbology);
    }

    void receiptPrinterBytes()
    {
        const QByteArray sugar = QByteArray::fromHex("1b6101"
                                                     "1b4501")
            + "Sugar 1kg\n"
            + QByteArray::fromHex("1b4500"
                                  "1d2111")
            + "KES 150.00\n"
            + QByteArray::fromHex("1d2100"
                                  "1d6850 1d7702 1d4802 1d6b430d")
            + "5901234123457\n"
            + QByteArray::fromHex("1b6100"
                                  "1b6404 1d5601");
        const QByteArray chai = QByteArray::fromHex("1b6101"
                                                    "1b4501")
            + "Chai \"Mix\"_^\n"
            + QByteArray::fromHex("1b4500"
                                  "1d2111")
            + "KES 20.00\n"
            + QByteArray::fromHex("1d2100"
                                  "1b6101"
                                  "1d683c 1d7702 1d4802 1d6b4907")
            + "{BTM-01\n"
            + QByteArray::fromHex("1b6100"
                                  "1b6100"
                                  "1b6404 1d5601");
        QCOMPARE(labels::escPos(kFixture, {}), QByteArray::fromHex("1b40 1b7410") + sugar + sugar + chai);
        // Without the barcode or the name, only the price stays on the label.
        QCOMPARE(labels::escPos({kFixture.first()}, {false, true, false}),
            QByteArray::fromHex("1b40 1b7410 1b6101 1d2111") + "KES 150.00\n"
                + QByteArray::fromHex("1d2100 1b6100 1b6404 1d5601 1b6101 1d2111") + "KES 150.00\n"
                + QByteArray::fromHex("1d2100 1b6100 1b6404 1d5601"));
    }

    void labelPrinterBytes()
    {
        QCOMPARE(labels::zpl(kFixture, {}, {50, 30}),
            QByteArray("^XA^CI28^PW400^LL240\n"
                       "^FO16,16^A0N,24,24^FB368,1,0,L^FH^FDSugar 1kg^FS\n"
                       "^FO16,48^A0N,48,48^FH^FDKES 150.00^FS\n"
                       "^FO57,104^BY3^BEN,96,Y,N^FD590123412345^FS\n"
                       "^PQ2^XZ\n"
                       "^XA^CI28^PW400^LL240\n"
                       "^FO16,16^A0N,24,24^FB368,1,0,L^FH^FDChai \"Mix\"_5F_5E^FS\n"
                       "^FO16,48^A0N,48,48^FH^FDKES 20.00^FS\n"
                       "^FO65,104^BY3^BCN,96,Y,N,N^FH^FDTM-01^FS\n"
                       "^PQ1^XZ\n"));
        QCOMPARE(labels::tspl(kFixture, {}, {50, 30}),
            QByteArray("SIZE 50 mm,30 mm\r\nGAP 2 mm,0 mm\r\nCODEPAGE 1252\r\n"
                       "CLS\r\n"
                       "TEXT 16,16,\"3\",0,1,1,\"Sugar 1kg\"\r\n"
                       "TEXT 16,48,\"5\",0,1,1,\"KES 150.00\"\r\n"
                       "BARCODE 57,104,\"EAN13\",96,1,0,3,3,\"590123412345\"\r\n"
                       "PRINT 1,2\r\n"
                       "CLS\r\n"
                       "TEXT 16,16,\"3\",0,1,1,\"Chai \\[\"]Mix\\[\"]_^\"\r\n"
                       "TEXT 16,48,\"5\",0,1,1,\"KES 20.00\"\r\n"
                       "BARCODE 65,104,\"128\",96,1,0,3,3,\"TM-01\"\r\n"
                       "PRINT 1,1\r\n"));
        // A bare barcode label moves the bars up and gives them the height.
        QCOMPARE(labels::zpl({kFixture.first()}, {false, false, true}, {40, 25}),
            QByteArray("^XA^CI28^PW320^LL200\n^FO17,16^BY3^BEN,144,Y,N^FD590123412345^FS\n^PQ2^XZ\n"));
    }

    void networkLabelPrinterReceivesTheJob()
    {
        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
        QByteArray received;
        bool closed = false;
        connect(&printer, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = printer.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [&received, socket] { received += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [&closed] { closed = true; });
        });
        LabelPrinterSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = printer.serverPort();
        settings.language = QStringLiteral("tspl");
        const QByteArray job = settings.job(kFixture, {});
        QFuture<QString> sent = sendToLabelPrinter(settings.host, settings.port, job, 3000);
        QTRY_VERIFY(sent.isFinished() && closed);
        QCOMPARE(sent.result(), QString());
        QCOMPARE(received, job);

        // A printer that is not there is named so.
        const quint16 gone = printer.serverPort();
        printer.close();
        QFuture<QString> refused = sendToLabelPrinter(settings.host, gone, job, 3000);
        QTRY_VERIFY(refused.isFinished());
        QCOMPARE(refused.result(), kLabelPrinterNotAnswering);
    }

    void sheetReadsBackLabelByLabel()
    {
        QTemporaryDir dir;
        QList<labels::Label> list;
        for (int i = 0; i < 20; ++i)
            list.append({QStringLiteral("Product %1").arg(i), QStringLiteral("KES %1.00").arg(10 * i),
                ean13::withCheckDigit(QStringLiteral("29%1").arg(i + 1, 10, 10, QLatin1Char('0')))});
        list.append({QStringLiteral("Maize flour 2kg"), QStringLiteral("KES 210.00"), QStringLiteral("SKU-0042"), 3});
        list.append({QStringLiteral("On the second page"), QStringLiteral("KES 1.00"), QStringLiteral("SKU-9"), 1});
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QVERIFY(labels::writeSheet(pdf, list, {}));

        constexpr int dpi = 400;
        const std::optional<QImage> page = testing::pdfPage(pdf, dpi);
        if (!page)
            QSKIP("pdftoppm is not installed");
        QVERIFY(qAbs(page->width() - 210 / 25.4 * dpi) < 2);
        QStringList expected;
        for (const labels::Label &label : list) {
            for (int copy = 0; copy < label.copies && expected.size() < labels::kSheetLabels; ++copy)
                expected << label.barcode;
        }
        QStringList seen;
        const qreal dots = dpi / 25.4;
        for (int cell = 0; cell < labels::kSheetLabels; ++cell) {
            const QRectF mm = labels::sheetCell(cell);
            seen << testing::scannedBarcodes(page->copy(QRectF(mm.topLeft() * dots, mm.size() * dots).toRect()))
                        .join(u'|');
        }
        QCOMPARE(seen, expected);
    }

    void sheetGridFitsA4()
    {
        QCOMPARE(labels::sheetCell(0), QRectF(0, 0.5, 70, 37));
        QCOMPARE(labels::sheetCell(23), QRectF(140, 259.5, 70, 37));
        QCOMPARE(labels::sheetCell(24), labels::sheetCell(0));
    }
};

QTEST_MAIN(TestLabels)
#include "tst_Labels.moc"
