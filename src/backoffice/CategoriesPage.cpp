#include "CategoriesPage.h"

#include "shell/DataColumn.h"
#include "shell/ServerList.h"
#include "shell/Tone.h"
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
    actions->setKind(DataColumn::Actions);
    actions->setActionPrefix(QStringLiteral("deleteCategory"));
}

CategoriesPage::~CategoriesPage() = default;

void CategoriesPage::setCanDelete(bool can)
{
    if (can == m_canDelete)
        return;
    m_canDelete = can;
    column(QStringLiteral("actions"))
        ->setActions(can ? QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("delete")},
                                                    {QStringLiteral("label"), QStringLiteral("Delete")},
                                                    {QStringLiteral("tone"), int(Tone::Error)}}}
                         : QVariantList{});
    Q_EMIT canDeleteChanged();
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
    // Tested again because this coroutine can also be called directly, without add().
    if (!canAdd() || m_busy)
        co_return;
    QPointer<CategoriesPage> self(this);
    setBusy(true);
    clearError();
    QString failure;
    try {
        // " Drinks " is sent as "Drinks"; the field itself keeps what was typed until the store
        // has answered.
        co_await requireStore().createCategory(m_name.trimmed());
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        // The field is emptied on success alone, so after a failure the name is still there to try
        // again.
        setName(QString());
        list()->reload();
    } else {
        setError(failure);
    }
    setBusy(false);
}

void CategoriesPage::remove(const QString &id) { removeCategory(id); }

// The id is taken by value: the coroutine outlives the call from remove(), and a reference could
// dangle after the await.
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
