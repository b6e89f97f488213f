#include "ApiTestClient.h"

#include "TestService.h"

#include <QDirIterator>
#include <QTest>

#include <sodium.h>

using namespace tendaro::service;

// Cashiers on a shared till: their PINs, the tills enrolled to take them, and
// the activity log that nobody can change.
class tst_ServiceCashiers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;
    QString m_ownerMemberId;

    QString business() const { return QStringLiteral("/businesses/%1").arg(m_owner->businessId); }

    // A member of the owner's business in the given role, signed in.
    std::unique_ptr<ApiTestClient> member(
        const QString &phone, const QString &role, const QString &name = QStringLiteral("Test User"))
    {
        m_owner->post(business() + "/invitations/", {{"phone_number", phone}, {"role", role}});
        auto client = std::make_unique<ApiTestClient>(*m_service);
        client->signUp(phone, QStringLiteral("secret-pass-1"), name);
        client->post("/invitations/"
            + client->get("/invitations/pending/").list().at(0).toObject().value("id").toString() + "/accept/");
        client->businessId = m_owner->businessId;
        return client;
    }

    QJsonObject memberRow(const QString &userId)
    {
        for (const QJsonValue &row : m_owner->get(business() + "/members/").list())
            if (row["user_id"].toString() == userId)
                return row.toObject();
        return {};
    }

    QString storedPinHash(const QString &memberId)
    {
        return m_service->service().db().value("SELECT pin_hash FROM members WHERE id = $1", {memberId}).toString();
    }

    ApiAnswer enrol(ApiTestClient &client, const QString &password, const QString &device = QStringLiteral("till-1"))
    {
        return client.post(business() + "/tills/" + device + "/enrol/", {{"password", password}});
    }

    static QJsonObject activity(const QString &device, int sequence, const QString &memberId,
        const QString &at = QStringLiteral("2027-01-03T09:00:00.000Z"), const QString &action = QStringLiteral("sale"))
    {
        return QJsonObject {{"client_local_id", QStringLiteral("%1-%2").arg(device).arg(sequence)},
            {"device_id", device}, {"sequence", sequence}, {"member_id", memberId}, {"member_name", "Amina"},
            {"action", action}, {"subject", "sale-1"}, {"amount", "150.00"},
            {"details", QJsonObject {{"reason", "regular"}}}, {"at", at}};
    }

    ApiAnswer push(const QJsonObject &row, const QString &action = QStringLiteral("create"))
    {
        return m_owner->post("/sync/activity/", {{"action", action}, {"payload", row}});
    }

    // The (device, sequence) pairs of the list, as it gives them.
    static QStringList rowsOf(const ApiAnswer &answer)
    {
        QStringList rows;
        for (const QJsonValue &row : answer.object().value("results").toArray())
            rows << QStringLiteral("%1:%2").arg(row["device_id"].toString()).arg(row["sequence"].toInt());
        return rows;
    }
    static QStringList gapsOf(const ApiAnswer &answer)
    {
        QStringList gaps;
        for (const QJsonValue &gap : answer.object().value("gaps").toArray())
            gaps << QStringLiteral("%1:%2-%3")
                        .arg(gap["device_id"].toString())
                        .arg(gap["from"].toInt())
                        .arg(gap["to"].toInt());
        return gaps;
    }

private slots:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333", "Duka");
        QCOMPARE(m_owner->post("/tills/", {{"device_id", "till-1"}}).status, 201);
        m_ownerMemberId = m_owner->get(business() + "/members/").list().at(0)["id"].toString();
    }
    void cleanup()
    {
        m_owner.reset();
        m_service.reset();
    }

    void pinIsFourToSixDigits_data()
    {
        QTest::addColumn<QJsonValue>("pin");
        QTest::addColumn<bool>("taken");
        QTest::newRow("four") << QJsonValue("1234") << true;
        QTest::newRow("six") << QJsonValue("987654") << true;
        QTest::newRow("leading zeros") << QJsonValue("0007") << true;
        QTest::newRow("three") << QJsonValue("123") << false;
        QTest::newRow("seven") << QJsonValue("1234567") << false;
        QTest::newRow("a letter") << QJsonValue("12a4") << false;
        QTest::newRow("spaces") << QJsonValue(" 1234") << false;
        QTest::newRow("other digits") << QJsonValue(QString::fromUtf8("١٢٣٤")) << false;
        QTest::newRow("a number") << QJsonValue(1234) << false;
        QTest::newRow("empty") << QJsonValue("") << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void pinIsFourToSixDigits()
    {
        QFETCH(QJsonValue, pin);
        QFETCH(bool, taken);
        const auto rep = member("0722000333", "sales_rep");
        QJsonObject body;
        if (!pin.isUndefined())
            body.insert("pin", pin);
        const ApiAnswer answer = rep->put(business() + "/members/me/pin/", body);
        const QString memberId = memberRow(rep->get("/auth/me/").object()["id"].toString())["id"].toString();
        if (!taken) {
            QCOMPARE(answer.status, 400);
            QCOMPARE(answer.error()["message"].toString(), "A PIN is 4 to 6 digits.");
            QVERIFY(storedPinHash(memberId).isEmpty());
            return;
        }
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.object()["has_pin"].toBool());
        QVERIFY(!answer.object()["pin_set_at"].toString().isEmpty());
        // Only a salted Argon2id hash is kept, and libsodium takes it as the PIN's.
        const QByteArray hash = storedPinHash(memberId).toLatin1();
        const QByteArray digits = pin.toString().toLatin1();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains(digits));
        QCOMPARE(crypto_pwhash_str_verify(hash.constData(), digits.constData(), quint64(digits.size())), 0);
        QVERIFY(crypto_pwhash_str_verify(hash.constData(), "0000", 4) != 0);
        // A second member with the same PIN gets a hash of their own.
        QCOMPARE(m_owner->put(business() + "/members/me/pin/", {{"pin", pin}}).status, 200);
        QVERIFY(storedPinHash(m_ownerMemberId) != storedPinHash(memberId));
        QVERIFY(!answer.raw.contains("argon2"));
    }

    void aPinIsNeverInTheClear()
    {
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; });
        const QByteArray pin = "583920";
        QCOMPARE(m_owner->put(business() + "/members/me/pin/", {{"pin", QString::fromLatin1(pin)}}).status, 200);
        QCOMPARE(m_owner->put(business() + "/members/me/pin/", {{"pin", "58392x"}}).status, 400);
        QCOMPARE(enrol(*m_owner, "secret-pass-1").status, 200);
        QByteArray answers = m_owner->get(business() + "/tills/till-1/pins/").raw;
        answers += m_owner->get(business() + "/members/").raw;
        answers += m_owner->get("/businesses/").raw;
        qInstallMessageHandler(previous);
        QVERIFY(!answers.contains(pin));
        QVERIFY(!messages.join('\n').contains(QString::fromLatin1(pin)));
        // Nor in any file of the service's: its database, its journal, its outbox.
        QDirIterator files(m_service->dataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(pin), qPrintable(file.fileName()));
        }
    }

    void ownerClearsAPin()
    {
        const auto rep = member("0722000333", "sales_rep");
        const auto manager = member("0722000444", "manager");
        QCOMPARE(rep->put(business() + "/members/me/pin/", {{"pin", "4321"}}).status, 200);
        const QString repUser = rep->get("/auth/me/").object()["id"].toString();
        const QString repMember = memberRow(repUser)["id"].toString();
        // The team list says who has a PIN, never what it is.
        const ApiAnswer team = m_owner->get(business() + "/members/");
        QVERIFY(memberRow(repUser)["has_pin"].toBool());
        QVERIFY(!team.raw.contains("argon2"));
        QVERIFY(!team.raw.contains("pin_hash"));

        QCOMPARE(rep->del(business() + "/members/" + m_ownerMemberId + "/pin/").code(), "PERMISSION_DENIED");
        QCOMPARE(manager->del(business() + "/members/" + repMember + "/pin/").code(), "PERMISSION_DENIED");
        QVERIFY(!storedPinHash(repMember).isEmpty());
        const ApiAnswer cleared = m_owner->del(business() + "/members/" + repMember + "/pin/");
        QCOMPARE(cleared.status, 200);
        QVERIFY(!cleared.object()["has_pin"].toBool());
        QVERIFY(cleared.object()["pin_set_at"].isNull());
        QVERIFY(storedPinHash(repMember).isEmpty());
        QCOMPARE(m_owner->del(business() + "/members/no-such-member/pin/").status, 404);
    }

    void pinsRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("enrolled");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("till not enrolled") << "owner" << false << "till-1" << 403 << "TILL_NOT_ENROLLED";
        QTest::newRow("unknown till") << "owner" << true << "till-9" << 404 << "NOT_FOUND";
        QTest::newRow("sales rep") << "sales_rep" << true << "till-1" << 403 << "PERMISSION_DENIED";
    }
    void pinsRefused()
    {
        QFETCH(QString, who);
        QFETCH(bool, enrolled);
        QFETCH(QString, device);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto rep = member("0722000333", "sales_rep");
        QCOMPARE(rep->put(business() + "/members/me/pin/", {{"pin", "4321"}}).status, 200);
        if (enrolled)
            QCOMPARE(enrol(*m_owner, "secret-pass-1").status, 200);
        ApiTestClient &caller = who == "owner" ? *m_owner : *rep;
        const ApiAnswer answer = caller.get(business() + "/tills/" + device + "/pins/");
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.code(), code);
        QVERIFY(!answer.raw.contains("argon2"));
        // Nor can a sales rep enrol a till.
        QCOMPARE(rep->post(business() + "/tills/till-1/enrol/", {{"password", "secret-pass-1"}}).code(),
            "PERMISSION_DENIED");
    }

    void anEnrolledTillGetsThePinsAndTheRules()
    {
        const auto rep = member("0722000333", "sales_rep", "Baraka");
        const auto manager = member("0722000444", "manager", "Chebet");
        const auto away = member("0722000555", "sales_rep", "Dalmas");
        QCOMPARE(rep->put(business() + "/members/me/pin/", {{"pin", "4321"}}).status, 200);
        QCOMPARE(away->put(business() + "/members/me/pin/", {{"pin", "1111"}}).status, 200);
        const QString awayMember = memberRow(away->get("/auth/me/").object()["id"].toString())["id"].toString();
        QCOMPARE(m_owner->post(business() + "/members/" + awayMember + "/suspend/").status, 200);
        QCOMPARE(m_owner->patch(business() + "/", {{"idle_lock_minutes", 5}}).status, 200);

        // A manager may enrol the till too.
        const ApiAnswer enrolled = enrol(*manager, "secret-pass-1");
        QCOMPARE(enrolled.status, 200);
        QVERIFY(enrolled.object()["enrolled"].toBool());
        QCOMPARE(enrolled.object()["enrolled_by_name"].toString(), "Chebet");

        const ApiAnswer pins = manager->get(business() + "/tills/till-1/pins/");
        QCOMPARE(pins.status, 200);
        QCOMPARE(pins.headers.value("cache-control"), "no-store");
        QHash<QString, QJsonObject> byName;
        for (const QJsonValue &row : pins.object()["results"].toArray())
            byName.insert(row["name"].toString(), row.toObject());
        // Active members only; one without a PIN is listed with none.
        QCOMPARE(QSet<QString>(byName.keyBegin(), byName.keyEnd()), (QSet<QString> {"Test User", "Baraka", "Chebet"}));
        const QJsonObject baraka = byName.value("Baraka");
        QCOMPARE(baraka["role"].toString(), "sales_rep");
        QVERIFY(!baraka["member_id"].toString().isEmpty());
        QCOMPARE(baraka["user_id"].toString(), rep->get("/auth/me/").object()["id"].toString());
        const QByteArray hash = baraka["pin_hash"].toString().toLatin1();
        QCOMPARE(crypto_pwhash_str_verify(hash.constData(), "4321", 4), 0);
        QVERIFY(!baraka["pin_set_at"].toString().isEmpty());
        QCOMPARE(byName.value("Chebet")["pin_hash"].toString(), "");
        QVERIFY(byName.value("Chebet")["pin_set_at"].isNull());
        const QJsonObject lock = pins.object()["lock"].toObject();
        QCOMPARE(lock["idle_lock_minutes"].toInt(), 5);
        QVERIFY(lock["tries"].toInt() > 0 && lock["till_tries"].toInt() >= lock["tries"].toInt());
        QVERIFY(lock["first_lock_seconds"].toInt() > 0 && lock["growth"].toInt() > 1);
        QVERIFY(lock["max_lock_seconds"].toInt() > lock["first_lock_seconds"].toInt());

        // Only the owner ends the enrolment; then the till gets no PINs.
        QCOMPARE(manager->del(business() + "/tills/till-1/enrol/").code(), "PERMISSION_DENIED");
        const ApiAnswer ended = m_owner->del(business() + "/tills/till-1/enrol/");
        QCOMPARE(ended.status, 200);
        QVERIFY(!ended.object()["enrolled"].toBool());
        QCOMPARE(manager->get(business() + "/tills/till-1/pins/").code(), "TILL_NOT_ENROLLED");
    }

    void enrolAsksThePasswordAndCountsWrongOnes()
    {
        const ApiAnswer wrong = enrol(*m_owner, "not-my-password");
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.code(), "INVALID_CREDENTIALS");
        QCOMPARE(m_owner->get(business() + "/tills/till-1/pins/").code(), "TILL_NOT_ENROLLED");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(enrol(*m_owner, "not-my-password").status, 401);
        // Locked as failed sign-ins lock: the right password waits too, and so does signing in.
        const ApiAnswer locked = enrol(*m_owner, "secret-pass-1");
        QCOMPARE(locked.status, 429);
        QCOMPARE(locked.code(), "TOO_MANY_ATTEMPTS");
        QVERIFY(locked.headers.value("retry-after").toInt() > 0);
        ApiTestClient again(*m_service);
        QCOMPARE(again.signIn("0711222333").status, 429);
        QCOMPARE(m_owner->get(business() + "/tills/till-1/pins/").code(), "TILL_NOT_ENROLLED");
        QCOMPARE(enrol(*m_owner, "secret-pass-1", "till-9").status, 404);
    }

    void idleLockMinutes_data()
    {
        QTest::addColumn<QJsonValue>("given");
        QTest::addColumn<int>("stored"); // -1: refused
        QTest::newRow("off") << QJsonValue(0) << 0;
        QTest::newRow("most") << QJsonValue(120) << 120;
        QTest::newRow("as text") << QJsonValue("15") << 15;
        QTest::newRow("too many") << QJsonValue(121) << -1;
        QTest::newRow("negative") << QJsonValue(-1) << -1;
        QTest::newRow("fraction") << QJsonValue(2.5) << -1;
        QTest::newRow("words") << QJsonValue("soon") << -1;
    }
    void idleLockMinutes()
    {
        QFETCH(QJsonValue, given);
        QFETCH(int, stored);
        QCOMPARE(m_owner->patch(business() + "/", {{"idle_lock_minutes", 10}}).status, 200);
        const ApiAnswer answer = m_owner->patch(business() + "/", {{"idle_lock_minutes", given}});
        QCOMPARE(answer.status, stored < 0 ? 400 : 200);
        if (stored < 0)
            QVERIFY(answer.details().contains("idle_lock_minutes"));
        const QJsonObject listed = m_owner->get("/businesses/").list().at(0).toObject();
        QCOMPARE(listed["idle_lock_minutes"].toInt(), stored < 0 ? 10 : stored);
    }

    void activityResendIsTheSameRowAndAChangeIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("syncAction");
        QTest::addColumn<int>("status");
        QTest::newRow("the same again") << QJsonObject {} << "create" << 200;
        QTest::newRow("the same, amount written otherwise") << QJsonObject {{"amount", "150"}} << "create" << 200;
        QTest::newRow("another amount") << QJsonObject {{"amount", "15.00"}} << "create" << 409;
        QTest::newRow("no amount") << QJsonObject {{"amount", ""}} << "create" << 409;
        QTest::newRow("another name") << QJsonObject {{"member_name", "Baraka"}} << "create" << 409;
        QTest::newRow("other details") << QJsonObject {{"details", QJsonObject {{"reason", "other"}}}} << "create"
                                       << 409;
        QTest::newRow("another time") << QJsonObject {{"at", "2027-01-03T09:00:01.000Z"}} << "create" << 409;
        QTest::newRow("another action") << QJsonObject {{"action", "void"}} << "create" << 409;
        QTest::newRow("its id under another sequence") << QJsonObject {{"sequence", 2}} << "create" << 409;
        QTest::newRow("another id under its sequence") << QJsonObject {{"client_local_id", "other"}} << "create" << 409;
        QTest::newRow("an update") << QJsonObject {} << "update" << 409;
        QTest::newRow("a delete") << QJsonObject {} << "delete" << 409;
    }
    void activityResendIsTheSameRowAndAChangeIsRefused()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, syncAction);
        QFETCH(int, status);
        const QJsonObject row = activity("till-1", 1, m_ownerMemberId);
        const ApiAnswer first = push(row);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.object()["amount"].toString(), "150.00");
        QCOMPARE(first.object()["details"].toObject()["reason"].toString(), "regular");

        QJsonObject again = row;
        for (auto it = change.begin(); it != change.end(); ++it)
            again.insert(it.key(), it.value());
        const ApiAnswer answer = push(again, syncAction);
        QCOMPARE(answer.status, status);
        if (status == 200)
            QCOMPARE(answer.object(), first.object());
        else
            QCOMPARE(answer.code(), "ACTIVITY_IMMUTABLE");
        const QJsonArray stored = m_owner->get(business() + "/activity/").object()["results"].toArray();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).toObject(), first.object());
    }

    void activityRowsAreChecked_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown action") << QJsonObject {{"action", "nap"}} << "action";
        QTest::newRow("sequence 0") << QJsonObject {{"sequence", 0}} << "sequence";
        QTest::newRow("sequence as text") << QJsonObject {{"sequence", "3"}} << "sequence";
        QTest::newRow("no device") << QJsonObject {{"device_id", ""}} << "device_id";
        QTest::newRow("time of no zone") << QJsonObject {{"at", "2027-01-03T09:00:00"}} << "at";
        QTest::newRow("not a time") << QJsonObject {{"at", "yesterday"}} << "at";
        QTest::newRow("someone else") << QJsonObject {{"member_id", "not-a-member"}} << "member_id";
        QTest::newRow("details a list") << QJsonObject {{"details", QJsonArray {1}}} << "details";
        QTest::newRow("amount words") << QJsonObject {{"amount", "much"}} << "amount";
    }
    void activityRowsAreChecked()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, field);
        QJsonObject row = activity("till-1", 1, m_ownerMemberId);
        for (auto it = change.begin(); it != change.end(); ++it)
            row.insert(it.key(), it.value());
        const ApiAnswer answer = push(row);
        QCOMPARE(answer.status, 400);
        QVERIFY2(answer.details().contains(field), answer.raw.constData());
        QCOMPARE(m_owner->get(business() + "/activity/").object()["count"].toInt(), 0);
    }

    // Owners and managers list the business's tills: enrolled or not, by
    // whom, and each one's last row. Once the owner ends an enrolment the
    // till is listed as not enrolled and gets no PIN hashes.
    void theOwnerListsTheTillsAndEndsAnEnrolment()
    {
        QCOMPARE(m_owner->post("/tills/", {{"device_id", "till-2"}}).status, 201);
        QCOMPARE(m_owner->put(business() + "/members/me/pin/", {{"pin", "1234"}}).status, 200);
        QCOMPARE(enrol(*m_owner, "secret-pass-1").status, 200);
        QCOMPARE(push(activity("till-1", 1, m_ownerMemberId, "2027-01-03T09:00:00.000Z")).status, 201);
        QCOMPARE(push(activity("till-1", 2, m_ownerMemberId, "2027-01-03T11:30:00.000Z")).status, 201);
        const auto manager = member("0722000444", "manager");
        const auto rep = member("0722000333", "sales_rep");

        const ApiAnswer listed = manager->get(business() + "/tills/");
        QCOMPARE(listed.status, 200);
        const QJsonArray tills = listed.object()["results"].toArray();
        QCOMPARE(tills.size(), 2);
        const QJsonObject first = tills.at(0).toObject();
        QCOMPARE(first["device_id"].toString(), "till-1");
        QCOMPARE(first["number"].toInt(), 1);
        QVERIFY(first["enrolled"].toBool());
        QVERIFY(!first["enrolled_at"].toString().isEmpty());
        QCOMPARE(first["enrolled_by"].toString(), m_owner->get("/auth/me/").object()["id"].toString());
        QCOMPARE(first["enrolled_by_name"].toString(), "Test User");
        QCOMPARE(first["last_activity_at"].toString(), "2027-01-03T11:30:00.000Z");
        const QJsonObject second = tills.at(1).toObject();
        QCOMPARE(second["device_id"].toString(), "till-2");
        QVERIFY(!second["enrolled"].toBool());
        QVERIFY(second["enrolled_at"].isNull());
        QVERIFY(second["last_activity_at"].isNull());
        QCOMPARE(rep->get(business() + "/tills/").code(), "PERMISSION_DENIED");
        QVERIFY(!m_owner->get(business() + "/tills/till-1/pins/").object()["results"].toArray().isEmpty());

        QCOMPARE(manager->del(business() + "/tills/till-1/enrol/").code(), "PERMISSION_DENIED");
        QCOMPARE(m_owner->del(business() + "/tills/till-1/enrol/").status, 200);
        const QJsonObject ended = m_owner->get(business() + "/tills/").object()["results"].toArray().at(0).toObject();
        QVERIFY(!ended["enrolled"].toBool());
        QVERIFY(ended["enrolled_by"].isNull());
        const ApiAnswer pins = m_owner->get(business() + "/tills/till-1/pins/");
        QCOMPARE(pins.status, 403);
        QCOMPARE(pins.code(), "TILL_NOT_ENROLLED");
        QVERIFY(!pins.raw.contains("argon2"));
    }

    // A till nobody took over by PIN names the signed-in account's user; the
    // service names that user's member, or the caller's when the row names
    // nobody. A resend is the same row.
    void aRowWithoutAMemberNamesTheAccountsMember_data()
    {
        QTest::addColumn<QString>("who"); // "rep", "owner", "stranger" or "" for nobody
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // "rep", "owner" or a refused field
        QTest::newRow("the rep's user, pushed by the owner") << "rep" << "Baraka" << "rep";
        QTest::newRow("nobody named: the caller") << "" << "Amina" << "owner";
        QTest::newRow("no name either: the member's own") << "rep" << "" << "rep";
        QTest::newRow("a user of no member here") << "stranger" << "Juma" << "member_user_id";
    }
    void aRowWithoutAMemberNamesTheAccountsMember()
    {
        QFETCH(QString, who);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto rep = member("0722000333", "sales_rep", "Baraka Otieno");
        ApiTestClient stranger(*m_service);
        stranger.signUp("0733000111", "secret-pass-1", "Juma Ali");
        const QMap<QString, QString> users {{"rep", rep->get("/auth/me/").object()["id"].toString()},
            {"owner", m_owner->get("/auth/me/").object()["id"].toString()},
            {"stranger", stranger.get("/auth/me/").object()["id"].toString()}};
        const QMap<QString, QString> members {{"rep", memberRow(users["rep"])["id"].toString()},
            {"owner", m_ownerMemberId}};

        QJsonObject row = activity("till-1", 1, QString());
        row.insert("member_name", name);
        if (!who.isEmpty())
            row.insert("member_user_id", users[who]);
        const ApiAnswer first = push(row);
        if (!members.contains(expected)) {
            QCOMPARE(first.status, 400);
            QVERIFY2(first.details().contains(expected), first.raw.constData());
            return;
        }
        QCOMPARE(first.status, 201);
        QCOMPARE(first.object()["member_id"].toString(), members[expected]);
        QCOMPARE(first.object()["member_name"].toString(), name.isEmpty() ? QStringLiteral("Baraka Otieno") : name);
        const ApiAnswer again = push(row);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object(), first.object());
    }

    // Only a till the business registered keeps a log here.
    void aRowFromADeviceThatIsNoTillOfTheBusinessIsRefused()
    {
        ApiTestClient other(*m_service);
        other.signUpWithBusiness("0744000222", "Other Duka");
        QCOMPARE(other.post("/tills/", {{"device_id", "till-other"}}).status, 201);
        for (const QString device : {"till-9", "till-other"}) {
            const ApiAnswer answer = push(activity(device, 1, m_ownerMemberId));
            QCOMPARE(answer.status, 409);
            QCOMPARE(answer.code(), "TILL_NOT_REGISTERED");
        }
        QCOMPARE(m_owner->get(business() + "/activity/").object()["count"].toInt(), 0);
        QCOMPARE(push(activity("till-1", 1, m_ownerMemberId)).status, 201);
    }

    // Sent all at once: on PostgreSQL the service answers them side by side.
    void aRowSentSeveralTimesAtOnceIsStoredOnce()
    {
        const QByteArray body
            = QJsonDocument(QJsonObject {{"action", "create"}, {"payload", activity("till-1", 1, m_ownerMemberId)}})
                  .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QList<int> statuses;
        QUrl url = m_service->baseUrl();
        url.setPath(url.path() + "/sync/activity/");
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + m_owner->token.toUtf8());
        request.setRawHeader("X-Business-Id", m_owner->businessId.toUtf8());
        for (int i = 0; i < 6; ++i) {
            QNetworkReply *reply = network.post(request, body);
            connect(reply, &QNetworkReply::finished, reply, [reply, &statuses] {
                statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                reply->deleteLater();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 6, 20000);
        std::sort(statuses.begin(), statuses.end());
        QCOMPARE(statuses, (QList<int> {200, 200, 200, 200, 200, 201}));
        QCOMPARE(m_owner->get(business() + "/activity/").object()["count"].toInt(), 1);
    }

    void theDatabaseRefusesToChangeTheLog()
    {
        QCOMPARE(push(activity("till-1", 1, m_ownerMemberId)).status, 201);
        Database &db = m_service->service().db();
        QVERIFY_THROWS_EXCEPTION(tendaro::SqlError, db.exec("UPDATE activity_log SET amount_cents = 1"));
        QVERIFY_THROWS_EXCEPTION(tendaro::SqlError, db.exec("UPDATE activity_log SET member_name = member_name"));
        QVERIFY_THROWS_EXCEPTION(tendaro::SqlError, db.exec("DELETE FROM activity_log"));
        if (db.engine() == Database::Engine::Postgres)
            QVERIFY_THROWS_EXCEPTION(tendaro::SqlError, db.exec("TRUNCATE activity_log"));
        const QJsonObject stored
            = m_owner->get(business() + "/activity/").object()["results"].toArray().at(0).toObject();
        QCOMPARE(stored["amount"].toString(), "150.00");
        // Rows are still added.
        QCOMPARE(push(activity("till-1", 2, m_ownerMemberId)).status, 201);
    }

    void theListFiltersAndShowsGaps()
    {
        const auto rep = member("0722000333", "sales_rep");
        const QString repMember = memberRow(rep->get("/auth/me/").object()["id"].toString())["id"].toString();
        // till-1 lost 3, 4, 7 and 8; till-2 lost its first. Kenyan days: 3 and 4 January.
        const struct
        {
            const char *device;
            int sequence;
            const char *at;
            const char *action;
            bool byRep;
        } rows[] = {
            {"till-1", 1, "2027-01-03T06:00:00.000Z", "shift_open", false},
            {"till-1", 2, "2027-01-03T07:00:00.000Z", "sale", true},
            {"till-1", 5, "2027-01-03T20:59:00.000Z", "sale", true},
            {"till-1", 6, "2027-01-03T21:00:00.000Z", "void", false},
            {"till-1", 9, "2027-01-04T08:00:00.000Z", "sale", true},
            {"till-2", 2, "2027-01-03T08:00:00.000Z", "drawer_open", true},
        };
        QCOMPARE(m_owner->post("/tills/", {{"device_id", "till-2"}}).status, 201);
        for (const auto &row : rows)
            QCOMPARE(
                push(activity(row.device, row.sequence, row.byRep ? repMember : m_ownerMemberId, row.at, row.action))
                    .status,
                201);

        const auto list
            = [this](const QString &query) { return m_owner->get(business() + "/activity/", QUrlQuery(query)); };
        const ApiAnswer all = list({});
        QCOMPARE(rowsOf(all), (QStringList {"till-1:9", "till-1:6", "till-1:5", "till-2:2", "till-1:2", "till-1:1"}));
        QCOMPARE(gapsOf(all), (QStringList {"till-1:3-4", "till-1:7-8", "till-2:1-1"}));
        QVERIFY(all.object()["next"].isNull());

        // Whose rows and what kind leave the tills' gaps as they are.
        const ApiAnswer byRep = list("member=" + repMember + "&action=sale,drawer_open");
        QCOMPARE(rowsOf(byRep), (QStringList {"till-1:9", "till-1:5", "till-2:2", "till-1:2"}));
        QCOMPARE(gapsOf(byRep), gapsOf(all));
        QCOMPARE(rowsOf(list("action=void")), QStringList {"till-1:6"});
        QCOMPARE(rowsOf(list("device=till-2")), QStringList {"till-2:2"});
        QCOMPARE(gapsOf(list("device=till-2")), QStringList {"till-2:1-1"});
        // A day is the shop's (UTC+3): 20:59 UTC is still 3 January, 21:00 is the 4th.
        const ApiAnswer third = list("from=2027-01-03&to=2027-01-03");
        QCOMPARE(rowsOf(third), (QStringList {"till-1:5", "till-2:2", "till-1:2", "till-1:1"}));
        QCOMPARE(gapsOf(third), (QStringList {"till-1:3-4", "till-2:1-1"}));
        const ApiAnswer fourth = list("from=2027-01-04");
        QCOMPARE(rowsOf(fourth), (QStringList {"till-1:9", "till-1:6"}));
        QCOMPARE(gapsOf(fourth), QStringList {"till-1:7-8"});
        QCOMPARE(
            rowsOf(list("from=2027-01-03T07:00:00Z&to=2027-01-03T08:00:00Z")), (QStringList {"till-2:2", "till-1:2"}));

        const ApiAnswer first = list("page_size=4");
        QCOMPARE(first.object()["next"].toInt(), 2);
        QCOMPARE(first.object()["count"].toInt(), 6);
        QCOMPARE(rowsOf(list("page_size=4&page=2")), (QStringList {"till-1:2", "till-1:1"}));

        QCOMPARE(list("action=nap").status, 400);
        QCOMPARE(list("from=someday").status, 400);
        QCOMPARE(rep->get(business() + "/activity/").code(), "PERMISSION_DENIED");
        QCOMPARE(rep->get(business() + "/activity.csv").code(), "PERMISSION_DENIED");
    }

    void theExportIsTheSameRowsAsCsv()
    {
        QJsonObject awkward = activity("till-1", 1, m_ownerMemberId);
        awkward.insert("member_name", "=HYPERLINK(\"x\")");
        awkward.insert("subject", "sale, with a comma");
        QCOMPARE(push(awkward).status, 201);
        QCOMPARE(push(activity("till-1", 2, m_ownerMemberId, "2027-01-03T10:00:00.000Z", "void")).status, 201);

        const ApiAnswer csv = m_owner->get(business() + "/activity.csv", QUrlQuery("action=sale,void"));
        QCOMPARE(csv.status, 200);
        QVERIFY(csv.headers.value("content-type").startsWith("text/csv"));
        QVERIFY(csv.raw.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.raw.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0),
            "at,device_id,sequence,member_id,member_name,action,subject,amount,details,client_local_id,received_at");
        QVERIFY(lines.at(1).startsWith(
            "2027-01-03T10:00:00.000Z,till-1,2," + m_ownerMemberId + ",Amina,void,sale-1,150.00,"));
        // A name a spreadsheet would run stays text; a comma stays inside its field.
        QVERIFY2(lines.at(2).contains(",\"'=HYPERLINK(\"\"x\"\")\",sale,\"sale, with a comma\",150.00,"),
            qPrintable(lines.at(2)));
        QVERIFY(lines.at(2).contains("\"{\"\"reason\"\":\"\"regular\"\"}\""));
        QCOMPARE(m_owner->get(business() + "/activity.csv", QUrlQuery("action=refund")).raw,
            QByteArray("\xEF\xBB\xBF")
                + "at,device_id,sequence,member_id,member_name,action,subject,amount,details,client_local_id,received_"
                  "at\r\n");
    }
};

QTEST_GUILESS_MAIN(tst_ServiceCashiers)
#include "tst_ServiceCashiers.moc"
