#include "QrCode.h"

#include <qrencode.h>

#include <memory>

namespace tendaro {

QrCode QrCode::encode(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!symbol || symbol->width <= 0)
        return {};
    QrCode code;
    code.m_size = symbol->width;
    code.m_modules.resize(qsizetype(symbol->width) * symbol->width);
    for (qsizetype i = 0; i < code.m_modules.size(); ++i)
        code.m_modules[i] = char(symbol->data[i] & 1); // the other bits say what kind of module it is
    return code;
}

bool QrCode::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_modules.at(qsizetype(y) * m_size + x) != 0;
}

QImage QrCode::toImage(int moduleSize, int quietZone) const
{
    if (isNull() || moduleSize < 1 || quietZone < 0)
        return {};
    const int side = (m_size + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < side; ++y) {
        uchar *line = image.scanLine(y);
        const int row = y / moduleSize - quietZone;
        for (int x = 0; x < side; ++x) {
            if (isDark(x / moduleSize - quietZone, row))
                line[x] = 0;
        }
    }
    return image;
}

} // namespace tendaro
