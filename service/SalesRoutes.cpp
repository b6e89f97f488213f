#include "ShopData.h"

namespace tendaro::service {

namespace {

Reply listSales(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")),
              {QStringLiteral("x.client_local_id"), QStringLiteral("x.receipt_number"), QStringLiteral("cu.name"),
               QStringLiteral("(SELECT %1 FROM sale_items i WHERE i.sale_id = x.id)")
                   .arg(core.db.joinedText(QStringLiteral("product_name"), QStringLiteral("' '"))),
               // M-Pesa confirmation codes kept with the payments
               QStringLiteral("(SELECT %1 FROM sale_payments p WHERE p.sale_id = x.id)")
                   .arg(core.db.joinedText(QStringLiteral("p.reference"), QStringLiteral("' '")))});
    if (const QString start = context.queryValue(QStringLiteral("start")); !start.isEmpty()) {
        params << start.left(10);
        where += QStringLiteral(" AND substr(x.created_at, 1, 10) >= $%1").arg(params.size());
    }
    if (const QString end = context.queryValue(QStringLiteral("end")); !end.isEmpty()) {
        params << end.left(10);
        where += QStringLiteral(" AND substr(x.created_at, 1, 10) <= $%1").arg(params.size());
    }
    if (const QString method = context.queryValue(QStringLiteral("payment_method")); !method.isEmpty()) {
        params << method.toLower();
        where += QStringLiteral(" AND (x.payment_method = $%1 OR EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = x.id AND p.method = $%1))")
                     .arg(params.size());
    }
    if (const QString status = context.queryValue(QStringLiteral("status")); !status.isEmpty()) {
        params << status;
        where += QStringLiteral(" AND x.status = $%1").arg(params.size());
    }
    if (const QString customer = context.queryValue(QStringLiteral("customer_id")); !customer.isEmpty()) {
        params << customer;
        where += QStringLiteral(" AND (x.customer_id = $%1 OR cu.client_local_id = $%1)").arg(params.size());
    }
    const QString from = QStringLiteral(" FROM sales x LEFT JOIN customers cu ON cu.id = x.customer_id");
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*)") + from + where, params);
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("created_at"), QStringLiteral("x.created_at")},
                                       {QStringLiteral("total"), QStringLiteral("x.total_cents")},
                                       {QStringLiteral("status"), QStringLiteral("x.status")},
                                       {QStringLiteral("receipt_number"), QStringLiteral("x.receipt_number")}},
                                      QStringLiteral("x.created_at DESC, x.id"));
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.*") + from + where + order
                                                   + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(saleJson(core, row));
    return pageReply(rows, page, total);
}

// Gives the sale named in the route or ends the request with a 404, so callers can use the result
// without a test.
QVariantMap requireSale(ServiceCore &core, Context &context)
{
    const auto sale = findSale(core, context.businessId(), context.param(QStringLiteral("id")));
    if (!sale)
        notFound(QStringLiteral("Sale"));
    return *sale;
}

// Having no open shift is a normal state here, so it answers null instead of a 404.
Reply currentShift(ServiceCore &core, Context &context)
{
    const auto shift = core.db.row(QStringLiteral("SELECT * FROM shifts WHERE business_id = $1 AND user_id = $2 AND status = 'open'"),
                                   {context.businessId(), context.userId()});
    return ok(shift ? QJsonValue(shiftJson(core, *shift)) : QJsonValue(QJsonValue::Null));
}

Reply openShift(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const qint64 opening = fields.money(QStringLiteral("opening_float"), true);
    const QString notes = fields.text(QStringLiteral("notes"), false, 1000);
    fields.check();
    // Allows one open shift for each user in each business, so several cashiers can have shifts
    // open side by side.
    if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM shifts WHERE business_id = $1 AND user_id = $2 AND status = 'open'"),
                      {context.businessId(), context.userId()})
        > 0)
        conflict(QStringLiteral("You already have a shift open. Close it before opening another."), QStringLiteral("SHIFT_ALREADY_OPEN"));
    const QString id = core.newId();
    core.db.exec(QStringLiteral("INSERT INTO shifts (id, business_id, user_id, status, opened_at, opening_float_cents, opening_notes) "
                                "VALUES ($1, $2, $3, 'open', $4, $5, $6)"),
                 {id, context.businessId(), context.userId(), core.now(), opening, notes});
    // Read back by id so that the answer is built from the stored row.
    return created(shiftJson(core, *core.db.row(QStringLiteral("SELECT * FROM shifts WHERE id = $1"), {id})));
}

Reply closeShift(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const qint64 counted = fields.money(QStringLiteral("closing_cash"), true);
    const QString notes = fields.text(QStringLiteral("notes"), false, 1000);
    fields.check();
    // Held while it closes: a second close elsewhere waits, then finds it closed.
    const auto shift = core.db.row(QStringLiteral("SELECT * FROM shifts WHERE id = $1 AND business_id = $2") + core.db.forUpdate(),
                                   {context.param(QStringLiteral("id")), context.businessId()});
    if (!shift)
        notFound(QStringLiteral("Shift"));
    // Someone with manageTeam may close another cashier's shift. This is tested before the status,
    // so others get the 403 whether the shift is open or closed.
    if (shift->value(QStringLiteral("user_id")).toString() != context.userId() && !context.can(QStringLiteral("manageTeam")))
        fail(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Only the cashier who opened this shift can close it."));
    if (shift->value(QStringLiteral("status")).toString() != QLatin1String("open"))
        conflict(QStringLiteral("This shift is already closed."), QStringLiteral("SHIFT_CLOSED"));

    // Taken from the row as it was before the update; the notification below needs the cashier's
    // name from it.
    const QJsonObject figures = shiftJson(core, *shift);
    const qint64 expected = expectedShiftCash(core, *shift);
    // Counted minus expected, so a negative figure means missing cash: 495000 cents counted
    // against 500000 expected gives -5000, a till that is short.
    const qint64 difference = subtractCents(counted, expected);
    core.db.exec(QStringLiteral("UPDATE shifts SET status = 'closed', closed_at = $2, closing_cash_cents = $3, expected_cash_cents = $4, "
                                "cash_difference_cents = $5, closing_notes = $6 WHERE id = $1"),
                 {shift->value(QStringLiteral("id")), core.now(), counted, expected, difference, notes});
    // A till that matches exactly sends no notification. A shortage goes out as an error and a
    // surplus as a warning.
    if (difference != 0) {
        const QString who = figures.value(QStringLiteral("user_name")).toString();
        // The sign is dropped because the title already says short or over.
        const QString amount = QStringLiteral("KES ") + formatMoney(difference < 0 ? subtractCents(0, difference) : difference);
        core.notify(context.businessId(), QStringLiteral("viewOwnReports"), QStringLiteral("sales"),
                    difference < 0 ? QStringLiteral("error") : QStringLiteral("warning"),
                    difference < 0 ? QStringLiteral("Till short by %1").arg(amount) : QStringLiteral("Till over by %1").arg(amount),
                    QStringLiteral("%1 closed a shift: expected KES %2, counted KES %3.")
                        .arg(who, formatMoney(expected), formatMoney(counted)),
                    QStringLiteral("/pos"));
    }
    // Read again because the row held in shift still shows it open.
    return ok(shiftJson(core, *core.db.row(QStringLiteral("SELECT * FROM shifts WHERE id = $1"), {shift->value(QStringLiteral("id"))})));
}

// The till's number in the business: the same device id always gets the
// same one, a new device the next. Registrations of one business wait for
// each other on its row, so two at the same moment through two processes
// take two numbers; the unique indexes stand behind that.
Reply registerTill(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString deviceId = fields.text(QStringLiteral("device_id"), true, 100);
    fields.check();
    const QString business = context.businessId();
    core.db.value(QStringLiteral("SELECT id FROM businesses WHERE id = $1") + core.db.forUpdate(), {business});
    auto till = core.db.row(QStringLiteral("SELECT * FROM tills WHERE business_id = $1 AND device_id = $2"), {business, deviceId});
    const bool made = !till;
    if (made) {
        const qint64 number = core.db.count(QStringLiteral("SELECT COALESCE(MAX(number), 0) + 1 FROM tills WHERE business_id = $1"), {business});
        const QString id = core.newId();
        core.db.exec(QStringLiteral("INSERT INTO tills (id, business_id, device_id, number, created_at) VALUES ($1, $2, $3, $4, $5)"),
                     {id, business, deviceId, number, core.now()});
        till = core.db.row(QStringLiteral("SELECT * FROM tills WHERE id = $1"), {id});
    }
    const qint64 number = till->value(QStringLiteral("number")).toLongLong();
    // One past what this till has used, so that a till whose database came
    // back from an older copy never prints a number twice.
    const qint64 receiptNext = core.db.count(QStringLiteral("SELECT COALESCE(MAX(receipt_sequence), 0) + 1 FROM sales "
                                                            "WHERE business_id = $1 AND till_number = $2"),
                                             {business, number});
    const QJsonObject answer{{QStringLiteral("id"), till->value(QStringLiteral("id")).toString()},
                             {QStringLiteral("device_id"), deviceId},
                             {QStringLiteral("number"), double(number)},
                             {QStringLiteral("receipt_next"), double(receiptNext)},
                             {QStringLiteral("z_next"), double(nextZReportSequence(core, business, deviceId))}};
    return made ? created(answer) : ok(answer);
}

} // namespace

void addSalesRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    const Access b = Access::Business;
    const QString sale = QStringLiteral("createSale");
    router.add(QStringLiteral("GET"), QStringLiteral("sales/shifts/current"), b, sale, [c](Context &x) { return currentShift(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("sales/shifts"), b, sale, [c](Context &x) { return openShift(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("sales/shifts/:id/close"), b, sale, [c](Context &x) { return closeShift(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("sales"), b, sale, [c](Context &x) { return listSales(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("sales"), b, sale, [c](Context &x) {
        bool made = false;
        const QJsonObject sale = createSale(*c, x.businessId(), x.userId(), x.json(), true, {}, &made);
        return ok(sale, made ? 201 : 200);
    });
    router.add(QStringLiteral("POST"), QStringLiteral("tills"), b, sale, [c](Context &x) { return registerTill(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("sales/:id"), b, sale, [c](Context &x) { return ok(saleJson(*c, requireSale(*c, x))); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("sales/:id"), b, sale, [c](Context &x) {
        if (!voidSale(*c, requireSale(*c, x), x.caller->fullName))
            conflict(QStringLiteral("This sale is already void."), QStringLiteral("ALREADY_VOID"));
        return ok(saleJson(*c, requireSale(*c, x)));
    });
}

} // namespace tendaro::service
