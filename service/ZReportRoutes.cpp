#include "ServiceCore.h"

#include <QDate>
#include <QJsonDocument>

namespace tendaro::service {

namespace {

QJsonObject zReportJson(const QVariantMap &row)
{
    QJsonObject json = QJsonDocument::fromJson(row.value(QStringLiteral("body")).toString().toUtf8()).object();
    json.insert(QStringLiteral("id"), row.value(QStringLiteral("id")).toString());
    json.insert(QStringLiteral("client_local_id"), row.value(QStringLiteral("client_local_id")).toString());
    json.insert(QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString());
    return json;
}

// A till's Z report, pushed by its sync. The till numbers and fills it; the
// service keeps it as sent, once, and only one per till and day: "the same
// till" is the device id the till made for itself in this business, the one
// its till number was given for.
Reply pushZReport(ServiceCore &core, Context &context)
{
    Fields change(context.json());
    const QString action = change.text(QStringLiteral("action"), true, 20);
    if (!action.isEmpty() && action != QLatin1String("create"))
        change.error(QStringLiteral("action"), QStringLiteral("A Z report is only ever created."));
    const QJsonValue payloadValue = context.json().value(QStringLiteral("payload"));
    if (!payloadValue.isObject())
        change.error(QStringLiteral("payload"), QStringLiteral("Must be an object."));
    change.check();

    const QJsonObject payload = payloadValue.toObject();
    Fields fields(payload);
    const QString localId = fields.text(QStringLiteral("client_local_id"), true, 120);
    const QString number = fields.text(QStringLiteral("number"), true, 20);
    const QString deviceId = fields.text(QStringLiteral("device_id"), true, 80);
    const QString dayText = fields.text(QStringLiteral("business_day"), true, 10);
    const QString issuedAt = fields.text(QStringLiteral("issued_at"), true, 40);
    const double sequence = fields.number(QStringLiteral("sequence"), true);
    const std::optional<double> tillNumber = fields.optionalNumber(QStringLiteral("till_number"));
    const qint64 gross = fields.money(QStringLiteral("gross_sales"), true);
    const qint64 discounts = fields.money(QStringLiteral("discounts"), false, 0, true);
    const qint64 net = fields.money(QStringLiteral("net_sales"), true);
    // Credit notes come off the net; a till that knows none sends nothing.
    const qint64 refunds = fields.money(QStringLiteral("refunds_total"));
    const qint64 vat = fields.money(QStringLiteral("vat_total"));
    const QDate day = QDate::fromString(dayText, Qt::ISODate);
    if (!dayText.isEmpty() && (!day.isValid() || dayText.size() != 10))
        fields.error(QStringLiteral("business_day"), QStringLiteral("Use a date as YYYY-MM-DD."));
    if (sequence < 1 || sequence != double(qint64(sequence)))
        fields.error(QStringLiteral("sequence"), QStringLiteral("Must be a whole number from 1."));
    if (tillNumber && (*tillNumber < 1 || *tillNumber != double(qint64(*tillNumber))))
        fields.error(QStringLiteral("till_number"), QStringLiteral("Must be a whole number from 1."));
    if (!fields.hasErrors() && gross - discounts - refunds != net)
        fields.error(QStringLiteral("net_sales"),
            refunds == 0
                ? QStringLiteral("The net %1 is not the gross %2 less %3 of discounts.")
                      .arg(formatMoney(net), formatMoney(gross), formatMoney(discounts))
                : QStringLiteral("The net %1 is not the gross %2 less %3 of discounts and %4 of refunds.")
                      .arg(formatMoney(net), formatMoney(gross), formatMoney(discounts), formatMoney(refunds)));
    fields.check();

    const QString business = context.businessId();
    // A retry after a lost answer.
    if (const auto stored
        = core.db.row(QStringLiteral("SELECT * FROM z_reports WHERE business_id = $1 AND client_local_id = $2"),
            {business, localId}))
        return ok(zReportJson(*stored));
    if (const auto sameDay
        = core.db.row(QStringLiteral("SELECT number FROM z_reports WHERE business_id = $1 AND device_id = $2 "
                                     "AND business_day = $3"),
            {business, deviceId, dayText}))
        conflict(QStringLiteral("This till already closed %1 with %2; a day has one Z report.")
                     .arg(dayText, sameDay->value(QStringLiteral("number")).toString()),
            QStringLiteral("Z_REPORT_EXISTS"));

    const QString id = core.newId();
    core.db.exec(
        QStringLiteral(
            "INSERT INTO z_reports (id, business_id, client_local_id, device_id, till_number, number, sequence, "
            "business_day, issued_at, user_id, net_cents, vat_cents, body, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"),
        {id, business, localId, deviceId, tillNumber ? QVariant(qint64(*tillNumber)) : QVariant::fromValue(nullptr),
            number, qint64(sequence), dayText, issuedAt, context.userId(), net, vat,
            QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)), core.now()});
    return created(zReportJson(*core.db.row(QStringLiteral("SELECT * FROM z_reports WHERE id = $1"), {id})));
}

Reply listZReports(ServiceCore &core, Context &context)
{
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT * FROM z_reports WHERE business_id = $1 ORDER BY business_day DESC, number DESC"),
             {context.businessId()}))
        rows.append(zReportJson(row));
    return ok(rows);
}

} // namespace

qint64 nextZReportSequence(ServiceCore &core, const QString &businessId, const QString &deviceId)
{
    return core.db.count(
               QStringLiteral(
                   "SELECT COALESCE(MAX(sequence), 0) FROM z_reports WHERE business_id = $1 AND device_id = $2"),
               {businessId, deviceId})
        + 1;
}

void addZReportRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    // Before the sync's own "sync/:entity", which would take it otherwise.
    router.add(QStringLiteral("POST"), QStringLiteral("sync/z_report"), Access::Business, QStringLiteral("createSale"),
        [c](Context &x) { return pushZReport(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("z-reports"), Access::Business, QStringLiteral("viewOwnReports"),
        [c](Context &x) { return listZReports(*c, x); });
}

} // namespace tendaro::service
