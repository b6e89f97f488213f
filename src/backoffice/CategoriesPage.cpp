#include "CategoriesPage.h"

#include "tables/DataColumn.h"
#include "tables/ServerList.h"
#include "store/ShopStore.h"

namespace tendaro {

CategoriesPage::CategoriesPage(QObject *parent) : BackOfficeScreen(QStringLiteral("listCategories"), parent)
{
    list()->setOrdering(QStringLiteral("name"));

    auto *name = addColumn(QStringLiteral("name"), QStringLiteral("Name"));
    name->setSortKey(QStringLiteral("name"));
    auto *actions = addColumn(QStringLiteral("actions"), QStringLiteral("Actions"));
    actions->setAlign(QStringLiteral("end"));
    actions->setWidth(140);
    actions->setRenderFunction([](const QVariantMap &) { return QString(); });
}

CategoriesPage::~CategoriesPage() = default;

void CategoriesPage::setActionsDelegate(QQmlComponent *component)
{
    if (component == m_actionsDelegate)
        return;
    m_actionsDelegate = component;
    column(QStringLiteral("actions"))->setDelegate(component);
    Q_EMIT actionsDelegateChanged();
}

void CategoriesPage::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CategoriesPage::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void CategoriesPage::add()
{
    if (canAdd() && !m_busy)
        addCategory();
}

QCoro::Task<> CategoriesPage::addCategory()
{
    if (!canAdd() || m_busy)
        co_return;
    QPointer<CategoriesPage> self(this);
    setBusy(true);
    clearError();
    QString failure;
    try {
        co_await requireStore().createCategory(m_name.trimmed());
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        setName(QString());
        list()->reload();
    } else {
        setError(failure);
    }
    setBusy(false);
}

void CategoriesPage::remove(const QString &id) { removeCategory(id); }

QCoro::Task<> CategoriesPage::removeCategory(QString id)
{
    QPointer<CategoriesPage> self(this);
    clearError();
    QString failure;
    try {
        co_await requireStore().deleteCategory(id, std::nullopt);
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty())
        list()->reload();
    else
        setError(failure);
}

} // namespace tendaro
