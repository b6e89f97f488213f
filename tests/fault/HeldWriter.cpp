// A till that only holds carts, for the kill test: each cart is put aside
// through the till's own held sales on a real database, and the writer says
// so once the hold has returned, until it is killed.
//
//   tendaro_held_writer DIR seed           a few products, then exits
//   tendaro_held_writer DIR hold RANDOM    holds carts until killed
//   tendaro_held_writer DIR resume         resumes every held cart, then exits
//
// Lines written: "ready", "held NAME TOTAL_CENTS" once the hold has
// returned, "resumed NAME TOTAL_CENTS LINES" for each cart taken back.

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "pos/TillModel.h"
#include "store/LocalShopStore.h"

#include <QApplication>
#include <QCoroTask>
#include <QRandomGenerator>

#include <cstdio>

using namespace tendaro;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: tendaro_held_writer DIR seed | DIR hold RANDOM | DIR resume\n", stderr);
        return 2;
    }
    SqlBridge bridge(args[1]);
    const QString address = LocalShopStore::openDatabase(bridge);
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session(settings, secrets);
    session.setCurrentBusinessId(QStringLiteral("b-hold"));
    ApiClient client(session, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    ApiCatalogue api(client);
    ManualNetworkState network(false);
    LocalShopStore store(bridge, address, api, network);

    if (args[2] == QLatin1String("seed")) {
        for (int i = 0; i < 6; ++i)
            QCoro::waitFor(store.createProduct({{"name", QStringLiteral("Item %1").arg(i)},
                {"price", QStringLiteral("%1.50").arg(10 + 7 * i)}, {"stock_qty", 100}}));
        say(QStringLiteral("seeded"));
        return 0;
    }

    TillModel till;
    Business business;
    business.id = QStringLiteral("b-hold");
    business.name = QStringLiteral("Kill shop");
    till.setBusiness(business, business.id);
    till.setStore(&store);
    QCoro::waitFor(till.held()->reload());
    CartModel &cart = *till.cart();

    if (args[2] == QLatin1String("resume")) {
        const QList<HeldCart> carts = till.held()->carts();
        for (const HeldCart &held : carts) {
            if (!QCoro::waitFor(till.held()->resumeNow(held.id)))
                return 4;
            say(QStringLiteral("resumed %1 %2 %3").arg(held.name).arg(cart.priced().total).arg(cart.count()));
            till.clearCart();
        }
        return 0;
    }

    const QList<Product> products = QCoro::waitFor(store.listProducts(ListQuery {})).rows;
    if (products.isEmpty())
        return 3;
    QRandomGenerator random(args.value(3).toUInt());
    say(QStringLiteral("ready"));
    for (int n = 0;; ++n) {
        const int lines = 1 + int(random.bounded(4));
        for (int i = 0; i < lines; ++i) {
            const Product &product = products.at(random.bounded(products.size()));
            for (int q = 0, count = 1 + int(random.bounded(3)); q < count; ++q)
                cart.add(product);
        }
        if (random.bounded(2) == 0)
            cart.setLineDiscount(0, Discount::percent(500 + 100 * random.bounded(10)), QStringLiteral("Regular"));
        if (random.bounded(3) == 0)
            cart.setCartDiscount(Discount::amount(100 + random.bounded(500)), QStringLiteral("Round it"));
        const qint64 total = cart.priced().total;
        const QString name = QStringLiteral("cart-%1-%2").arg(random.generate()).arg(n);
        if (!QCoro::waitFor(till.held()->hold(name)) || !cart.isEmpty())
            return 5;
        say(QStringLiteral("held %1 %2").arg(name).arg(total));
    }
}
