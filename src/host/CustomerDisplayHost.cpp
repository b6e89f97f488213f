#include "CustomerDisplayHost.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace tendaro {

namespace {
constexpr auto kView = "qrc:/qt/qml/Tendaro/Pos/qml/CustomerDisplayWindow.qml";
}

CustomerDisplayHost::CustomerDisplayHost(
    QQmlEngine &engine, KeyValueSettings &settings, QWindow *mainWindow, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_main(mainWindow)
{
    m_settings.setSettings(&settings);
    connect(&m_settings, &CustomerDisplaySettings::changed, this, &CustomerDisplayHost::update);
    // A screen plugged in or out: the chosen one may have come back or gone.
    connect(&m_settings, &CustomerDisplaySettings::screensChanged, this, &CustomerDisplayHost::update);
    // Hidden, the display would keep the application running after its window closed.
    if (mainWindow) {
        connect(mainWindow, &QWindow::visibleChanged, this, &CustomerDisplayHost::update);
        // The till moved to the display's screen, or away from it.
        const auto follow = [this] {
            if (m_main && m_main->screen())
                m_settings.setTillScreen(m_main->screen()->name());
        };
        connect(mainWindow, &QWindow::screenChanged, this, follow);
        follow();
    }
    // Some platforms (and window managers) activate a window as it shows,
    // whatever its flags say: the till's window takes the keyboard back.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (m_window && focused == m_window && m_main && m_main->isVisible())
            m_main->requestActivate();
    });
    update();
}

CustomerDisplayHost::~CustomerDisplayHost()
{
    close();
}

void CustomerDisplayHost::update()
{
    const bool wanted = m_settings.enabled() && m_main && m_main->isVisible();
    if (!wanted) {
        close();
        return;
    }
    if (!m_window)
        open();
    else
        place();
}

void CustomerDisplayHost::open()
{
    QQmlComponent component(&m_engine, QUrl(QString::fromLatin1(kView)));
    QObject *made = component.create();
    m_window = qobject_cast<QQuickWindow *>(made);
    if (!m_window) {
        delete made;
        m_error = component.errorString();
        qWarning("customer display: %s", qPrintable(m_error));
        return;
    }
    m_error.clear();
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    m_window->setObjectName(QStringLiteral("customerDisplayWindow"));
    // Whatever the view says, it never takes the keyboard.
    m_window->setFlag(Qt::WindowDoesNotAcceptFocus);
    place();
}

void CustomerDisplayHost::place()
{
    QScreen *screen = CustomerDisplaySettings::screenFor(m_settings.screen(), m_settings.tillScreen());
    if (!screen)
        return;
    // Full screen only where it hides nothing of the till: a chosen screen
    // that is gone, or the till's own, gets a window it can be moved in.
    const bool fullScreen = !m_settings.screenMissing() && (!m_main || m_main->screen() != screen);
    const QRect geometry = fullScreen ? screen->geometry() : windowedGeometry(screen->availableGeometry());
    if (m_window->isVisible() && m_window->screen() == screen && m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    // Out of full screen first: some platforms keep a full-screen window where it is.
    m_window->setWindowStates(Qt::WindowNoState);
    m_window->setFlag(Qt::FramelessWindowHint, fullScreen);
    m_window->setScreen(screen);
    m_window->setGeometry(geometry);
    // Not showFullScreen(): that asks for the keyboard too.
    m_window->setWindowStates(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    m_window->setVisible(true);
}

QRect CustomerDisplayHost::windowedGeometry(const QRect &available)
{
    // A third of the screen in its lower corner, away from the till's search and cart header.
    const QSize size = (available.size() * 2 / 5).expandedTo(QSize(480, 320)).boundedTo(available.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveBottomRight(available.bottomRight());
    return geometry;
}

void CustomerDisplayHost::close()
{
    if (!m_window)
        return;
    m_window->setVisible(false);
    delete m_window.data();
}

} // namespace tendaro
