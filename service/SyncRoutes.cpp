/*
 * Lets a till send its own changes and fetch those of others. push() takes one change, finds the
 * record by the server's id or the till's local id, and creates, updates or deletes it so that
 * sending the same change again gives an answer instead of a second record. changes() goes the
 * other way and returns the rows whose version lies between the caller's cursor and the current
 * one, along with the cursor for the next call. status() reports the current cursor and the record
 * counts. The helpers above them choose the permission, lookup, JSON and write function by entity
 * name.
 */
#include "Procurement.h"
#include "ShopData.h"

namespace tendaro::service {

namespace {

// push() refuses a name outside this list, which is why the helpers below can end with a plain
// return for the last entity. A new name here needs its own branch in each of them, or it is
// handled as a supplier (in permissionFor(), as a sale).
const QStringList kPushEntities{QStringLiteral("product"), QStringLiteral("customer"), QStringLiteral("sale"),
                                QStringLiteral("expense"), QStringLiteral("supplier")};

// Only products have a permission for each action. Customers and sales share the last return. An
// action other than create or update counts as delete here, so push() checks the action first.
QString permissionFor(const QString &entity, const QString &action)
{
    if (entity == QLatin1String("product"))
        return action == QLatin1String("create")   ? QStringLiteral("createProduct")
               : action == QLatin1String("update") ? QStringLiteral("updateProduct")
                                                   : QStringLiteral("deleteProduct");
    if (entity == QLatin1String("expense"))
        return QStringLiteral("viewOwnReports");
    if (entity == QLatin1String("supplier"))
        return QStringLiteral("manageProcurement");
    return QStringLiteral("createSale");
}

// The till's own time of the change, when it is believable; else now.
QString changeTime(ServiceCore &core, const QString &updatedAt)
{
    const QDateTime time = QDateTime::fromString(updatedAt, Qt::ISODateWithMs);
    const QDateTime now = core.nowDateTime();
    // With now at 12:00, a time of 12:04 is kept and 12:06 gives way to now, as does one more than
    // 365 days old. A missing or unreadable time is invalid and ends here too.
    if (!time.isValid() || time > now.addSecs(300) || time < now.addDays(-365))
        return core.now();
    return ServiceCore::iso(time);
}

// The key may be the server's id or the till's local id; push() tries both. Products and expenses
// are looked up with deleted ones included, so that a repeated delete or create meets the old
// record instead of missing it.
std::optional<QVariantMap> findRecord(ServiceCore &core, const QString &entity, const QString &business, const QString &key)
{
    if (entity == QLatin1String("product"))
        return findProduct(core, business, key, true);
    if (entity == QLatin1String("customer"))
        return findCustomer(core, business, key);
    if (entity == QLatin1String("sale"))
        return findSale(core, business, key);
    if (entity == QLatin1String("expense"))
        return findExpense(core, business, key, true);
    return findSupplier(core, business, key);
}

// Uses the same JSON functions as changes(), so a till can read a pushed record and a pulled one
// alike.
QJsonObject recordJson(ServiceCore &core, const QString &entity, const QVariantMap &row)
{
    if (entity == QLatin1String("product"))
        return productJson(row);
    if (entity == QLatin1String("customer"))
        return customerJson(row);
    if (entity == QLatin1String("sale"))
        return saleJson(core, row);
    if (entity == QLatin1String("expense"))
        return expenseJson(row);
    return supplierJson(row);
}

// Creates when `existing` is absent, else updates. Sales do not come here, since push() answers
// them earlier. The till's time is passed on only for a new expense; an existing one gets an empty
// time. Products are written leniently, with `strict` false.
QJsonObject write(ServiceCore &core, Context &context, const QString &entity, const QJsonObject &payload,
                  const std::optional<QVariantMap> &existing, const QString &time)
{
    const QString business = context.businessId();
    if (entity == QLatin1String("product"))
        return writeProduct(core, business, payload, existing, false);
    if (entity == QLatin1String("customer"))
        return writeCustomer(core, business, payload, existing);
    if (entity == QLatin1String("expense"))
        return writeExpense(core, business, context.userId(), payload, existing, existing ? QString() : time);
    return writeSupplier(core, business, payload, existing);
}

// Applies one change of the till's outbox. Changes are applied in the order
// they arrive; the till sends its outbox oldest first.
Reply push(ServiceCore &core, Context &context)
{
    const QString entity = context.param(QStringLiteral("entity"));
    if (!kPushEntities.contains(entity))
        notFound(QStringLiteral("Sync entity"));
    Fields fields(context.json());
    const QString action = fields.text(QStringLiteral("action"), true, 20);
    if (!action.isEmpty() && action != QLatin1String("create") && action != QLatin1String("update") && action != QLatin1String("delete"))
        fields.error(QStringLiteral("action"), QStringLiteral("Use create, update or delete."));
    const QJsonValue payloadValue = context.json().value(QStringLiteral("payload"));
    if (!payloadValue.isObject())
        fields.error(QStringLiteral("payload"), QStringLiteral("Must be an object."));
    const QString updatedAt = fields.text(QStringLiteral("updated_at"), false, 40);
    fields.check();
    // Stands after check(), because the permission depends on an action that has been found valid.
    context.require(permissionFor(entity, action));

    QJsonObject payload = payloadValue.toObject();
    Fields keys(payload);
    const QString localId = keys.text(QStringLiteral("client_local_id"), false, 120);
    const QString serverId = keys.id(QStringLiteral("id"));
    keys.check();
    const QString business = context.businessId();
    const QString time = changeTime(core, updatedAt);

    std::optional<QVariantMap> existing;
    // The server's id goes first. The local id is tried only when that finds nothing, as for a
    // record the till made offline and still knows by its own id.
    if (!serverId.isEmpty())
        existing = findRecord(core, entity, business, serverId);
    if (!existing && !localId.isEmpty())
        existing = findRecord(core, entity, business, localId);

    if (action == QLatin1String("delete")) {
        if (existing) {
            // A product or expense already marked deleted is not deleted again and falls through
            // to the same answer as the first time. For a sale, the result of voidSale() can be
            // ignored, because an already void sale is answered alike.
            if (entity == QLatin1String("product") && isNull(existing->value(QStringLiteral("deleted_at"))))
                deleteProduct(core, *existing);
            else if (entity == QLatin1String("sale"))
                voidSale(core, *existing);
            else if (entity == QLatin1String("expense") && isNull(existing->value(QStringLiteral("deleted_at"))))
                deleteExpense(core, *existing);
            else if (entity == QLatin1String("customer") || entity == QLatin1String("supplier"))
                fail(400, QStringLiteral("UNSUPPORTED_ACTION"), QStringLiteral("Customers and suppliers are not deleted by sync."));
            // Read again, because `existing` holds the row as it was before the change. The id
            // comes from the row, since the request may have matched by local id only. Taking the
            // result without a test needs findRecord() to keep returning deleted records.
            return ok(recordJson(core, entity, *findRecord(core, entity, business, existing->value(QStringLiteral("id")).toString())));
        }
        // Already gone: a retried delete succeeds.
        return ok(QJsonObject{{QStringLiteral("id"), serverId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(serverId)},
                              {QStringLiteral("client_local_id"), localId},
                              {QStringLiteral("deleted"), true}});
    }

    // The payload is not compared or written: the stored record is the answer even where the two
    // differ.
    if (action == QLatin1String("create") && existing)
        return ok(recordJson(core, entity, *existing)); // a retry after a lost answer

    if (entity == QLatin1String("sale")) {
        // Reached by an update only, as a create of a known sale has returned above. An update of
        // an unknown sale goes on and creates it, leniently and with the till's time.
        if (existing)
            return ok(saleJson(core, *existing)); // sales are not edited after the fact
        return created(createSale(core, business, context.userId(), payload, false, time));
    }
    // The till's record ids are not ours: an update of an unknown record creates it.
    payload.remove(QStringLiteral("id"));
    // Keeps the till's id as the local id of the new record. If an update names only id A and
    // nothing is found, the record is created with client_local_id A, and the next change naming A
    // finds it instead of creating another.
    if (!existing && localId.isEmpty())
        payload.insert(QStringLiteral("client_local_id"), serverId);
    const QJsonObject record = write(core, context, entity, payload, existing, time);
    return existing ? ok(record) : created(record);
}

// Returns the caller's missing changes up to one fixed version. With since=40 and a current
// version of 57, the rows with versions 41 to 57 are sent and the cursor is "57"; the next call
// with since=57 starts at 58.
Reply changes(ServiceCore &core, Context &context)
{
    bool numeric = false;
    const qint64 since = context.queryValue(QStringLiteral("since")).toLongLong(&numeric);
    // A cursor that is not ours (the till's first pull sends a date) means everything.
    const qint64 from = numeric && since > 0 ? since : 0;
    // Taken before the rows are read, as the upper end for every query below. A row changed later
    // has a higher version and waits for the next pull; a cursor read afterwards could pass over
    // it.
    const qint64 cursor = core.db.currentVersion();
    QStringList wanted = context.queryValue(QStringLiteral("entity_types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &type : wanted)
        type = type.trimmed();
    // No list means all types. A name that is not known is no error, it just matches none of the
    // blocks below.
    if (wanted.isEmpty())
        wanted = {QStringLiteral("product"), QStringLiteral("customer"), QStringLiteral("sale"), QStringLiteral("expense"),
                  QStringLiteral("supplier"), QStringLiteral("requisition"), QStringLiteral("purchase_order"), QStringLiteral("rfq")};
    const QString business = context.businessId();
    const QVariantList params{business, from, cursor};
    // Shared by all the queries, so each select must call its main table x and have no WHERE of
    // its own. Rows come in the order of their last change.
    const QString window = QStringLiteral(" x.business_id = $1 AND x.version > $2 AND x.version <= $3 ORDER BY x.version");

    QJsonObject answer;
    // A type the user may not see is left out quietly, so one missing permission does not fail the
    // whole pull.
    auto include = [&](const QString &type, const QString &permission) {
        return wanted.contains(type) && context.can(permission);
    };
    // All eight arrays go into the answer, and those of types left out stay empty.
    QJsonArray products, customers, sales, expenses, suppliers, requisitions, orders, rfqs;
    if (include(QStringLiteral("product"), QStringLiteral("readProducts")))
        for (const QVariantMap &row : core.db.rows(kProductSelect + QStringLiteral(" WHERE") + window, params))
            products.append(productJson(row));
    if (include(QStringLiteral("customer"), QStringLiteral("createSale")))
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM customers x WHERE") + window, params))
            customers.append(customerJson(row));
    if (include(QStringLiteral("sale"), QStringLiteral("createSale")))
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM sales x WHERE") + window, params))
            sales.append(saleJson(core, row));
    if (include(QStringLiteral("expense"), QStringLiteral("viewOwnReports")))
        // Deleted ones too, marked so: tills drop their copies.
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM expenses x WHERE") + window, params))
            expenses.append(expenseJson(row));
    if (include(QStringLiteral("supplier"), QStringLiteral("readProcurement")))
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM suppliers x WHERE") + window, params))
            suppliers.append(supplierJson(row));
    if (include(QStringLiteral("requisition"), QStringLiteral("readProcurement")))
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM requisitions x WHERE") + window, params))
            requisitions.append(requisitionJson(core, row));
    if (include(QStringLiteral("purchase_order"), QStringLiteral("readProcurement")))
        for (const QVariantMap &row : core.db.rows(kPurchaseOrderSelect + QStringLiteral(" WHERE") + window, params))
            orders.append(purchaseOrderJson(core, row));
    if (include(QStringLiteral("rfq"), QStringLiteral("readProcurement")))
        for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT x.* FROM rfqs x WHERE") + window, params))
            rfqs.append(rfqJson(core, row));
    answer.insert(QStringLiteral("products"), products);
    answer.insert(QStringLiteral("customers"), customers);
    answer.insert(QStringLiteral("sales"), sales);
    answer.insert(QStringLiteral("expenses"), expenses);
    answer.insert(QStringLiteral("suppliers"), suppliers);
    answer.insert(QStringLiteral("requisitions"), requisitions);
    answer.insert(QStringLiteral("purchase_orders"), orders);
    answer.insert(QStringLiteral("rfqs"), rfqs);
    // Sent as text, since a JSON number read as a double is exact only up to 2^53; `since` is
    // parsed back from text above. The cursor also moves past types that were left out, so a
    // caller that asks for differing types needs a separate cursor for each set.
    answer.insert(QStringLiteral("cursor"), QString::number(cursor));
    answer.insert(QStringLiteral("server_time"), core.now());
    return ok(answer);
}

Reply status(ServiceCore &core, Context &context)
{
    const QString business = context.businessId();
    QJsonObject counts;
    // Each text ends in WHERE or AND so that the business condition can follow: "products WHERE
    // deleted_at IS NULL AND" plus " business_id = $1". Deleted products and expenses are not
    // counted, though changes() still sends deleted expenses. Only fixed texts are joined into the
    // SQL; the business id is bound as a parameter.
    for (const auto &[key, table] : {std::pair{"products", "products WHERE deleted_at IS NULL AND"}, std::pair{"customers", "customers WHERE"},
                                     std::pair{"sales", "sales WHERE"}, std::pair{"expenses", "expenses WHERE deleted_at IS NULL AND"},
                                     std::pair{"suppliers", "suppliers WHERE"}})
        counts.insert(QLatin1String(key),
                      double(core.db.count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + QStringLiteral(" business_id = $1"), {business})));
    return ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                          {QStringLiteral("server_time"), core.now()},
                          {QStringLiteral("cursor"), QString::number(core.db.currentVersion())},
                          {QStringLiteral("counts"), counts}});
}

} // namespace

// The handlers keep a pointer to `core`, which must therefore outlive the router. push() and
// changes() check permissions themselves, because these depend on the entity asked for.
void addSyncRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    router.add(QStringLiteral("GET"), QStringLiteral("sync/changes"), Access::Business, {}, [c](Context &x) { return changes(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("sync/status"), Access::Business, {}, [c](Context &x) { return status(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("sync/:entity"), Access::Business, {}, [c](Context &x) { return push(*c, x); });
}

} // namespace tendaro::service
