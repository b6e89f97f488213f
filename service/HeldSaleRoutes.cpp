#include "ServiceCore.h"

#include <QJsonDocument>

namespace tendaro::service {

namespace {

const QString kGone = QStringLiteral("HELD_SALE_GONE");

QJsonObject heldSaleJson(const QVariantMap &row)
{
    QJsonObject json {{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
        {QStringLiteral("name"), row.value(QStringLiteral("name")).toString()},
        {QStringLiteral("till_device"), row.value(QStringLiteral("till_device")).toString()},
        {QStringLiteral("held_by"), row.value(QStringLiteral("held_by")).toString()},
        {QStringLiteral("held_by_member"), row.value(QStringLiteral("held_by_member")).toString()},
        {QStringLiteral("held_at"), row.value(QStringLiteral("held_at")).toString()},
        {QStringLiteral("version"), double(row.value(QStringLiteral("version")).toLongLong())},
        {QStringLiteral("body"),
            QJsonDocument::fromJson(row.value(QStringLiteral("body")).toString().toUtf8()).object()}};
    const QString deleted = row.value(QStringLiteral("deleted_at")).toString();
    json.insert(QStringLiteral("deleted_at"), deleted.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(deleted));
    return json;
}

std::optional<QVariantMap> findHeld(ServiceCore &core, const QString &business, const QString &id)
{
    return core.db.row(QStringLiteral("SELECT * FROM held_carts WHERE business_id = $1 AND id = $2"), {business, id});
}

// Keeps a cart as its till held it. A cart already taken or discarded stays
// so: a hold sent again after a lost answer does not bring it back.
Reply hold(ServiceCore &core, Context &context, const QString &givenId, const QJsonObject &input)
{
    Fields fields(input);
    const QString id = givenId.isEmpty() ? fields.text(QStringLiteral("id"), true, 120) : givenId;
    const QString name = fields.text(QStringLiteral("name"), false, 120);
    const QString device = fields.text(QStringLiteral("till_device"), true, 80);
    const QString heldBy = fields.text(QStringLiteral("held_by"), false, 120);
    const QString heldAt = fields.text(QStringLiteral("held_at"), true, 40);
    const QJsonValue body = input.value(QStringLiteral("body"));
    if (!body.isObject() || !body.toObject().value(QStringLiteral("lines")).isArray())
        fields.error(QStringLiteral("body"), QStringLiteral("Must be the cart, with its lines."));
    if (id.size() > 120)
        fields.error(QStringLiteral("id"), QStringLiteral("At most 120 characters."));
    fields.check();
    const QString business = context.businessId();
    const QString bodyText = QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    return inTransaction(core.db, [&]() -> Reply {
        // Versions grow across the business, so that a pull asks for what is newer than it saw.
        const qint64 version = core.db.count(
            QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM held_carts WHERE business_id = $1"), {business});
        if (const auto existing = findHeld(core, business, id)) {
            if (existing->value(QStringLiteral("deleted_at")).toString().isEmpty()
                && existing->value(QStringLiteral("till_device")).toString() == device
                && (existing->value(QStringLiteral("body")).toString() != bodyText
                    || existing->value(QStringLiteral("name")).toString() != name))
                core.db.exec(QStringLiteral("UPDATE held_carts SET name = $3, body = $4, version = $5 "
                                            "WHERE business_id = $1 AND id = $2"),
                    {business, id, name, bodyText, version + 1});
            return ok(heldSaleJson(*findHeld(core, business, id)));
        }
        core.db.exec(
            QStringLiteral("INSERT INTO held_carts (business_id, id, till_device, held_by_member, held_by_user, "
                           "held_by, name, body, held_at, version, created_at) "
                           "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"),
            {business, id, device, context.member->memberId, context.userId(), heldBy, name, bodyText, heldAt,
                version + 1, core.now()});
        return created(heldSaleJson(*findHeld(core, business, id)));
    });
}

// The first claim takes the cart; the row stays as a tombstone with a new
// version so that other tills drop it at their next pull. A claim sent again
// by the till that took it gets the same answer.
Reply claim(ServiceCore &core, Context &context, const QString &id, const QString &device, bool discard)
{
    const QString business = context.businessId();
    return inTransaction(core.db, [&]() -> Reply {
        const auto existing = findHeld(core, business, id);
        if (!existing)
            notFound(QStringLiteral("Held sale"));
        const qint64 version = core.db.count(
            QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM held_carts WHERE business_id = $1"), {business});
        const qint64 taken
            = core.db
                  .exec(QStringLiteral("UPDATE held_carts SET deleted_at = $3, version = $4, claimed_by = $5 "
                                       "WHERE business_id = $1 AND id = $2 AND deleted_at IS NULL"),
                      {business, id, core.now(), version + 1, device})
                  .rowsAffected;
        if (taken == 0) {
            const bool again = !device.isEmpty() && existing->value(QStringLiteral("claimed_by")).toString() == device;
            if (!again || discard)
                conflict(QStringLiteral("Another till has resumed this sale."), kGone);
        }
        return ok(heldSaleJson(*findHeld(core, business, id)));
    });
}

Reply listHeld(ServiceCore &core, Context &context)
{
    // With since_version, the tombstones too: what a till must drop.
    const QString since = context.queryValue(QStringLiteral("since_version"));
    QJsonArray rows;
    const QString sql = since.isEmpty()
        ? QStringLiteral("SELECT * FROM held_carts WHERE business_id = $1 AND deleted_at IS NULL ORDER BY held_at, id")
        : QStringLiteral("SELECT * FROM held_carts WHERE business_id = $1 AND version > $2 ORDER BY version");
    for (const QVariantMap &row : core.db.rows(sql,
             since.isEmpty() ? QVariantList {context.businessId()}
                             : QVariantList {context.businessId(), since.toLongLong()}))
        rows.append(heldSaleJson(row));
    return ok(rows);
}

// A held cart's change from a till's outbox: hold, resume (a claim made
// offline) or discard.
Reply pushHeld(ServiceCore &core, Context &context)
{
    Fields change(context.json());
    const QString action = change.text(QStringLiteral("action"), true, 20);
    if (!action.isEmpty() && action != QLatin1String("hold") && action != QLatin1String("resume")
        && action != QLatin1String("discard"))
        change.error(QStringLiteral("action"), QStringLiteral("Use hold, resume or discard."));
    const QJsonValue payloadValue = context.json().value(QStringLiteral("payload"));
    if (!payloadValue.isObject())
        change.error(QStringLiteral("payload"), QStringLiteral("Must be an object."));
    change.check();
    const QJsonObject payload = payloadValue.toObject();
    if (action == QLatin1String("hold"))
        return hold(core, context, {}, payload);
    Fields fields(payload);
    const QString id = fields.text(QStringLiteral("id"), true, 120);
    const QString device = fields.text(QStringLiteral("till_device"), false, 80);
    fields.check();
    return claim(core, context, id, device, action == QLatin1String("discard"));
}

} // namespace

void addHeldSaleRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    const QString sell = QStringLiteral("createSale");
    // Before the sync's own "sync/:entity", which would take it otherwise.
    router.add(QStringLiteral("POST"), QStringLiteral("sync/held_cart"), Access::Business, sell,
        [c](Context &x) { return pushHeld(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/held-sales"), Access::Business, sell,
        [c](Context &x) { return listHeld(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/held-sales"), Access::Business, sell,
        [c](Context &x) { return hold(*c, x, {}, x.json()); });
    router.add(QStringLiteral("PUT"), QStringLiteral("businesses/:business/held-sales/:id"), Access::Business, sell,
        [c](Context &x) { return hold(*c, x, x.param(QStringLiteral("id")), x.json()); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/held-sales/:id/resume"), Access::Business,
        sell, [c](Context &x) {
            return claim(
                *c, x, x.param(QStringLiteral("id")), x.json().value(QStringLiteral("till_device")).toString(), false);
        });
    router.add(QStringLiteral("DELETE"), QStringLiteral("businesses/:business/held-sales/:id"), Access::Business, sell,
        [c](Context &x) { return claim(*c, x, x.param(QStringLiteral("id")), {}, true); });
}

} // namespace tendaro::service
