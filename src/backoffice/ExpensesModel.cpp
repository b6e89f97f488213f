#include "ExpensesModel.h"

#include "CatalogueRules.h"
#include "tables/DataColumn.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "tables/ServerList.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"

#include <QDateTime>
#include <QLocale>

namespace tendaro {

ExpensesModel::ExpensesModel(QObject *parent)
    : BackOfficeModel(QStringLiteral("listExpenses"), parent), m_form(new ExpenseForm(this))
{
    auto *title = addColumn(QStringLiteral("title"), QT_TR_NOOP("Title"));
    title->setSortKey(QStringLiteral("title"));
    title->setWidth(240);
    auto *category = addColumn(QStringLiteral("category"), QT_TR_NOOP("Category"));
    category->setRenderFunction([](const QVariantMap &row) { return orDash(row.value(QStringLiteral("category")).toString()); });
    auto *method = addColumn(QStringLiteral("method"), QT_TR_NOOP("Method"));
    method->setField(QStringLiteral("payment_method"));
    method->setRenderFunction(
        [](const QVariantMap &row) { return paymentMethodText(row.value(QStringLiteral("payment_method")).toString()); });
    auto *amount = addColumn(QStringLiteral("amount"), QT_TR_NOOP("Amount"));
    amount->setAlign(QStringLiteral("end"));
    amount->setSortKey(QStringLiteral("amount"));
    amount->setRenderFunction(
        [](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("amount")), displayLocale()); });
    auto *date = addColumn(QStringLiteral("date"), QT_TR_NOOP("Date"));
    date->setField(QStringLiteral("created_at"));
    date->setSortKey(QStringLiteral("created_at"));
    date->setRenderFunction([](const QVariantMap &row) { return dateText(row.value(QStringLiteral("created_at")).toString()); });
}

ExpensesModel::~ExpensesModel() = default;

QVariantList ExpensesModel::paymentMethods() const
{
    return {QVariantMap{{QStringLiteral("label"), tr("Cash")}, {QStringLiteral("value"), QStringLiteral("cash")}},
            QVariantMap{{QStringLiteral("label"), QStringLiteral("M-Pesa")}, {QStringLiteral("value"), QStringLiteral("mpesa")}}};
}

QString ExpensesModel::dateText(const QString &createdAt)
{
    if (createdAt.isEmpty())
        return emptyDash();
    if (Shell *shell = Shell::instance())
        return shell->locale()->formatShortDate(createdAt);
    const QDateTime when = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    return when.isValid() ? displayLocale().toString(when.toLocalTime().date(), QStringLiteral("dd/MM/yyyy"))
                          : createdAt;
}

void ExpensesModel::submitAdd()
{
    if (m_form->canSubmit() && !adding())
        addExpense();
}

QCoro::Task<> ExpensesModel::addExpense()
{
    if (!m_form->canSubmit() || adding())
        co_return;
    const QJsonObject input = m_form->input();
    QPointer<ExpenseForm> form = m_form;
    // Named rather than temporaries in the awaited call: GCC 12 destroys those twice.
    const std::function<QCoro::Task<>(ShopStore &)> create = [input](ShopStore &store) -> QCoro::Task<> {
        co_await store.createExpense(input);
    };
    const std::function<void()> done = [form] {
        if (form)
            form->reset();
    };
    co_await runAdd(create, done);
}

} // namespace tendaro
