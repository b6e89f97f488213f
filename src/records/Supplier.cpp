/*
 * Reads a supplier from JSON and writes it back, leaving the identity fields to the LocalIds base.
 */
#include "Supplier.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Supplier Supplier::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Supplier supplier;
    // The cast makes this assign the base part alone; the supplier's own fields are filled
    // afterwards.
    static_cast<LocalIds &>(supplier) = LocalIds::read(source);
    supplier.legal_name = text(source, "legal_name", "name");
    supplier.phone = text(source, "phone");
    supplier.email = text(source, "email");
    supplier.status = text(source, "status", "lifecycle");
    supplier.code = text(source, "code");
    return supplier;
}

// Uses the main key names, so a record read from "name" or "lifecycle" is written as "legal_name"
// or "status".
QJsonObject Supplier::toJson() const
{
    QJsonObject object {
        {QStringLiteral("legal_name"), legal_name},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
        {QStringLiteral("status"), status},
        {QStringLiteral("code"), code},
    };
    writeTo(object);
    return object;
}

} // namespace tendaro
