// A till that only sells, for the kill test: it works on a real database and
// says what it saw committed, one line at a time, until it is killed.
//
//   tendaro_fault_writer DIR seed N       N products with kStartStock each, then exits
//   tendaro_fault_writer DIR sell RANDOM  sells, voids and refunds until killed
//
// Lines written: "seeded", "ready", "sale KEY PRODUCT:QTY,PRODUCT:QTY RECEIPT"
// once createSale has returned, "void KEY" once voidSale has returned,
// "refund KEY SALE RECEIPT" once createCreditNote has returned. The till is
// number 7 of its business, so every sale and credit note takes a receipt
// number.

#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/TaxMath.h"
#include "store/LocalShopStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QRandomGenerator>

#include <cstdio>

using namespace tendaro;

namespace {

constexpr double kStartStock = 1000;

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[2] != QLatin1String("seed") && args[2] != QLatin1String("sell"))) {
        std::fputs("usage: tendaro_fault_writer DIR seed N | DIR sell RANDOM\n", stderr);
        return 2;
    }

    SqlBridge bridge(args[1]);
    const QString address = LocalShopStore::openDatabase(bridge);
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session(settings, secrets);
    session.setCurrentBusinessId(QStringLiteral("b-kill"));
    // Offline all along: nothing is ever sent to this address.
    ApiClient client(session, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    ApiCatalogue api(client);
    ManualNetworkState network(false);
    LocalShopStore store(bridge, address, api, network);

    if (args[2] == QLatin1String("seed")) {
        bridge.execute(address,
            QStringLiteral("INSERT INTO till_identity (business_id, device_id, till_number) "
                           "VALUES ('b-kill', 'device-kill', 7)"));
        for (int i = 0; i < args[3].toInt(); ++i)
            QCoro::waitFor(store.createProduct(
                {{"name", QStringLiteral("Item %1").arg(i)}, {"price", "10.00"}, {"stock_qty", kStartStock}}));
        say(QStringLiteral("seeded"));
        return 0;
    }

    QStringList products;
    for (const QVariantMap &row : bridge.select(address, QStringLiteral("SELECT client_local_id FROM products")))
        products << row.value(QStringLiteral("client_local_id")).toString();
    if (products.isEmpty())
        return 3;
    // A member on duty, as on an enrolled till: every action writes its log row.
    store.setActor(LocalShopStore::Actor {QStringLiteral("m-kill"), QStringLiteral("Kill Tester")});
    QRandomGenerator random(args[3].toUInt());
    QStringList sold; // completed in this run, to void from
    QStringList returnable; // sales of this run with something left to give back
    say(QStringLiteral("ready"));
    for (;;) {
        const int pick = int(random.bounded(100));
        if (pick >= 80 && !returnable.isEmpty()) {
            const QString saleKey = returnable.at(random.bounded(returnable.size()));
            QList<ReturnableLine> open;
            for (const ReturnableLine &line : QCoro::waitFor(store.returnableLines(saleKey))) {
                if (line.remaining() > 0)
                    open << line;
            }
            if (open.isEmpty()) {
                returnable.removeAll(saleKey);
                continue;
            }
            const ReturnableLine &line = open.at(random.bounded(open.size()));
            const qint64 quantity = 1000 * (1 + random.bounded(line.remaining() / 1000));
            CreditNoteInput input;
            input.sale_key = saleKey;
            input.lines = {{line.line, double(quantity) / 1000, random.bounded(2) == 0}};
            input.tenders
                = {SalePayment {QStringLiteral("cash"), textFromCents(refundOfLine(line, quantity)->amount), {}}};
            input.reason = QStringLiteral("changed_mind");
            const CreditNote note = QCoro::waitFor(store.createCreditNote(input));
            // Goods taken back: the sale can no longer be voided.
            sold.removeAll(saleKey);
            say(QStringLiteral("refund %1 %2 %3").arg(note.client_local_id, saleKey, note.receipt_number));
        } else if (pick < 15 && !sold.isEmpty()) {
            const QString key = sold.takeAt(random.bounded(sold.size()));
            returnable.removeAll(key);
            QCoro::waitFor(store.voidSale(key));
            say(QStringLiteral("void ") + key);
        } else if (pick < 25 && !sold.isEmpty()) {
            // As a push does before it sends: from now on the server may have
            // the sale, so voiding it must queue a delete.
            bridge.execute(address,
                QStringLiteral("UPDATE outbox SET attempts = attempts + 1 WHERE entity = 'sale' "
                               "AND action = 'create' AND client_local_id = $1"),
                {sold.at(random.bounded(sold.size()))});
        } else {
            SaleInput input;
            QStringList lines;
            const int count = 1 + int(random.bounded(3));
            for (int i = 0; i < count; ++i) {
                const QString product = products.at(random.bounded(products.size()));
                const double quantity = 1 + random.bounded(3);
                input.items.append(
                    SaleItem {product, product, QStringLiteral("Item"), quantity, QStringLiteral("10.00")});
                lines << product + QLatin1Char(':') + QString::number(quantity);
            }
            input.payment_method = QStringLiteral("cash");
            const Sale sale = QCoro::waitFor(store.createSale(input));
            sold << sale.client_local_id;
            returnable << sale.client_local_id;
            say(QStringLiteral("sale %1 %2 %3")
                    .arg(sale.client_local_id, lines.join(QLatin1Char(',')), sale.receipt_number));
        }
    }
}
