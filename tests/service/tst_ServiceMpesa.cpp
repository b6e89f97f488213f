#include "ApiTestClient.h"

#include "mpesa/DarajaClient.h"
#include "mpesa/DarajaCodes.h"
#include "mpesa/DarajaFormat.h"
#include "mpesa/FakeDaraja.h"
#include "mpesa/MpesaSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tendaro::service;
using namespace tendaro::service::mpesa;

namespace {

const QString kTill = QStringLiteral("5123456");

QJsonObject paidCallback(const QString &checkout, const QJsonValue &amount, const QJsonValue &receipt)
{
    QJsonArray items {QJsonObject {{"Name", "Amount"}, {"Value", amount}},
        QJsonObject {{"Name", "MpesaReceiptNumber"}, {"Value", receipt}},
        QJsonObject {{"Name", "PhoneNumber"}, {"Value", 254712345678.0}}};
    return QJsonObject {{"Body",
        QJsonObject {{"stkCallback",
            QJsonObject {{"MerchantRequestID", ""}, {"CheckoutRequestID", checkout}, {"ResultCode", 0},
                {"ResultDesc", "ok"}, {"CallbackMetadata", QJsonObject {{"Item", items}}}}}}}};
}

QJsonObject confirmation(const QString &transId, const QJsonValue &amount, const QString &shortCode)
{
    return QJsonObject {{"TransactionType", "Buy Goods"}, {"TransID", transId}, {"TransTime", "20270103101500"},
        {"TransAmount", amount}, {"BusinessShortCode", shortCode}, {"BillRefNumber", ""}, {"MSISDN", "254712***678"},
        {"FirstName", "Wanjiru"}};
}

} // namespace

class tst_ServiceMpesa : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void passwordAndTimestamp_data();
    void passwordAndTimestamp();
    void phoneNormalisation_data();
    void phoneNormalisation();
    void referenceAndAmount_data();
    void referenceAndAmount();
    void fakeChecksTheRequest_data();
    void fakeChecksTheRequest();

    void requestEndsAsTheCustomerAnswers_data();
    void requestEndsAsTheCustomerAnswers();
    void settingsRefused_data();
    void settingsRefused();
    void tokenIsKeptAndReplacedWhenRefused();
    void requestRefusedBeforeDaraja_data();
    void requestRefusedBeforeDaraja();
    void duplicateCallbackChangesNothing();
    void noCallbackThenTheQueryAnswersOnce();
    void lateCallbackAfterTheTillGaveUpStaysClaimable();
    void paymentToTheTillIsClaimedByOneTillOnly();
    void callbackRefusesWrongSecretAndMalformedBodies_data();
    void callbackRefusesWrongSecretAndMalformedBodies();
    void secretsNeverInAnAnswerNorInTheClear();

private:
    FakeDaraja &fake() { return *m_service->service().fakeDaraja(); }
    QString callbackSecret()
    {
        return loadSettings(
            m_service->service().db(), sealingKey(m_service->service().core().signingKey), m_api->businessId)
            .callbackSecret;
    }
    ApiAnswer request(const QString &sale = QStringLiteral("sale-1"), const QJsonValue &amount = QStringLiteral("150"))
    {
        return m_api->post(
            QStringLiteral("/mpesa/requests/"), {{"sale", sale}, {"phone", "0712 345 678"}, {"amount", amount}});
    }
    ApiAnswer state(const QString &id, bool check = false)
    {
        QUrlQuery query;
        if (check)
            query.addQueryItem(QStringLiteral("check"), QStringLiteral("1"));
        return m_api->get(QStringLiteral("/mpesa/requests/%1/").arg(id), query);
    }
    QJsonArray payments(bool unclaimed)
    {
        QUrlQuery query;
        if (unclaimed)
            query.addQueryItem(QStringLiteral("unclaimed"), QStringLiteral("1"));
        return m_api->get(QStringLiteral("/mpesa/payments/"), query).list();
    }
    // Waits until the fake has had `count` callbacks answered in all.
    void waitForCallbacks(QSignalSpy &spy, int count) { QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= count, 10000); }
    ApiAnswer postCallback(const QString &secret, const QString &kind, const QByteArray &body)
    {
        ApiTestClient anonymous(*m_service);
        return anonymous.raw("POST", QStringLiteral("/mpesa/callback/%1/%2/").arg(secret, kind), body,
            QByteArrayLiteral("application/json"));
    }

    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_api;
};

void tst_ServiceMpesa::init()
{
    m_service = std::make_unique<TestService>([](ServiceConfig &config) {
        config.mpesaFake = true;
        config.mpesaQuerySeconds = 1;
    });
    DarajaClient::forgetTokens();
    m_api = std::make_unique<ApiTestClient>(*m_service);
    m_api->signUpWithBusiness(QStringLiteral("0711000001"));
    const ApiAnswer saved = m_api->put(QStringLiteral("/businesses/%1/mpesa/").arg(m_api->businessId),
        {{"environment", "fake"}, {"short_code", kTill}, {"short_code_type", "till"}});
    QCOMPARE(saved.status, 200);
    QVERIFY(saved.object().value("ready").toBool());
    // The confirmation and validation addresses were registered with the fake.
    QVERIFY2(!saved.object().value("c2b_registered_at").toString().isEmpty(),
        qPrintable(saved.object().value("c2b_problem").toString()));
}

void tst_ServiceMpesa::cleanup()
{
    m_api.reset();
    m_service.reset();
}

void tst_ServiceMpesa::passwordAndTimestamp_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("shortCode");
    QTest::addColumn<QString>("passkey");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("password");
    // Daraja's own sandbox example.
    QTest::newRow("sandbox example")
        << QDateTime(QDate(2016, 2, 16), QTime(13, 56, 27), Qt::UTC) << "174379"
        << "bfb279f9aa9bdbcf158e97dd71a467cd2e0c893059b10f78e6b72ada1ed2c919"
        << "20160216165627"
        << "MTc0Mzc5YmZiMjc5ZjlhYTliZGJjZjE1OGU5N2RkNzFhNDY3Y2QyZTBjODkzMDU5YjEwZjc4ZTZiNzJhZGExZWQyYzkx"
           "OTIwMTYwMjE2MTY1NjI3";
    // Nairobi is already in the new year when UTC is not.
    QTest::newRow("past midnight in Nairobi")
        << QDateTime(QDate(2026, 12, 31), QTime(22, 30, 5), Qt::UTC) << "5123456"
        << "key"
        << "20270101013005" << QString::fromLatin1(QByteArray("5123456key20270101013005").toBase64());
}

void tst_ServiceMpesa::passwordAndTimestamp()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, shortCode);
    QFETCH(QString, passkey);
    QFETCH(QString, stamp);
    QFETCH(QString, password);
    QCOMPARE(timestamp(utc), stamp);
    QCOMPARE(mpesa::password(shortCode, passkey, stamp), password);
}

void tst_ServiceMpesa::phoneNormalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("msisdn");
    QTest::newRow("07") << "0712345678"
                        << "254712345678";
    QTest::newRow("01") << "0112345678"
                        << "254112345678";
    QTest::newRow("+254") << "+254712345678"
                          << "254712345678";
    QTest::newRow("254 with spaces") << "254 712 345 678"
                                     << "254712345678";
    QTest::newRow("dashes") << "0712-345-678"
                            << "254712345678";
    QTest::newRow("landline prefix") << "0201234567"
                                     << "";
    QTest::newRow("08") << "0812345678"
                        << "";
    QTest::newRow("one digit short") << "071234567"
                                     << "";
    QTest::newRow("one digit long") << "07123456789"
                                    << "";
    QTest::newRow("Tanzania") << "+255712345678"
                              << "";
    QTest::newRow("no prefix") << "712345678"
                               << "";
    QTest::newRow("letter") << "07a2345678"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ServiceMpesa::phoneNormalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, msisdn);
    QCOMPARE(mpesa::msisdn(typed), msisdn);
}

void tst_ServiceMpesa::referenceAndAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("shillings"); // 0: refused
    QTest::newRow("receipt number") << "01-000123"
                                    << "01000123" << qint64(15000) << qint64(150);
    QTest::newRow("uuid keeps its end") << "3f2b8c1e-0d4a-4e5b-9c7d-1a2b3c4d5e6f"
                                        << "1A2B3C4D5E6F" << qint64(100) << qint64(1);
    QTest::newRow("nothing usable") << "--"
                                    << "SALE" << qint64(25000000) << qint64(250000);
    QTest::newRow("cents refused") << "x"
                                   << "X" << qint64(15050) << qint64(0);
    QTest::newRow("nothing to pay") << "x"
                                    << "X" << qint64(0) << qint64(0);
    QTest::newRow("over one payment") << "x"
                                      << "X" << qint64(25000100) << qint64(0);
}

void tst_ServiceMpesa::referenceAndAmount()
{
    QFETCH(QString, text);
    QFETCH(QString, reference);
    QFETCH(qint64, cents);
    QFETCH(qint64, shillings);
    QCOMPARE(accountReference(text), reference);
    QVERIFY(accountReference(text).size() <= kAccountReferenceMax);
    QCOMPARE(wholeShillings(cents).value_or(0), shillings);
}

void tst_ServiceMpesa::fakeChecksTheRequest_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString now = timestamp(QDateTime::currentDateTimeUtc());
    QTest::newRow("as built") << QString() << QJsonValue() << QString();
    QTest::newRow("password of another passkey")
        << "Password" << QJsonValue(password(kTill, "other", now)) << "Invalid Password";
    QTest::newRow("time in UTC, not Nairobi")
        << "Timestamp" << QJsonValue(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss")) << "Invalid Timestamp";
    QTest::newRow("paybill type to a till")
        << "TransactionType" << QJsonValue(kPayBillOnline) << "Invalid TransactionType";
    QTest::newRow("amount with cents") << "Amount" << QJsonValue(10.5) << "Invalid Amount";
    QTest::newRow("local phone form") << "PhoneNumber" << QJsonValue("0712345678") << "Invalid PhoneNumber";
    QTest::newRow("reference of 13") << "AccountReference" << QJsonValue("ABCDEFGHIJKLM") << "Invalid AccountReference";
    QTest::newRow("description of 14") << "TransactionDesc" << QJsonValue("Payment for it")
                                       << "Invalid TransactionDesc";
    QTest::newRow("unknown short code") << "BusinessShortCode" << QJsonValue("7654321") << "Invalid BusinessShortCode";
}

void tst_ServiceMpesa::fakeChecksTheRequest()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, refusal);
    const QString stamp = timestamp(QDateTime::currentDateTimeUtc());
    QJsonObject body {{"BusinessShortCode", kTill}, {"Password", password(kTill, FakeDaraja::kPasskey, stamp)},
        {"Timestamp", stamp}, {"TransactionType", kBuyGoodsOnline}, {"Amount", 150}, {"PartyA", "254712345678"},
        {"PartyB", kTill}, {"PhoneNumber", "254712345678"}, {"CallBackURL", "https://pos.example.co.ke/cb"},
        {"AccountReference", "01000123"}, {"TransactionDesc", "Payment"}};
    if (!field.isEmpty())
        body.insert(field, value);
    fake().script(FakeDaraja::Outcome {0, 60000, false, 1, 0});
    DarajaClient client(fake().baseUrl(), FakeDaraja::kConsumerKey, FakeDaraja::kConsumerSecret);
    const DarajaAnswer answer = client.post(kStkPushPath, body);
    QVERIFY(answer.answered);
    if (refusal.isEmpty()) {
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body.value("ResponseCode").toString(), kResponseAccepted);
    } else {
        QCOMPARE(answer.status, 400);
        QVERIFY2(answer.refusalText().contains(refusal), qPrintable(answer.refusalText()));
    }
}

void tst_ServiceMpesa::requestEndsAsTheCustomerAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("paidShillings"); // 0: what was asked
    QTest::addColumn<QString>("finalState");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("paidAmount"); // empty: nothing paid
    QTest::newRow("paid") << 0 << qint64(0) << "paid"
                          << "Paid"
                          << "150.00";
    QTest::newRow("a different amount") << 0 << qint64(120) << "paid"
                                        << "Paid"
                                        << "120.00";
    QTest::newRow("cancelled") << kResultCancelled << qint64(0) << "cancelled"
                               << "cancelled"
                               << "";
    QTest::newRow("insufficient funds") << kResultInsufficientFunds << qint64(0) << "failed"
                                        << "enough money"
                                        << "";
    QTest::newRow("wrong PIN") << kResultWrongPin << qint64(0) << "failed"
                               << "wrong M-Pesa PIN"
                               << "";
    QTest::newRow("phone unreachable") << kResultUnreachable << qint64(0) << "no_answer"
                                       << "could not be reached"
                                       << "";
    QTest::newRow("a code of its own") << 9999 << qint64(0) << "failed"
                                       << "code 9999"
                                       << "";
}

void tst_ServiceMpesa::requestEndsAsTheCustomerAnswers()
{
    QFETCH(int, code);
    QFETCH(qint64, paidShillings);
    QFETCH(QString, finalState);
    QFETCH(QString, words);
    QFETCH(QString, paidAmount);
    fake().script(FakeDaraja::Outcome {code, 300, true, 1, paidShillings});
    QSignalSpy callbacks(&fake(), &FakeDaraja::callbackAnswered);
    const ApiAnswer started = request();
    QCOMPARE(started.status, 201);
    const QString id = started.object().value("id").toString();
    QCOMPARE(started.object().value("state").toString(), QStringLiteral("pending"));
    QCOMPARE(started.object().value("amount").toString(), QStringLiteral("150.00"));
    QCOMPARE(started.object().value("phone").toString(), QStringLiteral("254712345678"));
    QVERIFY(!started.object().value("checkout_request_id").toString().isEmpty());

    waitForCallbacks(callbacks, 1);
    QCOMPARE(callbacks.first().at(1).toInt(), 200);
    const QJsonObject ended = state(id).object();
    QCOMPARE(ended.value("state").toString(), finalState);
    QCOMPARE(ended.value("result_code").toInt(), code);
    QVERIFY2(ended.value("result_text").toString().contains(words), qPrintable(ended.value("result_text").toString()));
    const QJsonArray unclaimed = payments(true);
    if (paidAmount.isEmpty()) {
        QVERIFY(ended.value("paid_amount").isNull());
        QVERIFY(ended.value("receipt_number").toString().isEmpty());
        QCOMPARE(unclaimed.size(), 0);
        return;
    }
    QCOMPARE(ended.value("paid_amount").toString(), paidAmount);
    QCOMPARE(ended.value("amount_differs").toBool(), paidShillings != 0);
    const QString receipt = ended.value("receipt_number").toString();
    QCOMPARE(receipt.size(), 10);
    // The money that came in is listed for a till to take, by its receipt number.
    QCOMPARE(unclaimed.size(), 1);
    QCOMPARE(unclaimed.at(0).toObject().value("trans_id").toString(), receipt);
    QCOMPARE(unclaimed.at(0).toObject().value("amount").toString(), paidAmount);
    QCOMPARE(unclaimed.at(0).toObject().value("request_id").toString(), id);
}

void tst_ServiceMpesa::settingsRefused_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    QTest::newRow("environment") << QJsonObject {{"environment", "live"}} << "environment";
    QTest::newRow("short code") << QJsonObject {{"short_code", "51234a"}} << "short_code";
    QTest::newRow("kind") << QJsonObject {{"short_code_type", "shop"}} << "short_code_type";
    QTest::newRow("address") << QJsonObject {{"base_url", "ftp://example.co.ke"}} << "base_url";
    QTest::newRow("paybill to another number")
        << QJsonObject {{"short_code_type", "paybill"}, {"party_b", "7654321"}} << "party_b";
    QTest::newRow("on without a number") << QJsonObject {{"environment", "sandbox"}, {"short_code", ""}}
                                         << "short_code";
}

void tst_ServiceMpesa::settingsRefused()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    const QString path = QStringLiteral("/businesses/%1/mpesa/").arg(m_api->businessId);
    const QJsonObject before = m_api->get(path).object();
    const ApiAnswer refused = m_api->put(path, body);
    QCOMPARE(refused.status, 400);
    QVERIFY2(refused.details().contains(field), refused.raw.constData());
    QCOMPARE(m_api->get(path).object(), before);
}

void tst_ServiceMpesa::tokenIsKeptAndReplacedWhenRefused()
{
    fake().script(FakeDaraja::Outcome {0, 60000, false, 1, 0});
    fake().script(FakeDaraja::Outcome {0, 60000, false, 1, 0});
    fake().script(FakeDaraja::Outcome {0, 60000, false, 1, 0});
    const int issued = fake().tokensIssued();
    QCOMPARE(request(QStringLiteral("sale-1")).status, 201);
    QCOMPARE(request(QStringLiteral("sale-2")).status, 201);
    // The token of the URL registration served both requests.
    QCOMPARE(fake().tokensIssued(), issued);
    fake().revokeTokens();
    QCOMPARE(request(QStringLiteral("sale-3")).status, 201);
    QCOMPARE(fake().tokensIssued(), issued + 1);
    QCOMPARE(fake().pushesAccepted(), 3);
}

void tst_ServiceMpesa::requestRefusedBeforeDaraja_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    QTest::newRow("cents") << QJsonObject {{"sale", "s"}, {"phone", "0712345678"}, {"amount", "150.50"}} << "amount";
    QTest::newRow("nothing") << QJsonObject {{"sale", "s"}, {"phone", "0712345678"}, {"amount", "0"}} << "amount";
    QTest::newRow("landline") << QJsonObject {{"sale", "s"}, {"phone", "0201234567"}, {"amount", "150"}} << "phone";
    QTest::newRow("no sale") << QJsonObject {{"phone", "0712345678"}, {"amount", "150"}} << "sale";
}

void tst_ServiceMpesa::requestRefusedBeforeDaraja()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    const ApiAnswer refused = m_api->post(QStringLiteral("/mpesa/requests/"), body);
    QCOMPARE(refused.status, 400);
    QVERIFY2(refused.details().contains(field), refused.raw.constData());
    QCOMPARE(fake().pushesAccepted(), 0);
}

void tst_ServiceMpesa::duplicateCallbackChangesNothing()
{
    fake().script(FakeDaraja::Outcome {0, 300, true, 2, 0});
    QSignalSpy callbacks(&fake(), &FakeDaraja::callbackAnswered);
    const QString id = request().object().value("id").toString();
    waitForCallbacks(callbacks, 2);
    QCOMPARE(callbacks.at(0).at(1).toInt(), 200);
    QCOMPARE(callbacks.at(1).at(1).toInt(), 200);
    const QJsonObject paid = state(id).object();
    QCOMPARE(paid.value("state").toString(), QStringLiteral("paid"));
    QCOMPARE(paid.value("paid_amount").toString(), QStringLiteral("150.00"));
    QCOMPARE(payments(false).size(), 1);

    // The same result sent again once the payment was taken leaves it taken.
    const QString receipt = paid.value("receipt_number").toString();
    QCOMPARE(m_api->post(QStringLiteral("/mpesa/payments/%1/claim/").arg(receipt), {{"sale", "sale-1"}}).status, 200);
    const ApiAnswer again = postCallback(callbackSecret(), QStringLiteral("stk"),
        QJsonDocument(paidCallback(paid.value("checkout_request_id").toString(), 150, receipt))
            .toJson(QJsonDocument::Compact));
    QCOMPARE(again.status, 200);
    QCOMPARE(payments(true).size(), 0);
    QCOMPARE(state(id).object(), paid);
}

void tst_ServiceMpesa::noCallbackThenTheQueryAnswersOnce()
{
    // Paid after 2.5 s, and Daraja never calls back.
    fake().script(FakeDaraja::Outcome {0, 2500, false, 1, 0});
    const QString id = request().object().value("id").toString();
    QCOMPARE(state(id).object().value("state").toString(), QStringLiteral("pending"));
    QCOMPARE(fake().queries(), 0);

    // Past the wait, the service asks once; the customer has not answered yet.
    QTest::qWait(1200);
    const QJsonObject unanswered = state(id).object();
    QCOMPARE(unanswered.value("state").toString(), QStringLiteral("no_answer"));
    QCOMPARE(fake().queries(), 1);

    QTest::qWait(1600);
    QCOMPARE(state(id).object().value("state").toString(), QStringLiteral("no_answer"));
    QCOMPARE(fake().queries(), 1);
    // The cashier checks again: the query says paid, without a receipt number.
    const QJsonObject paid = state(id, true).object();
    QCOMPARE(fake().queries(), 2);
    QCOMPARE(paid.value("state").toString(), QStringLiteral("paid"));
    QCOMPARE(paid.value("result_code").toInt(), 0);
    QCOMPARE(paid.value("paid_amount").toString(), QStringLiteral("150.00"));
    QVERIFY(paid.value("receipt_number").toString().isEmpty());
    QCOMPARE(state(id, true).object().value("state").toString(), QStringLiteral("paid"));
    QCOMPARE(fake().queries(), 2);
}

void tst_ServiceMpesa::lateCallbackAfterTheTillGaveUpStaysClaimable()
{
    fake().script(FakeDaraja::Outcome {0, 2000, true, 1, 0});
    QSignalSpy callbacks(&fake(), &FakeDaraja::callbackAnswered);
    const QString id = request(QStringLiteral("sale-gave-up")).object().value("id").toString();
    QCOMPARE(state(id).object().value("state").toString(), QStringLiteral("pending"));
    // The till stops waiting; the customer pays after all.
    waitForCallbacks(callbacks, 1);
    const QJsonArray unclaimed = payments(true);
    QCOMPARE(unclaimed.size(), 1);
    const QString receipt = unclaimed.at(0).toObject().value("trans_id").toString();
    QCOMPARE(state(id).object().value("receipt_number").toString(), receipt);

    // Another sale takes it from the list.
    const ApiAnswer claimed
        = m_api->post(QStringLiteral("/mpesa/payments/%1/claim/").arg(receipt), {{"sale", "sale-typed"}});
    QCOMPARE(claimed.status, 200);
    QCOMPARE(claimed.object().value("claimed_by_sale").toString(), QStringLiteral("sale-typed"));
    QCOMPARE(payments(true).size(), 0);
    QCOMPARE(payments(false).size(), 1);
}

void tst_ServiceMpesa::paymentToTheTillIsClaimedByOneTillOnly()
{
    QSignalSpy paid(&fake(), &FakeDaraja::paid);
    const QString transId = fake().payTill(kTill, 640, QStringLiteral("254712345678"), QStringLiteral("Wanjiru"));
    QTRY_COMPARE_WITH_TIMEOUT(paid.count(), 1, 10000);
    QCOMPARE(paid.first().at(1).toBool(), true);
    const QJsonArray listed = payments(true);
    QCOMPARE(listed.size(), 1);
    const QJsonObject payment = listed.at(0).toObject();
    QCOMPARE(payment.value("trans_id").toString(), transId);
    QCOMPARE(payment.value("amount").toString(), QStringLiteral("640.00"));
    QCOMPARE(payment.value("first_name").toString(), QStringLiteral("Wanjiru"));
    QVERIFY(!payment.value("phone").toString().contains(QStringLiteral("2345")));
    QCOMPARE(payment.value("source").toString(), QStringLiteral("c2b"));

    // Two tills claim it for their sales at the same moment.
    QNetworkAccessManager network;
    QList<QNetworkReply *> replies;
    for (const QString &sale : {QStringLiteral("till-1-sale"), QStringLiteral("till-2-sale")}) {
        QUrl url = m_service->baseUrl();
        url.setPath(url.path() + QStringLiteral("/mpesa/payments/%1/claim/").arg(transId));
        QNetworkRequest claim(url);
        claim.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        claim.setRawHeader("Authorization", "Bearer " + m_api->token.toUtf8());
        claim.setRawHeader("X-Business-Id", m_api->businessId.toUtf8());
        replies << network.post(claim, QJsonDocument(QJsonObject {{"sale", sale}}).toJson(QJsonDocument::Compact));
    }
    QTRY_VERIFY_WITH_TIMEOUT(replies.at(0)->isFinished() && replies.at(1)->isFinished(), 10000);
    QList<int> statuses;
    QString winner;
    for (QNetworkReply *reply : replies) {
        statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        if (statuses.last() == 200)
            winner = body.value("data").toObject().value("claimed_by_sale").toString();
        else
            QCOMPARE(body.value("error").toObject().value("code").toString(), QStringLiteral("MPESA_PAYMENT_CLAIMED"));
        reply->deleteLater();
    }
    std::sort(statuses.begin(), statuses.end());
    QCOMPARE(statuses, (QList<int> {200, 409}));
    // The winner asking again is answered the same; the other is still refused.
    QCOMPARE(m_api->post(QStringLiteral("/mpesa/payments/%1/claim/").arg(transId), {{"sale", winner}}).status, 200);
    const QString loser
        = winner == QLatin1String("till-1-sale") ? QStringLiteral("till-2-sale") : QStringLiteral("till-1-sale");
    QCOMPARE(m_api->post(QStringLiteral("/mpesa/payments/%1/claim/").arg(transId), {{"sale", loser}}).status, 409);
    QCOMPARE(m_api->post(QStringLiteral("/mpesa/payments/NOSUCH1234/claim/"), {{"sale", loser}}).status, 404);

    // The same payment confirmed again is still one payment.
    const ApiAnswer again = postCallback(callbackSecret(), QStringLiteral("c2b/confirmation"),
        QJsonDocument(confirmation(transId, "640.00", kTill)).toJson(QJsonDocument::Compact));
    QCOMPARE(again.status, 200);
    QCOMPARE(payments(false).size(), 1);
}

void tst_ServiceMpesa::callbackRefusesWrongSecretAndMalformedBodies_data()
{
    QTest::addColumn<bool>("rightSecret");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("resultCode"); // of a 200 answer
    const auto json = [](const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); };
    QTest::newRow("wrong secret, paid result")
        << false << "stk" << json(paidCallback("ws_CO_1", 150, "SLA1B2C3D4")) << 404 << "";
    QTest::newRow("wrong secret, payment")
        << false << "c2b/confirmation" << json(confirmation("SLA1B2C3D4", "150.00", kTill)) << 404 << "";
    QTest::newRow("not JSON") << true << "stk" << QByteArray("{\"Body\": ") << 400 << "";
    QTest::newRow("no checkout id") << true << "stk"
                                    << json(QJsonObject {
                                           {"Body", QJsonObject {{"stkCallback", QJsonObject {{"ResultCode", 0}}}}}})
                                    << 400 << "";
    QTest::newRow("paid without receipt")
        << true << "stk" << json(paidCallback("ws_CO_1", 150, QJsonValue())) << 400 << "";
    QTest::newRow("paid a negative amount")
        << true << "stk" << json(paidCallback("ws_CO_1", -150, "SLA1B2C3D4")) << 400 << "";
    QTest::newRow("payment of no amount")
        << true << "c2b/confirmation" << json(confirmation("SLA1B2C3D4", "abc", kTill)) << 400 << "";
    QTest::newRow("payment to another number")
        << true << "c2b/confirmation" << json(confirmation("SLA1B2C3D4", "150.00", "7654321")) << 400 << "";
    QTest::newRow("validation to another number")
        << true << "c2b/validation" << json(confirmation("SLA1B2C3D4", "150.00", "7654321")) << 200 << kC2bRejectOther;
    QTest::newRow("validation of a good payment")
        << true << "c2b/validation" << json(confirmation("SLA1B2C3D4", "150.00", kTill)) << 200 << kC2bAccept;
}

void tst_ServiceMpesa::callbackRefusesWrongSecretAndMalformedBodies()
{
    QFETCH(bool, rightSecret);
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, resultCode);
    const QString secret = callbackSecret();
    QCOMPARE(secret.size(), 43);
    // One character off is as unknown as any address.
    QString wrong = secret;
    wrong[5] = wrong[5] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    const ApiAnswer answer = postCallback(rightSecret ? secret : wrong, kind, body);
    QCOMPARE(answer.status, status);
    if (status == 404) {
        const ApiAnswer unknown = postCallback(QStringLiteral("x"), kind, body);
        QCOMPARE(answer.raw, unknown.raw);
    }
    if (status == 200)
        QCOMPARE(answer.body.value("ResultCode").toVariant().toString(), resultCode);
    QCOMPARE(payments(false).size(), 0);
}

void tst_ServiceMpesa::secretsNeverInAnAnswerNorInTheClear()
{
    // Sandbox, pointed at the fake: the owner's own credentials are kept as given.
    const QString path = QStringLiteral("/businesses/%1/mpesa/").arg(m_api->businessId);
    const ApiAnswer saved = m_api->put(path,
        {{"environment", "sandbox"}, {"base_url", fake().baseUrl().toString()},
            {"callback_base_url", m_service->baseUrlText()}, {"passkey", FakeDaraja::kPasskey},
            {"consumer_key", FakeDaraja::kConsumerKey}, {"consumer_secret", FakeDaraja::kConsumerSecret}});
    QCOMPARE(saved.status, 200);
    QVERIFY(saved.object().value("has_passkey").toBool());
    QVERIFY(saved.object().value("has_consumer_secret").toBool());
    QVERIFY(!saved.object().value("c2b_registered_at").toString().isEmpty());

    fake().script(FakeDaraja::Outcome {0, 200, true, 1, 0});
    QSignalSpy callbacks(&fake(), &FakeDaraja::callbackAnswered);
    const ApiAnswer started = request();
    QCOMPARE(started.status, 201);
    waitForCallbacks(callbacks, 1);
    const QString secret = callbackSecret();
    const QList<QByteArray> answers {saved.raw, m_api->get(path).raw, started.raw,
        state(started.object().value("id").toString()).raw, m_api->get(QStringLiteral("/mpesa/payments/")).raw};
    for (const QString &hidden : {FakeDaraja::kPasskey, FakeDaraja::kConsumerKey, FakeDaraja::kConsumerSecret, secret})
        for (const QByteArray &raw : answers)
            QVERIFY2(!raw.contains(hidden.toUtf8()), raw.constData());

    const auto stored = m_service->service().db().row(
        QStringLiteral("SELECT * FROM mpesa_settings WHERE business_id = $1"), {m_api->businessId});
    QVERIFY(stored);
    for (auto it = stored->begin(); it != stored->end(); ++it)
        for (const QString &hidden :
            {FakeDaraja::kPasskey, FakeDaraja::kConsumerKey, FakeDaraja::kConsumerSecret, secret})
            QVERIFY2(!it.value().toString().contains(hidden), qPrintable(it.key()));

    // Only the owner sees and changes the settings; a manager sells by them.
    QCOMPARE(m_api
                 ->post(QStringLiteral("/businesses/%1/invitations/").arg(m_api->businessId),
                     {{"phone_number", "0711000002"}, {"role", "manager"}})
                 .status,
        201);
    ApiTestClient manager(*m_service);
    manager.signUp(QStringLiteral("0711000002"));
    const QString invitation
        = manager.get(QStringLiteral("/invitations/pending/")).list().at(0).toObject().value("id").toString();
    QCOMPARE(manager.post(QStringLiteral("/invitations/%1/accept/").arg(invitation)).status, 200);
    manager.businessId = m_api->businessId;
    QCOMPARE(manager.get(path).code(), QStringLiteral("OWNER_ONLY"));
    QCOMPARE(manager.put(path, {{"environment", "off"}}).status, 403);
    QCOMPARE(manager.get(QStringLiteral("/mpesa/payments/")).status, 200);
}

QTEST_GUILESS_MAIN(tst_ServiceMpesa)
#include "tst_ServiceMpesa.moc"
