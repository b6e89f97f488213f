#include "Database.h"
#include "TestService.h"
#include "etims/EtimsCodes.h"
#include "etims/EtimsDocument.h"
#include "etims/FakeKra.h"
#include "etims/InvoiceNumbers.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tendaro::service;
using namespace tendaro::service::etims;

namespace {

const QString kShopPin = QStringLiteral("P051111111A");
const QString kKey = QStringLiteral("fake-communication-key");

// Sets `path` ("itemList.0.taxAmt") in `body`; a null value stands for a missing field.
void setField(QJsonObject &body, const QString &path, const QJsonValue &value)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    if (parts.size() == 1) {
        body.insert(path, value);
        return;
    }
    QJsonArray items = body.value(parts.at(0)).toArray();
    QJsonObject item = items.at(parts.at(1).toInt()).toObject();
    item.insert(parts.at(2), value);
    items.replace(parts.at(1).toInt(), item);
    body.insert(parts.at(0), items);
}

QString resultCode(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("resultCd")).toString();
}

QJsonObject data(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("data")).toObject();
}

} // namespace

class tst_ServiceEtims : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saleDocumentCarriesBandsAndDiscountsToTheCent();
    void creditNoteDocumentNamesItsInvoiceAndReason();
    void paymentTypeCodes_data();
    void paymentTypeCodes();
    void fakeSignsADayInOrder();
    void fakeRefuses_data();
    void fakeRefuses();
    void lostAnswerResentGetsTheSameSignature();
    void answerGivenTwiceRepeatsTheFirst();
    void eachDocumentKeepsOneNumberOfItsBranch();
    void twoProcessesNeverShareANumber();

private:
    QJsonObject sale(qint64 number)
    {
        return saleDocument(*m_db, QStringLiteral("sale-1"), number, {kShopPin, QStringLiteral("00")});
    }
    QJsonObject creditNote(qint64 number, qint64 original)
    {
        return creditNoteDocument(*m_db, QStringLiteral("note-1"), number, original, {kShopPin, QStringLiteral("00")});
    }
    QNetworkReply::NetworkError post(
        quint16 port, const QJsonObject &body, QJsonObject *answer, const QString &key = kKey);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDatabase> m_postgres;
    std::unique_ptr<Database> m_db;
};

void tst_ServiceEtims::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (TestDatabase::available())
        m_postgres = std::make_unique<TestDatabase>();
    m_db = std::make_unique<Database>(m_dir->path(), m_postgres ? m_postgres->connection() : QString());
    // 2 × 150.00 less 10.00 off the line and 5.00 of the cart's discount (B),
    // 60.00 less 3.00 of the cart's discount (E), 3 × 200.00 exempt (A).
    m_db->exec(QStringLiteral(
        "INSERT INTO sales (id, business_id, client_local_id, total_cents, payment_method, created_at, updated_at, "
        "customer_tax_pin, discount_cents) VALUES ('sale-1', 'b', 'c1', 94200, 'mpesa', "
        "'2027-01-03T07:15:30.000Z', '2027-01-03T07:15:30.000Z', 'P051234567X', 800)"));
    const QList<QVariantList> lines {
        {QStringLiteral("p-sugar"), QStringLiteral("Sugar 1kg"), 2.0, 15000, 28500, QStringLiteral("B"), 1000, 500,
            3931},
        {QStringLiteral("p-bread"), QStringLiteral("Bread"), 1.0, 6000, 5700, QStringLiteral("E"), 0, 300, 422},
        {QStringLiteral("p-flour"), QStringLiteral("Maize flour 2kg"), 3.0, 20000, 60000, QStringLiteral("A"), 0, 0, 0},
    };
    for (QVariantList line : lines) {
        line.prepend(QStringLiteral("sale-1"));
        m_db->exec(QStringLiteral("INSERT INTO sale_items (sale_id, product_id, product_name, quantity, "
                                  "unit_price_cents, line_total_cents, "
                                  "vat_band, discount_cents, cart_share_cents, vat_cents) VALUES ($1, $2, $3, $4, $5, "
                                  "$6, $7, $8, $9, $10)"),
            line);
    }
    m_db->exec(QStringLiteral("INSERT INTO sale_payments (sale_id, method, amount_cents, tendered_cents) VALUES "
                              "('sale-1', 'mpesa', 94200, 94200)"));
    // One bag of sugar (half its line) and the bread back, in cash.
    m_db->exec(QStringLiteral(
        "INSERT INTO credit_notes (id, business_id, client_local_id, sale_id, total_cents, vat_cents, cash_cents, "
        "reason, created_at, stored_at) VALUES ('note-1', 'b', 'n1', 'sale-1', 19950, 2388, 19950, 'damaged', "
        "'2027-01-03T21:05:00.000Z', '2027-01-03T21:05:00.000Z')"));
    m_db->exec(QStringLiteral(
        "INSERT INTO credit_note_items (credit_note_id, line, product_id, name, quantity, amount_cents, vat_cents, "
        "vat_band) VALUES ('note-1', 2, 'p-bread', 'Bread', 1, 5700, 422, 'E'), "
        "('note-1', 1, 'p-sugar', 'Sugar 1kg', 1, 14250, 1966, 'B')"));
}

void tst_ServiceEtims::cleanup()
{
    m_db.reset();
    m_postgres.reset();
    m_dir.reset();
}

void tst_ServiceEtims::saleDocumentCarriesBandsAndDiscountsToTheCent()
{
    const QJsonObject body = sale(7);
    QCOMPARE(body.value("tin").toString(), kShopPin);
    QCOMPARE(body.value("bhfId").toString(), QStringLiteral("00"));
    QCOMPARE(body.value("invcNo").toInteger(), 7);
    QCOMPARE(body.value("orgInvcNo").toInteger(), 0);
    QCOMPARE(body.value("rcptTyCd").toString(), QStringLiteral("S"));
    QCOMPARE(body.value("salesTyCd").toString(), QStringLiteral("N"));
    QCOMPARE(body.value("pmtTyCd").toString(), QStringLiteral("06"));
    QCOMPARE(body.value("custTin").toString(), QStringLiteral("P051234567X"));
    // Stored in UTC, sent in Nairobi's time.
    QCOMPARE(body.value("cfmDt").toString(), QStringLiteral("20270103101530"));
    QCOMPARE(body.value("salesDt").toString(), QStringLiteral("20270103"));
    QVERIFY(!body.contains("rfdRsnCd"));

    const QList<std::tuple<QString, double, int, double>> bands {
        {"A", 600.00, 0, 0}, {"B", 285.00, 16, 39.31}, {"C", 0, 0, 0}, {"D", 0, 0, 0}, {"E", 57.00, 8, 4.22}};
    for (const auto &[band, taxable, rate, tax] : bands) {
        QCOMPARE(body.value("taxblAmt" + band).toDouble(), taxable);
        QCOMPARE(body.value("taxRt" + band).toInt(), rate);
        QCOMPARE(body.value("taxAmt" + band).toDouble(), tax);
    }
    QCOMPARE(body.value("totTaxblAmt").toDouble(), 942.00);
    QCOMPARE(body.value("totTaxAmt").toDouble(), 43.53);
    QCOMPARE(body.value("totAmt").toDouble(), 942.00);
    QCOMPARE(body.value("totItemCnt").toInt(), 3);

    const QJsonArray items = body.value("itemList").toArray();
    QCOMPARE(items.size(), 3);
    const QJsonObject sugar = items.at(0).toObject();
    QCOMPARE(sugar.value("itemSeq").toInt(), 1);
    QCOMPARE(sugar.value("itemCd").toString(), QStringLiteral("p-sugar"));
    QCOMPARE(sugar.value("qty").toDouble(), 2.0);
    QCOMPARE(sugar.value("prc").toDouble(), 150.00);
    QCOMPARE(sugar.value("splyAmt").toDouble(), 300.00);
    // The line's own discount and its share of the cart's, together.
    QCOMPARE(sugar.value("dcAmt").toDouble(), 15.00);
    QCOMPARE(sugar.value("dcRt").toDouble(), 5.0);
    QCOMPARE(sugar.value("taxTyCd").toString(), QStringLiteral("B"));
    QCOMPARE(sugar.value("taxblAmt").toDouble(), 285.00);
    QCOMPARE(sugar.value("taxAmt").toDouble(), 39.31);
    QCOMPARE(sugar.value("totAmt").toDouble(), 285.00);
    const QJsonObject bread = items.at(1).toObject();
    QCOMPARE(bread.value("splyAmt").toDouble(), 60.00);
    QCOMPARE(bread.value("dcAmt").toDouble(), 3.00);
    QCOMPARE(bread.value("taxAmt").toDouble(), 4.22);
    QCOMPARE(items.at(2).toObject().value("taxTyCd").toString(), QStringLiteral("A"));

    QVERIFY(saleDocument(*m_db, QStringLiteral("no-such-sale"), 1, {kShopPin, QStringLiteral("00")}).isEmpty());
}

void tst_ServiceEtims::creditNoteDocumentNamesItsInvoiceAndReason()
{
    const QJsonObject body = creditNote(9, 7);
    QCOMPARE(body.value("rcptTyCd").toString(), QStringLiteral("R"));
    QCOMPARE(body.value("invcNo").toInteger(), 9);
    QCOMPARE(body.value("orgInvcNo").toInteger(), 7);
    QCOMPARE(body.value("rfdRsnCd").toString(), QStringLiteral("03"));
    QCOMPARE(body.value("pmtTyCd").toString(), QStringLiteral("01"));
    // 21:05 UTC is past midnight in Nairobi: the next day.
    QCOMPARE(body.value("cfmDt").toString(), QStringLiteral("20270104000500"));
    QCOMPARE(body.value("salesDt").toString(), QStringLiteral("20270104"));
    QCOMPARE(body.value("custTin").toString(), QStringLiteral("P051234567X"));
    QCOMPARE(body.value("taxblAmtB").toDouble(), 142.50);
    QCOMPARE(body.value("taxAmtB").toDouble(), 19.66);
    QCOMPARE(body.value("taxblAmtE").toDouble(), 57.00);
    QCOMPARE(body.value("taxAmtE").toDouble(), 4.22);
    QCOMPARE(body.value("taxblAmtA").toDouble(), 0.0);
    QCOMPARE(body.value("totAmt").toDouble(), 199.50);
    QCOMPARE(body.value("totTaxAmt").toDouble(), 23.88);
    // In the sale's order of lines, not the order they were stored.
    const QJsonArray items = body.value("itemList").toArray();
    QCOMPARE(items.at(0).toObject().value("itemCd").toString(), QStringLiteral("p-sugar"));
    QCOMPARE(items.at(0).toObject().value("prc").toDouble(), 142.50);
    QCOMPARE(items.at(0).toObject().value("dcAmt").toDouble(), 0.0);
    QCOMPARE(items.at(1).toObject().value("itemSeq").toInt(), 2);
}

void tst_ServiceEtims::paymentTypeCodes_data()
{
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QString>("code");
    QTest::newRow("cash") << QStringList {"cash"} << "01";
    QTest::newRow("on account") << QStringList {"account"} << "02";
    QTest::newRow("cash and account") << QStringList {"cash", "account"} << "03";
    QTest::newRow("card") << QStringList {"card"} << "05";
    QTest::newRow("M-Pesa") << QStringList {"mpesa"} << "06";
    QTest::newRow("cash and M-Pesa") << QStringList {"cash", "mpesa"} << "07";
}

void tst_ServiceEtims::paymentTypeCodes()
{
    QFETCH(QStringList, methods);
    QFETCH(QString, code);
    QCOMPARE(paymentTypeCode(methods), code);
}

void tst_ServiceEtims::fakeSignsADayInOrder()
{
    FakeKra kra(kKey);
    const QJsonObject first = kra.handle(sale(1));
    QCOMPARE(resultCode(first), kResultOk);
    const QJsonObject signature = data(first);
    QCOMPARE(signature.value("sdcId").toString(), kra.controlUnitId());
    QCOMPARE(signature.value("curRcptNo").toInteger(), 1);
    QCOMPARE(signature.value("rcptSign").toString().size(), 16);
    QCOMPARE(signature.value("intrlData").toString().size(), 26);
    QCOMPARE(signature.value("sdcDateTime").toString().size(), 14);

    // A signed number never carries another invoice.
    QCOMPARE(resultCode(kra.handle(creditNote(1, 1))), kResultDuplicate);

    // A refusal of KRA's own holds nothing up: the same number signs after it.
    kra.script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("try later"));
    QCOMPARE(resultCode(kra.handle(creditNote(2, 1))), QStringLiteral("999"));
    const QJsonObject refund = kra.handle(creditNote(2, 1));
    QCOMPARE(resultCode(refund), kResultOk);
    QCOMPARE(data(refund).value("curRcptNo").toInteger(), 2);
    QVERIFY(data(refund).value("rcptSign") != signature.value("rcptSign"));

    // Another branch of the same PIN counts from 1 of its own.
    QCOMPARE(resultCode(kra.handle(saleDocument(*m_db, QStringLiteral("sale-1"), 1, {kShopPin, QStringLiteral("01")}))),
        kResultOk);
    QCOMPARE(resultCode(kra.handle(sale(3))), kResultOk);
    QCOMPARE(kra.signedCount(), 4);
}

void tst_ServiceEtims::fakeRefuses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("code");
    // Each body goes in as invoice 2, after invoice 1 (the sale) was signed.
    QTest::newRow("a number skipped") << "invcNo" << QJsonValue(3) << kResultOutOfSequence;
    QTest::newRow("missing payment type") << "pmtTyCd" << QJsonValue(QJsonValue::Null) << kResultMissingField;
    QTest::newRow("missing band sum") << "taxAmtC" << QJsonValue(QJsonValue::Null) << kResultMissingField;
    QTest::newRow("date not yyyyMMddHHmmss") << "cfmDt" << QJsonValue("2027-01-03 10:15") << kResultBadFormat;
    QTest::newRow("unknown payment type") << "pmtTyCd" << QJsonValue("09") << kResultBadFormat;
    QTest::newRow("customer PIN malformed") << "custTin" << QJsonValue("12345") << kResultBadFormat;
    QTest::newRow("band off by a cent") << "taxAmtB" << QJsonValue(39.32) << kResultBadArithmetic;
    QTest::newRow("band rate wrong") << "taxRtE" << QJsonValue(16) << kResultBadArithmetic;
    QTest::newRow("total not the lines") << "totAmt" << QJsonValue(941.99) << kResultBadArithmetic;
    QTest::newRow("line discount not taken off") << "itemList.0.dcAmt" << QJsonValue(14.00) << kResultBadArithmetic;
    QTest::newRow("line tax of the wrong band") << "itemList.1.taxAmt" << QJsonValue(7.86) << kResultBadArithmetic;
    QTest::newRow("refund of an unsigned invoice") << "orgInvcNo" << QJsonValue(5) << kResultUnknownOriginal;
    QTest::newRow("refund of a refund") << "orgInvcNo" << QJsonValue(2) << kResultUnknownOriginal;
    QTest::newRow("refund without a reason") << "rfdRsnCd" << QJsonValue("") << kResultBadFormat;
}

void tst_ServiceEtims::fakeRefuses()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, code);
    FakeKra kra(kKey);
    QCOMPARE(resultCode(kra.handle(sale(1))), kResultOk);
    const bool refund = field == QLatin1String("orgInvcNo") || field == QLatin1String("rfdRsnCd");
    QJsonObject body = refund ? creditNote(2, 1) : sale(2);
    if (field == QLatin1String("orgInvcNo") && value.toInt() == 2) {
        // Invoice 2 a signed credit note, then a refund against it as 3.
        QCOMPARE(resultCode(kra.handle(body)), kResultOk);
        body = creditNote(3, 2);
    } else {
        setField(body, field, value);
    }
    const QJsonObject answer = kra.handle(body);
    QCOMPARE(resultCode(answer), code);
    QVERIFY(!answer.value("resultMsg").toString().isEmpty());
    QVERIFY(answer.value("data").isNull());
    // Refused, the number is still free for the right body.
    QCOMPARE(resultCode(kra.handle(refund ? creditNote(2, 1) : sale(2))), kResultOk);
}

QNetworkReply::NetworkError tst_ServiceEtims::post(
    quint16 port, const QJsonObject &body, QJsonObject *answer, const QString &key)
{
    static QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/trnsSales/saveTrnsSalesOsdc").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("tin", body.value("tin").toString().toUtf8());
    request.setRawHeader("bhfId", body.value("bhfId").toString().toUtf8());
    request.setRawHeader("cmcKey", key.toUtf8());
    request.setTransferTimeout(400);
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    *answer
        = reply->error() == QNetworkReply::NoError ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    reply->deleteLater();
    return reply->error();
}

void tst_ServiceEtims::lostAnswerResentGetsTheSameSignature()
{
    FakeKra kra(kKey);
    const quint16 port = kra.listen();
    QVERIFY(port != 0);
    QJsonObject answer;

    QCOMPARE(post(port, sale(1), &answer, QStringLiteral("another-key")), QNetworkReply::NoError);
    QCOMPARE(resultCode(answer), kResultBadKey);

    // Timed out before signing: nothing signed, the number still free.
    kra.script(FakeKra::Next::TimeOut);
    QVERIFY(post(port, sale(1), &answer) != QNetworkReply::NoError);
    QCOMPARE(kra.signedCount(), 0);

    // Signed, then the answer lost: the resend is recognised and answered as the first time.
    kra.script(FakeKra::Next::LoseAnswer);
    QVERIFY(post(port, sale(1), &answer) != QNetworkReply::NoError);
    QCOMPARE(kra.signedCount(), 1);
    QCOMPARE(post(port, sale(1), &answer), QNetworkReply::NoError);
    QCOMPARE(resultCode(answer), kResultOk);
    const QJsonObject first = data(answer);
    QCOMPARE(post(port, sale(1), &answer), QNetworkReply::NoError);
    QCOMPARE(data(answer), first);
    QCOMPARE(kra.signedCount(), 1);
    QCOMPARE(first.value("curRcptNo").toInteger(), 1);

    // Nothing was skipped: the next number is 2.
    QCOMPARE(post(port, creditNote(2, 1), &answer), QNetworkReply::NoError);
    QCOMPARE(resultCode(answer), kResultOk);
    QCOMPARE(data(answer).value("curRcptNo").toInteger(), 2);
}

void tst_ServiceEtims::answerGivenTwiceRepeatsTheFirst()
{
    FakeKra kra(kKey);
    kra.script(FakeKra::Next::AnswerTwice);
    const QJsonObject first = kra.handle(sale(1));
    QCOMPARE(resultCode(first), kResultOk);
    // The next request meets the earlier answer, for invoice 1, and is not signed.
    QCOMPARE(kra.handle(creditNote(2, 1)), first);
    QCOMPARE(kra.signedCount(), 1);
    QCOMPARE(data(kra.handle(creditNote(2, 1))).value("curRcptNo").toInteger(), 2);
}

void tst_ServiceEtims::eachDocumentKeepsOneNumberOfItsBranch()
{
    QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::Sale, "sale-1"), 1);
    QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::CreditNote, "note-1"), 2);
    // Asked again, a document gets the number it took, and takes no other.
    QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::Sale, "sale-1"), 1);
    QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::Sale, "sale-2"), 3);
    // Each branch and each business counts on its own.
    QCOMPARE(invoiceNumber(*m_db, "b", "01", DocumentKind::Sale, "sale-3"), 1);
    QCOMPARE(invoiceNumber(*m_db, "other", "00", DocumentKind::Sale, "sale-4"), 1);

    // A number taken in a transaction that is rolled back is taken again, leaving no gap.
    {
        Database::Lease lease(*m_db);
        m_db->begin();
        QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::Sale, "sale-5"), 4);
        m_db->rollback();
    }
    QCOMPARE(invoiceNumber(*m_db, "b", "00", DocumentKind::Sale, "sale-6"), 4);
    QCOMPARE(m_db->count("SELECT COUNT(*) FROM etims_invoices WHERE document_id = 'sale-5'"), 0);
}

void tst_ServiceEtims::twoProcessesNeverShareANumber()
{
    // Two connections of their own each, as two service processes have.
    constexpr int kEach = 40;
    auto take = [this](const QString &prefix) {
        Database db(m_dir->path(), m_postgres ? m_postgres->connection() : QString());
        for (int index = 0; index < kEach; ++index)
            invoiceNumber(db, "b", "00", DocumentKind::Sale, prefix + QString::number(index));
    };
    std::thread first(take, QStringLiteral("a-"));
    std::thread second(take, QStringLiteral("b-"));
    first.join();
    second.join();
    const auto rows
        = m_db->rows("SELECT invoice_number FROM etims_invoices WHERE business_id = 'b' ORDER BY invoice_number");
    QCOMPARE(rows.size(), 2 * kEach);
    for (int index = 0; index < rows.size(); ++index)
        QCOMPARE(rows.at(index).value("invoice_number").toLongLong(), index + 1);
    QCOMPARE(
        m_db->value("SELECT last_number FROM etims_invoice_numbers WHERE business_id = 'b'").toLongLong(), 2 * kEach);
}

QTEST_GUILESS_MAIN(tst_ServiceEtims)
#include "tst_ServiceEtims.moc"
