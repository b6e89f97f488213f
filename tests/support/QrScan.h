#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <zbar.h>

#include <initializer_list>
#include <optional>

namespace tendaro::testing {

// What zbar reads in the picture, of the symbologies given.
inline QStringList scannedSymbols(const QImage &picture, std::initializer_list<zbar::zbar_symbol_type_t> kinds)
{
    using namespace zbar; // its C interface, which C++ sees in a namespace
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const zbar_symbol_type_t kind : kinds)
        zbar_image_scanner_set_config(scanner, kind, ZBAR_CFG_ENABLE, 1);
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

// What zbar reads as QR codes in the picture.
inline QStringList scannedQr(const QImage &picture)
{
    return scannedSymbols(picture, {zbar::ZBAR_QRCODE});
}

// What zbar reads as EAN-13 or Code 128 barcodes in the picture. zbar
// reports copies of one code as one, so scan each label on its own.
inline QStringList scannedBarcodes(const QImage &picture)
{
    return scannedSymbols(picture, {zbar::ZBAR_EAN13, zbar::ZBAR_CODE128});
}

// The PDF's first page as a grey picture at a receipt printer's 203 dpi, or
// finer, through poppler's pdftoppm; nothing when it is not installed or fails.
inline std::optional<QImage> pdfPage(const QString &pdf, int dpi = 203)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QTemporaryDir dir;
    if (pdftoppm.isEmpty() || !dir.isValid())
        return std::nullopt;
    const QString png = dir.filePath(QStringLiteral("page"));
    if (QProcess::execute(pdftoppm,
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, png})
        != 0)
        return std::nullopt;
    QImage page(png + QStringLiteral(".png"));
    if (page.isNull())
        return std::nullopt;
    return page;
}

} // namespace tendaro::testing
