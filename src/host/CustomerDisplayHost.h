#pragma once

#include "shell/CustomerDisplaySettings.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>

class QQmlEngine;

namespace tendaro {

class KeyValueSettings;

// The customer's screen beside the till's window: opened full screen on the
// chosen screen while the setting is on, in a window on the primary screen
// when that screen is gone (or is the till's own), closed when it is turned
// off or the till's window closes. It never takes the keyboard: the till and
// its scanner keep it.
class CustomerDisplayHost : public QObject
{
    Q_OBJECT

public:
    CustomerDisplayHost(QQmlEngine &engine, KeyValueSettings &settings, QWindow *mainWindow, QObject *parent = nullptr);
    ~CustomerDisplayHost() override;

    // The open display, or null.
    QQuickWindow *window() const { return m_window; }
    QString error() const { return m_error; }

private:
    void update();
    void open();
    void close();
    void place();
    static QRect windowedGeometry(const QRect &available);

    QQmlEngine &m_engine;
    QPointer<QWindow> m_main;
    CustomerDisplaySettings m_settings;
    QPointer<QQuickWindow> m_window;
    QString m_error;
    bool m_fullScreen = false;
};

} // namespace tendaro
