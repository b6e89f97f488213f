#pragma once

#include "HostConfig.h"
#include "platform/NetworkState.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace tendaro {

class AppContext;
class CustomerDisplayHost;
class SqlBridge;
class WindowHost;

// One run of the terminal: the SQL bridge, the shared state holders and the
// window over them. main() makes one; end-to-end tests make their own over
// temporary folders.
class TerminalApp : public QObject
{
    Q_OBJECT

public:
    // onlineOnly: no local database. network: the connection state to use
    // (the system's when none is given).
    TerminalApp(HostConfig config, bool onlineOnly, std::unique_ptr<NetworkState> network = nullptr,
                QObject *parent = nullptr);
    ~TerminalApp() override;

    // Starts the session restore and the store, then opens the window. False
    // with error() set when the view could not be loaded.
    bool start();
    QString error() const;

    AppContext &context() const { return *m_context; }
    QQuickWindow *window() const;
    QQmlApplicationEngine *engine() const;
    const HostConfig &config() const { return m_config; }
    // The customer's screen while it is turned on, else null.
    QQuickWindow *customerDisplay() const;

private:
    HostConfig m_config;
    std::unique_ptr<SqlBridge> m_sqlBridge;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<CustomerDisplayHost> m_display;
};

} // namespace tendaro
