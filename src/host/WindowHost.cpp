#include "WindowHost.h"

#include "ArtImageProvider.h"
#include "records/LanguageNotice.h"
#include "shell/ModalKeyboard.h"

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace tendaro {

WindowHost::WindowHost(HostConfig config, QObject *parent) : QObject(parent), m_config(std::move(config)) {}

namespace {

// Shop computers mostly have 1366x768 screens: below this the window fills the screen.
constexpr QSize kRoomyScreen(1440, 900);
constexpr auto kPlaceFile = "window.ini";

// A window is reachable when a strip of its top, where a title bar would be, shows on a screen.
bool reachable(const QRect &geometry, const QList<QRect> &screens)
{
    // At least 120 by 20 pixels of this 40-pixel strip must lie on one screen. On a 1920-wide
    // screen, a window 800 wide at x 1800 just passes; at x 1801 only 119 columns show and it
    // fails.
    const QRect strip(geometry.topLeft(), QSize(geometry.width(), 40));
    return std::any_of(screens.cbegin(), screens.cend(), [&strip](const QRect &screen) {
        const QRect seen = strip.intersected(screen);
        return seen.width() >= 120 && seen.height() >= 20;
    });
}

} // namespace

WindowPlace chooseWindowPlace(const ScreenRoom &room, const QRect &saved, bool savedMaximised, QSize size, QSize minimumSize)
{
    WindowPlace place;
    // The minimum is applied last, so it wins over the available area. A size of 1280x800 with
    // 1366x728 available and a 1024x600 minimum gives 1280x728.
    place.geometry = QRect(QPoint(0, 0), size.boundedTo(room.available.size()).expandedTo(minimumSize));
    place.geometry.moveCenter(room.available.center());
    if (saved.isValid() && reachable(saved, room.screens))
        place.geometry = saved;
    // One short side is enough: 1920x800 counts as small, 1440x900 does not. The geometry is kept
    // either way, as the normal place under a maximised window.
    const bool small = room.size.width() < kRoomyScreen.width() || room.size.height() < kRoomyScreen.height();
    place.maximised = small || savedMaximised;
    return place;
}

WindowHost::~WindowHost()
{
    // The engine member is destroyed only after this body, so its window can still be asked here.
    // The pointer is null when loading failed or the window has already gone.
    if (m_window && m_config.window.fitToScreen)
        rememberPlace();
}

// Call this after the application object exists, since the font database needs it.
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
    // A new language shows at once: every qsTr binding reads the new catalogues.
    connect(&LanguageNotice::instance(), &LanguageNotice::changed, m_engine.get(), &QQmlEngine::retranslate);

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
    new ModalKeyboard(m_window);
    m_window->setMinimumSize(m_config.window.minimumSize);
    if (m_config.window.fitToScreen) {
        placeOnScreen();
    } else {
        m_window->resize(m_config.window.size);
        m_window->show();
    }
    return true;
}

void WindowHost::placeOnScreen()
{
    const QSettings stored(QDir(m_config.localDataDir).filePath(QLatin1String(kPlaceFile)), QSettings::IniFormat);
    const QRect saved = stored.value(QStringLiteral("geometry")).toRect();
    const bool wasMaximised = stored.value(QStringLiteral("maximised"), false).toBool();
    ScreenRoom room;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        room.size = screen->size();
        room.available = screen->availableGeometry();
    } else {
        room.size = room.available.size();
    }
    for (const QScreen *screen : QGuiApplication::screens())
        room.screens.append(screen->availableGeometry());
    const WindowPlace place = chooseWindowPlace(room, saved, wasMaximised, m_config.window.size, m_config.window.minimumSize);
    m_window->setGeometry(place.geometry);
    // Seeded here so that a window that opens maximised and is never restored still has a normal
    // place to save.
    m_normalGeometry = place.geometry;

    const auto follow = [this] {
        if (m_window->visibility() == QWindow::Windowed)
            m_normalGeometry = m_window->geometry();
    };
    connect(m_window, &QWindow::xChanged, this, follow);
    connect(m_window, &QWindow::yChanged, this, follow);
    connect(m_window, &QWindow::widthChanged, this, follow);
    connect(m_window, &QWindow::heightChanged, this, follow);

    if (place.maximised)
        m_window->showMaximized();
    else
        m_window->show();
}

void WindowHost::rememberPlace() const
{
    QSettings stored(QDir(m_config.localDataDir).filePath(QLatin1String(kPlaceFile)), QSettings::IniFormat);
    if (m_normalGeometry.isValid())
        stored.setValue(QStringLiteral("geometry"), m_normalGeometry);
    stored.setValue(QStringLiteral("maximised"), m_window->visibility() == QWindow::Maximized);
}

} // namespace tendaro
