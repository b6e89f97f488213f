#pragma once

#include <QByteArray>
#include <QImage>

namespace tendaro {

// A QR code symbol (model 2, error correction M) of some bytes: the square of
// modules a scanner reads, without its quiet zone.
class QrCode
{
public:
    // Four modules of white on every side, as scanners expect.
    static constexpr int kQuietZone = 4;

    QrCode() = default;
    // The bytes in byte mode, in the smallest version that holds them; the
    // null code when they are empty or too long for any version.
    static QrCode encode(const QByteArray &data);

    bool isNull() const { return m_size == 0; }
    // Modules on a side (21 for version 1, 4 more per version).
    int size() const { return m_size; }
    int version() const { return m_size > 0 ? (m_size - 17) / 4 : 0; }
    bool isDark(int x, int y) const;

    // The symbol in black on white, moduleSize pixels a module, with a quiet
    // zone of quietZone modules around it; a null image for the null code.
    QImage toImage(int moduleSize = 1, int quietZone = kQuietZone) const;

private:
    int m_size = 0;
    QByteArray m_modules; // row by row, 1 for dark
};

} // namespace tendaro
