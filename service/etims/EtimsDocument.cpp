#include "EtimsDocument.h"

#include "Database.h"
#include "EtimsCodes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <cmath>
#include <map>

namespace tendaro::service::etims {

namespace {

constexpr int kKenyaOffsetSeconds = 3 * 3600;

struct Line
{
    QString code;
    QString name;
    double quantity = 0;
    qint64 price = 0;
    qint64 supply = 0; // price × quantity, before anything off
    qint64 discount = 0;
    QChar band;
    qint64 total = 0; // tax-inclusive, after the discount
    qint64 tax = 0;
};

QString text(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

qint64 money(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toLongLong();
}

QChar bandOf(const QString &stored)
{
    const QString band = stored.trimmed().toUpper();
    return band.size() == 1 && kBandLetters.contains(band) ? band.at(0) : QLatin1Char('D');
}

QJsonObject document(const QString &receiptType, const QString &createdAt, const QString &paymentType,
    const QString &customerPin, const QList<Line> &lines, qint64 invoiceNumber, const Branch &branch)
{
    std::map<QChar, std::pair<qint64, qint64>> bands; // taxable, tax
    QJsonArray items;
    qint64 total = 0;
    qint64 totalTax = 0;
    int sequence = 0;
    for (const Line &line : lines) {
        auto &[taxable, tax] = bands[line.band];
        taxable += line.total;
        tax += line.tax;
        total += line.total;
        totalTax += line.tax;
        const double rate
            = line.supply > 0 ? std::round(double(line.discount) * 10000.0 / double(line.supply)) / 100.0 : 0.0;
        items.append(QJsonObject {
            {QStringLiteral("itemSeq"), ++sequence},
            {QStringLiteral("itemCd"), line.code},
            {QStringLiteral("itemNm"), line.name},
            {QStringLiteral("qty"), line.quantity},
            {QStringLiteral("prc"), amount(line.price)},
            {QStringLiteral("splyAmt"), amount(line.supply)},
            {QStringLiteral("dcRt"), rate},
            {QStringLiteral("dcAmt"), amount(line.discount)},
            {QStringLiteral("taxTyCd"), QString(line.band)},
            {QStringLiteral("taxblAmt"), amount(line.total)},
            {QStringLiteral("taxAmt"), amount(line.tax)},
            {QStringLiteral("totAmt"), amount(line.total)},
        });
    }
    const QString when = kraDateTime(createdAt);
    QJsonObject body {
        {QStringLiteral("tin"), branch.tin},
        {QStringLiteral("bhfId"), branch.bhfId},
        {QStringLiteral("invcNo"), invoiceNumber},
        {QStringLiteral("orgInvcNo"), 0},
        {QStringLiteral("custTin"), customerPin},
        {QStringLiteral("salesTyCd"), kSalesTypeNormal},
        {QStringLiteral("rcptTyCd"), receiptType},
        {QStringLiteral("pmtTyCd"), paymentType},
        {QStringLiteral("salesSttsCd"), kSalesStatusApproved},
        {QStringLiteral("cfmDt"), when},
        {QStringLiteral("salesDt"), when.left(8)},
        {QStringLiteral("totItemCnt"), items.size()},
        {QStringLiteral("totTaxblAmt"), amount(total)},
        {QStringLiteral("totTaxAmt"), amount(totalTax)},
        {QStringLiteral("totAmt"), amount(total)},
        {QStringLiteral("prchrAcptcYn"), QStringLiteral("N")},
        {QStringLiteral("itemList"), items},
    };
    for (QChar band : kBandLetters) {
        const auto found = bands.find(band);
        const auto [taxable, tax] = found == bands.end() ? std::pair<qint64, qint64> {0, 0} : found->second;
        body.insert(QStringLiteral("taxblAmt") + band, amount(taxable));
        body.insert(QStringLiteral("taxRt") + band, bandRate(band));
        body.insert(QStringLiteral("taxAmt") + band, amount(tax));
    }
    return body;
}

// The registered code of a line's product, kept beside its own columns.
const QString kItemCodeColumn = QStringLiteral(
    "(SELECT e.item_code FROM etims_items e WHERE e.product_id = i.product_id AND e.registered_at <> '') AS item_code, ");

QString itemCode(const QVariantMap &row)
{
    if (const QString registered = text(row, "item_code"); !registered.isEmpty())
        return registered;
    // The product's own id for a product KRA does not know by a code.
    const QString product = text(row, "product_id");
    return product.isEmpty() ? text(row, "product_client_local_id") : product;
}

} // namespace

QString kraDateTime(const QString &storedIso)
{
    QDateTime when = QDateTime::fromString(storedIso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(storedIso, Qt::ISODate);
    return when.toOffsetFromUtc(kKenyaOffsetSeconds).toString(QStringLiteral("yyyyMMddHHmmss"));
}

double amount(qint64 cents)
{
    return double(cents) / 100.0;
}

qint64 cents(double amount)
{
    return qint64(std::llround(amount * 100.0));
}

QJsonObject saleDocument(Database &db, const QString &saleId, qint64 invoiceNumber, const Branch &branch)
{
    const auto sale = db.row(
        QStringLiteral("SELECT created_at, customer_tax_pin, payment_method FROM sales WHERE id = $1"), {saleId});
    if (!sale)
        return {};
    QList<Line> lines;
    for (const QVariantMap &row :
        db.rows(QStringLiteral("SELECT ") + kItemCodeColumn
                + QStringLiteral("i.product_id, i.product_client_local_id, i.product_name, i.quantity, "
                                 "i.unit_price_cents, i.line_total_cents, i.discount_cents, i.cart_share_cents, "
                                 "i.vat_band, i.vat_cents FROM sale_items i WHERE i.sale_id = $1 ORDER BY i.id"),
            {saleId})) {
        Line line;
        line.code = itemCode(row);
        line.name = text(row, "product_name");
        line.quantity = row.value(QStringLiteral("quantity")).toDouble();
        line.price = money(row, "unit_price_cents");
        line.discount = money(row, "discount_cents") + money(row, "cart_share_cents");
        line.total = money(row, "line_total_cents");
        // The stored total is what was left after both discounts, to the cent.
        line.supply = line.total + line.discount;
        line.band = bandOf(text(row, "vat_band"));
        line.tax = money(row, "vat_cents");
        lines.append(line);
    }
    QStringList methods;
    for (const QVariantMap &row :
        db.rows(QStringLiteral("SELECT method FROM sale_payments WHERE sale_id = $1 ORDER BY id"), {saleId}))
        methods.append(text(row, "method"));
    if (methods.isEmpty())
        methods.append(text(*sale, "payment_method"));
    return document(kReceiptSale, text(*sale, "created_at"), paymentTypeCode(methods), text(*sale, "customer_tax_pin"),
        lines, invoiceNumber, branch);
}

QJsonObject creditNoteDocument(
    Database &db, const QString &creditNoteId, qint64 invoiceNumber, qint64 originalInvoiceNumber, const Branch &branch)
{
    const auto note = db.row(
        QStringLiteral("SELECT n.created_at, n.reason, n.cash_cents, n.mpesa_cents, n.account_cents, "
                       "s.customer_tax_pin FROM credit_notes n JOIN sales s ON s.id = n.sale_id WHERE n.id = $1"),
        {creditNoteId});
    if (!note)
        return {};
    QList<Line> lines;
    for (const QVariantMap &row :
        db.rows(QStringLiteral("SELECT ") + kItemCodeColumn
                + QStringLiteral("i.product_id, i.product_client_local_id, i.name, i.quantity, i.amount_cents, "
                                 "i.vat_cents, i.vat_band FROM credit_note_items i WHERE i.credit_note_id = $1 "
                                 "ORDER BY i.line"),
            {creditNoteId})) {
        Line line;
        line.code = itemCode(row);
        line.name = text(row, "name");
        line.quantity = row.value(QStringLiteral("quantity")).toDouble();
        line.total = money(row, "amount_cents");
        line.supply = line.total;
        // What was paid back per unit; a refund carries no discount of its own.
        line.price = line.quantity > 0 ? qint64(std::llround(double(line.total) / line.quantity)) : line.total;
        line.band = bandOf(text(row, "vat_band"));
        line.tax = money(row, "vat_cents");
        lines.append(line);
    }
    QStringList methods;
    if (money(*note, "cash_cents") > 0)
        methods.append(QStringLiteral("cash"));
    if (money(*note, "mpesa_cents") > 0)
        methods.append(QStringLiteral("mpesa"));
    if (money(*note, "account_cents") > 0)
        methods.append(QStringLiteral("account"));
    QJsonObject body = document(kReceiptRefund, text(*note, "created_at"), paymentTypeCode(methods),
        text(*note, "customer_tax_pin"), lines, invoiceNumber, branch);
    body.insert(QStringLiteral("orgInvcNo"), originalInvoiceNumber);
    body.insert(QStringLiteral("rfdRsnCd"), refundReasonCode(text(*note, "reason")));
    body.insert(QStringLiteral("rfdDt"), body.value(QStringLiteral("cfmDt")));
    return body;
}

} // namespace tendaro::service::etims
