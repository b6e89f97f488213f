// The pull's reading of the server's change set, and the merge it drives,
// on any JSON answer, into a till that has records of its own: some known to
// the server, some still waiting in the outbox (a sale among them, whose
// stock the merge takes off the pulled figures). A refusal the screen shows
// (tendaro::Error) is an answer; anything else that escapes is a finding.

#include "OfflineTill.h"
#include "records/Error.h"
#include "store/LocalDatabase.h"
#include "store/SyncEngine.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace tendaro;

namespace {

void prepare(fuzz::OfflineTill &till, SqlBridge &bridge, const QString &address)
{
    {
        // Rows the server already knows, as an earlier pull left them.
        LocalDatabase db(bridge, address);
        LocalDatabase::Transaction transaction(db);
        db.writeProduct(QStringLiteral("b1"), Product::fromJson(QJsonObject{
            {"id", "p-srv-1"}, {"client_local_id", "prod-known-1"}, {"name", "Chai"}, {"price", "50.00"},
            {"stock_qty", 12}, {"barcode", "6161000000017"}}));
        db.writeCustomer(QStringLiteral("b1"), Customer::fromJson(QJsonObject{
            {"id", "c-srv-1"}, {"client_local_id", "cust-known-1"}, {"name", "Mama Njeri"}, {"balance", "120.00"}}));
        db.writeExpense(QStringLiteral("b1"), Expense::fromJson(QJsonObject{
            {"id", "e-srv-1"}, {"client_local_id", "exp-known-1"}, {"title", "Rent"}, {"amount", "1500.00"}}));
        transaction.commit();
    }
    // Changes still waiting to be sent.
    LocalShopStore store(bridge, address, till.api, till.network);
    const Product unga = testing::run(store.createProduct({{"name", "Unga"}, {"price", "185.00"}, {"stock_qty", 20}}));
    testing::run(store.createCustomer({{"name", "Otieno"}, {"phone", "0712000001"}}));
    testing::run(store.createExpense({{"title", "Transport"}, {"amount", "300.00"}}));
    testing::run(store.createSupplierDraft({{"legal_name", "Bidco"}}));
    SaleInput sale;
    for (const auto &[id, name] : {std::pair{unga.id, QStringLiteral("Unga")}, std::pair{QStringLiteral("p-srv-1"), QStringLiteral("Chai")}}) {
        SaleItem item;
        item.product_id = id;
        item.name = name;
        item.quantity = 2;
        item.unit_price = QStringLiteral("10.00");
        sale.items.append(item);
    }
    testing::run(store.createSale(sale));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static fuzz::OfflineTill till(prepare);
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    const QJsonValue answer = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    const auto folder = till.freshCopy();
    SqlBridge bridge(folder->path());
    LocalDatabase db(bridge, LocalShopStore::openDatabase(bridge));
    SyncEngine engine(db, till.api, till.network);
    try {
        engine.mergeChanges(QStringLiteral("b1"), answer);
    } catch (const Error &) {
    }
    return 0;
}
