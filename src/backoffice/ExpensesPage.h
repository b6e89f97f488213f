#pragma once

#include "BackOfficeScreen.h"
#include "ExpenseForm.h"

#include <QCoroTask>
#include <QList>
#include <QQmlListProperty>
#include <QVariantList>

namespace tendaro {

class DataColumn;
class ServerList;

// The expenses screen: the paged list and the add-expense dialog.
class ExpensesPage : public BackOfficeScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/ServerList.h")
    Q_MOC_INCLUDE("shell/DataColumn.h")
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> columns READ columns CONSTANT)
    Q_PROPERTY(tendaro::ExpenseForm *form READ form CONSTANT)
    // The payment methods offered: {label, value}.
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(bool addOpen READ addOpen NOTIFY addChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY addChanged)

public:
    explicit ExpensesPage(QObject *parent = nullptr);
    ~ExpensesPage() override;

    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> columns();
    const QList<DataColumn *> &columnList() const { return m_columns; }
    DataColumn *column(const QString &key) const;
    ExpenseForm *form() const { return m_form; }
    QVariantList paymentMethods() const;

    bool addOpen() const { return m_addOpen; }
    bool adding() const { return m_adding; }
    Q_INVOKABLE void openAdd();
    // Refused while the expense is being saved.
    Q_INVOKABLE bool closeAdd();
    Q_INVOKABLE void submitAdd();
    QCoro::Task<> addExpense();

    // The Date column: the local date of created_at in the short format, or "—".
    static QString dateText(const QString &createdAt);

Q_SIGNALS:
    void addChanged();

private:
    void setAdding(bool adding);

    ServerList *m_list;
    QList<DataColumn *> m_columns;
    ExpenseForm *m_form;
    bool m_addOpen = false;
    bool m_adding = false;
};

} // namespace tendaro
