#include "VatBand.h"

namespace tendaro {

std::optional<QString> parseVatBand(const QString &text)
{
    const QString band = text.trimmed().toUpper();
    if (band.size() == 1 && band[0] >= QLatin1Char(VatBand::Exempt) && band[0] <= QLatin1Char(VatBand::Reduced))
        return band;
    return std::nullopt;
}

QString defaultVatBand(bool vatRegistered)
{
    return QString(QLatin1Char(vatRegistered ? VatBand::Standard : VatBand::NonVat));
}

} // namespace tendaro
