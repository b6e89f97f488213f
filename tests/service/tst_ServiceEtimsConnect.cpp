#include "ApiTestClient.h"

#include "Database.h"
#include "DemoSeed.h"
#include "TestService.h"
#include "etims/EtimsCodes.h"
#include "etims/EtimsSettings.h"
#include "etims/FakeKra.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace tendaro::service;
using namespace tendaro::service::etims;

namespace {

const QString kShopPin = QStringLiteral("P051111111A");
const QString kKey = QStringLiteral("fake-communication-key");
const Branch kBranch {kShopPin, QStringLiteral("00")};

void setField(QJsonObject &body, const QString &path, const QJsonValue &value)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    if (parts.size() == 1) {
        if (value.isUndefined())
            body.remove(path);
        else
            body.insert(path, value);
        return;
    }
    QJsonArray items = body.value(parts.at(0)).toArray();
    QJsonObject item = items.at(parts.at(1).toInt()).toObject();
    if (value.isUndefined())
        item.remove(parts.at(2));
    else
        item.insert(parts.at(2), value);
    items.replace(parts.at(1).toInt(), item);
    body.insert(parts.at(0), items);
}

QString resultCode(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("resultCd")).toString();
}

QJsonObject initBody()
{
    return {{"tin", kShopPin}, {"bhfId", "00"}, {"dvcSrlNo", "TENDARO-0001"}};
}

QJsonObject itemBody(const QString &code = QStringLiteral("KE2NTU0000001"))
{
    return {{"itemCd", code}, {"itemClsCd", "5020230100"}, {"itemTyCd", "2"}, {"itemNm", "Soda 500ml"},
        {"orgnNatCd", "KE"}, {"pkgUnitCd", "NT"}, {"qtyUnitCd", "U"}, {"taxTyCd", "B"}, {"dftPrc", 60.0},
        {"isrcAplcbYn", "N"}, {"useYn", "Y"}, {"regrId", "tendaro"}, {"regrNm", "Tendaro"}, {"modrId", "tendaro"},
        {"modrNm", "Tendaro"}};
}

// Two sodas out, sold.
QJsonObject stockBody(qint64 sarNo, const QString &code = QStringLiteral("KE2NTU0000001"))
{
    const QJsonObject line {{"itemSeq", 1}, {"itemCd", code}, {"itemClsCd", "5020230100"}, {"itemNm", "Soda 500ml"},
        {"pkgUnitCd", "NT"}, {"pkg", 2}, {"qtyUnitCd", "U"}, {"qty", 2}, {"prc", 60.0}, {"splyAmt", 120.0},
        {"totDcAmt", 0.0}, {"taxblAmt", 120.0}, {"taxTyCd", "B"}, {"taxAmt", 16.55}, {"totAmt", 120.0}};
    return {{"sarNo", sarNo}, {"orgSarNo", 0}, {"regTyCd", "A"}, {"custTin", QJsonValue::Null}, {"sarTyCd", "11"},
        {"ocrnDt", "20270103"}, {"totItemCnt", 1}, {"totTaxblAmt", 120.0}, {"totTaxAmt", 16.55}, {"totAmt", 120.0},
        {"regrId", "tendaro"}, {"regrNm", "Tendaro"}, {"modrId", "tendaro"}, {"modrNm", "Tendaro"},
        {"itemList", QJsonArray {line}}};
}

// One exempt line of 100.00, the smallest invoice the fake signs.
QJsonObject saleBody(qint64 number, const QString &code)
{
    QJsonObject body {{"tin", kShopPin}, {"bhfId", "00"}, {"invcNo", number}, {"orgInvcNo", 0}, {"salesTyCd", "N"},
        {"rcptTyCd", "S"}, {"pmtTyCd", "01"}, {"salesSttsCd", "02"}, {"cfmDt", "20270103101500"},
        {"salesDt", "20270103"}, {"totItemCnt", 1}, {"totTaxblAmt", 100.0}, {"totTaxAmt", 0.0}, {"totAmt", 100.0},
        {"itemList",
            QJsonArray {QJsonObject {{"itemSeq", 1}, {"itemCd", code}, {"itemNm", "Flour"}, {"qty", 1}, {"prc", 100.0},
                {"splyAmt", 100.0}, {"dcAmt", 0.0}, {"taxTyCd", "A"}, {"taxblAmt", 100.0}, {"taxAmt", 0.0},
                {"totAmt", 100.0}}}}};
    for (QChar band : kBandLetters) {
        body.insert(QStringLiteral("taxblAmt") + band, band == QLatin1Char('A') ? 100.0 : 0.0);
        body.insert(QStringLiteral("taxRt") + band, bandRate(band));
        body.insert(QStringLiteral("taxAmt") + band, 0.0);
    }
    return body;
}

} // namespace

class tst_ServiceEtimsConnect : public QObject
{
    Q_OBJECT

private slots:
    void fakeInitialisesThenWantsItsKey();
    void fakeOperationRefuses_data();
    void fakeOperationRefuses();
    void stockMovementsFollowOneAnotherPerBranch();
    void registeredItemsOnlyWhenRequired();
    void scriptedFaultsMeetEveryOperation();

    void sealedKeysOpenOnlyWithTheirKey();
    void settingsRoundTripForTheOwnerOnly();
    void settingsRefused_data();
    void settingsRefused();
    void testConnectionInitialisesWithTheFake();
    void testConnectionWithoutKra_data();
    void testConnectionWithoutKra();
    void waitingForKraHoldsUpNoOtherRequest();
    void demoShopsUseTheFake();

private:
    struct Shop
    {
        std::unique_ptr<TestService> service;
        std::unique_ptr<ApiTestClient> owner;
        QString path;
    };
    static Shop shop(int timeoutMilliseconds = 15000);

    static QJsonObject post(quint16 port, const QString &operation, const QJsonObject &body, const QString &key);
};

QJsonObject tst_ServiceEtimsConnect::post(
    quint16 port, const QString &operation, const QJsonObject &body, const QString &key)
{
    static QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/etims-api/%2").arg(port).arg(operation)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("tin", kShopPin.toUtf8());
    request.setRawHeader("bhfId", "00");
    if (!key.isEmpty())
        request.setRawHeader("cmcKey", key.toUtf8());
    request.setTransferTimeout(2000);
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

void tst_ServiceEtimsConnect::fakeInitialisesThenWantsItsKey()
{
    FakeKra kra(kKey);
    const quint16 port = kra.listen();
    QVERIFY(port != 0);

    QCOMPARE(resultCode(post(port, kOpCodeList, {{"lastReqDt", "20180101000000"}}, {})), kResultBadKey);
    QCOMPARE(resultCode(post(port, kOpSaveItem, itemBody(), QStringLiteral("guess"))), kResultBadKey);

    const QJsonObject init = post(port, kOpInitialise, initBody(), {});
    QCOMPARE(resultCode(init), kResultOk);
    const QJsonObject info = init.value("data").toObject().value("info").toObject();
    QCOMPARE(info.value("cmcKey").toString(), kKey);
    QCOMPARE(info.value("sdcId").toString(), kra.controlUnitId());
    QCOMPARE(info.value("lastSaleInvcNo").toInteger(), 0);
    QCOMPARE(kra.devices().value(kShopPin + "/00"), QStringLiteral("TENDARO-0001"));

    const QString key = info.value("cmcKey").toString();
    const QJsonArray classes
        = post(port, kOpCodeList, {{"lastReqDt", "20180101000000"}}, key).value("data").toObject().value("clsList").toArray();
    QVERIFY(!classes.isEmpty());
    const QJsonObject taxTypes = classes.at(0).toObject();
    QCOMPARE(taxTypes.value("cdCls").toString(), QStringLiteral("04"));
    QCOMPARE(taxTypes.value("dtlList").toArray().size(), kBandLetters.size());
    QVERIFY(!taxTypes.value("dtlList").toArray().at(0).toObject().value("cdNm").toString().isEmpty());
    const QJsonArray itemClasses = post(port, kOpItemClasses, {{"lastReqDt", "20180101000000"}}, key)
                                       .value("data")
                                       .toObject()
                                       .value("itemClsList")
                                       .toArray();
    QVERIFY(!itemClasses.isEmpty());
    for (const QString field : {"itemClsCd", "itemClsNm", "itemClsLvl", "taxTyCd"})
        QVERIFY2(itemClasses.at(1).toObject().contains(field), qPrintable(field));

    // After a signed sale, a new initialisation tells the device where its numbers stand.
    QCOMPARE(resultCode(post(port, kOpSale, saleBody(1, "KE2NTU0000009"), key)), kResultOk);
    QCOMPARE(post(port, kOpInitialise, initBody(), {}).value("data").toObject().value("info").toObject().value(
                 "lastSaleInvcNo").toInteger(),
        1);
    QCOMPARE(resultCode(post(port, QStringLiteral("selectNothing"), {}, key)), kResultBadFormat);
}

void tst_ServiceEtimsConnect::fakeOperationRefuses_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("code");
    const QJsonValue missing = QJsonValue(QJsonValue::Undefined);

    QTest::newRow("init: no serial") << kOpInitialise << "dvcSrlNo" << QJsonValue("") << kResultMissingField;
    QTest::newRow("init: PIN of 8 digits") << kOpInitialise << "tin" << QJsonValue("P05111111A") << kResultBadFormat;
    QTest::newRow("init: PIN without its letter") << kOpInitialise << "tin" << QJsonValue("P0511111112")
                                                  << kResultBadFormat;
    QTest::newRow("init: branch of one digit") << kOpInitialise << "bhfId" << QJsonValue("0") << kResultBadFormat;
    QTest::newRow("code list: no date") << kOpCodeList << "lastReqDt" << missing << kResultBadFormat;
    QTest::newRow("item classes: a day only") << kOpItemClasses << "lastReqDt" << QJsonValue("20180101")
                                             << kResultBadFormat;
    QTest::newRow("item: no name") << kOpSaveItem << "itemNm" << QJsonValue("") << kResultMissingField;
    QTest::newRow("item: no class") << kOpSaveItem << "itemClsCd" << missing << kResultMissingField;
    QTest::newRow("item: no price") << kOpSaveItem << "dftPrc" << missing << kResultMissingField;
    QTest::newRow("item: no registrar") << kOpSaveItem << "regrNm" << missing << kResultMissingField;
    QTest::newRow("item: code of 6 digits") << kOpSaveItem << "itemCd" << QJsonValue("KE2NTU000001")
                                            << kResultBadFormat;
    QTest::newRow("item: code without type") << kOpSaveItem << "itemCd" << QJsonValue("KENTU0000001")
                                             << kResultBadFormat;
    QTest::newRow("item: code of another type") << kOpSaveItem << "itemCd" << QJsonValue("KE1NTU0000001")
                                                << kResultBadFormat;
    QTest::newRow("item: type 4") << kOpSaveItem << "itemTyCd" << QJsonValue("4") << kResultBadFormat;
    QTest::newRow("item: band F") << kOpSaveItem << "taxTyCd" << QJsonValue("F") << kResultBadFormat;
    QTest::newRow("item: price as text") << kOpSaveItem << "dftPrc" << QJsonValue("60") << kResultBadFormat;
    QTest::newRow("item: in use maybe") << kOpSaveItem << "useYn" << QJsonValue("1") << kResultBadFormat;
    QTest::newRow("stock: no number") << kOpStockMovement << "sarNo" << missing << kResultMissingField;
    QTest::newRow("stock: no original") << kOpStockMovement << "orgSarNo" << missing << kResultMissingField;
    QTest::newRow("stock: number 1.5") << kOpStockMovement << "sarNo" << QJsonValue(1.5) << kResultBadFormat;
    QTest::newRow("stock: type 99") << kOpStockMovement << "sarTyCd" << QJsonValue("99") << kResultBadFormat;
    QTest::newRow("stock: registration X") << kOpStockMovement << "regTyCd" << QJsonValue("X") << kResultBadFormat;
    QTest::newRow("stock: date with time") << kOpStockMovement << "ocrnDt" << QJsonValue("20270103101500")
                                           << kResultBadFormat;
    QTest::newRow("stock: 30 February") << kOpStockMovement << "ocrnDt" << QJsonValue("20270230")
                                        << kResultBadFormat;
    QTest::newRow("stock: two items counted") << kOpStockMovement << "totItemCnt" << QJsonValue(2)
                                              << kResultBadArithmetic;
    QTest::newRow("stock: tax not the sum") << kOpStockMovement << "totTaxAmt" << QJsonValue(16.56)
                                            << kResultBadArithmetic;
    QTest::newRow("stock: total not the sum") << kOpStockMovement << "itemList.0.totAmt" << QJsonValue(121.0)
                                              << kResultBadArithmetic;
    QTest::newRow("stock: line without quantity") << kOpStockMovement << "itemList.0.qty" << missing
                                                  << kResultMissingField;
    QTest::newRow("stock: line 2 first") << kOpStockMovement << "itemList.0.itemSeq" << QJsonValue(2)
                                         << kResultBadFormat;
    QTest::newRow("stock master: no item") << kOpStockMaster << "itemCd" << missing << kResultMissingField;
    QTest::newRow("stock master: no quantity") << kOpStockMaster << "rsdQty" << missing << kResultMissingField;
    QTest::newRow("stock master: quantity as text") << kOpStockMaster << "rsdQty" << QJsonValue("4")
                                                    << kResultBadFormat;
}

void tst_ServiceEtimsConnect::fakeOperationRefuses()
{
    QFETCH(QString, operation);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, code);

    FakeKra kra(kKey);
    QJsonObject body = operation == kOpInitialise ? initBody()
        : operation == kOpSaveItem                 ? itemBody()
        : operation == kOpStockMovement            ? stockBody(1)
        : operation == kOpStockMaster ? QJsonObject {{"itemCd", "KE2NTU0000001"}, {"rsdQty", 4.0}}
                                      : QJsonObject {{"lastReqDt", "20180101000000"}};
    // The body as it stands is taken; the same with one field wrong is not, and nothing is recorded.
    QCOMPARE(resultCode(FakeKra(kKey).handle(operation, body, kBranch)), kResultOk);
    setField(body, field, value);
    const QJsonObject answer = kra.handle(operation, body, kBranch);
    QCOMPARE(resultCode(answer), code);
    QVERIFY(!answer.value("resultMsg").toString().isEmpty());
    QVERIFY(kra.items(kBranch).isEmpty());
    QVERIFY(kra.stockMovements(kBranch).isEmpty());
    QVERIFY(!kra.stockMaster(kBranch, QStringLiteral("KE2NTU0000001")));
}

void tst_ServiceEtimsConnect::stockMovementsFollowOneAnotherPerBranch()
{
    FakeKra kra(kKey);
    const Branch other {kShopPin, QStringLiteral("01")};
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(2), kBranch)), kResultOutOfSequence);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), kBranch)), kResultOk);
    // A resend is taken again; another movement under a taken number is not.
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), kBranch)), kResultOk);
    QJsonObject changed = stockBody(1);
    changed.insert("ocrnDt", "20270104");
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, changed, kBranch)), kResultDuplicate);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(3), kBranch)), kResultOutOfSequence);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(2), kBranch)), kResultOk);
    // Each branch counts from 1.
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(3), other)), kResultOutOfSequence);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), other)), kResultOk);

    const QList<QJsonObject> movements = kra.stockMovements(kBranch);
    QCOMPARE(movements.size(), 2);
    QCOMPARE(movements.at(0), stockBody(1));
    QCOMPARE(movements.at(1).value("sarNo").toInteger(), 2);
    QCOMPARE(kra.stockMovements(other).size(), 1);

    QCOMPARE(resultCode(kra.handle(kOpStockMaster, {{"itemCd", "KE2NTU0000001"}, {"rsdQty", 4.0}}, kBranch)),
        kResultOk);
    QCOMPARE(resultCode(kra.handle(kOpStockMaster, {{"itemCd", "KE2NTU0000001"}, {"rsdQty", 2.0}}, kBranch)),
        kResultOk);
    QCOMPARE(kra.stockMaster(kBranch, QStringLiteral("KE2NTU0000001")), std::optional<double>(2.0));
    QVERIFY(!kra.stockMaster(other, QStringLiteral("KE2NTU0000001")));
}

void tst_ServiceEtimsConnect::registeredItemsOnlyWhenRequired()
{
    const QString code = QStringLiteral("KE2NTU0000001");
    FakeKra lenient(kKey);
    QCOMPARE(resultCode(lenient.handle(saleBody(1, code))), kResultOk);
    QCOMPARE(resultCode(lenient.handle(kOpStockMovement, stockBody(1), kBranch)), kResultOk);

    FakeKra kra(kKey);
    kra.setRequireItemRegistration(true);
    QCOMPARE(resultCode(kra.handle(saleBody(1, code))), kResultUnknownItem);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), kBranch)), kResultUnknownItem);
    QCOMPARE(resultCode(kra.handle(kOpStockMaster, {{"itemCd", code}, {"rsdQty", 4.0}}, kBranch)), kResultUnknownItem);

    QCOMPARE(resultCode(kra.handle(kOpSaveItem, itemBody(code), kBranch)), kResultOk);
    // Registering it again as it was is fine; the same code for another item is not.
    QCOMPARE(resultCode(kra.handle(kOpSaveItem, itemBody(code), kBranch)), kResultOk);
    QJsonObject renamed = itemBody(code);
    renamed.insert("itemNm", "Juice 500ml");
    QCOMPARE(resultCode(kra.handle(kOpSaveItem, renamed, kBranch)), kResultDuplicate);
    QCOMPARE(kra.items(kBranch), QList<QJsonObject> {itemBody(code)});

    // The refused invoice kept its number free.
    QCOMPARE(resultCode(kra.handle(saleBody(1, code))), kResultOk);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), kBranch)), kResultOk);
    QCOMPARE(resultCode(kra.handle(kOpStockMaster, {{"itemCd", code}, {"rsdQty", 4.0}}, kBranch)), kResultOk);
    // Registered for one branch only.
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), {kShopPin, QStringLiteral("01")})),
        kResultUnknownItem);
}

void tst_ServiceEtimsConnect::scriptedFaultsMeetEveryOperation()
{
    FakeKra kra(kKey);
    kra.script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("try later"));
    QCOMPARE(resultCode(kra.handle(kOpSaveItem, itemBody(), kBranch)), QStringLiteral("999"));
    QVERIFY(kra.items(kBranch).isEmpty());

    kra.script(FakeKra::Next::TimeOut);
    QVERIFY(kra.handle(kOpInitialise, initBody(), kBranch).isEmpty());
    QVERIFY(kra.devices().isEmpty());

    // Taken, but the answer lost: the resend is taken again rather than counted twice.
    kra.script(FakeKra::Next::LoseAnswer);
    QVERIFY(kra.handle(kOpStockMovement, stockBody(1), kBranch).isEmpty());
    QCOMPARE(kra.stockMovements(kBranch).size(), 1);
    QCOMPARE(resultCode(kra.handle(kOpStockMovement, stockBody(1), kBranch)), kResultOk);
    QCOMPARE(kra.stockMovements(kBranch).size(), 1);

    kra.script(FakeKra::Next::AnswerTwice);
    const QJsonObject classes = kra.handle(kOpItemClasses, {{"lastReqDt", "20180101000000"}}, kBranch);
    QCOMPARE(kra.handle(kOpSaveItem, itemBody(), kBranch), classes);
    QVERIFY(kra.items(kBranch).isEmpty());
    QCOMPARE(kra.requests(kOpSaveItem), 2);
    QCOMPARE(kra.requests(), 6);
}

tst_ServiceEtimsConnect::Shop tst_ServiceEtimsConnect::shop(int timeoutMilliseconds)
{
    Shop shop;
    shop.service = std::make_unique<TestService>([timeoutMilliseconds](ServiceConfig &config) {
        TestService::fakeKra(config);
        config.etimsTimeoutMilliseconds = timeoutMilliseconds;
    });
    shop.owner = std::make_unique<ApiTestClient>(*shop.service);
    shop.owner->signUpWithBusiness("0711222333", "Duka");
    shop.path = QStringLiteral("/businesses/%1/etims/").arg(shop.owner->businessId);
    return shop;
}

void tst_ServiceEtimsConnect::sealedKeysOpenOnlyWithTheirKey()
{
    const QByteArray key = sealingKey(QByteArrayLiteral("one service's signing key"));
    const QByteArray other = sealingKey(QByteArrayLiteral("another service's signing key"));
    QCOMPARE(key.size(), 32);
    QVERIFY(key != other);
    const QString secret = QStringLiteral("cmc-3f9a-KEY");
    const QString sealed = seal(key, secret);
    QVERIFY(!sealed.contains(secret));
    QVERIFY(seal(key, secret) != sealed); // a fresh nonce each time
    QCOMPARE(unseal(key, sealed), std::optional<QString>(secret));
    QCOMPARE(unseal(other, sealed), std::nullopt);
    QCOMPARE(seal(key, {}), QString());
    QCOMPARE(unseal(key, {}), std::optional<QString>(QString()));

    // One bit changed anywhere, or a part cut off, opens nothing.
    const QStringList parts = sealed.split(':');
    QByteArray cipher = QByteArray::fromBase64(parts.at(2).toLatin1());
    cipher[0] = char(cipher.at(0) ^ 1);
    QCOMPARE(unseal(key, parts.at(0) + ':' + parts.at(1) + ':' + QString::fromLatin1(cipher.toBase64())), std::nullopt);
    QByteArray nonce = QByteArray::fromBase64(parts.at(1).toLatin1());
    nonce[0] = char(nonce.at(0) ^ 1);
    QCOMPARE(unseal(key, parts.at(0) + ':' + QString::fromLatin1(nonce.toBase64()) + ':' + parts.at(2)), std::nullopt);
    QCOMPARE(unseal(key, parts.at(0) + ':' + parts.at(1)), std::nullopt);
    QCOMPARE(unseal(key, "v2:" + parts.at(1) + ':' + parts.at(2)), std::nullopt);
}

void tst_ServiceEtimsConnect::settingsRoundTripForTheOwnerOnly()
{
    Shop s = shop();
    ApiTestClient &owner = *s.owner;
    owner.patch(QStringLiteral("/businesses/%1/").arg(owner.businessId), {{"tax_pin", "P051234567X"}});

    // Never set up: off, starting from the business's PIN.
    const QJsonObject defaults = owner.get(s.path).object();
    QCOMPARE(defaults["environment"].toString(), QStringLiteral("off"));
    QCOMPARE(defaults["tax_pin"].toString(), QStringLiteral("P051234567X"));
    QCOMPARE(defaults["branch_id"].toString(), QStringLiteral("00"));
    QCOMPARE(defaults["initialised"].toBool(), false);
    QCOMPARE(owner.get("/businesses/").list().at(0)["etims_enabled"].toBool(), false);

    const QJsonObject wanted {{"environment", "sandbox"}, {"tax_pin", " p051234567x "}, {"branch_id", "01"},
        {"device_serial", "DUKA-TILL-1"}, {"base_url", "https://etims-sbx.example.go.ke/etims-api"},
        {"pending_text", "KRA invoice to follow"}};
    const ApiAnswer saved = owner.put(s.path, wanted);
    QCOMPARE(saved.status, 200);
    QCOMPARE(owner.get(s.path).object(), saved.object());
    QCOMPARE(saved.object()["environment"].toString(), QStringLiteral("sandbox"));
    QCOMPARE(saved.object()["tax_pin"].toString(), QStringLiteral("P051234567X"));
    QCOMPARE(saved.object()["branch_id"].toString(), QStringLiteral("01"));
    QCOMPARE(saved.object()["device_serial"].toString(), QStringLiteral("DUKA-TILL-1"));
    QCOMPARE(saved.object()["base_url"].toString(), QStringLiteral("https://etims-sbx.example.go.ke/etims-api"));
    QCOMPARE(saved.object()["pending_text"].toString(), QStringLiteral("KRA invoice to follow"));
    const QJsonObject listed = owner.get("/businesses/").list().at(0).toObject();
    QCOMPARE(listed["etims_enabled"].toBool(), true);
    QCOMPARE(listed["etims_pending_text"].toString(), QStringLiteral("KRA invoice to follow"));

    // A field left out keeps its value; an empty pending text leaves the till its own words.
    const ApiAnswer changed = owner.put(s.path, {{"pending_text", ""}});
    QCOMPARE(changed.object()["device_serial"].toString(), QStringLiteral("DUKA-TILL-1"));
    QVERIFY(!owner.get("/businesses/").list().at(0).toObject().contains("etims_pending_text"));
    const ApiAnswer off = owner.put(s.path, {{"environment", "off"}, {"device_serial", ""}});
    QCOMPARE(off.status, 200);
    QCOMPARE(owner.patch(QStringLiteral("/businesses/%1/").arg(owner.businessId), {{"name", "Duka Two"}})
                 .object()["etims_enabled"]
                 .toBool(),
        false);

    // A manager runs the shop but not its link to KRA.
    owner.post(QStringLiteral("/businesses/%1/invitations/").arg(owner.businessId),
        {{"phone_number", "0722333444"}, {"role", "manager"}});
    ApiTestClient manager(*s.service);
    manager.signUp("0722333444");
    manager.post(
        "/invitations/" + manager.get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/");
    manager.businessId = owner.businessId;
    for (const ApiAnswer &answer :
        {manager.get(s.path), manager.put(s.path, wanted), manager.post(s.path + QStringLiteral("test/"))}) {
        QCOMPARE(answer.status, 403);
        QCOMPARE(answer.error()["message"].toString(), QStringLiteral("Only the owner can change the eTIMS settings."));
    }
    QCOMPARE(owner.get(s.path).object()["environment"].toString(), QStringLiteral("off"));
}

void tst_ServiceEtimsConnect::settingsRefused_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("field");
    const QJsonObject good {{"environment", "production"}, {"tax_pin", "P051234567X"}, {"branch_id", "00"},
        {"device_serial", "DUKA-TILL-1"}, {"base_url", ""}};
    const auto with = [&good](const char *key, const QJsonValue &value) {
        QJsonObject body = good;
        body.insert(QLatin1String(key), value);
        return body;
    };
    QTest::newRow("unknown environment") << with("environment", "cloud") << "environment";
    QTest::newRow("PIN of 8 digits") << with("tax_pin", "P05123456X") << "tax_pin";
    QTest::newRow("PIN without a last letter") << with("tax_pin", "P0512345678") << "tax_pin";
    QTest::newRow("no PIN while on") << with("tax_pin", "") << "tax_pin";
    QTest::newRow("branch of one digit") << with("branch_id", "0") << "branch_id";
    QTest::newRow("branch of letters") << with("branch_id", "HQ") << "branch_id";
    QTest::newRow("no device serial") << with("device_serial", " ") << "device_serial";
    QTest::newRow("plain http") << with("base_url", "http://etims-api.kra.go.ke/etims-api") << "base_url";
    QTest::newRow("not an address") << with("base_url", "etims-api.kra.go.ke") << "base_url";
    QTest::newRow("fake without a serial") << QJsonObject {{"environment", "fake"}, {"tax_pin", "P051234567X"}}
                                           << "device_serial";
}

void tst_ServiceEtimsConnect::settingsRefused()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, field);
    Shop s = shop();
    const ApiAnswer answer = s.owner->put(s.path, change);
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.code(), QStringLiteral("VALIDATION_ERROR"));
    QVERIFY2(answer.details().contains(field), answer.raw.constData());
    QCOMPARE(answer.details().size(), 1);
    QCOMPARE(s.owner->get(s.path).object()["environment"].toString(), QStringLiteral("off"));
}

void tst_ServiceEtimsConnect::testConnectionInitialisesWithTheFake()
{
    Shop s = shop();
    ApiTestClient &owner = *s.owner;
    FakeKra *kra = s.service->service().fakeKra();
    QVERIFY(kra);
    const QString key = kra->communicationKey();
    QVERIFY(!key.isEmpty());
    QVERIFY(owner.put(s.path, {{"environment", "fake"}, {"tax_pin", "P051234567X"}, {"device_serial", "DUKA-TILL-1"}})
                .status
        == 200);

    const ApiAnswer first = owner.post(s.path + QStringLiteral("test/"));
    QCOMPARE(first.status, 200);
    QCOMPARE(first.object()["ok"].toBool(), true);
    QCOMPARE(first.object()["code"].toString(), kResultOk);
    QCOMPARE(first.object()["control_unit_id"].toString(), kra->controlUnitId());
    QVERIFY(!first.object()["message"].toString().isEmpty());
    QCOMPARE(kra->requests(kOpInitialise), 1);
    QCOMPARE(kra->devices().value("P051234567X/00"), QStringLiteral("DUKA-TILL-1"));

    const QJsonObject stored = owner.get(s.path).object();
    QCOMPARE(stored["initialised"].toBool(), true);
    QCOMPARE(stored["control_unit_id"].toString(), kra->controlUnitId());
    QCOMPARE(stored["last_test_ok"].toBool(), true);
    QVERIFY(!stored["last_test_at"].toString().isEmpty());

    // Initialised: the next test only asks a code list, with the key.
    const ApiAnswer second = owner.post(s.path + QStringLiteral("test/"));
    QCOMPARE(second.object()["ok"].toBool(), true);
    QCOMPARE(kra->requests(kOpInitialise), 1);
    QCOMPARE(kra->requests(kOpCodeList), 1);

    // The key is held sealed: in no answer, not readable in the table.
    for (const ApiAnswer &answer :
        {first, second, owner.get(s.path), owner.get("/businesses/"), owner.get("/sync/changes/")})
        QVERIFY2(!answer.raw.contains(key.toUtf8()), answer.raw.constData());
    Database &db = s.service->service().db();
    const auto row = db.row(QStringLiteral("SELECT * FROM etims_settings WHERE business_id = $1"), {owner.businessId});
    QVERIFY(row);
    for (auto it = row->begin(); it != row->end(); ++it)
        QVERIFY2(!it.value().toString().contains(key), qPrintable(it.key()));
    QCOMPARE(loadSettings(db, s.service->service().core().etimsSealKey, owner.businessId).communicationKey, key);

    // Another device serial is another device: initialise again.
    const QJsonObject moved = owner.put(s.path, {{"device_serial", "DUKA-TILL-2"}}).object();
    QCOMPARE(moved["initialised"].toBool(), false);
    QCOMPARE(moved["control_unit_id"].toString(), QString());
    QCOMPARE(moved["last_test_at"].toString(), QString());
    QCOMPARE(owner.post(s.path + QStringLiteral("test/")).object()["ok"].toBool(), true);
    QCOMPARE(kra->requests(kOpInitialise), 2);

    // KRA's refusal comes back in its words, and is kept as the last test.
    kra->script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("Try again later"));
    const QJsonObject refused = owner.post(s.path + QStringLiteral("test/")).object();
    QCOMPARE(refused["ok"].toBool(), false);
    QCOMPARE(refused["code"].toString(), QStringLiteral("999"));
    QVERIFY(refused["message"].toString().contains("Try again later"));
    QCOMPARE(owner.get(s.path).object()["last_test_ok"].toBool(), false);
    QCOMPARE(owner.get(s.path).object()["last_test_code"].toString(), QStringLiteral("999"));
    // Still initialised: a refused ping does not throw the key away.
    QCOMPARE(owner.get(s.path).object()["initialised"].toBool(), true);
}

void tst_ServiceEtimsConnect::testConnectionWithoutKra_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listens") << false;
    QTest::newRow("connects, never answers") << true;
}

void tst_ServiceEtimsConnect::testConnectionWithoutKra()
{
    QFETCH(bool, listening);
    Shop s = shop(400);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    const quint16 port = silent.serverPort();
    if (!listening)
        silent.close();
    s.service->service().core().etimsFakeUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    s.owner->put(s.path, {{"environment", "fake"}, {"tax_pin", "P051234567X"}, {"device_serial", "DUKA-TILL-1"}});

    QElapsedTimer clock;
    clock.start();
    const ApiAnswer answer = s.owner->post(s.path + QStringLiteral("test/"));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.object()["ok"].toBool(), false);
    QCOMPARE(answer.object()["code"].toString(), QString());
    const QString message = answer.object()["message"].toString();
    QVERIFY(message.startsWith(listening ? QStringLiteral("KRA did not answer in time")
                                         : QStringLiteral("KRA could not be reached")));
    QVERIFY(clock.elapsed() < 5000);
    const QJsonObject stored = s.owner->get(s.path).object();
    QCOMPARE(stored["last_test_ok"].toBool(), false);
    QCOMPARE(stored["last_test_message"].toString(), message);
    QCOMPARE(stored["initialised"].toBool(), false);
}

void tst_ServiceEtimsConnect::waitingForKraHoldsUpNoOtherRequest()
{
    Shop s = shop(3000);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    s.service->service().core().etimsFakeUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    s.owner->put(s.path, {{"environment", "fake"}, {"tax_pin", "P051234567X"}, {"device_serial", "DUKA-TILL-1"}});

    QNetworkAccessManager network;
    QUrl url = s.service->baseUrl();
    url.setPath(url.path() + s.path + QStringLiteral("test/"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + s.owner->token.toUtf8());
    std::unique_ptr<QNetworkReply> test(network.post(request, QByteArray("{}")));
    // Under way: KRA has the connection.
    QTRY_VERIFY(silent.hasPendingConnections());

    // While the test waits on KRA, the service goes on answering.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(s.owner->get(s.path).status, 200);
    QCOMPARE(s.owner->get("/businesses/").status, 200);
    QVERIFY(clock.elapsed() < 1500);
    QVERIFY(!test->isFinished());

    QTRY_VERIFY_WITH_TIMEOUT(test->isFinished(), 10000);
    const QJsonObject answer = QJsonDocument::fromJson(test->readAll()).object().value("data").toObject();
    QCOMPARE(answer["ok"].toBool(), false);
}

void tst_ServiceEtimsConnect::demoShopsUseTheFake()
{
    TestService service(TestService::fakeKra);
    ServiceCore &core = service.service().core();
    QVERIFY(core.etimsFakeUrl.isValid());
    QCOMPARE(core.etimsFakeUrl.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(seedDemo(core, QStringLiteral("demo-pass-1")));
    seedDemoEtims(core);
    ApiTestClient owner(service);
    QCOMPARE(owner.signIn(kDemoPhone, QStringLiteral("demo-pass-1")).status, 200);
    const QJsonArray shops = owner.get("/businesses/").list();
    QCOMPARE(shops.size(), 2);
    const QString duka = shops.at(0)["id"].toString();
    owner.businessId = duka;
    const QString path = QStringLiteral("/businesses/%1/etims/").arg(duka);
    // An owner's later choice stands when the demo starts again.
    QCOMPARE(owner.put(path, {{"environment", "off"}}).status, 200);
    seedDemoEtims(core);
    QCOMPARE(owner.get(path).object()["environment"].toString(), QStringLiteral("off"));

    const QString supermarket = shops.at(1)["id"].toString();
    owner.businessId = supermarket;
    const QString market = QStringLiteral("/businesses/%1/etims/").arg(supermarket);
    const QJsonObject settings = owner.get(market).object();
    QCOMPARE(settings["environment"].toString(), QStringLiteral("fake"));
    QCOMPARE(settings["tax_pin"].toString(), shops.at(1)["tax_pin"].toString());
    QCOMPARE(settings["branch_id"].toString(), QStringLiteral("00"));
    QVERIFY(!settings["device_serial"].toString().isEmpty());
    QCOMPARE(settings["initialised"].toBool(), false);
    QCOMPARE(owner.get("/businesses/").list().at(1)["etims_enabled"].toBool(), true);
    QCOMPARE(owner.post(market + QStringLiteral("test/")).object()["ok"].toBool(), true);
}

QTEST_GUILESS_MAIN(tst_ServiceEtimsConnect)
#include "tst_ServiceEtimsConnect.moc"
