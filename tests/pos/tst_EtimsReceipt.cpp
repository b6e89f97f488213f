#include "pos/QrCode.h"

#include <QImage>
#include <QTest>

#include <zbar.h>

using namespace tendaro;

namespace {

const QString kSignature = QStringLiteral("V249J6SDGQ7RXA2M");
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

// What zbar reads as QR codes in the picture.
QStringList scannedQr(const QImage &picture)
{
    using namespace zbar; // its C interface, which C++ sees in a namespace
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QStringList texts;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
        texts << QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return texts;
}

} // namespace

// QR codes as receipts carry them, read back by a scanner.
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
    }
};

QTEST_MAIN(tst_EtimsReceipt)
#include "tst_EtimsReceipt.moc"
