#include "AppContext.h"

#include "AppIdentity.h"
#include "SettingsKeyMigration.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/KeychainSecretStore.h"
#include "platform/NetworkState.h"
#include "platform/SqlBridge.h"
#include "store/LocalShopStore.h"
#include "store/RemoteShopStore.h"
#include "store/ShopProvider.h"

#include <QDir>
#include <QPointer>

namespace tendaro {

AppContext::AppContext(const HostConfig &config, SqlBridge &sqlBridge, bool onlineOnly, QObject *parent)
    : QObject(parent), m_config(config), m_sqlBridge(sqlBridge)
{
    m_settings = std::make_unique<IniKeyValueSettings>(config.settingsPath);
    // The first thing the views' side does: carry settings across the rename.
    migrateSettingsKeys(*m_settings);

    m_secrets = std::make_unique<KeychainSecretStore>(
        identity::applicationId, QDir(config.localDataDir).filePath(QStringLiteral("session-secrets.json")));
    m_session = std::make_unique<SessionStorage>(*m_settings, *m_secrets);
    m_session->setDesktopHost(!onlineOnly);
    m_client = std::make_unique<ApiClient>(*m_session);
    m_api = std::make_unique<ApiCatalogue>(*m_client);
    m_network = std::make_unique<SystemNetworkState>();
    m_shop = std::make_unique<ShopProvider>(*m_session, *m_network);
}

AppContext::~AppContext() = default;

QCoro::Task<> AppContext::start()
{
    QPointer<AppContext> self(this);
    co_await m_session->load();
    if (!self)
        co_return;
    if (m_session->isDesktopHost()) {
        m_shop->start([this] {
            const QString address = LocalShopStore::openDatabase(m_sqlBridge);
            return std::make_unique<LocalShopStore>(m_sqlBridge, address, *m_api, *m_network);
        });
    } else {
        m_shop->start([this] { return std::make_unique<RemoteShopStore>(*m_api); });
    }
}

} // namespace tendaro
