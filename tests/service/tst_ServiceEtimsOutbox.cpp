#include "ApiTestClient.h"

#include "Database.h"
#include "Service.h"
#include "ServiceCore.h"
#include "TestService.h"
#include "etims/EtimsCodes.h"
#include "etims/EtimsSettings.h"
#include "etims/FakeKra.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro::service;
using namespace tendaro::service::etims;

namespace {

const QString kShopPin = QStringLiteral("P051111111A");
const QString kKey = QStringLiteral("outbox-communication-key");
const QByteArray kSecret = "outbox-tests-sign-with-this-one-key!";

// The business's settings, sending to the fake on loopback as if it were KRA's sandbox.
void pointAtFake(
    Database &db, const QByteArray &sealKey, const QString &businessId, quint16 port, const QString &key = kKey)
{
    Settings settings;
    settings.businessId = businessId;
    settings.environment = Environment::Sandbox;
    settings.tin = kShopPin;
    settings.branchId = QStringLiteral("00");
    settings.deviceSerial = QStringLiteral("TENDARO-TEST-1");
    settings.baseUrl = QStringLiteral("http://127.0.0.1:%1/etims-api").arg(port);
    settings.communicationKey = key;
    saveSettings(db, sealKey, settings);
}

// A loopback link to the fake that holds every piece of a request for a
// while, so that a service killed at a random moment is often mid-request.
class SlowLink : public QObject
{
public:
    SlowLink(quint16 target, int delay)
        : m_target(target)
        , m_delay(delay)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                auto *server = new QTcpSocket(this);
                client->setParent(this);
                const auto later = [this](QTcpSocket *to, QByteArray bytes) {
                    QTimer::singleShot(m_delay, to, [to, bytes] { to->write(bytes); });
                };
                QObject::connect(client, &QTcpSocket::readyRead, server, [=] { later(server, client->readAll()); });
                QObject::connect(server, &QTcpSocket::readyRead, client, [=] { later(client, server->readAll()); });
                QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
                QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                server->connectToHost(QHostAddress::LocalHost, m_target);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    quint16 m_target;
    int m_delay;
    QTcpServer m_server;
};

// A tendaro-service process over a data folder (SQLite) or a PostgreSQL database.
class ServiceProcess
{
public:
    ServiceProcess(const QString &dataDir, const QString &database)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TENDARO_SERVICE_SECRET"), QString::fromLatin1(kSecret));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(dataDir + QStringLiteral("/service.log"), QIODevice::Append);
        QStringList arguments {QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QStringLiteral("0")};
        if (!database.isEmpty())
            arguments << QStringLiteral("--database") << database;
        m_process.start(QStringLiteral(TENDARO_SERVICE_PROGRAM), arguments);
    }
    ~ServiceProcess() { kill(); }

    QUrl ready()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
            if (!m_process.canReadLine()) {
                QTest::qWait(10); // the fake answers meanwhile
                continue;
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("listening on ")))
                return QUrl(line.mid(13));
        }
        return {};
    }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill(); // SIGKILL: nothing is tidied up
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

struct Stored
{
    QString kind;
    QString state;
    qint64 number = 0;
    QString signature;
};

QList<Stored> documents(Database &db)
{
    QList<Stored> list;
    for (const QVariantMap &row : db.rows(
             QStringLiteral("SELECT document_kind, state, invoice_number, signature FROM etims_documents ORDER BY id")))
        list.append({row.value("document_kind").toString(), row.value("state").toString(),
            row.value("invoice_number").toLongLong(), row.value("signature").toString()});
    return list;
}

// Every document signed under the numbers 1..N, each under one number and
// with its own signature.
void checkSignedInOrder(const QList<Stored> &stored, bool inQueueOrder = true)
{
    QSet<qint64> numbers;
    QSet<QString> signatures;
    for (qsizetype index = 0; index < stored.size(); ++index) {
        QCOMPARE(stored.at(index).state, QStringLiteral("signed"));
        if (inQueueOrder)
            QCOMPARE(stored.at(index).number, index + 1);
        numbers.insert(stored.at(index).number);
        signatures.insert(stored.at(index).signature);
    }
    QCOMPARE(numbers.size(), stored.size());
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), qint64(stored.size()));
    QCOMPARE(signatures.size(), stored.size());
}

// Sales and credit notes as a till pushes them.
class Shop
{
public:
    explicit Shop(ApiTestClient &client, QString till = QStringLiteral("01"))
        : m_client(&client)
        , m_till(std::move(till))
    {
    }
    // The same shop's till, now talking to another service process.
    void use(ApiTestClient &client) { m_client = &client; }

    void stock()
    {
        auto product = [&](const QString &name, const QString &price, const QString &band) {
            return m_client
                ->post("/products/", {{"name", name}, {"price", price}, {"stock_qty", 500}, {"vat_band", band}})
                .object()
                .value("id")
                .toString();
        };
        m_products = {
            product("Sukari 2kg", "250.00", "B"), product("Mkate", "60.00", "E"), product("Unga 2kg", "180.00", "A")};
    }

    // A sale of two lines: 2 of one product and 1 of the next.
    QJsonObject sell()
    {
        const int index = m_sales++;
        const QString first = m_products.at(index % 3);
        const QString second = m_products.at((index + 1) % 3);
        const QJsonObject sale {{"client_local_id", QStringLiteral("sale-%1-%2").arg(m_till).arg(index)},
            {"receipt_number", QStringLiteral("%1-%2").arg(m_till).arg(index + 1, 6, 10, QLatin1Char('0'))},
            {"items",
                QJsonArray {QJsonObject {{"product_id", first}, {"quantity", 2}, {"unit_price", "100.00"}},
                    QJsonObject {{"product_id", second}, {"quantity", 1}, {"unit_price", "50.00"}}}},
            {"payments", QJsonArray {QJsonObject {{"method", index % 2 ? "mpesa" : "cash"}, {"amount", "250.00"}}}}};
        const ApiAnswer sold = m_client->post("/sync/sale/", {{"action", "create"}, {"payload", sale}});
        if (sold.status != 201)
            qWarning("sale not stored: %d %s", sold.status, sold.raw.constData());
        return sold.object();
    }

    // A credit note giving back the whole first line of a sale.
    QJsonObject giveBack(const QJsonObject &sale)
    {
        const QJsonObject line = sale.value("items").toArray().at(0).toObject();
        const QString amount = line.value("line_total").toString();
        const QJsonObject note {{"client_local_id", QStringLiteral("note-%1-%2").arg(m_till).arg(++m_notes)},
            {"sale_id", sale.value("id").toString()},
            {"receipt_number", QStringLiteral("%1-R%2").arg(m_till).arg(m_notes)}, {"reason", "damaged"},
            {"items",
                QJsonArray {QJsonObject {{"line", 0}, {"quantity", line.value("quantity").toDouble()},
                    {"amount", amount}, {"vat", line.value("vat").toString()}, {"restock", true}}}},
            {"tenders", QJsonArray {QJsonObject {{"method", "cash"}, {"amount", amount}}}}, {"total", amount},
            {"vat", line.value("vat").toString()}};
        const ApiAnswer given = m_client->post("/sync/credit_note/", {{"action", "create"}, {"payload", note}});
        if (given.status != 201)
            qWarning("credit note not stored: %d %s", given.status, given.raw.constData());
        return given.object();
    }

private:
    ApiTestClient *m_client;
    QString m_till;
    QStringList m_products;
    int m_sales = 0;
    int m_notes = 0;
};

void fastOutbox(ServiceConfig &config)
{
    config.secret = kSecret;
    config.etimsPollMilliseconds = 20;
    config.etimsTimeoutMilliseconds = 400;
}

} // namespace

class tst_ServiceEtimsOutbox : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeKra> m_fake;
    quint16 m_fakePort = 0;
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;
    std::unique_ptr<Shop> m_shop;

    Database &db() { return m_service->service().db(); }
    qint64 count(const QString &sql) { return db().count(sql); }
    // Two sales that bring every product to KRA, signed and their stock
    // moved: what the fake meets next is an invoice.
    QList<QJsonObject> warmUp()
    {
        const QList<QJsonObject> sales {m_shop->sell(), m_shop->sell()};
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(
                count("SELECT COUNT(*) FROM etims_documents WHERE stock_state = 'sent'"), 2, 10000);
        }();
        return sales;
    }
    QJsonObject etimsOf(const QString &kind, const QString &id)
    {
        const ApiAnswer pulled = m_owner->get("/sync/changes/");
        for (const QJsonValue &row : pulled.object().value(kind == "sale" ? "sales" : "credit_notes").toArray())
            if (row.toObject().value("id").toString() == id)
                return row.toObject().value("etims").toObject();
        return {};
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeKra>(kKey);
        m_fake->setRequireItemRegistration(true);
        m_fakePort = m_fake->listen();
        QVERIFY(m_fakePort != 0);
        m_service = std::make_unique<TestService>(fastOutbox);
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711600700", "Duka la KRA");
        m_shop = std::make_unique<Shop>(*m_owner);
        m_shop->stock();
        pointAtFake(db(), m_service->service().core().etimsSealKey, m_owner->businessId, m_fakePort);
    }
    void cleanup()
    {
        m_shop.reset();
        m_owner.reset();
        m_service.reset();
        m_fake.reset();
    }

    void aDayIsSignedInOrderAndComesBackInThePull()
    {
        QList<QJsonObject> sales;
        QList<QJsonObject> notes;
        for (int index = 0; index < 8; ++index) {
            sales.append(m_shop->sell());
            if (index == 2 || index == 6)
                notes.append(m_shop->giveBack(sales.at(index - 1)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 10, 15000);
        checkSignedInOrder(documents(db()));
        QCOMPARE(m_fake->signedCount(), 10);

        const QJsonObject sale = etimsOf("sale", sales.at(4).value("id").toString());
        QCOMPARE(sale.value("state").toString(), QStringLiteral("signed"));
        QCOMPARE(sale.value("invoice_number").toInt(), 6); // after four sales and a credit note
        QCOMPARE(sale.value("control_unit_id").toString(), m_fake->controlUnitId());
        QVERIFY(sale.value("receipt_number").toInt() > 0);
        QVERIFY(sale.value("total_receipt_number").toInt() > 0);
        QVERIFY(!sale.value("internal_data").toString().isEmpty());
        QVERIFY(!sale.value("signed_at").toString().isEmpty());
        QCOMPARE(sale.value("verification_url").toString(),
            kVerificationUrl + kShopPin + QStringLiteral("00") + sale.value("signature").toString());
        QVERIFY(!sale.contains("code"));
        const QJsonObject note = etimsOf("credit_note", notes.at(0).value("id").toString());
        QCOMPARE(note.value("state").toString(), QStringLiteral("signed"));
        QCOMPARE(note.value("invoice_number").toInt(), 4);
        // GET /sales/:id carries it too.
        QCOMPARE(m_owner->get("/sales/" + sales.at(0).value("id").toString() + "/")
                     .object()
                     .value("etims")
                     .toObject()
                     .value("state"),
            QJsonValue("signed"));

        // Each product took one code of its own for good, and the invoices carry them.
        QCOMPARE(count("SELECT COUNT(*) FROM etims_items WHERE registered_at <> ''"), 3);
        const QString code = db().value("SELECT item_code FROM etims_items ORDER BY item_code LIMIT 1").toString();
        QCOMPARE(code, QStringLiteral("KE2NTU0000001"));
        QVERIFY(db().value("SELECT body FROM etims_documents ORDER BY id LIMIT 1").toString().contains(code));
        QCOMPARE(m_fake->items({kShopPin, "00"}).size(), 3);

        // Each document's goods left (or came back to) the shelf with KRA, one movement each, in order.
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE stock_state = 'sent'"), 10, 10000);
        const QList<QJsonObject> movements = m_fake->stockMovements({kShopPin, "00"});
        QCOMPARE(movements.size(), 10);
        QCOMPARE(movements.at(3).value("sarTyCd").toString(), kStockInReturn);
        QCOMPARE(movements.at(4).value("sarTyCd").toString(), kStockOutSale);
        QVERIFY(m_fake->stockMaster({kShopPin, "00"}, code).has_value());
    }

    void aPullBeforeAndAfterSigningSeesTheChange()
    {
        // A business without eTIMS sends no "etims" at all.
        m_service->service().db().exec("UPDATE etims_settings SET environment = 'off'");
        const QJsonObject plain = m_shop->sell();
        QVERIFY(!plain.contains("etims"));
        m_service->service().db().exec("UPDATE etims_settings SET environment = 'sandbox'");

        m_fake->script(FakeKra::Next::TimeOut);
        const QJsonObject sale = m_shop->sell();
        QCOMPARE(sale.value("etims").toObject().value("state").toString(), QStringLiteral("waiting"));
        const QString cursor = m_owner->get("/sync/changes/").object().value("cursor").toString();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 1, 10000);
        // The signing bumped the sale's version: the next pull from the cursor brings it.
        const QJsonArray changed
            = m_owner->get("/sync/changes/", QUrlQuery {{"since", cursor}}).object().value("sales").toArray();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(
            changed.at(0).toObject().value("etims").toObject().value("state").toString(), QStringLiteral("signed"));
        QCOMPARE(count("SELECT COUNT(*) FROM etims_documents"), 1);
    }

    void aDeviceTakesKrasKeyAndGoesOnFromItsLastInvoice_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("no key yet") << QString();
        QTest::newRow("a key KRA no longer takes") << QStringLiteral("an-old-key");
    }
    void aDeviceTakesKrasKeyAndGoesOnFromItsLastInvoice()
    {
        QFETCH(QString, key);
        // The device signed 41 invoices before (another system).
        m_fake->resume({kShopPin, "00"}, 41);
        if (!key.isEmpty()) {
            // Items known from before, so that an invoice is the first to meet the old key.
            m_fake->setRequireItemRegistration(false);
            int sequence = 0;
            for (const QJsonValue &product : m_owner->get("/products/").list())
                db().exec("INSERT INTO etims_items (business_id, product_id, item_code, registered_at) VALUES ($1, $2, "
                          "$3, 'before')",
                    {m_owner->businessId, product["id"].toString(),
                        QStringLiteral("KE2NTU%1").arg(++sequence, 7, 10, QLatin1Char('0'))});
        }
        ServiceCore &core = m_service->service().core();
        pointAtFake(db(), core.etimsSealKey, m_owner->businessId, m_fakePort, key);
        QTest::qWait(100);
        QCOMPARE(m_fake->requests(), 0); // nothing to sign, nothing asked
        // A sale at the counter goes the same way as a synced one.
        const ApiAnswer sold = m_owner->post("/sales/",
            {{"items",
                 QJsonArray {QJsonObject {{"product_id", m_owner->get("/products/").list().at(0)["id"]},
                     {"quantity", 1}, {"unit_price", "250.00"}}}},
                {"payments", QJsonArray {QJsonObject {{"method", "cash"}, {"amount", "250.00"}}}}});
        QCOMPARE(sold.status, 201);
        QCOMPARE(sold.object()["etims"].toObject()["state"].toString(), QStringLiteral("waiting"));
        m_shop->sell();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 2, 10000);
        QCOMPARE(m_fake->requests(kOpInitialise), 1);
        const Settings settings = loadSettings(db(), core.etimsSealKey, m_owner->businessId);
        QCOMPARE(settings.communicationKey, kKey);
        QCOMPARE(settings.controlUnitId, m_fake->controlUnitId());
        // Sealed at rest.
        QVERIFY(!db().value("SELECT cmc_key_sealed FROM etims_settings").toString().contains(kKey));
        // With the old key the first sale was numbered 1 and refused for the key: it
        // was numbered afresh after the initialisation, not sent again as 1.
        QCOMPARE(db().value("SELECT MIN(invoice_number) FROM etims_documents").toInt(), 42);
        QCOMPARE(count("SELECT COUNT(*) FROM etims_invoices"), 2);
        QCOMPARE(db().value("SELECT last_number FROM etims_invoice_numbers").toInt(), 43);
    }

    void lostAnswersSignNothingTwice_data()
    {
        QTest::addColumn<FakeKra::Next>("next");
        QTest::newRow("answer lost after signing") << FakeKra::Next::LoseAnswer;
        QTest::newRow("one answer given twice") << FakeKra::Next::AnswerTwice;
        QTest::newRow("no answer, nothing signed") << FakeKra::Next::TimeOut;
    }
    void lostAnswersSignNothingTwice()
    {
        QFETCH(FakeKra::Next, next);
        warmUp();
        m_fake->script(next);
        // The same sale pushed again (a till's retry) is queued once.
        m_owner->post(
            "/sync/sale/", {{"action", "create"}, {"payload", QJsonObject {{"client_local_id", "sale-01-0"}}}});
        for (int index = 0; index < 4; ++index)
            m_shop->sell();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 6, 15000);
        checkSignedInOrder(documents(db()));
        QCOMPARE(m_fake->signedCount(), 6);
    }

    void aRefusalIsSetAsideWhileTheRestGoOn()
    {
        QList<QJsonObject> sales = warmUp();
        // The first sale's invoice goes unanswered while the others come in;
        // then invoices go before any stock movement: the second is refused.
        m_fake->script(FakeKra::Next::TimeOut);
        m_fake->script(FakeKra::Next::Sign);
        m_fake->script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("The buyer's PIN is not known."));
        for (int index = 0; index < 4; ++index)
            sales.append(m_shop->sell());
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 5, 15000);
        sales = sales.mid(2);
        const QString refused = sales.at(1).value("id").toString();
        // Its number went to the next sale: KRA's sequence has no gap.
        QCOMPARE(db().value("SELECT state FROM etims_documents WHERE document_id = $1", {refused}).toString(),
            QStringLiteral("refused"));
        QCOMPARE(
            db().value("SELECT invoice_number FROM etims_documents WHERE document_id = $1", {sales.at(2).value("id")})
                .toInt(),
            4);
        QCOMPARE(db().value("SELECT last_number FROM etims_invoice_numbers").toInt(), 5);
        const QJsonObject etims = etimsOf("sale", refused);
        QCOMPARE(etims.value("state").toString(), QStringLiteral("refused"));
        QCOMPARE(etims.value("code").toString(), QStringLiteral("999"));
        QCOMPARE(etims.value("message").toString(), QStringLiteral("The buyer's PIN is not known."));
        QVERIFY(!etims.contains("invoice_number"));

        const QString base = "/businesses/" + m_owner->businessId + "/etims/documents/";
        const QJsonArray listed
            = m_owner->get(base, QUrlQuery {{"state", "refused"}}).object().value("results").toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0).toObject().value("document_id").toString(), refused);
        QCOMPARE(listed.at(0).toObject().value("receipt_number").toString(), QStringLiteral("01-000004"));
        QCOMPARE(listed.at(0).toObject().value("message").toString(), QStringLiteral("The buyer's PIN is not known."));
        QCOMPARE(m_owner->post(base + "sale/" + sales.at(0).value("id").toString() + "/resend/").status, 409);

        const ApiAnswer resent = m_owner->post(base + "sale/" + refused + "/resend/");
        QCOMPARE(resent.status, 200);
        QCOMPARE(resent.object().value("state").toString(), QStringLiteral("waiting"));
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 6, 10000);
        QCOMPARE(etimsOf("sale", refused).value("invoice_number").toInt(), 6);
        QCOMPARE(m_fake->signedCount(), 6);
        QVERIFY(m_owner->get(base, QUrlQuery {{"state", "refused"}}).object().value("results").toArray().isEmpty());
    }

    void aCreditNoteWaitsForItsSale()
    {
        warmUp();
        m_fake->script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("Refused for the test."));
        const QJsonObject sale = m_shop->sell();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'refused'"), 1, 10000);
        const QJsonObject note = m_shop->giveBack(sale);
        const QJsonObject other = m_shop->sell();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 3, 10000);
        QTest::qWait(200);
        QCOMPARE(
            etimsOf("credit_note", note.value("id").toString()).value("state").toString(), QStringLiteral("waiting"));
        QCOMPARE(etimsOf("sale", other.value("id").toString()).value("invoice_number").toInt(), 3);

        m_owner->post(
            "/businesses/" + m_owner->businessId + "/etims/documents/sale/" + sale.value("id").toString() + "/resend/");
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 5, 10000);
        QCOMPARE(etimsOf("sale", sale.value("id").toString()).value("invoice_number").toInt(), 4);
        QCOMPARE(etimsOf("credit_note", note.value("id").toString()).value("invoice_number").toInt(), 5);
        const QJsonObject body = QJsonDocument::fromJson(
            db().value("SELECT body FROM etims_documents WHERE document_kind = 'credit_note'").toString().toUtf8())
                                     .object();
        QCOMPARE(body.value("orgInvcNo").toInt(), 4);
    }

    void whoFollowsTheDocuments_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::newRow("a manager lists and resends") << "manager" << 200;
        QTest::newRow("a cashier does not") << "sales_rep" << 403;
    }
    void whoFollowsTheDocuments()
    {
        QFETCH(QString, role);
        QFETCH(int, status);
        const QString shop = m_owner->businessId;
        QCOMPARE(m_owner
                     ->post(QString("/businesses/%1/invitations/").arg(shop),
                         {{"phone_number", "0722000999"}, {"role", role}})
                     .status,
            201);
        ApiTestClient member(*m_service);
        member.signUp("0722000999", "secret-pass-1", "Wanjiku");
        member.businessId = shop;
        const QString invitation = member.get("/invitations/pending/").list().at(0).toObject().value("id").toString();
        QCOMPARE(member.post(QString("/invitations/%1/accept/").arg(invitation)).status, 200);

        m_fake->script(FakeKra::Next::Refuse, QStringLiteral("999"), QStringLiteral("Refused for the test."));
        const QString sale = m_shop->sell().value("id").toString();
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'refused'"), 1, 10000);
        const QString base = "/businesses/" + shop + "/etims/documents/";
        QCOMPARE(member.get(base, QUrlQuery {{"state", "refused"}}).status, status);
        QCOMPARE(member.post(base + "sale/" + sale + "/resend/").status, status);
        // Whoever sells sees where the invoice stands.
        const QJsonArray pulled = member.get("/sync/changes/").object().value("sales").toArray();
        const QString state = pulled.at(0).toObject().value("etims").toObject().value("state").toString();
        QVERIFY(status == 200 ? state != QLatin1String("refused") : state == QLatin1String("refused"));
    }

    void twoSendersOnOneDatabase()
    {
        if (!TestDatabase::available())
            QSKIP("two services share a database on PostgreSQL only");
        // A second service on the same database; a short lease, and answers
        // slower than it, so that the senders also take over from each other.
        QTemporaryDir dir;
        ServiceConfig config;
        config.dataDir = dir.path();
        config.database = m_service->database()->connection();
        config.passwordIterations = 1000;
        fastOutbox(config);
        config.etimsLeaseSeconds = 1;
        config.etimsTimeoutMilliseconds = 1500;
        Service second(config);
        QVERIFY(second.listen() != 0);
        ApiTestClient other(second.baseUrl(), [](const QString &) { return QString(); });
        other.token = m_owner->token;
        other.businessId = m_owner->businessId;
        Shop there(other, QStringLiteral("02"));
        there.stock();
        warmUp();
        m_fake->script(FakeKra::Next::Sign);
        m_fake->script(FakeKra::Next::TimeOut);
        for (int index = 0; index < 5; ++index) {
            m_shop->sell();
            QVERIFY(there.sell().contains("etims"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 12, 30000);
        checkSignedInOrder(documents(db()));
        QCOMPARE(m_fake->signedCount(), 12);
    }

    void aKilledServiceSignsEachDocumentOnce()
    {
        // A service process of its own instead of the one in this process.
        m_service.reset();
        QTemporaryDir dir;
        std::unique_ptr<TestDatabase> database;
        if (TestDatabase::available())
            database = std::make_unique<TestDatabase>();
        const QString connection = database ? database->connection() : QString();
        const QString path = dir.path();
        const auto codes = [path](const QString &phone) { return TestService::lastCodeIn(path, phone); };
        SlowLink link(m_fakePort, 15);
        auto process = std::make_unique<ServiceProcess>(path, connection);
        QUrl base = process->ready();
        QVERIFY(base.isValid());
        auto owner = std::make_unique<ApiTestClient>(base, codes);
        owner->signUpWithBusiness("0711600800", "Duka la Kesho");
        Shop shop(*owner);
        shop.stock();
        Database db(path, connection);
        pointAtFake(db, sealingKey(kSecret), owner->businessId, link.port());

        constexpr int kRounds = 6;
        for (int round = 0; round < kRounds; ++round) {
            for (int index = 0; index < 3; ++index)
                shop.sell();
            const int before = m_fake->requests();
            if (round % 3 == 0)
                m_fake->script(FakeKra::Next::TimeOut); // killed before KRA signed
            else if (round % 3 == 1)
                m_fake->script(FakeKra::Next::LoseAnswer); // killed after KRA signed, before its answer came
            if (round % 3 != 2)
                QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests() > before, 15000);
            else
                QTest::qWait(QRandomGenerator::global()->bounded(5, 80)); // wherever it is
            process->kill();
            process = std::make_unique<ServiceProcess>(path, connection);
            base = process->ready();
            QVERIFY(base.isValid());
            auto next = std::make_unique<ApiTestClient>(base, codes);
            next->token = owner->token;
            next->businessId = owner->businessId;
            shop.use(*next);
            owner = std::move(next);
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            db.count("SELECT COUNT(*) FROM etims_documents WHERE state = 'signed'"), 3 * kRounds, 60000);
        checkSignedInOrder(documents(db));
        QCOMPARE(m_fake->signedCount(), 3 * kRounds);
    }
};

Q_DECLARE_METATYPE(FakeKra::Next)

QTEST_MAIN(tst_ServiceEtimsOutbox)
#include "tst_ServiceEtimsOutbox.moc"
