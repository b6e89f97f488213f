#pragma once

#include "RouteAccess.h"

#include <QString>
#include <QUrlQuery>

namespace tendaro {

// Where a path is shown.
enum class Frame {
    Bare, // alone in the root frame: guest, legal, setup, loading, error pages
    App, // inside the application frame (sidebar or rail)
    Full, // the whole window: the till
};

// A screen path of the application and how it is checked and shown.
struct RouteInfo
{
    QString path;
    QString title; // window title; empty: left as it was (the till) or set by the screen
    QString screen; // the view's name, e.g. "ProductsScreen"
    enum Kind { Guest, Public, Setup, Till, FrameScreen } kind;
    bool settings = false; // inside the settings frame
};

// Every path that shows a screen, in the order of the navigation.
const QList<RouteInfo> &routeTable();
const RouteInfo *findRoute(const QString &path);
// A route in no navigation, known from now on to every router: development
// programs add their own screens before the window opens.
void addRoute(RouteInfo route);

struct ResolveInputs
{
    bool initialized = false; // the start-up session check has finished
    bool authenticated = false;
    bool businessReady = false;
    bool hasBusiness = false;
    bool permissionsReady = false;
    CanFunction can = [](const QString &) { return true; };
    bool desktopHost = true;
};

struct Resolution
{
    enum Kind {
        Loading, // wait: the loading screen
        Show, // the route's screen
        Redirect, // go to target instead
        NoAccess, // the user may not open this screen
        NotFound,
    } kind = Loading;
    Frame frame = Frame::Bare;
    const RouteInfo *route = nullptr;
    QString target; // for Redirect
    bool replace = true; // for Redirect: replaces the history entry, or adds one

    static Resolution redirect(QString to, bool replace = true)
    {
        Resolution r;
        r.kind = Redirect;
        r.target = std::move(to);
        r.replace = replace;
        return r;
    }
};

// Decides what a path shows: the checks for session, business and
// permission, in that order. The legal acceptance dialog is laid over
// whatever signed-in screen this gives.
Resolution resolvePath(const QString &path, const QUrlQuery &query, const ResolveInputs &inputs);

// The "redirect" value to follow after sign-in, or "/" when it is not a path
// of this application.
QString safeRedirect(const QString &value);

} // namespace tendaro
