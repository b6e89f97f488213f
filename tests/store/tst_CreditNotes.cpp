#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/Error.h"
#include "records/TaxMath.h"
#include "store/LocalDatabase.h"
#include "store/LocalShopStore.h"
#include "store/SyncEngine.h"
#include "support/RunTask.h"
#include "support/ScriptedServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Till 1 of business b1 over a real database file, offline until a test
// says otherwise; its scripted server takes every push with a new id
// unless `before` answers first, and answers pulls with `changes`.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ScriptedServer server;
    ApiClient client {session, server.baseUrl()};
    ApiCatalogue api {client};
    ManualNetworkState network {false};
    FixedClock clock {QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    QString address;
    std::unique_ptr<LocalShopStore> store;
    QJsonObject changes;
    int nextServerId = 0;
    std::function<std::optional<ScriptedReply>(const SeenRequest &)> before;

    Till()
    {
        Clock::setInstance(&clock);
        session.setCurrentBusinessId(QStringLiteral("b1"));
        address = LocalShopStore::openDatabase(bridge);
        bridge.execute(
            address, "INSERT INTO till_identity (business_id, device_id, till_number) VALUES ('b1', 'till-b1', 1)");
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
        server.setHandler([this](const SeenRequest &r) {
            if (before) {
                if (std::optional<ScriptedReply> reply = before(r))
                    return *reply;
            }
            if (r.method == "POST" && r.path.startsWith("/sync/"))
                return ScriptedReply::json(201, QJsonObject {{"id", QString("S%1").arg(++nextServerId)}});
            if (r.path == "/sync/changes/")
                return ScriptedReply::json(200, changes);
            return ScriptedReply::json(200, QJsonObject {});
        });
    }
    ~Till()
    {
        store.reset();
        Clock::setInstance(nullptr);
    }

    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    qint64 count(const QString &table)
    {
        return sql(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)).value(0).value("n").toLongLong();
    }
    double stockOf(const QString &key)
    {
        return sql("SELECT stock_qty FROM products WHERE client_local_id = $1", {key})
            .value(0)
            .value("stock_qty")
            .toDouble();
    }
    QJsonObject lastPayload()
    {
        return QJsonDocument::fromJson(sql("SELECT payload_json FROM outbox ORDER BY id DESC LIMIT 1")
                                           .value(0)
                                           .value("payload_json")
                                           .toString()
                                           .toUtf8())
            .object();
    }
    Product product(const QString &name, double stock = 10)
    {
        return run(store->createProduct({{"name", name}, {"price", "10.00"}, {"stock_qty", stock}}));
    }
    Sale sell(QList<SaleItem> items, const QString &cartDiscount = {}, std::optional<QString> customer = {})
    {
        SaleInput input;
        input.items = std::move(items);
        input.discount = cartDiscount;
        input.customer_id = customer;
        input.payment_method = customer ? "credit" : "cash";
        return run(store->createSale(input));
    }
};

SaleItem item(const Product &product, double quantity, const QString &price, const QString &band = "B",
    const QString &discount = {}, const QString &cartShare = {})
{
    SaleItem line;
    line.product_id = product.id;
    line.product_client_local_id = product.client_local_id;
    line.name = product.name;
    line.quantity = quantity;
    line.unit_price = price;
    line.list_price = price;
    line.vat_band = band;
    line.discount = discount;
    line.cart_share = cartShare;
    return line;
}

CreditNoteInput refund(const Sale &sale, QList<CreditNoteInput::Line> lines, const QString &cash)
{
    CreditNoteInput input;
    input.sale_key = sale.receipt_number.isEmpty() ? sale.id : sale.receipt_number;
    input.lines = std::move(lines);
    if (cash != "0.00")
        input.tenders = {SalePayment {"cash", cash, {}}};
    input.reason = "changed_mind";
    input.cashier = "Amina";
    return input;
}

QString failureOf(QCoro::Task<CreditNote> &&task)
{
    try {
        run(std::move(task));
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return QStringLiteral("<no failure>");
}

QString cents(qint64 value)
{
    return textFromCents(value);
}

} // namespace

class tst_CreditNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a refund of part of a sale gives back, line by line as the sale
    // priced it (B is 16 % VAT, E 8 %, A exempt).
    void refundTakesTheLinesOwnShare_data()
    {
        QTest::addColumn<QList<SaleItem>>("items");
        QTest::addColumn<QString>("cartDiscount");
        QTest::addColumn<QList<CreditNoteInput::Line>>("lines");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("vat");

        const Product p {};
        QTest::newRow("part of a line") << QList<SaleItem> {item(p, 3, "100.00")} << QString()
                                        << QList<CreditNoteInput::Line> {{0, 1, true}} << "100.00"
                                        << "13.79"; // a third of 41.38
        QTest::newRow("a line with a discount") << QList<SaleItem> {item(p, 2, "50.00", "B", "10")} << QString()
                                                << QList<CreditNoteInput::Line> {{0, 1, true}} << "45.00"
                                                << "6.21"; // half of 90.00 and of 12.41, rounded up
        QTest::newRow("a cart discount spread")
            << QList<SaleItem> {item(p, 1, "100.00", "B", {}, "10"), item(p, 3, "100.00", "B", {}, "30")} << "40"
            << QList<CreditNoteInput::Line> {{1, 1, true}} << "90.00"
            << "12.41"; // a third of 270.00 and 37.24
        QTest::newRow("mixed VAT bands") << QList<SaleItem> {item(p, 1, "116.00", "B"), item(p, 2, "54.00", "E"),
            item(p, 1, "30.00", "A")} << QString()
                                         << QList<CreditNoteInput::Line> {{0, 1, true}, {1, 1, true}, {2, 1, false}}
                                         << "200.00"
                                         << "20.00"; // 16.00 + 4.00 + nothing
        QTest::newRow("a kg line") << QList<SaleItem> {item(p, 1.25, "700.00")} << QString()
                                   << QList<CreditNoteInput::Line> {{0, 0.4, true}} << "280.00"
                                   << "38.62"; // 0.4 of 1.25 kg: of 875.00 and of 120.69
    }
    void refundTakesTheLinesOwnShare()
    {
        QFETCH(QList<SaleItem>, items);
        QFETCH(QString, cartDiscount);
        QFETCH(QList<CreditNoteInput::Line>, lines);
        QFETCH(QString, total);
        QFETCH(QString, vat);
        Till till;
        const Product sugar = till.product("Sukari 2kg", 10);
        for (SaleItem &line : items) {
            line.product_id = sugar.id;
            line.product_client_local_id = sugar.client_local_id;
        }
        const Sale sale = till.sell(items, cartDiscount);

        const CreditNote note = run(till.store->createCreditNote(refund(sale, lines, total)));
        QCOMPARE(note.total, total);
        QCOMPARE(note.vat, vat);
        qint64 sum = 0;
        for (const CreditNoteItem &returned : note.items)
            sum += *centsFromText(returned.amount);
        QCOMPARE(cents(sum), total);

        // What is left comes back to the cent: the note and the rest make the sale.
        QList<CreditNoteInput::Line> rest;
        for (const ReturnableLine &line : run(till.store->returnableLines(sale.id))) {
            if (line.remaining() > 0)
                rest.append({line.line, double(line.remaining()) / 1000, true});
        }
        const qint64 restCents = *centsFromText(sale.total) - *centsFromText(total);
        const CreditNote last = run(till.store->createCreditNote(refund(sale, rest, cents(restCents))));
        qint64 saleVat = 0;
        for (const SaleItem &line : sale.items)
            saleVat += *centsFromText(line.vat);
        QCOMPARE(cents(*centsFromText(note.vat) + *centsFromText(last.vat)), cents(saleVat));
        for (const ReturnableLine &line : run(till.store->returnableLines(sale.id)))
            QCOMPARE(line.remaining(), 0);
    }

    // Random sales given back in random pieces: never more than the sale at
    // any point, exactly the sale once all is back, every ask past what
    // remains refused, and the shelf given back what was restocked.
    void randomRefundsNeverGiveBackMoreThanTheSale()
    {
        QRandomGenerator random(29);
        const QStringList bands {"A", "B", "C", "D", "E"};
        Till till;
        const Product product = till.product("Unga 2kg", 1000);
        for (int round = 0; round < 12; ++round) {
            QList<SaleItem> items;
            QList<qint64> totals;
            const int lineCount = random.bounded(1, 5);
            for (int i = 0; i < lineCount; ++i) {
                const bool kg = random.bounded(3) == 0;
                const double quantity = kg ? random.bounded(1, 4000) / 1000.0 : random.bounded(1, 7);
                const QString price = cents(random.bounded(1, 200000));
                const qint64 gross = lineGross(*centsFromText(price), quantity);
                const qint64 discount = random.bounded(2) ? random.bounded(qint64(0), gross / 3 + 1) : 0;
                items.append(item(product, quantity, price, bands.at(random.bounded(5)), cents(discount)));
                totals.append(gross - discount);
            }
            QString cartDiscount;
            if (random.bounded(2)) {
                qint64 sum = 0;
                for (qint64 t : totals)
                    sum += t;
                const qint64 off = random.bounded(qint64(0), sum / 4 + 1);
                const QList<qint64> shares = spreadDiscount(totals, off);
                for (int i = 0; i < lineCount; ++i)
                    items[i].cart_share = cents(shares[i]);
                cartDiscount = cents(off);
            }
            const Sale sale = till.sell(items, cartDiscount);
            const qint64 saleTotal = *centsFromText(sale.total);
            qint64 saleVat = 0;
            for (const SaleItem &line : sale.items)
                saleVat += *centsFromText(line.vat);

            qint64 given = 0;
            qint64 givenVat = 0;
            double restocked = 0;
            const double stockBefore = till.stockOf(product.client_local_id);
            for (;;) {
                const QList<ReturnableLine> open = run(till.store->returnableLines(sale.id));
                QList<ReturnableLine> left;
                for (const ReturnableLine &line : open) {
                    if (line.remaining() > 0)
                        left.append(line);
                }
                if (left.isEmpty())
                    break;
                const ReturnableLine &line = left.at(random.bounded(int(left.size())));
                // Over the rest now and then; the store must refuse it and keep nothing.
                const bool tooMuch = random.bounded(5) == 0;
                const qint64 quantity
                    = tooMuch ? line.remaining() + 1 : random.bounded(qint64(1), line.remaining() + 1);
                const std::optional<LineRefund> expected = refundOfLine(line, quantity);
                const bool restock = random.bounded(2);
                CreditNoteInput input = refund(
                    sale, {{line.line, double(quantity) / 1000, restock}}, cents(expected ? expected->amount : 100));
                if (tooMuch) {
                    QVERIFY(failureOf(till.store->createCreditNote(input)).contains("left to give back"));
                    continue;
                }
                const CreditNote note = run(till.store->createCreditNote(input));
                given += *centsFromText(note.total);
                givenVat += *centsFromText(note.vat);
                if (restock)
                    restocked += double(quantity) / 1000;
                QVERIFY2(
                    given <= saleTotal, qPrintable(QString("round %1: %2 of %3").arg(round).arg(given).arg(saleTotal)));
            }
            QCOMPARE(cents(given), cents(saleTotal));
            QCOMPARE(cents(givenVat), cents(saleVat));
            QVERIFY(qAbs(till.stockOf(product.client_local_id) - (stockBefore + restocked)) < 1e-6);
        }
    }

    // A credit note is numbered in the receipt series, puts back what is
    // restocked, queues itself for the service and is found by its sale's
    // number; the same note handed in again is the one already kept.
    void creditNoteIsKeptNumberedAndQueued()
    {
        Till till;
        const Product sugar = till.product("Sukari 2kg", 10);
        const Product milk = till.product("Maziwa 500ml", 10);
        const Sale sale = till.sell({item(sugar, 3, "250.00"), item(milk, 2, "60.00")});
        QCOMPARE(sale.receipt_number, QStringLiteral("01-000001"));
        QCOMPARE(till.stockOf(sugar.client_local_id), 7.0);

        std::optional<Sale> found = run(till.store->findSale(" 01-000001 "));
        QVERIFY(found);
        QCOMPARE(found->client_local_id, sale.client_local_id);
        QVERIFY(!run(till.store->findSale("01-000009")));

        CreditNoteInput input = refund(sale, {{0, 1, true}, {1, 2, false}}, "370.00");
        input.client_local_id = "cn-1";
        input.reason = "damaged";
        const CreditNote note = run(till.store->createCreditNote(input));
        QCOMPARE(note.receipt_number, QStringLiteral("01-000002"));
        QCOMPARE(note.sale_receipt_number, sale.receipt_number);
        QCOMPARE(note.sale_id, sale.client_local_id);
        QCOMPARE(till.stockOf(sugar.client_local_id), 8.0);
        QCOMPARE(till.stockOf(milk.client_local_id), 8.0); // spoilt milk stays off the shelf
        QCOMPARE(till.sell({item(milk, 1, "60.00")}).receipt_number, QStringLiteral("01-000003"));

        const QVariantMap row = till.sql("SELECT * FROM outbox WHERE entity = 'credit_note'").value(0);
        QCOMPARE(row.value("action").toString(), QStringLiteral("create"));
        QCOMPARE(row.value("client_local_id").toString(), QStringLiteral("cn-1"));
        const QJsonObject payload = QJsonDocument::fromJson(row.value("payload_json").toString().toUtf8()).object();
        QVERIFY(!payload.contains("id"));
        QCOMPARE(CreditNote::fromJson(payload).items, note.items);
        QCOMPARE(
            payload.value("tenders").toArray().at(0).toObject().value("method").toString(), QStringLiteral("cash"));
        QCOMPARE(till.sql("SELECT made_here FROM credit_notes").value(0).value("made_here").toInt(), 1);

        // A retry after an unclear failure: nothing taken or put back twice.
        QCOMPARE(run(till.store->createCreditNote(input)).receipt_number, note.receipt_number);
        QCOMPARE(till.count("credit_notes"), 1);
        QCOMPARE(till.stockOf(sugar.client_local_id), 8.0);

        QCOMPARE(run(till.store->creditNotesOf(sale.receipt_number)).value(0).client_local_id, QStringLiteral("cn-1"));
        ListQuery byOriginal;
        byOriginal.search = "01-000001";
        QCOMPARE(run(till.store->listCreditNotes(byOriginal)).rows.size(), 1);
        // Its goods came back already: a void would put them back again.
        QVERIFY_THROWS_EXCEPTION(Error, run(till.store->voidSale(sale.id)));
    }

    void refusedCreditNoteLeavesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than remains") << "quantity 3"
                                           << "Only 1 of Sukari 2kg is left to give back.";
        QTest::newRow("nothing left") << "second line"
                                      << "Nothing of Maziwa 500ml is left to give back.";
        QTest::newRow("a line the sale lacks") << "line 5"
                                               << "The sale has no line 6.";
        QTest::newRow("tenders short") << "cash 100"
                                       << "The money paid back must come to 250.00, what the goods come to.";
        QTest::newRow("no reason") << "reason"
                                   << "Choose why the goods come back.";
        QTest::newRow("other without words") << "other"
                                             << "Say in a few words why the goods come back.";
        QTest::newRow("M-Pesa without its code") << "mpesa"
                                                 << "Type the M-Pesa code of the money sent back.";
        QTest::newRow("account of a walk-in") << "account"
                                              << "This sale has no customer whose account could take the money back.";
        QTest::newRow("a voided sale") << "void"
                                       << "This sale was voided: nothing of it is left to give back.";
    }
    void refusedCreditNoteLeavesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Till till;
        const Product sugar = till.product("Sukari 2kg", 10);
        const Product milk = till.product("Maziwa 500ml", 10);
        const Sale sale = till.sell({item(sugar, 3, "250.00"), item(milk, 2, "60.00")});
        run(till.store->createCreditNote(refund(sale, {{0, 2, true}, {1, 2, true}}, "620.00")));
        const qint64 notes = till.count("credit_notes");
        const double stock = till.stockOf(sugar.client_local_id);

        CreditNoteInput input = refund(sale, {{0, 1, true}}, "250.00");
        if (change == "quantity 3")
            input.lines[0].quantity = 3;
        else if (change == "second line")
            input.lines = {{1, 1, true}};
        else if (change == "line 5")
            input.lines[0].line = 5;
        else if (change == "cash 100")
            input.tenders[0].amount = "100.00";
        else if (change == "reason")
            input.reason = "bored";
        else if (change == "other")
            input.reason = "other";
        else if (change == "mpesa")
            input.tenders[0].method = "mpesa";
        else if (change == "account")
            input.tenders[0].method = "account";
        else if (change == "void") {
            const Sale other = till.sell({item(sugar, 1, "250.00")});
            run(till.store->voidSale(other.id));
            input.sale_key = other.id;
        }
        const qint64 queued = till.count("outbox");
        QCOMPARE(failureOf(till.store->createCreditNote(input)), message);
        QCOMPARE(till.count("credit_notes"), notes);
        QCOMPARE(till.count("outbox"), queued);
        QCOMPARE(till.stockOf(sugar.client_local_id), stock);
        // The number the refused note would have had is the next sale's.
        const QString next = till.sell({item(milk, 1, "60.00")}).receipt_number;
        QCOMPARE(next, change == "void" ? QStringLiteral("01-000004") : QStringLiteral("01-000003"));
    }

    // Sent after its sale, the note names the sale and products by the
    // service's ids; a refusal keeps it waiting with the service's words.
    void pushNamesTheSaleByTheServicesIdAndKeepsARefusal()
    {
        Till till;
        const Product sugar = till.product("Sukari 2kg", 10);
        const Sale sale = till.sell({item(sugar, 3, "250.00")});
        run(till.store->createCreditNote(refund(sale, {{0, 1, true}}, "250.00")));
        run(till.store->createCreditNote(refund(sale, {{0, 1, true}}, "250.00")));
        int notesSent = 0;
        till.before = [&](const SeenRequest &r) -> std::optional<ScriptedReply> {
            if (r.path != "/sync/credit_note/")
                return std::nullopt;
            if (++notesSent == 1)
                return ScriptedReply::json(201, QJsonObject {{"id", "cn-server-1"}});
            return ScriptedReply::json(409,
                QJsonObject {{"code", "REFUND_EXCEEDS_SALE"}, {"field", "items"},
                    {"message", "Line 1 (Sukari 2kg): 0 of 3 is left to give back; this credit note gives back 1."}});
        };
        till.network.setOnline(true);
        QVERIFY_THROWS_EXCEPTION(std::exception, run(till.store->sync()));

        QList<SeenRequest> notes;
        for (const SeenRequest &r : till.server.requests()) {
            if (r.path == "/sync/credit_note/")
                notes << r;
        }
        QCOMPARE(notes.size(), 2);
        const QJsonObject payload = notes[0].json().toObject().value("payload").toObject();
        QCOMPARE(payload.value("sale_id").toString(), QStringLiteral("S2")); // the product was S1
        QCOMPARE(payload.value("sale_client_local_id").toString(), sale.client_local_id);
        QCOMPARE(
            payload.value("items").toArray().at(0).toObject().value("product_id").toString(), QStringLiteral("S1"));
        QCOMPARE(till.sql("SELECT server_id FROM credit_notes ORDER BY created_at, rowid")
                     .value(0)
                     .value("server_id")
                     .toString(),
            QStringLiteral("cn-server-1"));

        const QList<QVariantMap> waiting = till.sql("SELECT * FROM outbox");
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting[0].value("entity").toString(), QStringLiteral("credit_note"));
        QCOMPARE(waiting[0].value("error_status").toInt(), 409);
        QVERIFY(waiting[0].value("error").toString().contains("0 of 3 is left to give back"));

        // Sent again it would be refused again: it may be set aside, and the rest goes on.
        run(till.store->setAside(waiting[0].value("id").toLongLong()));
        run(till.store->sync());
        QCOMPARE(run(till.store->syncQueue()).setAside.value(0).entity, QStringLiteral("credit_note"));
    }

    // Pulled: another till's note counts against what is left here, this
    // till's own stays its own, and pulled stock still counts the
    // restock of a note not yet sent.
    void pulledCreditNotesCountAgainstWhatRemains()
    {
        Till till;
        const Product sugar = till.product("Sukari 2kg", 10);
        const Sale sale = till.sell({item(sugar, 3, "250.00")});
        const CreditNote own = run(till.store->createCreditNote(refund(sale, {{0, 1, true}}, "250.00")));
        till.network.setOnline(true);
        run(till.store->sync()); // the product is S1, the sale S2, the note S3
        till.network.setOnline(false);
        run(till.store->createCreditNote(refund(sale, {{0, 1, true}}, "250.00"))); // not sent yet

        QJsonObject other = own.toJson();
        other.insert("id", "S9");
        other.insert("client_local_id", "cn-other-till");
        other.insert("receipt_number", "02-000004");
        other.remove("sale_client_local_id"); // named by the service's id only
        other.insert("sale_id", "S2");
        // This till's own number on a note it no longer had (its database
        // restored from an older copy), for another sale.
        QJsonObject restored = other;
        restored.insert("id", "S10");
        restored.insert("client_local_id", "cn-before-the-copy");
        restored.insert("receipt_number", "01-000009");
        restored.insert("sale_id", "S77");
        QJsonObject back = own.toJson();
        back.insert("id", "S3");
        const QJsonObject product {{"id", "S1"}, {"client_local_id", sugar.client_local_id}, {"name", sugar.name},
            {"price", "10.00"}, {"stock_qty", 8}}; // sold 3, this till's first note and the other's back
        const QJsonObject changes {{"cursor", "c1"},
            {"changes",
                QJsonArray {QJsonObject {{"entity_type", "credit_note"}, {"payload", other}},
                    QJsonObject {{"entity_type", "credit_note"}, {"payload", back}},
                    QJsonObject {{"entity_type", "credit_note"}, {"payload", restored}},
                    QJsonObject {{"entity_type", "product"}, {"payload", product}}}}};
        LocalDatabase db(till.bridge, till.address);
        SyncEngine(db, till.api, till.network).mergeChanges("b1", changes);

        const QList<QVariantMap> notes
            = till.sql("SELECT * FROM credit_notes ORDER BY made_here, client_local_id DESC");
        QCOMPARE(notes.size(), 4);
        QCOMPARE(notes[0].value("client_local_id").toString(), QStringLiteral("cn-other-till"));
        QCOMPARE(notes[0].value("made_here").toInt(), 0);
        QCOMPARE(notes[0].value("sale_key").toString(), sale.client_local_id);
        QCOMPARE(till.sql("SELECT * FROM credit_notes WHERE client_local_id = $1", {own.client_local_id})
                     .value(0)
                     .value("server_id")
                     .toString(),
            QStringLiteral("S3"));
        QCOMPARE(till.sql("SELECT made_here FROM credit_notes WHERE client_local_id = $1", {own.client_local_id})
                     .value(0)
                     .value("made_here")
                     .toInt(),
            1);
        QCOMPARE(till.stockOf(sugar.client_local_id), 9.0);

        till.store = std::make_unique<LocalShopStore>(till.bridge, till.address, till.api, till.network);
        QCOMPARE(run(till.store->returnableLines(sale.receipt_number)).value(0).remaining(), 0);
        QCOMPARE(failureOf(till.store->createCreditNote(refund(sale, {{0, 1, true}}, "250.00"))),
            QStringLiteral("Nothing of Sukari 2kg is left to give back."));
        QCOMPARE(till.sell({item(sugar, 1, "250.00")}).receipt_number, QStringLiteral("01-000010"));
    }
};

Q_DECLARE_METATYPE(QList<SaleItem>)
Q_DECLARE_METATYPE(QList<CreditNoteInput::Line>)

QTEST_GUILESS_MAIN(tst_CreditNotes)
#include "tst_CreditNotes.moc"
