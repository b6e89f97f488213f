#include "service/ApiTestClient.h"
#include "ServiceCore.h"
#include "TestService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "records/PermissionKeys.h"
#include "session/LocalCashierDesk.h"
#include "session/PermissionsProvider.h"
#include "store/LocalDatabase.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sodium.h>

using namespace tendaro;
using namespace tendaro::testing;
using Check = CashierDesk::Check;

namespace {

// The cheapest Argon2id there is: the checks are the same, only faster.
QString hashOf(const QByteArray &pin)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pin.constData(), static_cast<unsigned long long>(pin.size()), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN)
        != 0)
        qFatal("hashing failed");
    return QString::fromLatin1(out);
}

// A hash that takes a while to check, as real PINs do.
QString slowHashOf(const QByteArray &pin)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pin.constData(), static_cast<unsigned long long>(pin.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        qFatal("hashing failed");
    return QString::fromLatin1(out);
}

// A till with its database in a folder of its own, its store and its desk,
// and a clock the test moves.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge{dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session{settings, secrets};
    ApiClient client;
    ApiCatalogue api{client};
    ManualNetworkState network{false};
    QString address;
    std::unique_ptr<LocalShopStore> store;
    std::unique_ptr<LocalCashierDesk> desk;
    QDateTime now = QDateTime(QDate(2027, 1, 3), QTime(9, 0), Qt::UTC);

    explicit Till(const QUrl &base = QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))) : client(session, base)
    {
        session.setStoredUser(QJsonObject{{"id", "u-owner"}, {"full_name", "Account Holder"}});
        open();
    }
    void open()
    {
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
        desk = std::make_unique<LocalCashierDesk>(api);
        desk->setClock([this] { return now; });
        desk->setStore(store.get());
    }
    void restart()
    {
        desk.reset();
        store.reset();
        bridge.close();
        open();
    }
    QList<QVariantMap> sql(const QString &statement, const QVariantList &params = {})
    {
        return bridge.select(address, statement, params);
    }
    // Enrolled offline as the pins answer left it: three members with a PIN, one without.
    void seedMembers()
    {
        session.setCurrentBusinessId(QStringLiteral("b-1"));
        bridge.execute(address, "INSERT INTO till_enrolment (business_id, enrolled_at, rules_json) VALUES ('b-1', "
                                "'2027-01-02T08:00:00Z', '{\"tries\":5,\"till_tries\":10,\"first_lock_seconds\":30,"
                                "\"growth\":2,\"max_lock_seconds\":900,\"idle_lock_minutes\":0}')");
        const QList<QStringList> members{{"m-owner", "Amina Wekesa", "owner", "1234"},
                                         {"m-rep", "Baraka Otieno", "sales_rep", "5678"},
                                         {"m-mgr", "Wanjiru Kamau", "manager", "2468"},
                                         {"m-new", "Juma Ali", "sales_rep", ""}};
        for (const QStringList &m : members) {
            bridge.execute(address,
                           "INSERT INTO till_members (business_id, member_id, user_id, name, role, pin_hash, pin_set_at) "
                           "VALUES ('b-1', $1, $2, $3, $4, $5, '')",
                           QVariantList{m[0], QStringLiteral("u-") + m[0], m[1], m[2],
                                        m[3].isEmpty() ? QString() : hashOf(m[3].toUtf8())});
        }
        desk->reload();
    }
    QStringList actions()
    {
        QStringList list;
        for (const ActivityEntry &entry : store->activity())
            list << entry.action + u':' + entry.member_id;
        return list;
    }
    Product product(const QString &name, const QString &price)
    {
        return run(store->createProduct({{"name", name}, {"price", price}, {"stock_qty", 50}}));
    }
};

SaleItem lineOf(const Product &product, double quantity)
{
    SaleItem item{product.id, product.client_local_id, product.name, quantity, product.price};
    return item;
}

} // namespace

class tst_CashierDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void rolesHoldWhatTheServiceGivesThem_data()
    {
        QTest::addColumn<QString>("role");
        for (const char *role : {"owner", "manager", "sales_rep", "cleaner"})
            QTest::newRow(role) << QString::fromLatin1(role);
    }
    void rolesHoldWhatTheServiceGivesThem()
    {
        QFETCH(QString, role);
        const QStringList keys = permissionsOfRole(role);
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()), service::ServiceCore::permissionsFor(role));
    }

    void pinsAreCheckedOfflineAndTheRoleDecides_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("row"); // the log row it leaves, if any
        QTest::addColumn<bool>("mayRefund");

        QTest::newRow("sales rep") << "m-rep" << "5678" << Check::Accepted << "switch:m-rep" << false;
        QTest::newRow("manager") << "m-mgr" << "2468" << Check::Accepted << "switch:m-mgr" << true;
        QTest::newRow("another's PIN") << "m-rep" << "1234" << Check::WrongPin << "pin_failed:m-rep" << false;
        QTest::newRow("no PIN set") << "m-new" << "0000" << Check::NoPin << "" << false;
        QTest::newRow("not a member") << "m-gone" << "5678" << Check::UnknownMember << "" << false;
    }
    void pinsAreCheckedOfflineAndTheRoleDecides()
    {
        QFETCH(QString, member);
        QFETCH(QString, pin);
        QFETCH(Check, check);
        QFETCH(QString, row);
        QFETCH(bool, mayRefund);
        Till till;
        till.seedMembers();
        QVERIFY(till.desk->enrolled());
        QVERIFY(till.desk->locked());
        QVERIFY(!till.desk->can(permission::kCreateSale));

        QCOMPARE(run(till.desk->unlock(member, pin)), check);
        const bool accepted = check == Check::Accepted;
        QCOMPARE(till.desk->locked(), !accepted);
        QCOMPARE(till.desk->memberId(), accepted ? member : QString());
        QCOMPARE(till.desk->can(permission::kCreateSale), accepted);
        QCOMPARE(till.desk->can(permission::kRefundSale), mayRefund);
        QCOMPARE(till.actions(), row.isEmpty() ? QStringList() : QStringList{row});
        // Neither the PIN typed nor its hash goes into the log.
        for (const QVariantMap &outbox : till.sql("SELECT payload_json FROM outbox")) {
            QJsonObject payload = QJsonDocument::fromJson(outbox.value("payload_json").toByteArray()).object();
            for (const char *noise : {"at", "device_id", "client_local_id"})
                payload.remove(QLatin1String(noise));
            const QString text = QString::fromUtf8(QJsonDocument(payload).toJson());
            QVERIFY2(!text.contains(pin) && !text.contains("argon2"), qPrintable(text));
        }
    }

    void wrongPinsLockThePadLongerEachTime_data()
    {
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QList<int>>("locks"); // seconds locked after each wrong PIN

        QTest::newRow("one member, from the fifth")
            << QStringList(7, "m-rep") << QList<int>{0, 0, 0, 0, 30, 60, 120};
        QTest::newRow("one member, up to fifteen minutes")
            << QStringList(11, "m-rep") << QList<int>{0, 0, 0, 0, 30, 60, 120, 240, 480, 900, 900};
        QStringList spread;
        for (int i = 0; i < 11; ++i)
            spread << QStringList{"m-owner", "m-rep", "m-mgr"}.at(i % 3);
        QTest::newRow("spread over members, the till's count")
            << spread << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 60};
    }
    void wrongPinsLockThePadLongerEachTime()
    {
        QFETCH(QStringList, tried);
        QFETCH(QList<int>, locks);
        Till till;
        till.seedMembers();
        for (int i = 0; i < tried.size(); ++i) {
            QCOMPARE(run(till.desk->unlock(tried[i], "9999")), Check::WrongPin);
            QCOMPARE(till.desk->lockSeconds(), locks[i]);
            if (locks[i] > 0) {
                // While locked even the right PIN is not looked at, nor counted.
                QCOMPARE(run(till.desk->unlock("m-owner", "1234")), Check::Locked);
                till.now = till.now.addSecs(locks[i] - 1);
                QCOMPARE(till.desk->lockSeconds(), 1);
                till.now = till.now.addSecs(1);
                QCOMPARE(till.desk->lockSeconds(), 0);
            }
        }
        QCOMPARE(till.store->activity().size(), tried.size());

        // A right PIN clears the member's count and the till's.
        QCOMPARE(run(till.desk->unlock("m-owner", "1234")), Check::Accepted);
        QVERIFY(till.sql("SELECT * FROM pin_attempts").isEmpty());
        till.desk->lock();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(run(till.desk->unlock(tried.last(), "9999")), Check::WrongPin);
        QCOMPARE(till.desk->lockSeconds(), 0);
    }

    // The hash is checked off the window's thread: a timer ticks while the
    // desk is checking, and a PIN given meanwhile is not looked at, so the
    // counts and the growing lock stay exact.
    void aCheckKeepsTheWindowLiveAndTakesOnePinAtATime()
    {
        Till till;
        till.seedMembers();
        till.bridge.execute(till.address, "UPDATE till_members SET pin_hash = $1 WHERE member_id = 'm-rep'",
                            {slowHashOf("5678")});
        till.desk->reload();
        int ticksWhileChecking = 0;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, [&] { ticksWhileChecking += till.desk->checking() ? 1 : 0; });
        ticker.start();
        QSignalSpy checking(till.desk.get(), &CashierDesk::checkingChanged);
        QSignalSpy answers(till.desk.get(), &CashierDesk::unlockChecked);

        const QList<int> locks{0, 0, 0, 0, 30, 60};
        for (int i = 0; i < locks.size(); ++i) {
            till.desk->requestUnlock("m-rep", "0000");
            QVERIFY(till.desk->checking());
            // Typed again before the answer: refused, whichever member.
            QCOMPARE(run(till.desk->unlock("m-rep", "0000")), Check::Busy);
            QCOMPARE(run(till.desk->approve(permission::kRefundSale, "m-mgr", "2468", {})), Check::Busy);
            QTRY_COMPARE(answers.size(), i + 1);
            QCOMPARE(answers.last().first().value<Check>(), Check::WrongPin);
            QVERIFY(!till.desk->checking());
            QCOMPARE(till.desk->lockSeconds(), locks[i]);
            till.now = till.now.addSecs(locks[i]);
        }
        QVERIFY2(ticksWhileChecking > 0, "the event loop stood still during a check");
        QCOMPARE(checking.size(), 2 * locks.size());
        QCOMPARE(till.sql("SELECT count FROM pin_attempts WHERE member_id = 'm-rep'").value(0).value("count").toInt(),
                 locks.size());
        QCOMPARE(till.store->activity().size(), locks.size());

        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Accepted);
        QVERIFY(till.sql("SELECT * FROM pin_attempts").isEmpty());
    }

    // What changed on the till while a PIN was checked decides: pulled again
    // without that member, the answer is no longer good.
    void aMemberGoneDuringTheCheckIsNotTakenOver()
    {
        Till till;
        till.seedMembers();
        QSignalSpy answers(till.desk.get(), &CashierDesk::unlockChecked);
        till.desk->requestUnlock("m-rep", "5678");
        QVERIFY(till.desk->checking());
        till.bridge.execute(till.address, "DELETE FROM till_members WHERE member_id = 'm-rep'");
        till.desk->reload();
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first().first().value<Check>(), Check::UnknownMember);
        QVERIFY(till.desk->locked());
        QVERIFY(till.actions().isEmpty());
    }

    void theLockAndTheCountsOutlastARestart()
    {
        Till till;
        till.seedMembers();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(run(till.desk->unlock("m-rep", "0000")), Check::WrongPin);
        QCOMPARE(till.desk->lockSeconds(), 30);
        till.now = till.now.addSecs(10);

        till.restart();
        QVERIFY(till.desk->enrolled());
        QVERIFY(till.desk->locked()); // a till opens locked
        QCOMPARE(till.desk->lockSeconds(), 20);
        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Locked);
        till.now = till.now.addSecs(20);
        // The count went on from five: the sixth wrong PIN locks for a minute.
        QCOMPARE(run(till.desk->unlock("m-rep", "0000")), Check::WrongPin);
        QCOMPARE(till.desk->lockSeconds(), 60);
        till.now = till.now.addSecs(60);
        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Accepted);
        QCOMPARE(till.desk->memberName(), QStringLiteral("Baraka Otieno"));
    }

    void theIdleLockGoesByTheLastTouch()
    {
        Till till;
        till.seedMembers();
        till.bridge.execute(till.address, "UPDATE till_enrolment SET rules_json = '{\"idle_lock_minutes\":2}'");
        till.desk->reload();
        QCOMPARE(till.desk->idleLockMinutes(), 2);
        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Accepted);
        till.now = till.now.addSecs(90);
        till.desk->touched();
        till.now = till.now.addSecs(119);
        // Members loaded again at a sync are no touch.
        till.desk->reload();
        QTest::qWait(1200);
        QVERIFY(!till.desk->locked());
        till.now = till.now.addSecs(1);
        QTRY_VERIFY(till.desk->locked());
        QCOMPARE(till.actions(), (QStringList{"switch:m-rep", "lock:m-rep"}));
    }

    void approvalNeedsTheRightAndNamesBoth()
    {
        Till till;
        till.seedMembers();
        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Accepted);
        QVERIFY(!till.desk->can(permission::kRefundSale));
        const QVariantMap what{{"what", "refund"}, {"amount", "150.00"}, {"subject", "sale-1"}};

        // Another sales rep lacks the right, whatever their PIN; the manager's wrong PIN counts.
        QCOMPARE(run(till.desk->approve(permission::kRefundSale, "m-new", "0000", what)), Check::NoPin);
        QCOMPARE(run(till.desk->approve(permission::kRefundSale, "m-rep", "5678", what)), Check::NotAllowed);
        QCOMPARE(run(till.desk->approve(permission::kRefundSale, "m-mgr", "1111", what)), Check::WrongPin);
        QVERIFY(!till.desk->lastApprover());
        QCOMPARE(run(till.desk->approve(permission::kRefundSale, "m-mgr", "2468", what)), Check::Accepted);
        QCOMPARE(till.desk->lastApprover()->name, QStringLiteral("Wanjiru Kamau"));
        // The member on duty stays who they were.
        QCOMPARE(till.desk->memberId(), QStringLiteral("m-rep"));

        const QList<ActivityEntry> rows = till.store->activity();
        QCOMPARE(till.actions(), (QStringList{"switch:m-rep", "pin_failed:m-mgr", "approval:m-rep"}));
        const ActivityEntry approval = rows.last();
        QCOMPARE(approval.member_name, QStringLiteral("Baraka Otieno"));
        QCOMPARE(approval.amount, QStringLiteral("150.00"));
        QCOMPARE(approval.subject, QStringLiteral("sale-1"));
        QCOMPARE(approval.details.value("approver_member_id").toString(), QStringLiteral("m-mgr"));
        QCOMPARE(approval.details.value("approver_name").toString(), QStringLiteral("Wanjiru Kamau"));
        QCOMPARE(approval.details.value("permission").toString(), QStringLiteral("refundSale"));
        QCOMPARE(approval.details.value("what").toString(), QStringLiteral("refund"));
    }

    void permissionsFollowTheMemberOnDutyWhileEnrolled()
    {
        Till till;
        MemoryKeyValueSettings settings;
        PermissionsProvider permissions(settings);
        bool accountMay = true;
        till.desk->setAccountRights([&](const QString &) { return accountMay; });
        permissions.setDesk(till.desk.get());
        // Not enrolled: the account decides, as before.
        QVERIFY(!till.desk->enrolled());
        QVERIFY(permissions.can(permission::kManageTeam));
        accountMay = false;
        QVERIFY(!till.desk->can(permission::kManageTeam));

        till.seedMembers();
        QVERIFY(run(till.desk->unlock("m-mgr", "2468")) == Check::Accepted);
        QVERIFY(permissions.can(permission::kRefundSale));
        QVERIFY(!permissions.can(permission::kManageTeam));
        QSignalSpy answers(&permissions, &PermissionsProvider::answerChanged);
        till.desk->lock();
        QVERIFY(!answers.isEmpty());
        // Locked, nobody acts: the screens stay as the account may see them
        // (the till keeps its cart) until the next member takes over.
        QCOMPARE(permissions.can(permission::kManageTeam), permissions.accountCan(permission::kManageTeam));
        QVERIFY(!till.desk->can(permission::kCreateSale));
    }

    void aSwitchBetweenTwoSalesNamesEachCashier()
    {
        Till till;
        till.seedMembers();
        const Product tea = till.product("Chai", "120.00");
        const Product milk = till.product("Maziwa", "60.00");
        // Nobody on duty yet, and no log for what the signed-in account does alone.
        QCOMPARE(run(till.desk->unlock("m-rep", "5678")), Check::Accepted);

        SaleInput first;
        SaleItem discounted = lineOf(tea, 2);
        discounted.list_price = "120.00";
        discounted.discount = "15.00";
        SaleItem overridden = lineOf(milk, 3);
        overridden.list_price = "60.00";
        overridden.unit_price = "50.00";
        first.items = {discounted, overridden, lineOf(milk, 1)};
        first.payment_method = "cash";
        const Sale one = run(till.store->createSale(first));

        QCOMPARE(run(till.desk->unlock("m-mgr", "2468")), Check::Accepted);
        SaleInput second;
        second.items = {lineOf(tea, 1)};
        second.payment_method = "cash";
        const Sale two = run(till.store->createSale(second));
        run(till.store->voidSale(two.id));

        CreditNoteInput back;
        back.sale_key = one.client_local_id;
        back.reason = "damaged";
        back.cashier = "Account Holder";
        back.lines = {{2, 1, true}};
        back.tenders = {SalePayment{"cash", "60.00", {}}};
        const CreditNote note = run(till.store->createCreditNote(back));
        QCOMPARE(note.cashier, QStringLiteral("Wanjiru Kamau"));
        QCOMPARE(till.sql("SELECT voided_by FROM sales WHERE client_local_id = $1", {two.client_local_id})
                     .value(0).value("voided_by").toString(),
                 QStringLiteral("Wanjiru Kamau"));

        QCOMPARE(till.actions(), (QStringList{"switch:m-rep", "sale:m-rep", "discount:m-rep", "price_override:m-rep",
                                              "switch:m-mgr", "sale:m-mgr", "void:m-mgr", "refund:m-mgr"}));
        const QList<ActivityEntry> rows = till.store->activity();
        QCOMPARE(rows[1].subject, one.client_local_id);
        QCOMPARE(rows[1].amount, one.total);
        QCOMPARE(rows[2].amount, QStringLiteral("15.00"));
        QCOMPARE(rows[3].amount, QStringLiteral("30.00")); // three at 10 off
        QCOMPARE(rows[4].details.value("from_member_id").toString(), QStringLiteral("m-rep"));
        QCOMPARE(rows[6].subject, two.client_local_id);
        QCOMPARE(rows[7].subject, note.client_local_id);
        QCOMPARE(rows[7].amount, QStringLiteral("60.00"));
        // Each row waits in the outbox under its own key.
        QCOMPARE(till.sql("SELECT COUNT(*) AS n FROM outbox WHERE entity = 'activity'").value(0).value("n").toInt(),
                 rows.size());
    }

    void theSequenceHasNoGapsAcrossRollbacksAndRestarts()
    {
        Till till;
        till.seedMembers();
        QCOMPARE(run(till.desk->unlock("m-owner", "1234")), Check::Accepted);
        till.store->recordActivity("drawer_open");
        {
            // An action that does not land takes its number back with it.
            LocalDatabase::Transaction abandoned(till.store->database());
            till.store->recordActivity("drawer_open");
        }
        till.desk->lock();
        till.restart();
        QCOMPARE(run(till.desk->unlock("m-owner", "1234")), Check::Accepted);
        till.store->recordActivity("drawer_open");

        const QString device = till.store->database().deviceId("b-1");
        QList<qint64> sequences;
        for (const ActivityEntry &entry : till.store->activity()) {
            sequences << entry.sequence;
            QCOMPARE(entry.client_local_id, QStringLiteral("act-%1-%2").arg(device).arg(entry.sequence));
        }
        QCOMPARE(sequences, (QList<qint64>{1, 2, 3, 4, 5}));
        // Nothing on the till changes or removes a row.
        QVERIFY_THROWS_EXCEPTION(SqlError, till.bridge.execute(till.address, "UPDATE activity_log SET amount = '1'"));
        QVERIFY_THROWS_EXCEPTION(SqlError, till.bridge.execute(till.address, "DELETE FROM activity_log"));
    }

    // A till nobody enrolled keeps the log too: its rows name the signed-in
    // account, whose member the service names once they are sent.
    void aTillNotEnrolledLogsUnderTheSignedInAccount()
    {
        service::TestService service;
        ApiTestClient owner(service);
        owner.signUpWithBusiness("0711222333", "Duka");
        const QString business = "/businesses/" + owner.businessId;
        const QString ownerMember = owner.get(business + "/members/").list().at(0)["id"].toString();

        Till till(service.baseUrl());
        till.network.setOnline(true);
        till.session.setStoredUser(owner.get("/auth/me/").object());
        till.session.setAccessToken(owner.token);
        till.session.setRefreshToken(owner.refreshToken);
        till.session.setCurrentBusinessId(owner.businessId);
        till.desk->reload();
        QVERIFY(!till.desk->enrolled());

        const Product tea = till.product("Chai", "120.00");
        const Product milk = till.product("Maziwa", "60.00");
        SaleInput input;
        SaleItem discounted = lineOf(tea, 2);
        discounted.list_price = "120.00";
        discounted.discount = "15.00";
        input.items = {discounted, lineOf(milk, 1)};
        input.payment_method = "cash";
        const Sale sale = run(till.store->createSale(input));
        CreditNoteInput back;
        back.sale_key = sale.client_local_id;
        back.reason = "damaged";
        back.lines = {{1, 1, true}};
        back.tenders = {SalePayment{"cash", "60.00", {}}};
        run(till.store->createCreditNote(back));
        const Shift shift = run(till.store->openShift("500.00", ""));
        run(till.store->closeShift(shift.id, "620.00", ""));
        for (const ActivityEntry &entry : till.store->activity())
            QCOMPARE(entry.member_id, QString());
        run(till.store->sync());
        QCOMPARE(run(till.store->pendingCount()), 0);

        QStringList seen;
        for (const QJsonValue &row : owner.get(business + "/activity/").object().value("results").toArray())
            seen << row["action"].toString() + u':' + row["member_id"].toString();
        QCOMPARE(seen, (QStringList{"shift_close:" + ownerMember, "shift_open:" + ownerMember, "refund:" + ownerMember,
                                    "discount:" + ownerMember, "sale:" + ownerMember}));
    }

    void anEnrolledTillSendsItsLogAndSetsAChangedRowAside()
    {
        service::TestService service;
        ApiTestClient owner(service);
        owner.signUpWithBusiness("0711222333", "Duka");
        const QString business = "/businesses/" + owner.businessId;
        QCOMPARE(owner.put(business + "/members/me/pin/", {{"pin", "1234"}}).status, 200);

        Till till(service.baseUrl());
        till.network.setOnline(true);
        till.session.setAccessToken(owner.token);
        till.session.setRefreshToken(owner.refreshToken);
        till.session.setCurrentBusinessId(owner.businessId);
        till.desk->reload();

        // Each wrong password counts once towards the service's throttle.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!run(till.desk->enrol("wrong-pass")));
            QVERIFY(!till.desk->problem().isEmpty());
            QVERIFY(!till.desk->enrolled());
        }
        QVERIFY(run(till.desk->enrol("secret-pass-1")));
        QVERIFY(till.desk->enrolled());
        QCOMPARE(till.desk->members().size(), 1);
        const QString ownerMember = till.desk->members().first().member_id;

        // Offline the PIN still opens the till, and the sale is logged.
        till.network.setOnline(false);
        QCOMPARE(run(till.desk->unlock(ownerMember, "1234")), Check::Accepted);
        const Product tea = till.product("Chai", "120.00");
        SaleInput input;
        input.items = {lineOf(tea, 1)};
        input.payment_method = "cash";
        run(till.store->createSale(input));
        till.network.setOnline(true);
        // Shifts are the service's; the log says who opened and closed one, for how much.
        const Shift shift = run(till.store->openShift("500.00", ""));
        run(till.store->closeShift(shift.id, "620.00", ""));
        const QList<ActivityEntry> rows = till.store->activity();
        QCOMPARE(rows.at(rows.size() - 2).subject, shift.id);
        QCOMPARE(rows.at(rows.size() - 2).amount, QStringLiteral("500.00"));
        QCOMPARE(rows.last().amount, QStringLiteral("620.00"));
        run(till.store->sync());
        QCOMPARE(run(till.store->pendingCount()), 0);

        const ApiAnswer listed = owner.get(business + "/activity/");
        QStringList seen;
        for (const QJsonValue &row : listed.object().value("results").toArray())
            seen << row["action"].toString() + u':' + row["member_id"].toString();
        QCOMPARE(seen, (QStringList{"shift_close:" + ownerMember, "shift_open:" + ownerMember, "sale:" + ownerMember,
                                    "switch:" + ownerMember}));

        // A row sent again with a field changed is refused and waits to be set aside.
        QJsonObject changed = till.store->activity().last().toJson();
        changed.insert("amount", "1.00");
        till.store->database().enqueue(owner.businessId, "activity", "create", changed.value("client_local_id").toString(),
                                       changed);
        QVERIFY_THROWS_EXCEPTION(std::exception, run(till.store->sync()));
        const QList<QVariantMap> refused = till.sql("SELECT id, error_status FROM outbox WHERE entity = 'activity'");
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().value("error_status").toInt(), 409);
        run(till.store->setAside(refused.first().value("id").toLongLong()));
        run(till.store->sync());
        QCOMPARE(run(till.store->pendingCount()), 0);
        QCOMPARE(run(till.store->syncQueue()).setAside.size(), 1);

        // The owner ends the enrolment: at the next sync the till is the account's again.
        QCOMPARE(owner.del(business + "/tills/" + till.store->database().deviceId(owner.businessId) + "/enrol/").status,
                 200);
        run(till.store->sync());
        QTRY_VERIFY(!till.desk->enrolled());
        QVERIFY(till.sql("SELECT * FROM till_members").isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_CashierDesk)
#include "tst_CashierDesk.moc"
