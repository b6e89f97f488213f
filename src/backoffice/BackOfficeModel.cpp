#include "BackOfficeModel.h"

#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "tables/DataColumn.h"
#include "tables/ServerList.h"

#include <QCoreApplication>

namespace tendaro {

BackOfficeModel::BackOfficeModel(const QString &operation, QObject *parent) : QObject(parent), m_list(new ServerList(this))
{
    m_list->setOperation(operation);
    onLanguageChange(this, [this] {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            m_columns.at(i)->setHeader(QCoreApplication::translate(metaObject()->className(), m_headers.at(i)));
        Q_EMIT textsChanged();
    });
}

BackOfficeModel::~BackOfficeModel() = default;

QObject *BackOfficeModel::storeObject() const { return m_store.data(); }

void BackOfficeModel::setStore(QObject *store)
{
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
    m_list->setStore(shopStore);
    Q_EMIT storeChanged();
}

void BackOfficeModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

ShopStore &BackOfficeModel::requireStore() const
{
    if (!m_store)
        throw Error(tr("The shop is not open yet."));
    return *m_store;
}

QQmlListProperty<DataColumn> BackOfficeModel::columns() { return {this, &m_columns}; }

DataColumn *BackOfficeModel::column(const QString &key) const
{
    for (DataColumn *column : m_columns) {
        if (column->key() == key)
            return column;
    }
    return nullptr;
}

DataColumn *BackOfficeModel::addColumn(const QString &key, const char *header)
{
    auto *column = new DataColumn(key, QCoreApplication::translate(metaObject()->className(), header), this);
    m_columns.append(column);
    m_headers.append(header);
    return column;
}


void BackOfficeModel::openAdd()
{
    if (m_addOpen)
        return;
    m_addOpen = true;
    Q_EMIT addChanged();
}

bool BackOfficeModel::closeAdd()
{
    if (m_adding)
        return false;
    if (m_addOpen) {
        m_addOpen = false;
        Q_EMIT addChanged();
    }
    return true;
}

void BackOfficeModel::setAdding(bool adding)
{
    if (adding == m_adding)
        return;
    m_adding = adding;
    Q_EMIT addChanged();
}

QCoro::Task<> BackOfficeModel::runAdd(std::function<QCoro::Task<>(ShopStore &)> create, std::function<void()> done)
{
    if (m_adding)
        co_return;
    QPointer<BackOfficeModel> self(this);
    setAdding(true);
    clearError();
    QString failure;
    try {
        co_await create(requireStore());
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        done();
        m_addOpen = false;
        m_list->reload();
    } else {
        setError(failure);
    }
    setAdding(false);
}

QString currentErrorText() { return errorText(std::current_exception()); }

} // namespace tendaro
