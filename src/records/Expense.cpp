/*
 * Reads an expense from JSON and writes it back, leaving the identifying part to the LocalIds
 * base.
 */
#include "Expense.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Expense Expense::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Expense expense;
    // Assigns the base part alone; the expense's own fields follow one by one.
    static_cast<LocalIds &>(expense) = LocalIds::read(source);
    expense.title = text(source, "title");
    expense.description = text(source, "description");
    expense.category = text(source, "category");
    expense.payment_method = text(source, "payment_method");
    // The amount stays text, so its decimals are kept as received; "0" stands in when it is absent
    // or null.
    expense.amount = text(source, "amount", QStringLiteral("0"));
    expense.created_at = text(source, "created_at");
    return expense;
}

QJsonObject Expense::toJson() const
{
    QJsonObject object {
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("category"), category},
        {QStringLiteral("payment_method"), payment_method},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("created_at"), created_at},
    };
    // The inherited writeTo adds the base's part after the expense's own fields.
    writeTo(object);
    return object;
}

} // namespace tendaro
