#include "TerminalApp.h"

#include "AppContext.h"
#include "CustomerDisplayHost.h"
#include "WindowHost.h"
#include "platform/NetworkState.h"
#include "platform/SqlBridge.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

// The views and the types they bind to, compiled into the program.
Q_IMPORT_QML_PLUGIN(TendaroPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_TablesPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_ReportsPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_PosPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_BackOfficePlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_PurchasingPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_TeamPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_NotificationsPlugin)
Q_IMPORT_QML_PLUGIN(Tendaro_SyncViewPlugin)

namespace tendaro {

TerminalApp::TerminalApp(HostConfig config, bool onlineOnly, std::unique_ptr<NetworkState> network, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_sqlBridge(std::make_unique<SqlBridge>(m_config.configDir))
    , m_context(std::make_unique<AppContext>(m_config, *m_sqlBridge, onlineOnly, nullptr, std::move(network)))
    , m_host(std::make_unique<WindowHost>(m_config))
{
}

TerminalApp::~TerminalApp()
{
    // The views go first: they hold the state holders until the engine is gone.
    m_display.reset();
    m_host.reset();
    m_context.reset();
    m_sqlBridge->close();
}

bool TerminalApp::start()
{
    m_context->start();
    if (!m_host->start())
        return false;
    m_display = std::make_unique<CustomerDisplayHost>(*m_host->engine(), m_context->settings(), m_host->window());
    return true;
}

QQuickWindow *TerminalApp::customerDisplay() const { return m_display ? m_display->window() : nullptr; }

QString TerminalApp::error() const { return m_host->error(); }

QQuickWindow *TerminalApp::window() const { return m_host->window(); }

QQmlApplicationEngine *TerminalApp::engine() const { return m_host->engine(); }

} // namespace tendaro
