#include "Product.h"

#include "RecordFields.h"
#include "VatBand.h"

namespace tendaro {

using namespace detail;

namespace {
// Only a real boolean false switches these flags off; 0 or "false" do not.
bool flagDefaultTrue(const QJsonObject &source, const char *key)
{
    // A missing key gives an undefined value, which is not a boolean, so the flag stays on.
    const QJsonValue value = source.value(QLatin1String(key));
    return !(value.isBool() && !value.toBool());
}
} // namespace

Product Product::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Product product;
    static_cast<LocalIds &>(product) = LocalIds::read(source);
    product.name = text(source, "name");
    product.description = text(source, "description");
    product.category = text(source, "category", "category_name");
    product.price = text(source, "price", QStringLiteral("0"));
    product.cost_price = text(source, "cost_price", QStringLiteral("0"));
    product.stock_qty = number(source, "stock_qty");
    product.min_stock_level = number(source, "min_stock_level");
    product.unit = text(source, "unit", QStringLiteral("pcs"));
    product.barcode = text(source, "barcode");
    product.sku = text(source, "sku");
    product.is_trackable = flagDefaultTrue(source, "is_trackable");
    product.is_active = flagDefaultTrue(source, "is_active");
    product.vat_band = parseVatBand(text(source, "vat_band")).value_or(product.vat_band);
    product.updated_at = text(source, "updated_at");
    return product;
}

bool Product::soldByMeasure() const
{
    const QString u = unit.trimmed().toLower();
    return u == QLatin1String("kg") || u == QLatin1String("g") || u == QLatin1String("l") || u == QLatin1String("m");
}

QJsonObject Product::toJson() const
{
    QJsonObject object {
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("category"), category},
        {QStringLiteral("price"), price},
        {QStringLiteral("cost_price"), cost_price},
        {QStringLiteral("stock_qty"), stock_qty},
        {QStringLiteral("min_stock_level"), min_stock_level},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("barcode"), barcode},
        {QStringLiteral("sku"), sku},
        {QStringLiteral("is_trackable"), is_trackable},
        {QStringLiteral("is_active"), is_active},
        {QStringLiteral("vat_band"), vat_band},
        {QStringLiteral("updated_at"), updated_at},
    };
    writeTo(object);
    return object;
}

} // namespace tendaro
