/*
 * Handles purchasing over HTTP: suppliers, requisitions, purchase orders, claims and requests for
 * quotation. Creating handlers gather all field errors first, write only once the check has
 * passed, then read the stored row back for the reply. Lines of the three documents that have them
 * share one table, told apart by document_type. Status changes go through move, which refuses a
 * wrong starting status and stamps the row, so a handler must read the row before calling it.
 * Receipts and claims also change stock. Every lookup is tied to the caller's business, apart from
 * the public quotation page, which is found by its token.
 */
#include "Crypto.h"
#include "Procurement.h"
#include "ShopData.h"

namespace tendaro::service {

// Purchasing documents move through fixed statuses:
//   supplier:     draft -> submitted -> approved <-> suspended
//   requisition:  draft -> submitted -> approved | rejected
//   order:        draft -> submitted -> approved | rejected; approved -> issued -> acknowledged -> accepted,
//                 then receipts (partially_received, received) and closed; cancelled before issue
//   claim:        open -> stock_returned
//   rfq:          draft -> published -> closed

const QString kPurchaseOrderSelect = QStringLiteral(
    "SELECT x.*, s.legal_name AS supplier_name FROM purchase_orders x LEFT JOIN suppliers s ON s.id = x.supplier_id");

namespace {

// NULL and a missing column both give an empty string; code that must tell a NULL apart uses
// isNull on the value.
QString text(const QVariantMap &row, const char *key) { return row.value(QLatin1String(key)).toString(); }

// Builds the lines of one document in position order. When total is given, each line's amount is
// added to what it already holds, so callers start it at 0. It stays untouched for rfq lines.
QJsonArray linesJson(ServiceCore &core, const QString &type, const QString &documentId, qint64 *total = nullptr)
{
    QJsonArray lines;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT * FROM document_lines WHERE document_type = $1 AND document_id = $2 ORDER BY position"),
                                               {type, documentId})) {
        QJsonObject line{{QStringLiteral("id"), text(row, "id")},
                         {QStringLiteral("description"), text(row, "description")},
                         {QStringLiteral("quantity"), text(row, "quantity")}};
        // Quotation requests carry no product or price. Leaving the keys out here also keeps them
        // out of the public page, which uses this same function.
        if (type != QLatin1String("rfq")) {
            const qint64 price = row.value(QStringLiteral("price_cents")).toLongLong();
            line.insert(QStringLiteral("product_id"), jsonValue(row.value(QStringLiteral("product_id"))));
            // Price is in cents and quantity is text that may have decimals: 1250 cents times
            // "2.5" gives 3125 before clampCents. Clamping each line first and adding with
            // addCents keeps the line amounts and the total on the same figures.
            const qint64 lineTotal = clampCents(double(price) * text(row, "quantity").toDouble());
            line.insert(QStringLiteral("line_total"), formatMoney(lineTotal));
            if (total)
                *total = addCents(*total, lineTotal);
        }
        if (type == QLatin1String("requisition")) {
            line.insert(QStringLiteral("line_type"), text(row, "line_type"));
            line.insert(QStringLiteral("estimated_price"), formatMoney(row.value(QStringLiteral("price_cents")).toLongLong()));
        } else if (type == QLatin1String("purchase_order")) {
            line.insert(QStringLiteral("requisition_line_id"), jsonValue(row.value(QStringLiteral("requisition_line_id"))));
            line.insert(QStringLiteral("unit_price"), formatMoney(row.value(QStringLiteral("price_cents")).toLongLong()));
            // Sent as a JSON number, unlike quantity, which goes out as the stored text.
            line.insert(QStringLiteral("received_quantity"), row.value(QStringLiteral("received_qty")).toDouble());
        }
        lines.append(line);
    }
    return lines;
}

// Reads a quantity as text, taking "1" when it is left out, and returns that text even when it is
// bad, so callers must look at error. error is written only on a fault and never cleared, which
// lets a loop share one variable across its lines.
QString typedQuantity(Fields &fields, const QString &key, QString &error)
{
    QString quantity = fields.text(key, false, 30);
    if (quantity.isEmpty())
        quantity = QStringLiteral("1");
    // Text that is no number, zero and negatives share the first message. kMaxQuantity itself is
    // still accepted.
    const auto number = parseNumber(quantity);
    if (!number || *number <= 0)
        error = QStringLiteral("Each line needs a quantity above 0.");
    else if (*number > kMaxQuantity)
        error = QStringLiteral("A line's quantity must be at most %1.").arg(QString::number(kMaxQuantity, 'f', 0));
    return quantity;
}

// Stores one line of any document type. Values the type does not use may be left out: price
// becomes 0 and a missing product or requisition line is bound as NULL. position sets the order in
// which linesJson returns the lines. received_qty is not in the list, so a new line starts with
// the table's default.
void insertLine(ServiceCore &core, const QString &business, const QString &type, const QString &documentId, int position,
                const QVariantMap &values)
{
    core.db.exec(QStringLiteral("INSERT INTO document_lines (id, business_id, document_type, document_id, position, line_type, product_id, "
                                "description, quantity, price_cents, requisition_line_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"),
                 {core.newId(), business, type, documentId, position, values.value(QStringLiteral("line_type"), QString()),
                  values.value(QStringLiteral("product_id")), values.value(QStringLiteral("description"), QString()),
                  values.value(QStringLiteral("quantity")), values.value(QStringLiteral("price"), qint64(0)),
                  values.value(QStringLiteral("requisition_line_id"))});
}

// The select must call the document's table x, since both the WHERE text and the lock refer to it.
// Locking x alone matters on PostgreSQL, which refuses to lock the optional side of the LEFT JOIN
// that two of the selects contain. A document of another business gives the same 404 as one that
// does not exist.
QVariantMap requireDocument(ServiceCore &core, const QString &select, Context &context, const QString &what)
{
    // A change holds the document until it is done, so that two at the same
    // moment, through two processes, move it one after the other.
    const QString hold = context.method == QLatin1String("GET") ? QString() : core.db.forUpdate(QStringLiteral("x"));
    const auto row = core.db.row(select + QStringLiteral(" WHERE x.business_id = $1 AND x.id = $2") + hold,
                                 {context.businessId(), context.param(QStringLiteral("id"))});
    // The dereference below depends on notFound not returning.
    if (!row)
        notFound(what);
    return *row;
}

// Moves a document to `to` when its status is one of `from`; 409 otherwise.
void move(ServiceCore &core, const QString &table, const QVariantMap &row, const QStringList &from, const QString &to,
          const QString &verb, const QString &extraSet = {}, const QVariantList &extra = {})
{
    // The check uses the row as the caller read it, and the UPDATE matches on id alone. The row
    // therefore has to be read in the same request, and held where another process might change
    // it.
    const QString status = text(row, "status");
    if (!from.contains(status))
        conflict(QStringLiteral("A %1 document cannot be %2.").arg(status, verb), QStringLiteral("INVALID_STATE"));
    // The first three numbers are taken: $1 id, $2 status, $3 time. extraSet must start with a
    // comma and number its placeholders from $4, with extra holding exactly those values in order.
    QVariantList params{row.value(QStringLiteral("id")), to, core.now()};
    params += extra;
    // Claims are updated without a version; the other tables passed here get the next one on each
    // move.
    const bool versioned = table != QLatin1String("claims");
    // The three texts are filled in by one arg call, so a percent sign inside one cannot be taken
    // for a placeholder. Suspending a supplier sets status = $2, updated_at = $3, then the
    // version, then status_reason = $4.
    core.db.exec(QStringLiteral("UPDATE %1 SET status = $2, updated_at = $3%2%3 WHERE id = $1")
                     .arg(table, versioned ? QStringLiteral(", version = %1").arg(core.db.nextVersion()) : QString(), extraSet),
                 params);
}

// Shared by the list routes. select and countFrom must both name the main table x, and countFrom
// needs every join whose columns are searched, or the count fails. The filters are query keys and
// column names at once and are pasted into the SQL, so they must come from code, never from the
// request.
Reply pagedList(ServiceCore &core, Context &context, const QString &select, const QString &countFrom, const QStringList &searchColumns,
                const QHash<QString, QString> &ordering, const QString &fallback, const QStringList &filters,
                const std::function<QJsonObject(const QVariantMap &)> &toJson)
{
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")), searchColumns);
    for (const QString &filter : filters) {
        // A filter that is absent or empty is skipped. The number follows the append: with no
        // search, a status filter joins the business id as $2.
        if (const QString value = context.queryValue(filter); !value.isEmpty()) {
            params << value;
            where += QStringLiteral(" AND x.%1 = $%2").arg(filter).arg(params.size());
        }
    }
    // Counted before the page values are added, because the count has no placeholders for them and
    // PostgreSQL rejects a surplus parameter.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) ") + countFrom + where, params);
    // The fallbacks passed in end with x.id, so rows with equal sort values keep one order and do
    // not jump between pages.
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")), ordering, fallback);
    params << page.pageSize << page.offset();
    QJsonArray rows;
    // Page size and offset are the last two values: a business id and one filter before them give
    // LIMIT $3 OFFSET $4. For documents with lines, toJson runs a further query per row, so the
    // page size also sets the number of queries.
    for (const QVariantMap &row : core.db.rows(select + where + order + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(toJson(row));
    return pageReply(rows, page, total);
}

// Suppliers

Reply listSuppliers(ServiceCore &core, Context &context)
{
    // "name" and "legal_name" both sort by the same lowercased column, so clients may use either.
    return pagedList(core, context, QStringLiteral("SELECT x.* FROM suppliers x"), QStringLiteral("FROM suppliers x"),
                     {QStringLiteral("x.legal_name"), QStringLiteral("x.phone"), QStringLiteral("x.code"), QStringLiteral("x.email")},
                     {{QStringLiteral("name"), QStringLiteral("lower(x.legal_name)")},
                      {QStringLiteral("legal_name"), QStringLiteral("lower(x.legal_name)")},
                      {QStringLiteral("code"), QStringLiteral("x.code")},
                      {QStringLiteral("status"), QStringLiteral("x.status")},
                      {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                     QStringLiteral("lower(x.legal_name), x.id"), {QStringLiteral("status")}, supplierJson);
}

// Finds suppliers for a pick list, putting names that start with the term ahead of other matches.
Reply lookupSuppliers(ServiceCore &core, Context &context)
{
    const QString term = context.queryValue(QStringLiteral("q"));
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    // The lowercased term is bound as $2 before any search or status value, so the ORDER BY below
    // can name it by a fixed number however many conditions follow.
    QVariantList params{context.businessId(), term.toLower()};
    addSearch(where, params, term, {QStringLiteral("x.legal_name"), QStringLiteral("x.phone"), QStringLiteral("x.code")});
    if (const QString status = context.queryValue(QStringLiteral("status")); !status.isEmpty()) {
        params << status;
        where += QStringLiteral(" AND x.status = $%1").arg(params.size());
    }
    params << lookupLimit(context);
    QJsonArray rows;
    // The comparison is true for a prefix match, and true sorts first under DESC. For "ac", Acme
    // compares "ac" and leads, while Pacific compares "pa" and follows. An empty term makes it
    // true for every row, leaving plain name order.
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM suppliers x") + where
                                                   + QStringLiteral(" ORDER BY substr(lower(x.legal_name), 1, length($2)) = $2 DESC, "
                                                                    "lower(x.legal_name) LIMIT $%1").arg(params.size()),
                                               params))
        rows.append(supplierJson(row));
    return ok(rows);
}

// Resolves the id within the caller's business and ends the request with 404 otherwise, so callers
// get a row they can read without a check.
QVariantMap requireSupplier(ServiceCore &core, Context &context)
{
    const auto row = findSupplier(core, context.businessId(), context.param(QStringLiteral("id")));
    if (!row)
        notFound(QStringLiteral("Supplier"));
    return *row;
}

// Runs submit and approve by name; any other step is treated as lifecycle, whose direction comes
// from the body. The routes pass fixed words, so a new step needs its own branch here.
Reply supplierStep(ServiceCore &core, Context &context, const QString &step)
{
    const QVariantMap supplier = requireSupplier(core, context);
    if (step == QLatin1String("submit")) {
        move(core, QStringLiteral("suppliers"), supplier, {QStringLiteral("draft")}, QStringLiteral("submitted"), QStringLiteral("submitted"));
    } else if (step == QLatin1String("approve")) {
        move(core, QStringLiteral("suppliers"), supplier, {QStringLiteral("submitted")}, QStringLiteral("approved"), QStringLiteral("approved"));
        // Sent after move, so a refused approval notifies nobody.
        core.notify(context.businessId(), QStringLiteral("readProcurement"), QStringLiteral("procurement"), QStringLiteral("success"),
                    QStringLiteral("Supplier approved: %1").arg(text(supplier, "legal_name")), {}, QStringLiteral("/stores/suppliers"));
    } else {
        Fields fields(context.json());
        const QString action = fields.text(QStringLiteral("action"), true, 30);
        const QString reason = fields.text(QStringLiteral("reason"), false, 500);
        // An empty action is not flagged here; the required flag on the read above has to deal
        // with it.
        if (!action.isEmpty() && action != QLatin1String("suspend") && action != QLatin1String("activate"))
            fields.error(QStringLiteral("action"), QStringLiteral("Use suspend or activate."));
        fields.check();
        // A draft supplier cannot be suspended. Both directions store the reason as $4, so
        // activating without one replaces the earlier reason with empty text.
        if (action == QLatin1String("suspend"))
            move(core, QStringLiteral("suppliers"), supplier, {QStringLiteral("submitted"), QStringLiteral("approved")}, QStringLiteral("suspended"),
                 QStringLiteral("suspended"), QStringLiteral(", status_reason = $4"), {reason});
        else
            move(core, QStringLiteral("suppliers"), supplier, {QStringLiteral("suspended")}, QStringLiteral("approved"), QStringLiteral("activated"),
                 QStringLiteral(", status_reason = $4"), {reason});
    }
    // Read again because the row in hand still shows the status from before the move.
    return ok(supplierJson(*findSupplier(core, context.businessId(), text(supplier, "id"))));
}

// Requisitions

const QString kRequisitionSelect = QStringLiteral("SELECT x.* FROM requisitions x");

// Checks the whole body before writing, then inserts the header and its lines under an id made
// here. Each line needs a product, a description or both.
Reply createRequisition(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString title = fields.text(QStringLiteral("title"), true, 200);
    const QJsonArray lines = fields.list(QStringLiteral("lines"), true);
    if (lines.size() > 200)
        fields.error(QStringLiteral("lines"), QStringLiteral("Use at most 200 lines."));
    // Covers only an array that is present but empty. A missing or mistyped value is left to the
    // required flag above, so the client does not get two messages for one mistake.
    if (context.json().value(QStringLiteral("lines")).isArray() && lines.isEmpty())
        fields.error(QStringLiteral("lines"), QStringLiteral("Add at least one line."));
    QList<QVariantMap> values;
    // One message serves the whole list. Each later fault overwrites the earlier one, so the
    // client sees the last.
    QString lineError;
    for (const QJsonValue &value : lines) {
        // An entry that is not an object turns into an empty one here and is caught by the
        // isObject check at the end of the loop.
        Fields line(value.toObject());
        QVariantMap entry;
        const QString productKey = line.id(QStringLiteral("product_id"));
        QString description = line.text(QStringLiteral("description"), false, 500);
        if (!productKey.isEmpty()) {
            const auto product = findProduct(core, context.businessId(), productKey);
            if (!product)
                lineError = QStringLiteral("Unknown product %1.").arg(productKey);
            else {
                // A description typed by the client wins; the product's name only fills a gap.
                entry.insert(QStringLiteral("product_id"), product->value(QStringLiteral("id")));
                if (description.isEmpty())
                    description = text(*product, "name");
            }
        }
        if (description.isEmpty())
            lineError = QStringLiteral("Each line needs a product or a description.");
        QString lineType = line.text(QStringLiteral("line_type"), false, 40);
        entry.insert(QStringLiteral("line_type"), lineType.isEmpty() ? QStringLiteral("STOCK_GOODS") : lineType);
        entry.insert(QStringLiteral("description"), description);
        entry.insert(QStringLiteral("quantity"), typedQuantity(line, QStringLiteral("quantity"), lineError));
        entry.insert(QStringLiteral("price"), line.money(QStringLiteral("estimated_price")));
        // Has to follow all reads of the line, since hasErrors reports what those reads found. It
        // also replaces any more exact message set above.
        if (!value.isObject() || line.hasErrors())
            lineError = QStringLiteral("Each line needs a quantity and a price that are numbers.");
        values << entry;
    }
    if (!lineError.isEmpty())
        fields.error(QStringLiteral("lines"), lineError);
    // Nothing has been written up to this point, so a rejected request leaves no trace.
    fields.check();
    const QString id = core.newId();
    core.db.exec(QStringLiteral("INSERT INTO requisitions (id, business_id, title, status, created_by, version, created_at, updated_at) "
                                "VALUES ($1, $2, $3, 'draft', $4, $5, $6, $6)"),
                 {id, context.businessId(), title, context.userId(), core.db.nextVersion(), core.now()});
    // The index becomes the position, which keeps the client's order.
    for (int i = 0; i < values.size(); ++i)
        insertLine(core, context.businessId(), QStringLiteral("requisition"), id, i, values.at(i));
    // Built from the stored row and lines, so the reply shows the same values as a later GET.
    return created(requisitionJson(core, *core.db.row(kRequisitionSelect + QStringLiteral(" WHERE x.id = $1"), {id})));
}

// Approves or rejects a submitted requisition or purchase order. The note always goes into the
// notification, but only requisitions also store it, in decision_note. The caller passes a row it
// has already read and held.
Reply decide(ServiceCore &core, Context &context, const QString &table, const QVariantMap &row, const QString &label, const QString &link)
{
    Fields fields(context.json());
    // Lowercased first, so "Approve" works as well.
    const QString decision = fields.text(QStringLiteral("decision"), true, 20).toLower();
    const QString note = fields.text(QStringLiteral("note"), false, 1000);
    if (!decision.isEmpty() && decision != QLatin1String("approve") && decision != QLatin1String("reject"))
        fields.error(QStringLiteral("decision"), QStringLiteral("Use approve or reject."));
    fields.check();
    const bool approve = decision == QLatin1String("approve");
    // The SET text and its value must come and go together: without $4 in the statement, a fourth
    // parameter would be rejected by PostgreSQL.
    const QString extraSet = table == QLatin1String("requisitions") ? QStringLiteral(", decision_note = $4") : QString();
    move(core, table, row, {QStringLiteral("submitted")}, approve ? QStringLiteral("approved") : QStringLiteral("rejected"),
         approve ? QStringLiteral("approved") : QStringLiteral("rejected"), extraSet, extraSet.isEmpty() ? QVariantList() : QVariantList{note});
    core.notify(context.businessId(), QStringLiteral("manageProcurement"), QStringLiteral("procurement"),
                approve ? QStringLiteral("success") : QStringLiteral("warning"),
                QStringLiteral("%1 %2").arg(label, approve ? QStringLiteral("approved") : QStringLiteral("rejected")), note, link);
    return done(approve ? QStringLiteral("Approved.") : QStringLiteral("Rejected."));
}

// Purchase orders

Reply createOrder(ServiceCore &core, Context &context)
{
    // Follows createRequisition's pattern of collecting errors before writing. A line may point to
    // an approved requisition line, to a product, or to both.
    Fields fields(context.json());
    const QString supplierKey = fields.id(QStringLiteral("supplier_id"), true);
    QString sourcing = fields.text(QStringLiteral("sourcing"), false, 40).toUpper();
    if (sourcing.isEmpty())
        sourcing = QStringLiteral("DIRECT_PURCHASE");
    const QJsonArray lines = fields.list(QStringLiteral("lines"), true);
    if (lines.size() > 200)
        fields.error(QStringLiteral("lines"), QStringLiteral("Use at most 200 lines."));
    if (context.json().value(QStringLiteral("lines")).isArray() && lines.isEmpty())
        fields.error(QStringLiteral("lines"), QStringLiteral("Add at least one line."));
    // Stays empty when the key is missing or unknown. Both cases must leave an error behind,
    // because the code after check() reads the supplier without testing it.
    std::optional<QVariantMap> supplier;
    if (!supplierKey.isEmpty()) {
        supplier = findSupplier(core, context.businessId(), supplierKey);
        if (!supplier)
            fields.error(QStringLiteral("supplier_id"), QStringLiteral("Unknown supplier."));
    }
    QList<QVariantMap> values;
    QString lineError;
    for (const QJsonValue &value : lines) {
        Fields line(value.toObject());
        QVariantMap entry;
        const QString requisitionLine = line.id(QStringLiteral("requisition_line_id"));
        QString description = line.text(QStringLiteral("description"), false, 500);
        if (!requisitionLine.isEmpty()) {
            // The type test is needed because the table also holds order and quotation lines. The
            // join limits the source to approved requisitions of this business, as the line id
            // alone says nothing about either.
            const auto source = core.db.row(QStringLiteral("SELECT l.* FROM document_lines l JOIN requisitions r ON r.id = l.document_id "
                                                           "WHERE l.id = $1 AND l.document_type = 'requisition' AND r.business_id = $2 AND r.status = 'approved'"),
                                            {requisitionLine, context.businessId()});
            if (!source)
                lineError = QStringLiteral("Line %1 is not a line of an approved requisition.").arg(requisitionLine);
            else {
                entry.insert(QStringLiteral("requisition_line_id"), requisitionLine);
                entry.insert(QStringLiteral("product_id"), source->value(QStringLiteral("product_id")));
                if (description.isEmpty())
                    description = text(*source, "description");
            }
        }
        // Runs after the requisition lookup on purpose: a product named in the request replaces
        // the one copied from the requisition line. The description is settled in the order typed
        // text, requisition line, product name.
        if (const QString productKey = line.id(QStringLiteral("product_id")); !productKey.isEmpty()) {
            if (const auto product = findProduct(core, context.businessId(), productKey)) {
                entry.insert(QStringLiteral("product_id"), product->value(QStringLiteral("id")));
                if (description.isEmpty())
                    description = text(*product, "name");
            } else
                lineError = QStringLiteral("Unknown product %1.").arg(productKey);
        }
        entry.insert(QStringLiteral("description"), description);
        entry.insert(QStringLiteral("quantity"), typedQuantity(line, QStringLiteral("quantity"), lineError));
        entry.insert(QStringLiteral("price"), line.money(QStringLiteral("unit_price")));
        if (!value.isObject() || line.hasErrors())
            lineError = QStringLiteral("Each line needs a quantity and a unit price that are numbers.");
        values << entry;
    }
    if (!lineError.isEmpty())
        fields.error(QStringLiteral("lines"), lineError);
    fields.check();
    // Placed after check(), which guarantees that a supplier was found. It is answered as a
    // conflict, not a field error, since the request itself is well formed.
    if (text(*supplier, "status") == QLatin1String("suspended"))
        conflict(QStringLiteral("This supplier is suspended."), QStringLiteral("SUPPLIER_SUSPENDED"));
    const QString id = core.newId();
    // Numbers run per business and are padded to five digits: with 41 orders stored the next is
    // PO-00042. Past 99999 the number simply gets longer.
    const qint64 sequence = core.db.count(QStringLiteral("SELECT COUNT(*) FROM purchase_orders WHERE business_id = $1"), {context.businessId()}) + 1;
    core.db.exec(QStringLiteral("INSERT INTO purchase_orders (id, business_id, number, supplier_id, status, sourcing, created_by, version, "
                                "created_at, updated_at) VALUES ($1, $2, $3, $4, 'draft', $5, $6, $7, $8, $8)"),
                 {id, context.businessId(), QStringLiteral("PO-%1").arg(sequence, 5, 10, QLatin1Char('0')), supplier->value(QStringLiteral("id")),
                  sourcing, context.userId(), core.db.nextVersion(), core.now()});
    for (int i = 0; i < values.size(); ++i)
        insertLine(core, context.businessId(), QStringLiteral("purchase_order"), id, i, values.at(i));
    return created(purchaseOrderJson(core, *core.db.row(kPurchaseOrderSelect + QStringLiteral(" WHERE x.id = $1"), {id})));
}

// Books delivered goods on an order that orderAction has already read and held. All lines are
// checked before the first write; then quantities and stock change, and the new status is worked
// out from the stored totals.
void receive(ServiceCore &core, Context &context, const QVariantMap &order)
{
    const QString status = text(order, "status");
    // Tested before the body is read, so an order in the wrong state answers with 409 whatever was
    // sent.
    if (!QStringList{QStringLiteral("issued"), QStringLiteral("acknowledged"), QStringLiteral("accepted"), QStringLiteral("partially_received")}.contains(status))
        conflict(QStringLiteral("Goods can be received only on an issued order."), QStringLiteral("INVALID_STATE"));
    Fields fields(context.json());
    const QString notes = fields.text(QStringLiteral("notes"), false, 1000);
    const QJsonArray lines = fields.list(QStringLiteral("lines"), true);
    if (lines.size() > 200)
        fields.error(QStringLiteral("lines"), QStringLiteral("Use at most 200 lines."));
    if (context.json().value(QStringLiteral("lines")).isArray() && lines.isEmpty())
        fields.error(QStringLiteral("lines"), QStringLiteral("Name at least one line to receive."));
    QList<QPair<QVariantMap, double>> received;
    for (const QJsonValue &value : lines) {
        Fields line(value.toObject());
        const QString lineId = line.id(QStringLiteral("purchase_order_line_id"), true);
        QString quantityError;
        const double quantity = typedQuantity(line, QStringLiteral("quantity"), quantityError).toDouble();
        // Matching on the order's id keeps a receipt from being booked on a line of some other
        // order.
        const auto row = core.db.row(QStringLiteral("SELECT * FROM document_lines WHERE id = $1 AND document_type = 'purchase_order' AND document_id = $2"),
                                     {lineId, order.value(QStringLiteral("id"))});
        // The first bad line ends the loop, so this message is added once at most.
        if (!row || line.hasErrors() || !quantityError.isEmpty()) {
            fields.error(QStringLiteral("lines"), QStringLiteral("Each line needs a line of this order and a quantity above 0."));
            break;
        }
        received.append({*row, quantity});
    }
    fields.check();
    Q_UNUSED(notes);
    for (const auto &[line, quantity] : received) {
        // Adds to the stored figure, so partial deliveries build up, and a line named twice in one
        // request counts both times.
        core.db.exec(QStringLiteral("UPDATE document_lines SET received_qty = received_qty + $2 WHERE id = $1"), {line.value(QStringLiteral("id")), quantity});
        // Free-text lines have no product; they are recorded as received without any stock change.
        if (!isNull(line.value(QStringLiteral("product_id"))))
            changeStock(core, context.businessId(), text(line, "product_id"), quantity, false);
    }
    // Counts the lines still short. With "10" ordered, a receipt of 4 leaves one such line and the
    // order is partially_received; a further 6 makes 10, which is no longer below 10, so the count
    // is 0 and it is received.
    const bool complete = core.db.count(QStringLiteral("SELECT COUNT(*) FROM document_lines WHERE document_type = 'purchase_order' AND document_id = $1 "
                                                       "AND received_qty < CAST(quantity AS DOUBLE PRECISION)"),
                                        {order.value(QStringLiteral("id"))})
                          == 0;
    // The current status is passed as the allowed one, having been checked at the top. This lets a
    // second partial receipt move the order from partially_received to itself, which still renews
    // its time and version.
    move(core, QStringLiteral("purchase_orders"), order, {status}, complete ? QStringLiteral("received") : QStringLiteral("partially_received"),
         QStringLiteral("received"));
}

// Dispatches every POST on a single order. The route asks only for read access because the right
// needed depends on the action: approveProcurement for decide, manageProcurement for the rest. A
// new action must come after the matching require call.
Reply orderAction(ServiceCore &core, Context &context)
{
    const QString action = context.param(QStringLiteral("action"));
    // Read before the rights are checked, so an unknown order gives 404 first. As this is a POST,
    // the row is also held for the change that follows.
    const QVariantMap order = requireDocument(core, kPurchaseOrderSelect, context, QStringLiteral("Purchase order"));
    const QString table = QStringLiteral("purchase_orders");
    const QString number = text(order, "number");
    if (action == QLatin1String("decide")) {
        context.require(QStringLiteral("approveProcurement"));
        return decide(core, context, table, order, QStringLiteral("Purchase order %1").arg(number), QStringLiteral("/stores/orders"));
    }
    context.require(QStringLiteral("manageProcurement"));
    // Each branch names the statuses it may start from and move refuses others. Acknowledging is
    // optional, since an order can be accepted straight from issued.
    if (action == QLatin1String("submit"))
        move(core, table, order, {QStringLiteral("draft")}, QStringLiteral("submitted"), QStringLiteral("submitted"));
    else if (action == QLatin1String("issue"))
        move(core, table, order, {QStringLiteral("approved")}, QStringLiteral("issued"), QStringLiteral("issued"));
    else if (action == QLatin1String("acknowledge"))
        move(core, table, order, {QStringLiteral("issued")}, QStringLiteral("acknowledged"), QStringLiteral("acknowledged"));
    else if (action == QLatin1String("acceptances"))
        move(core, table, order, {QStringLiteral("issued"), QStringLiteral("acknowledged")}, QStringLiteral("accepted"), QStringLiteral("accepted"));
    else if (action == QLatin1String("receipts"))
        receive(core, context, order);
    else if (action == QLatin1String("close")) {
        Fields fields(context.json());
        const QString reason = fields.text(QStringLiteral("reason"), false, 500);
        fields.check();
        // Closing does not need a full delivery: any status from issued onwards will do, even with
        // nothing received. Cancelling is the counterpart for orders not yet issued.
        move(core, table, order,
             {QStringLiteral("issued"), QStringLiteral("acknowledged"), QStringLiteral("accepted"), QStringLiteral("partially_received"),
              QStringLiteral("received")},
             QStringLiteral("closed"), QStringLiteral("closed"), QStringLiteral(", close_reason = $4"), {reason});
    } else if (action == QLatin1String("cancel"))
        move(core, table, order, {QStringLiteral("draft"), QStringLiteral("submitted"), QStringLiteral("approved")}, QStringLiteral("cancelled"),
             QStringLiteral("cancelled"));
    else
        notFound(QStringLiteral("This action"));
    // Reached by all actions except decide, which has returned its own short message.
    return ok(purchaseOrderJson(core, *core.db.row(kPurchaseOrderSelect + QStringLiteral(" WHERE x.id = $1"), {order.value(QStringLiteral("id"))})));
}

// Claims

const QString kClaimSelect = QStringLiteral("SELECT x.*, o.number AS purchase_order_number FROM claims x LEFT JOIN purchase_orders o ON o.id = x.purchase_order_id");

// Needs a row from kClaimSelect; a plain claims row would leave purchase_order_number empty. All
// values, the quantity included, go out as text.
QJsonObject claimJson(const QVariantMap &row)
{
    QJsonObject object;
    for (const char *key : {"id", "purchase_order_id", "purchase_order_number", "purchase_order_line_id", "reason", "quantity", "status", "created_at", "updated_at"})
        object.insert(QLatin1String(key), text(row, key));
    return object;
}

// Records a claim on an order whose goods have at least partly arrived. Stock is left alone here
// and changes only in returnClaimStock.
Reply createClaim(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString orderId = fields.id(QStringLiteral("purchase_order_id"), true);
    const QString lineId = fields.id(QStringLiteral("purchase_order_line_id"));
    const QString reason = fields.text(QStringLiteral("reason"), true, 500);
    QString quantityError;
    const QString quantity = typedQuantity(fields, QStringLiteral("quantity"), quantityError);
    if (!quantityError.isEmpty())
        fields.error(QStringLiteral("quantity"), QStringLiteral("Must be a number above 0."));
    std::optional<QVariantMap> order;
    if (!orderId.isEmpty()) {
        // Clients may send either the id or the printed number, such as PO-00042.
        order = core.db.row(kPurchaseOrderSelect + QStringLiteral(" WHERE x.business_id = $1 AND (x.id = $2 OR x.number = $2)"), {context.businessId(), orderId});
        if (!order)
            fields.error(QStringLiteral("purchase_order_id"), QStringLiteral("Unknown purchase order."));
    }
    // Runs only when the order was found, as there is nothing to compare the line with otherwise.
    // Naming no line is allowed.
    if (order && !lineId.isEmpty()
        && core.db.count(QStringLiteral("SELECT COUNT(*) FROM document_lines WHERE id = $1 AND document_id = $2"), {lineId, order->value(QStringLiteral("id"))}) == 0)
        fields.error(QStringLiteral("purchase_order_line_id"), QStringLiteral("Not a line of this order."));
    fields.check();
    // Comes after check(), which must have stopped the request if there is no order to read.
    if (!QStringList{QStringLiteral("partially_received"), QStringLiteral("received"), QStringLiteral("closed")}.contains(text(*order, "status")))
        conflict(QStringLiteral("Claims are made against orders whose goods were received."), QStringLiteral("INVALID_STATE"));
    const QString id = core.newId();
    // The order's id is taken from the row because the client may have sent the number. A claim
    // without a line keeps an empty line id, which returnClaimStock reads as no stock to change.
    core.db.exec(QStringLiteral("INSERT INTO claims (id, business_id, purchase_order_id, purchase_order_line_id, reason, quantity, status, created_by, "
                                "created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, 'open', $7, $8, $8)"),
                 {id, context.businessId(), order->value(QStringLiteral("id")), lineId, reason, quantity, context.userId(), core.now()});
    return created(claimJson(*core.db.row(kClaimSelect + QStringLiteral(" WHERE x.id = $1"), {id})));
}

// Marks an open claim as returned and takes the claimed goods out of stock.
Reply returnClaimStock(ServiceCore &core, Context &context)
{
    const QVariantMap claim = requireDocument(core, kClaimSelect, context, QStringLiteral("Claim"));
    // The status changes before the stock does. A repeated call finds stock_returned, gets a 409
    // and never reaches changeStock, so the goods are deducted once.
    move(core, QStringLiteral("claims"), claim, {QStringLiteral("open")}, QStringLiteral("stock_returned"), QStringLiteral("returned"));
    const QString lineId = text(claim, "purchase_order_line_id");
    if (!lineId.isEmpty()) {
        const QVariant product = core.db.value(QStringLiteral("SELECT product_id FROM document_lines WHERE id = $1"), {lineId});
        // Lines without a product have no stock to correct. The quantity is negated because the
        // goods leave: a claim for "3" changes stock by -3, where receive passes a positive
        // amount.
        if (!isNull(product))
            changeStock(core, context.businessId(), product.toString(), -text(claim, "quantity").toDouble(), true);
    }
    return ok(claimJson(*core.db.row(kClaimSelect + QStringLiteral(" WHERE x.id = $1"), {claim.value(QStringLiteral("id"))})));
}

// Requests for quotation

Reply createRfq(ServiceCore &core, Context &context)
{
    // Lines here hold only a description and a quantity. insertLine fills in price 0 and no
    // product, and linesJson leaves both out again for this type.
    Fields fields(context.json());
    const QString title = fields.text(QStringLiteral("title"), true, 200);
    const QJsonArray lines = fields.list(QStringLiteral("lines"), true);
    if (lines.size() > 200)
        fields.error(QStringLiteral("lines"), QStringLiteral("Use at most 200 lines."));
    if (context.json().value(QStringLiteral("lines")).isArray() && lines.isEmpty())
        fields.error(QStringLiteral("lines"), QStringLiteral("Add at least one line."));
    QList<QVariantMap> values;
    QString lineError;
    for (const QJsonValue &value : lines) {
        Fields line(value.toObject());
        const QString description = line.text(QStringLiteral("description"), false, 500);
        // The quantity is read just below into the same lineError, so a quantity fault replaces
        // this message.
        if (description.isEmpty() || !value.isObject())
            lineError = QStringLiteral("Each line needs a description.");
        values << QVariantMap{{QStringLiteral("description"), description},
                              {QStringLiteral("quantity"), typedQuantity(line, QStringLiteral("quantity"), lineError)}};
    }
    if (!lineError.isEmpty())
        fields.error(QStringLiteral("lines"), lineError);
    fields.check();
    const QString id = core.newId();
    core.db.exec(QStringLiteral("INSERT INTO rfqs (id, business_id, title, status, created_by, version, created_at, updated_at) "
                                "VALUES ($1, $2, $3, 'draft', $4, $5, $6, $6)"),
                 {id, context.businessId(), title, context.userId(), core.db.nextVersion(), core.now()});
    for (int i = 0; i < values.size(); ++i)
        insertLine(core, context.businessId(), QStringLiteral("rfq"), id, i, values.at(i));
    return created(rfqJson(core, *core.db.row(QStringLiteral("SELECT x.* FROM rfqs x WHERE x.id = $1"), {id})));
}

Reply publishRfq(ServiceCore &core, Context &context)
{
    const QVariantMap rfq = requireDocument(core, QStringLiteral("SELECT x.* FROM rfqs x"), context, QStringLiteral("RFQ"));
    // The token is created at publishing, so a draft has no public address. Since only a draft can
    // be published, a second call is refused and the link already handed out keeps working.
    move(core, QStringLiteral("rfqs"), rfq, {QStringLiteral("draft")}, QStringLiteral("published"), QStringLiteral("published"),
         QStringLiteral(", public_token = $4"), {crypto::randomToken(18)});
    return ok(rfqJson(core, *core.db.row(QStringLiteral("SELECT x.* FROM rfqs x WHERE x.id = $1"), {rfq.value(QStringLiteral("id"))})));
}

// What a supplier sees through the published link: no business data beyond the request.
Reply publicRfq(ServiceCore &core, Context &context)
{
    // The token is the only key, as a public caller has no business to filter by. The status test
    // means that a request which is no longer published gives 404 even with the right token.
    const auto rfq = core.db.row(QStringLiteral("SELECT x.*, b.name AS business_name FROM rfqs x JOIN businesses b ON b.id = x.business_id "
                                                "WHERE x.public_token = $1 AND x.status = 'published'"),
                                 {context.param(QStringLiteral("token"))});
    if (!rfq)
        notFound(QStringLiteral("Request for quotation"));
    // published_at is read from updated_at, which the move in publishRfq set.
    return ok(QJsonObject{{QStringLiteral("title"), text(*rfq, "title")},
                          {QStringLiteral("business_name"), text(*rfq, "business_name")},
                          {QStringLiteral("status"), text(*rfq, "status")},
                          {QStringLiteral("published_at"), text(*rfq, "updated_at")},
                          {QStringLiteral("lines"), linesJson(core, QStringLiteral("rfq"), text(*rfq, "id"))}});
}

} // namespace

// The lines have to be built before the object is, because linesJson fills estimate while walking
// them. The sum is worked out on each call and not stored with the requisition.
QJsonObject requisitionJson(ServiceCore &core, const QVariantMap &row)
{
    qint64 estimate = 0;
    const QJsonArray lines = linesJson(core, QStringLiteral("requisition"), text(row, "id"), &estimate);
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("title"), text(row, "title")},
                       {QStringLiteral("status"), text(row, "status")},
                       {QStringLiteral("decision_note"), text(row, "decision_note")},
                       {QStringLiteral("lines"), lines},
                       {QStringLiteral("total_estimate"), formatMoney(estimate)},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

// Expects a row from kPurchaseOrderSelect, since supplier_name comes from its join; when the
// supplier row is missing the name is empty. The total is summed from the lines as in
// requisitionJson.
QJsonObject purchaseOrderJson(ServiceCore &core, const QVariantMap &row)
{
    qint64 total = 0;
    const QJsonArray lines = linesJson(core, QStringLiteral("purchase_order"), text(row, "id"), &total);
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("number"), text(row, "number")},
                       {QStringLiteral("supplier_id"), text(row, "supplier_id")},
                       {QStringLiteral("supplier_name"), text(row, "supplier_name")},
                       {QStringLiteral("status"), text(row, "status")},
                       {QStringLiteral("sourcing"), text(row, "sourcing")},
                       {QStringLiteral("close_reason"), text(row, "close_reason")},
                       {QStringLiteral("lines"), lines},
                       {QStringLiteral("total"), formatMoney(total)},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

// The same token goes out under two keys, so clients may read either. Until the request is
// published, the token and public_path are empty, which tells a client that there is no link yet.
QJsonObject rfqJson(ServiceCore &core, const QVariantMap &row)
{
    const QString token = text(row, "public_token");
    return QJsonObject{{QStringLiteral("id"), text(row, "id")},
                       {QStringLiteral("title"), text(row, "title")},
                       {QStringLiteral("status"), text(row, "status")},
                       {QStringLiteral("token"), token},
                       {QStringLiteral("public_token"), token},
                       {QStringLiteral("public_path"), token.isEmpty() ? QString() : QStringLiteral("/api/v1/public/rfqs/%1/").arg(token)},
                       {QStringLiteral("lines"), linesJson(core, QStringLiteral("rfq"), text(row, "id"))},
                       {QStringLiteral("created_at"), text(row, "created_at")},
                       {QStringLiteral("updated_at"), text(row, "updated_at")}};
}

// Registers each path with its access level and the right it needs; the handlers themselves do not
// repeat that check, orderAction excepted.
void addProcurementRoutes(Router &router, ServiceCore &core)
{
    // Copied into every handler, so core has to live as long as the router.
    ServiceCore *c = &core;
    const Access b = Access::Business;
    const QString read = QStringLiteral("readProcurement");
    const QString manage = QStringLiteral("manageProcurement");
    const QString approve = QStringLiteral("approveProcurement");
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");

    // Registered ahead of suppliers/:id, whose pattern would also fit the word "lookup".
    router.add(get, QStringLiteral("procurement/suppliers/lookup"), b, read, [c](Context &x) { return lookupSuppliers(*c, x); });
    router.add(get, QStringLiteral("procurement/suppliers"), b, read, [c](Context &x) { return listSuppliers(*c, x); });
    router.add(post, QStringLiteral("procurement/suppliers"), b, manage,
               [c](Context &x) {
                   return createOnce(*c, QStringLiteral("supplier"), x, [&] { return writeSupplier(*c, x.businessId(), x.json(), std::nullopt); });
               });
    router.add(get, QStringLiteral("procurement/suppliers/:id"), b, read, [c](Context &x) { return ok(supplierJson(requireSupplier(*c, x))); });
    router.add(post, QStringLiteral("procurement/suppliers/:id/submit"), b, manage, [c](Context &x) { return supplierStep(*c, x, QStringLiteral("submit")); });
    router.add(post, QStringLiteral("procurement/suppliers/:id/approve"), b, approve, [c](Context &x) { return supplierStep(*c, x, QStringLiteral("approve")); });
    router.add(post, QStringLiteral("procurement/suppliers/:id/lifecycle"), b, manage, [c](Context &x) { return supplierStep(*c, x, QStringLiteral("lifecycle")); });

    router.add(get, QStringLiteral("procurement/requisitions"), b, read, [c](Context &x) {
        return pagedList(*c, x, kRequisitionSelect, QStringLiteral("FROM requisitions x"), {QStringLiteral("x.title")},
                         {{QStringLiteral("title"), QStringLiteral("lower(x.title)")}, {QStringLiteral("status"), QStringLiteral("x.status")},
                          {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                         QStringLiteral("x.created_at DESC, x.id"), {QStringLiteral("status")},
                         [c](const QVariantMap &row) { return requisitionJson(*c, row); });
    });
    router.add(post, QStringLiteral("procurement/requisitions"), b, manage, [c](Context &x) { return createRequisition(*c, x); });
    router.add(get, QStringLiteral("procurement/requisitions/:id"), b, read,
               [c](Context &x) { return ok(requisitionJson(*c, requireDocument(*c, kRequisitionSelect, x, QStringLiteral("Requisition")))); });
    // Answers with a short message, not the document, so a client wanting the new status must
    // fetch it again.
    router.add(post, QStringLiteral("procurement/requisitions/:id/submit"), b, manage, [c](Context &x) {
        const QVariantMap row = requireDocument(*c, kRequisitionSelect, x, QStringLiteral("Requisition"));
        move(*c, QStringLiteral("requisitions"), row, {QStringLiteral("draft")}, QStringLiteral("submitted"), QStringLiteral("submitted"));
        return done(QStringLiteral("Submitted."));
    });
    // Only the table, label and link differ from deciding an order; decide does the rest for both.
    router.add(post, QStringLiteral("procurement/requisitions/:id/decide"), b, approve, [c](Context &x) {
        const QVariantMap row = requireDocument(*c, kRequisitionSelect, x, QStringLiteral("Requisition"));
        return decide(*c, x, QStringLiteral("requisitions"), row, QStringLiteral("Requisition \"%1\"").arg(text(row, "title")),
                      QStringLiteral("/stores/requisitions"));
    });

    router.add(get, QStringLiteral("procurement/orders"), b, read, [c](Context &x) {
        // The count repeats the supplier join because the search covers s.legal_name. Without it,
        // a searched count would name an unknown table.
        return pagedList(*c, x, kPurchaseOrderSelect, QStringLiteral("FROM purchase_orders x LEFT JOIN suppliers s ON s.id = x.supplier_id"),
                         {QStringLiteral("x.number"), QStringLiteral("s.legal_name")},
                         {{QStringLiteral("number"), QStringLiteral("x.number")}, {QStringLiteral("supplier"), QStringLiteral("lower(s.legal_name)")},
                          {QStringLiteral("status"), QStringLiteral("x.status")}, {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                         QStringLiteral("x.created_at DESC, x.id"), {QStringLiteral("status"), QStringLiteral("supplier_id"), QStringLiteral("sourcing")},
                         [c](const QVariantMap &row) { return purchaseOrderJson(*c, row); });
    });
    router.add(post, QStringLiteral("procurement/orders"), b, manage, [c](Context &x) { return createOrder(*c, x); });
    router.add(get, QStringLiteral("procurement/orders/:id"), b, read,
               [c](Context &x) { return ok(purchaseOrderJson(*c, requireDocument(*c, kPurchaseOrderSelect, x, QStringLiteral("Purchase order")))); });
    // The action is part of the path and can be any word; orderAction answers 404 for those it
    // does not know.
    router.add(post, QStringLiteral("procurement/orders/:id/:action"), b, read, [c](Context &x) { return orderAction(*c, x); });

    router.add(get, QStringLiteral("procurement/claims"), b, read, [c](Context &x) {
        // No join is needed for the count, as the search and both filters touch only columns of
        // claims. claimJson needs no core, so it is passed as it is.
        return pagedList(*c, x, kClaimSelect, QStringLiteral("FROM claims x"), {QStringLiteral("x.reason")},
                         {{QStringLiteral("status"), QStringLiteral("x.status")}, {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                         QStringLiteral("x.created_at DESC, x.id"), {QStringLiteral("status"), QStringLiteral("purchase_order_id")}, claimJson);
    });
    router.add(post, QStringLiteral("procurement/claims"), b, manage, [c](Context &x) { return createClaim(*c, x); });
    router.add(post, QStringLiteral("procurement/claims/:id/return-stock"), b, manage, [c](Context &x) { return returnClaimStock(*c, x); });

    router.add(get, QStringLiteral("procurement/rfqs"), b, read, [c](Context &x) {
        return pagedList(*c, x, QStringLiteral("SELECT x.* FROM rfqs x"), QStringLiteral("FROM rfqs x"), {QStringLiteral("x.title")},
                         {{QStringLiteral("title"), QStringLiteral("lower(x.title)")}, {QStringLiteral("status"), QStringLiteral("x.status")},
                          {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                         QStringLiteral("x.created_at DESC, x.id"), {QStringLiteral("status")},
                         [c](const QVariantMap &row) { return rfqJson(*c, row); });
    });
    router.add(post, QStringLiteral("procurement/rfqs"), b, manage, [c](Context &x) { return createRfq(*c, x); });
    router.add(post, QStringLiteral("procurement/rfqs/:id/publish"), b, manage, [c](Context &x) { return publishRfq(*c, x); });
    // The only route here open without a login and without a named right; publicRfq relies on the
    // token alone.
    router.add(get, QStringLiteral("public/rfqs/:token"), Access::Public, {}, [c](Context &x) { return publicRfq(*c, x); });
}

} // namespace tendaro::service
