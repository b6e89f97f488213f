#pragma once

#include "HostConfig.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace tendaro {

class ApiCatalogue;
class ApiClient;
class KeyValueSettings;
class NetworkState;
class SecretStore;
class SessionStorage;
class ShopProvider;
class SqlBridge;

// Everything the screens share for one run, wired from the real platform
// services: settings, secrets, session, service access and the shop context.
class AppContext : public QObject
{
    Q_OBJECT

public:
    // onlineOnly: no local database; every operation goes to the service.
    AppContext(const HostConfig &config, SqlBridge &sqlBridge, bool onlineOnly, QObject *parent = nullptr);
    ~AppContext() override;

    // Reads the stored session, then chooses and opens the store.
    QCoro::Task<> start();

    KeyValueSettings &settings() const { return *m_settings; }
    SessionStorage &session() const { return *m_session; }
    ApiClient &client() const { return *m_client; }
    ApiCatalogue &api() const { return *m_api; }
    NetworkState &network() const { return *m_network; }
    ShopProvider &shop() const { return *m_shop; }

private:
    HostConfig m_config;
    SqlBridge &m_sqlBridge;
    std::unique_ptr<KeyValueSettings> m_settings;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<SessionStorage> m_session;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ApiCatalogue> m_api;
    std::unique_ptr<NetworkState> m_network;
    std::unique_ptr<ShopProvider> m_shop;
};

} // namespace tendaro
