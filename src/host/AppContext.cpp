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
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/LegalService.h"
#include "session/LocalCashierDesk.h"
#include "session/MarkdownRenderer.h"
#include "session/PermissionsProvider.h"
#include "shell/BreakpointsContext.h"
#include "shell/LocaleProvider.h"
#include "notifications/NotificationFeed.h"
#include "shell/Shell.h"
#include "shell/Theme.h"
#include "shell/ThemeProvider.h"
#include "store/LocalShopStore.h"
#include "store/RemoteShopStore.h"
#include "store/ShopProvider.h"

#include <QDir>
#include <QPointer>

namespace tendaro {

AppContext::AppContext(const HostConfig &config, SqlBridge &sqlBridge, bool onlineOnly, QObject *parent,
                       std::unique_ptr<NetworkState> network)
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
    m_network = network ? std::move(network) : std::make_unique<SystemNetworkState>();
    m_shop = std::make_unique<ShopProvider>(*m_session, *m_network);

    m_legal = std::make_unique<LegalService>(*m_api, *m_session);
    m_auth = std::make_unique<AuthProvider>(*m_session, *m_api, *m_network, *m_legal);
    m_theme = std::make_unique<Theme>(nullptr);
    m_themeProvider = std::make_unique<ThemeProvider>(*m_settings, *m_theme);
    // Documents are rendered in the theme's colours.
    const auto styleDocuments = [this] {
        MarkdownStyle style;
        style.headingColor = m_theme->textStrong().name();
        style.codeBackground = m_theme->surfaceMuted().name();
        MarkdownRenderer::setDefaultStyle(style);
    };
    styleDocuments();
    connect(m_theme.get(), &Theme::changed, this, styleDocuments);
    m_locale = std::make_unique<LocaleProvider>(*m_settings);
    m_breakpoints = std::make_unique<BreakpointsContext>();
    m_breakpoints->setWidth(config.window.size.width());
    m_sidebar = std::make_unique<SidebarProvider>(*m_breakpoints);
    m_businesses = std::make_unique<BusinessProvider>(*m_session, *m_api, *m_auth);
    m_permissions = std::make_unique<PermissionsProvider>(*m_settings);
    m_permissions->follow(*m_auth, *m_businesses);
    // The desk follows the store: over the till's own database a till may be
    // enrolled, and then the member on duty's rights answer the checks.
    m_desk = std::make_unique<LocalCashierDesk>(*m_api);
    m_desk->setAccountRights([permissions = m_permissions.get()](const QString &key) { return permissions->accountCan(key); });
    m_permissions->setDesk(m_desk.get());
    connect(m_shop.get(), &ShopProvider::storeChanged, this, [this] {
        m_permissions->setStore(m_shop->store());
        m_desk->setStore(m_shop->store());
    });
    connect(m_businesses.get(), &BusinessProvider::businessIdChanged, m_desk.get(), &LocalCashierDesk::reload);
    m_acceptance = std::make_unique<LegalAcceptance>(*m_legal, *m_auth);
    m_notifications = std::make_unique<NotificationFeed>(*m_api);

    Shell::Parts parts;
    parts.session = m_session.get();
    parts.auth = m_auth.get();
    parts.theme = m_themeProvider.get();
    parts.locale = m_locale.get();
    parts.breakpoints = m_breakpoints.get();
    parts.sidebar = m_sidebar.get();
    parts.businesses = m_businesses.get();
    parts.shop = m_shop.get();
    parts.permissions = m_permissions.get();
    parts.desk = m_desk.get();
    parts.legalService = m_legal.get();
    parts.legal = m_acceptance.get();
    parts.notifications = m_notifications.get();
    m_shell = std::make_unique<Shell>(parts);
    m_notifications->setLocale(m_locale.get());
    m_notifications->follow(*m_auth, *m_businesses);
    Theme::setInstance(m_theme.get());
    Shell::setInstance(m_shell.get());
}

// After this body the members go in reverse order of declaration, which matches the order of
// construction. Keep the two in step when adding a member.
AppContext::~AppContext()
{
    // Views may still hold the shell while the engine goes down.
    Shell::setInstance(nullptr);
    Theme::setInstance(nullptr);
    m_shell.reset();
}

QCoro::Task<> AppContext::start()
{
    // The context can be deleted while the load is pending; the pointer is then null on resuming,
    // and no member may be touched.
    QPointer<AppContext> self(this);
    co_await m_session->load();
    if (!self)
        co_return;
    if (m_session->isDesktopHost()) {
        // The provider gets a factory, so the database is opened inside it and its address goes
        // straight into the new store.
        m_shop->start([this] {
            const QString address = LocalShopStore::openDatabase(m_sqlBridge);
            return std::make_unique<LocalShopStore>(m_sqlBridge, address, *m_api, *m_network);
        });
    } else {
        m_shop->start([this] { return std::make_unique<RemoteShopStore>(*m_api); });
    }
    // No member is used after this wait, so it needs no second check of the guard.
    co_await m_auth->restore();
}

} // namespace tendaro
