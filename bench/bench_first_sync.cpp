// The first synchronisation of a new till: a shop of many products on the
// reference service (its own process, SQLite, on loopback) and a till with
// an empty database signing in and pulling everything into its store, the
// catalogue included. It prints the time to the first products usable and
// to the whole catalogue, beside a floor (one bare GET of all the changes),
// and the till side's resident memory: at its peak, once the catalogue is
// in, and after the heap's free pages are given back.
//
//   (cd build-release && bench/bench_first_sync [products])

#include "BareGet.h"
#include "ShopService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "store/LocalShopStore.h"
#include "store/SyncEngine.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>

using namespace tendaro;
using namespace tendaro::bench;
using tendaro::testing::run;

namespace {

// Everything since the beginning, as a till that does not page asks for it.
QUrlQuery everything()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("since"), QString::fromLatin1(SyncEngine::kFirstCursor));
    query.addQueryItem(QStringLiteral("entity_types"), QString::fromLatin1(ApiCatalogue::kSyncEntityTypes));
    return query;
}

int countProducts(ShopStore &store)
{
    ListQuery query;
    query.page = 1;
    query.pageSize = 1;
    return run(store.listProducts(query)).meta.total;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;

    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-first-sync-XXXXXX"));
    const QString serviceDir = work.filePath(QStringLiteral("service"));
    const QString tillDir = work.filePath(QStringLiteral("till"));
    QDir().mkpath(serviceDir);
    QDir().mkpath(tillDir);
    QElapsedTimer seeding;
    seeding.start();
    const QString business = seedShop(serviceDir, products);
    std::printf("%-48s %8.1f s\n", "seeded the shop", seeding.elapsed() / 1000.0);

    ServiceProcess service;
    if (!service.start(serviceDir)) {
        std::fprintf(stderr, "bench_first_sync: the service did not start\n");
        return 1;
    }
    const QUrl base = service.baseUrl();

    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session(settings, secrets);
    ApiClient client(session, base);
    ApiCatalogue api(client);
    ManualNetworkState network(true);
    QJsonObject tokens;
    try {
        tokens = run(api.login(service::kDemoPhone, kShopPassword), 60000);
    } catch (...) {
    }
    if (tokens.isEmpty()) {
        std::fprintf(stderr, "bench_first_sync: could not sign in\n");
        return 1;
    }
    session.setAccessToken(tokens.value(QStringLiteral("access_token")).toString());
    session.setRefreshToken(tokens.value(QStringLiteral("refresh_token")).toString());
    session.setCurrentBusinessId(business);

    // The floor: the whole of the changes in one bare GET.
    QNetworkAccessManager bare;
    QElapsedTimer floorTimer;
    floorTimer.start();
    const qsizetype bareBytes
        = bareGet(bare, base, QStringLiteral("/sync/changes/"), everything(), session.accessToken(), business).size();
    const double floorSeconds = floorTimer.nsecsElapsed() / 1e9;

    SqlBridge bridge(tillDir);
    const double before = statusMb("VmRSS:");
    resetPeak();
    auto store = std::make_unique<LocalShopStore>(bridge, LocalShopStore::openDatabase(bridge), api, network);

    // Watches the catalogue while the pull runs: when the first products can be sold.
    QElapsedTimer syncTimer;
    double firstUsable = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (firstUsable < 0 && countProducts(*store) > 0)
            firstUsable = syncTimer.nsecsElapsed() / 1e9;
    });
    syncTimer.start();
    watch.start();
    run(store->sync(), 600000);
    const double whole = syncTimer.nsecsElapsed() / 1e9;
    watch.stop();
    const int arrived = countProducts(*store);
    const double peak = statusMb("VmHWM:");
    const double after = statusMb("VmRSS:");
    const double trimmed = residentAfterTrim();

    std::printf("%-48s %8d of %d\n", "products in the till's catalogue", arrived, products);
    std::printf("%-48s %8.2f s (%.1f MB)\n", "floor: one bare GET of all the changes", floorSeconds, bareBytes / 1048576.0);
    std::printf("%-48s %8.2f s\n", "sign-in to the first products usable", firstUsable < 0 ? whole : firstUsable);
    std::printf("%-48s %8.2f s, %.1fx the floor\n", "sign-in to the whole catalogue in", whole, whole / floorSeconds);
    std::printf("%-48s %8.0f MB\n", "resident memory before", before);
    std::printf("%-48s %8.0f MB\n", "resident memory at its peak", peak);
    std::printf("%-48s %8.0f MB, %.0f B per product\n", "resident memory once the catalogue is in", after,
                (after - before) * 1048576.0 / qMax(1, arrived));
    std::printf("%-48s %8.0f MB\n", "resident memory after giving back free pages", trimmed);
    return arrived >= products ? 0 : 1;
}
