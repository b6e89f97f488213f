#include "ApiTestClient.h"

#include "ServiceCore.h"
#include "TestService.h"
#include "platform/Clock.h"
#include "records/CreditNote.h"
#include "records/RefundMath.h"
#include "records/Sale.h"
#include "records/TaxMath.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tendaro;
using namespace tendaro::service;

namespace {

QString cents(qint64 value)
{
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(value) / 100)
        .arg(qAbs(value) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

class tst_ServiceCreditNotes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_till;
    QString m_sukari;
    QString m_unga;
    QString m_nyanya;
    int m_sales = 0;

    ApiAnswer pushNote(const QJsonObject &note)
    {
        return m_till->post("/sync/credit_note/", {{"action", "create"}, {"payload", note}});
    }

    double stockOf(const QString &product)
    {
        return m_till->get("/products/" + product + "/").object().value("stock_qty").toDouble();
    }

    // Three lines: one with its own discount (band B), one with a share of the
    // cart's discount (band E), one sold by the kilo (band A). 1075.00 in all.
    QJsonObject sell(const QJsonValue &customer = QJsonValue::Null, const QString &method = QStringLiteral("cash"))
    {
        const QString localId = QStringLiteral("sale-%1").arg(++m_sales);
        auto line = [](const QString &product, const QString &name, double quantity, const QString &price,
                        const QString &discount, const QString &share, const QString &band) {
            return QJsonObject {{"product_id", product}, {"product_name", name}, {"quantity", quantity},
                {"unit_price", price}, {"list_price", price}, {"discount", discount}, {"cart_share", share},
                {"vat_band", band}};
        };
        const QJsonObject sale {{"client_local_id", localId}, {"customer_id", customer},
            {"receipt_number", QStringLiteral("01-%1").arg(m_sales, 6, 10, QLatin1Char('0'))}, {"discount", "5.00"},
            {"items",
                QJsonArray {line(m_sukari, "Sukari 2kg", 3, "250.00", "10.00", "0.00", "B"),
                    line(m_unga, "Unga", 2, "120.00", "0.00", "5.00", "E"),
                    line(m_nyanya, "Nyanya", 1.25, "80.00", "0.00", "0.00", "A")}},
            {"payments", QJsonArray {QJsonObject {{"method", method}, {"amount", "1075.00"}}}}};
        const ApiAnswer sold = m_till->post("/sync/sale/", {{"action", "create"}, {"payload", sale}});
        [&] { QCOMPARE(sold.status, 201); }();
        return sold.object();
    }

    // A note as the till works it out: each line's refund by the sale's own
    // lines and the notes already given against it.
    CreditNote noteFor(const QJsonObject &saleJson, const QList<QPair<int, double>> &lines,
        const QList<CreditNote> &earlier, const QString &method = QStringLiteral("cash"))
    {
        const Sale sale = Sale::fromJson(saleJson);
        QList<ReturnableLine> returnable = returnableLines(sale, earlier);
        CreditNote note;
        note.client_local_id = QStringLiteral("cn-%1").arg(QRandomGenerator::global()->generate64());
        note.sale_id = saleJson.value("id").toString();
        note.sale_client_local_id = saleJson.value("client_local_id").toString();
        note.reason = QStringLiteral("changed_mind");
        note.cashier = QStringLiteral("Wanjiru");
        qint64 total = 0;
        qint64 vat = 0;
        for (const auto &[index, quantity] : lines) {
            const auto refund = refundOfLine(returnable.at(index), qRound64(quantity * 1000));
            CreditNoteItem item;
            item.line = index;
            item.name = sale.items.at(index).name;
            item.quantity = quantity;
            item.amount = cents(refund ? refund->amount : 0);
            item.vat = cents(refund ? refund->vat : 0);
            note.items.append(item);
            total += refund ? refund->amount : 0;
            vat += refund ? refund->vat : 0;
        }
        note.total = cents(total);
        note.vat = cents(vat);
        SalePayment tender;
        tender.method = method;
        tender.amount = note.total;
        note.tenders = {tender};
        return note;
    }

private slots:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
        Clock::setInstance(m_clock.get());
        m_service = std::make_unique<TestService>();
        m_till = std::make_unique<ApiTestClient>(*m_service);
        m_till->signUpWithBusiness("0711555777");
        auto product = [&](const QString &name, const QString &price) {
            return m_till->post("/products/", {{"name", name}, {"price", price}, {"stock_qty", 20}})
                .object()
                .value("id")
                .toString();
        };
        m_sukari = product("Sukari 2kg", "250");
        m_unga = product("Unga", "120");
        m_nyanya = product("Nyanya", "80");
        m_sales = 0;
    }
    void cleanup()
    {
        m_till.reset();
        m_service.reset();
        Clock::setInstance(nullptr);
    }

    void aLineGivesBackItsShareOfWhatItWasSoldFor_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("vat");
        QTest::newRow("part of a discounted line") << 0 << 1.0 << "246.67"
                                                   << "34.02";
        QTest::newRow("all of a discounted line") << 0 << 3.0 << "740.00"
                                                  << "102.07";
        QTest::newRow("part of a line with a cart share") << 1 << 1.0 << "117.50"
                                                          << "8.71";
        QTest::newRow("half a kilo of a kg line, exempt") << 2 << 0.5 << "40.00"
                                                          << "0.00";
    }
    void aLineGivesBackItsShareOfWhatItWasSoldFor()
    {
        QFETCH(int, line);
        QFETCH(double, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, vat);
        const QJsonObject sale = sell();
        CreditNote note = noteFor(sale, {{line, quantity}}, {});
        QCOMPARE(note.items.at(0).amount, amount);
        QCOMPARE(note.items.at(0).vat, vat);

        // A cent more than the sale's share is refused, naming the line.
        CreditNote greedy = note;
        greedy.items[0].amount = cents(*centsFromText(amount) + 1);
        greedy.total = greedy.items[0].amount;
        greedy.tenders[0].amount = greedy.total;
        const ApiAnswer refused = pushNote(greedy.toJson());
        QCOMPARE(refused.status, 400);
        QVERIFY2(refused.details().value("items").toString().startsWith(QStringLiteral("Line %1 (").arg(line + 1)),
            refused.raw);

        const ApiAnswer stored = pushNote(note.toJson());
        QCOMPARE(stored.status, 201);
        QCOMPARE(stored.object().value("total").toString(), amount);
        QCOMPARE(stored.object().value("sale_receipt_number").toString(), sale.value("receipt_number").toString());
        // Sent again after a lost answer: the same note, nothing twice.
        const ApiAnswer again = pushNote(note.toJson());
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object().value("id"), stored.object().value("id"));
        const QString product = QStringList {m_sukari, m_unga, m_nyanya}.at(line);
        const double sold = sale.value("items").toArray().at(line).toObject().value("quantity").toDouble();
        QCOMPARE(stockOf(product), 20 - sold + quantity);
    }

    // Random runs of partial refunds: whatever the order, the service takes
    // no more than was sold, and refunding everything gives back exactly the
    // sale's total and VAT.
    void noRunOfRefundsGivesBackMoreThanTheSale()
    {
        QRandomGenerator random(29);
        for (int run = 0; run < 8; ++run) {
            const QJsonObject sale = sell();
            const Sale sold = Sale::fromJson(sale);
            QList<CreditNote> taken;
            qint64 total = 0;
            qint64 vat = 0;
            for (int step = 0; step < 40; ++step) {
                const QList<ReturnableLine> left = returnableLines(sold, taken);
                QList<QPair<int, double>> lines;
                for (const ReturnableLine &line : left) {
                    if (line.remaining() <= 0 || random.bounded(2) == 0)
                        continue;
                    // Often a unit, sometimes all that is left, sometimes more than that.
                    const int pick = random.bounded(4);
                    const qint64 quantity = pick == 0 ? line.remaining()
                        : pick == 1                   ? line.remaining() + 1000
                                                      : qMin<qint64>(250, line.remaining());
                    lines.append({line.line, double(quantity) / 1000.0});
                }
                if (lines.isEmpty())
                    continue;
                const bool tooMuch = std::any_of(lines.begin(), lines.end(),
                    [&](const auto &l) { return qRound64(l.second * 1000) > left.at(l.first).remaining(); });
                CreditNote note = noteFor(sale, lines, taken);
                const ApiAnswer answer = pushNote(note.toJson());
                if (tooMuch) {
                    QCOMPARE(answer.status, 409);
                    QCOMPARE(answer.code(), "REFUND_EXCEEDS_SALE");
                    continue;
                }
                QCOMPARE(answer.status, 201);
                taken.append(CreditNote::fromJson(answer.object()));
                total += *centsFromText(note.total);
                vat += *centsFromText(note.vat);
            }
            // What is still left goes back in one last note.
            QList<QPair<int, double>> rest;
            for (const ReturnableLine &line : returnableLines(sold, taken))
                if (line.remaining() > 0)
                    rest.append({line.line, double(line.remaining()) / 1000.0});
            if (!rest.isEmpty()) {
                const CreditNote last = noteFor(sale, rest, taken);
                QCOMPARE(pushNote(last.toJson()).status, 201);
                total += *centsFromText(last.total);
                vat += *centsFromText(last.vat);
            }
            QCOMPARE(cents(total), sale.value("total").toString());
            qint64 saleVat = 0;
            for (const SaleItem &item : sold.items)
                saleVat += saleLineVat(item);
            QCOMPARE(vat, saleVat);
            QCOMPARE(pushNote(noteFor(sale, {{2, 0.001}}, {}).toJson()).status, 409);
        }
        // Every line back on the shelf, every time.
        QCOMPARE(stockOf(m_sukari), 20.0);
        QCOMPARE(stockOf(m_nyanya), 20.0);
    }

    // Two tills, each offline, gave back 2 of the same 3: the first to sync is
    // kept, the second is refused with the line in words, and only the first
    // puts goods back on the shelf.
    void twoTillsRefundingOneSale()
    {
        const QJsonObject sale = sell();
        const CreditNote first = noteFor(sale, {{0, 2}}, {});
        const CreditNote second = noteFor(sale, {{0, 2}}, {});
        QCOMPARE(pushNote(first.toJson()).status, 201);
        const ApiAnswer refused = pushNote(second.toJson());
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.code(), "REFUND_EXCEEDS_SALE");
        QCOMPARE(refused.error().value("message").toString(),
            "Line 1 (Sukari 2kg): 1 of 3 is left to give back; this credit note gives back 2.");
        QCOMPARE(refused.details().value("items").toString(), refused.error().value("message").toString());
        QCOMPARE(stockOf(m_sukari), 19.0);
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM credit_notes"), 1);

        // Both tills learn from the feed what was given back.
        QUrlQuery query;
        query.addQueryItem("since", "0");
        query.addQueryItem("entity_types", "credit_note");
        const QJsonArray feed = m_till->get("/sync/changes/", query).object().value("credit_notes").toArray();
        QCOMPARE(feed.size(), 1);
        const CreditNote pulled = CreditNote::fromJson(feed.at(0));
        QCOMPARE(pulled.client_local_id, first.client_local_id);
        QCOMPARE(pulled.sale_client_local_id, sale.value("client_local_id").toString());
        QCOMPARE(returnableLines(Sale::fromJson(sale), {pulled}).at(0).remaining(), 1000);
    }

    void badNotesAreRefusedWithoutStoring_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown sale") << "sale" << 400 << "sale_id";
        QTest::newRow("a line the sale lacks") << "line" << 400 << "items";
        QTest::newRow("tenders short of the total") << "tenders" << 400 << "tenders";
        QTest::newRow("a tender of no known kind") << "method" << 400 << "tenders";
        QTest::newRow("to the account of nobody") << "account" << 400 << "tenders";
        QTest::newRow("a total not the lines'") << "total" << 400 << "total";
        QTest::newRow("no known reason") << "reason" << 400 << "reason";
        QTest::newRow("a voided sale") << "void" << 409 << "items";
    }
    void badNotesAreRefusedWithoutStoring()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, field);
        const QJsonObject sale = sell();
        QJsonObject note = noteFor(sale, {{0, 1}}, {}).toJson();
        QJsonArray tenders = note.value("tenders").toArray();
        QJsonObject tender = tenders.at(0).toObject();
        if (change == "sale") {
            note.insert("sale_id", "no-such-sale");
            note.insert("sale_client_local_id", "no-such-sale");
        } else if (change == "line") {
            QJsonArray items = note.value("items").toArray();
            QJsonObject item = items.at(0).toObject();
            item.insert("line", 3);
            items.replace(0, item);
            note.insert("items", items);
        } else if (change == "tenders") {
            tender.insert("amount", "100.00");
        } else if (change == "method") {
            tender.insert("method", "voucher");
        } else if (change == "account") {
            tender.insert("method", "account");
        } else if (change == "total") {
            note.insert("total", "246.68");
            tender.insert("amount", "246.68");
        } else if (change == "reason") {
            note.insert("reason", "bored");
        } else if (change == "void") {
            QCOMPARE(
                m_till->post("/sync/sale/", {{"action", "delete"}, {"payload", QJsonObject {{"id", sale.value("id")}}}})
                    .status,
                200);
        }
        tenders.replace(0, tender);
        note.insert("tenders", tenders);
        const double stock = stockOf(m_sukari);
        const ApiAnswer answer = pushNote(note);
        QCOMPARE(answer.status, status);
        QVERIFY2(answer.details().contains(field), answer.raw);
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM credit_notes"), 0);
        QCOMPARE(stockOf(m_sukari), stock);
    }

    // Cash paid back leaves the drawer of the shift it was paid in; the
    // reports count refunds apart from sales; an account refund lowers what
    // the customer owes; spoilt goods stay off the shelf.
    void refundsReachShiftsReportsAndAccounts()
    {
        const QString shift
            = m_till->post("/sales/shifts/", {{"opening_float", "500"}}).object().value("id").toString();
        const QJsonObject sale = sell();
        CreditNote note = noteFor(sale, {{0, 1}, {2, 1.25}}, {});
        note.items[1].restock = false;
        QCOMPARE(pushNote(note.toJson()).status, 201);
        const QJsonObject current = m_till->get("/sales/shifts/current/").object();
        QCOMPARE(current.value("cash_refunds").toString(), "346.67");
        QCOMPARE(current.value("expected_cash").toString(), "1228.33"); // 500 + 1075 − 346.67
        QCOMPARE(stockOf(m_sukari), 18.0);
        QCOMPARE(stockOf(m_nyanya), 18.75);

        const QJsonObject closed
            = m_till->post("/sales/shifts/" + shift + "/close/", {{"closing_cash", "1228.33"}}).object();
        QCOMPARE(closed.value("expected_cash").toString(), "1228.33");
        QCOMPARE(closed.value("cash_difference").toString(), "0.00");

        const QJsonObject summary = m_till->get("/reports/summary/").object();
        QCOMPARE(summary.value("total_sales").toString(), "1075.00");
        QCOMPARE(summary.value("total_refunds").toString(), "346.67");
        QCOMPARE(summary.value("net_sales").toString(), "728.33");

        const QString customer = m_till->post("/customers/", {{"name", "Njeri"}, {"is_credit_allowed", true}})
                                     .object()
                                     .value("id")
                                     .toString();
        const QJsonObject onCredit = sell(customer, QStringLiteral("credit"));
        QCOMPARE(m_till->get("/customers/" + customer + "/").object().value("balance").toString(), "1075.00");
        QCOMPARE(pushNote(noteFor(onCredit, {{1, 2}}, {}, QStringLiteral("account")).toJson()).status, 201);
        QCOMPARE(m_till->get("/customers/" + customer + "/").object().value("balance").toString(), "840.00");

        // Listed by sale and found by either receipt number.
        QUrlQuery bySale;
        bySale.addQueryItem("sale", sale.value("id").toString());
        QCOMPARE(m_till->get("/credit-notes/", bySale).list().size(), 1);
        QUrlQuery search;
        search.addQueryItem("search", onCredit.value("receipt_number").toString());
        const QJsonArray found = m_till->get("/credit-notes/", search).list();
        QCOMPARE(found.size(), 1);
        QCOMPARE(
            found.at(0).toObject().value("tenders").toArray().at(0).toObject().value("method").toString(), "account");
    }

    void aZReportsNetIsItsSalesLessDiscountsAndRefunds_data()
    {
        QTest::addColumn<QString>("refunds");
        QTest::addColumn<QString>("net");
        QTest::addColumn<int>("status");
        QTest::newRow("from a till before refunds") << QString() << "90.00" << 201;
        QTest::newRow("refunds off the net") << "30.00"
                                             << "60.00" << 201;
        QTest::newRow("refunds left in the net") << "30.00"
                                                 << "90.00" << 400;
    }
    void aZReportsNetIsItsSalesLessDiscountsAndRefunds()
    {
        QFETCH(QString, refunds);
        QFETCH(QString, net);
        QFETCH(int, status);
        QJsonObject z {{"client_local_id", "z-1"}, {"number", "Z-01-0001"}, {"device_id", "dev-1"},
            {"business_day", "2026-03-05"}, {"issued_at", "2026-03-05T18:00:00.000Z"}, {"sequence", 1},
            {"gross_sales", "100.00"}, {"discounts", "10.00"}, {"net_sales", net}, {"vat_total", "0.00"}};
        if (!refunds.isEmpty())
            z.insert("refunds_total", refunds);
        const ApiAnswer answer = m_till->post("/sync/z_report/", {{"action", "create"}, {"payload", z}});
        QCOMPARE(answer.status, status);
        if (status == 400)
            QVERIFY2(answer.details().value("net_sales").toString().contains("30.00 of refunds"), answer.raw);
    }

    void refundsAreForOwnersAndManagers()
    {
        QVERIFY(ServiceCore::permissionsFor("owner").contains("refundSale"));
        QVERIFY(ServiceCore::permissionsFor("manager").contains("refundSale"));
        QVERIFY(!ServiceCore::permissionsFor("sales_rep").contains("refundSale"));
        QVERIFY(m_till->get("/members/permissions/me/")
                    .object()
                    .value("permissions")
                    .toObject()
                    .value("refundSale")
                    .toBool());
    }
};

QTEST_GUILESS_MAIN(tst_ServiceCreditNotes)
#include "tst_ServiceCreditNotes.moc"
