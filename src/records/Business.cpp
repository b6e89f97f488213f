#include "Business.h"

#include "RecordFields.h"
#include "VatBand.h"

namespace tendaro {

using namespace detail;

Business Business::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Business business;
    business.id = text(source, "id");
    business.name = text(source, "name", QStringLiteral("Business"));
    business.phone_number = text(source, "phone_number");
    business.currency = text(source, "currency", QStringLiteral("KES"));
    business.email = text(source, "email");
    // Only a real boolean true: a service that knows no VAT says nothing.
    business.vat_registered = source.value(QLatin1String("vat_registered")).toBool(false);
    business.default_vat_band
        = parseVatBand(text(source, "default_vat_band")).value_or(defaultVatBand(business.vat_registered));
    return business;
}

QJsonObject Business::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone_number"), phone_number},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("email"), email},
        {QStringLiteral("vat_registered"), vat_registered},
        {QStringLiteral("default_vat_band"), default_vat_band},
    };
}

} // namespace tendaro
