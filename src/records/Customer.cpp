#include "Customer.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

namespace {
// Truthy the way loose server and row values mean "yes": true, a non-zero
// number or any non-empty text.
bool truthy(const QJsonValue &value)
{
    // Null, absent values, lists and objects all end in the default branch and mean no.
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String:
        return !value.toString().isEmpty();
    default:
        return false;
    }
}
} // namespace

Customer Customer::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Customer customer;
    static_cast<LocalIds &>(customer) = LocalIds::read(source);
    customer.name = text(source, "name");
    customer.phone = text(source, "phone");
    customer.email = text(source, "email");
    customer.address = text(source, "address");
    customer.tax_pin = text(source, "tax_pin");
    customer.is_credit_allowed = truthy(source.value(QLatin1String("is_credit_allowed")));
    customer.credit_limit = text(source, "credit_limit", QStringLiteral("0"));
    customer.balance = text(source, "balance");
    return customer;
}

QJsonObject Customer::toJson() const
{
    QJsonObject object {
        {QStringLiteral("name"), name},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
        {QStringLiteral("address"), address},
        {QStringLiteral("is_credit_allowed"), is_credit_allowed},
        {QStringLiteral("credit_limit"), credit_limit},
        {QStringLiteral("balance"), balance},
    };
    if (!tax_pin.isEmpty())
        object.insert(QStringLiteral("tax_pin"), tax_pin);
    writeTo(object);
    return object;
}

} // namespace tendaro
