#include "Crypto.h"
#include "ServiceCore.h"

#include <QJsonDocument>

#include <cmath>

namespace tendaro::service {

namespace {

// What a till does with wrong PINs, the same on every till. Counted per
// member and per till: from the fifth wrong PIN in a row for a member (the
// tenth for the till, whichever members were tried) each further one locks
// the PIN pad for a time that doubles from 30 seconds up to 15 minutes; a
// right PIN clears the member's count and the till's.
constexpr int kWrongPinTries = 5;
constexpr int kWrongPinTillTries = 10;
constexpr int kFirstLockSeconds = 30;
constexpr int kLockGrowth = 2;
constexpr int kMaxLockSeconds = 15 * 60;

const QStringList kActivityActions {
    QStringLiteral("sale"),
    QStringLiteral("void"),
    QStringLiteral("refund"),
    QStringLiteral("discount"),
    QStringLiteral("price_override"),
    QStringLiteral("drawer_open"),
    QStringLiteral("shift_open"),
    QStringLiteral("shift_close"),
    QStringLiteral("switch"),
    QStringLiteral("lock"),
    QStringLiteral("pin_failed"),
    QStringLiteral("approval"),
};

// Shops keep Kenyan time (UTC+3, no daylight saving): a day asked for starts at local midnight.
constexpr int kDayOffsetSeconds = 3 * 3600;

QJsonValue textOrNull(const QVariant &value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

const QString kTillSelect = QStringLiteral(
    "SELECT t.*, u.full_name AS enrolled_by_name FROM tills t LEFT JOIN users u ON u.id = t.enrolled_by");

QJsonObject tillJson(const QVariantMap &row)
{
    return QJsonObject {{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
        {QStringLiteral("device_id"), row.value(QStringLiteral("device_id")).toString()},
        {QStringLiteral("number"), double(row.value(QStringLiteral("number")).toLongLong())},
        {QStringLiteral("enrolled"), !row.value(QStringLiteral("enrolled_at")).toString().isEmpty()},
        {QStringLiteral("enrolled_at"), textOrNull(row.value(QStringLiteral("enrolled_at")))},
        {QStringLiteral("enrolled_by"), textOrNull(row.value(QStringLiteral("enrolled_by")))},
        {QStringLiteral("enrolled_by_name"), textOrNull(row.value(QStringLiteral("enrolled_by_name")))}};
}

// The till of the path, made before by POST /tills.
QVariantMap findTill(ServiceCore &core, Context &context)
{
    const auto till = core.db.row(kTillSelect + QStringLiteral(" WHERE t.business_id = $1 AND t.device_id = $2"),
        {context.businessId(), context.param(QStringLiteral("device"))});
    if (!till)
        notFound(QStringLiteral("Till"));
    return *till;
}

QVariantMap reloadTill(ServiceCore &core, const QString &id)
{
    return *core.db.row(kTillSelect + QStringLiteral(" WHERE t.id = $1"), {id});
}

HttpError tooManyTries(qint64 wait)
{
    HttpError error(429, QStringLiteral("TOO_MANY_ATTEMPTS"),
        QStringLiteral("Too many wrong passwords. Try again in %1 seconds.").arg(wait),
        QJsonObject {{QStringLiteral("retry_after_seconds"), double(wait)}});
    error.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(wait)});
    return error;
}

// Enrolling a till hands it every member's PIN hash, so the caller's
// password is asked again, and wrong ones count with failed sign-ins.
Reply enrol(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QJsonValue password = context.json().value(QStringLiteral("password"));
    if (!password.isString() || password.toString().isEmpty())
        fields.error(QStringLiteral("password"), QStringLiteral("Password is required."));
    else if (password.toString().size() > 128)
        fields.error(QStringLiteral("password"), QStringLiteral("Use at most 128 characters."));
    fields.check();
    const QString tillId = findTill(core, context).value(QStringLiteral("id")).toString();

    const QString phoneKey = context.caller->phone;
    const QString addressKey = context.peer.toString();
    const QDateTime started = core.nowDateTime();
    qint64 wait = core.addressSignIns.start(core.db, addressKey, started);
    if (wait == 0)
        wait = core.phoneSignIns.start(core.db, phoneKey, started);
    if (wait > 0)
        throw tooManyTries(wait);

    const QString userId = context.userId();
    const QString stored
        = core.db.value(QStringLiteral("SELECT password_hash FROM users WHERE id = $1"), {userId}).toString();
    auto match = std::make_shared<bool>(false);
    const QString given = password.toString();
    return offload([match, given, stored] { *match = crypto::verifyPassword(given, stored); },
        [&core, match, userId, stored, tillId, phoneKey, addressKey]() -> Reply {
            // The password may have changed while it was checked.
            const QString sql = QStringLiteral("SELECT password_hash FROM users WHERE id = $1 AND is_active = 1");
            const QString current = core.db.value(sql, {userId}).toString();
            const bool right = *match && current == stored;
            const QDateTime now = core.nowDateTime();
            core.phoneSignIns.finish(core.db, phoneKey, !right, right, now);
            core.addressSignIns.finish(core.db, addressKey, !right, false, now);
            // Returned rather than thrown, so that the count above is kept.
            if (!right)
                return errorReply(
                    HttpError(401, QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("Incorrect password.")));
            core.db.exec(QStringLiteral("UPDATE tills SET enrolled_at = $2, enrolled_by = $3 WHERE id = $1"),
                {tillId, ServiceCore::iso(now), userId});
            return ok(tillJson(reloadTill(core, tillId)));
        });
}

Reply endEnrolment(ServiceCore &core, Context &context)
{
    if (context.member->role != QLatin1String("owner"))
        fail(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Only the owner can end a till's enrolment."));
    const QString tillId = findTill(core, context).value(QStringLiteral("id")).toString();
    core.db.exec(QStringLiteral("UPDATE tills SET enrolled_at = '', enrolled_by = '' WHERE id = $1"), {tillId});
    return ok(tillJson(reloadTill(core, tillId)));
}

// The business's tills for its owners and managers: which are enrolled, by
// whom, and when each last logged something.
Reply listTills(ServiceCore &core, Context &context)
{
    QJsonArray results;
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT t.*, u.full_name AS enrolled_by_name, (SELECT MAX(a.at) FROM activity_log a "
                            "WHERE a.business_id = t.business_id AND a.device_id = t.device_id) AS last_activity_at "
                            "FROM tills t LEFT JOIN users u ON u.id = t.enrolled_by WHERE t.business_id = $1 "
                            "ORDER BY t.number"),
             {context.businessId()})) {
        QJsonObject till = tillJson(row);
        till.insert(QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString());
        till.insert(QStringLiteral("last_activity_at"), textOrNull(row.value(QStringLiteral("last_activity_at"))));
        results.append(till);
    }
    return ok(QJsonObject {{QStringLiteral("results"), results}});
}

// Who may take the enrolled till over, with what the till checks their PINs
// against offline, and the rules it locks by.
Reply tillPins(ServiceCore &core, Context &context)
{
    const QVariantMap till = findTill(core, context);
    if (till.value(QStringLiteral("enrolled_at")).toString().isEmpty())
        fail(403, QStringLiteral("TILL_NOT_ENROLLED"),
            QStringLiteral("This till is not enrolled: enrol it with your password first."));
    QJsonArray results;
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT m.id, m.user_id, m.role, m.pin_hash, m.pin_set_at, u.full_name FROM members m "
                            "JOIN users u ON u.id = m.user_id WHERE m.business_id = $1 AND m.status = 'active' "
                            "ORDER BY lower(u.full_name), m.id"),
             {context.businessId()}))
        results.append(QJsonObject {{QStringLiteral("member_id"), row.value(QStringLiteral("id")).toString()},
            {QStringLiteral("user_id"), row.value(QStringLiteral("user_id")).toString()},
            {QStringLiteral("name"), row.value(QStringLiteral("full_name")).toString()},
            {QStringLiteral("role"), row.value(QStringLiteral("role")).toString()},
            {QStringLiteral("pin_hash"), row.value(QStringLiteral("pin_hash")).toString()},
            {QStringLiteral("pin_set_at"), textOrNull(row.value(QStringLiteral("pin_set_at")))}});
    const QJsonObject settings = QJsonDocument::fromJson(
        core.db.value(QStringLiteral("SELECT settings FROM businesses WHERE id = $1"), {context.businessId()})
            .toByteArray())
                                     .object();
    const QJsonObject lock {
        {QStringLiteral("idle_lock_minutes"), settings.value(QStringLiteral("idle_lock_minutes")).toInt(0)},
        {QStringLiteral("tries"), kWrongPinTries}, {QStringLiteral("till_tries"), kWrongPinTillTries},
        {QStringLiteral("first_lock_seconds"), kFirstLockSeconds}, {QStringLiteral("growth"), kLockGrowth},
        {QStringLiteral("max_lock_seconds"), kMaxLockSeconds}};
    Reply reply = ok(QJsonObject {{QStringLiteral("till"), tillJson(till)}, {QStringLiteral("results"), results},
        {QStringLiteral("lock"), lock}});
    reply.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    return reply;
}

// One row of the activity log as the till sent it, in the stored form.
struct ActivityRow
{
    QString clientLocalId;
    QString deviceId;
    qint64 sequence = 0;
    QString memberId;
    QString memberName;
    QString action;
    QString subject;
    std::optional<qint64> amountCents;
    QJsonObject details;
    QString at;
};

ActivityRow readActivity(ServiceCore &core, Context &context, const QJsonObject &payload)
{
    const QString businessId = context.businessId();
    Fields fields(payload);
    ActivityRow row;
    row.clientLocalId = fields.text(QStringLiteral("client_local_id"), true, 120);
    row.deviceId = fields.text(QStringLiteral("device_id"), true, 100);
    const QJsonValue sequence = payload.value(QStringLiteral("sequence"));
    const double number = sequence.toDouble(-1);
    if (!sequence.isDouble() || number < 1 || number > 9.0e15 || number != std::floor(number))
        fields.error(
            QStringLiteral("sequence"), QStringLiteral("The till's number of the row: a whole number from 1."));
    else
        row.sequence = qint64(number);
    row.memberId = fields.text(QStringLiteral("member_id"), false, 100);
    // A till nobody took over by PIN knows the account signed in, not its
    // member: the row names that user's member, else the caller's.
    const QString userId = fields.text(QStringLiteral("member_user_id"), false, 100);
    if (row.memberId.isEmpty() && !userId.isEmpty()) {
        row.memberId = core.db
                           .value(QStringLiteral("SELECT id FROM members WHERE user_id = $1 AND business_id = $2"),
                               {userId, businessId})
                           .toString();
        if (row.memberId.isEmpty())
            fields.error(QStringLiteral("member_user_id"), QStringLiteral("Not a member of this business."));
    } else if (row.memberId.isEmpty() && context.member) {
        row.memberId = context.member->memberId;
    } else if (!row.memberId.isEmpty()
        && core.db.count(QStringLiteral("SELECT COUNT(*) FROM members WHERE id = $1 AND business_id = $2"),
               {row.memberId, businessId})
            == 0) {
        fields.error(QStringLiteral("member_id"), QStringLiteral("Not a member of this business."));
    }
    row.memberName = fields.text(QStringLiteral("member_name"), false, 120);
    if (row.memberName.isEmpty() && !row.memberId.isEmpty())
        row.memberName = core.db
                             .value(QStringLiteral("SELECT u.full_name FROM members m JOIN users u ON u.id = m.user_id "
                                                   "WHERE m.id = $1"),
                                 {row.memberId})
                             .toString();
    row.action = fields.text(QStringLiteral("action"), true, 40);
    if (!row.action.isEmpty() && !kActivityActions.contains(row.action))
        fields.error(QStringLiteral("action"),
            QStringLiteral("Use one of: %1.").arg(kActivityActions.join(QStringLiteral(", "))));
    row.subject = fields.text(QStringLiteral("subject"), false, 120);
    const QJsonValue amount = payload.value(QStringLiteral("amount"));
    if (!(amount.isUndefined() || amount.isNull() || (amount.isString() && amount.toString().trimmed().isEmpty())))
        row.amountCents = fields.optionalMoney(QStringLiteral("amount"), true);
    const QJsonValue details = payload.value(QStringLiteral("details"));
    if (details.isObject())
        row.details = details.toObject();
    else if (!details.isUndefined() && !details.isNull())
        fields.error(QStringLiteral("details"), QStringLiteral("Must be an object."));
    if (QJsonDocument(row.details).toJson(QJsonDocument::Compact).size() > 4000)
        fields.error(QStringLiteral("details"), QStringLiteral("Keep the details under 4000 characters."));
    const QString at = fields.text(QStringLiteral("at"), true, 40);
    QDateTime time = QDateTime::fromString(at, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(at, Qt::ISODate);
    // A time without its offset could be any shop's: only UTC (or an offset) says when.
    if (!at.isEmpty() && (!time.isValid() || time.timeSpec() == Qt::LocalTime))
        fields.error(QStringLiteral("at"), QStringLiteral("Give the time in UTC, e.g. 2027-01-03T09:30:00Z."));
    else
        row.at = ServiceCore::iso(time);
    fields.check();
    return row;
}

QString detailsText(const QJsonObject &details)
{
    return QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact));
}

QJsonObject storedDetails(const QVariantMap &stored)
{
    return QJsonDocument::fromJson(stored.value(QStringLiteral("details")).toString().toUtf8()).object();
}

// Whether the stored row is this one, field for field.
bool sameActivity(const QVariantMap &stored, const ActivityRow &row)
{
    const QVariant amount = stored.value(QStringLiteral("amount_cents"));
    const bool sameAmount
        = isNull(amount) ? !row.amountCents : (row.amountCents && amount.toLongLong() == *row.amountCents);
    return sameAmount && stored.value(QStringLiteral("client_local_id")).toString() == row.clientLocalId
        && stored.value(QStringLiteral("device_id")).toString() == row.deviceId
        && stored.value(QStringLiteral("sequence")).toLongLong() == row.sequence
        && stored.value(QStringLiteral("member_id")).toString() == row.memberId
        && stored.value(QStringLiteral("member_name")).toString() == row.memberName
        && stored.value(QStringLiteral("action")).toString() == row.action
        && stored.value(QStringLiteral("subject")).toString() == row.subject
        && stored.value(QStringLiteral("at")).toString() == row.at && storedDetails(stored) == row.details;
}

QString amountText(const QVariantMap &stored)
{
    const QVariant amount = stored.value(QStringLiteral("amount_cents"));
    return isNull(amount) ? QString() : formatMoney(amount.toLongLong());
}

QJsonObject activityJson(const QVariantMap &stored)
{
    QJsonObject object;
    for (const char *key :
        {"id", "client_local_id", "device_id", "member_id", "member_name", "action", "subject", "at", "received_at"})
        object.insert(QLatin1String(key), stored.value(QLatin1String(key)).toString());
    object.insert(QStringLiteral("sequence"), double(stored.value(QStringLiteral("sequence")).toLongLong()));
    object.insert(QStringLiteral("amount"), amountText(stored));
    object.insert(QStringLiteral("details"), storedDetails(stored));
    object.insert(QStringLiteral("user_id"), textOrNull(stored.value(QStringLiteral("user_id"))));
    return object;
}

// A bound of the asked range as ISO UTC: a day (YYYY-MM-DD) is the shop's
// local day, its start for `from` and the start of the next for `to`; a time
// is taken as it is, `to` including it.
std::optional<QString> rangeBound(const QString &text, bool upper)
{
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        return ServiceCore::iso(
            QDateTime(upper ? day.addDays(1) : day, QTime(0, 0), Qt::UTC).addSecs(-kDayOffsetSeconds));
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return ServiceCore::iso(upper ? time.addMSecs(1) : time);
}

// What the activity list was asked for.
struct ActivityFilter
{
    QString device;
    QString from; // inclusive, ISO UTC
    QString to; // exclusive, ISO UTC
    QString member;
    QStringList actions;

    enum Part { Device = 1, Dates = 2, Who = 4, All = 7 };

    // " AND ..." for the chosen parts, their values appended to `params`.
    QString clause(int parts, QVariantList &params) const
    {
        QString sql;
        const auto add = [&](const QString &condition, const QVariant &value) {
            params << value;
            sql += QStringLiteral(" AND ") + condition.arg(params.size());
        };
        if ((parts & Device) && !device.isEmpty())
            add(QStringLiteral("device_id = $%1"), device);
        if ((parts & Dates) && !from.isEmpty())
            add(QStringLiteral("at >= $%1"), from);
        if ((parts & Dates) && !to.isEmpty())
            add(QStringLiteral("at < $%1"), to);
        if ((parts & Who) && !member.isEmpty())
            add(QStringLiteral("member_id = $%1"), member);
        if ((parts & Who) && !actions.isEmpty()) {
            QStringList placeholders;
            for (const QString &action : actions) {
                params << action;
                placeholders << QStringLiteral("$%1").arg(params.size());
            }
            sql += QStringLiteral(" AND action IN (%1)").arg(placeholders.join(QStringLiteral(", ")));
        }
        return sql;
    }
};

ActivityFilter activityFilter(Context &context)
{
    ActivityFilter filter;
    QJsonObject problems;
    filter.device = context.queryValue(QStringLiteral("device"));
    filter.member = context.queryValue(QStringLiteral("member"));
    for (const auto &[key, upper] : {std::pair {"from", false}, std::pair {"to", true}}) {
        const QString text = context.queryValue(QLatin1String(key));
        if (text.isEmpty())
            continue;
        if (const auto bound = rangeBound(text, upper))
            (upper ? filter.to : filter.from) = *bound;
        else
            problems.insert(QLatin1String(key), QStringLiteral("Use a date (YYYY-MM-DD) or an ISO 8601 time."));
    }
    for (const QString &action :
        context.queryValue(QStringLiteral("action")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!kActivityActions.contains(action.trimmed()))
            problems.insert(QStringLiteral("action"),
                QStringLiteral("Use one of: %1.").arg(kActivityActions.join(QStringLiteral(", "))));
        filter.actions << action.trimmed();
    }
    if (!problems.isEmpty())
        fail(400, QStringLiteral("VALIDATION_ERROR"), problems.begin().value().toString(), problems);
    return filter;
}

const QString kActivityOrder = QStringLiteral(" ORDER BY at DESC, device_id, sequence DESC");

// The sequence numbers missing before each row of the asked till and dates,
// per till: from one past the till's row before it (0 before its first) to
// one short of it, whoever's rows were asked for. The rows after a till's
// last one that arrived are not counted: they may still come.
QJsonArray activityGaps(ServiceCore &core, Context &context, const ActivityFilter &filter)
{
    QVariantList params {context.businessId()};
    // The till's earlier rows count too: the dates apply outside.
    const QString inner = filter.clause(ActivityFilter::Device, params);
    const QString outer = filter.clause(ActivityFilter::Dates, params);
    QJsonArray gaps;
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT device_id, previous, sequence FROM (SELECT device_id, sequence, at, "
                            "COALESCE(LAG(sequence) OVER (PARTITION BY device_id ORDER BY sequence), 0) AS previous "
                            "FROM activity_log WHERE business_id = $1")
                 + inner + QStringLiteral(") t WHERE sequence > previous + 1") + outer
                 + QStringLiteral(" ORDER BY device_id, sequence"),
             params))
        gaps.append(QJsonObject {{QStringLiteral("device_id"), row.value(QStringLiteral("device_id")).toString()},
            {QStringLiteral("from"), double(row.value(QStringLiteral("previous")).toLongLong() + 1)},
            {QStringLiteral("to"), double(row.value(QStringLiteral("sequence")).toLongLong() - 1)}});
    return gaps;
}

Reply listActivity(ServiceCore &core, Context &context)
{
    const ActivityFilter filter = activityFilter(context);
    const PageRequest page = pageRequest(context, 50);
    QVariantList params {context.businessId()};
    const QString where = QStringLiteral(" WHERE business_id = $1") + filter.clause(ActivityFilter::All, params);
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM activity_log") + where, params);
    params << page.pageSize << page.offset();
    QJsonArray results;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT * FROM activity_log") + where + kActivityOrder
                 + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()),
             params))
        results.append(activityJson(row));
    const bool more = qint64(page.offset()) + page.pageSize < total;
    return ok(QJsonObject {{QStringLiteral("results"), results}, {QStringLiteral("count"), double(total)},
        {QStringLiteral("next"), more ? QJsonValue(page.page + 1) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("gaps"), activityGaps(core, context, filter)}});
}

// One CSV field, quoted when it must be. Text that the till sent and that a
// spreadsheet would run as a formula is kept as text.
QByteArray csvField(QString text, bool fromTill = true)
{
    if (fromTill && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text.toUtf8();
}

Reply exportActivity(ServiceCore &core, Context &context)
{
    const ActivityFilter filter = activityFilter(context);
    QVariantList params {context.businessId()};
    const QString where = filter.clause(ActivityFilter::All, params);
    // UTF-8 with its byte order mark, so that spreadsheets read the names right.
    QByteArray csv = QByteArrayLiteral("\xEF\xBB\xBF");
    const QList<const char *> columns {"at", "device_id", "sequence", "member_id", "member_name", "action", "subject",
        "amount", "details", "client_local_id", "received_at"};
    QByteArrayList header;
    for (const char *column : columns)
        header << QByteArray(column);
    csv += header.join(',') + "\r\n";
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT * FROM activity_log WHERE business_id = $1") + where + kActivityOrder, params)) {
        QByteArrayList line;
        for (const char *column : columns) {
            const QLatin1String key(column);
            if (key == QLatin1String("amount"))
                line << csvField(amountText(row), false);
            else if (key == QLatin1String("details") || key == QLatin1String("sequence") || key == QLatin1String("at")
                || key == QLatin1String("received_at"))
                line << csvField(row.value(key).toString(), false);
            else
                line << csvField(row.value(key).toString());
        }
        csv += line.join(',') + "\r\n";
    }
    Reply reply;
    reply.contentType = QByteArrayLiteral("text/csv; charset=utf-8");
    reply.content = csv;
    reply.headers.append(
        {QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("attachment; filename=\"activity.csv\"")});
    return reply;
}

} // namespace

Reply pushActivity(ServiceCore &core, Context &context, const QString &syncAction, const QJsonObject &payload)
{
    if (syncAction != QLatin1String("create"))
        conflict(QStringLiteral("The activity log is never changed nor deleted: send a new row."),
            QStringLiteral("ACTIVITY_IMMUTABLE"));
    const QString business = context.businessId();
    const ActivityRow row = readActivity(core, context, payload);
    // Only a till the business registered (POST /tills/) keeps a log here.
    if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM tills WHERE business_id = $1 AND device_id = $2"),
            {business, row.deviceId})
        == 0)
        conflict(QStringLiteral("This device is not a till of this business: register it first."),
            QStringLiteral("TILL_NOT_REGISTERED"));
    const auto byId
        = core.db.row(QStringLiteral("SELECT * FROM activity_log WHERE business_id = $1 AND client_local_id = $2"),
            {business, row.clientLocalId});
    const auto bySequence = core.db.row(
        QStringLiteral("SELECT * FROM activity_log WHERE business_id = $1 AND device_id = $2 AND sequence = $3"),
        {business, row.deviceId, row.sequence});
    if (byId || bySequence) {
        // A resend after a lost answer; anything else would change what is stored.
        if (byId && bySequence && byId->value(QStringLiteral("id")) == bySequence->value(QStringLiteral("id"))
            && sameActivity(*byId, row))
            return ok(activityJson(*byId));
        conflict(byId
                ? QStringLiteral("This activity row is stored already, as it was first sent; the log is never changed.")
                : QStringLiteral(
                    "This till already sent another row with this sequence number; the log is never changed."),
            QStringLiteral("ACTIVITY_IMMUTABLE"));
    }
    const QString id = core.newId();
    core.db.exec(
        QStringLiteral(
            "INSERT INTO activity_log (id, business_id, client_local_id, device_id, sequence, member_id, member_name, "
            "action, subject, amount_cents, details, at, user_id, received_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"),
        {id, business, row.clientLocalId, row.deviceId, row.sequence, row.memberId, row.memberName, row.action,
            row.subject, row.amountCents ? QVariant(*row.amountCents) : QVariant(), detailsText(row.details), row.at,
            context.userId(), core.now()});
    return created(activityJson(*core.db.row(QStringLiteral("SELECT * FROM activity_log WHERE id = $1"), {id})));
}

void addCashierRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    const Access b = Access::Business;
    const QString enrolTill = QStringLiteral("enrolTill");
    const QString viewActivity = QStringLiteral("viewActivity");
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/tills/:device/enrol"), b, enrolTill,
        [c](Context &x) { return enrol(*c, x); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("businesses/:business/tills/:device/enrol"), b, {},
        [c](Context &x) { return endEnrolment(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/tills/:device/pins"), b, enrolTill,
        [c](Context &x) { return tillPins(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/tills"), b, viewActivity,
        [c](Context &x) { return listTills(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/activity"), b, viewActivity,
        [c](Context &x) { return listActivity(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/activity.csv"), b, viewActivity,
        [c](Context &x) { return exportActivity(*c, x); });
}

} // namespace tendaro::service
