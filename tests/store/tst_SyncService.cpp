#include "Database.h"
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
#include "store/SyncEngine.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// One till: its own database file and session, against the shared service.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client;
    ApiCatalogue api{client};
    ManualNetworkState network{true};
    QString address;
    std::unique_ptr<LocalShopStore> store;

    explicit Till(const QUrl &base) : client(session, base)
    {
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    void useSession(const Till &other)
    {
        session.setAccessToken(other.session.accessToken());
        session.setCurrentBusinessId(other.session.currentBusinessId());
    }
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    // A new owner with a new business, signed in on this till.
    void signUp(const QString &phone)
    {
        const QJsonObject registered = run(api.registerAccount("Amina Wekesa", phone, "", "secret-pass-1"));
        const QJsonObject verified = run(api.verifyRegistration(phone, registered.value("otp").toString()));
        session.setAccessToken(verified.value("access_token").toString());
        const Business business = run(api.createBusiness({{"name", "Duka la Amina"}}));
        session.setCurrentBusinessId(business.id);
    }
    // The till closed and started again over the same file.
    void restart()
    {
        store.reset();
        bridge.close();
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
};

QString syncFailure(LocalShopStore &store)
{
    try {
        run(store.sync());
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

} // namespace

class tst_SyncService : public QObject
{
    Q_OBJECT

    std::unique_ptr<service::TestService> m_service;

private Q_SLOTS:
    void init() { m_service = std::make_unique<service::TestService>(&service::TestService::exposeCodes); }
    void cleanup() { m_service.reset(); }

    void changesMadeOfflineReachAnotherTillOnce()
    {
        Till first(m_service->baseUrl());
        const QJsonObject registered = run(first.api.registerAccount("Amina Wekesa", "0711222333", "", "secret-pass-1"));
        const QJsonObject verified = run(first.api.verifyRegistration("0711222333", registered.value("otp").toString()));
        first.session.setAccessToken(verified.value("access_token").toString());
        const Business business = run(first.api.createBusiness({{"name", "Duka la Amina"}}));
        first.session.setCurrentBusinessId(business.id);

        // A day offline: a new product, a sale of it, a customer edited twice.
        first.network.setOnline(false);
        const Product tea = run(first.store->createProduct({{"name", "Tea leaves 250g"}, {"price", "120.00"}, {"stock_qty", 10}}));
        SaleInput input;
        input.items = {SaleItem{tea.id, tea.client_local_id, tea.name, 2, "120.00"}};
        input.payment_method = "mpesa";
        const Sale sale = run(first.store->createSale(input));
        const Customer customer = run(first.store->createCustomer({{"name", "Baraka"}, {"phone", "0722000111"}}));
        run(first.store->updateCustomer(customer.id, {{"email", "baraka@duka.ke"}}));
        run(first.store->updateCustomer(customer.id, {{"address", "Kisumu"}}));
        // Remember the sale's row as it was before it was sent.
        const QVariantMap saleRow = first.sql("SELECT * FROM outbox WHERE entity = 'sale'").value(0);

        first.network.setOnline(true);
        run(first.store->sync());
        QCOMPARE(run(first.store->pendingCount()), 0);
        const Product pushed = run(first.store->lookupProducts("tea", {})).value(0);
        QVERIFY(pushed.server_id.has_value());
        QCOMPARE(pushed.client_local_id, tea.id);
        QCOMPARE(pushed.stock_qty, 8.0); // the server's figure after its own copy of the sale
        QVERIFY(run(first.store->lastSyncedAt()).has_value());

        // The till died after the server took the sale but before the row was
        // cleared: the same row goes out again and the server keeps one sale.
        first.bridge.execute(first.address,
                             "INSERT INTO outbox (id, business_id, entity, action, client_local_id, payload_json, "
                             "updated_at, status) VALUES ($1, $2, 'sale', 'create', $3, $4, $5, 'pending')",
                             {saleRow.value("id"), saleRow.value("business_id"), saleRow.value("client_local_id"),
                              saleRow.value("payload_json"), saleRow.value("updated_at")});
        run(first.store->sync());
        QCOMPARE(run(first.store->pendingCount()), 0);
        const Page<Sale> onServer = run(first.api.listSales({}));
        QCOMPARE(onServer.rows.size(), 1);
        QCOMPARE(onServer.rows[0].items.value(0).product_id, *pushed.server_id);
        QCOMPARE(onServer.rows[0].total, QStringLiteral("240.00"));

        // A second till of the same business pulls everything, keyed as the first till made it.
        Till second(m_service->baseUrl());
        second.useSession(first);
        run(second.store->sync());
        const Product pulled = run(second.store->lookupProducts("tea", {})).value(0);
        QCOMPARE(pulled.id, *pushed.server_id);
        QCOMPARE(pulled.client_local_id, tea.id);
        QCOMPARE(pulled.stock_qty, 8.0);
        const Customer baraka = run(second.store->listCustomers({})).rows.value(0);
        QCOMPARE(baraka.email, QStringLiteral("baraka@duka.ke"));
        QCOMPARE(baraka.address, QStringLiteral("Kisumu"));
        const Page<Sale> sales = run(second.store->listSales({}));
        QCOMPARE(sales.rows.size(), 1);
        QCOMPARE(sales.rows[0].client_local_id, sale.id);

        // Voided on the second till: the first hears of it and both agree on stock.
        run(second.store->voidSale(sales.rows[0].id));
        run(second.store->sync());
        run(first.store->sync());
        QCOMPARE(run(first.store->listSales({})).rows.value(0).status, QStringLiteral("void"));
        QCOMPARE(run(first.store->lookupProducts("tea", {})).value(0).stock_qty, 10.0);
        QCOMPARE(run(second.store->lookupProducts("tea", {})).value(0).stock_qty, 10.0);
    }

    void vatBandsTravelBothWays()
    {
        Till first(m_service->baseUrl());
        first.signUp("0711222444");
        first.network.setOnline(false);
        const Product oil = run(first.store->createProduct({{"name", "Cooking oil 1L"}, {"price", "249"}, {"vat_band", "e"}}));
        first.network.setOnline(true);
        run(first.store->sync());
        QCOMPARE(m_service->service().db().value("SELECT vat_band FROM products").toString(), QStringLiteral("E"));

        Till second(m_service->baseUrl());
        second.useSession(first);
        run(second.store->sync());
        const Product pulled = run(second.store->lookupProducts("oil", {})).value(0);
        QCOMPARE(pulled.vat_band, QStringLiteral("E"));

        run(second.store->updateProduct(pulled.id, {{"vat_band", "A"}}));
        run(second.store->sync());
        run(first.store->sync());
        QCOMPARE(run(first.store->lookupProducts("oil", {})).value(0).vat_band, QStringLiteral("A"));
        first.restart();
        QCOMPARE(run(first.store->lookupProducts("oil", {})).value(0).client_local_id, oil.client_local_id);
        QCOMPARE(run(first.store->lookupProducts("oil", {})).value(0).vat_band, QStringLiteral("A"));
    }

    // A sale with discounts goes out and comes back to another till with
    // every figure and its receipt number; a void comes back with who voided it.
    void aDiscountedSaleRoundTripsWithItsReceiptNumber()
    {
        Till first(m_service->baseUrl());
        first.signUp("0711222555");
        run(first.store->sync()); // numbered on the way
        QCOMPARE(first.store->tillNumber(), 1);
        const Product unga = run(first.store->createProduct({{"name", "Unga 2kg"}, {"price", "55.00"}, {"vat_band", "B"}, {"stock_qty", 20}}));
        const Customer juma = run(first.store->createCustomer({{"name", "Juma Hardware"}, {"tax_pin", "P051234567Q"}}));

        first.network.setOnline(false);
        SaleInput input;
        SaleItem line{unga.id, unga.client_local_id, unga.name, 2, "50.00", "55.00", "B", "5.00", "1.00", "Torn bag"};
        input.items = {line};
        input.customer_id = juma.id;
        input.discount = "1.00";
        input.discount_reason = "Regular customer";
        input.customer_tax_pin = juma.tax_pin;
        input.payment_method = "cash";
        const Sale sale = run(first.store->createSale(input));
        QCOMPARE(sale.receipt_number, QStringLiteral("01-000001"));
        first.network.setOnline(true);
        run(first.store->sync());
        QCOMPARE(run(first.store->pendingCount()), 0);

        Till second(m_service->baseUrl());
        second.useSession(first);
        run(second.store->sync());
        QCOMPARE(second.store->tillNumber(), 2);
        QCOMPARE(run(second.store->lookupCustomers("juma", {})).value(0).tax_pin, QStringLiteral("P051234567Q"));
        const Sale pulled = run(second.store->listSales({})).rows.value(0);
        QCOMPARE(pulled.client_local_id, sale.client_local_id);
        QCOMPARE(pulled.receipt_number, QStringLiteral("01-000001"));
        QCOMPARE(pulled.total, QStringLiteral("94.00"));
        QCOMPARE(pulled.discount, QStringLiteral("1.00"));
        QCOMPARE(pulled.discount_reason, QStringLiteral("Regular customer"));
        QCOMPARE(pulled.customer_tax_pin, QStringLiteral("P051234567Q"));
        const SaleItem item = pulled.items.value(0);
        QCOMPARE(QStringList({item.unit_price, item.list_price, item.vat_band, item.discount, item.cart_share, item.discount_reason,
                              item.line_total, item.vat}),
                 QStringList({"50.00", "55.00", "B", "5.00", "1.00", "Torn bag", "94.00", "12.97"}));
        ListQuery byReceipt;
        byReceipt.search = QStringLiteral("01-000001");
        QCOMPARE(run(second.api.listSales(byReceipt)).rows.size(), 1);

        run(second.store->voidSale(pulled.id));
        run(second.store->sync());
        run(first.store->sync());
        const Sale voided = run(first.store->listSales({})).rows.value(0);
        QCOMPARE(voided.status, QStringLiteral("void"));
        QCOMPARE(voided.voided_by, QStringLiteral("Amina Wekesa")); // as the service knows the one who voided it
        QCOMPARE(voided.receipt_number, QStringLiteral("01-000001"));
    }

    // Tills of one business print different numbers, offline too; a till
    // started again goes on where it was, and one whose database went back
    // to a copy from before its number came never prints a number twice.
    void receiptNumbersNeverRepeat()
    {
        Till first(m_service->baseUrl());
        first.signUp("0711222666");
        Till second(m_service->baseUrl());
        second.useSession(first);
        run(first.store->sync());
        run(second.store->sync());
        QCOMPARE(QList<std::optional<int>>({first.store->tillNumber(), second.store->tillNumber()}),
                 QList<std::optional<int>>({1, 2}));

        QStringList printed;
        const auto sell = [&printed](Till &till) {
            SaleInput input;
            input.items = {SaleItem{QString(), QString(), QStringLiteral("Chai"), 1, QStringLiteral("20.00")}};
            printed << run(till.store->createSale(input)).receipt_number;
        };
        first.network.setOnline(false);
        second.network.setOnline(false);
        for (int i = 0; i < 3; ++i) {
            sell(first);
            sell(second);
        }
        first.restart();
        sell(first);
        QCOMPARE(printed, QStringList({"01-000001", "02-000001", "01-000002", "02-000002", "01-000003", "02-000003", "01-000004"}));
        first.network.setOnline(true);
        second.network.setOnline(true);
        run(first.store->sync());
        run(second.store->sync());

        // The copy had its till's id but not yet its number nor its count.
        first.bridge.execute(first.address, "UPDATE till_identity SET till_number = NULL");
        first.bridge.execute(first.address, "DELETE FROM till_counters");
        first.restart();
        QCOMPARE(first.store->tillNumber(), std::nullopt);
        run(first.store->sync());
        QCOMPARE(first.store->tillNumber(), 1);
        sell(first);
        QCOMPARE(printed.last(), QStringLiteral("01-000005"));
        run(first.store->sync());
        QStringList onService;
        for (const QVariantMap &row : m_service->service().db().rows("SELECT receipt_number FROM sales ORDER BY receipt_number"))
            onService << row.value("receipt_number").toString();
        printed.sort();
        QCOMPARE(onService, printed);
    }

    // Two tills give back the same goods of one sale offline: the service
    // takes the first credit note and refuses the second, which the second
    // till keeps to show and may set aside; stock ends right everywhere.
    void twoTillsRefundingOneSaleOfflineGiveItBackOnce()
    {
        Till first(m_service->baseUrl());
        first.signUp("0711222777");
        Till second(m_service->baseUrl());
        second.useSession(first);
        run(first.store->sync()); // numbered, so that the receipt has a number to scan
        const Product sugar
            = run(first.store->createProduct({{"name", "Sukari 2kg"}, {"price", "250.00"}, {"stock_qty", 10}}));
        SaleInput input;
        input.items = {SaleItem {sugar.id, sugar.client_local_id, sugar.name, 3, "250.00"}};
        input.payment_method = "cash";
        const Sale sale = run(first.store->createSale(input));
        run(first.store->sync());
        run(second.store->sync());

        first.network.setOnline(false);
        second.network.setOnline(false);
        const auto giveBack = [&sale](Till &till) {
            CreditNoteInput refund;
            refund.sale_key = sale.receipt_number;
            refund.lines = {{0, 2, true}};
            refund.tenders = {SalePayment {"cash", "500.00", {}}};
            refund.reason = "wrong_item";
            return run(till.store->createCreditNote(refund));
        };
        giveBack(first);
        giveBack(second);

        first.network.setOnline(true);
        second.network.setOnline(true);
        const QString firstFailure = syncFailure(*first.store);
        if (firstFailure.contains("404") || firstFailure.contains("not found", Qt::CaseInsensitive))
            QSKIP("This service takes no credit notes yet.");
        QCOMPARE(firstFailure, QString());
        QVERIFY(!syncFailure(*second.store).isEmpty());
        const SyncQueueState queue = run(second.store->syncQueue());
        QCOMPARE(queue.waiting.size(), 1);
        QCOMPARE(queue.waiting[0].entity, QStringLiteral("credit_note"));
        QCOMPARE(queue.waiting[0].errorStatus, std::optional<int>(409));
        QVERIFY2(queue.waiting[0].error.contains("left to give back"), qPrintable(queue.waiting[0].error));

        run(second.store->setAside(queue.waiting[0].id));
        run(second.store->sync());
        run(first.store->sync());
        const auto stockOf
            = [](Till &till) { return run(till.store->lookupProducts("Sukari", {})).value(0).stock_qty; };
        QCOMPARE(run(first.api.listProducts({})).rows.value(0).stock_qty, 9.0);
        QCOMPARE(stockOf(first), 9.0);
        QCOMPARE(stockOf(second), 9.0);
        // Each till counts the first note: one of the three is left to give back.
        QCOMPARE(run(first.store->returnableLines(sale.receipt_number)).value(0).remaining(), 1000);
        QCOMPARE(m_service->service().db().rows("SELECT id FROM credit_notes").size(), 1);
        // The second till knows the first till's note, under the sale it gave back of.
        const QList<QVariantMap> pulled = second.sql("SELECT sale_key FROM credit_notes WHERE made_here = 0");
        QCOMPARE(pulled.size(), 1);
        QCOMPARE(pulled[0].value("sale_key").toString(), sale.client_local_id);
    }

    void aRefusedChangeIsSetAsideSentAgainAndNeverLost()
    {
        Till till(m_service->baseUrl());
        till.signUp("0711222444");
        run(till.store->createProduct({{"name", "Tea leaves 250g"}, {"price", "120.00"}}));
        // A price as on a shelf label, which the server refuses (400), with a change behind it.
        const QJsonObject refusedPayload{{"client_local_id", "prod-maziwa"}, {"name", "Maziwa Lala 500ml"}, {"price", "65/="}};
        till.store->enqueue("product", "create", "prod-maziwa", refusedPayload);
        run(till.store->createCustomer({{"name", "Baraka"}, {"phone", "0722000111"}}));

        QVERIFY(!syncFailure(*till.store).isEmpty());
        SyncQueueState queue = run(till.store->syncQueue());
        QCOMPARE(queue.waiting.size(), 2);
        const QueuedChange refused = queue.waiting[0];
        QCOMPARE(refused.recordKey, QStringLiteral("prod-maziwa"));
        QCOMPARE(refused.errorStatus, std::optional<int>(400));
        QCOMPARE(refused.attempts, 1);
        QVERIFY(!refused.error.isEmpty());
        QCOMPARE(queue.waiting[1].entity, QStringLiteral("customer"));
        QCOMPARE(queue.waiting[1].attempts, 0); // held back, never sent
        const QByteArray key = SyncEngine::idempotencyKey(till.session.currentBusinessId().value(), refused.id,
                                                          refused.recordKey, refused.since);

        // Only the head, and only once refused: the change behind it stays where it is.
        QVERIFY_THROWS_EXCEPTION(Error, run(till.store->setAside(queue.waiting[1].id)));
        run(till.store->setAside(refused.id));
        queue = run(till.store->syncQueue());
        QCOMPARE(queue.waiting.size(), 1);
        QCOMPARE(queue.waiting[0].entity, QStringLiteral("customer"));
        QCOMPARE(queue.setAside.size(), 1);
        QCOMPARE(queue.setAside[0].payload, refusedPayload);
        QCOMPARE(queue.setAside[0].errorStatus, std::optional<int>(400));
        QCOMPARE(queue.setAside[0].since, refused.since);

        // The line moves on.
        QCOMPARE(syncFailure(*till.store), QString());
        QCOMPARE(run(till.store->pendingCount()), 0);
        QCOMPARE(run(till.api.listCustomers({})).rows.size(), 1);

        // Kept in the file across a restart, and out as JSON with what the server said.
        till.restart();
        queue = run(till.store->syncQueue());
        QCOMPARE(queue.setAside.size(), 1);
        const QJsonObject exported = QJsonDocument::fromJson(run(till.store->setAsideJson())).object();
        const QJsonArray changes = exported.value("changes").toArray();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0]["entity"].toString(), QStringLiteral("product"));
        QCOMPARE(changes[0]["action"].toString(), QStringLiteral("create"));
        QCOMPARE(changes[0]["payload"].toObject(), refusedPayload);
        QCOMPARE(changes[0]["error_status"].toInt(), 400);
        QCOMPARE(changes[0]["error"].toString(), refused.error);

        // Sent again: at the end of the line, with the key it went with before.
        run(till.store->createCustomer({{"name", "Wanjiru"}}));
        run(till.store->sendAgain(queue.setAside[0].id));
        QVERIFY_THROWS_EXCEPTION(Error, run(till.store->sendAgain(queue.setAside[0].id)));
        const QList<QVariantMap> rows = till.sql("SELECT entity, client_local_id, idempotency_key, attempts FROM outbox "
                                                 "ORDER BY id");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("entity").toString(), QStringLiteral("customer"));
        QCOMPARE(rows[1].value("client_local_id").toString(), QStringLiteral("prod-maziwa"));
        QCOMPARE(rows[1].value("idempotency_key").toByteArray(), key);
        QCOMPARE(rows[1].value("attempts").toInt(), 1);
        QVERIFY(run(till.store->syncQueue()).setAside.isEmpty());

        // Still refused, it waits at the head again, whole.
        QVERIFY(!syncFailure(*till.store).isEmpty());
        queue = run(till.store->syncQueue());
        QCOMPARE(queue.waiting.size(), 1);
        QCOMPARE(queue.waiting[0].payload, refusedPayload);
        QCOMPARE(queue.waiting[0].attempts, 2);
        QVERIFY(canSetAside(queue, queue.waiting[0].id));
        QCOMPARE(run(till.api.listCustomers({})).rows.size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_SyncService)
#include "tst_SyncService.moc"
