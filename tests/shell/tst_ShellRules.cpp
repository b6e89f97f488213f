#include "shell/FuzzySearch.h"
#include "shell/Navigation.h"
#include "shell/NavigationState.h"
#include "shell/PathResolver.h"
#include "shell/RouteAccess.h"
#include "shell/Router.h"

#include <QTest>

using namespace tendaro;

// Lets the resolution table hold ResolveInputs in a column. The macro has to stand outside any
// namespace and name the type in full.
Q_DECLARE_METATYPE(tendaro::ResolveInputs)

namespace {

// Copies keys into the returned function, because that function may be called after the argument
// is gone.
CanFunction holding(const QStringList &keys)
{
    return [keys](const QString &key) { return keys.contains(key); };
}

CanFunction everything() { return [](const QString &) { return true; }; }

// Gives one line per group, such as "Stock: Products, Categories", so that a whole menu compares
// as a list, order included. An entry without children gives its title alone, and deeper levels
// are left out.
QStringList titles(const QList<NavEntry> &entries)
{
    QStringList list;
    for (const NavEntry &entry : entries) {
        QStringList childs;
        for (const NavEntry &child : entry.childs)
            childs << child.title;
        list << (childs.isEmpty() ? entry.title : entry.title + QStringLiteral(": ") + childs.join(QStringLiteral(", ")));
    }
    return list;
}

// An empty key list means every permission here, the reverse of holding({}), which grants none. A
// user short of rights therefore needs at least one key, such as readProducts.
ResolveInputs signedIn(const QStringList &keys = {}, bool desktop = true)
{
    ResolveInputs inputs;
    inputs.initialized = true;
    inputs.authenticated = true;
    inputs.businessReady = true;
    inputs.hasBusiness = true;
    inputs.permissionsReady = true;
    inputs.can = keys.isEmpty() ? everything() : holding(keys);
    inputs.desktopHost = desktop;
    return inputs;
}

} // namespace

class tst_ShellRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requiredPermission_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("permission"); // empty: none
        QTest::newRow("till") << "/pos" << "createSale";
        QTest::newRow("products") << "/stock/products" << "readProducts";
        QTest::newRow("categories") << "/stock/categories" << "readProducts";
        QTest::newRow("stock take") << "/stock/count" << "updateProduct";
        QTest::newRow("a path under a row") << "/stores/rfqs" << "readProcurement";
        QTest::newRow("deeper under a row") << "/admin/members/17" << "manageTeam";
        QTest::newRow("activity") << "/admin/activity" << "viewActivity";
        QTest::newRow("settings need nothing") << "/settings/appearance" << "";
        QTest::newRow("the letters of a row are not a prefix") << "/stock/countdown" << "";
        QTest::newRow("no row") << "/somewhere" << "";
    }

    void requiredPermission()
    {
        QFETCH(QString, path);
        QFETCH(QString, permission);
        QCOMPARE(tendaro::requiredPermission(path).value_or(QString()), permission);
        // Without keys, only a path that needs no permission opens; with just the row's own key,
        // each path must open.
        QCOMPARE(canOpenPath(path, holding({})), permission.isEmpty());
        QVERIFY(canOpenPath(path, holding({permission})));
    }

    // The rows fix an order of preference that is not the menu's: Reports wins over Expenses,
    // though the menu lists Expenses first. The till counts only on the desktop, so createSale
    // with readProducts lands on /pos there and on /stock/products elsewhere.
    void landingPath_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("landing");
        QTest::newRow("a cashier on the desktop sells") << QStringList{"createSale", "readProducts"} << true << "/pos";
        QTest::newRow("the same user outside the host") << QStringList{"createSale", "readProducts"} << false << "/stock/products";
        QTest::newRow("the till is never the web's landing") << QStringList{"createSale"} << false << "/settings/general";
        QTest::newRow("categories before the stock take") << QStringList{"updateProduct", "readProducts"} << false << "/stock/products";
        QTest::newRow("stock take") << QStringList{"updateProduct"} << true << "/stock/count";
        QTest::newRow("reports before expenses") << QStringList{"viewOwnReports"} << true << "/admin/reports";
        QTest::newRow("team") << QStringList{"manageTeam"} << true << "/admin/members";
        QTest::newRow("purchasing only") << QStringList{"readProcurement"} << true << "/stores/suppliers";
        // The settings need no permission, so even a user without keys has somewhere to land.
        QTest::newRow("nothing at all") << QStringList{} << true << "/settings/general";
    }

    void landingPath()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, desktop);
        QFETCH(QString, landing);
        QCOMPARE(tendaro::landingPath(holding(keys), desktop), landing);
    }

    void navigationTrimming_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("shown");
        const QStringList everything{"createSale", "readProducts", "updateProduct", "readProcurement", "viewOwnReports",
                                     "manageTeam"};
        QTest::newRow("everything") << everything << false
                                    << QStringList{"Till: POS, Sales", "Stock: Products, Stock take, Categories",
                                                   "Stores: Suppliers, Requisitions, Purchase orders, Claims, RFQs",
                                                   "Admin: Members, Expenses, Reports", "Settings: General, Appearance"};
        QTest::newRow("everything on the till's own store")
            << everything << true
            << QStringList{"Till: POS, Sales", "Stock: Products, Stock take, Categories",
                           "Stores: Suppliers, Requisitions, Purchase orders, Claims, RFQs",
                           "Admin: Members, Expenses, Reports, Sync", "Settings: General, Appearance"};
        QTest::newRow("the activity for owners and managers")
            << (everything + QStringList{"viewActivity"}) << false
            << QStringList{"Till: POS, Sales", "Stock: Products, Stock take, Categories",
                           "Stores: Suppliers, Requisitions, Purchase orders, Claims, RFQs",
                           "Admin: Members, Activity, Expenses, Reports", "Settings: General, Appearance"};
        QTest::newRow("reports without the team")
            << QStringList{"viewOwnReports"} << false << QStringList{"Admin: Expenses, Reports", "Settings: General, Appearance"};
        QTest::newRow("no purchasing, no stores group")
            << QStringList{"readProducts"} << false << QStringList{"Stock: Products, Categories", "Settings: General, Appearance"};
        QTest::newRow("nothing leaves the settings") << QStringList{} << false << QStringList{"Settings: General, Appearance"};
        QTest::newRow("the sync queue needs no permission")
            << QStringList{} << true << QStringList{"Admin: Sync", "Settings: General, Appearance"};
    }

    void navigationTrimming()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, local);
        QFETCH(QStringList, shown);
        QCOMPARE(titles(filterNavigation(navigationTree(), holding(keys), local)), shown);
    }

    // The sidebar lights the deepest entry that holds the path: the sales
    // list under the till is Sales alone, not POS as well.
    void theDeepestEntryIsTheActiveOne_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("active");
        QTest::newRow("the till") << "/pos" << "/pos" << true;
        QTest::newRow("the till on its sales list") << "/pos" << "/pos/sales" << false;
        QTest::newRow("the sales list") << "/pos/sales" << "/pos/sales" << true;
        QTest::newRow("a record under a list") << "/stock/products" << "/stock/products/p1" << true;
        QTest::newRow("another list") << "/pos/sales" << "/stock/products" << false;
    }

    void theDeepestEntryIsTheActiveOne()
    {
        QFETCH(QString, entry);
        QFETCH(QString, current);
        tendaro::NavigationState navigation;
        navigation.setCan([](const QString &) { return true; });
        QTEST(navigation.isActive(entry, current), "active");
    }

    // Admin has no path of its own, so only its entries are listed, while Settings has one and
    // stands before its entries. The third argument is left at its default, which keeps Sync out.
    void navigationSearchListIsFlatWithGroupsThatHavePaths()
    {
        const QList<NavEntry> flat = flattenForSearch(filterNavigation(navigationTree(), holding({"viewOwnReports"})));
        QStringList paths;
        for (const NavEntry &entry : flat)
            paths << entry.path;
        QCOMPARE(paths, (QStringList{"/admin/expenses", "/admin/reports", "/settings", "/settings/general",
                                     "/settings/appearance"}));
    }

    // The sidebar tells a divider from a link by a flag, not by reading the type.
    void dividersAreMarkedForTheViews()
    {
        NavEntry divider;
        divider.id = QStringLiteral("line");
        divider.type = QStringLiteral("divider");
        NavEntry item;
        item.id = QStringLiteral("sales");
        item.type = QStringLiteral("item");
        item.icon = navigationTree().first().icon;
        divider.icon = item.icon;
        NavEntry group = item;
        group.type = QStringLiteral("collapse");
        group.childs = {item, divider};
        const QVariantList values = navigationValues({group});
        QVERIFY(!values.first().toMap().value(QStringLiteral("divider")).toBool());
        const QVariantList childs = values.first().toMap().value(QStringLiteral("childs")).toList();
        QCOMPARE(childs.size(), 2);
        QVERIFY(!childs.at(0).toMap().value(QStringLiteral("divider")).toBool());
        QVERIFY(childs.at(1).toMap().value(QStringLiteral("divider")).toBool());
    }

    void everyIconKeyHasAPicture()
    {
        for (const NavEntry &entry : flattenForSearch(navigationTree()))
            QVERIFY(!navigationIcon(entry.icon).isEmpty());
        // The macro checks the type only, so the call is made again below to read the message. If
        // nothing were thrown, the test would already end here.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, navigationIcon(QStringLiteral("nowhere")));
        try {
            navigationIcon(QStringLiteral("nowhere"));
        } catch (const std::logic_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Icon nowhere not found in navigationIcons"));
        }
    }

    // Of the last two columns a row uses one: replace is compared for a redirect, frame for the
    // other kinds.
    void resolution_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<ResolveInputs>("inputs");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("frame");

        // With default inputs the session check is unfinished, so the user must wait and is not
        // yet sent to sign-in.
        ResolveInputs starting;
        ResolveInputs guest;
        guest.initialized = true;
        ResolveInputs noBusiness = signedIn();
        noBusiness.hasBusiness = false;
        ResolveInputs businessLoading = signedIn();
        businessLoading.businessReady = false;
        ResolveInputs permissionsLoading = signedIn();
        permissionsLoading.permissionsReady = false;
        const int bare = int(Frame::Bare), app = int(Frame::App), full = int(Frame::Full);

        QTest::newRow("session check still running") << "/stock/products" << starting << int(Resolution::Loading) << "" << true << bare;
        QTest::newRow("guest screen without a session") << "/login" << guest << int(Resolution::Show) << "" << true << bare;
        QTest::newRow("guest screen with a session follows redirect")
            << "/login?redirect=/stock/count" << signedIn() << int(Resolution::Redirect) << "/stock/count" << true << bare;
        // The value begins with a slash like a path, but // is followed by a host name in a URL,
        // so the target falls back to /.
        QTest::newRow("a redirect to another site is ignored")
            << "/login?redirect=//evil.example/x" << signedIn() << int(Resolution::Redirect) << "/" << true << bare;
        QTest::newRow("a redirect that is no path is ignored")
            << "/register?redirect=https://evil.example" << signedIn() << int(Resolution::Redirect) << "/" << true << bare;
        QTest::newRow("legal documents are public") << "/legal/privacy" << guest << int(Resolution::Show) << "" << true << bare;
        // The query x=1 is dropped; redirect carries /stock/count alone.
        QTest::newRow("no session goes to sign-in with the path alone")
            << "/stock/count?x=1" << guest << int(Resolution::Redirect) << "/login?redirect=/stock/count" << true << bare;
        QTest::newRow("setup needs only a session") << "/setup" << noBusiness << int(Resolution::Show) << "" << true << bare;
        QTest::newRow("no business goes to setup") << "/admin/reports" << noBusiness << int(Resolution::Redirect) << "/setup" << true << bare;
        // hasBusiness is true here, yet the result is to wait: the flag counts only once
        // businessReady is set, or a user could be sent to /setup too soon.
        QTest::newRow("business list still loading") << "/admin/reports" << businessLoading << int(Resolution::Loading) << "" << true << bare;
        QTest::newRow("the till is full window") << "/pos" << signedIn() << int(Resolution::Show) << "" << true << full;
        // The till is refused without the app frame, while /admin/members below is refused inside
        // it.
        QTest::newRow("the till without the right") << "/pos" << signedIn({"readProducts"}) << int(Resolution::NoAccess) << "" << true << bare;
        QTest::newRow("landing waits for permissions") << "/" << permissionsLoading << int(Resolution::Loading) << "" << true << app;
        QTest::newRow("landing on the desktop") << "/" << signedIn() << int(Resolution::Redirect) << "/pos" << true << bare;
        QTest::newRow("landing on the web") << "/" << signedIn({"readProducts"}, false) << int(Resolution::Redirect) << "/stock/products" << true << bare;
        // The one redirect in the table with replace false: /settings keeps its own history entry,
        // which the router then has to step over when going back.
        QTest::newRow("settings go on to general as a new entry")
            << "/settings" << signedIn() << int(Resolution::Redirect) << "/settings/general" << false << bare;
        QTest::newRow("a frame screen") << "/stock/products" << signedIn() << int(Resolution::Show) << "" << true << app;
        // These inputs grant every key, but that counts only once permissionsReady is set.
        QTest::newRow("access waits for permissions") << "/stock/products" << permissionsLoading << int(Resolution::Loading) << "" << true << app;
        QTest::newRow("no access") << "/admin/members" << signedIn({"readProducts"}) << int(Resolution::NoAccess) << "" << true << app;
        QTest::newRow("/stores itself is no screen") << "/stores" << signedIn() << int(Resolution::NotFound) << "" << true << bare;
        QTest::newRow("unknown path") << "/nowhere" << signedIn() << int(Resolution::NotFound) << "" << true << bare;
    }

    void resolution()
    {
        QFETCH(QString, location);
        QFETCH(ResolveInputs, inputs);
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(bool, replace);
        QFETCH(int, frame);
        // Cuts at the first question mark: in /login?redirect=/stock/count it stands at index 6,
        // giving /login and redirect=/stock/count. Without one, the path is the whole text and the
        // query is empty.
        const qsizetype mark = location.indexOf(QLatin1Char('?'));
        const QString path = mark < 0 ? location : location.left(mark);
        const QUrlQuery query(mark < 0 ? QString() : location.mid(mark + 1));
        const Resolution result = resolvePath(path, query, inputs);
        QCOMPARE(int(result.kind), kind);
        QCOMPARE(result.target, target);
        if (kind == int(Resolution::Redirect))
            QCOMPARE(result.replace, replace);
        else
            QCOMPARE(int(result.frame), frame);
    }

    void anAddedRouteIsUnknownUntilAddedThenCheckedLikeTheOthers()
    {
        const QString path = QStringLiteral("/dev/added");
        QCOMPARE(int(resolvePath(path, {}, signedIn()).kind), int(Resolution::NotFound));

        addRoute({path, QStringLiteral("Added"), QStringLiteral("AddedScreen"), RouteInfo::FrameScreen});
        const Resolution shown = resolvePath(path, {}, signedIn());
        QCOMPARE(int(shown.kind), int(Resolution::Show));
        QCOMPARE(int(shown.frame), int(Frame::App));
        QCOMPARE(shown.route->screen, QStringLiteral("AddedScreen"));
        ResolveInputs guest;
        guest.initialized = true;
        const Resolution signIn = resolvePath(path, {}, guest);
        QCOMPARE(int(signIn.kind), int(Resolution::Redirect));
        QCOMPARE(signIn.target, QStringLiteral("/login?redirect=/dev/added"));
        // Routes added later leave the ones already found where they are.
        for (int i = 0; i < 100; ++i)
            addRoute({QStringLiteral("/dev/more%1").arg(i), QString(), QStringLiteral("MoreScreen"), RouteInfo::FrameScreen});
        QCOMPARE(findRoute(path), shown.route);
        QCOMPARE(shown.route->path, path);
    }

    void routerKeepsOnlySeenPathsInItsHistory()
    {
        Router router;
        ResolveInputs guest;
        guest.initialized = true;
        router.setInputs(guest);
        QCOMPARE(router.location(), QStringLiteral("/login?redirect=/"));

        router.navigate(QStringLiteral("/stock/count"));
        QCOMPARE(router.location(), QStringLiteral("/login?redirect=/stock/count"));
        QCOMPARE(router.history().size(), 2);

        // Signing in follows the redirect in place of the sign-in entry.
        router.setInputs(signedIn());
        QCOMPARE(router.path(), QStringLiteral("/stock/count"));
        QCOMPARE(router.view(), Router::ScreenView);
        QCOMPARE(router.history(), (QStringList{"/login?redirect=/", "/stock/count"}));

        router.navigate(QStringLiteral("/settings"));
        QCOMPARE(router.history(), (QStringList{"/login?redirect=/", "/stock/count", "/settings", "/settings/general"}));
        // Back passes over "/settings", which would only lead on again.
        router.back();
        QCOMPARE(router.path(), QStringLiteral("/stock/count"));
        QVERIFY(router.canGoForward());
        router.forward();
        QCOMPARE(router.path(), QStringLiteral("/settings/general"));
        QVERIFY(!router.canGoForward());

        // A new path drops what lay ahead.
        router.back();
        router.navigate(QStringLiteral("/admin/reports"));
        QVERIFY(!router.canGoForward());
        QCOMPARE(router.history(), (QStringList{"/login?redirect=/", "/stock/count", "/admin/reports"}));
    }

    // Params belong to one history entry: going back to the sign-in entry, which was made without
    // them, gives an empty map.
    void routerCarriesParamsWithTheEntry()
    {
        Router router;
        ResolveInputs guest;
        guest.initialized = true;
        router.setInputs(guest);
        router.navigate(QStringLiteral("/verify"), {{QStringLiteral("phone"), QStringLiteral("0712345678")}});
        QCOMPARE(router.params().value(QStringLiteral("phone")).toString(), QStringLiteral("0712345678"));
        router.back();
        QVERIFY(router.params().isEmpty());
    }

    // Lower is better. These scores are the mistakes divided by the query length, plus 0.01 for
    // each place the match lies from the start: orders begins at index 9 of Purchase orders, 0.09;
    // prodcts has one mistake in 7 letters, 1/7; stack has one in 5, 0.2; take begins at index 6,
    // 0.06.
    void fuzzyScore_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("score"); // -1: dropped
        QTest::newRow("exact at the start") << "prod" << "Products" << 0.0;
        QTest::newRow("letter case ignored") << "PRODUCTS" << "Products" << 0.0;
        QTest::newRow("further in the title") << "orders" << "Purchase orders" << 0.09;
        QTest::newRow("one letter missing") << "prodcts" << "Products" << 1.0 / 7.0;
        QTest::newRow("one letter wrong") << "stack" << "Stock take" << 0.2;
        QTest::newRow("too many mistakes") << "xyzzy" << "Products" << -1.0;
        QTest::newRow("too far in") << "take" << "Stock take" << 0.06;
    }

    void fuzzyScore()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(double, score);
        const std::optional<double> got = tendaro::fuzzyScore(query, title);
        // A query that fits badly still gets a score, one above kFuzzyThreshold, so a value is
        // expected even for xyzzy.
        QVERIFY(got.has_value());
        if (score < 0)
            QVERIFY2(*got > kFuzzyThreshold, qPrintable(QString::number(*got)));
        else
            QVERIFY2(qAbs(*got - score) < 1e-9, qPrintable(QString::number(*got)));
    }

    void fuzzySearchOrdersAndCaps()
    {
        // Eleven titles, at indexes 1 to 11, start with "ca", one more than the cap lets through.
        // Claims at index 0 does not contain it, so the first result must be 1.
        const QList<QString> names{"Claims", "Categories", "Cash", "Cart", "Card", "Case", "Cast", "Cat", "Cats",
                                   "Catalogue", "Catch", "Cate", "Purchase orders"};
        // Every title starting with "ca" scores 0: the list order holds, ten at most.
        const QList<int> found = fuzzySearch(QStringLiteral("ca"), names);
        QCOMPARE(found.size(), kFuzzyMaxResults);
        QCOMPARE(found.first(), 1);
        QVERIFY(fuzzySearch(QString(), names).isEmpty());
        // Results are positions in names, not titles or scores: 12 is Purchase orders.
        QCOMPARE(fuzzySearch(QStringLiteral("orders"), names), QList<int>{12});
    }

    // Matching ignores letter case, but the pieces keep the title's own letters and, joined in
    // order, give the title back. A match at either end leaves no empty piece, so two matches and
    // the text between them make three.
    void queryOccurrencesAreMarked()
    {
        const auto pieces = markOccurrences(QStringLiteral("Stock take stock"), QStringLiteral("STOCK"));
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces.at(0), std::make_pair(QStringLiteral("Stock"), true));
        QCOMPARE(pieces.at(1), std::make_pair(QStringLiteral(" take "), false));
        QCOMPARE(pieces.at(2), std::make_pair(QStringLiteral("stock"), true));
    }
};

QTEST_GUILESS_MAIN(tst_ShellRules)
#include "tst_ShellRules.moc"
