#include "EtimsItems.h"

#include "Database.h"
#include "EtimsCodes.h"
#include "EtimsDocument.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace tendaro::service::etims {

namespace {

QString itemText(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

qint64 itemNumber(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toLongLong();
}

QString bandLetter(const QString &stored)
{
    const QString band = stored.trimmed().toUpper();
    return band.size() == 1 && kBandLetters.contains(band) ? band : QStringLiteral("D");
}

// The tax inside a tax-inclusive amount, as the documents carry it.
qint64 taxIn(qint64 total, int rate)
{
    const qint64 scaled = total * rate;
    const qint64 divisor = 100 + rate;
    return (2 * scaled + (scaled >= 0 ? divisor : -divisor)) / (2 * divisor);
}

QString kraDate(const QString &storedIso)
{
    return kraDateTime(storedIso).left(8);
}

} // namespace

QString itemCode(qint64 sequence)
{
    return kItemOriginCountry + kItemTypeFinished + kItemPackagingUnit + kItemQuantityUnit
        + QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0'));
}

QJsonObject itemBody(Database &db, const Settings &settings, const QString &productId)
{
    const auto product = db.row(QStringLiteral("SELECT * FROM products WHERE id = $1"), {productId});
    QString code
        = db.value(QStringLiteral("SELECT item_code FROM etims_items WHERE business_id = $1 AND product_id = $2"),
                {settings.businessId, productId})
              .toString();
    if (code.isEmpty()) {
        db.exec(
            QStringLiteral("INSERT INTO etims_sequences (business_id, name, last_value) VALUES ($1, 'item_code', 0) "
                           "ON CONFLICT (business_id, name) DO NOTHING"),
            {settings.businessId});
        const qint64 next
            = db.value(QStringLiteral(
                           "SELECT last_value FROM etims_sequences WHERE business_id = $1 AND name = 'item_code'")
                        + db.forUpdate(),
                    {settings.businessId})
                  .toLongLong()
            + 1;
        db.exec(
            QStringLiteral("UPDATE etims_sequences SET last_value = $2 WHERE business_id = $1 AND name = 'item_code'"),
            {settings.businessId, next});
        code = itemCode(next);
        db.exec(QStringLiteral(
                    "INSERT INTO etims_items (business_id, product_id, item_code, item_class) VALUES ($1, $2, $3, $4)"),
            {settings.businessId, productId, code, kItemClassDefault});
    }
    const QString name = product ? itemText(*product, "name") : productId;
    return QJsonObject {
        {QStringLiteral("tin"), settings.tin},
        {QStringLiteral("bhfId"), settings.branchId},
        {QStringLiteral("itemCd"), code},
        {QStringLiteral("itemClsCd"), kItemClassDefault},
        {QStringLiteral("itemTyCd"), kItemTypeFinished},
        {QStringLiteral("itemNm"), name},
        {QStringLiteral("itemStdNm"), name},
        {QStringLiteral("orgnNatCd"), kItemOriginCountry},
        {QStringLiteral("pkgUnitCd"), kItemPackagingUnit},
        {QStringLiteral("qtyUnitCd"), kItemQuantityUnit},
        {QStringLiteral("taxTyCd"), bandLetter(product ? itemText(*product, "vat_band") : QString())},
        {QStringLiteral("bcd"), product ? itemText(*product, "barcode") : QString()},
        {QStringLiteral("dftPrc"), amount(product ? itemNumber(*product, "price_cents") : 0)},
        {QStringLiteral("isrcAplcbYn"), QStringLiteral("N")},
        {QStringLiteral("useYn"), QStringLiteral("Y")},
        {QStringLiteral("regrId"), QStringLiteral("tendaro")},
        {QStringLiteral("regrNm"), QStringLiteral("tendaro")},
        {QStringLiteral("modrId"), QStringLiteral("tendaro")},
        {QStringLiteral("modrNm"), QStringLiteral("tendaro")},
    };
}

namespace {

QString stockSequence(const Settings &settings)
{
    return QStringLiteral("stock_movement:") + settings.branchId;
}

} // namespace

void takeStockNumber(Database &db, const Settings &settings, qint64 number)
{
    db.exec(QStringLiteral("INSERT INTO etims_sequences (business_id, name, last_value) VALUES ($1, $2, 0) "
                           "ON CONFLICT (business_id, name) DO NOTHING"),
        {settings.businessId, stockSequence(settings)});
    db.exec(QStringLiteral(
                "UPDATE etims_sequences SET last_value = $3 WHERE business_id = $1 AND name = $2 AND last_value < $3"),
        {settings.businessId, stockSequence(settings), number});
}

StockMovement stockMovement(
    Database &db, const Settings &settings, const QString &documentKind, const QString &documentId)
{
    const qint64 number
        = db.value(QStringLiteral("SELECT last_value FROM etims_sequences WHERE business_id = $1 AND name = $2"),
                {settings.businessId, stockSequence(settings)})
              .toLongLong()
        + 1;
    const bool sale = documentKind == QLatin1String("sale");
    const QString lines = sale
        ? QStringLiteral("SELECT i.product_id, i.product_name AS name, i.quantity, i.unit_price_cents AS price_cents, "
                         "i.line_total_cents AS total_cents, i.vat_band, e.item_code, p.stock_qty FROM sale_items i ")
        : QStringLiteral(
            "SELECT i.product_id, i.name, i.quantity, 0 AS price_cents, i.amount_cents AS total_cents, i.vat_band, "
            "e.item_code, p.stock_qty FROM credit_note_items i ");
    const QString join = QStringLiteral("JOIN etims_items e ON e.business_id = $2 AND e.product_id = i.product_id "
                                        "LEFT JOIN products p ON p.id = i.product_id ");
    const QString where = sale ? QStringLiteral("WHERE i.sale_id = $1 ORDER BY i.id")
                               : QStringLiteral("WHERE i.credit_note_id = $1 AND i.restock <> 0 ORDER BY i.id");
    const QString created = db.value(sale ? QStringLiteral("SELECT created_at FROM sales WHERE id = $1")
                                          : QStringLiteral("SELECT created_at FROM credit_notes WHERE id = $1"),
                                  {documentId})
                                .toString();
    StockMovement movement;
    QJsonArray items;
    qint64 taxable = 0;
    qint64 tax = 0;
    for (const QVariantMap &row : db.rows(lines + join + where, {documentId, settings.businessId})) {
        const double quantity = row.value(QStringLiteral("quantity")).toDouble();
        const qint64 total = itemNumber(row, "total_cents");
        const qint64 price = itemNumber(row, "price_cents") > 0
            ? itemNumber(row, "price_cents")
            : (quantity > 0 ? qint64(std::llround(double(total) / quantity)) : total);
        const QString band = bandLetter(itemText(row, "vat_band"));
        const qint64 lineTax = taxIn(total, bandRate(band.at(0)));
        taxable += total;
        tax += lineTax;
        items.append(QJsonObject {{QStringLiteral("itemSeq"), items.size() + 1},
            {QStringLiteral("itemCd"), itemText(row, "item_code")}, {QStringLiteral("itemClsCd"), kItemClassDefault},
            {QStringLiteral("itemNm"), itemText(row, "name")}, {QStringLiteral("pkgUnitCd"), kItemPackagingUnit},
            {QStringLiteral("pkg"), quantity}, {QStringLiteral("qtyUnitCd"), kItemQuantityUnit},
            {QStringLiteral("qty"), quantity}, {QStringLiteral("prc"), amount(price)},
            {QStringLiteral("splyAmt"), amount(total)}, {QStringLiteral("totDcAmt"), 0},
            {QStringLiteral("taxblAmt"), amount(total)}, {QStringLiteral("taxTyCd"), band},
            {QStringLiteral("taxAmt"), amount(lineTax)}, {QStringLiteral("totAmt"), amount(total)}});
        movement.masters.append(QJsonObject {{QStringLiteral("tin"), settings.tin},
            {QStringLiteral("bhfId"), settings.branchId}, {QStringLiteral("itemCd"), itemText(row, "item_code")},
            {QStringLiteral("rsdQty"), qMax(0.0, row.value(QStringLiteral("stock_qty")).toDouble())},
            {QStringLiteral("regrId"), QStringLiteral("tendaro")},
            {QStringLiteral("regrNm"), QStringLiteral("tendaro")},
            {QStringLiteral("modrId"), QStringLiteral("tendaro")},
            {QStringLiteral("modrNm"), QStringLiteral("tendaro")}});
    }
    movement.body = QJsonObject {{QStringLiteral("tin"), settings.tin}, {QStringLiteral("bhfId"), settings.branchId},
        {QStringLiteral("sarNo"), number}, {QStringLiteral("orgSarNo"), 0},
        {QStringLiteral("regTyCd"), kRegistrationAutomatic},
        {QStringLiteral("sarTyCd"), sale ? kStockOutSale : kStockInReturn},
        {QStringLiteral("ocrnDt"), kraDate(created)}, {QStringLiteral("totItemCnt"), items.size()},
        {QStringLiteral("totTaxblAmt"), amount(taxable)}, {QStringLiteral("totTaxAmt"), amount(tax)},
        {QStringLiteral("totAmt"), amount(taxable)}, {QStringLiteral("regrId"), QStringLiteral("tendaro")},
        {QStringLiteral("regrNm"), QStringLiteral("tendaro")}, {QStringLiteral("modrId"), QStringLiteral("tendaro")},
        {QStringLiteral("modrNm"), QStringLiteral("tendaro")}, {QStringLiteral("itemList"), items}};
    return movement;
}

} // namespace tendaro::service::etims
