/*
 * Serves the expense endpoints of one business: a filtered, paged list plus create, read, update
 * and delete of single records. Routes with an id load the row through requireExpense first, so an
 * unknown id ends the request before anything is written. The list grows one WHERE text and one
 * parameter list side by side and uses them for both the count and the page query.
 */
#include "ShopData.h"

namespace tendaro::service {

namespace {

// The lookup takes the business id of the context as well as the id from the path. notFound
// throws, so the dereference is reached only with a row.
QVariantMap requireExpense(ServiceCore &core, Context &context)
{
    const auto row = findExpense(core, context.businessId(), context.param(QStringLiteral("id")));
    if (!row)
        notFound(QStringLiteral("Expense"));
    return *row;
}

Reply listExpenses(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1 AND x.deleted_at IS NULL");
    // The business id is $1. Each later filter appends its value first and then takes
    // params.size() as its placeholder number, so with a one-word search at $2 a category becomes
    // $3.
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")),
              {QStringLiteral("x.title"), QStringLiteral("x.category"), QStringLiteral("x.description")});
    if (const QString category = context.queryValue(QStringLiteral("category")); !category.isEmpty()) {
        params << category;
        where += QStringLiteral(" AND lower(x.category) = lower($%1)").arg(params.size());
    }
    // Date filters compare the calendar date, the first ten characters.
    if (const QString start = context.queryValue(QStringLiteral("start")); !start.isEmpty()) {
        // Both bounds are inclusive; a full timestamp is cut to its date, so an end bound still
        // covers that whole day.
        params << start.left(10);
        where += QStringLiteral(" AND substr(x.created_at, 1, 10) >= $%1").arg(params.size());
    }
    if (const QString end = context.queryValue(QStringLiteral("end")); !end.isEmpty()) {
        params << end.left(10);
        where += QStringLiteral(" AND substr(x.created_at, 1, 10) <= $%1").arg(params.size());
    }
    // The count has to run before page size and offset join params, because its SQL has no
    // placeholders for them.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM expenses x") + where, params);
    // The closing x.id settles ties, so rows with equal sort values keep one order from page to
    // page.
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("title"), QStringLiteral("lower(x.title)")},
                                       {QStringLiteral("amount"), QStringLiteral("x.amount_cents")},
                                       {QStringLiteral("category"), QStringLiteral("lower(x.category)")},
                                       {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                                      QStringLiteral("x.created_at DESC, x.id"));
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM expenses x") + where + order
                                                   + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(expenseJson(row));
    return pageReply(rows, page, total);
}

} // namespace

void addExpenseRoutes(Router &router, ServiceCore &core)
{
    // The handlers copy this pointer, so the core must outlive them.
    ServiceCore *c = &core;
    const Access b = Access::Business;
    const QString key = QStringLiteral("viewOwnReports");
    router.add(QStringLiteral("GET"), QStringLiteral("expenses"), b, key, [c](Context &x) { return listExpenses(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("expenses"), b, key,
               [c](Context &x) {
                   // The inner lambda captures by reference and is valid only while this handler
                   // runs. The nullopt stands where the update route passes the existing row.
                   return createOnce(*c, QStringLiteral("expense"), x,
                                     [&] { return writeExpense(*c, x.businessId(), x.userId(), x.json(), std::nullopt); });
               });
    router.add(QStringLiteral("GET"), QStringLiteral("expenses/:id"), b, key, [c](Context &x) { return ok(expenseJson(requireExpense(*c, x))); });
    router.add(QStringLiteral("PUT"), QStringLiteral("expenses/:id"), b, key,
               [c](Context &x) { return ok(writeExpense(*c, x.businessId(), x.userId(), x.json(), requireExpense(*c, x))); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("expenses/:id"), b, key, [c](Context &x) {
        deleteExpense(*c, requireExpense(*c, x));
        return done(QStringLiteral("Expense deleted."));
    });
}

} // namespace tendaro::service
