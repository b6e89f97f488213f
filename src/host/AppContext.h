#pragma once

#include "HostConfig.h"
#include "platform/NetworkState.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace tendaro {

class ApiCatalogue;
class ApiClient;
class AuthProvider;
class BreakpointsContext;
class BusinessProvider;
class LocalCashierDesk;
class KeyValueSettings;
class LegalAcceptance;
class LegalService;
class LocaleProvider;
class NetworkState;
class NotificationFeed;
class PermissionsProvider;
class SecretStore;
class SessionStorage;
class Shell;
class ShopProvider;
class SidebarProvider;
class SqlBridge;
class Theme;
class ThemeProvider;

// Everything the screens share for one run, wired from the real platform
// services, in the order each is needed by the next: settings, secrets,
// session keys, service access, the shop context, then the state holders
// the screens read (session, appearance, language, window width, sidebar,
// businesses, permissions, legal acceptance) and the shell over them.
class AppContext : public QObject
{
    Q_OBJECT

public:
    // onlineOnly: no local database; every operation goes to the service.
    // network: the connection state to use; the system's when none is given.
    AppContext(const HostConfig &config, SqlBridge &sqlBridge, bool onlineOnly, QObject *parent = nullptr,
               std::unique_ptr<NetworkState> network = nullptr);
    ~AppContext() override;

    // Reads the stored session, chooses and opens the store, then restores
    // the sign-in state.
    QCoro::Task<> start();

    KeyValueSettings &settings() const { return *m_settings; }
    SessionStorage &session() const { return *m_session; }
    ApiClient &client() const { return *m_client; }
    ApiCatalogue &api() const { return *m_api; }
    NetworkState &network() const { return *m_network; }
    ShopProvider &shop() const { return *m_shop; }
    AuthProvider &auth() const { return *m_auth; }
    BusinessProvider &businesses() const { return *m_businesses; }
    PermissionsProvider &permissions() const { return *m_permissions; }
    LocalCashierDesk &desk() const { return *m_desk; }
    ThemeProvider &theme() const { return *m_themeProvider; }
    LocaleProvider &locale() const { return *m_locale; }
    Shell &shell() const { return *m_shell; }
    NotificationFeed &notifications() const { return *m_notifications; }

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
    std::unique_ptr<LegalService> m_legal;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ThemeProvider> m_themeProvider;
    std::unique_ptr<LocaleProvider> m_locale;
    std::unique_ptr<BreakpointsContext> m_breakpoints;
    std::unique_ptr<SidebarProvider> m_sidebar;
    std::unique_ptr<BusinessProvider> m_businesses;
    std::unique_ptr<PermissionsProvider> m_permissions;
    std::unique_ptr<LocalCashierDesk> m_desk;
    std::unique_ptr<LegalAcceptance> m_acceptance;
    std::unique_ptr<NotificationFeed> m_notifications;
    std::unique_ptr<Shell> m_shell;
};

} // namespace tendaro
