#include "VatBand.h"

namespace tendaro {

std::optional<QString> parseVatBand(const QString &text)
{
    const QString band = text.trimmed().toUpper();
    if (band.size() == 1 && band[0] >= QLatin1Char(VatBandLetter::Exempt) && band[0] <= QLatin1Char(VatBandLetter::Reduced))
        return band;
    return std::nullopt;
}

QString defaultVatBand(bool vatRegistered)
{
    return QString(QLatin1Char(vatRegistered ? VatBandLetter::Standard : VatBandLetter::NonVat));
}

} // namespace tendaro
