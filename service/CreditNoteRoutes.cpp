#include "ShopData.h"
#include "etims/InvoiceOutbox.h"

#include "records/CreditNote.h"
#include "records/RefundMath.h"
#include "records/Sale.h"

#include <QJsonDocument>

#include <cmath>

namespace tendaro::service {

namespace {

QString text(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}
qint64 integer(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toLongLong();
}

QString quantityText(qint64 thousandths)
{
    return QString::number(double(thousandths) / 1000.0, 'g', 12);
}

// The till's own time of the note when it is believable; else now.
QString noteTime(ServiceCore &core, const QString &given)
{
    const QDateTime time = QDateTime::fromString(given, Qt::ISODateWithMs);
    const QDateTime now = core.nowDateTime();
    if (!time.isValid() || time > now.addSecs(300) || time < now.addDays(-365))
        return core.now();
    return ServiceCore::iso(time);
}

const QStringList &tenderMethods()
{
    static const QStringList methods {QStringLiteral("cash"), QStringLiteral("mpesa"), QStringLiteral("account")};
    return methods;
}

} // namespace

QJsonObject creditNoteJson(ServiceCore &core, const QVariantMap &row)
{
    const QString id = text(row, "id");
    QJsonArray items;
    for (const QVariantMap &item :
        core.db.rows(QStringLiteral("SELECT * FROM credit_note_items WHERE credit_note_id = $1 ORDER BY id"), {id}))
        items.append(QJsonObject {{QStringLiteral("line"), double(integer(item, "line"))},
            {QStringLiteral("product_id"), jsonValue(item.value(QStringLiteral("product_id")))},
            {QStringLiteral("product_client_local_id"), text(item, "product_client_local_id")},
            {QStringLiteral("name"), text(item, "name")},
            {QStringLiteral("quantity"), item.value(QStringLiteral("quantity")).toDouble()},
            {QStringLiteral("amount"), formatMoney(integer(item, "amount_cents"))},
            {QStringLiteral("vat"), formatMoney(integer(item, "vat_cents"))},
            {QStringLiteral("vat_band"), text(item, "vat_band")},
            {QStringLiteral("restock"), integer(item, "restock") != 0}});
    const auto sale = core.db.row(QStringLiteral("SELECT client_local_id, receipt_number FROM sales WHERE id = $1"),
        {row.value(QStringLiteral("sale_id"))});
    QJsonObject note {{QStringLiteral("id"), id}, {QStringLiteral("client_local_id"), text(row, "client_local_id")},
        {QStringLiteral("sale_id"), text(row, "sale_id")},
        {QStringLiteral("sale_client_local_id"), sale ? text(*sale, "client_local_id") : QString()},
        {QStringLiteral("sale_receipt_number"), sale ? text(*sale, "receipt_number") : QString()},
        {QStringLiteral("customer_id"), jsonValue(row.value(QStringLiteral("customer_id")))},
        {QStringLiteral("user_id"), jsonValue(row.value(QStringLiteral("user_id")))},
        {QStringLiteral("shift_id"), jsonValue(row.value(QStringLiteral("shift_id")))},
        {QStringLiteral("items"), items},
        {QStringLiteral("tenders"), QJsonDocument::fromJson(text(row, "tenders").toUtf8()).array()},
        {QStringLiteral("total"), formatMoney(integer(row, "total_cents"))},
        {QStringLiteral("vat"), formatMoney(integer(row, "vat_cents"))},
        {QStringLiteral("reason"), text(row, "reason")}, {QStringLiteral("reason_text"), text(row, "reason_text")},
        {QStringLiteral("cashier"), text(row, "cashier")},
        {QStringLiteral("receipt_number"), text(row, "receipt_number")},
        {QStringLiteral("created_at"), text(row, "created_at")}};
    if (const QJsonObject etims = etims::etimsJson(core, etims::DocumentKind::CreditNote, id); !etims.isEmpty())
        note.insert(QStringLiteral("etims"), etims);
    return note;
}

namespace {

// A till's credit note, pushed by its sync. What the till did offline was
// done, so no permission is asked; but the note must give back no more of
// any line than the sale has left after every note stored for it, from
// whichever till, and each line's amount must be the sale's own share of it.
Reply pushCreditNote(ServiceCore &core, Context &context)
{
    Fields change(context.json());
    const QString action = change.text(QStringLiteral("action"), true, 20);
    if (!action.isEmpty() && action != QLatin1String("create"))
        change.error(QStringLiteral("action"), QStringLiteral("A credit note is only ever created."));
    const QJsonValue payloadValue = context.json().value(QStringLiteral("payload"));
    if (!payloadValue.isObject())
        change.error(QStringLiteral("payload"), QStringLiteral("Must be an object."));
    change.check();

    const QJsonObject payload = payloadValue.toObject();
    Fields fields(payload);
    const QString localId = fields.text(QStringLiteral("client_local_id"), true, 120);
    const QString saleKey = fields.text(QStringLiteral("sale_id"), false, 120);
    const QString saleLocalId = fields.text(QStringLiteral("sale_client_local_id"), false, 120);
    const QString receiptNumber = fields.text(QStringLiteral("receipt_number"), false, 40);
    const QString reason = fields.text(QStringLiteral("reason"), true, 40);
    const QString reasonText = fields.text(QStringLiteral("reason_text"), false, 500);
    const QString cashier = fields.text(QStringLiteral("cashier"), false, 200);
    const QString createdAt = fields.text(QStringLiteral("created_at"), false, 40);
    const qint64 givenTotal = fields.money(QStringLiteral("total"), true);
    const qint64 givenVat = fields.money(QStringLiteral("vat"));
    const QJsonArray itemList = fields.list(QStringLiteral("items"), true);
    const QJsonArray tenderList = fields.list(QStringLiteral("tenders"), true);
    if (!reason.isEmpty() && !refundReasons().contains(reason))
        fields.error(
            QStringLiteral("reason"), QStringLiteral("Use one of %1.").arg(refundReasons().join(QStringLiteral(", "))));
    if (payload.value(QStringLiteral("items")).isArray() && itemList.isEmpty())
        fields.error(QStringLiteral("items"), QStringLiteral("Give back at least one line."));
    if (itemList.size() > 500)
        fields.error(QStringLiteral("items"), QStringLiteral("A credit note holds at most 500 lines."));
    if (tenderList.size() > 20)
        fields.error(QStringLiteral("tenders"), QStringLiteral("A credit note pays back in at most 20 parts."));
    fields.check();

    const QString business = context.businessId();
    // A retry after a lost answer.
    const QString select = QStringLiteral("SELECT * FROM credit_notes WHERE business_id = $1 AND client_local_id = $2");
    if (const auto stored = core.db.row(select, {business, localId}))
        return ok(creditNoteJson(core, *stored));

    std::optional<QVariantMap> saleRow = findSale(core, business, saleKey);
    if (!saleRow)
        saleRow = findSale(core, business, saleLocalId);
    if (!saleRow)
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Unknown sale."),
            {{QStringLiteral("sale_id"), QStringLiteral("Unknown sale.")}});
    const QString saleId = text(*saleRow, "id");
    // Held until the transaction ends, so that two notes for one sale, taken
    // by two processes at once, are weighed one after the other.
    saleRow = core.db.row(QStringLiteral("SELECT * FROM sales WHERE id = $1") + core.db.forUpdate(), {saleId});
    const QString saleNumber = text(*saleRow, "receipt_number").isEmpty() ? text(*saleRow, "client_local_id")
                                                                          : text(*saleRow, "receipt_number");
    if (text(*saleRow, "status") == QLatin1String("void"))
        fail(409, QStringLiteral("REFUND_EXCEEDS_SALE"),
            QStringLiteral("Sale %1 was voided: nothing of it is left to give back.").arg(saleNumber),
            {{QStringLiteral("items"), QStringLiteral("The sale was voided.")}});

    const Sale sale = Sale::fromJson(saleJson(core, *saleRow));
    QList<CreditNote> earlier;
    for (const QVariantMap &row :
        core.db.rows(QStringLiteral("SELECT * FROM credit_notes WHERE sale_id = $1 ORDER BY created_at, id"), {saleId}))
        earlier.append(CreditNote::fromJson(creditNoteJson(core, row)));
    QList<ReturnableLine> lines = returnableLines(sale, earlier);
    const QList<QVariantMap> saleItems = core.db.rows(
        QStringLiteral("SELECT product_id, product_client_local_id FROM sale_items WHERE sale_id = $1 ORDER BY id"),
        {saleId});

    struct Item
    {
        int line = 0;
        double quantity = 0;
        qint64 amount = 0;
        qint64 vat = 0;
        bool restock = true;
    };
    QList<Item> items;
    qint64 total = 0;
    qint64 vat = 0;
    Fields checks(payload);
    for (qsizetype index = 0; index < itemList.size(); ++index) {
        if (!itemList.at(index).isObject()) {
            checks.error(QStringLiteral("items"), QStringLiteral("Each line must be an object."));
            break;
        }
        Fields entry(itemList.at(index).toObject());
        const double lineNumber = entry.number(QStringLiteral("line"), true);
        const double quantity = entry.number(QStringLiteral("quantity"), true);
        const qint64 amount = entry.money(QStringLiteral("amount"), true);
        const qint64 itemVat = entry.money(QStringLiteral("vat"));
        const bool restock = entry.boolean(QStringLiteral("restock"), true);
        if (entry.hasErrors()) {
            checks.error(QStringLiteral("items"), QStringLiteral("Line %1, %2").arg(index + 1).arg(entry.firstError()));
            break;
        }
        if (lineNumber != std::floor(lineNumber) || lineNumber < 0 || lineNumber >= double(lines.size())) {
            checks.error(QStringLiteral("items"), QStringLiteral("The sale has no line %1.").arg(lineNumber + 1));
            break;
        }
        const int line = int(lineNumber);
        const SaleItem &sold = sale.items.at(line);
        ReturnableLine &returnable = lines[line];
        const qint64 wanted = std::llround(quantity * 1000);
        if (wanted <= 0) {
            checks.error(QStringLiteral("items"),
                QStringLiteral("Line %1 (%2): give back more than 0.").arg(line + 1).arg(sold.name));
            break;
        }
        if (wanted > returnable.remaining()) {
            const QString message
                = QStringLiteral("Line %1 (%2): %3 of %4 is left to give back; this credit note gives back %5.")
                      .arg(line + 1)
                      .arg(sold.name, quantityText(qMax<qint64>(0, returnable.remaining())),
                          quantityText(returnable.sold), quantityText(wanted));
            fail(409, QStringLiteral("REFUND_EXCEEDS_SALE"), message, {{QStringLiteral("items"), message}});
        }
        const LineRefund refund = *refundOfLine(returnable, wanted);
        if (amount != refund.amount || itemVat != refund.vat) {
            checks.error(QStringLiteral("items"),
                QStringLiteral("Line %1 (%2): %3 of it gives back %4 with %5 VAT, not %6 with %7.")
                    .arg(line + 1)
                    .arg(sold.name, quantityText(wanted), formatMoney(refund.amount), formatMoney(refund.vat),
                        formatMoney(amount), formatMoney(itemVat)));
            break;
        }
        // A line named twice in one note is weighed against what the first left.
        returnable.returned += wanted;
        returnable.returnedAmount += refund.amount;
        returnable.returnedVat += refund.vat;
        items.append({line, double(wanted) / 1000.0, refund.amount, refund.vat, restock});
        total += refund.amount;
        vat += refund.vat;
    }
    checks.check();
    if (givenTotal != total)
        checks.error(QStringLiteral("total"),
            QStringLiteral("The total %1 is not what the lines give back, %2.")
                .arg(formatMoney(givenTotal), formatMoney(total)));
    if (payload.contains(QStringLiteral("vat")) && givenVat != vat)
        checks.error(QStringLiteral("vat"),
            QStringLiteral("The VAT %1 is not the lines' VAT, %2.").arg(formatMoney(givenVat), formatMoney(vat)));

    qint64 byMethod[3] = {0, 0, 0};
    QJsonArray tenders;
    for (qsizetype i = 0; i < tenderList.size(); ++i) {
        Fields tender(tenderList.at(i).toObject());
        const QString method = tender.text(QStringLiteral("method"), true, 30).toLower();
        const qint64 amount = tender.money(QStringLiteral("amount"), true);
        const QString reference = tender.text(QStringLiteral("reference"), false, 40).toUpper();
        const qsizetype kind = tenderMethods().indexOf(method);
        if (!tender.hasErrors() && kind < 0)
            tender.error(QStringLiteral("method"), QStringLiteral("Use cash, mpesa or account."));
        if (!tenderList.at(i).isObject() || tender.hasErrors()) {
            checks.error(
                QStringLiteral("tenders"), QStringLiteral("Tender %1, %2").arg(i + 1).arg(tender.firstError()));
            break;
        }
        byMethod[kind] += amount;
        QJsonObject json {{QStringLiteral("method"), method}, {QStringLiteral("amount"), formatMoney(amount)}};
        if (!reference.isEmpty())
            json.insert(QStringLiteral("reference"), reference);
        tenders.append(json);
    }
    if (!checks.hasErrors() && byMethod[0] + byMethod[1] + byMethod[2] != total)
        checks.error(QStringLiteral("tenders"),
            QStringLiteral("The tenders add up to %1, not the total %2.")
                .arg(formatMoney(byMethod[0] + byMethod[1] + byMethod[2]), formatMoney(total)));

    // Paid back to the account of the sale's customer, or the one the note names.
    QVariant customerId = saleRow->value(QStringLiteral("customer_id"));
    if (isNull(customerId)) {
        if (const auto customer = findCustomer(core, business, fields.id(QStringLiteral("customer_id"))))
            customerId = customer->value(QStringLiteral("id"));
    }
    if (byMethod[2] > 0 && isNull(customerId))
        checks.error(
            QStringLiteral("tenders"), QStringLiteral("Only a sale to a customer can be paid back to an account."));
    checks.check();

    const QString id = core.newId();
    const QString now = core.now();
    const QString time = noteTime(core, createdAt);
    const QString userId = context.userId();
    // The cashier's open shift takes the cash out of its drawer; when none is
    // open, the shift the note was made in.
    QVariant shiftId = core.db.value(
        QStringLiteral("SELECT id FROM shifts WHERE business_id = $1 AND user_id = $2 AND status = 'open'"),
        {business, userId});
    if (isNull(shiftId))
        shiftId = core.db.value(
            QStringLiteral("SELECT id FROM shifts WHERE business_id = $1 AND user_id = $2 AND opened_at <= $3 "
                           "AND closed_at >= $3 ORDER BY opened_at DESC LIMIT 1"),
            {business, userId, time});
    core.db.exec(
        QStringLiteral(
            "INSERT INTO credit_notes (id, business_id, client_local_id, sale_id, customer_id, user_id, shift_id, "
            "receipt_number, total_cents, vat_cents, cash_cents, mpesa_cents, account_cents, tenders, reason, "
            "reason_text, "
            "cashier, version, created_at, stored_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20)"),
        {id, business, localId, saleId, customerId, userId, isNull(shiftId) ? QVariant() : shiftId, receiptNumber,
            total, vat, byMethod[0], byMethod[1], byMethod[2],
            QString::fromUtf8(QJsonDocument(tenders).toJson(QJsonDocument::Compact)), reason, reasonText, cashier,
            core.db.nextVersion(), time, now});
    for (const Item &item : items) {
        const QVariantMap &soldRow = saleItems.value(item.line);
        const SaleItem &sold = sale.items.at(item.line);
        core.db.exec(
            QStringLiteral(
                "INSERT INTO credit_note_items (credit_note_id, line, product_id, product_client_local_id, name, "
                "quantity, amount_cents, vat_cents, vat_band, restock) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"),
            {id, item.line, soldRow.value(QStringLiteral("product_id")), text(soldRow, "product_client_local_id"),
                sold.name, item.quantity, item.amount, item.vat, sold.vat_band, item.restock ? 1 : 0});
        if (item.restock && !isNull(soldRow.value(QStringLiteral("product_id"))))
            changeStock(core, business, text(soldRow, "product_id"), item.quantity, false);
    }
    if (byMethod[2] > 0)
        core.db.exec(
            QStringLiteral(
                "UPDATE customers SET balance_cents = balance_cents - $2, version = $3, updated_at = $4 WHERE id = $1"),
            {customerId, byMethod[2], core.db.nextVersion(), now});
    etims::queueDocument(core, business, etims::DocumentKind::CreditNote, id);
    return created(
        creditNoteJson(core, *core.db.row(QStringLiteral("SELECT * FROM credit_notes WHERE id = $1"), {id})));
}

Reply listCreditNotes(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context);
    const QString from = QStringLiteral(" FROM credit_notes x LEFT JOIN sales s ON s.id = x.sale_id");
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    QVariantList params {context.businessId()};
    if (const QString sale = context.queryValue(QStringLiteral("sale")); !sale.isEmpty()) {
        params << sale;
        where += QStringLiteral(" AND (x.sale_id = $%1 OR s.client_local_id = $%1)").arg(params.size());
    }
    addSearch(where, params, context.queryValue(QStringLiteral("search")),
        {QStringLiteral("x.receipt_number"), QStringLiteral("s.receipt_number"), QStringLiteral("x.client_local_id")});
    const qint64 count = core.db.count(QStringLiteral("SELECT COUNT(*)") + from + where, params);
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.*") + from + where
                 + QStringLiteral(" ORDER BY x.created_at DESC, x.id LIMIT $%1 OFFSET $%2")
                       .arg(params.size() - 1)
                       .arg(params.size()),
             params))
        rows.append(creditNoteJson(core, row));
    return pageReply(rows, page, count);
}

} // namespace

void addCreditNoteRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    // Before the sync's own "sync/:entity", which would take it otherwise.
    router.add(QStringLiteral("POST"), QStringLiteral("sync/credit_note"), Access::Business, {},
        [c](Context &x) { return pushCreditNote(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("credit-notes"), Access::Business, QStringLiteral("createSale"),
        [c](Context &x) { return listCreditNotes(*c, x); });
}

} // namespace tendaro::service
