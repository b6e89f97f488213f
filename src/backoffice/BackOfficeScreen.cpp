#include "BackOfficeScreen.h"

#include "records/Error.h"
#include "store/ShopStore.h"

namespace tendaro {

BackOfficeScreen::BackOfficeScreen(QObject *parent) : QObject(parent) {}

BackOfficeScreen::~BackOfficeScreen() = default;

QObject *BackOfficeScreen::storeObject() const { return m_store.data(); }

void BackOfficeScreen::setStore(QObject *store)
{
    auto *shopStore = qobject_cast<ShopStore *>(store);
    if (shopStore == m_store)
        return;
    m_store = shopStore;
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

QString currentErrorText() { return errorText(std::current_exception()); }

} // namespace tendaro
