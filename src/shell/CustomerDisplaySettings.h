#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QScreen;

namespace tendaro {

class KeyValueSettings;

// Whether this till shows the customer what they pay on a second screen, and
// on which one: kept on this device, like its receipt printer.
class CustomerDisplaySettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    // The chosen screen's name; empty: the first screen other than the
    // till's, else the primary one.
    Q_PROPERTY(QString screen READ screen WRITE setScreen NOTIFY changed)
    // The connected screens as {value, label}: "HDMI-1 · 1920 × 1080".
    Q_PROPERTY(QVariantList screens READ screens NOTIFY screensChanged)
    // The screen the till's window shows on; empty: the primary one.
    Q_PROPERTY(QString tillScreen READ tillScreen WRITE setTillScreen NOTIFY screensChanged)
    // The name of the screen the display opens on.
    Q_PROPERTY(QString activeScreen READ activeScreen NOTIFY screensChanged)
    // The chosen screen is not connected: the display opens in a window on the primary screen.
    Q_PROPERTY(bool screenMissing READ screenMissing NOTIFY screensChanged)

public:
    static constexpr auto kEnabledKey = "tendaro-pos-customer-display";
    static constexpr auto kScreenKey = "tendaro-pos-customer-display-screen";

    // Reads the signed-in session's settings when there is one.
    explicit CustomerDisplaySettings(QObject *parent = nullptr);
    void setSettings(KeyValueSettings *settings);

    bool enabled() const;
    void setEnabled(bool enabled);
    QString screen() const;
    void setScreen(const QString &name);
    QVariantList screens() const;
    bool screenMissing() const;
    QString activeScreen() const;
    QString tillScreen() const { return m_tillScreen; }
    void setTillScreen(const QString &name);

    // Where the display opens for this choice: the screen of that name; for
    // none, the first screen other than the till's; else the primary one.
    static QScreen *screenFor(const QString &name, const QString &tillScreen = {});
    static QString screenLabel(const QScreen *screen);

Q_SIGNALS:
    void changed();
    void screensChanged();

private:
    QPointer<KeyValueSettings> m_settings;
    QString m_tillScreen;
};

} // namespace tendaro
