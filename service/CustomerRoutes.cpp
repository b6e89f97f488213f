/*
 * Serves the customer endpoints of a business: listing, lookup, creating, editing and taking
 * payments against a balance. addCustomerRoutes ties the paths to the handlers, and those working
 * on one customer first fetch it through requireCustomer, which limits them to the business of the
 * request. Amounts are kept as whole cents. A payment is stored as a row of its own and also
 * subtracted from the customer's balance, so the two writes belong together.
 */
#include "ShopData.h"

namespace tendaro::service {

namespace {

QVariantMap requireCustomer(ServiceCore &core, Context &context)
{
    const auto row = findCustomer(core, context.businessId(), context.param(QStringLiteral("id")));
    // The dereference below relies on notFound throwing.
    if (!row)
        notFound(QStringLiteral("Customer"));
    return *row;
}

Reply listCustomers(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    // The business id is $1, and later values take their numbers from their place in this list.
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")),
              {QStringLiteral("x.name"), QStringLiteral("x.phone"), QStringLiteral("x.email")});
    // Keeps only customers with a balance above zero; zero and negative balances are left out.
    if (context.queryFlag(QStringLiteral("has_balance")))
        where += QStringLiteral(" AND x.balance_cents > 0");
    // Must run before the page values are appended, as this statement has no placeholders for
    // them.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM customers x") + where, params);
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("name"), QStringLiteral("lower(x.name)")},
                                       {QStringLiteral("phone"), QStringLiteral("x.phone")},
                                       {QStringLiteral("balance"), QStringLiteral("x.balance_cents")},
                                       {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                                      QStringLiteral("lower(x.name), x.id"));
    // Pushed last, since the LIMIT and OFFSET numbers are counted from the end of the list.
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM customers x") + where + order
                                                   + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(customerJson(row));
    return pageReply(rows, page, total);
}

Reply lookupCustomers(ServiceCore &core, Context &context)
{
    const QString term = context.queryValue(QStringLiteral("q"));
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    // The lowercased term must stay second, because the ORDER BY uses it as $2 to put names that
    // begin with it first: for "an", "Anna" comes before "Hanna".
    QVariantList params{context.businessId(), term.toLower()};
    addSearch(where, params, term, {QStringLiteral("x.name"), QStringLiteral("x.phone"), QStringLiteral("x.email")});
    params << lookupLimit(context);
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM customers x") + where
                                                   + QStringLiteral(" ORDER BY substr(lower(x.name), 1, length($2)) = $2 DESC, "
                                                                    "lower(x.name) LIMIT $%1").arg(params.size()),
                                               params))
        rows.append(customerJson(row));
    return ok(rows);
}

// Stores a payment and lowers the balance. The customer and all fields are checked before the
// first write, so a refused request leaves both tables as they were.
Reply recordPayment(ServiceCore &core, Context &context)
{
    const QVariantMap customer = requireCustomer(core, context);
    Fields fields(context.json());
    const qint64 amount = fields.money(QStringLiteral("amount"), true);
    // The has() test limits this message to an amount that was sent, so a missing one is not also
    // called too small.
    if (fields.has(QStringLiteral("amount")) && amount == 0)
        fields.error(QStringLiteral("amount"), QStringLiteral("Must be more than 0."));
    QString method = fields.text(QStringLiteral("payment_method"), false, 30).toLower();
    const QString notes = fields.text(QStringLiteral("notes"), false, 1000);
    fields.check();
    // Filled in after check(), so leaving the method out is no error and is stored as "cash".
    if (method.isEmpty())
        method = QStringLiteral("cash");
    // Taken once, so the payment and the customer's updated_at carry the same time.
    const QString now = core.now();
    core.db.exec(QStringLiteral("INSERT INTO customer_payments (id, business_id, customer_id, amount_cents, payment_method, notes, created_by, "
                                "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                 {core.newId(), context.businessId(), customer.value(QStringLiteral("id")), amount, method, notes, context.userId(), now});
    // Subtracts inside the statement and so works on the balance in the table, not on the copy
    // read earlier: 5000 cents less a payment of 2000 leaves 3000. The new version marks the
    // customer as changed.
    core.db.exec(QStringLiteral("UPDATE customers SET balance_cents = balance_cents - $2, version = $3, updated_at = $4 WHERE id = $1"),
                 {customer.value(QStringLiteral("id")), amount, core.db.nextVersion(), now});
    // Read again because the row fetched at the start still holds the old balance.
    return created(customerJson(*findCustomer(core, context.businessId(), customer.value(QStringLiteral("id")).toString())));
}

} // namespace

void addCustomerRoutes(Router &router, ServiceCore &core)
{
    // The handlers keep this pointer, so core must outlive the router.
    ServiceCore *c = &core;
    const Access b = Access::Business;
    // All customer routes share this one permission, reading and editing included.
    const QString sale = QStringLiteral("createSale");
    router.add(QStringLiteral("GET"), QStringLiteral("customers/lookup"), b, sale, [c](Context &x) { return lookupCustomers(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("customers"), b, sale, [c](Context &x) { return listCustomers(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("customers"), b, sale,
               [c](Context &x) {
                   // std::nullopt tells writeCustomer that there is no existing customer, in
                   // contrast to the PUT route, which passes the row it found.
                   return createOnce(*c, QStringLiteral("customer"), x, [&] { return writeCustomer(*c, x.businessId(), x.json(), std::nullopt); });
               });
    router.add(QStringLiteral("GET"), QStringLiteral("customers/:id"), b, sale,
               [c](Context &x) { return ok(customerJson(requireCustomer(*c, x))); });
    router.add(QStringLiteral("PUT"), QStringLiteral("customers/:id"), b, sale,
               [c](Context &x) { return ok(writeCustomer(*c, x.businessId(), x.json(), requireCustomer(*c, x))); });
    router.add(QStringLiteral("POST"), QStringLiteral("customers/:id/payments"), b, sale, [c](Context &x) { return recordPayment(*c, x); });
}

} // namespace tendaro::service
