#include "ExpensesPage.h"

#include "CatalogueRules.h"
#include "shell/DataColumn.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/ServerList.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"

#include <QDateTime>
#include <QLocale>

namespace tendaro {

ExpensesPage::ExpensesPage(QObject *parent)
    : BackOfficeScreen(parent), m_list(new ServerList(this)), m_form(new ExpenseForm(this))
{
    m_list->setOperation(QStringLiteral("listExpenses"));
    connect(this, &BackOfficeScreen::storeChanged, this, [this] { m_list->setStore(storeObject()); });

    auto *title = new DataColumn(QStringLiteral("title"), QStringLiteral("Title"), this);
    title->setSortKey(QStringLiteral("title"));
    title->setWidth(240);
    auto *category = new DataColumn(QStringLiteral("category"), QStringLiteral("Category"), this);
    category->setRenderFunction([](const QVariantMap &row) { return orDash(row.value(QStringLiteral("category")).toString()); });
    auto *method = new DataColumn(QStringLiteral("method"), QStringLiteral("Method"), this);
    method->setField(QStringLiteral("payment_method"));
    method->setRenderFunction(
        [](const QVariantMap &row) { return paymentMethodText(row.value(QStringLiteral("payment_method")).toString()); });
    auto *amount = new DataColumn(QStringLiteral("amount"), QStringLiteral("Amount"), this);
    amount->setAlign(QStringLiteral("end"));
    amount->setSortKey(QStringLiteral("amount"));
    amount->setRenderFunction([](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("amount"))); });
    auto *date = new DataColumn(QStringLiteral("date"), QStringLiteral("Date"), this);
    date->setField(QStringLiteral("created_at"));
    date->setSortKey(QStringLiteral("created_at"));
    date->setRenderFunction([](const QVariantMap &row) { return dateText(row.value(QStringLiteral("created_at")).toString()); });
    m_columns = {title, category, method, amount, date};
}

ExpensesPage::~ExpensesPage() = default;

QQmlListProperty<DataColumn> ExpensesPage::columns() { return {this, &m_columns}; }

DataColumn *ExpensesPage::column(const QString &key) const
{
    for (DataColumn *column : m_columns) {
        if (column->key() == key)
            return column;
    }
    return nullptr;
}

QVariantList ExpensesPage::paymentMethods() const
{
    return {QVariantMap{{QStringLiteral("label"), QStringLiteral("Cash")}, {QStringLiteral("value"), QStringLiteral("cash")}},
            QVariantMap{{QStringLiteral("label"), QStringLiteral("M-Pesa")}, {QStringLiteral("value"), QStringLiteral("mpesa")}}};
}

QString ExpensesPage::dateText(const QString &createdAt)
{
    if (createdAt.isEmpty())
        return QStringLiteral("—");
    // With a shell running, its locale provider decides the format; the code below serves when
    // there is none.
    if (Shell *shell = Shell::instance())
        return shell->locale()->formatShortDate(createdAt);
    // The date is taken after the change to local time: 22:30 UTC on 1 May is 2 May at UTC+3. Text
    // that does not parse as an ISO date is shown unchanged.
    const QDateTime when = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : createdAt;
}

void ExpensesPage::openAdd()
{
    if (m_addOpen)
        return;
    m_addOpen = true;
    Q_EMIT addChanged();
}

bool ExpensesPage::closeAdd()
{
    if (m_adding)
        return false;
    if (m_addOpen) {
        m_addOpen = false;
        Q_EMIT addChanged();
    }
    return true;
}

void ExpensesPage::setAdding(bool adding)
{
    if (adding == m_adding)
        return;
    m_adding = adding;
    Q_EMIT addChanged();
}

void ExpensesPage::submitAdd()
{
    if (m_form->canSubmit() && !m_adding)
        addExpense();
}

QCoro::Task<> ExpensesPage::addExpense()
{
    if (!m_form->canSubmit() || m_adding)
        co_return;
    QPointer<ExpensesPage> self(this);
    setAdding(true);
    clearError();
    QString failure;
    try {
        co_await requireStore().createExpense(m_form->input());
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        m_form->reset();
        m_addOpen = false;
        m_list->reload();
    } else {
        setError(failure);
    }
    setAdding(false);
}

} // namespace tendaro
