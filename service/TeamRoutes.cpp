#include "PinHash.h"
#include "ServiceCore.h"
#include "ShopData.h"
#include "records/ScaleBarcode.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace tendaro::service {

namespace {

// The roles whose discounts the business limits, with the limit each has
// until the business sets its own; the owner may give any discount.
const QList<QPair<QString, int>> kDefaultDiscountLimits = {{QStringLiteral("manager"), 20}, {QStringLiteral("sales_rep"), 5}};

QJsonObject discountLimits(const QJsonObject &settings)
{
    const QJsonObject stored = settings.value(QStringLiteral("discount_limits")).toObject();
    QJsonObject limits;
    for (const auto &[role, fallback] : kDefaultDiscountLimits)
        limits.insert(role, stored.value(role).isDouble() ? stored.value(role).toInt() : fallback);
    return limits;
}

// What a till needs of the business's eTIMS settings, beside its own columns.
const QString kEtimsColumns = QStringLiteral(
    ", (SELECT e.environment FROM etims_settings e WHERE e.business_id = b.id) AS etims_environment"
    ", (SELECT e.pending_text FROM etims_settings e WHERE e.business_id = b.id) AS etims_pending_text");

QJsonObject businessJson(const QVariantMap &row)
{
    QJsonObject object;
    for (const char *key : {"id", "name", "phone_number", "currency", "description", "email", "address", "tax_pin", "created_at"})
        object.insert(QLatin1String(key), row.value(QLatin1String(key)).toString());
    const QJsonObject settings = QJsonDocument::fromJson(row.value(QStringLiteral("settings")).toByteArray()).object();
    object.insert(QStringLiteral("settings"), settings);
    for (const char *key : {"mpesa_till", "mpesa_paybill"})
        object.insert(QLatin1String(key), settings.value(QLatin1String(key)).toString());
    object.insert(QStringLiteral("discount_limits"), discountLimits(settings));
    // 0: the tills never lock by themselves.
    object.insert(QStringLiteral("idle_lock_minutes"), settings.value(QStringLiteral("idle_lock_minutes")).toInt(0));
    // Off with no rules until the owner sets them.
    object.insert(QStringLiteral("scale_barcodes"), ScaleBarcodes::fromJson(settings.value(QStringLiteral("scale_barcodes"))).toJson());
    // Off: each till keeps its held sales to itself.
    object.insert(QStringLiteral("share_held_sales"), settings.value(QStringLiteral("share_held_sales")).toBool(false));
    object.insert(QStringLiteral("vat_registered"), row.value(QStringLiteral("vat_registered")).toLongLong() != 0);
    object.insert(QStringLiteral("default_vat_band"), defaultVatBand(row));
    if (row.contains(QStringLiteral("role")))
        object.insert(QStringLiteral("role"), row.value(QStringLiteral("role")).toString());
    // Only the fact that invoices go to KRA: the settings stay on the service.
    const QString environment = row.value(QStringLiteral("etims_environment")).toString();
    object.insert(QStringLiteral("etims_enabled"), !environment.isEmpty() && environment != QLatin1String("off"));
    const QString pending = row.value(QStringLiteral("etims_pending_text")).toString();
    if (!pending.isEmpty())
        object.insert(QStringLiteral("etims_pending_text"), pending);
    return object;
}

const QString kMemberSelect = QStringLiteral(
    "SELECT m.id, m.user_id, m.business_id, m.role, m.status, m.created_at, m.pin_hash, m.pin_set_at, u.full_name, u.phone "
    "FROM members m JOIN users u ON u.id = m.user_id");

QJsonObject memberJson(const QVariantMap &row)
{
    const QString name = row.value(QStringLiteral("full_name")).toString();
    const QString phone = row.value(QStringLiteral("phone")).toString();
    return QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
                       {QStringLiteral("user_id"), row.value(QStringLiteral("user_id")).toString()},
                       {QStringLiteral("business_id"), row.value(QStringLiteral("business_id")).toString()},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("full_name"), name},
                       {QStringLiteral("phone_number"), phone},
                       {QStringLiteral("phone"), phone},
                       {QStringLiteral("role"), row.value(QStringLiteral("role")).toString()},
                       {QStringLiteral("status"), row.value(QStringLiteral("status")).toString()},
                       {QStringLiteral("joined_at"), row.value(QStringLiteral("created_at")).toString()},
                       // Whether there is a PIN, never the PIN's hash.
                       {QStringLiteral("has_pin"), !row.value(QStringLiteral("pin_hash")).toString().isEmpty()},
                       {QStringLiteral("pin_set_at"), row.value(QStringLiteral("pin_set_at")).toString().isEmpty()
                                                          ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(row.value(QStringLiteral("pin_set_at")).toString())}};
}

// Joins the business for its name, which an invited person who is not yet a member could not get
// from listBusinesses. Callers append the WHERE.
const QString kInvitationSelect = QStringLiteral(
    "SELECT i.*, b.name AS business_name FROM invitations i JOIN businesses b ON b.id = i.business_id");

// callerPhone only decides the direction. Without it, as in invite, an invitation to a real number
// reads as "sent".
QJsonObject invitationJson(const QVariantMap &row, const QString &callerPhone = {})
{
    QJsonObject object;
    for (const char *key : {"id", "business_id", "business_name", "phone_number", "role", "status", "invited_by", "created_at"})
        object.insert(QLatin1String(key), row.value(QLatin1String(key)).toString());
    // Direction is relative to the reader: the same row is "received" for the person whose phone
    // it names and "sent" for a manager of the business.
    object.insert(QStringLiteral("direction"), row.value(QStringLiteral("phone_number")).toString() == callerPhone
                                                   ? QStringLiteral("received")
                                                   : QStringLiteral("sent"));
    return object;
}

Reply listBusinesses(ServiceCore &core, Context &context)
{
    QJsonArray list;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT b.*, m.role") + kEtimsColumns + QStringLiteral(" FROM businesses b JOIN members m ON m.business_id = b.id "
                                                              "WHERE m.user_id = $1 AND m.status = 'active' ORDER BY b.created_at, b.id"),
                                               {context.userId()}))
        list.append(businessJson(row));
    return pageReply(list, PageRequest{1, qMax(1, int(list.size()))}, list.size());
}

Reply createBusiness(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString name = fields.text(QStringLiteral("name"), true, 120);
    const QString phone = fields.text(QStringLiteral("phone_number"), false, 40);
    QString currency = fields.text(QStringLiteral("currency"), false, 3).toUpper();
    if (currency.isEmpty())
        currency = QStringLiteral("KES");
    QJsonObject settings;
    const QJsonValue settingsValue = context.json().value(QStringLiteral("settings"));
    if (settingsValue.isObject())
        settings = settingsValue.toObject();
    else if (!settingsValue.isUndefined() && !settingsValue.isNull())
        fields.error(QStringLiteral("settings"), QStringLiteral("Must be an object."));
    const QString description = fields.text(QStringLiteral("description"), false, 1000);
    const QString email = fields.text(QStringLiteral("email"), false, 200);
    const QString address = fields.text(QStringLiteral("address"), false, 500);
    const QString taxPin = fields.text(QStringLiteral("tax_pin"), false, 40);
    const bool vatRegistered = fields.boolean(QStringLiteral("vat_registered"));
    // Kept empty when not given, so the default follows a later change of registration.
    const QString defaultBand = fields.optionalVatBand(QStringLiteral("default_vat_band")).value_or(QString());
    fields.check();

    const QString id = core.newId();
    const QString now = core.now();
    core.db.exec(QStringLiteral("INSERT INTO businesses (id, name, phone_number, currency, description, email, address, tax_pin, "
                                "settings, owner_id, created_at, updated_at, vat_registered, default_vat_band) "
                                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $11, $12, $13)"),
                 {id, name, phone, currency, description, email, address, taxPin,
                  QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), context.userId(), now,
                  vatRegistered ? 1 : 0, defaultBand});
    core.db.exec(QStringLiteral("INSERT INTO members (id, business_id, user_id, role, created_at, updated_at) "
                                "VALUES ($1, $2, $3, 'owner', $4, $4)"),
                 {core.newId(), id, context.userId(), now});
    return created(businessJson(*core.db.row(
        QStringLiteral("SELECT b.*, 'owner' AS role") + kEtimsColumns + QStringLiteral(" FROM businesses b WHERE b.id = $1"), {id})));
}

// A whole number from 0 to `most`, as a number or its text.
std::optional<int> wholeNumberUpTo(const QJsonValue &value, int most)
{
    double percent = -1;
    if (value.isDouble())
        percent = value.toDouble();
    else if (value.isString()) {
        bool ok = false;
        percent = value.toString().trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (percent < 0 || percent > most || percent != std::floor(percent))
        return std::nullopt;
    return int(percent);
}

// One discount limit as given: a whole percent from 0 to 100.
std::optional<int> discountPercent(const QJsonValue &value) { return wholeNumberUpTo(value, 100); }

Reply updateBusiness(ServiceCore &core, Context &context)
{
    static const QRegularExpression kraPin(QStringLiteral("^[A-Z]\\d{9}[A-Z]$"));
    static const QRegularExpression mpesaNumber(QStringLiteral("^\\d{5,7}$"));
    const QJsonObject &body = context.json();
    Fields fields(body);
    const auto row = core.db.row(QStringLiteral("SELECT * FROM businesses WHERE id = $1"), {context.businessId()});
    if (!row)
        notFound(QStringLiteral("Business"));
    QJsonObject settings = QJsonDocument::fromJson(row->value(QStringLiteral("settings")).toByteArray()).object();
    const bool wasRegistered = row->value(QStringLiteral("vat_registered")).toLongLong() != 0;

    // Only the fields given change; the rest stay as they are.
    QStringList assignments;
    QVariantList params{context.businessId()};
    const auto assign = [&](const char *column, const QVariant &value) {
        params << value;
        assignments << QStringLiteral("%1 = $%2").arg(QLatin1String(column)).arg(params.size());
    };
    if (body.contains(QStringLiteral("name")))
        assign("name", fields.text(QStringLiteral("name"), true, 120));
    if (const auto phone = fields.optionalText(QStringLiteral("phone_number"), 40))
        assign("phone_number", *phone);
    if (const auto address = fields.optionalText(QStringLiteral("address"), 500))
        assign("address", *address);
    std::optional<QString> taxPin;
    if (const auto typed = fields.optionalText(QStringLiteral("tax_pin"), 40)) {
        taxPin = typed->toUpper();
        if (!taxPin->isEmpty() && !kraPin.match(*taxPin).hasMatch())
            fields.error(QStringLiteral("tax_pin"),
                         QStringLiteral("Enter the KRA PIN as KRA writes it: a letter, 9 digits and a letter, e.g. P051234567X."));
        assign("tax_pin", *taxPin);
    }
    const std::optional<bool> registered = fields.optionalBoolean(QStringLiteral("vat_registered"));
    if (registered)
        assign("vat_registered", *registered ? 1 : 0);
    if (body.contains(QStringLiteral("default_vat_band"))) {
        const QJsonValue band = body.value(QStringLiteral("default_vat_band"));
        // A blank band follows the registration again: B when registered, D when not.
        if (band.isNull() || (band.isString() && band.toString().trimmed().isEmpty()))
            assign("default_vat_band", QString());
        else if (const auto letter = fields.optionalVatBand(QStringLiteral("default_vat_band")))
            assign("default_vat_band", *letter);
    }
    for (const QString &key : {QStringLiteral("mpesa_till"), QStringLiteral("mpesa_paybill")}) {
        const auto number = fields.optionalText(key, 40);
        if (!number)
            continue;
        if (!number->isEmpty() && !mpesaNumber.match(*number).hasMatch())
            fields.error(key, key == QLatin1String("mpesa_till") ? QStringLiteral("An M-Pesa till number is 5 to 7 digits.")
                                                                 : QStringLiteral("A paybill number is 5 to 7 digits."));
        if (number->isEmpty())
            settings.remove(key);
        else
            settings.insert(key, *number);
    }
    if (body.contains(QStringLiteral("discount_limits"))) {
        const QJsonValue given = body.value(QStringLiteral("discount_limits"));
        if (given.isNull()) {
            settings.remove(QStringLiteral("discount_limits"));
        } else if (!given.isObject()) {
            fields.error(QStringLiteral("discount_limits"), QStringLiteral("Give each role's limit, e.g. {\"manager\": 20, \"sales_rep\": 5}."));
        } else {
            QJsonObject limits = settings.value(QStringLiteral("discount_limits")).toObject();
            const QJsonObject roles = given.toObject();
            for (auto it = roles.begin(); it != roles.end(); ++it) {
                if (it.key() != QLatin1String("manager") && it.key() != QLatin1String("sales_rep")) {
                    fields.error(QStringLiteral("discount_limits"),
                                 QStringLiteral("Only manager and sales_rep have a limit; the owner may give any discount."));
                } else if (const auto percent = discountPercent(it.value())) {
                    limits.insert(it.key(), *percent);
                } else {
                    fields.error(QStringLiteral("discount_limits.") + it.key(), QStringLiteral("Give a whole percent from 0 to 100."));
                }
            }
            settings.insert(QStringLiteral("discount_limits"), limits);
        }
    }
    if (body.contains(QStringLiteral("idle_lock_minutes"))) {
        if (const auto minutes = wholeNumberUpTo(body.value(QStringLiteral("idle_lock_minutes")), 120))
            settings.insert(QStringLiteral("idle_lock_minutes"), *minutes);
        else
            fields.error(QStringLiteral("idle_lock_minutes"), QStringLiteral("Give whole minutes from 0 (never) to 120."));
    }
    if (body.contains(QStringLiteral("scale_barcodes"))) {
        const QJsonValue given = body.value(QStringLiteral("scale_barcodes"));
        const QList<ScaleRuleProblem> problems = given.isNull() ? QList<ScaleRuleProblem>() : scaleBarcodesProblems(given);
        for (const ScaleRuleProblem &problem : problems)
            fields.error(problem.field, problem.message);
        if (given.isNull())
            settings.remove(QStringLiteral("scale_barcodes"));
        else if (problems.isEmpty())
            settings.insert(QStringLiteral("scale_barcodes"), ScaleBarcodes::fromJson(given).toJson());
    }
    if (body.contains(QStringLiteral("share_held_sales"))) {
        if (body.value(QStringLiteral("share_held_sales")).isBool())
            settings.insert(QStringLiteral("share_held_sales"), body.value(QStringLiteral("share_held_sales")).toBool());
        else
            fields.error(QStringLiteral("share_held_sales"), QStringLiteral("Give true or false."));
    }
    // A VAT-registered business prints its KRA PIN on every receipt.
    const bool willBeRegistered = registered.value_or(wasRegistered);
    if ((registered || taxPin) && willBeRegistered && taxPin.value_or(row->value(QStringLiteral("tax_pin")).toString()).isEmpty())
        fields.error(QStringLiteral("tax_pin"), QStringLiteral("A VAT-registered business needs its KRA PIN."));
    fields.check();

    assign("settings", QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    assign("updated_at", core.now());
    core.db.exec(QStringLiteral("UPDATE businesses SET %1 WHERE id = $1").arg(assignments.join(QStringLiteral(", "))), params);
    if (willBeRegistered != wasRegistered) {
        const QString name = body.contains(QStringLiteral("name")) ? fields.text(QStringLiteral("name")) : row->value(QStringLiteral("name")).toString();
        core.notify(context.businessId(), {}, QStringLiteral("system"), QStringLiteral("info"),
                    willBeRegistered ? QStringLiteral("%1 is now VAT-registered").arg(name)
                                     : QStringLiteral("%1 is no longer VAT-registered").arg(name),
                    willBeRegistered ? QStringLiteral("Receipts show the VAT of each band from now on.")
                                     : QStringLiteral("Receipts no longer show VAT."),
                    QStringLiteral("/settings/general"));
    }
    return ok(businessJson(*core.db.row(QStringLiteral("SELECT b.*, m.role") + kEtimsColumns + QStringLiteral(" FROM businesses b JOIN members m ON m.business_id = b.id "
                                                       "WHERE b.id = $1 AND m.user_id = $2"),
                                        {context.businessId(), context.userId()})));
}

// Answers the same permissions in two shapes: a map with true or false for every known key, and a
// list of just the granted ones. It dereferences context.member, so it has to be registered with
// business access.
Reply myPermissions(Context &context)
{
    QJsonObject map;
    QJsonArray codes;
    for (const QString &key : ServiceCore::permissionKeys()) {
        const bool granted = context.can(key);
        map.insert(key, granted);
        if (granted)
            codes.append(key);
    }
    return ok(QJsonObject{{QStringLiteral("business_id"), context.businessId()},
                          {QStringLiteral("role"), context.member->role},
                          {QStringLiteral("permissions"), map},
                          {QStringLiteral("permission_codes"), codes}});
}

// Builds one WHERE clause and one parameter list, uses both for the total and then for the page.
// Each placeholder number is the length of params just after its value was appended, so text and
// values must grow together.
Reply listMembers(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context);
    QString where = QStringLiteral(" WHERE m.business_id = $1 AND m.status <> 'removed'");
    QVariantList params{context.businessId()};
    // The search may add parameters of its own, which is why the numbers after this point are
    // computed and not written out.
    addSearch(where, params, context.queryValue(QStringLiteral("search")), {QStringLiteral("u.full_name"), QStringLiteral("u.phone"), QStringLiteral("m.role")});
    if (const QString status = context.queryValue(QStringLiteral("status")); !status.isEmpty()) {
        // Append first, then number: with only the business id bound before, the status becomes
        // $2.
        params << status;
        where += QStringLiteral(" AND m.status = $%1").arg(params.size());
    }
    // Counted before the limit and offset are appended, because this statement has no placeholders
    // for them. The join to users is needed here too, as the search can refer to u.full_name and
    // u.phone.
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM members m JOIN users u ON u.id = m.user_id") + where, params);
    // Pairs the sort names of the API with SQL expressions. In the last argument m.id breaks ties
    // between equal creation times, so that rows do not move between pages.
    const QString order = orderClause(context.queryValue(QStringLiteral("ordering")),
                                      {{QStringLiteral("name"), QStringLiteral("lower(u.full_name)")},
                                       {QStringLiteral("status"), QStringLiteral("m.status")},
                                       {QStringLiteral("role"), QStringLiteral("m.role")},
                                       {QStringLiteral("created_at"), QStringLiteral("m.created_at")}},
                                      QStringLiteral("m.created_at, m.id"));
    // The order matters: the limit is the second to last parameter and the offset the last. With a
    // status filter and no search they are $3 and $4.
    params << page.pageSize << page.offset();
    QJsonArray list;
    for (const QVariantMap &row : core.db.rows(kMemberSelect + where + order + QStringLiteral(" LIMIT $%1 OFFSET $%2").arg(params.size() - 1).arg(params.size()), params))
        list.append(memberJson(row));
    return pageReply(list, page, total);
}

// Loads the member named in the path for a change, and is the shared gate for updateMemberRole and
// setMemberStatus. It requires the member to belong to the business of the request, which is what
// lets those two update by member id alone.
QVariantMap findMember(ServiceCore &core, Context &context)
{
    const auto row = core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1 AND m.business_id = $2 AND m.status <> 'removed'"),
                                 {context.param(QStringLiteral("id")), context.businessId()});
    // notFound must not return, since the row is dereferenced right after. A removed member and a
    // member of another business get the same answer as an unknown id.
    if (!row)
        notFound(QStringLiteral("Member"));
    // Applies to any caller, so neither handler can demote or suspend an owner.
    if (row->value(QStringLiteral("role")).toString() == QLatin1String("owner"))
        fail(403, QStringLiteral("OWNER_PROTECTED"), QStringLiteral("The owner's role and access cannot be changed."));
    // Keeps a manager from suspending or demoting themselves.
    if (row->value(QStringLiteral("user_id")).toString() == context.userId())
        fail(403, QStringLiteral("SELF_CHANGE"), QStringLiteral("You cannot change your own membership."));
    return *row;
}

// The role is validated before the member is looked up, so a bad role is reported even when the id
// is unknown.
Reply updateMemberRole(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString role = fields.text(QStringLiteral("role"), true, 40);
    // An empty role gets no second message here, as it was already read as a required field.
    // "owner" is not on the list, so ownership cannot be handed over this way.
    if (!role.isEmpty() && role != QLatin1String("manager") && role != QLatin1String("sales_rep"))
        fields.error(QStringLiteral("role"), QStringLiteral("Choose manager or sales_rep."));
    fields.check();
    const QVariantMap member = findMember(core, context);
    core.db.exec(QStringLiteral("UPDATE members SET role = $2, updated_at = $3 WHERE id = $1"),
                 {member.value(QStringLiteral("id")), role, core.now()});
    return ok(memberJson(*core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1"), {member.value(QStringLiteral("id"))})));
}

// The action comes from the path, so any other word is answered as not found before the database
// is touched.
Reply setMemberStatus(ServiceCore &core, Context &context)
{
    const QString action = context.param(QStringLiteral("action"));
    if (action != QLatin1String("suspend") && action != QLatin1String("activate"))
        notFound(QStringLiteral("This action"));
    const QVariantMap member = findMember(core, context);
    // The path holds a verb and the table a state: "suspend" is stored as "suspended", "activate"
    // as "active".
    core.db.exec(QStringLiteral("UPDATE members SET status = $2, updated_at = $3 WHERE id = $1"),
                 {member.value(QStringLiteral("id")), action == QLatin1String("suspend") ? QStringLiteral("suspended") : QStringLiteral("active"),
                  core.now()});
    return ok(memberJson(*core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1"), {member.value(QStringLiteral("id"))})));
}

// Records an invitation for a phone number; no user account has to exist for it yet.
Reply invite(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString typed = fields.text(QStringLiteral("phone_number"), true, 40);
    // Everything below compares and stores the normalised form, because invitations are later
    // matched to a caller by plain string equality of the phone.
    const QString phone = ServiceCore::normalisePhone(typed);
    if (!typed.isEmpty() && phone.isEmpty())
        fields.error(QStringLiteral("phone_number"), QStringLiteral("Enter a Kenyan mobile number, e.g. 0712345678."));
    QString role = fields.text(QStringLiteral("role"), false, 40);
    // Unlike in updateMemberRole the role is optional, and the default is the lesser of the two
    // roles offered.
    if (role.isEmpty())
        role = QStringLiteral("sales_rep");
    if (role != QLatin1String("manager") && role != QLatin1String("sales_rep"))
        fields.error(QStringLiteral("role"), QStringLiteral("Choose manager or sales_rep."));
    fields.check();
    // Suspended members count as members, so an invitation cannot be used to get round a
    // suspension. Removed ones do not, so they can be invited again.
    if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM members m JOIN users u ON u.id = m.user_id "
                                     "WHERE m.business_id = $1 AND u.phone = $2 AND m.status IN ('active', 'suspended')"),
                      {context.businessId(), phone}) > 0)
        conflict(QStringLiteral("This person is already a member of the business."), QStringLiteral("ALREADY_MEMBER"));
    // Only a pending invitation blocks a new one; after a declined or cancelled one the number can
    // be invited again.
    if (core.db.count(QStringLiteral("SELECT COUNT(*) FROM invitations WHERE business_id = $1 AND phone_number = $2 AND status = 'pending'"),
                      {context.businessId(), phone}) > 0)
        conflict(QStringLiteral("An invitation to this number is already waiting."), QStringLiteral("ALREADY_INVITED"));
    const QString id = core.newId();
    // The status is left to the column's default; invitationAction will act on the row only while
    // it is "pending".
    core.db.exec(QStringLiteral("INSERT INTO invitations (id, business_id, phone_number, role, invited_by, created_at, updated_at) "
                                "VALUES ($1, $2, $3, $4, $5, $6, $6)"),
                 {id, context.businessId(), phone, role, context.userId(), core.now()});
    return created(invitationJson(*core.db.row(kInvitationSelect + QStringLiteral(" WHERE i.id = $1"), {id})));
}

// The caller's own PIN, for taking over an enrolled till. Hashing takes a
// while: it runs on a worker, and the member is written after.
Reply setOwnPin(ServiceCore &core, Context &context)
{
    const QJsonValue given = context.json().value(QStringLiteral("pin"));
    // Text only: a number would lose the PIN's leading zeros.
    if (!given.isString() || !pin::isWellFormed(given.toString()))
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("A PIN is 4 to 6 digits."),
             QJsonObject{{QStringLiteral("pin"), QStringLiteral("A PIN is 4 to 6 digits.")}});
    auto hash = std::make_shared<QString>();
    const QString secret = given.toString();
    const pin::Cost cost = core.config.pinHashCost;
    const QString memberId = context.member->memberId;
    return offload([hash, secret, cost] { *hash = pin::hash(secret, cost); },
                   [&core, hash, memberId]() -> Reply {
                       if (hash->isEmpty())
                           fail(503, QStringLiteral("BUSY"), QStringLiteral("The PIN could not be saved just now. Try again."));
                       core.db.exec(QStringLiteral("UPDATE members SET pin_hash = $2, pin_set_at = $3, updated_at = $3 WHERE id = $1"),
                                    {memberId, *hash, core.now()});
                       return ok(memberJson(*core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1"), {memberId})));
                   });
}

// Clears a member's PIN (a forgotten one, or one others may know); the
// member sets a new one.
Reply clearPin(ServiceCore &core, Context &context)
{
    const auto row = core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1 AND m.business_id = $2 AND m.status <> 'removed'"),
                                 {context.param(QStringLiteral("id")), context.businessId()});
    if (!row)
        notFound(QStringLiteral("Member"));
    const QString memberId = row->value(QStringLiteral("id")).toString();
    core.db.exec(QStringLiteral("UPDATE members SET pin_hash = '', pin_set_at = '', updated_at = $2 WHERE id = $1"),
                 {memberId, core.now()});
    return ok(memberJson(*core.db.row(kMemberSelect + QStringLiteral(" WHERE m.id = $1"), {memberId})));
}

// Lists the businesses whose team this user may manage, for routes that name no business. The
// right is derived from the role on each active membership, so suspension takes it away at once.
QStringList managedBusinesses(ServiceCore &core, const QString &userId)
{
    QStringList ids;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT business_id, role FROM members WHERE user_id = $1 AND status = 'active'"), {userId}))
        if (ServiceCore::permissionsFor(row.value(QStringLiteral("role")).toString()).contains(QStringLiteral("manageTeam")))
            ids << row.value(QStringLiteral("business_id")).toString();
    return ids;
}

Reply pendingInvitations(ServiceCore &core, Context &context)
{
    const QStringList managed = managedBusinesses(core, context.userId());
    QJsonArray list;
    // Reads the pending invitations of all businesses and filters them here. One condition with
    // "or" means that a row which is both addressed to the caller and managed by the caller is
    // listed once.
    for (const QVariantMap &row : core.db.rows(kInvitationSelect + QStringLiteral(" WHERE i.status = 'pending' ORDER BY i.created_at, i.id"))) {
        if (row.value(QStringLiteral("phone_number")).toString() == context.caller->phone
            || managed.contains(row.value(QStringLiteral("business_id")).toString()))
            list.append(invitationJson(row, context.caller->phone));
    }
    return ok(list);
}

// Handles accept, decline and cancel. The checks run from existence to state to right, so an
// outsider learns nothing about the invitation, while the invited person or a manager gets the
// precise reason.
Reply invitationAction(ServiceCore &core, Context &context, const QString &action)
{
    const auto row = core.db.row(kInvitationSelect + QStringLiteral(" WHERE i.id = $1"), {context.param(QStringLiteral("id"))});
    const bool addressee = row && row->value(QStringLiteral("phone_number")).toString() == context.caller->phone;
    const bool manager = row && managedBusinesses(core, context.userId()).contains(row->value(QStringLiteral("business_id")).toString());
    // A stranger gets the same answer as for an unknown id. The row is used below without another
    // test, so notFound must not return.
    if (!row || (!addressee && !manager))
        notFound(QStringLiteral("Invitation"));
    if (row->value(QStringLiteral("status")).toString() != QLatin1String("pending"))
        conflict(QStringLiteral("This invitation is no longer pending."), QStringLiteral("INVALID_STATE"));
    // A manager can see the invitation but cannot answer it for the invited person; the reverse
    // check below keeps the invited person from cancelling.
    if (action != QLatin1String("cancel") && !addressee)
        fail(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Only the person invited can accept or decline."));
    if (action == QLatin1String("cancel") && !manager)
        fail(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Only the team's managers can cancel an invitation."));

    const QString id = row->value(QStringLiteral("id")).toString();
    const QString businessId = row->value(QStringLiteral("business_id")).toString();
    const QString now = core.now();
    // Anything but accept and decline ends as "cancelled", so a new action would need its own
    // branch here.
    const QString status = action == QLatin1String("accept") ? QStringLiteral("accepted")
                           : action == QLatin1String("decline") ? QStringLiteral("declined")
                                                                : QStringLiteral("cancelled");
    core.db.exec(QStringLiteral("UPDATE invitations SET status = $2, updated_at = $3 WHERE id = $1"), {id, status, now});
    if (action == QLatin1String("accept")) {
        const QString role = row->value(QStringLiteral("role")).toString();
        // A person who was removed earlier still has a members row, which is reactivated with the
        // invited role instead of being duplicated. It keeps its id and created_at, so joined_at
        // shows the first joining. The conflict target needs a unique constraint on business_id
        // and user_id.
        core.db.exec(QStringLiteral("INSERT INTO members (id, business_id, user_id, role, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5) "
                                    "ON CONFLICT (business_id, user_id) DO UPDATE SET role = excluded.role, status = 'active', updated_at = excluded.updated_at"),
                     {core.newId(), businessId, context.userId(), role, now});
        // The role is copied before its underscores are replaced, so "sales_rep" reads "sales rep"
        // in the message only. Both values go into one arg call, so a "%2" inside a name is not
        // taken for a placeholder.
        core.notify(businessId, QStringLiteral("manageTeam"), QStringLiteral("team"), QStringLiteral("info"),
                    QStringLiteral("%1 joined the team").arg(context.caller->fullName),
                    QStringLiteral("%1 accepted the invitation as %2.").arg(context.caller->fullName, QString(role).replace(QLatin1Char('_'), QLatin1Char(' '))),
                    QStringLiteral("/admin/members"));
    }
    return ok(invitationJson(*core.db.row(kInvitationSelect + QStringLiteral(" WHERE i.id = $1"), {id}), context.caller->phone));
}

} // namespace

void addTeamRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    const QString team = QStringLiteral("manageTeam");
    router.add(QStringLiteral("GET"), QStringLiteral("businesses"), Access::User, {}, [c](Context &x) { return listBusinesses(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses"), Access::User, {}, [c](Context &x) { return createBusiness(*c, x); });
    router.add(QStringLiteral("PATCH"), QStringLiteral("businesses/:business"), Access::Business, team,
               [c](Context &x) { return updateBusiness(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("members/permissions/me"), Access::Business, {}, [](Context &x) { return myPermissions(x); });
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/members"), Access::Business, team,
               [c](Context &x) { return listMembers(*c, x); });
    router.add(QStringLiteral("PUT"), QStringLiteral("businesses/:business/members/:id"), Access::Business, team,
               [c](Context &x) { return updateMemberRole(*c, x); });
    router.add(QStringLiteral("PUT"), QStringLiteral("businesses/:business/members/me/pin"), Access::Business, {},
               [c](Context &x) { return setOwnPin(*c, x); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("businesses/:business/members/:id/pin"), Access::Business, team,
               [c](Context &x) { return clearPin(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/members/:id/:action"), Access::Business, team,
               [c](Context &x) { return setMemberStatus(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/invitations"), Access::Business, team,
               [c](Context &x) { return invite(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("invitations/pending"), Access::User, {}, [c](Context &x) { return pendingInvitations(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("invitations/:id/accept"), Access::User, {},
               [c](Context &x) { return invitationAction(*c, x, QStringLiteral("accept")); });
    router.add(QStringLiteral("POST"), QStringLiteral("invitations/:id/decline"), Access::User, {},
               [c](Context &x) { return invitationAction(*c, x, QStringLiteral("decline")); });
    router.add(QStringLiteral("DELETE"), QStringLiteral("invitations/:id"), Access::User, {},
               [c](Context &x) { return invitationAction(*c, x, QStringLiteral("cancel")); });
}

} // namespace tendaro::service
