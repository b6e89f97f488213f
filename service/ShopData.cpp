#include "ShopData.h"

#include "etims/InvoiceOutbox.h"

#include "records/SaleInput.h"
#include "records/TaxMath.h"

#include <QRegularExpression>

#include <cmath>

namespace tendaro::service {

namespace {

QString text(const QVariantMap &row, const char *key) { return row.value(QLatin1String(key)).toString(); }
// A NULL or absent column reads as 0 here, and so as a zero amount in money(). Where NULL means
// something else, such as a shift not yet counted, the caller tests isNull() first.
qint64 integer(const QVariantMap &row, const char *key) { return row.value(QLatin1String(key)).toLongLong(); }
QString money(const QVariantMap &row, const char *key) { return formatMoney(integer(row, key)); }
// A TOTAL() of cents, which SQLite answers as a real number.
qint64 summedCents(const QVariantMap &row, const char *key) { return clampCents(row.value(QLatin1String(key)).toDouble()); }

// Gives ids such as "prod-" followed by a new id, so that a record made without a till's id still
// has one to be found by.
QString newLocalId(ServiceCore &core, const QString &prefix) { return prefix + QLatin1Char('-') + core.newId(); }

QString clientLocalIdFrom(Fields &fields, ServiceCore &core, const QString &prefix)
{
    // The id sent by the till wins; a new one is made only when none was given. A request without
    // the id therefore gets a different one each time it is sent, and cannot be recognised as a
    // repeat.
    const QString given = fields.text(QStringLiteral("client_local_id"), false, 120);
    return given.isEmpty() ? newLocalId(core, prefix) : given;
}

// Finds a record of a business by the till's id alone.
std::optional<QVariantMap> findByLocalId(ServiceCore &core, const QString &select, const QString &businessId, const QString &localId)
{
    // `select` must name its main table x and have no WHERE of its own, because the condition is
    // appended to it. Deleted rows are found too: nothing here looks at deleted_at.
    return core.db.row(select + QStringLiteral(" WHERE x.business_id = $1 AND x.client_local_id = $2"), {businessId, localId});
}

// Finds a record of a business by its server id or the till's id.
std::optional<QVariantMap> findBy(ServiceCore &core, const QString &select, const QString &businessId, const QString &id,
                                  const QString &extra = {})
{
    // An absent reference arrives as an empty id; it finds nothing, and no query is made for it.
    if (id.isEmpty())
        return std::nullopt;
    // Two lookups, each on its own index, rather than one with OR: a plan
    // PostgreSQL keeps for the OR scans the whole table once it is large.
    if (auto byId = core.db.row(select + QStringLiteral(" WHERE x.business_id = $1 AND x.id = $2") + extra, {businessId, id}))
        return byId;
    // Reached only when no server id matched, so the server id wins if one text happens to fit two
    // records. `extra` narrows both lookups alike.
    return core.db.row(select + QStringLiteral(" WHERE x.business_id = $1 AND x.client_local_id = $2") + extra, {businessId, id});
}

} // namespace

// The LEFT JOIN keeps products that have no category; their category_name is then NULL. The alias
// x is what findBy() and findByLocalId() build their conditions on.
const QString kProductSelect = QStringLiteral(
    "SELECT x.*, c.name AS category_name FROM products x LEFT JOIN categories c ON c.id = x.category_id");

QJsonObject productJson(const QVariantMap &row)
{
    const QString category = text(row, "category_name");
    return QJsonObject{
        {QStringLiteral("id"), text(row, "id")},
        {QStringLiteral("client_local_id"), text(row, "client_local_id")},
        {QStringLiteral("name"), text(row, "name")},
        {QStringLiteral("description"), text(row, "description")},
        {QStringLiteral("category"), category},
        {QStringLiteral("category_name"), category},
        {QStringLiteral("category_id"), jsonValue(row.value(QStringLiteral("category_id")))},
        {QStringLiteral("price"), money(row, "price_cents")},
        {QStringLiteral("cost_price"), money(row, "cost_cents")},
        {QStringLiteral("stock_qty"), row.value(QStringLiteral("stock_qty")).toDouble()},
        {QStringLiteral("min_stock_level"), row.value(QStringLiteral("min_stock_level")).toDouble()},
        {QStringLiteral("unit"), text(row, "unit")},
        {QStringLiteral("barcode"), text(row, "barcode")},
        {QStringLiteral("sku"), text(row, "sku")},
        {QStringLiteral("is_trackable"), integer(row, "is_trackable") != 0},
        {QStringLiteral("is_active"), integer(row, "is_active") != 0 && isNull(row.value(QStringLiteral("deleted_at")))},
        {QStringLiteral("vat_band"), text(row, "vat_band")},
        {QStringLiteral("is_deleted"), !isNull(row.value(QStringLiteral("deleted_at")))},
        {QStringLiteral("created_at"), text(row, "created_at")},
        {QStringLiteral("updated_at"), text(row, "updated_at")},
    };
}

// With includeDeleted, tombstones are found as well. Sales use this to record goods whose product
// has since been deleted, and writeProduct() to read back whatever row it has just written.
std::optional<QVariantMap> findProduct(ServiceCore &core, const QString &businessId, const QString &id, bool includeDeleted)
{
    return findBy(core, kProductSelect, businessId, id, includeDeleted ? QString() : QStringLiteral(" AND x.deleted_at IS NULL"));
}

// For callers that cannot go on without the product. The dereference below relies on notFound()
// not returning.
QVariantMap requireProduct(ServiceCore &core, const QString &businessId, const QString &id)
{
    const auto product = findProduct(core, businessId, id);
    if (!product)
        notFound(QStringLiteral("Product"));
    return *product;
}

// Finds the category by name without regard to letter case, and creates it when the business has
// none. With "Drinks" stored, " drinks " gives the id of "Drinks" and adds nothing. A blank name
// gives a null value, which the caller stores as no category.
QVariant categoryIdForName(ServiceCore &core, const QString &businessId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QVariant id = core.db.value(QStringLiteral("SELECT id FROM categories WHERE business_id = $1 AND lower(name) = lower($2)"),
                                      {businessId, trimmed});
    if (!isNull(id))
        return id;
    const QString created = core.newId();
    core.db.exec(QStringLiteral("INSERT INTO categories (id, business_id, name, version, created_at, updated_at) "
                                "VALUES ($1, $2, $3, $4, $5, $5)"),
                 {created, businessId, trimmed, core.db.nextVersion(), core.now()});
    return created;
}

QString defaultVatBand(const QVariantMap &business)
{
    const QString given = text(business, "default_vat_band");
    if (!given.isEmpty())
        return given;
    return integer(business, "vat_registered") != 0 ? QStringLiteral("B") : QStringLiteral("D");
}

QString businessVatBand(ServiceCore &core, const QString &businessId)
{
    const auto business = core.db.row(QStringLiteral("SELECT vat_registered, default_vat_band FROM businesses WHERE id = $1"), {businessId});
    return business ? defaultVatBand(*business) : QStringLiteral("D");
}

QJsonObject writeProduct(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                         const std::optional<QVariantMap> &existing, bool strict, bool answer)
{
    Fields fields(body);
    const bool creating = !existing;
    const QString clientLocalId = creating ? clientLocalIdFrom(fields, core, QStringLiteral("prod")) : text(*existing, "client_local_id");
    const auto name = fields.optionalText(QStringLiteral("name"), 200);
    if (creating && (!name || name->isEmpty()))
        fields.error(QStringLiteral("name"), QStringLiteral("This field is required."));
    else if (name && name->isEmpty())
        fields.error(QStringLiteral("name"), QStringLiteral("This field may not be blank."));
    const auto price = fields.optionalMoney(QStringLiteral("price"));
    if (creating && strict && !fields.has(QStringLiteral("price")))
        fields.error(QStringLiteral("price"), QStringLiteral("This field is required."));
    const auto cost = fields.optionalMoney(QStringLiteral("cost_price"));
    const auto stock = fields.optionalNumber(QStringLiteral("stock_qty"), true);
    const auto minimum = fields.optionalNumber(QStringLiteral("min_stock_level"));
    const auto description = fields.optionalText(QStringLiteral("description"), 2000);
    const auto unit = fields.optionalText(QStringLiteral("unit"), 20);
    const auto barcode = fields.optionalText(QStringLiteral("barcode"), 100);
    const auto sku = fields.optionalText(QStringLiteral("sku"), 100);
    const auto trackable = fields.optionalBoolean(QStringLiteral("is_trackable"));
    const auto active = fields.optionalBoolean(QStringLiteral("is_active"));
    const auto band = fields.optionalVatBand(QStringLiteral("vat_band"));
    std::optional<QString> category = fields.optionalText(QStringLiteral("category"), 100);
    if (!category && body.contains(QStringLiteral("category_name")))
        category = fields.optionalText(QStringLiteral("category_name"), 100);
    const QString categoryId = fields.id(QStringLiteral("category_id"));
    fields.check();

    if (strict && barcode && !barcode->isEmpty()
        && core.db.count(QStringLiteral("SELECT COUNT(*) FROM products WHERE business_id = $1 AND barcode = $2 "
                                        "AND deleted_at IS NULL AND id <> $3"),
                         {businessId, *barcode, creating ? QString() : text(*existing, "id")})
               > 0)
        conflict(QStringLiteral("Another product already has the barcode %1.").arg(*barcode), QStringLiteral("BARCODE_TAKEN"));

    QVariant categoryValue = creating ? QVariant() : existing->value(QStringLiteral("category_id"));
    if (!categoryId.isEmpty()) {
        if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM categories WHERE id = $1 AND business_id = $2"), {categoryId, businessId}) == 0)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Unknown category."),
                 {{QStringLiteral("category_id"), QStringLiteral("Unknown category.")}});
        categoryValue = categoryId;
    } else if (category) {
        categoryValue = categoryIdForName(core, businessId, *category);
    }

    const QString id = creating ? core.newId() : text(*existing, "id");
    const QString now = core.now();
    auto pick = [&](const auto &given, const char *column, const QVariant &fallback) -> QVariant {
        if (given)
            return QVariant::fromValue(*given);
        return creating ? fallback : existing->value(QLatin1String(column));
    };
    const QVariantList values{
        id,
        businessId,
        clientLocalId,
        pick(name, "name", QString()),
        pick(description, "description", QString()),
        categoryValue,
        pick(price, "price_cents", qint64(0)),
        pick(cost, "cost_cents", qint64(0)),
        pick(stock, "stock_qty", 0.0),
        pick(minimum, "min_stock_level", 0.0),
        unit && !unit->isEmpty() ? QVariant(*unit) : pick(std::optional<QString>(), "unit", QStringLiteral("pcs")),
        pick(barcode, "barcode", QString()),
        pick(sku, "sku", QString()),
        trackable ? QVariant(*trackable ? 1 : 0) : pick(std::optional<int>(), "is_trackable", 1),
        active ? QVariant(*active ? 1 : 0) : pick(std::optional<int>(), "is_active", 1),
        core.db.nextVersion(),
        now,
        band ? QVariant(*band) : (creating ? QVariant(businessVatBand(core, businessId)) : existing->value(QStringLiteral("vat_band"))),
    };
    // The stock is written only when given: sales through other processes
    // change it meanwhile, and the level read above may be behind.
    core.db.exec(QStringLiteral(
                     "INSERT INTO products (id, business_id, client_local_id, name, description, category_id, price_cents, cost_cents, "
                     "stock_qty, min_stock_level, unit, barcode, sku, is_trackable, is_active, version, created_at, updated_at, vat_band) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $17, $18) "
                     "ON CONFLICT (id) DO UPDATE SET name = excluded.name, description = excluded.description, "
                     "category_id = excluded.category_id, price_cents = excluded.price_cents, cost_cents = excluded.cost_cents, %1"
                     "min_stock_level = excluded.min_stock_level, unit = excluded.unit, "
                     "barcode = excluded.barcode, sku = excluded.sku, is_trackable = excluded.is_trackable, "
                     "is_active = excluded.is_active, vat_band = excluded.vat_band, version = excluded.version, "
                     "updated_at = excluded.updated_at")
                     .arg(stock ? QStringLiteral("stock_qty = excluded.stock_qty, ") : QString()),
                 values);
    return answer ? productJson(*findProduct(core, businessId, id, true)) : QJsonObject();
}

void deleteProduct(ServiceCore &core, const QVariantMap &product)
{
    // Kept as a tombstone so that a pull tells tills the product is gone.
    core.db.exec(QStringLiteral("UPDATE products SET deleted_at = $2, is_active = 0, version = $3, updated_at = $2 WHERE id = $1"),
                 {product.value(QStringLiteral("id")), core.now(), core.db.nextVersion()});
}

// Adds `delta` to the stock, negative for goods sold and positive for goods put back. With
// `notify`, a fall that crosses a limit sends a notice to the members who hold updateProduct.
// Products that are not tracked keep their level and send nothing.
void changeStock(ServiceCore &core, const QString &businessId, const QString &productId, double delta, bool notify)
{
    // One statement: sales through other processes at the same moment each
    // take their own part, and the level before is the one this change met.
    const auto after = core.db.row(QStringLiteral("UPDATE products SET stock_qty = stock_qty + $2, version = $3, updated_at = $4 "
                                                  "WHERE id = $1 AND is_trackable <> 0 RETURNING name, stock_qty, min_stock_level"),
                                   {productId, delta, core.db.nextVersion(), core.now()});
    // No row came back: the id is unknown or the product is not tracked.
    if (!after)
        return;
    const double now = after->value(QStringLiteral("stock_qty")).toDouble();
    // The level before is worked out from the level after, not read separately, so another sale
    // between two queries cannot distort it. If this sale took 3 and left 4, it met 7.
    const double was = now - delta;
    const double minimum = after->value(QStringLiteral("min_stock_level")).toDouble();
    // Stock that rises, as when a sale is voided, gives no notice.
    if (!notify || delta >= 0)
        return;
    const QString name = text(*after, "name");
    // Only the change that crosses zero reports it. From 2 to 0 sends the notice; a further sale
    // from 0 to -1 does not, because the level before was no longer above 0.
    if (now <= 0 && was > 0)
        core.notify(businessId, QStringLiteral("updateProduct"), QStringLiteral("stock"), QStringLiteral("error"),
                    QStringLiteral("Out of stock: %1").arg(name), QStringLiteral("%1 has sold out.").arg(name),
                    QStringLiteral("/stock/products"));
    else if (now > 0 && now <= minimum && was > minimum)
        core.notify(businessId, QStringLiteral("updateProduct"), QStringLiteral("stock"), QStringLiteral("warning"),
                    QStringLiteral("Low stock: %1").arg(name),
                    QStringLiteral("%1 left, at or below the minimum of %2.").arg(now).arg(minimum), QStringLiteral("/stock/products"));
}

QJsonObject customerJson(const QVariantMap &row)
{
    const QString balance = money(row, "balance_cents");
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("client_local_id"), text(row, "client_local_id")},
                       {QStringLiteral("name"), text(row, "name")},
                       {QStringLiteral("phone"), text(row, "phone")},
                       {QStringLiteral("email"), text(row, "email")},
                       {QStringLiteral("address"), text(row, "address")},
                       {QStringLiteral("is_credit_allowed"), integer(row, "is_credit_allowed") != 0},
                       {QStringLiteral("credit_limit"), money(row, "credit_limit_cents")},
                       {QStringLiteral("balance"), balance},
                       {QStringLiteral("current_balance"), balance},
                       {QStringLiteral("tax_pin"), text(row, "tax_pin")},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

std::optional<QVariantMap> findCustomer(ServiceCore &core, const QString &businessId, const QString &id)
{
    return findBy(core, QStringLiteral("SELECT x.* FROM customers x"), businessId, id);
}

QJsonObject writeCustomer(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                          const std::optional<QVariantMap> &existing)
{
    Fields fields(body);
    const bool creating = !existing;
    const QString clientLocalId = creating ? clientLocalIdFrom(fields, core, QStringLiteral("cust")) : text(*existing, "client_local_id");
    const auto name = fields.optionalText(QStringLiteral("name"), 200);
    if ((creating && (!name || name->isEmpty())) || (name && name->isEmpty()))
        fields.error(QStringLiteral("name"), QStringLiteral("This field is required."));
    const auto phone = fields.optionalText(QStringLiteral("phone"), 40);
    const auto email = fields.optionalText(QStringLiteral("email"), 200);
    const auto address = fields.optionalText(QStringLiteral("address"), 500);
    const auto credit = fields.optionalBoolean(QStringLiteral("is_credit_allowed"));
    const auto limit = fields.optionalMoney(QStringLiteral("credit_limit"));
    auto taxPin = fields.optionalText(QStringLiteral("tax_pin"), 20);
    if (taxPin)
        *taxPin = taxPin->toUpper();
    fields.check();
    const QString id = creating ? core.newId() : text(*existing, "id");
    auto keep = [&](const auto &given, const char *column, const QVariant &fallback) -> QVariant {
        if (given)
            return QVariant::fromValue(*given);
        return creating ? fallback : existing->value(QLatin1String(column));
    };
    core.db.exec(QStringLiteral("INSERT INTO customers (id, business_id, client_local_id, name, phone, email, address, is_credit_allowed, "
                                "credit_limit_cents, version, created_at, updated_at, tax_pin) "
                                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $11, $12) "
                                "ON CONFLICT (id) DO UPDATE SET name = excluded.name, phone = excluded.phone, email = excluded.email, "
                                "address = excluded.address, is_credit_allowed = excluded.is_credit_allowed, "
                                "credit_limit_cents = excluded.credit_limit_cents, version = excluded.version, updated_at = excluded.updated_at, "
                                "tax_pin = excluded.tax_pin"),
                 {id, businessId, clientLocalId, keep(name, "name", QString()), keep(phone, "phone", QString()),
                  keep(email, "email", QString()), keep(address, "address", QString()),
                  credit ? QVariant(*credit ? 1 : 0) : keep(std::optional<int>(), "is_credit_allowed", 0),
                  keep(limit, "credit_limit_cents", qint64(0)), core.db.nextVersion(), core.now(), keep(taxPin, "tax_pin", QString())});
    return customerJson(*findCustomer(core, businessId, id));
}

QJsonObject saleJson(ServiceCore &core, const QVariantMap &row)
{
    const QString id = text(row, "id");
    QJsonArray items;
    for (const QVariantMap &item : core.db.rows(QStringLiteral("SELECT * FROM sale_items WHERE sale_id = $1 ORDER BY id"), {id})) {
        items.append(QJsonObject{{QStringLiteral("product_id"), jsonValue(item.value(QStringLiteral("product_id")))},
                                 {QStringLiteral("product_client_local_id"), text(item, "product_client_local_id")},
                                 {QStringLiteral("product_name"), text(item, "product_name")},
                                 {QStringLiteral("name"), text(item, "product_name")},
                                 {QStringLiteral("quantity"), item.value(QStringLiteral("quantity")).toDouble()},
                                 {QStringLiteral("unit_price"), money(item, "unit_price_cents")},
                                 {QStringLiteral("line_total"), money(item, "line_total_cents")},
                                 {QStringLiteral("list_price"), isNull(item.value(QStringLiteral("list_price_cents")))
                                                                    ? money(item, "unit_price_cents")
                                                                    : money(item, "list_price_cents")},
                                 {QStringLiteral("vat_band"), text(item, "vat_band")},
                                 {QStringLiteral("discount"), money(item, "discount_cents")},
                                 {QStringLiteral("cart_share"), money(item, "cart_share_cents")},
                                 {QStringLiteral("discount_reason"), text(item, "discount_reason")},
                                 {QStringLiteral("vat"), money(item, "vat_cents")}});
    }
    QJsonArray payments;
    for (const QVariantMap &payment : core.db.rows(QStringLiteral("SELECT * FROM sale_payments WHERE sale_id = $1 ORDER BY id"), {id})) {
        QJsonObject json{{QStringLiteral("method"), text(payment, "method")},
                         {QStringLiteral("amount"), money(payment, "amount_cents")},
                         {QStringLiteral("tendered"), money(payment, "tendered_cents")}};
        if (const QString reference = text(payment, "reference"); !reference.isEmpty())
            json.insert(QStringLiteral("reference"), reference);
        payments.append(json);
    }
    QString customerName;
    if (!isNull(row.value(QStringLiteral("customer_id"))))
        customerName = core.db.value(QStringLiteral("SELECT name FROM customers WHERE id = $1"), {row.value(QStringLiteral("customer_id"))}).toString();
    const QString total = money(row, "total_cents");
    QJsonObject sale{{QStringLiteral("id"), id},
                       {QStringLiteral("client_local_id"), text(row, "client_local_id")},
                       {QStringLiteral("customer_id"), jsonValue(row.value(QStringLiteral("customer_id")))},
                       {QStringLiteral("customer_name"), customerName},
                       {QStringLiteral("user_id"), jsonValue(row.value(QStringLiteral("user_id")))},
                       {QStringLiteral("shift_id"), jsonValue(row.value(QStringLiteral("shift_id")))},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("payments"), payments},
                       {QStringLiteral("payment_method"), text(row, "payment_method")},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("total_amount"), total},
                       {QStringLiteral("unpaid"), money(row, "unpaid_cents")},
                       {QStringLiteral("status"), text(row, "status")},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")},
                       {QStringLiteral("voided_at"), jsonValue(row.value(QStringLiteral("voided_at")))},
                       {QStringLiteral("receipt_number"), text(row, "receipt_number")},
                       {QStringLiteral("discount"), money(row, "discount_cents")},
                       {QStringLiteral("discount_reason"), text(row, "discount_reason")},
                       {QStringLiteral("customer_tax_pin"), text(row, "customer_tax_pin")},
                       {QStringLiteral("voided_by"), text(row, "voided_by")}};
    if (const QJsonObject etims = etims::etimsJson(core, etims::DocumentKind::Sale, id); !etims.isEmpty())
        sale.insert(QStringLiteral("etims"), etims);
    return sale;
}

std::optional<QVariantMap> findSale(ServiceCore &core, const QString &businessId, const QString &id)
{
    return findBy(core, QStringLiteral("SELECT x.* FROM sales x"), businessId, id);
}

QJsonObject createSale(ServiceCore &core, const QString &businessId, const QString &userId, const QJsonObject &payload,
                       bool strict, const QString &createdAt, bool *created)
{
    if (created)
        *created = false;
    Fields fields(payload);
    const QString clientLocalId = clientLocalIdFrom(fields, core, QStringLiteral("sale"));
    // The same sale sent again (a retry after a lost answer) is the same sale.
    if (const auto existing = findByLocalId(core, QStringLiteral("SELECT x.* FROM sales x"), businessId, clientLocalId))
        return saleJson(core, *existing);

    struct Line
    {
        QVariant productId;
        QString productClientLocalId;
        QString name;
        double quantity = 0;
        qint64 unitPrice = 0;
        qint64 lineTotal = 0;
        qint64 cost = 0;
        qint64 listPrice = 0;
        QString band;
        qint64 discount = 0;
        qint64 cartShare = 0;
        QString reason;
        qint64 vat = 0;
    };
    QList<Line> lines;
    std::optional<QString> defaultBand; // the business's, read once when a line needs it
    const QJsonArray items = fields.list(QStringLiteral("items"), true);
    if (payload.value(QStringLiteral("items")).isArray() && items.isEmpty())
        fields.error(QStringLiteral("items"), QStringLiteral("Add at least one item."));
    if (items.size() > 500)
        fields.error(QStringLiteral("items"), QStringLiteral("A sale holds at most 500 lines."));
    // Past the line cap the sale is refused anyway: its lines are not looked up.
    for (qsizetype index = 0; index < qMin<qsizetype>(items.size(), 500); ++index) {
        const QJsonValue value = items.at(index);
        if (!value.isObject()) {
            fields.error(QStringLiteral("items"), QStringLiteral("Each item must be an object."));
            break;
        }
        Fields item(value.toObject());
        Line line;
        const QString productId = item.id(QStringLiteral("product_id"));
        line.productClientLocalId = item.text(QStringLiteral("product_client_local_id"), false, 120);
        line.name = item.text(QStringLiteral("product_name"), false, 200);
        if (line.name.isEmpty())
            line.name = item.text(QStringLiteral("name"), false, 200);
        line.quantity = item.number(QStringLiteral("quantity"), true);
        if (item.has(QStringLiteral("quantity")) && line.quantity <= 0)
            item.error(QStringLiteral("quantity"), QStringLiteral("Must be more than 0."));
        line.unitPrice = item.money(QStringLiteral("unit_price"), true);
        // A till that knows discounts sends the list price with every line,
        // and what it worked out is checked; one from before sends none of it.
        const bool priced = item.has(QStringLiteral("list_price"));
        line.listPrice = priced ? item.money(QStringLiteral("list_price"), true) : line.unitPrice;
        const std::optional<QString> band = item.optionalVatBand(QStringLiteral("vat_band"));
        if (priced) {
            line.discount = item.money(QStringLiteral("discount"));
            line.cartShare = item.money(QStringLiteral("cart_share"));
            line.reason = item.text(QStringLiteral("discount_reason"), false, 200);
        }
        // Plain numbers with their flags: GCC's optimiser takes an optional here for unset.
        const bool hasTotal = priced && item.has(QStringLiteral("line_total"));
        const qint64 givenTotal = hasTotal ? item.money(QStringLiteral("line_total"), false, 0, true) : 0;
        const bool hasVat = priced && item.has(QStringLiteral("vat"));
        const qint64 givenVat = hasVat ? item.money(QStringLiteral("vat"), false, 0, true) : 0;
        if (item.hasErrors()) {
            fields.error(QStringLiteral("items"), QStringLiteral("Line %1, %2").arg(index + 1).arg(item.firstError()));
            break;
        }
        auto product = findProduct(core, businessId, productId, true);
        if (!product && !line.productClientLocalId.isEmpty())
            product = findProduct(core, businessId, line.productClientLocalId, true);
        if (product) {
            line.productId = product->value(QStringLiteral("id"));
            if (line.name.isEmpty())
                line.name = text(*product, "name");
            if (line.productClientLocalId.isEmpty())
                line.productClientLocalId = text(*product, "client_local_id");
            // What the goods cost is reported, never refused: a product's cost may be anything stored.
            line.cost = clampCents(double(integer(*product, "cost_cents")) * line.quantity);
        } else if (strict && !productId.isEmpty()) {
            fields.error(QStringLiteral("items"), QStringLiteral("Unknown product %1.").arg(productId));
            break;
        }
        if (band)
            line.band = *band;
        else if (product)
            line.band = text(*product, "vat_band");
        if (!vatBandFromLetter(line.band)) {
            if (!defaultBand)
                defaultBand = businessVatBand(core, businessId);
            line.band = *defaultBand;
        }
        const double lineTotal = std::round(double(line.unitPrice) * line.quantity);
        if (lineTotal > double(kMaxAmountCents)) {
            fields.error(QStringLiteral("items"), QStringLiteral("A line's total must be at most %1.").arg(formatMoney(kMaxAmountCents)));
            break;
        }
        line.lineTotal = qint64(lineTotal);
        if (priced) {
            // In whole cents, as the till worked it out.
            const qint64 gross = lineGross(line.unitPrice, line.quantity);
            const qint64 off = line.discount + line.cartShare;
            line.lineTotal = gross - off;
            const QString expected = QStringLiteral("%1 × %2").arg(QString::number(line.quantity, 'g', 10), formatMoney(line.unitPrice))
                                     + (off > 0 ? QStringLiteral(" less %1 off").arg(formatMoney(off)) : QString());
            if (line.lineTotal < 0 || (hasTotal && givenTotal < 0)) {
                fields.error(QStringLiteral("items"), QStringLiteral("Line %1: the total cannot be below 0.00; it is %2.").arg(index + 1).arg(expected));
                break;
            }
            if (hasTotal && givenTotal != line.lineTotal) {
                fields.error(QStringLiteral("items"),
                             QStringLiteral("Line %1: the total %2 is not %3.").arg(index + 1).arg(formatMoney(givenTotal), expected));
                break;
            }
        }
        line.vat = lineTax(line.lineTotal, *vatBandFromLetter(line.band));
        if (hasVat && givenVat != line.vat) {
            fields.error(QStringLiteral("items"), QStringLiteral("Line %1: the VAT %2 is not the VAT of band %3 in %4, which is %5.")
                                                      .arg(index + 1)
                                                      .arg(formatMoney(givenVat), line.band, formatMoney(line.lineTotal), formatMoney(line.vat)));
            break;
        }
        lines.append(line);
    }
    qint64 total = 0;
    qint64 cost = 0;
    qint64 shares = 0;
    for (const Line &line : lines) {
        total += line.lineTotal; // at most 500 lines within the limit: no overflow
        cost = addCents(cost, line.cost);
        shares += line.cartShare;
    }
    if (total > kMaxAmountCents)
        fields.error(QStringLiteral("items"), QStringLiteral("A sale's total must be at most %1.").arg(formatMoney(kMaxAmountCents)));
    // The cart discount is what the lines' shares of it add up to, to the cent.
    const qint64 discount = fields.money(QStringLiteral("discount"));
    if (!fields.hasErrors() && discount != shares)
        fields.error(QStringLiteral("discount"), QStringLiteral("The cart discount %1 is not what the lines' shares of it add up to, %2.")
                                                     .arg(formatMoney(discount), formatMoney(shares)));
    const QString discountReason = fields.text(QStringLiteral("discount_reason"), false, 200);
    const QString receiptNumber = fields.text(QStringLiteral("receipt_number"), false, 40);
    const QString customerTaxPin = fields.text(QStringLiteral("customer_tax_pin"), false, 20).toUpper();
    const auto receipt = receiptNumberParts(receiptNumber);

    QVariant customerId;
    const QString customerKey = fields.id(QStringLiteral("customer_id"));
    std::optional<QVariantMap> customer;
    if (!customerKey.isEmpty()) {
        customer = findCustomer(core, businessId, customerKey);
        if (customer)
            customerId = customer->value(QStringLiteral("id"));
        else if (strict)
            fields.error(QStringLiteral("customer_id"), QStringLiteral("Unknown customer."));
    }

    struct Payment
    {
        QString method;
        qint64 tendered = 0;
        qint64 applied = 0;
        QString reference;
    };
    QList<Payment> payments;
    const QJsonArray paymentList = fields.list(QStringLiteral("payments"));
    if (paymentList.size() > 20)
        fields.error(QStringLiteral("payments"), QStringLiteral("A sale takes at most 20 payments."));
    for (qsizetype i = 0; i < qMin<qsizetype>(paymentList.size(), 20); ++i) {
        const QJsonValue value = paymentList.at(i);
        Fields payment(value.toObject());
        QString method = payment.text(QStringLiteral("method"), false, 30).toLower();
        if (method.isEmpty())
            method = payment.text(QStringLiteral("payment_method"), false, 30).toLower();
        const qint64 amount = payment.money(QStringLiteral("amount"), true);
        const QString reference = payment.text(QStringLiteral("reference"), false, 40).toUpper();
        if (!value.isObject()) {
            fields.error(QStringLiteral("payments"), QStringLiteral("Each payment needs a method and an amount."));
            break;
        }
        if (payment.hasErrors()) {
            fields.error(QStringLiteral("payments"), QStringLiteral("Payment %1, %2").arg(i + 1).arg(payment.firstError()));
            break;
        }
        if (amount > 0)
            payments.append({method.isEmpty() ? QStringLiteral("cash") : method, amount, amount, reference});
    }
    const QString fallbackMethod = fields.text(QStringLiteral("payment_method"), false, 30).toLower();
    fields.check();

    if (payments.isEmpty() && total > 0)
        payments.append({fallbackMethod.isEmpty() ? QStringLiteral("cash") : fallbackMethod, total, total, {}});

    // What was handed over beyond the total went back as change, from the cash first.
    qint64 paid = 0;
    for (const Payment &payment : payments)
        if (payment.method != QLatin1String("credit"))
            paid += payment.tendered;
    qint64 change = qMax<qint64>(0, paid - total);
    for (bool cashPass : {true, false}) {
        for (Payment &payment : payments) {
            if (change == 0 || payment.method == QLatin1String("credit") || (payment.method == QLatin1String("cash")) != cashPass)
                continue;
            const qint64 back = qMin(change, payment.applied);
            payment.applied -= back;
            change -= back;
        }
    }
    qint64 unpaid = total - qMin(paid, total);
    if (strict && unpaid > 0) {
        if (!customer)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The payments do not cover the total."),
                 {{QStringLiteral("payments"), QStringLiteral("The payments do not cover the total.")}});
        if (integer(*customer, "is_credit_allowed") == 0)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("This customer may not buy on credit."),
                 {{QStringLiteral("payments"), QStringLiteral("This customer may not buy on credit.")}});
    }
    if (!customer)
        unpaid = 0; // nobody to owe it; the till took it as paid

    QSet<QString> methods;
    for (const Payment &payment : payments)
        methods.insert(payment.method);
    const QString saleMethod = methods.size() > 1 ? QStringLiteral("split")
                               : methods.size() == 1 ? *methods.begin()
                                                     : (fallbackMethod.isEmpty() ? QStringLiteral("cash") : fallbackMethod);

    const QString id = core.newId();
    const QString now = core.now();
    const QVariant shiftId = core.db.value(QStringLiteral("SELECT id FROM shifts WHERE business_id = $1 AND user_id = $2 AND status = 'open'"),
                                           {businessId, userId});
    core.db.exec(QStringLiteral("INSERT INTO sales (id, business_id, client_local_id, customer_id, user_id, shift_id, total_cents, cost_cents, "
                                "unpaid_cents, payment_method, status, version, created_at, updated_at, receipt_number, discount_cents, "
                                "discount_reason, customer_tax_pin, till_number, receipt_sequence) "
                                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'completed', $11, $12, $13, $14, $15, $16, $17, $18, $19)"),
                 {id, businessId, clientLocalId, customerId, userId.isEmpty() ? QVariant() : userId, shiftId, total, cost, unpaid,
                  saleMethod, core.db.nextVersion(), createdAt.isEmpty() ? now : createdAt, now, receiptNumber, discount, discountReason,
                  customerTaxPin, receipt ? QVariant(qint64(receipt->first)) : QVariant(), receipt ? QVariant(receipt->second) : QVariant()});
    for (const Line &line : lines) {
        core.db.exec(QStringLiteral("INSERT INTO sale_items (sale_id, product_id, product_client_local_id, product_name, quantity, "
                                    "unit_price_cents, line_total_cents, cost_cents, list_price_cents, vat_band, discount_cents, "
                                    "cart_share_cents, discount_reason, vat_cents) "
                                    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"),
                     {id, line.productId, line.productClientLocalId, line.name, line.quantity, line.unitPrice, line.lineTotal, line.cost,
                      line.listPrice, line.band, line.discount, line.cartShare, line.reason, line.vat});
        if (!isNull(line.productId))
            changeStock(core, businessId, line.productId.toString(), -line.quantity, true);
    }
    if (created)
        *created = true;
    for (const Payment &payment : payments)
        core.db.exec(QStringLiteral("INSERT INTO sale_payments (sale_id, method, amount_cents, tendered_cents, reference) "
                                    "VALUES ($1, $2, $3, $4, $5)"),
                     {id, payment.method, payment.applied, payment.tendered, payment.reference});
    if (customer && unpaid > 0)
        core.db.exec(QStringLiteral("UPDATE customers SET balance_cents = balance_cents + $2, version = $3, updated_at = $4 WHERE id = $1"),
                     {customerId, unpaid, core.db.nextVersion(), now});
    etims::queueDocument(core, businessId, etims::DocumentKind::Sale, id);
    return saleJson(core, *core.db.row(QStringLiteral("SELECT * FROM sales WHERE id = $1"), {id}));
}

bool voidSale(ServiceCore &core, const QVariantMap &sale, const QString &voidedBy)
{
    if (text(sale, "status") == QLatin1String("void"))
        return false;
    const QString id = text(sale, "id");
    const QString businessId = text(sale, "business_id");
    const QString now = core.now();
    // Only the void that changes the status puts the stock back: of two at
    // the same moment, through two processes, the second finds it done.
    if (core.db.exec(QStringLiteral("UPDATE sales SET status = 'void', voided_at = $2, updated_at = $2, version = $3, voided_by = $4 "
                                    "WHERE id = $1 AND status <> 'void'"),
                     {id, now, core.db.nextVersion(), voidedBy})
            .rowsAffected
        == 0)
        return false;
    for (const QVariantMap &item : core.db.rows(QStringLiteral("SELECT product_id, quantity FROM sale_items WHERE sale_id = $1 AND product_id IS NOT NULL"), {id}))
        changeStock(core, businessId, text(item, "product_id"), item.value(QStringLiteral("quantity")).toDouble(), false);
    if (integer(sale, "unpaid_cents") > 0 && !isNull(sale.value(QStringLiteral("customer_id"))))
        core.db.exec(QStringLiteral("UPDATE customers SET balance_cents = balance_cents - $2, version = $3, updated_at = $4 WHERE id = $1"),
                     {sale.value(QStringLiteral("customer_id")), integer(sale, "unpaid_cents"), core.db.nextVersion(), now});
    return true;
}

// A deleted expense can be turned into JSON as well, and is marked by is_deleted.
QJsonObject expenseJson(const QVariantMap &row)
{
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("client_local_id"), text(row, "client_local_id")},
                       {QStringLiteral("title"), text(row, "title")},
                       {QStringLiteral("description"), text(row, "description")},
                       {QStringLiteral("category"), text(row, "category")},
                       {QStringLiteral("amount"), money(row, "amount_cents")},
                       {QStringLiteral("payment_method"), text(row, "payment_method")},
                       {QStringLiteral("is_deleted"), !isNull(row.value(QStringLiteral("deleted_at")))},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

// Deleted expenses are hidden unless asked for, as with findProduct().
std::optional<QVariantMap> findExpense(ServiceCore &core, const QString &businessId, const QString &id, bool includeDeleted)
{
    return findBy(core, QStringLiteral("SELECT x.* FROM expenses x"), businessId, id,
                  includeDeleted ? QString() : QStringLiteral(" AND x.deleted_at IS NULL"));
}

// Creates or changes an expense. `userId` and `createdAt` count only for a new one: the conflict
// branch does not touch created_by or created_at, so an edit keeps who recorded the expense and
// when.
QJsonObject writeExpense(ServiceCore &core, const QString &businessId, const QString &userId, const QJsonObject &body,
                         const std::optional<QVariantMap> &existing, const QString &createdAt)
{
    Fields fields(body);
    const bool creating = !existing;
    const QString clientLocalId = creating ? clientLocalIdFrom(fields, core, QStringLiteral("exp")) : text(*existing, "client_local_id");
    const auto title = fields.optionalText(QStringLiteral("title"), 200);
    // As with the other records, a title may be left out of an update but not sent blank.
    if ((creating && (!title || title->isEmpty())) || (title && title->isEmpty()))
        fields.error(QStringLiteral("title"), QStringLiteral("This field is required."));
    const auto amount = fields.optionalMoney(QStringLiteral("amount"));
    // Reported only while no other error stands: with both title and amount missing, the answer
    // names the title.
    if (creating && !amount && !fields.hasErrors())
        fields.error(QStringLiteral("amount"), QStringLiteral("This field is required."));
    // Applies to updates too, so an expense cannot be brought down to 0; it has to be deleted.
    if (amount && *amount == 0)
        fields.error(QStringLiteral("amount"), QStringLiteral("Must be more than 0."));
    const auto category = fields.optionalText(QStringLiteral("category"), 100);
    const auto method = fields.optionalText(QStringLiteral("payment_method"), 30);
    const auto description = fields.optionalText(QStringLiteral("description"), 2000);
    fields.check();
    const QString id = creating ? core.newId() : text(*existing, "id");
    // Same rule as in writeProduct(): the given value, else the stored one, else the fallback when
    // creating.
    auto keep = [&](const auto &given, const char *column, const QVariant &fallback) -> QVariant {
        if (given)
            return QVariant::fromValue(*given);
        return creating ? fallback : existing->value(QLatin1String(column));
    };
    const QString now = core.now();
    core.db.exec(QStringLiteral("INSERT INTO expenses (id, business_id, client_local_id, title, description, category, amount_cents, "
                                "payment_method, created_by, version, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
                                "ON CONFLICT (id) DO UPDATE SET title = excluded.title, description = excluded.description, "
                                "category = excluded.category, amount_cents = excluded.amount_cents, payment_method = excluded.payment_method, "
                                "version = excluded.version, updated_at = excluded.updated_at"),
                 {id, businessId, clientLocalId, keep(title, "title", QString()), keep(description, "description", QString()),
                  keep(category, "category", QString()), keep(amount, "amount_cents", qint64(0)), keep(method, "payment_method", QString()),
                  userId.isEmpty() ? QVariant() : userId, core.db.nextVersion(), createdAt.isEmpty() ? now : createdAt, now});
    // Deleted rows are included so that the read finds the row just written even when `existing`
    // was a tombstone.
    return expenseJson(*findExpense(core, businessId, id, true));
}

// Marks the row and gives it a new version but keeps it, as deleteProduct() does; findExpense()
// passes over it unless deleted ones are asked for.
void deleteExpense(ServiceCore &core, const QVariantMap &expense)
{
    core.db.exec(QStringLiteral("UPDATE expenses SET deleted_at = $2, updated_at = $2, version = $3 WHERE id = $1"),
                 {expense.value(QStringLiteral("id")), core.now(), core.db.nextVersion()});
}

// The name and the status each go out under two keys with the same value.
QJsonObject supplierJson(const QVariantMap &row)
{
    const QString name = text(row, "legal_name");
    const QString status = text(row, "status");
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("client_local_id"), text(row, "client_local_id")},
                       {QStringLiteral("legal_name"), name},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("phone"), text(row, "phone")},
                       {QStringLiteral("email"), text(row, "email")},
                       {QStringLiteral("code"), text(row, "code")},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("lifecycle"), status},
                       {QStringLiteral("status_reason"), text(row, "status_reason")},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

std::optional<QVariantMap> findSupplier(ServiceCore &core, const QString &businessId, const QString &id)
{
    return findBy(core, QStringLiteral("SELECT x.* FROM suppliers x"), businessId, id);
}

// Creates or changes a supplier. The code and status are set only at creation: the conflict branch
// leaves both columns out, so an edit cannot move a supplier to another status.
QJsonObject writeSupplier(ServiceCore &core, const QString &businessId, const QJsonObject &body,
                          const std::optional<QVariantMap> &existing)
{
    Fields fields(body);
    const bool creating = !existing;
    const QString clientLocalId = creating ? clientLocalIdFrom(fields, core, QStringLiteral("sup")) : text(*existing, "client_local_id");
    auto name = fields.optionalText(QStringLiteral("legal_name"), 200);
    // "name" is a second spelling, read when "legal_name" is missing or blank. Errors are reported
    // under legal_name in either case.
    if (!name || name->isEmpty())
        name = fields.optionalText(QStringLiteral("name"), 200);
    if ((creating && (!name || name->isEmpty())) || (name && name->isEmpty()))
        fields.error(QStringLiteral("legal_name"), QStringLiteral("This field is required."));
    const auto phone = fields.optionalText(QStringLiteral("phone"), 40);
    const auto email = fields.optionalText(QStringLiteral("email"), 200);
    // Matters only for a new supplier, where it chooses between "submitted" and "draft".
    const bool submit = fields.boolean(QStringLiteral("submit"));
    fields.check();
    const QString id = creating ? core.newId() : text(*existing, "id");
    auto keep = [&](const auto &given, const char *column, const QVariant &fallback) -> QVariant {
        if (given)
            return QVariant::fromValue(*given);
        return creating ? fallback : existing->value(QLatin1String(column));
    };
    QString code = creating ? QString() : text(*existing, "code");
    // The number is the count of the business's suppliers plus one, padded to four digits: with 7
    // stored, the next code is SUP-0008. Beyond 9999 it simply grows longer.
    if (creating)
        code = QStringLiteral("SUP-%1").arg(core.db.count(QStringLiteral("SELECT COUNT(*) FROM suppliers WHERE business_id = $1"), {businessId}) + 1,
                                           4, 10, QLatin1Char('0'));
    const QString status = creating ? (submit ? QStringLiteral("submitted") : QStringLiteral("draft")) : text(*existing, "status");
    core.db.exec(QStringLiteral("INSERT INTO suppliers (id, business_id, client_local_id, legal_name, phone, email, code, status, version, "
                                "created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10) "
                                "ON CONFLICT (id) DO UPDATE SET legal_name = excluded.legal_name, phone = excluded.phone, "
                                "email = excluded.email, version = excluded.version, updated_at = excluded.updated_at"),
                 {id, businessId, clientLocalId, keep(name, "legal_name", QString()), keep(phone, "phone", QString()),
                  keep(email, "email", QString()), code, status, core.db.nextVersion(), core.now()});
    return supplierJson(*findSupplier(core, businessId, id));
}

// Looks for a record that an earlier sending of the same request may have stored, and answers it
// as it is now. The id is trimmed first, and a missing or blank one, or one that is not a string,
// finds nothing. Deleted products and expenses are found too, so repeating an old creation does
// not bring them back as new records.
std::optional<QJsonObject> storedByLocalId(ServiceCore &core, const QString &entity, const QString &businessId, const QJsonObject &body)
{
    const QJsonValue given = body.value(QStringLiteral("client_local_id"));
    const QString localId = given.isString() ? given.toString().trimmed() : QString();
    if (localId.isEmpty())
        return std::nullopt;
    if (entity == QLatin1String("product")) {
        const auto row = findByLocalId(core, kProductSelect, businessId, localId);
        return row ? std::optional(productJson(*row)) : std::nullopt;
    }
    if (entity == QLatin1String("customer")) {
        const auto row = findByLocalId(core, QStringLiteral("SELECT x.* FROM customers x"), businessId, localId);
        return row ? std::optional(customerJson(*row)) : std::nullopt;
    }
    if (entity == QLatin1String("expense")) {
        const auto row = findByLocalId(core, QStringLiteral("SELECT x.* FROM expenses x"), businessId, localId);
        return row ? std::optional(expenseJson(*row)) : std::nullopt;
    }
    // Any entity other than the three above is looked up as a supplier, so a new kind of record
    // needs its own branch before this line.
    const auto row = findByLocalId(core, QStringLiteral("SELECT x.* FROM suppliers x"), businessId, localId);
    return row ? std::optional(supplierJson(*row)) : std::nullopt;
}

// Makes a creation repeatable: `create` runs only when the till's id is not yet stored, and a
// repeat gets the stored record through ok() and not created(). The body of a repeat is not
// compared or applied. A request without a client_local_id runs `create` each time.
Reply createOnce(ServiceCore &core, const QString &entity, Context &context, const std::function<QJsonObject()> &create)
{
    if (const auto stored = storedByLocalId(core, entity, context.businessId(), context.json()))
        return ok(*stored);
    return created(create());
}

qint64 shiftCashRefunds(ServiceCore &core, const QVariantMap &shift)
{
    const QVariantMap refunds{{QStringLiteral("amount"),
                               core.db.value(QStringLiteral("SELECT TOTAL(cash_cents) FROM credit_notes WHERE shift_id = $1"),
                                             {shift.value(QStringLiteral("id"))})}};
    return summedCents(refunds, "amount");
}

qint64 expectedShiftCash(ServiceCore &core, const QVariantMap &shift)
{
    const QVariantMap cash{{QStringLiteral("amount"),
                            core.db.value(QStringLiteral("SELECT TOTAL(p.amount_cents) FROM sale_payments p JOIN sales s ON s.id = p.sale_id "
                                                         "WHERE s.shift_id = $1 AND s.status = 'completed' AND p.method = 'cash'"),
                                          {shift.value(QStringLiteral("id"))})}};
    return subtractCents(addCents(integer(shift, "opening_float_cents"), summedCents(cash, "amount")), shiftCashRefunds(core, shift));
}

QJsonObject shiftJson(ServiceCore &core, const QVariantMap &row)
{
    const QString id = text(row, "id");
    // TOTAL() rather than SUM(): whatever is stored, the figures cannot fail
    // with an overflow and the shift can always be closed.
    const auto totals = core.db.row(QStringLiteral("SELECT COUNT(*) AS sale_count, TOTAL(total_cents) AS sales_total "
                                                   "FROM sales WHERE shift_id = $1 AND status = 'completed'"),
                                    {id});
    QJsonObject payments;
    // The object sorts its keys; the list keeps the order of first use.
    QJsonArray paymentMethods;
    qint64 cash = 0;
    for (const QVariantMap &payment : core.db.rows(QStringLiteral("SELECT p.method, TOTAL(p.amount_cents) AS amount FROM sale_payments p "
                                                                  "JOIN sales s ON s.id = p.sale_id WHERE s.shift_id = $1 AND s.status = 'completed' "
                                                                  "GROUP BY p.method ORDER BY MIN(p.id)"),
                                                   {id})) {
        const qint64 amount = summedCents(payment, "amount");
        payments.insert(text(payment, "method"), formatMoney(amount));
        paymentMethods.append(text(payment, "method"));
        if (text(payment, "method") == QLatin1String("cash"))
            cash = amount;
    }
    const bool open = text(row, "status") == QLatin1String("open");
    // Cash paid back over the counter left the drawer.
    const qint64 cashRefunds = shiftCashRefunds(core, row);
    const qint64 expected = open ? subtractCents(addCents(integer(row, "opening_float_cents"), cash), cashRefunds)
                                 : integer(row, "expected_cash_cents");
    auto optionalMoney = [&](const char *column) -> QJsonValue {
        return isNull(row.value(QLatin1String(column))) ? QJsonValue(QJsonValue::Null) : QJsonValue(money(row, column));
    };
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("business_id"), text(row, "business_id")},
                       {QStringLiteral("user_id"), text(row, "user_id")},
                       {QStringLiteral("user_name"), core.db.value(QStringLiteral("SELECT full_name FROM users WHERE id = $1"),
                                                                   {row.value(QStringLiteral("user_id"))}).toString()},
                       {QStringLiteral("status"), text(row, "status")},
                       {QStringLiteral("opened_at"), text(row, "opened_at")},
                       {QStringLiteral("opening_float"), money(row, "opening_float_cents")},
                       {QStringLiteral("opening_notes"), text(row, "opening_notes")},
                       {QStringLiteral("closed_at"), jsonValue(row.value(QStringLiteral("closed_at")))},
                       {QStringLiteral("closing_cash"), optionalMoney("closing_cash_cents")},
                       {QStringLiteral("expected_cash"), formatMoney(expected)},
                       {QStringLiteral("cash_difference"), optionalMoney("cash_difference_cents")},
                       {QStringLiteral("closing_notes"), text(row, "closing_notes")},
                       {QStringLiteral("sale_count"), double(integer(*totals, "sale_count"))},
                       {QStringLiteral("sales_total"), formatMoney(summedCents(*totals, "sales_total"))},
                       {QStringLiteral("payments"), payments},
                       {QStringLiteral("payment_methods"), paymentMethods},
                       {QStringLiteral("cash_refunds"), formatMoney(cashRefunds)}};
}

// Gives 10 when the limit is missing, not a whole number, 0 or negative, and never more than 50:
// "25" gives 25, "200" gives 50 and "-3" gives 10.
int lookupLimit(const Context &context)
{
    bool ok = false;
    const int limit = context.queryValue(QStringLiteral("limit")).toInt(&ok);
    return ok && limit > 0 ? qMin(limit, 50) : 10;
}

} // namespace tendaro::service
