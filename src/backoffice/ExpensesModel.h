#pragma once

#include "BackOfficeModel.h"
#include "ExpenseForm.h"

#include <QCoroTask>
#include <QVariantList>

namespace tendaro {

// The expenses screen: the paged list and the add-expense dialog.
// The base is named in full: Qt 6.4's type registrar drops a base it cannot
// find by its bare name, and the views' tools then miss its properties.
class ExpensesModel : public tendaro::BackOfficeModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::ExpenseForm *form READ form CONSTANT)
    // The payment methods offered: {label, value}.
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods NOTIFY textsChanged)

public:
    explicit ExpensesModel(QObject *parent = nullptr);
    ~ExpensesModel() override;

    ExpenseForm *form() const { return m_form; }
    QVariantList paymentMethods() const;

    Q_INVOKABLE void submitAdd();
    QCoro::Task<> addExpense();

    // The Date column: the local date of created_at in the short format, or "—".
    static QString dateText(const QString &createdAt);

private:
    ExpenseForm *m_form;
};

} // namespace tendaro
