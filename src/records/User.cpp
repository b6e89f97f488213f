/*
 * Reads a user from JSON, accepting alternative key names, and writes it back under one fixed set
 * of keys.
 */
#include "User.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

User User::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    const QString fullName = text(source, "full_name", "name");
    // Filled by position in the order the members are declared, with fullName given twice, for
    // name and full_name.
    return {text(source, "id"), fullName, fullName, text(source, "phone", "phone_number"), text(source, "email"),
        text(source, "role"), text(source, "avatarUrl", "avatar_url")};
}

QJsonObject User::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("full_name"), full_name},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), role},
        {QStringLiteral("avatarUrl"), avatarUrl},
    };
}

} // namespace tendaro
