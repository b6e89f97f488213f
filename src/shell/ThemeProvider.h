#pragma once

#include <QJsonObject>
#include <functional>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class KeyValueSettings;
class Theme;

// The device's appearance settings, stored as one JSON object.
struct AppearanceSettings
{
    QString themeMode = QStringLiteral("light");
    QString tendaroTheme = QStringLiteral("light");
    bool isMonochrome = false;
    QString themeLayout = QStringLiteral("sideblock");
    QString cardSkin = QStringLiteral("bordered");
    QString darkColorScheme = QStringLiteral("cinder");
    QString lightColorScheme = QStringLiteral("slate");
    QString primaryColorScheme = QStringLiteral("blue");
    bool notificationExpanded = false;
    QString notificationPosition = QStringLiteral("bottom-right");
    int visibleToasts = 4;

    bool isDark() const { return tendaroTheme == QLatin1String("dark"); }
    bool operator==(const AppearanceSettings &) const = default;

    // Tolerant: missing fields take their defaults.
    static AppearanceSettings fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// Holds the appearance settings under "tendaro-settings" and applies them to
// the Theme. Every holder of the key follows a change at once, this window's
// or another's.
class ThemeProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the ThemeProvider")
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY settingsChanged)
    Q_PROPERTY(QString tendaroTheme READ tendaroTheme NOTIFY settingsChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY settingsChanged)
    Q_PROPERTY(bool isMonochrome READ isMonochrome NOTIFY settingsChanged)
    Q_PROPERTY(QString themeLayout READ themeLayout NOTIFY settingsChanged)
    Q_PROPERTY(bool sideblock READ sideblock NOTIFY settingsChanged)
    Q_PROPERTY(QString cardSkin READ cardSkin NOTIFY settingsChanged)
    Q_PROPERTY(QString notificationPosition READ notificationPosition NOTIFY settingsChanged)
    Q_PROPERTY(bool notificationExpanded READ notificationExpanded NOTIFY settingsChanged)
    Q_PROPERTY(int visibleToasts READ visibleToasts NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)

public:
    static constexpr auto kSettingsKey = "tendaro-settings";

    ThemeProvider(KeyValueSettings &settings, Theme &theme, QObject *parent = nullptr);

    const AppearanceSettings &settings() const { return m_settings; }
    QString themeMode() const { return m_settings.themeMode; }
    QString tendaroTheme() const { return m_settings.tendaroTheme; }
    bool isDark() const { return m_settings.isDark(); }
    bool isMonochrome() const { return m_settings.isMonochrome; }
    QString themeLayout() const { return m_settings.themeLayout; }
    // Only "sideblock" gives the sidebar frame; anything else the rail.
    bool sideblock() const { return m_settings.themeLayout == QLatin1String("sideblock"); }
    QString cardSkin() const { return m_settings.cardSkin; }
    QString notificationPosition() const { return m_settings.notificationPosition; }
    bool notificationExpanded() const { return m_settings.notificationExpanded; }
    int visibleToasts() const { return m_settings.visibleToasts; }
    // id, label and the preview's swatches of the six themes, in order.
    QVariantList themes() const;

    Q_INVOKABLE void setTendaroTheme(const QString &id);
    void setThemeMode(const QString &mode);
    void setThemeLayout(const QString &layout);
    void setMonochromeMode(bool on);
    void setLightColorScheme(const QString &name);
    void setDarkColorScheme(const QString &name);
    void setPrimaryColorScheme(const QString &name);
    void setNotificationPosition(const QString &position);
    void setNotificationExpand(bool expanded);
    void setNotificationMaxCount(int count);
    void setCardSkin(const QString &skin);
    void setSettings(const AppearanceSettings &settings);
    void resetTheme();

    // Reads the stored value: defaults when there is none or it is not JSON.
    static AppearanceSettings read(const KeyValueSettings &settings);

Q_SIGNALS:
    void settingsChanged();

private:
    void change(const std::function<void(AppearanceSettings &)> &edit);
    void adopt(const AppearanceSettings &settings);
    void applyTheme();

    KeyValueSettings &m_settings_store;
    Theme &m_theme;
    AppearanceSettings m_settings;
};

} // namespace tendaro
