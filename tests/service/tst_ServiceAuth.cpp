/*
 * Checks accounts, sessions and business membership through HTTP requests to a service started for
 * the test. Each test function, and each data row, gets a fixed clock and a new service;
 * ApiTestClient then plays a user, and several clients in one test play several users or devices.
 * Waiting periods pass by moving the clock, so expiry and lock times are exact and no test sleeps
 * through them. Where an answer alone does not prove enough, tests look at the database, the SMS
 * outbox file or the count of password rounds.
 */
#include "ApiTestClient.h"

#include "Crypto.h"
#include "Database.h"
#include "TestService.h"
#include "platform/Clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace tendaro;
using namespace tendaro::service;

class tst_ServiceAuth : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so accounts, codes and
    // failure counts do not carry over. The clock is installed before the service starts, so the
    // service finds the fixed time from its first moment.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
        Clock::setInstance(m_clock.get());
        m_service = std::make_unique<TestService>();
    }
    // The reverse order of init: the service goes first, while the clock it may still read is
    // installed. The Clock instance is then cleared before the next init replaces and frees the
    // FixedClock it points to.
    void cleanup()
    {
        m_service.reset();
        Clock::setInstance(nullptr);
    }

    void signUpVerifyAndSignIn()
    {
        // The steps build on each other: the account is registered, refused while unverified,
        // verified, signed in, and then blocks others from its phone and email. The number is
        // registered with a space and a dash and later used in three other spellings.
        ApiTestClient api(*m_service);
        const ApiAnswer registered = api.post("/auth/register/", {{"full_name", "Wanjiru Kamau"},
                                                                  {"phone", "0722 000-111"},
                                                                  {"email", "wanjiru@example.com"},
                                                                  {"password", "long-enough"}});
        QCOMPARE(registered.status, 201);
        const QString otp = api.codeFor("0722000111");
        QCOMPARE(otp.size(), 6);

        // The password is right, so 403 rather than 401 shows that only the missing verification
        // stands in the way.
        const ApiAnswer early = api.post("/auth/login/", {{"phone", "0722000111"}, {"password", "long-enough"}});
        QCOMPARE(early.status, 403);
        QVERIFY(early.error().value("message").toString().contains("verif", Qt::CaseInsensitive));

        // The real code could happen to be "000000", in which case the other guess is used, so
        // this one is certain to be wrong.
        const QString wrongCode = otp == "000000" ? "111111" : "000000";
        const ApiAnswer wrong = api.post("/auth/register/verify/", {{"phone", "0722000111"}, {"otp", wrongCode}});
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.code(), "INVALID_OTP");

        // The phone is matched whatever form it is typed in.
        const ApiAnswer verified = api.post("/auth/register/verify/", {{"phone", "+254722000111"}, {"otp", otp}});
        QCOMPARE(verified.status, 200);
        QVERIFY(!verified.object().value("access_token").toString().isEmpty());
        QVERIFY(!verified.object().value("refresh_token").toString().isEmpty());
        QCOMPARE(verified.object().value("user").toObject().value("full_name").toString(), "Wanjiru Kamau");

        // Even the correct code is refused once the account is verified, and with 409, which sets
        // it apart from a bad code's 401.
        const ApiAnswer again = api.post("/auth/register/verify/", {{"phone", "0722000111"}, {"otp", otp}});
        QCOMPARE(again.status, 409);

        QCOMPARE(api.post("/auth/login/", {{"phone", "0722000111"}, {"password", "wrong-password"}}).status, 401);
        QCOMPARE(api.signIn("254722000111", "long-enough").status, 200);
        const ApiAnswer me = api.get("/auth/me/");
        QCOMPARE(me.status, 200);
        QCOMPARE(me.object().value("phone").toString(), "0722000111");

        // The token claims carry an expiry the terminal can read.
        const QByteArray payload = QByteArray::fromBase64(api.token.split('.').at(1).toLatin1(), QByteArray::Base64UrlEncoding);
        // The expiry is in seconds and is compared with the fixed clock, not the machine's time,
        // because the service issues tokens by the same clock.
        QVERIFY(QJsonDocument::fromJson(payload).object().value("exp").toDouble() > m_clock->nowUtc().toSecsSinceEpoch());

        const ApiAnswer takenPhone = api.post("/auth/register/", {{"full_name", "Other"}, {"phone", "0722000111"}, {"password", "long-enough"}});
        QCOMPARE(takenPhone.status, 409);
        // The phone differs from the registered one in its last digit, so only the email can
        // clash. Its capitals show that addresses are compared without regard to case.
        const ApiAnswer takenEmail = api.post("/auth/register/", {{"full_name", "Other"}, {"phone", "0722000112"},
                                                                  {"email", "WANJIRU@example.com"}, {"password", "long-enough"}});
        QCOMPARE(takenEmail.status, 409);
        QVERIFY(takenEmail.error().value("message").toString().contains("email", Qt::CaseInsensitive));
    }

    void resendWaitsAMinuteAndStopsOnceVerified()
    {
        ApiTestClient api(*m_service);
        QCOMPARE(api.post("/auth/register/", {{"full_name", "Otieno"}, {"phone", "0733000222"}, {"password", "long-enough"}}).status, 201);
        // 20 seconds into the 60-second wait leaves 40, the value expected below.
        m_clock->advanceMs(20000);
        const ApiAnswer early = api.post("/auth/register/resend-otp/", {{"phone", "0733000222"}});
        QCOMPARE(early.status, 429);
        QCOMPARE(early.details().value("retry_after_seconds").toInt(), 40);

        // 20 + 41 = 61 seconds since registration, just past the wait.
        m_clock->advanceMs(41000);
        const ApiAnswer resent = api.post("/auth/register/resend-otp/", {{"phone", "0733000222"}});
        QCOMPARE(resent.status, 200);
        // Read after the resend, so this is the newest code sent to the phone.
        const QString otp = api.codeFor("0733000222");
        QCOMPARE(api.post("/auth/register/verify/", {{"phone", "0733000222"}, {"otp", otp}}).status, 200);
        // The clock has not moved since the resend, yet the answer is 409 and not 429: being
        // verified is reported ahead of the waiting time. A phone that never registered gets 404.
        QCOMPARE(api.post("/auth/register/resend-otp/", {{"phone", "0733000222"}}).status, 409);
        QCOMPARE(api.post("/auth/register/resend-otp/", {{"phone", "0733999999"}}).status, 404);
    }

    void wrongCodesLockTheCode()
    {
        ApiTestClient api(*m_service);
        QCOMPARE(api.post("/auth/register/", {{"full_name", "Akinyi"}, {"phone", "0744000333"}, {"password", "long-enough"}}).status, 201);
        const QString otp = api.codeFor("0744000333");
        // Picks a guess that cannot equal the real code, otherwise the first try in the loop would
        // verify the account.
        const QString wrongCode = otp == "000000" ? "111111" : "000000";
        for (int i = 0; i < 5; ++i)
            QCOMPARE(api.post("/auth/register/verify/", {{"phone", "0744000333"}, {"otp", wrongCode}}).status, 401);
        // Five wrong tries use the code up: even the right one fails now.
        QCOMPARE(api.post("/auth/register/verify/", {{"phone", "0744000333"}, {"otp", otp}}).status, 401);
    }

    void newSignInReplacesTheSessionElsewhere()
    {
        // Two clients stand for two devices of one account, each holding its own tokens.
        ApiTestClient first(*m_service);
        first.signUp("0711000444");
        ApiTestClient second(*m_service);
        QCOMPARE(second.signIn("0711000444").status, 200);

        // The clock has not moved, so the first device's token cannot have expired; the sign-in on
        // the second device alone ends it. The separate code lets a caller tell this from an
        // expired token.
        const ApiAnswer replaced = first.get("/auth/me/");
        QCOMPARE(replaced.status, 401);
        QCOMPARE(replaced.code(), "SESSION_REPLACED");
        // The refresh token must be refused as well, or the first device could get itself a new
        // access token and carry on.
        const ApiAnswer refresh = first.post("/auth/refresh/", {{"refresh_token", first.refreshToken}});
        QCOMPARE(refresh.status, 401);
        QCOMPARE(refresh.code(), "SESSION_REPLACED");
        QCOMPARE(second.get("/auth/me/").status, 200);
    }

    void refreshRotatesWithAShortGrace()
    {
        ApiTestClient api(*m_service);
        api.signUp("0711000555");
        // The refresh calls below use post directly and never keepSession, so the client's own
        // tokens stay unchanged and the old token can be sent again on purpose.
        const QString original = api.refreshToken;

        const ApiAnswer rotated = api.post("/auth/refresh/", {{"refresh_token", original}});
        QCOMPARE(rotated.status, 200);
        const QString next = rotated.object().value("refresh_token").toString();
        QVERIFY(!next.isEmpty() && next != original);

        // A second request of the same till refreshing at once, or a retry after a lost answer.
        m_clock->advanceMs(30000);
        const ApiAnswer concurrent = api.post("/auth/refresh/", {{"refresh_token", original}});
        QCOMPARE(concurrent.status, 200);
        const QString other = concurrent.object().value("refresh_token").toString();

        // Now 61 seconds after the first use and 31 after the second, the old token is refused.
        m_clock->advanceMs(31000);
        QCOMPARE(api.post("/auth/refresh/", {{"refresh_token", original}}).status, 401);
        // Whichever answer the till kept still works.
        QCOMPARE(api.post("/auth/refresh/", {{"refresh_token", next}}).status, 200);
        QCOMPARE(api.post("/auth/refresh/", {{"refresh_token", other}}).status, 200);

        // This access token was issued at the first refresh, 61 seconds ago by the fixed clock,
        // and must still work.
        api.token = rotated.object().value("access_token").toString();
        QCOMPARE(api.get("/auth/me/").status, 200);
        // Sixteen more minutes make the token 61 + 960 = 1021 seconds old, which is past its life.
        // TOKEN_EXPIRED differs from the codes for a replaced or ended session.
        m_clock->advanceMs(16 * 60 * 1000);
        const ApiAnswer expired = api.get("/auth/me/");
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.code(), "TOKEN_EXPIRED");
    }

    void signOutEndsTheSessionAndDeactivationFreesThePhone()
    {
        ApiTestClient api(*m_service);
        api.signUp("0711000666");
        QCOMPARE(api.post("/auth/logout/", {{"refresh_token", api.refreshToken}}).status, 200);
        // The client keeps its tokens after signing out, so this request still carries the old one
        // and shows that the service itself has ended the session.
        QCOMPARE(api.get("/auth/me/").code(), "SESSION_ENDED");
        QCOMPARE(api.post("/auth/refresh/", {{"refresh_token", api.refreshToken}}).status, 401);

        QCOMPARE(api.signIn("0711000666").status, 200);
        QCOMPARE(api.post("/auth/deactivate/", {{"refresh_token", api.refreshToken}}).status, 200);
        QCOMPARE(api.get("/auth/me/").status, 401);
        // After deactivation the right password gets 401, the same status as an unknown phone.
        QCOMPARE(api.signIn("0711000666").status, 401);
        // A phone that belongs to an active account would get 409 here; 201 shows that
        // deactivation released the number.
        QCOMPARE(api.post("/auth/register/", {{"full_name", "New Owner"}, {"phone", "0711000666"}, {"password", "long-enough"}}).status, 201);
    }

    void badInputIsRefusedAndNothingIsStored_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");

        // A body that breaks no rule by itself. The huge and unknown-path rows start from it, so
        // size or path is the only reason left for refusing them.
        const QByteArray good = R"({"full_name":"Jane","phone":"0799000111","password":"long-enough"})";
        // The last column names the field that the error details must mention; it is empty where
        // the fault lies in the request as a whole.
        QTest::newRow("malformed json") << "/auth/register/" << QByteArray(R"({"full_name": "Jane",)") << 400 << "INVALID_JSON" << "";
        QTest::newRow("a list, not an object") << "/auth/register/" << QByteArray("[1,2]") << 400 << "INVALID_JSON" << "";
        QTest::newRow("missing phone") << "/auth/register/" << QByteArray(R"({"full_name":"Jane","password":"long-enough"})")
                                       << 400 << "VALIDATION_ERROR" << "phone";
        QTest::newRow("phone not Kenyan") << "/auth/register/" << QByteArray(R"({"full_name":"Jane","phone":"12345","password":"long-enough"})")
                                          << 400 << "VALIDATION_ERROR" << "phone";
        QTest::newRow("name of the wrong type") << "/auth/register/" << QByteArray(R"({"full_name":{"a":1},"phone":"0799000111","password":"long-enough"})")
                                                << 400 << "VALIDATION_ERROR" << "full_name";
        QTest::newRow("password a number") << "/auth/register/" << QByteArray(R"({"full_name":"Jane","phone":"0799000111","password":12345678})")
                                           << 400 << "VALIDATION_ERROR" << "password";
        QTest::newRow("short password") << "/auth/register/" << QByteArray(R"({"full_name":"Jane","phone":"0799000111","password":"short"})")
                                        << 400 << "VALIDATION_ERROR" << "password";
        // Index 1 is just after the opening brace, so the padding becomes a first member and the
        // text stays well-formed JSON. At 3 MiB it is refused for its size, not its syntax.
        QByteArray huge = good;
        huge.insert(1, "\"padding\":\"" + QByteArray(3 * 1024 * 1024, 'x') + "\",");
        QTest::newRow("huge body") << "/auth/register/" << huge << 413 << "PAYLOAD_TOO_LARGE" << "";
        QTest::newRow("unknown path") << "/auth/unknown/" << good << 404 << "NOT_FOUND" << "";
    }

    void badInputIsRefusedAndNothingIsStored()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, field);
        ApiTestClient api(*m_service);
        // Sent with raw because call could only produce well-formed JSON, while some rows need
        // broken bytes to arrive as they are.
        const ApiAnswer answer = api.raw("POST", path, body, "application/json");
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.code(), code);
        QVERIFY(!answer.error().value("message").toString().isEmpty());
        if (!field.isEmpty())
            QVERIFY2(answer.details().contains(field), answer.raw.constData());
        // The service is new for each row, so any user found here would have come from the refused
        // request.
        QCOMPARE(m_service->service().db().count("SELECT COUNT(*) FROM users"), 0);
    }

    void codesGoToTheSmsOutboxAndAnswersOnlyWhenAsked()
    {
        ApiTestClient api(*m_service);
        const ApiAnswer registered = api.post("/auth/register/", {{"full_name", "Juma"}, {"phone", "0722 000 555"}, {"password", "long-enough"}});
        QCOMPARE(registered.status, 201);
        QVERIFY(!registered.object().contains("otp"));

        // One line a message: time, phone, code; readable by the service's user only.
        QFile outbox(QDir(m_service->dataDir()).filePath("sms-outbox.log"));
        QVERIFY(outbox.open(QIODevice::ReadOnly));
        // The newline that ends the message is trimmed first; otherwise it would count as a
        // seventh character of the code.
        const QList<QByteArray> fields = outbox.readAll().trimmed().split('\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0), QByteArray("2026-03-05T09:00:00.000Z"));
        QCOMPARE(fields.at(1), QByteArray("0722000555"));
        QCOMPARE(fields.at(2).size(), 6);
        // The mask holds just the group and other bits, so an empty result means neither may read
        // or write the file. The owner's bits are not compared.
        QCOMPARE(outbox.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // 61 seconds gets past the one-minute wait for a new code.
        m_clock->advanceMs(61000);
        const ApiAnswer resent = api.post("/auth/register/resend-otp/", {{"phone", "0722000555"}});
        QCOMPARE(resent.status, 200);
        QVERIFY(!resent.object().contains("otp"));
        // Reads the file again from its start. Two newlines mean that the second message was added
        // after the first instead of replacing it.
        outbox.seek(0);
        QCOMPARE(outbox.readAll().count('\n'), 2);
        QCOMPARE(api.post("/auth/register/verify/", {{"phone", "0722000555"}, {"otp", api.codeFor("0722000555")}}).status, 200);

        // Only a service started for local development answers the code.
        TestService development(&TestService::exposeCodes);
        ApiTestClient local(development);
        const ApiAnswer shown = local.post("/auth/register/", {{"full_name", "Juma"}, {"phone", "0722000555"}, {"password", "long-enough"}});
        QCOMPARE(shown.object().value("otp").toString(), local.codeFor("0722000555"));
    }

    void anInvitedPhoneCannotBeTakenWithoutItsCode()
    {
        ApiTestClient owner(*m_service);
        // The owner's invitation comes first, so the number is already known to the shop when
        // someone else registers with it.
        const QString shop = owner.signUpWithBusiness("0711000888", "Duka");
        QCOMPARE(owner.post(QString("/businesses/%1/invitations/").arg(shop), {{"phone_number", "0733000888"}, {"role", "manager"}}).status, 201);

        ApiTestClient stranger(*m_service);
        const ApiAnswer registered = stranger.post("/auth/register/", {{"full_name", "Stranger"}, {"phone", "0733000888"}, {"password", "long-enough"}});
        QCOMPARE(registered.status, 201);
        // Searches the whole raw answer, so the code may not appear under any key.
        QVERIFY(!registered.raw.contains(stranger.codeFor("0733000888").toUtf8()));
        const QString guess = stranger.codeFor("0733000888") == "123456" ? "654321" : "123456";
        QCOMPARE(stranger.post("/auth/register/verify/", {{"phone", "0733000888"}, {"otp", guess}}).status, 401);
        // The password is the one just registered, but the account remains unverified, hence 403.
        // signIn stores tokens only on 200, so the client must still hold none.
        QCOMPARE(stranger.signIn("0733000888", "long-enough").status, 403);
        QVERIFY(stranger.token.isEmpty());
    }

    void failedSignInsAreLimitedPerPhone()
    {
        ApiTestClient api(*m_service);
        api.signUp("0711000999", "right-password");
        // Captures the client by reference and sends a fresh request on each call, so calling it
        // twice in a row adds two attempts.
        auto wrong = [&] { return api.post("/auth/login/", {{"phone", "0711000999"}, {"password", "wrong-password"}}); };
        for (int i = 0; i < 5; ++i)
            QCOMPARE(wrong().status, 401);
        // From the fifth failure on, each locks the phone for longer, the right password too.
        const ApiAnswer locked = wrong();
        QCOMPARE(locked.status, 429);
        QCOMPARE(locked.code(), "TOO_MANY_ATTEMPTS");
        QCOMPARE(locked.details().value("retry_after_seconds").toInt(), 30);
        QCOMPARE(locked.headers.value("retry-after"), QByteArray("30"));
        QCOMPARE(api.signIn("0711000999", "right-password").status, 429);

        // One second past the 30-second lock. The next wrong password is examined again and gets
        // 401, but it also starts the longer lock of 60 seconds that the call after it reports.
        m_clock->advanceMs(31000);
        QCOMPARE(wrong().status, 401);
        QCOMPARE(wrong().details().value("retry_after_seconds").toInt(), 60);
        m_clock->advanceMs(61000);
        QCOMPARE(api.signIn("0711000999", "right-password").status, 200);
        // A right password starts the count afresh; other phones were never held up.
        QCOMPARE(wrong().status, 401);
        QCOMPARE(api.signIn("0711000999", "right-password").status, 200);
    }

    void failedSignInsAreLimitedPerAddress()
    {
        ApiTestClient api(*m_service);
        // Twenty numbers tried from one place, none of them known.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(api.post("/auth/login/", {{"phone", QString("07220010%1").arg(i, 2, 10, QChar('0'))}, {"password", "guess-guess"}}).status, 401);
        // This phone has not been tried before, so the lock can only come from the address the
        // twenty failures share.
        const ApiAnswer locked = api.post("/auth/login/", {{"phone", "0722001099"}, {"password", "guess-guess"}});
        QCOMPARE(locked.status, 429);
        QVERIFY(locked.details().value("retry_after_seconds").toInt() > 0);
    }

    void unknownPhonesAreRefusedAsSlowlyAsWrongPasswords()
    {
        // A set number of rounds for each password check gives the counts below an exact value to
        // match.
        TestService service([](ServiceConfig &config) { config.passwordIterations = 5000; });
        ApiTestClient api(service);
        api.signUp("0711000321", "right-password");
        // The work a refusal costs, counted rather than timed: an unknown phone
        // must cost the same rounds as a wrong password for a known one.
        const auto roundsFor = [&](const QString &phone) {
            // The service runs in this process, so the difference between the two readings is the
            // work of this one request. Reading inside the lambda leaves out the rounds spent on
            // signing up.
            const qint64 before = crypto::passwordRoundsDone();
            const int status = api.post("/auth/login/", {{"phone", phone}, {"password", "wrong-password"}}).status;
            return std::make_pair(status, crypto::passwordRoundsDone() - before);
        };
        const auto known = roundsFor("0711000321");
        const auto unknown = roundsFor("0799000321");
        // Text that is no phone number gets the same 401 and the same work here, unlike
        // registration, which answers 400 for it.
        const auto notAPhone = roundsFor("not-a-phone");
        QCOMPARE(known.first, 401);
        QCOMPARE(unknown.first, 401);
        QCOMPARE(notAPhone.first, 401);
        QCOMPARE(known.second, 5000);
        QCOMPARE(unknown.second, known.second);
        QCOMPARE(notAPhone.second, known.second);
    }

    void passwordChecksDoNotHoldUpOtherRequests()
    {
        // Many rounds make each check slow enough for a later, cheap request to overtake it.
        TestService service([](ServiceConfig &config) { config.passwordIterations = 300000; });
        ApiTestClient api(service);
        api.signUp("0711000654", "right-password");

        // ApiTestClient waits for each answer, so it cannot have several requests open at once.
        // This manager sends them side by side; four sign-ins and the profile stay within the six
        // connections Qt opens to one host.
        QNetworkAccessManager network;
        QStringList finished;
        auto send = [&](const QString &name, const QString &path, const QByteArray &body) {
            QUrl url = service.baseUrl();
            url.setPath(url.path() + path);
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            request.setRawHeader("Authorization", "Bearer " + api.token.toUtf8());
            // A null body selects GET, which is why the profile request passes an empty
            // QByteArray.
            QNetworkReply *reply = body.isNull() ? network.get(request) : network.post(request, body);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&finished, name, reply] {
                finished << name;
                reply->deleteLater();
            });
        };
        for (int i = 0; i < 4; ++i)
            send(QString("sign-in %1").arg(i), "/auth/login/", R"({"phone":"0711000654","password":"wrong-password"})");
        // Runs the event loop briefly so that the sign-ins are on their way before the profile
        // request is sent.
        QTest::qWait(20);
        send("profile", "/auth/me/", QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 5, 20000);
        // The profile is answered while the hashes are still being worked out.
        QVERIFY2(finished.indexOf("profile") < 4, qPrintable(finished.join(", ")));
    }

    void membersAndPermissionsAreCheckedPerBusiness()
    {
        ApiTestClient owner(*m_service);
        const QString shop = owner.signUpWithBusiness("0711000777", "Mama Mboga");
        QCOMPARE(owner.get("/businesses/").list().size(), 1);
        const ApiAnswer ownerPermissions = owner.get("/members/permissions/me/");
        QCOMPARE(ownerPermissions.object().value("permissions").toObject().value("manageTeam").toBool(), true);

        QCOMPARE(owner.post(QString("/businesses/%1/invitations/").arg(shop), {{"phone_number", "0722 000 888"}, {"role", "sales_rep"}}).status, 201);
        // The same number without spaces counts as the same invitation, so it is refused as a
        // duplicate.
        QCOMPARE(owner.post(QString("/businesses/%1/invitations/").arg(shop), {{"phone_number", "0722000888"}}).status, 409);

        ApiTestClient rep(*m_service);
        rep.signUp("0722000888", "secret-pass-1", "Juma Rep");
        rep.businessId = shop;
        // Having an account and an invitation is not enough: until the invitation is accepted, the
        // shop's id in the header is refused.
        QCOMPARE(rep.get("/members/permissions/me/").code(), "NOT_A_MEMBER");
        const QJsonArray pending = rep.get("/invitations/pending/").list();
        QCOMPARE(pending.size(), 1);
        const QString invitation = pending.at(0).toObject().value("id").toString();
        // Even the owner who sent the invitation cannot accept it for the invited phone. Accepting
        // twice gives 409.
        QCOMPARE(owner.post(QString("/invitations/%1/accept/").arg(invitation)).status, 403);
        QCOMPARE(rep.post(QString("/invitations/%1/accept/").arg(invitation)).status, 200);
        QCOMPARE(rep.post(QString("/invitations/%1/accept/").arg(invitation)).status, 409);

        const QJsonObject granted = rep.get("/members/permissions/me/").object().value("permissions").toObject();
        QCOMPARE(granted.value("createSale").toBool(), true);
        QCOMPARE(granted.value("manageTeam").toBool(), false);
        // The role sales_rep lacks manageTeam, and this member list is refused with
        // PERMISSION_DENIED, not NOT_A_MEMBER.
        const ApiAnswer refused = rep.get(QString("/businesses/%1/members/").arg(shop));
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.code(), "PERMISSION_DENIED");

        const ApiAnswer members = owner.get(QString("/businesses/%1/members/").arg(shop), QUrlQuery("ordering=name"));
        QCOMPARE(members.meta().value("total").toInt(), 2);
        // The member id is not the user's id, so it is looked up in the list by role; only one of
        // the two members is a sales_rep.
        QString repMember;
        for (const QJsonValue &member : members.list())
            if (member.toObject().value("role").toString() == "sales_rep")
                repMember = member.toObject().value("id").toString();
        QVERIFY(!repMember.isEmpty());

        QCOMPARE(owner.put(QString("/businesses/%1/members/%2/").arg(shop, repMember), {{"role", "admin"}}).status, 400);
        QCOMPARE(owner.put(QString("/businesses/%1/members/%2/").arg(shop, repMember), {{"role", "manager"}}).status, 200);
        // The rep has not signed in again, so the changed role takes effect for the token already
        // in use. The suspension below does too.
        QCOMPARE(rep.get("/members/permissions/me/").object().value("role").toString(), "manager");
        QCOMPARE(owner.post(QString("/businesses/%1/members/%2/suspend/").arg(shop, repMember)).status, 200);
        QCOMPARE(rep.get("/members/permissions/me/").status, 403);
        QCOMPARE(rep.get("/businesses/").list().size(), 0);

        // Another business's id in the header is refused; no header is a bad request.
        ApiTestClient stranger(*m_service);
        stranger.signUpWithBusiness("0733000999", "Other Shop");
        stranger.businessId = shop;
        QCOMPARE(stranger.get("/members/permissions/me/").status, 403);
        // An empty businessId sends no header, which gives 400. The next request names the shop in
        // its path instead and is refused with 403 all the same.
        stranger.businessId.clear();
        QCOMPARE(stranger.get("/members/permissions/me/").status, 400);
        QCOMPARE(stranger.get(QString("/businesses/%1/members/").arg(shop)).status, 403);
        stranger.token.clear();
        QCOMPARE(stranger.get("/businesses/").code(), "NOT_AUTHENTICATED");
    }

private:
    // Declared before m_service so that it is destroyed after it, should cleanup not have run.
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TestService> m_service;
};

// Creates a core application without a GUI, which the event loops and network classes used here
// need.
QTEST_GUILESS_MAIN(tst_ServiceAuth)
#include "tst_ServiceAuth.moc"
