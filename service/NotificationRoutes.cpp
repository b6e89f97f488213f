/*
 * Serves one user's notifications within one business: listing, counting the unread, marking as
 * read and dismissing. Every query is built on the same WHERE text, whose first two placeholders
 * are the business and the user, so parameter lists must start with those two and further
 * conditions number from $3. Dismissing only sets a flag; the row stays in the table but drops out
 * of all later queries here. Each reply carries a freshly counted unread total.
 */
#include "ServiceCore.h"

namespace tendaro::service {

namespace {

const QString kMine = QStringLiteral(" WHERE business_id = $1 AND user_id = $2 AND dismissed = 0");

// Columns go out as text, so a NULL arrives as an empty string; is_read, a number in the row,
// becomes a JSON boolean.
QJsonObject notificationJson(const QVariantMap &row)
{
    QJsonObject object;
    for (const char *key : {"id", "category", "level", "title", "body", "link", "created_at"})
        object.insert(QLatin1String(key), row.value(QLatin1String(key)).toString());
    object.insert(QStringLiteral("is_read"), row.value(QStringLiteral("is_read")).toLongLong() != 0);
    return object;
}

qint64 unreadCount(ServiceCore &core, Context &context)
{
    return core.db.count(QStringLiteral("SELECT COUNT(*) FROM notifications") + kMine + QStringLiteral(" AND is_read = 0"),
                         {context.businessId(), context.userId()});
}

Reply list(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context, 50);
    QString where = kMine;
    QVariantList params{context.businessId(), context.userId()};
    if (context.queryFlag(QStringLiteral("unread")))
        where += QStringLiteral(" AND is_read = 0");
    if (const QString category = context.queryValue(QStringLiteral("category")); !category.isEmpty()) {
        // Appending first makes params.size() the new placeholder's number: with business and user
        // present, category becomes $3.
        params << category;
        where += QStringLiteral(" AND category = $%1").arg(params.size());
    }
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM notifications") + where, params);
    // Added only after the count, whose text has no LIMIT or OFFSET placeholder. With a category
    // the list now holds five values, giving LIMIT $4 OFFSET $5.
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT * FROM notifications") + where
                                                   + QStringLiteral(" ORDER BY created_at DESC, %1 DESC LIMIT $%2 OFFSET $%3")
                                                         .arg(core.db.insertionOrder())
                                                         .arg(params.size() - 1)
                                                         .arg(params.size()),
                                               params))
        rows.append(notificationJson(row));
    Reply reply = pageReply(rows, page, total);
    // value() returns a copy, so the extended meta has to be put back into the body. The unread
    // count ignores the request's filters.
    QJsonObject meta = reply.body.value(QStringLiteral("meta")).toObject();
    meta.insert(QStringLiteral("unread_count"), double(unreadCount(core, context)));
    reply.body.insert(QStringLiteral("meta"), meta);
    return reply;
}

// The set text is pasted into the statement as it stands, so callers must pass fixed text, never
// request data. With one false, the change covers all the user's undismissed notifications and
// matching none is no error.
Reply change(ServiceCore &core, Context &context, const QString &set, bool one)
{
    QVariantList params{context.businessId(), context.userId()};
    QString where = kMine;
    if (one) {
        params << context.param(QStringLiteral("id"));
        where += QStringLiteral(" AND id = $3");
        // Counted first so that an unknown, foreign or already dismissed id ends in notFound; the
        // UPDATE alone would just touch no row.
        if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM notifications") + where, params) == 0)
            notFound(QStringLiteral("Notification"));
    }
    core.db.exec(QStringLiteral("UPDATE notifications SET ") + set + where, params);
    return ok(QJsonObject{{QStringLiteral("unread_count"), double(unreadCount(core, context))}});
}

} // namespace

void addNotificationRoutes(Router &router, ServiceCore &core)
{
    // The handlers keep this pointer, so core must outlive the router.
    ServiceCore *c = &core;
    const Access b = Access::Business;
    router.add(QStringLiteral("GET"), QStringLiteral("notifications"), b, {}, [c](Context &x) { return list(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("notifications/unread-count"), b, {},
               [c](Context &x) { return ok(QJsonObject{{QStringLiteral("unread_count"), double(unreadCount(*c, x))}}); });
    router.add(QStringLiteral("POST"), QStringLiteral("notifications/read-all"), b, {},
               [c](Context &x) { return change(*c, x, QStringLiteral("is_read = 1"), false); });
    router.add(QStringLiteral("POST"), QStringLiteral("notifications/clear"), b, {},
               [c](Context &x) { return change(*c, x, QStringLiteral("dismissed = 1"), false); });
    router.add(QStringLiteral("POST"), QStringLiteral("notifications/:id/read"), b, {},
               [c](Context &x) { return change(*c, x, QStringLiteral("is_read = 1"), true); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("notifications/:id"), b, {},
               [c](Context &x) { return change(*c, x, QStringLiteral("dismissed = 1"), true); });
}

} // namespace tendaro::service
