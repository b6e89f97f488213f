/*
 * Holds the fields of a new expense and packs them as JSON, with "rent" and "cash" as the starting
 * choices. One changed signal serves all fields, so canSubmit is re-read after any edit.
 */
#include "ExpenseForm.h"

namespace tendaro {

ExpenseForm::ExpenseForm(QObject *parent) : QObject(parent) { reset(); }

void ExpenseForm::reset()
{
    m_title.clear();
    m_amount.clear();
    m_category = QStringLiteral("rent");
    m_paymentMethod = QStringLiteral("cash");
    Q_EMIT changed();
}

QJsonObject ExpenseForm::input() const
{
    return {
        {QStringLiteral("title"), m_title},
        {QStringLiteral("amount"), m_amount},
        {QStringLiteral("category"), m_category},
        {QStringLiteral("payment_method"), m_paymentMethod},
    };
}

} // namespace tendaro
