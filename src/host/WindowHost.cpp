#include "WindowHost.h"

#include "ArtImageProvider.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>

namespace tendaro {

WindowHost::WindowHost(HostConfig config, QObject *parent) : QObject(parent), m_config(std::move(config)) {}

WindowHost::~WindowHost() = default;

void WindowHost::loadEmbeddedFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    QDirIterator it(QStringLiteral(":/fonts"), QDir::Files);
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

bool WindowHost::start()
{
    loadEmbeddedFonts();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Qt 6.4 does not search the built-in module folder by itself.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QStringLiteral("art"), new ArtImageProvider);

    QStringList problems;
    const QMetaObject::Connection collecting =
        connect(m_engine.get(), &QQmlEngine::warnings, this, [&problems](const QList<QQmlError> &warnings) {
            for (const QQmlError &w : warnings)
                problems << w.toString();
        });
    m_engine->load(m_config.entry);
    // Later warnings go to standard error as usual; the list lives only here.
    disconnect(collecting);

    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window) {
        m_error = problems.isEmpty() ? QStringLiteral("the entry view %1 could not be loaded").arg(m_config.entry.toString())
                                     : problems.join(QLatin1Char('\n'));
        return false;
    }
    m_window->setObjectName(m_config.window.label);
    m_window->setMinimumSize(m_config.window.minimumSize);
    m_window->resize(m_config.window.size);
    m_window->show();
    return true;
}

} // namespace tendaro
