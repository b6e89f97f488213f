#include "Activity.h"

#include "PermissionKeys.h"
#include "RecordFields.h"

namespace tendaro {

using namespace detail;

ActivityEntry ActivityEntry::fromJson(const QJsonObject &source)
{
    ActivityEntry entry;
    entry.client_local_id = text(source, "client_local_id");
    entry.device_id = text(source, "device_id");
    entry.sequence = static_cast<qint64>(number(source, "sequence"));
    entry.member_id = text(source, "member_id");
    entry.member_name = text(source, "member_name");
    entry.action = text(source, "action");
    entry.subject = text(source, "subject");
    entry.amount = text(source, "amount");
    entry.details = source.value(QLatin1String("details")).toObject();
    entry.at = text(source, "at");
    entry.member_user_id = text(source, "member_user_id");
    return entry;
}

QJsonObject ActivityEntry::toJson() const
{
    QJsonObject json{
        {QStringLiteral("client_local_id"), client_local_id},
        {QStringLiteral("device_id"), device_id},
        {QStringLiteral("sequence"), double(sequence)},
        {QStringLiteral("member_id"), member_id},
        {QStringLiteral("member_name"), member_name},
        {QStringLiteral("action"), action},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("details"), details},
        {QStringLiteral("at"), at},
    };
    if (!member_user_id.isEmpty())
        json.insert(QStringLiteral("member_user_id"), member_user_id);
    return json;
}

TillMember TillMember::fromJson(const QJsonObject &source)
{
    return {text(source, "member_id", "id"), text(source, "user_id"), text(source, "name"), text(source, "role"),
        text(source, "pin_hash"), text(source, "pin_set_at")};
}

QJsonObject TillMember::toJson() const
{
    return {
        {QStringLiteral("member_id"), member_id},
        {QStringLiteral("user_id"), user_id},
        {QStringLiteral("name"), name},
        {QStringLiteral("role"), role},
        {QStringLiteral("pin_hash"), pin_hash},
        {QStringLiteral("pin_set_at"), pin_set_at},
    };
}

QStringList permissionsOfRole(const QString &role)
{
    if (role == QLatin1String("owner"))
        return knownPermissionKeys();
    if (role == QLatin1String("manager")) {
        QStringList keys = knownPermissionKeys();
        keys.removeAll(QLatin1String(permission::kManageTeam));
        return keys;
    }
    if (role == QLatin1String("sales_rep")) {
        return {QLatin1String(permission::kCreateSale), QLatin1String(permission::kReadProducts),
            QLatin1String(permission::kGiveDiscount)};
    }
    return {};
}

} // namespace tendaro
