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
    business.address = text(source, "address");
    business.tax_pin = text(source, "tax_pin");
    business.mpesa_till = text(source, "mpesa_till");
    business.mpesa_paybill = text(source, "mpesa_paybill");
    business.role = text(source, "role");
    business.etims_enabled = source.value(QLatin1String("etims_enabled")).toBool(false);
    business.etims_pending_text = text(source, "etims_pending_text");
    // Only a real boolean true: a service that knows no shared held sales says nothing.
    business.share_held_sales = source.value(QLatin1String("share_held_sales")).toBool(false);
    const QJsonObject limits = source.value(QLatin1String("discount_limits")).toObject();
    for (auto it = limits.begin(); it != limits.end(); ++it)
        if (it.value().isDouble())
            business.discount_limits.insert(it.key(), qBound(0, it.value().toInt(), 100));
    business.scale_barcodes = ScaleBarcodes::fromJson(source.value(QLatin1String("scale_barcodes")));
    return business;
}

QJsonObject Business::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone_number"), phone_number},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("email"), email},
        {QStringLiteral("vat_registered"), vat_registered},
        {QStringLiteral("default_vat_band"), default_vat_band},
    };
    const auto put = [&object](const char *key, const QString &value) {
        if (!value.isEmpty())
            object.insert(QLatin1String(key), value);
    };
    put("address", address);
    put("tax_pin", tax_pin);
    put("mpesa_till", mpesa_till);
    put("mpesa_paybill", mpesa_paybill);
    put("role", role);
    put("etims_pending_text", etims_pending_text);
    if (etims_enabled)
        object.insert(QStringLiteral("etims_enabled"), true);
    if (share_held_sales)
        object.insert(QStringLiteral("share_held_sales"), true);
    if (!discount_limits.isEmpty()) {
        QJsonObject limits;
        for (auto it = discount_limits.begin(); it != discount_limits.end(); ++it)
            limits.insert(it.key(), it.value());
        object.insert(QStringLiteral("discount_limits"), limits);
    }
    if (scale_barcodes != ScaleBarcodes())
        object.insert(QStringLiteral("scale_barcodes"), scale_barcodes.toJson());
    return object;
}

int Business::discountLimit(const QString &who) const
{
    // An unknown role (a service that names none) is not held here: the
    // service still refuses what the user may not do.
    if (who.isEmpty() || who == QLatin1String("owner"))
        return 100;
    return discount_limits.value(who, 0);
}

} // namespace tendaro
