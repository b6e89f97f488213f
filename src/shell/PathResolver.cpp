#include "PathResolver.h"

#include <deque>

namespace tendaro {

const QList<RouteInfo> &routeTable()
{
    using K = RouteInfo::Kind;
    static const QList<RouteInfo> table{
        {QStringLiteral("/login"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Login")),
            QStringLiteral("LoginScreen"), K::Guest},
        {QStringLiteral("/register"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Create account")),
            QStringLiteral("RegisterScreen"), K::Guest},
        {QStringLiteral("/verify"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Verify phone")),
            QStringLiteral("VerifyScreen"), K::Guest},
        {QStringLiteral("/legal/terms"), QString(), QStringLiteral("LegalScreen"), K::Public},
        {QStringLiteral("/legal/privacy"), QString(), QStringLiteral("LegalScreen"), K::Public},
        {QStringLiteral("/setup"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Create a business")),
            QStringLiteral("SetupScreen"), K::Setup},
        {QStringLiteral("/pos"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Till")), QStringLiteral("TillScreen"),
            K::Till},
        {QStringLiteral("/pos/sales"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Sales")), QStringLiteral("SalesScreen"),
            K::FrameScreen},
        {QStringLiteral("/pos/returns"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Returns")),
            QStringLiteral("ReturnsScreen"), K::FrameScreen},
        {QStringLiteral("/stock/products"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Products")),
            QStringLiteral("ProductsScreen"), K::FrameScreen},
        {QStringLiteral("/stock/count"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Stock take")),
            QStringLiteral("StockTakeScreen"), K::FrameScreen},
        {QStringLiteral("/stock/categories"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Categories")),
            QStringLiteral("CategoriesScreen"), K::FrameScreen},
        {QStringLiteral("/stores/suppliers"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Suppliers")),
            QStringLiteral("SuppliersScreen"), K::FrameScreen},
        {QStringLiteral("/stores/requisitions"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Requisitions")),
            QStringLiteral("RequisitionsScreen"), K::FrameScreen},
        {QStringLiteral("/stores/orders"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Purchase orders")),
            QStringLiteral("OrdersScreen"), K::FrameScreen},
        {QStringLiteral("/stores/claims"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Claims")),
            QStringLiteral("ClaimsScreen"), K::FrameScreen},
        {QStringLiteral("/stores/rfqs"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "RFQs")),
            QStringLiteral("RfqsScreen"), K::FrameScreen},
        {QStringLiteral("/admin/members"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Members")),
            QStringLiteral("MembersScreen"), K::FrameScreen},
        {QStringLiteral("/admin/activity"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Activity")),
            QStringLiteral("ActivityScreen"), K::FrameScreen},
        {QStringLiteral("/admin/expenses"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Expenses")),
            QStringLiteral("ExpensesScreen"), K::FrameScreen},
        {QStringLiteral("/admin/reports"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Reports")),
            QStringLiteral("ReportsScreen"), K::FrameScreen},
        {QStringLiteral("/admin/sync"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Sync")),
            QStringLiteral("SyncScreen"), K::FrameScreen},
        {QStringLiteral("/settings/general"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Settings")),
            QStringLiteral("GeneralSettingsScreen"), K::FrameScreen, true},
        {QStringLiteral("/settings/appearance"), QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Settings")),
            QStringLiteral("AppearanceSettingsScreen"), K::FrameScreen, true},
    };
    return table;
}

namespace {

// A deque: the router keeps pointers to the routes it shows.
std::deque<RouteInfo> &addedRoutes()
{
    static std::deque<RouteInfo> routes;
    return routes;
}

} // namespace

void addRoute(RouteInfo route)
{
    addedRoutes().push_back(std::move(route));
}

const RouteInfo *findRoute(const QString &path)
{
    for (const RouteInfo &route : routeTable()) {
        if (route.path == path)
            return &route;
    }
    for (const RouteInfo &route : addedRoutes()) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

// Keeps only values that begin with a single slash: "/pos" passes, while an empty value, a full
// address or one starting with "//", which would name a host, becomes "/". Whether the path exists
// is not checked here.
QString safeRedirect(const QString &value)
{
    if (value.startsWith(QLatin1Char('/')) && !value.startsWith(QLatin1String("//")))
        return value;
    return QStringLiteral("/");
}

Resolution resolvePath(const QString &path, const QUrlQuery &query, const ResolveInputs &inputs)
{
    Resolution result;
    if (!inputs.initialized)
        return result; // loading

    const RouteInfo *route = findRoute(path);
    // Comes before the sign-in test, or "/login" would redirect to itself. Someone already signed
    // in who opens "/login?redirect=/pos" goes on to "/pos", and without that parameter to "/".
    if (route && route->kind == RouteInfo::Guest) {
        if (inputs.authenticated)
            return Resolution::redirect(safeRedirect(query.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded)));
        result.kind = Resolution::Show;
        result.route = route;
        return result;
    }
    if (route && route->kind == RouteInfo::Public) {
        result.kind = Resolution::Show;
        result.route = route;
        return result;
    }
    // Unknown paths stop here too, so a signed-out user gets the login screen and not the
    // not-found notice.
    if (!inputs.authenticated)
        return Resolution::redirect(QStringLiteral("/login?redirect=") + path);

    // Comes before the business tests: a user without a business is sent to "/setup", which would
    // otherwise redirect to itself for ever.
    if (route && route->kind == RouteInfo::Setup) {
        result.kind = Resolution::Show;
        result.route = route;
        return result;
    }
    // Without this wait, a business not yet loaded would count as none and send the user to the
    // setup screen.
    if (!inputs.businessReady)
        return result; // loading
    if (!inputs.hasBusiness)
        return Resolution::redirect(QStringLiteral("/setup"));

    // "/" has no row in the table, so it must be handled before the test for a missing route. Its
    // frame is set before the wait for permissions.
    if (path == QLatin1String("/")) {
        result.frame = Frame::App;
        if (!inputs.permissionsReady)
            return result;
        return Resolution::redirect(landingPath(inputs.can, inputs.desktopHost));
    }
    if (path == QLatin1String("/settings"))
        return Resolution::redirect(QStringLiteral("/settings/general"), false);
    if (!route) {
        result.kind = Resolution::NotFound;
        return result;
    }

    result.frame = route->kind == RouteInfo::Till ? Frame::Full : Frame::App;
    result.route = route;
    // The frame and route are already filled in. Judging now could show the no-access notice to
    // someone whose permissions are still on their way.
    if (!inputs.permissionsReady)
        return result; // loading, in its frame
    result.kind = canOpenPath(path, inputs.can) ? Resolution::Show : Resolution::NoAccess;
    if (result.kind == Resolution::NoAccess && result.frame == Frame::Full)
        result.frame = Frame::Bare; // the till has no frame to hold the notice
    return result;
}

} // namespace tendaro
