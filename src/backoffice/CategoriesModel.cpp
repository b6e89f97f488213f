#include "CategoriesModel.h"

#include "tables/DataColumn.h"
#include "tables/ServerList.h"
#include "shell/Tone.h"
#include "store/ShopStore.h"

namespace tendaro {

CategoriesModel::CategoriesModel(QObject *parent) : BackOfficeModel(QStringLiteral("listCategories"), parent)
{
    list()->setOrdering(QStringLiteral("name"));

    auto *name = addColumn(QStringLiteral("name"), QT_TR_NOOP("Name"));
    name->setSortKey(QStringLiteral("name"));
    auto *actions = addColumn(QStringLiteral("actions"), QT_TR_NOOP("Actions"));
    actions->setAlign(QStringLiteral("end"));
    actions->setWidth(140);
    actions->setRenderFunction([](const QVariantMap &) { return QString(); });
    actions->setKind(DataColumn::Actions);
    actions->setActionPrefix(QStringLiteral("deleteCategory"));
}

CategoriesModel::~CategoriesModel() = default;

void CategoriesModel::setCanDelete(bool can)
{
    if (can == m_canDelete)
        return;
    m_canDelete = can;
    column(QStringLiteral("actions"))
        ->setActions(can ? QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("delete")},
                                                    {QStringLiteral("label"), tr("Delete")},
                                                    {QStringLiteral("tone"), int(Tone::Error)}}}
                         : QVariantList{});
    Q_EMIT canDeleteChanged();
}

void CategoriesModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CategoriesModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void CategoriesModel::add()
{
    if (canAdd() && !m_busy)
        addCategory();
}

QCoro::Task<> CategoriesModel::addCategory()
{
    if (!canAdd() || m_busy)
        co_return;
    QPointer<CategoriesModel> self(this);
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

void CategoriesModel::remove(const QString &id) { removeCategory(id); }

QCoro::Task<> CategoriesModel::removeCategory(QString id)
{
    QPointer<CategoriesModel> self(this);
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
