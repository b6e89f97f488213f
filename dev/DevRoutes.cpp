#include "DevRoutes.h"

#include "shell/PathResolver.h"

namespace tendaro {

void addDevRoutes()
{
    // Once per program: routes are never taken away.
    static const bool added = [] {
        addRoute({QStringLiteral("/dev/lists"), QStringLiteral("Lists"), QStringLiteral("ListsDemoScreen"),
                  RouteInfo::FrameScreen});
        return true;
    }();
    (void)added;
}

} // namespace tendaro
