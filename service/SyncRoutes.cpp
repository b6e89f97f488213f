#include "Procurement.h"
#include "ShopData.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace tendaro::service {

namespace {

// The most records one page of changes holds.
constexpr int kMaxChangesPage = 5000;

const QStringList kPushEntities{QStringLiteral("product"), QStringLiteral("customer"), QStringLiteral("sale"),
                                QStringLiteral("expense"), QStringLiteral("supplier"), QStringLiteral("activity")};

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
    context.require(permissionFor(entity, action));

    QJsonObject payload = payloadValue.toObject();
    // Rows of the activity log are only ever added.
    if (entity == QLatin1String("activity"))
        return pushActivity(core, context, action, payload);
    Fields keys(payload);
    const QString localId = keys.text(QStringLiteral("client_local_id"), false, 120);
    const QString serverId = keys.id(QStringLiteral("id"));
    keys.check();
    const QString business = context.businessId();
    const QString time = changeTime(core, updatedAt);

    std::optional<QVariantMap> existing;
    if (!serverId.isEmpty())
        existing = findRecord(core, entity, business, serverId);
    if (!existing && !localId.isEmpty())
        existing = findRecord(core, entity, business, localId);

    if (action == QLatin1String("delete")) {
        if (existing) {
            if (entity == QLatin1String("product") && isNull(existing->value(QStringLiteral("deleted_at"))))
                deleteProduct(core, *existing);
            else if (entity == QLatin1String("sale"))
                voidSale(core, *existing, context.caller->fullName);
            else if (entity == QLatin1String("expense") && isNull(existing->value(QStringLiteral("deleted_at"))))
                deleteExpense(core, *existing);
            else if (entity == QLatin1String("customer") || entity == QLatin1String("supplier"))
                fail(400, QStringLiteral("UNSUPPORTED_ACTION"), QStringLiteral("Customers and suppliers are not deleted by sync."));
            return ok(recordJson(core, entity, *findRecord(core, entity, business, existing->value(QStringLiteral("id")).toString())));
        }
        // Already gone: a retried delete succeeds.
        return ok(QJsonObject{{QStringLiteral("id"), serverId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(serverId)},
                              {QStringLiteral("client_local_id"), localId},
                              {QStringLiteral("deleted"), true}});
    }

    if (action == QLatin1String("create") && existing)
        return ok(recordJson(core, entity, *existing)); // a retry after a lost answer

    if (entity == QLatin1String("sale")) {
        if (existing)
            return ok(saleJson(core, *existing)); // sales are not edited after the fact
        return created(createSale(core, business, context.userId(), payload, false, time));
    }
    // The till's record ids are not ours: an update of an unknown record creates it.
    payload.remove(QStringLiteral("id"));
    if (!existing && localId.isEmpty())
        payload.insert(QStringLiteral("client_local_id"), serverId);
    const QJsonObject record = write(core, context, entity, payload, existing, time);
    return existing ? ok(record) : created(record);
}

// One kind of record the changes carry, in the order an answer lists them.
struct ChangeKind
{
    QString type;
    QString listKey;
    QString permission;
    QString table;
    QString select; // rows as x, ending before WHERE
    QJsonObject (*json)(ServiceCore &, const QVariantMap &);
};

const std::vector<ChangeKind> &changeKinds()
{
    static const std::vector<ChangeKind> kinds{
        {QStringLiteral("product"), QStringLiteral("products"), QStringLiteral("readProducts"), QStringLiteral("products"), kProductSelect,
         [](ServiceCore &, const QVariantMap &row) { return productJson(row); }},
        {QStringLiteral("customer"), QStringLiteral("customers"), QStringLiteral("createSale"), QStringLiteral("customers"),
         QStringLiteral("SELECT x.* FROM customers x"), [](ServiceCore &, const QVariantMap &row) { return customerJson(row); }},
        {QStringLiteral("sale"), QStringLiteral("sales"), QStringLiteral("createSale"), QStringLiteral("sales"), QStringLiteral("SELECT x.* FROM sales x"),
         [](ServiceCore &core, const QVariantMap &row) { return saleJson(core, row); }},
        // Deleted ones too, marked so: tills drop their copies.
        {QStringLiteral("expense"), QStringLiteral("expenses"), QStringLiteral("viewOwnReports"), QStringLiteral("expenses"),
         QStringLiteral("SELECT x.* FROM expenses x"), [](ServiceCore &, const QVariantMap &row) { return expenseJson(row); }},
        {QStringLiteral("supplier"), QStringLiteral("suppliers"), QStringLiteral("readProcurement"), QStringLiteral("suppliers"),
         QStringLiteral("SELECT x.* FROM suppliers x"), [](ServiceCore &, const QVariantMap &row) { return supplierJson(row); }},
        {QStringLiteral("requisition"), QStringLiteral("requisitions"), QStringLiteral("readProcurement"), QStringLiteral("requisitions"),
         QStringLiteral("SELECT x.* FROM requisitions x"),
         [](ServiceCore &core, const QVariantMap &row) { return requisitionJson(core, row); }},
        {QStringLiteral("purchase_order"), QStringLiteral("purchase_orders"), QStringLiteral("readProcurement"), QStringLiteral("purchase_orders"),
         kPurchaseOrderSelect, [](ServiceCore &core, const QVariantMap &row) { return purchaseOrderJson(core, row); }},
        {QStringLiteral("rfq"), QStringLiteral("rfqs"), QStringLiteral("readProcurement"), QStringLiteral("rfqs"), QStringLiteral("SELECT x.* FROM rfqs x"),
         [](ServiceCore &core, const QVariantMap &row) { return rfqJson(core, row); }},
        // Last, so that the kinds' places in the cursors of before keep their meaning.
        {QStringLiteral("credit_note"), QStringLiteral("credit_notes"), QStringLiteral("createSale"), QStringLiteral("credit_notes"),
         QStringLiteral("SELECT x.* FROM credit_notes x"),
         [](ServiceCore &core, const QVariantMap &row) { return creditNoteJson(core, row); }},
    };
    return kinds;
}

// Where a page of changes ended: every record of a lower version is sent, and
// of this version those of an earlier kind or of this kind up to this id. One
// version can hold many records (a whole import on PostgreSQL), so the version
// alone cannot mark the place. Written "version:kind:id"; a bare version means
// everything up to it.
struct PagePlace
{
    qint64 version = 0;
    int kind = -1; // -1: every record of the version is sent
    QString id;

    static PagePlace parse(const QString &text)
    {
        PagePlace place;
        const QStringList parts = text.split(QLatin1Char(':'));
        bool numeric = false;
        const qint64 version = parts.value(0).toLongLong(&numeric);
        // A cursor that is not ours (the till's first pull sends a date) means everything.
        if (!numeric || version <= 0)
            return place;
        place.version = version;
        if (parts.size() >= 3) {
            bool kindNumeric = false;
            const int kind = parts.at(1).toInt(&kindNumeric);
            if (kindNumeric && kind >= 0) {
                place.kind = kind;
                place.id = parts.mid(2).join(QLatin1Char(':'));
            }
        }
        return place;
    }
    QString text() const
    {
        return kind < 0 ? QString::number(version) : QStringLiteral("%1:%2:%3").arg(version).arg(kind).arg(id);
    }

    // The records of the kind after this place, up to the version `upTo`.
    QString after(int ofKind, qint64 upTo, QVariantList &params) const
    {
        params.append(version);
        QString from;
        if (kind < 0 || ofKind < kind)
            from = QStringLiteral("x.version > $2");
        else if (ofKind > kind)
            from = QStringLiteral("x.version >= $2");
        else {
            params.append(id);
            from = QStringLiteral("(x.version > $2 OR (x.version = $2 AND x.id > $%1))").arg(params.size());
        }
        params.append(upTo);
        return QStringLiteral(" x.business_id = $1 AND %1 AND x.version <= $%2").arg(from).arg(params.size());
    }
};

Reply changes(ServiceCore &core, Context &context)
{
    const PagePlace place = PagePlace::parse(context.queryValue(QStringLiteral("since")));
    const qint64 cursor = core.db.currentVersion();
    QStringList wanted = context.queryValue(QStringLiteral("entity_types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &type : wanted)
        type = type.trimmed();
    // A till that asks for a limit takes the changes in pages; one that does
    // not gets them all at once, as before.
    bool limited = false;
    const int limit = std::clamp(context.queryValue(QStringLiteral("limit")).toInt(&limited), 1, kMaxChangesPage);
    const QString business = context.businessId();
    const auto &kinds = changeKinds();

    struct Found
    {
        qint64 version;
        int kind;
        QString id;
        QVariantMap row;
    };
    std::vector<Found> found;
    for (int k = 0; k < int(kinds.size()); ++k) {
        const ChangeKind &kind = kinds[size_t(k)];
        if ((!wanted.isEmpty() && !wanted.contains(kind.type)) || !context.can(kind.permission))
            continue;
        QVariantList params{business};
        QString where = place.after(k, cursor, params);
        where += QStringLiteral(" ORDER BY x.version, x.id");
        if (limited)
            where += QStringLiteral(" LIMIT %1").arg(limit + 1);
        for (QVariantMap &row : core.db.rows(kind.select + QStringLiteral(" WHERE") + where, params)) {
            const qint64 version = row.value(QStringLiteral("version")).toLongLong();
            QString id = row.value(QStringLiteral("id")).toString();
            found.push_back({version, k, std::move(id), std::move(row)});
        }
    }
    bool more = false;
    if (limited && qsizetype(found.size()) > limit) {
        std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
            return std::tie(a.version, a.kind, a.id) < std::tie(b.version, b.kind, b.id);
        });
        found.resize(size_t(limit));
        more = true;
    }

    std::vector<QJsonArray> lists(kinds.size());
    for (const Found &record : found)
        lists[size_t(record.kind)].append(kinds[size_t(record.kind)].json(core, record.row));
    QJsonObject answer;
    for (size_t k = 0; k < kinds.size(); ++k)
        answer.insert(kinds[k].listKey, lists[k]);
    if (more) {
        const Found &last = found.back();
        const PagePlace next{last.version, last.kind, last.id};
        answer.insert(QStringLiteral("cursor"), next.text());
        answer.insert(QStringLiteral("has_more"), true);
        // How many records of each kind are still to come, for the till's progress.
        QJsonObject remaining;
        for (int k = 0; k < int(kinds.size()); ++k) {
            const ChangeKind &kind = kinds[size_t(k)];
            if ((!wanted.isEmpty() && !wanted.contains(kind.type)) || !context.can(kind.permission))
                continue;
            QVariantList params{business};
            const QString where = next.after(k, cursor, params);
            remaining.insert(kind.listKey,
                             double(core.db.count(QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE").arg(kind.table) + where, params)));
        }
        answer.insert(QStringLiteral("remaining"), remaining);
    } else {
        answer.insert(QStringLiteral("cursor"), QString::number(cursor));
        if (limited)
            answer.insert(QStringLiteral("has_more"), false);
    }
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
