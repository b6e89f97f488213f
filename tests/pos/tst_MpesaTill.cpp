#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/SecretStore.h"
#include "pos/MpesaTill.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "store/RemoteShopStore.h"
#include "support/ScriptedServer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

QJsonObject request(const QString &state, const QJsonValue &code = QJsonValue::Null, const QString &receipt = {},
    const QJsonValue &paid = QJsonValue::Null)
{
    return {{"id", "rq1"}, {"sale", "sale-x"}, {"phone", "254712345678"}, {"amount", "500.00"}, {"state", state},
        {"result_code", code}, {"result_text", "Daraja's words"}, {"receipt_number", receipt}, {"paid_amount", paid},
        {"amount_differs", false}};
}

QJsonObject payment(const QString &code, const QString &amount, const QJsonValue &claimedBy = QJsonValue::Null)
{
    return {{"trans_id", code}, {"amount", amount}, {"phone", "254712***678"}, {"first_name", "Wanjiru"},
        {"bill_ref", ""}, {"trans_time", "20270103101500"}, {"claimed", !claimedBy.isNull()},
        {"claimed_by_sale", claimedBy}};
}

} // namespace

// The till's M-Pesa against a scripted service on loopback: what each answer
// of M-Pesa leaves on the payment row, the payments to the shop picked and
// claimed, and codes typed by hand checked against them.
class tst_MpesaTill : public QObject
{
    Q_OBJECT

    QTemporaryDir receipts;
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    std::unique_ptr<SessionStorage> session;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<ApiCatalogue> api;
    std::unique_ptr<RemoteShopStore> store;
    std::unique_ptr<TillModel> till;

    // What the service answers: the request's states in turn (the last one
    // stays), the payments list, and the claim's status.
    QList<QJsonObject> states;
    ScriptedReply started = ScriptedReply::json(201, request("pending"));
    QJsonArray payments;
    int claimStatus = 200;

    PaymentRows &rows() { return *till->payments(); }
    MpesaTill &mpesa() { return *till->mpesa(); }
    QVariant role(int row, const char *name)
    {
        const QHash<int, QByteArray> names = rows().roleNames();
        return rows().data(rows().index(row), names.key(name));
    }
    QList<SeenRequest> seen(const QByteArray &method, const QString &pathStart)
    {
        QList<SeenRequest> out;
        for (const SeenRequest &r : server->requests()) {
            if (r.method == method && r.path.startsWith(pathStart))
                out.append(r);
        }
        return out;
    }
    ScriptedReply answer(const SeenRequest &r)
    {
        if (r.path == "/sales/shifts/current/")
            return ScriptedReply::json(200, QJsonObject {{"id", "sh1"}, {"status", "open"}});
        if (r.path.startsWith("/products"))
            return ScriptedReply::json(200, QJsonObject {{"results", QJsonArray()}});
        if (r.method == "POST" && r.path == "/sales/") {
            QJsonObject sale = r.json().toObject();
            sale.insert("id", "srv-1");
            sale.insert("total", "500.00");
            return ScriptedReply::json(201, sale);
        }
        if (r.method == "POST" && r.path == "/mpesa/requests/")
            return started;
        if (r.method == "GET" && r.path.startsWith("/mpesa/requests/"))
            return ScriptedReply::json(200, states.size() > 1 ? states.takeFirst() : states.value(0));
        if (r.path.startsWith("/mpesa/payments/") && r.path.endsWith("/claim/"))
            return claimStatus == 200 ? ScriptedReply::json(200, payment("QAB1CD2EF3", "500.00", "sale-x"))
                                      : ScriptedReply::error(claimStatus, "MPESA_PAYMENT_CLAIMED", "taken");
        if (r.path == "/mpesa/payments/")
            return ScriptedReply::json(200, QJsonObject {{"data", payments}});
        return ScriptedReply::error(404, "NOT_FOUND", "no such route");
    }
    // A till with one product of KES 500 in the cart, its shift open.
    void openTill()
    {
        till = std::make_unique<TillModel>();
        till->setPrinter(std::make_unique<PdfReceiptPrinter>(receipts.path()));
        till->setSettings(&settings);
        Business business;
        business.id = "b1";
        business.name = "Duka";
        till->setBusiness(business, business.id);
        till->setStore(store.get());
        till->open();
        QTRY_COMPARE(till->shift()->status(), QStringLiteral("open"));
        mpesa().setTiming(20, 40, 60);
        Product product;
        product.id = "p1";
        product.name = "Unga";
        product.price = "500.00";
        product.stock_qty = 10;
        till->cart()->add(product);
    }
    // Ctrl+M's way: the request for the till's lone row, sent to this phone.
    void requestFrom(const QString &phone)
    {
        QVERIFY(till->requestMpesa());
        QVERIFY(mpesa().phoneOpen());
        mpesa().setPhone(phone);
        mpesa().sendRequest();
        QTRY_VERIFY(!mpesa().sending());
    }

private Q_SLOTS:
    void init()
    {
        session = std::make_unique<SessionStorage>(settings, secrets);
        session->setCurrentBusinessId("b1");
        server = std::make_unique<ScriptedServer>();
        server->setHandler([this](const SeenRequest &r) { return answer(r); });
        client = std::make_unique<ApiClient>(*session, server->baseUrl());
        api = std::make_unique<ApiCatalogue>(*client);
        store = std::make_unique<RemoteShopStore>(*api);
        states = {request("pending")};
        started = ScriptedReply::json(201, request("pending"));
        payments = {};
        claimStatus = 200;
        openTill();
    }
    void cleanup()
    {
        till.reset();
        store.reset();
        api.reset();
        client.reset();
        server.reset();
        session.reset();
    }

    void phoneNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("msisdn");
        QTest::newRow("07") << "0712345678"
                            << "254712345678";
        QTest::newRow("01 with spaces") << "0112 345 678"
                                        << "254112345678";
        QTest::newRow("+254 with dashes") << "+254-712-345-678"
                                          << "254712345678";
        QTest::newRow("254") << "254712345678"
                             << "254712345678";
        QTest::newRow("landline") << "0201234567"
                                  << "";
        QTest::newRow("one digit short") << "071234567"
                                         << "";
        QTest::newRow("another country") << "+255712345678"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void phoneNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, msisdn);
        QCOMPARE(MpesaTill::normalisePhone(typed), msisdn);
    }

    // Each way the customer answers leaves the row in a state to act on.
    void requestEndsAsTheCustomerAnswers_data()
    {
        QTest::addColumn<QJsonObject>("ended");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("locked");
        QTest::newRow("paid") << request("paid", 0, "QAB1CD2EF3", "500.00") << "paid"
                              << "Paid KES 500.00 · QAB1CD2EF3" << true;
        QTest::newRow("cancelled") << request("cancelled", 1032) << "cancelled"
                                   << "The customer cancelled the request on the phone." << false;
        QTest::newRow("insufficient funds") << request("failed", 1) << "failed"
                                            << "balance is too low" << false;
        QTest::newRow("wrong PIN") << request("failed", 2001) << "failed"
                                   << "wrong M-Pesa PIN" << false;
        QTest::newRow("busy") << request("failed", 1001) << "failed"
                              << "busy with another M-Pesa request" << false;
        QTest::newRow("phone unreachable") << request("no_answer", 1037) << "no_answer"
                                           << "could not be reached" << false;
        QTest::newRow("another code") << request("failed", 17) << "failed"
                                      << "Daraja's words" << false;
    }
    void requestEndsAsTheCustomerAnswers()
    {
        QFETCH(QJsonObject, ended);
        QFETCH(QString, state);
        QFETCH(QString, says);
        QFETCH(bool, locked);
        states = {request("pending"), request("pending"), ended};
        till->setCustomer(QVariantMap {{"id", "c1"}, {"name", "Wanjiru"}, {"phone", "0712 345 678"}});
        QVERIFY(till->requestMpesa());
        QCOMPARE(mpesa().phone(), QStringLiteral("0712 345 678")); // the customer's, to start from
        mpesa().sendRequest();
        QTRY_COMPARE(role(0, "requestState").toString(), QStringLiteral("waiting"));
        QVERIFY(!mpesa().phoneOpen());
        QVERIFY(!till->checkout()->canCharge()); // nothing is charged while the phone is asked
        QVERIFY(!role(0, "countdown").toString().isEmpty());

        const QJsonObject sent = seen("POST", "/mpesa/requests/").value(0).json().toObject();
        QCOMPARE(sent.value("phone").toString(), QStringLiteral("254712345678"));
        QCOMPARE(sent.value("amount").toString(), QStringLiteral("500"));
        QCOMPARE(sent.value("sale").toString(), rows().currentSaleKey());

        QTRY_COMPARE(role(0, "requestState").toString(), state);
        QVERIFY2(role(0, "requestText").toString().contains(says), qPrintable(role(0, "requestText").toString()));
        QCOMPARE(role(0, "locked").toBool(), locked);
        // The asking stops with the answer.
        const qsizetype asked = seen("GET", "/mpesa/requests/").size();
        QTest::qWait(150);
        QCOMPARE(seen("GET", "/mpesa/requests/").size(), asked);
        QVERIFY(till->checkout()->canCharge());
        if (state != "paid")
            return;

        QCOMPARE(rows().rows().at(0).reference, QStringLiteral("QAB1CD2EF3"));
        QCOMPARE(rows().rows().at(0).amount, QStringLiteral("500.00"));
        QVERIFY(role(0, "verified").toBool());
        rows().setAmount(0, "20");
        QCOMPARE(rows().rows().at(0).amount, QStringLiteral("500.00")); // locked
        const QString saleKey = rows().currentSaleKey();
        till->charge();
        QTRY_VERIFY(till->lastSale());
        QCOMPARE(till->lastSale()->client_local_id, saleKey);
        QCOMPARE(seen("POST", "/mpesa/payments/QAB1CD2EF3/claim/").value(0).json().toObject().value("sale").toString(),
            saleKey);
        QCOMPARE(till->lastSale()->payments.value(0).reference, QStringLiteral("QAB1CD2EF3"));
        QVERIFY(rows().currentSaleKey().isEmpty()); // the next sale is another
    }

    // No callback: the countdown's end asks M-Pesa itself; "Check again" later finds it paid.
    void noAnswerThenCheckAgainSaysPaid()
    {
        mpesa().setTiming(20, 20, 3);
        states = {request("pending")};
        requestFrom("0712345678");
        QTRY_COMPARE(role(0, "requestState").toString(), QStringLiteral("no_answer"));
        QVERIFY(role(0, "requestText").toString().contains("No answer"));
        QVERIFY(!role(0, "locked").toBool()); // the code can be typed now
        QCOMPARE(seen("GET", "/mpesa/requests/").constLast().query.queryItemValue("check"), QStringLiteral("1"));

        states = {request("paid", 0, QString(), "500.00")};
        mpesa().checkAgain(0);
        QTRY_COMPARE(role(0, "requestState").toString(), QStringLiteral("paid"));
        QCOMPARE(seen("GET", "/mpesa/requests/").constLast().query.queryItemValue("check"), QStringLiteral("1"));
        QCOMPARE(rows().rows().at(0).amount, QStringLiteral("500.00"));
        QVERIFY(role(0, "requestText").toString().contains("type it here")); // the query gives no code
        // Typed from the customer's message, key by key, it stays open to the end.
        mpesa().setTiming(20, 200, 3);
        rows().setReference(0, "QAB1");
        rows().setReference(0, "QAB1CD2EF3");
        QCOMPARE(rows().rows().at(0).reference, QStringLiteral("QAB1CD2EF3"));
        QCOMPARE(rows().rows().at(0).amount, QStringLiteral("500.00"));
        // M-Pesa's late callback brings the code itself.
        states = {request("paid", 0, "QZZ9YY8XX7", "500.00")};
        QTRY_COMPARE(rows().rows().at(0).reference, QStringLiteral("QZZ9YY8XX7"));
        QVERIFY(role(0, "codeLocked").toBool());
        const qsizetype asked = seen("GET", "/mpesa/requests/").size();
        QTest::qWait(150);
        QCOMPARE(seen("GET", "/mpesa/requests/").size(), asked);
    }

    // Cancel: the till stops asking and the row takes a code or another request.
    void cancelStopsWaiting()
    {
        requestFrom("0712345678");
        QTRY_COMPARE(role(0, "requestState").toString(), QStringLiteral("waiting"));
        mpesa().cancelRequest(0);
        QCOMPARE(role(0, "requestState").toString(), QStringLiteral("given_up"));
        const qsizetype asked = seen("GET", "/mpesa/requests/").size();
        QTest::qWait(150);
        QCOMPARE(seen("GET", "/mpesa/requests/").size(), asked);
        QVERIFY(till->checkout()->canCharge());
        QVERIFY(till->requestMpesa());
    }

    // Without the service, or with one that takes no M-Pesa requests, the row
    // says so and a typed code goes on the sale as before.
    void noServiceForRequests_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("offline") << true << 0 << ""
                                 << "needs the service";
        QTest::newRow("older service") << false << 404 << "NOT_FOUND"
                                       << "takes no M-Pesa requests";
        QTest::newRow("M-Pesa off") << false << 409 << "MPESA_OFF"
                                    << "takes no M-Pesa requests";
        QTest::newRow("settings unfinished") << false << 409 << "MPESA_NOT_READY"
                                             << "owner completes them";
    }
    void noServiceForRequests()
    {
        QFETCH(bool, offline);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, says);
        if (offline) {
            mpesa().setOnlineCheck([] { return false; });
            QVERIFY(!till->requestMpesa());
        } else {
            started = ScriptedReply::error(status, code, "the service's words");
            requestFrom("0712345678");
        }
        QVERIFY(!mpesa().phoneOpen());
        QCOMPARE(role(0, "requestState").toString(), QStringLiteral("unavailable"));
        QVERIFY2(role(0, "requestText").toString().contains(says), qPrintable(role(0, "requestText").toString()));
        rows().setReference(0, "QAB1CD2EF3");
        QCOMPARE(rows().rows().at(0).reference, QStringLiteral("QAB1CD2EF3"));
        QVERIFY(till->checkout()->canCharge());
    }

    // A wrong number or an amount M-Pesa cannot take stays in the phone entry.
    void phoneEntryRefusesWhatMpesaWouldNot_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("says");
        QTest::newRow("not Safaricom") << "0201234567"
                                       << ""
                                       << "Enter a Safaricom number";
        QTest::newRow("cents") << "0712345678"
                               << "499.50"
                               << "KES 499.00 or KES 500.00";
    }
    void phoneEntryRefusesWhatMpesaWouldNot()
    {
        QFETCH(QString, phone);
        QFETCH(QString, amount);
        QFETCH(QString, says);
        rows().setAmount(0, amount);
        requestFrom(phone);
        QVERIFY(mpesa().phoneOpen());
        QVERIFY2(mpesa().phoneError().contains(says), qPrintable(mpesa().phoneError()));
        QVERIFY(seen("POST", "/mpesa/requests/").isEmpty());
        mpesa().closePhone();
        QVERIFY(role(0, "requestState").toString().isEmpty());
    }

    // A payment picked from the list fills the row; another till taking it
    // first stops the charge and lets the row go.
    void pickedPaymentClaimedOrLost()
    {
        payments = {payment("QAB1CD2EF3", "500.00"), payment("QZZ9YY8XX7", "120.00")};
        QVERIFY(till->pickMpesaPayment());
        QCOMPARE(rows().rows().at(0).method, QStringLiteral("mpesa")); // the lone cash row turned M-Pesa
        QTRY_COMPARE(mpesa().received()->count(), 2);
        QCOMPARE(mpesa().received()->data(mpesa().received()->index(0), MpesaPaymentList::TimeRole).toString(),
            QStringLiteral("10:15"));
        QVERIFY(seen("GET", "/mpesa/payments/").value(0).query.hasQueryItem("unclaimed"));
        mpesa().pick(0);
        QVERIFY(!mpesa().pickerOpen());
        QCOMPARE(rows().rows().at(0).reference, QStringLiteral("QAB1CD2EF3"));
        QCOMPARE(rows().rows().at(0).amount, QStringLiteral("500.00"));
        QVERIFY(role(0, "locked").toBool());
        QVERIFY(role(0, "verified").toBool());

        claimStatus = 409;
        till->charge();
        QTRY_VERIFY(!till->checkout()->charging());
        QVERIFY(seen("POST", "/sales/").isEmpty());
        QVERIFY(!till->lastSale());
        QVERIFY(till->errorText().contains("Another till took"));
        QVERIFY(!role(0, "locked").toBool());
        QVERIFY(rows().rows().at(0).reference.isEmpty());
        QVERIFY(role(0, "requestText").toString().contains("Another till took"));
        QCOMPARE(till->cart()->count(), 1);

        claimStatus = 200;
        QVERIFY(till->pickMpesaPayment());
        QTRY_COMPARE(mpesa().received()->count(), 2);
        mpesa().pick(1);
        rows().addRow(); // the rest in cash
        rows().setAmount(1, "380");
        till->charge();
        QTRY_VERIFY(till->lastSale());
        QCOMPARE(seen("POST", "/mpesa/payments/QZZ9YY8XX7/claim/").size(), 1);
    }

    // A typed code M-Pesa paid the shop is verified, with the amount compared.
    void typedCodeChecked_data()
    {
        QTest::addColumn<QJsonObject>("received");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("amountWarning");
        QTest::addColumn<QString>("warning");
        QTest::newRow("same amount") << payment("QAB1CD2EF3", "500.00") << true << ""
                                     << "";
        QTest::newRow("other amount") << payment("QAB1CD2EF3", "450.00") << true
                                      << "M-Pesa says KES 450.00, the row says KES 500.00"
                                      << "";
        QTest::newRow("taken by another sale") << payment("QAB1CD2EF3", "500.00", "sale-other") << false << ""
                                               << "Another sale already took this M-Pesa payment.";
        QTest::newRow("not received") << payment("QZZ9YY8XX7", "500.00") << false << ""
                                      << "";
    }
    void typedCodeChecked()
    {
        QFETCH(QJsonObject, received);
        QFETCH(bool, verified);
        QFETCH(QString, amountWarning);
        QFETCH(QString, warning);
        payments = {received};
        rows().setMethod(0, "mpesa");
        rows().setReference(0, "qab1cd2ef3");
        QTRY_VERIFY(!seen("GET", "/mpesa/payments/").isEmpty());
        QTRY_COMPARE(role(0, "verified").toBool(), verified);
        QTest::qWait(50);
        QCOMPARE(role(0, "verified").toBool(), verified);
        QCOMPARE(role(0, "amountWarning").toString(), amountWarning);
        QCOMPARE(role(0, "referenceWarning").toString(), warning);
        // Typed again, the code is checked afresh.
        rows().setReference(0, "QAB1CD2EF");
        QVERIFY(!role(0, "verified").toBool());
    }
};

QTEST_MAIN(tst_MpesaTill)
#include "tst_MpesaTill.moc"
