#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Error.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// One till: its own database file and session, against the shared service.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ApiClient client;
    ApiCatalogue api {client};
    ManualNetworkState network {true};
    QString address;
    std::unique_ptr<LocalShopStore> store;

    explicit Till(const QUrl &base)
        : client(session, base)
    {
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    HeldCart hold(const QString &name)
    {
        HeldCart cart;
        cart.name = name;
        cart.body = QJsonObject {{"lines",
                                     QJsonArray {QJsonObject {{"key", "p1"}, {"name", "Sukari"},
                                         {"quantity_milli", 2000}, {"unit_price", "165.00"}}}},
            {"total_cents", 33000}, {"items", 2}};
        return run(store->holdCart(cart));
    }
    QStringList names()
    {
        QStringList list;
        for (const HeldCart &cart : run(store->heldCarts()))
            list << cart.name;
        return list;
    }
};

} // namespace

// Two tills of one shop sharing held carts through the real service: one
// resumes, the other drops it at its next pull, and a claim that comes
// second is refused without losing the sale the cashier has now.
class tst_SharedHeldSales : public QObject
{
    Q_OBJECT

    std::unique_ptr<service::TestService> m_service;

private Q_SLOTS:
    void init() { m_service = std::make_unique<service::TestService>(&service::TestService::exposeCodes); }
    void cleanup() { m_service.reset(); }

    void twoTillsShareTheirHeldCarts()
    {
        Till first(m_service->baseUrl());
        const QJsonObject registered
            = run(first.api.registerAccount("Amina Wekesa", "0711222333", "", "secret-pass-1"));
        const QJsonObject verified
            = run(first.api.verifyRegistration("0711222333", registered.value("otp").toString()));
        first.session.setAccessToken(verified.value("access_token").toString());
        const Business business = run(first.api.createBusiness({{"name", "Duka la Amina"}}));
        first.session.setCurrentBusinessId(business.id);
        Till second(m_service->baseUrl());
        second.session.setAccessToken(first.session.accessToken());
        second.session.setCurrentBusinessId(business.id);

        // Not shared: the cart stays on its till and nothing goes up.
        first.hold("Own till only");
        QCOMPARE(run(first.store->pendingCount()), 0);
        const HeldCart own = run(first.store->heldCarts()).value(0);
        QVERIFY(own.here && !own.shared);

        QVERIFY(run(first.api.updateBusiness(business.id, {{"share_held_sales", true}})).share_held_sales);
        first.store->setShareHeldCarts(true);
        second.store->setShareHeldCarts(true);
        first.hold("Mama Otieno");
        first.hold("Kamau");
        run(first.store->sync());
        QCOMPARE(run(first.store->pendingCount()), 0);
        QSignalSpy changed(second.store.get(), &ShopStore::heldCartsChanged);
        run(second.store->sync());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(second.names(), QStringList({"Mama Otieno", "Kamau"}));
        const HeldCart mama = run(second.store->heldCarts()).value(0);
        QVERIFY(!mama.here && mama.shared);
        QCOMPARE(mama.body.value("total_cents").toInt(), 33000);

        // Another till's cart is claimed on the service: offline, it waits.
        second.network.setOnline(false);
        try {
            run(second.store->resumeHeldCart(mama.id));
            QFAIL("resumed offline");
        } catch (const NeedsConnectionError &) {
        }
        QCOMPARE(second.names().size(), 2);
        second.network.setOnline(true);
        const std::optional<HeldCart> resumed = run(second.store->resumeHeldCart(mama.id));
        QVERIFY(resumed);
        QCOMPARE(resumed->body.value("lines").toArray().size(), 1);
        QCOMPARE(second.names(), QStringList({"Kamau"}));
        // The holding till sees it gone after its pull; a claim of it now is refused.
        run(first.store->sync());
        QCOMPARE(first.names(), QStringList({"Own till only", "Kamau"}));
        QVERIFY(!run(first.api.resumeHeldSale(mama.id, QStringLiteral("another-till"))));

        // Kamau resumed on both tills at once: the holding till offline, the other online first.
        const QString kamau = run(second.store->heldCarts()).value(0).id;
        first.network.setOnline(false);
        const std::optional<HeldCart> offline
            = run(first.store->resumeHeldCart(run(first.store->heldCarts()).value(1).id));
        QVERIFY(offline);
        QCOMPARE(offline->name, QStringLiteral("Kamau"));
        QVERIFY(run(second.store->resumeHeldCart(kamau)));
        first.network.setOnline(true);
        QSignalSpy taken(first.store.get(), &ShopStore::heldCartTaken);
        run(first.store->sync());
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken.first().first().toString(), QStringLiteral("Kamau"));
        QCOMPARE(run(first.store->pendingCount()), 0);
        QCOMPARE(first.names(), QStringList({"Own till only"}));
    }
};

QTEST_GUILESS_MAIN(tst_SharedHeldSales)
#include "tst_SharedHeldSales.moc"
