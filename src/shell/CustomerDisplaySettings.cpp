#include "CustomerDisplaySettings.h"

#include "Shell.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QVariantMap>

#include <algorithm>

namespace tendaro {

CustomerDisplaySettings::CustomerDisplaySettings(QObject *parent)
    : QObject(parent)
{
    if (Shell *shell = Shell::instance(); shell && shell->session())
        setSettings(&shell->session()->settings());
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &CustomerDisplaySettings::screensChanged);
        // A removed screen is still listed while screenRemoved is sent.
        connect(
            app, &QGuiApplication::screenRemoved, this, &CustomerDisplaySettings::screensChanged, Qt::QueuedConnection);
    }
}

void CustomerDisplaySettings::setSettings(KeyValueSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        connect(settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (key == QLatin1String(kEnabledKey) || key == QLatin1String(kScreenKey)) {
                Q_EMIT changed();
                Q_EMIT screensChanged();
            }
        });
    }
    Q_EMIT changed();
    Q_EMIT screensChanged();
}

bool CustomerDisplaySettings::enabled() const
{
    return m_settings && m_settings->text(QLatin1String(kEnabledKey)) == QLatin1String("on");
}

void CustomerDisplaySettings::setEnabled(bool enabled)
{
    if (m_settings && enabled != this->enabled())
        m_settings->setValue(QLatin1String(kEnabledKey), enabled ? QStringLiteral("on") : QStringLiteral("off"));
}

QString CustomerDisplaySettings::screen() const
{
    return m_settings ? m_settings->text(QLatin1String(kScreenKey)) : QString();
}

void CustomerDisplaySettings::setScreen(const QString &name)
{
    if (m_settings && name != screen())
        m_settings->setValue(QLatin1String(kScreenKey), name);
}

QVariantList CustomerDisplaySettings::screens() const
{
    QVariantList list;
    for (const QScreen *screen : QGuiApplication::screens())
        list.append(
            QVariantMap {{QStringLiteral("value"), screen->name()}, {QStringLiteral("label"), screenLabel(screen)}});
    return list;
}

bool CustomerDisplaySettings::screenMissing() const
{
    const QString name = screen();
    if (name.isEmpty())
        return false;
    const QList<QScreen *> all = QGuiApplication::screens();
    return std::none_of(all.cbegin(), all.cend(), [&name](const QScreen *s) { return s->name() == name; });
}

QString CustomerDisplaySettings::activeScreen() const
{
    const QScreen *screen = screenFor(this->screen(), m_tillScreen);
    return screen ? screen->name() : QString();
}

void CustomerDisplaySettings::setTillScreen(const QString &name)
{
    if (name == m_tillScreen)
        return;
    m_tillScreen = name;
    Q_EMIT screensChanged();
}

QScreen *CustomerDisplaySettings::screenFor(const QString &name, const QString &tillScreen)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    const QString till = !tillScreen.isEmpty() ? tillScreen : primary ? primary->name() : QString();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (name.isEmpty() ? screen->name() != till : screen->name() == name)
            return screen;
    }
    return primary;
}

QString CustomerDisplaySettings::screenLabel(const QScreen *screen)
{
    const QSize size = screen->size();
    const QString name = screen->name().isEmpty() ? tr("Screen") : screen->name();
    return tr("%1 · %2 × %3").arg(name).arg(size.width()).arg(size.height());
}

} // namespace tendaro
