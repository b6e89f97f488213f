#include "ProductImport.h"
#include "ShopData.h"

namespace tendaro::service {

namespace {

Reply listProducts(ServiceCore &core, Context &context)
{
    // Every condition added to where must push its value to params at the same moment, because the
    // placeholders are numbered by position. The business id goes first and stays $1.
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1 AND x.deleted_at IS NULL");
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")),
              {QStringLiteral("x.name"), QStringLiteral("x.barcode"), QStringLiteral("x.sku"), QStringLiteral("c.name")});
    // Only tracked products count as low, and a stock equal to the minimum already qualifies: 5
    // left with a minimum of 5 is listed.
    if (context.queryFlag(QStringLiteral("low_stock")))
        where += QStringLiteral(" AND x.is_trackable = 1 AND x.stock_qty <= x.min_stock_level");
    if (const QString category = context.queryValue(QStringLiteral("category")); !category.isEmpty()) {
        // The value is appended before the text is built, so params.size() is its own number. If
        // it becomes the second entry, the condition reads lower($2).
        params << category;
        where += QStringLiteral(" AND lower(c.name) = lower($%1)").arg(params.size());
    }
    // Three states: without the parameter both active and inactive products are listed, otherwise
    // the flag picks one of the two groups.
    if (const QString active = context.queryValue(QStringLiteral("is_active")); !active.isEmpty())
        where += context.queryFlag(QStringLiteral("is_active")) ? QStringLiteral(" AND x.is_active = 1") : QStringLiteral(" AND x.is_active = 0");
    // The count and the page query both need the alias c, since the search and category conditions
    // refer to c.name. The left join keeps products that have no category.
    const QString from = QStringLiteral(" FROM products x LEFT JOIN categories c ON c.id = x.category_id");
    // Counted before the page size and offset join params, because this statement has no
    // placeholders for them. It uses the same conditions as the page query, so the total covers
    // all pages.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*)") + from + where, params);
    // Pairs the ordering names of the API with SQL expressions, so column names stay out of the
    // request format. The last argument ends in the id, which gives products with equal names a
    // fixed order across pages.
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("name"), QStringLiteral("lower(x.name)")},
                                       {QStringLiteral("price"), QStringLiteral("x.price_cents")},
                                       {QStringLiteral("stock"), QStringLiteral("x.stock_qty")},
                                       {QStringLiteral("stock_qty"), QStringLiteral("x.stock_qty")},
                                       {QStringLiteral("category"), QStringLiteral("lower(c.name)")},
                                       {QStringLiteral("created_at"), QStringLiteral("x.created_at")},
                                       {QStringLiteral("updated_at"), QStringLiteral("x.updated_at")}},
                                      QStringLiteral("lower(x.name), x.id"));
    // These two must be the last values pushed, because the LIMIT and OFFSET numbers are taken
    // from the end of the list. With only the business id before them, they become $2 and $3.
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(kProductSelect + where + order
                                                   + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(productJson(row));
    return pageReply(rows, page, total);
}

Reply lookupProducts(ServiceCore &core, Context &context)
{
    const QString term = context.queryValue(QStringLiteral("q"));
    QString where = QStringLiteral(" WHERE x.business_id = $1 AND x.deleted_at IS NULL");
    // The lowercased term has to stay second, because the ORDER BY below refers to it as $2. It is
    // there for ranking; the filtering is left to addSearch.
    QVariantList params{context.businessId(), term.toLower()};
    if (!context.queryFlag(QStringLiteral("include_inactive")))
        where += QStringLiteral(" AND x.is_active = 1");
    addSearch(where, params, term, {QStringLiteral("x.name"), QStringLiteral("x.barcode"), QStringLiteral("x.sku"), QStringLiteral("c.name")});
    params << lookupLimit(context);
    QJsonArray rows;
    // Names that begin with the term come first, then the rest by name: for "mil", "Milk" is
    // placed before "Almond milk". An empty term compares two empty strings, so all rows tie and
    // plain name order remains.
    for (const QVariantMap &row : core.db.rows(kProductSelect + where
                                                   + QStringLiteral(" ORDER BY substr(lower(x.name), 1, length($2)) = $2 DESC, "
                                                                    "lower(x.name), x.id LIMIT $%1").arg(params.size()),
                                               params))
        rows.append(productJson(row));
    return ok(rows);
}

Reply productByBarcode(ServiceCore &core, Context &context)
{
    // Several products may carry the same barcode, so the order decides which one is returned: an
    // active one before an inactive one, then the most recently updated.
    const auto row = core.db.row(kProductSelect + QStringLiteral(" WHERE x.business_id = $1 AND x.barcode = $2 AND x.deleted_at IS NULL "
                                                                 "ORDER BY x.is_active DESC, x.updated_at DESC LIMIT 1"),
                                 {context.businessId(), context.param(QStringLiteral("code"))});
    // The dereference below relies on notFound leaving the function by an exception.
    if (!row)
        notFound(QStringLiteral("Product"));
    return ok(productJson(*row));
}

Reply setStock(ServiceCore &core, Context &context)
{
    // The product is looked up within the business before the body is read, so an unknown id is
    // reported ahead of a bad quantity.
    const QVariantMap product = requireProduct(core, context.businessId(), context.param(QStringLiteral("id")));
    Fields fields(context.json());
    const double stock = fields.number(QStringLiteral("stock_qty"), true, 0, true);
    fields.check();
    // A new body is built with the quantity alone, so other keys sent to this endpoint never reach
    // writeProduct.
    return ok(writeProduct(core, context.businessId(), QJsonObject{{QStringLiteral("stock_qty"), stock}}, product, true));
}

// Expects a row from kCategorySelect. A row of the bare table has no product_count, and the
// missing value would turn into 0.
QJsonObject categoryJson(const QVariantMap &row)
{
    return QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
                       {QStringLiteral("name"), row.value(QStringLiteral("name")).toString()},
                       {QStringLiteral("product_count"), row.value(QStringLiteral("product_count")).toDouble()},
                       {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
                       {QStringLiteral("updated_at"), row.value(QStringLiteral("updated_at")).toString()}};
}

// Ends right after the alias x so that callers can append WHERE, ORDER BY and LIMIT. The subquery
// leaves out deleted products and gives 0 for an empty category: three products with one of them
// deleted count as 2.
const QString kCategorySelect = QStringLiteral(
    "SELECT x.*, (SELECT COUNT(*) FROM products p WHERE p.category_id = x.id AND p.deleted_at IS NULL) AS product_count "
    "FROM categories x");

Reply listCategories(ServiceCore &core, Context &context)
{
    // Follows the same scheme as listProducts: filter, count, then append the page values and
    // fetch.
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    QVariantList params{context.businessId()};
    addSearch(where, params, context.queryValue(QStringLiteral("search")), {QStringLiteral("x.name")});
    // Counts on the bare table, as the total does not need the per-category product count.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM categories x") + where, params);
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("name"), QStringLiteral("lower(x.name)")},
                                       {QStringLiteral("created_at"), QStringLiteral("x.created_at")}},
                                      QStringLiteral("lower(x.name), x.id"));
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(kCategorySelect + where + order
                                                   + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
                                               params))
        rows.append(categoryJson(row));
    return pageReply(rows, page, total);
}

Reply lookupCategories(ServiceCore &core, Context &context)
{
    const QString term = context.queryValue(QStringLiteral("q"));
    QString where = QStringLiteral(" WHERE x.business_id = $1");
    // As in lookupProducts, the second value is the ranking term for $2, and the limit must be
    // pushed last to match params.size().
    QVariantList params{context.businessId(), term.toLower()};
    addSearch(where, params, term, {QStringLiteral("x.name")});
    params << lookupLimit(context);
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(kCategorySelect + where
                                                   + QStringLiteral(" ORDER BY substr(lower(x.name), 1, length($2)) = $2 DESC, "
                                                                    "lower(x.name) LIMIT $%1").arg(params.size()),
                                               params))
        rows.append(categoryJson(row));
    return ok(rows);
}

// Reads a category only if it belongs to the business of the request. The later UPDATE and DELETE
// statements filter by id alone, so calling this first is what keeps them within that business.
QVariantMap requireCategory(ServiceCore &core, Context &context, const QString &id)
{
    const auto row = core.db.row(kCategorySelect + QStringLiteral(" WHERE x.business_id = $1 AND x.id = $2"), {context.businessId(), id});
    if (!row)
        notFound(QStringLiteral("Category"));
    return *row;
}

QString categoryName(Context &context)
{
    Fields fields(context.json());
    // Errors are gathered in fields, so check() has to run before the name is handed to a caller.
    const QString name = fields.text(QStringLiteral("name"), true, 100);
    fields.check();
    return name;
}

// Ends the request with a conflict if another category of the business has this name, ignoring
// case. A rename passes its own id as except, so "drinks" can become "Drinks" without clashing
// with itself.
void refuseTakenName(ServiceCore &core, Context &context, const QString &name, const QString &except = {})
{
    if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM categories WHERE business_id = $1 AND lower(name) = lower($2) AND id <> $3"),
                      {context.businessId(), name, except})
        > 0)
        conflict(QStringLiteral("A category named %1 already exists.").arg(name), QStringLiteral("CATEGORY_EXISTS"));
}

// Products name their category, so tills must pull them again after a change.
void touchProductsOf(ServiceCore &core, const QString &categoryId)
{
    // The WHERE looks at the category alone, so deleted products are stamped too. All of them
    // share one new version and one time.
    core.db.exec(QStringLiteral("UPDATE products SET version = $2, updated_at = $3 WHERE category_id = $1"),
                 {categoryId, core.db.nextVersion(), core.now()});
}

Reply createCategory(ServiceCore &core, Context &context)
{
    const QString name = categoryName(context);
    // Must come before categoryIdForName, so that a taken name ends in CATEGORY_EXISTS and not in
    // a reply that calls the category created.
    refuseTakenName(core, context, name);
    const QString id = categoryIdForName(core, context.businessId(), name).toString();
    // Reads the row back because the reply needs the timestamps and product count, not just the
    // id.
    return created(categoryJson(requireCategory(core, context, id)));
}

Reply renameCategory(ServiceCore &core, Context &context)
{
    // Both the existence check and the name check run before the first write, so a refused rename
    // changes nothing.
    const QVariantMap category = requireCategory(core, context, context.param(QStringLiteral("id")));
    const QString name = categoryName(context);
    refuseTakenName(core, context, name, category.value(QStringLiteral("id")).toString());
    core.db.exec(QStringLiteral("UPDATE categories SET name = $2, version = $3, updated_at = $4 WHERE id = $1"),
                 {category.value(QStringLiteral("id")), name, core.db.nextVersion(), core.now()});
    touchProductsOf(core, category.value(QStringLiteral("id")).toString());
    // The row read at the start still holds the old name and time, so the reply is built from a
    // fresh read.
    return ok(categoryJson(requireCategory(core, context, category.value(QStringLiteral("id")).toString())));
}

// Deletes a category after moving its products to the one in reassign_to, or to no category if
// that is left out. All checks come before the first write.
Reply deleteCategory(ServiceCore &core, Context &context)
{
    const QVariantMap category = requireCategory(core, context, context.param(QStringLiteral("id")));
    const QString id = category.value(QStringLiteral("id")).toString();
    Fields fields(context.json());
    const QString target = fields.id(QStringLiteral("reassign_to"));
    fields.check();
    // Stays null when no target is given, which sets category_id to NULL on the products below.
    QVariant newCategory;
    if (!target.isEmpty()) {
        // Moving the products into the category that is about to be deleted would leave them
        // pointing at a missing row.
        if (target == id)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Choose another category to move the products to."),
                 {{QStringLiteral("reassign_to"), QStringLiteral("Choose another category.")}});
        // The lookup also proves that the target belongs to the same business.
        newCategory = requireCategory(core, context, target).value(QStringLiteral("id"));
    }
    // Has to run before the move: it finds the products by their old category_id, and after the
    // next statement none would match.
    touchProductsOf(core, id);
    // The products are moved before the category row goes, so no product refers to a deleted
    // category in between.
    core.db.exec(QStringLiteral("UPDATE products SET category_id = $2 WHERE category_id = $1"), {id, newCategory});
    core.db.exec(QStringLiteral("DELETE FROM categories WHERE id = $1"), {id});
    return done(QStringLiteral("Category deleted."));
}

// The file's rows, the header first; refuses a file that cannot be imported.
// Touches nothing but its arguments: it runs on a worker.
QList<QStringList> importRows(const QByteArray &contentType, const QByteArray &body)
{
    const auto file = multipartFile(contentType, body, "file");
    if (!file)
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Attach the spreadsheet in the form field \"file\"."),
             {{QStringLiteral("file"), QStringLiteral("This field is required.")}});
    // One set of limits serves both readers and the row check below.
    const SheetLimits limits;
    QList<QStringList> rows;
    // A workbook is a zip archive, and those begin with "PK", so a workbook uploaded under another
    // name is still recognised. Whatever matches neither test is read as CSV.
    const bool workbook = file->fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || file->data.startsWith("PK");
    if (workbook) {
        SheetRows sheet = readXlsxRows(file->data, limits);
        // Tested first to give its own message; the next check would otherwise catch it as
        // unreadable, since it covers every outcome except Read.
        if (sheet.outcome == SheetRows::TooLarge)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("This workbook is too large to import."),
                 {{QStringLiteral("file"), QStringLiteral("A part of the workbook unpacks to more than %1 MB.").arg(limits.maxPartBytes / (1024 * 1024))}});
        if (sheet.outcome != SheetRows::Read)
            fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("This workbook could not be read."),
                 {{QStringLiteral("file"), QStringLiteral("Not a readable .xlsx workbook.")}});
        rows = std::move(sheet.rows);
    } else {
        rows = readCsvRows(file->data, limits);
    }
    // Also guards the next step, which calls rows.first() and needs at least one row.
    if (rows.isEmpty())
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The file has no rows."), {{QStringLiteral("file"), QStringLiteral("The file is empty.")}});
    // The header takes up one of the allowed rows, hence the 1 subtracted in the message: a limit
    // of 101 rows would mean 100 products.
    if (rows.size() > limits.maxRows)
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Import at most %1 products at a time.").arg(limits.maxRows - 1),
             {{QStringLiteral("file"), QStringLiteral("Too many rows.")}});
    return rows;
}

Reply writeImportedRows(ServiceCore &core, Context &context, const QList<QStringList> &rows)
{
    static const QHash<QString, QString> aliases{{QStringLiteral("cost"), QStringLiteral("cost_price")},
                                                 {QStringLiteral("stock"), QStringLiteral("stock_qty")},
                                                 {QStringLiteral("quantity"), QStringLiteral("stock_qty")},
                                                 {QStringLiteral("min_stock"), QStringLiteral("min_stock_level")},
                                                 {QStringLiteral("product"), QStringLiteral("name")}};
    QStringList header;
    for (const QString &name : rows.first()) {
        const QString key = name.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
        header << aliases.value(key, key);
    }
    if (!header.contains(QStringLiteral("name")))
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The first row must name the columns, with at least \"name\"."),
             {{QStringLiteral("file"), QStringLiteral("No name column.")}});

    static const QSet<QString> known{QStringLiteral("name"), QStringLiteral("price"), QStringLiteral("cost_price"), QStringLiteral("stock_qty"),
                                     QStringLiteral("min_stock_level"), QStringLiteral("unit"), QStringLiteral("barcode"), QStringLiteral("sku"),
                                     QStringLiteral("category"), QStringLiteral("description"), QStringLiteral("vat_band")};
    int createdCount = 0;
    int updatedCount = 0;
    QJsonArray problems;
    core.db.planForGrowingTables();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QJsonObject body;
        for (qsizetype c = 0; c < header.size(); ++c)
            if (known.contains(header.at(c)))
                body.insert(header.at(c), c < rows.at(r).size() ? rows.at(r).at(c) : QString());
        if (body.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            continue;
        for (const QString &key : {QStringLiteral("price"), QStringLiteral("cost_price"), QStringLiteral("stock_qty"), QStringLiteral("min_stock_level"),
                                   QStringLiteral("vat_band")})
            if (body.value(key).toString().isEmpty())
                body.remove(key);
        const QString barcode = body.value(QStringLiteral("barcode")).toString();
        std::optional<QVariantMap> existing;
        if (!barcode.isEmpty())
            existing = core.db.row(kProductSelect + QStringLiteral(" WHERE x.business_id = $1 AND x.barcode = $2 AND x.deleted_at IS NULL LIMIT 1"),
                                   {context.businessId(), barcode});
        try {
            writeProduct(core, context.businessId(), body, existing, false, false);
            ++(existing ? updatedCount : createdCount);
        } catch (const HttpError &error) {
            problems.append(QJsonObject{{QStringLiteral("row"), double(r + 1)}, {QStringLiteral("message"), error.message}});
        }
    }
    return ok(QJsonObject{{QStringLiteral("created"), createdCount},
                          {QStringLiteral("updated"), updatedCount},
                          {QStringLiteral("errors"), problems}});
}

Reply importProducts(ServiceCore &core, Context &context)
{
    // Reading the file runs on a worker; the products are written back here.
    auto rows = std::make_shared<QList<QStringList>>();
    // Copies for the worker, which then needs nothing from the context.
    const QByteArray contentType = context.headers.value("content-type");
    const QByteArray body = context.body;
    // The first function fills the shared list and the second reads it, so their order matters.
    // The second holds references to core and context, which must both still exist when it runs.
    return offload([rows, contentType, body] { *rows = importRows(contentType, body); },
                   [&core, &context, rows] { return writeImportedRows(core, context, *rows); });
}

} // namespace

void addCatalogRoutes(Router &router, ServiceCore &core)
{
    // The handlers keep this pointer, so core must outlive the router.
    ServiceCore *c = &core;
    const Access b = Access::Business;
    // Categories have no permissions of their own: reading and changing them takes the matching
    // product permission.
    const QString read = QStringLiteral("readProducts");
    router.add(QStringLiteral("GET"), QStringLiteral("products/categories/lookup"), b, read, [c](Context &x) { return lookupCategories(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("products/categories"), b, read, [c](Context &x) { return listCategories(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("products/categories"), b, QStringLiteral("createProduct"),
               [c](Context &x) { return createCategory(*c, x); });
    router.add(QStringLiteral("PUT"), QStringLiteral("products/categories/:id"), b, QStringLiteral("updateProduct"),
               [c](Context &x) { return renameCategory(*c, x); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("products/categories/:id"), b, QStringLiteral("deleteProduct"),
               [c](Context &x) { return deleteCategory(*c, x); });
    // This path also has the shape of products/:id, as products/categories does, and both are
    // registered ahead of it.
    router.add(QStringLiteral("GET"), QStringLiteral("products/lookup"), b, read, [c](Context &x) { return lookupProducts(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("products/barcode/:code"), b, read, [c](Context &x) { return productByBarcode(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("products/import"), b, QStringLiteral("createProduct"),
               [c](Context &x) { return importProducts(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("products"), b, read, [c](Context &x) { return listProducts(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("products"), b, QStringLiteral("createProduct"),
               [c](Context &x) {
                   // std::nullopt stands for "no existing product", which makes writeProduct
                   // create one.
                   return createOnce(*c, QStringLiteral("product"), x,
                                     [&] { return writeProduct(*c, x.businessId(), x.json(), std::nullopt, true); });
               });
    router.add(QStringLiteral("GET"), QStringLiteral("products/:id"), b, read,
               [c](Context &x) { return ok(productJson(requireProduct(*c, x.businessId(), x.param(QStringLiteral("id"))))); });
    router.add(QStringLiteral("PUT"), QStringLiteral("products/:id"), b, QStringLiteral("updateProduct"), [c](Context &x) {
        // A missing product ends the request while the arguments are evaluated, before
        // writeProduct starts.
        return ok(writeProduct(*c, x.businessId(), x.json(), requireProduct(*c, x.businessId(), x.param(QStringLiteral("id"))), true));
    });
    router.add(QStringLiteral("PATCH"), QStringLiteral("products/:id/stock"), b, QStringLiteral("updateProduct"),
               [c](Context &x) { return setStock(*c, x); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("products/:id"), b, QStringLiteral("deleteProduct"), [c](Context &x) {
        deleteProduct(*c, requireProduct(*c, x.businessId(), x.param(QStringLiteral("id"))));
        return done(QStringLiteral("Product deleted."));
    });
}

} // namespace tendaro::service
