#pragma once

#include <QString>

#include <optional>

namespace tendaro {

// The VAT band letters as KRA prints them: A exempt, B 16 %, C zero-rated,
// D non-VAT, E 8 %.
namespace VatBandLetter {
inline constexpr char Exempt = 'A';
inline constexpr char Standard = 'B';
inline constexpr char ZeroRated = 'C';
inline constexpr char NonVat = 'D';
inline constexpr char Reduced = 'E';
} // namespace VatBandLetter

// The band letter in capitals, or nothing when the text names no band.
std::optional<QString> parseVatBand(const QString &text);

// The band a product takes when none is given: standard for a VAT-registered
// business, non-VAT otherwise.
QString defaultVatBand(bool vatRegistered);

} // namespace tendaro
