#include "BackOfficeScreen.h"

#include "records/Error.h"
#include "tables/DataColumn.h"
#include "tables/ServerList.h"

namespace tendaro {

BackOfficeScreen::BackOfficeScreen(const QString &operation, QObject *parent) : QObject(parent), m_list(new ServerList(this))
{
    m_list->setOperation(operation);
}

BackOfficeScreen::~BackOfficeScreen() = default;

QObject *BackOfficeScreen::storeObject() const { return m_store.data(); }

void BackOfficeScreen::setStore(QObject *store)
{
    // An object that is not a ShopStore casts to null and so clears the store.
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
    m_list->setStore(shopStore);
    Q_EMIT storeChanged();
}

void BackOfficeScreen::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

ShopStore &BackOfficeScreen::requireStore() const
{
    if (!m_store)
        throw Error(QStringLiteral("The shop is not open yet."));
    return *m_store;
}

QQmlListProperty<DataColumn> BackOfficeScreen::columns() { return {this, &m_columns}; }

DataColumn *BackOfficeScreen::column(const QString &key) const
{
    for (DataColumn *column : m_columns) {
        if (column->key() == key)
            return column;
    }
    return nullptr;
}

DataColumn *BackOfficeScreen::addColumn(const QString &key, const QString &header)
{
    auto *column = new DataColumn(key, header, this);
    m_columns.append(column);
    return column;
}

void BackOfficeScreen::openAdd()
{
    if (m_addOpen)
        return;
    m_addOpen = true;
    Q_EMIT addChanged();
}

bool BackOfficeScreen::closeAdd()
{
    // m_adding stays set until the create task has finished, so the dialog can't close under it.
    if (m_adding)
        return false;
    if (m_addOpen) {
        m_addOpen = false;
        Q_EMIT addChanged();
    }
    return true;
}

void BackOfficeScreen::setAdding(bool adding)
{
    if (adding == m_adding)
        return;
    m_adding = adding;
    Q_EMIT addChanged();
}

// create is taken by value so the callable stays alive while its task is suspended.
QCoro::Task<> BackOfficeScreen::runAdd(std::function<QCoro::Task<>(ShopStore &)> create, std::function<void()> done)
{
    if (m_adding)
        co_return;
    QPointer<BackOfficeScreen> self(this);
    setAdding(true);
    clearError();
    QString failure;
    try {
        // requireStore() is called inside the try, so a missing store shows up as the error line.
        co_await create(requireStore());
    } catch (...) {
        // The text must be fetched inside the handler, since current_exception() is empty outside
        // it.
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        done();
        // No signal here: setAdding(false) below emits addChanged, which covers both properties.
        m_addOpen = false;
        m_list->reload();
    } else {
        setError(failure);
    }
    setAdding(false);
}

QString currentErrorText() { return errorText(std::current_exception()); }

} // namespace tendaro
