#pragma once

#include "HostConfig.h"

#include <QObject>
#include <QPointer>
#include <QList>
#include <QRect>
#include <QSize>
#include <QQuickWindow>
#include <QString>

#include <memory>

class QQmlApplicationEngine;


namespace tendaro {

// Where the window opens: maximised on screens smaller than 1440x900, else
// where it was left last time while some of its top still shows on a
// screen, else at its set size in the middle of the primary screen.
struct WindowPlace
{
    QRect geometry;
    bool maximised = false;
};
struct ScreenRoom
{
    QSize size;          // the primary screen
    QRect available;     // the primary screen less its panels
    QList<QRect> screens; // every screen less its panels
};
WindowPlace chooseWindowPlace(const ScreenRoom &room, const QRect &saved, bool savedMaximised, QSize size, QSize minimumSize);

// Loads the entry view into the one window and shows it.
class WindowHost : public QObject
{
    Q_OBJECT

public:
    explicit WindowHost(HostConfig config, QObject *parent = nullptr);
    ~WindowHost() override;

    // Registers the embedded fonts once per process.
    static void loadEmbeddedFonts();

    // False with error() set when the view could not be loaded.
    bool start();
    QString error() const { return m_error; }
    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }

private:
    void placeOnScreen();
    void rememberPlace() const;

    HostConfig m_config;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QString m_error;
    QRect m_normalGeometry; // the last size and place while neither maximised nor full screen
};

} // namespace tendaro
