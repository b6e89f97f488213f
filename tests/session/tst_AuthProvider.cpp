/*
 * Runs AuthProvider through start-up, sign-in, registration, verification, logout and deactivation
 * against scripted server replies. The tests build a fixture of their own, script the routes,
 * start the call and then compare what the provider reports with what is left in the session
 * storage. Access token, refresh token and stored user are checked apart, because a failure may
 * drop one and keep another. Spies have to exist before the call they watch, since a signal sent
 * earlier is lost to them.
 */
#include "SessionFixture.h"

#include "api/ApiError.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

class tst_AuthProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows stream their values in the order of the columns below, so a new column needs a value in
    // the same place in all rows. The first five columns set up the start, the last four are the
    // expected outcome.
    void restore_data()
    {
        QTest::addColumn<bool>("freshToken");
        QTest::addColumn<int>("meStatus"); // 0: no answer at all
        QTest::addColumn<bool>("storedUser");
        QTest::addColumn<bool>("refreshToken");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("accessTokenKept");
        QTest::addColumn<bool>("askedServer");

        // The profile route would answer 200 here, so being signed out without a request shows
        // that expiry is checked before the server is asked. The expired token itself stays in
        // storage.
        QTest::newRow("expired token signs out even with a refresh token")
            << false << 200 << true << true << true << false << "" << true << false;
        QTest::newRow("profile loads") << true << 200 << true << true << true << true << "Amina Fresh" << true << true;
        QTest::newRow("failing profile with stored user and refresh token, online")
            << true << 500 << true << true << true << true << "Amina Stored" << true << true;
        QTest::newRow("failing profile with stored user and refresh token, offline")
            << true << 0 << true << true << false << true << "Amina Stored" << true << true;
        // Offline, the stored user is enough to stay signed in, even without a refresh token. The
        // next row has the same stored data but is online and gets a real 500, and there the
        // session ends and the access token is removed.
        QTest::newRow("failing profile, stored user, no refresh token, offline")
            << true << 0 << true << false << false << true << "Amina Stored" << true << true;
        QTest::newRow("failing profile, stored user, no refresh token, online")
            << true << 500 << true << false << true << false << "" << false << true;
        QTest::newRow("failing profile without a stored user drops only the access token")
            << true << 500 << false << true << true << false << "" << false << true;
    }

    void restore()
    {
        QFETCH(bool, freshToken);
        QFETCH(int, meStatus);
        QFETCH(bool, storedUser);
        QFETCH(bool, refreshToken);
        QFETCH(bool, online);
        QFETCH(bool, signedIn);
        QFETCH(QString, userName);
        QFETCH(bool, accessTokenKept);
        QFETCH(bool, askedServer);

        SessionFixture f;
        f.session.setAccessToken(freshToken ? f.freshToken() : tokenExpiringAt(kNow.addSecs(-1)));
        if (refreshToken)
            f.session.setRefreshToken(QStringLiteral("r-1"));
        if (storedUser)
            f.session.setStoredUser(userJson("u1", "Amina Stored"));
        f.network.setOnline(online);
        // The refresh after a 401 is not part of these cases: it always fails here.
        f.routes.on("POST /auth/refresh/", ScriptedReply::error(401, "INVALID_TOKEN", "Expired"));
        // Status 0 stands for a request that gets no reply, 200 for a profile whose name differs
        // from the stored one, and anything else for an error reply. The two names, Amina Fresh
        // and Amina Stored, tell which source the shown user came from.
        if (meStatus == 0)
            f.routes.on("GET /auth/me/", ScriptedReply {0, {}, {}, true});
        else if (meStatus == 200)
            f.routes.on("GET /auth/me/", data(userJson("u1", "Amina Fresh")));
        else
            f.routes.on("GET /auth/me/", ScriptedReply::error(meStatus, "SERVER", "Broken"));

        QSignalSpy sessionChanged(&f.auth, &AuthProvider::sessionChanged);
        run(f.auth.restore());

        QVERIFY(f.auth.isInitialized());
        QCOMPARE(f.auth.isAuthenticated(), signedIn);
        QCOMPARE(f.auth.user() ? f.auth.user()->full_name : QString(), userName);
        QCOMPARE(!f.session.accessToken().isEmpty(), accessTokenKept);
        QCOMPARE(f.session.refreshToken().has_value(), refreshToken); // never touched at start
        QCOMPARE(f.server.requests().size() > 0, askedServer);
        // One signal is expected in the signed-out rows too, so a listener learns from it that the
        // start is settled.
        QCOMPARE(sessionChanged.count(), 1);
        // The stored copy is replaced after a successful profile call. The expired row also has
        // meStatus 200, but its profile is not requested, hence the second condition.
        if (meStatus == 200 && freshToken)
            QCOMPARE(f.session.storedUser()->value("full_name").toString(), QStringLiteral("Amina Fresh"));
    }

    void signInFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<bool>("unverified");
        QTest::addColumn<QString>("shown");

        QTest::newRow("wrong password shows the server's words")
            << 401 << "Wrong phone number or password" << false << "Wrong phone number or password";
        // Both 403 rows use the code AUTH, so the message is what separates them. A text about
        // verification sets the unverified flag and is replaced by a fixed sentence, while
        // "Account suspended" passes through unchanged.
        QTest::newRow("unverified account") << 403 << "Phone number not VERIFIED yet" << true
                                            << "Verify your phone number to finish setting up your account.";
        QTest::newRow("403 about something else is an ordinary failure")
            << 403 << "Account suspended" << false << "Account suspended";
        QTest::newRow("no answer") << 0 << "" << false << "Network Error";
        // A 200 alone is not a sign-in. The reply has a user but no access token, and it must end
        // like the other failures.
        QTest::newRow("an answer without a token") << 200 << "" << false << "Login did not return a token";
    }

    void signInFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, serverMessage);
        QFETCH(bool, unverified);
        QFETCH(QString, shown);

        SessionFixture f;
        if (status == 0)
            f.routes.on("POST /auth/login/", ScriptedReply {0, {}, {}, true});
        else if (status == 200)
            f.routes.on("POST /auth/login/", data(QJsonObject {{"user", userJson("u1", "Amina")}}));
        else
            f.routes.on("POST /auth/login/", ScriptedReply::error(status, "AUTH", serverMessage));

        // login() hands back a result in the failing cases too, and the reason is read from
        // errorMessage(), not from an exception.
        const LoginResult result = run(f.auth.login("0712345678", "secret-pass"));

        QCOMPARE(result.unverified, unverified);
        QCOMPARE(f.auth.errorMessage(), shown);
        QVERIFY(!f.auth.isLoading());
        QVERIFY(!f.auth.isAuthenticated());
        QVERIFY(f.session.accessToken().isEmpty());
    }

    // Covers two sign-ins in a row on one provider: the first reply has no user and a refresh
    // token, the second has a user and no refresh token. What a reply leaves out must keep its
    // stored value.
    void signInStoresTheSessionAndFallsBackToTheStoredUser()
    {
        SessionFixture f;
        f.session.setStoredUser(userJson("u0", "Earlier User"));
        f.routes.on("POST /auth/login/", data(QJsonObject {{"access_token", "tok.a.b"}, {"refresh_token", "r-2"}}));
        QSignalSpy changes(&f.auth, &AuthProvider::stateChanged);

        const LoginResult result = run(f.auth.login("0712345678", "secret-pass"));

        QVERIFY(!result.unverified);
        QVERIFY(f.auth.isAuthenticated());
        QCOMPARE(f.auth.user()->full_name, QStringLiteral("Earlier User"));
        QCOMPARE(f.session.accessToken(), QStringLiteral("tok.a.b"));
        QCOMPARE(f.session.refreshToken(), std::optional<QString>("r-2"));
        QCOMPARE(f.last("POST /auth/login/")->json().toObject(),
            (QJsonObject {{"phone", "0712345678"}, {"password", "secret-pass"}}));
        QCOMPARE(changes.count(), 2); // loading, then signed in

        // With a user in the answer, that user is stored and shown.
        f.routes.on(
            "POST /auth/login/", data(QJsonObject {{"access_token", "tok.c.d"}, {"user", userJson("u2", "New User")}}));
        run(f.auth.login("0712345678", "secret-pass"));
        QCOMPARE(f.auth.user()->id, QStringLiteral("u2"));
        QCOMPARE(f.session.storedUser()->value("id").toString(), QStringLiteral("u2"));
        QCOMPARE(f.session.refreshToken(), std::optional<QString>("r-2")); // absent fields leave it
    }

    void registrationTrimsAndLeavesOutAnEmptyEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QJsonValue>("otpAnswer");
        QTest::addColumn<QString>("otp");

        // This is the expected body. Outer blanks go from the name and the phone, the space and
        // hyphen inside the phone stay, and the password keeps its blanks because they belong to
        // it.
        const QJsonObject base {{"full_name", "Amina Njeri"}, {"phone", "0712 345-678"}, {"password", " pass word "}};
        QJsonObject withEmail = base;
        withEmail.insert("email", "amina@example.com");
        QTest::newRow("blank email left out, code shown") << "   " << base << QJsonValue("123456") << "123456";
        QTest::newRow("email trimmed, empty code ignored")
            << " amina@example.com " << withEmail << QJsonValue("") << "";
        // The code arrives as a JSON number here. It is not converted to text, so no code is
        // reported, although the same digits as a string are shown in the first row.
        QTest::newRow("code that is not text ignored") << "" << base << QJsonValue(123456) << "";
    }

    void registrationTrimsAndLeavesOutAnEmptyEmail()
    {
        QFETCH(QString, email);
        QFETCH(QJsonObject, sent);
        QFETCH(QJsonValue, otpAnswer);
        QFETCH(QString, otp);

        SessionFixture f;
        f.routes.on("POST /auth/register/", data(QJsonObject {{"otp", otpAnswer}}, 201));
        const OtpResult result
            = run(f.auth.registerAccount({" Amina Njeri ", "  0712 345-678 ", email, " pass word "}));

        QCOMPARE(f.last("POST /auth/register/")->json().toObject(), sent);
        QCOMPARE(result.phone, QStringLiteral("0712 345-678"));
        QCOMPARE(result.otp.value_or(QString()), otp);
        QVERIFY(!f.auth.isAuthenticated());
        QVERIFY(f.session.accessToken().isEmpty());
    }

    void verificationStoresTheSessionBeforeAcceptingConsents()
    {
        SessionFixture f;
        const QString token = f.freshToken();
        f.routes.on("POST /auth/register/verify/",
            data(QJsonObject {{"access_token", token}, {"refresh_token", "r-9"}, {"user", userJson("u9", "Amina")}}));
        QStringList acceptAuthorizations;
        // The handler notes the Authorization header at the moment the consent arrives, which
        // makes the order of events visible: the token from the verify reply can be in that header
        // only if it was stored first.
        f.routes.on("POST /legal/terms/accept/", [&](const SeenRequest &r) {
            acceptAuthorizations << QString::fromLatin1(r.header("Authorization"));
            return data(QJsonObject {});
        });
        f.routes.on("POST /legal/privacy/accept/", ScriptedReply::error(500, "SERVER", "Broken"));

        // The code is sent trimmed, from " 123456 " to "123456". The last argument pairs a
        // document kind with the accepted version, and the two pairs become two requests, sent to
        // the accept routes of those kinds.
        run(f.auth.verifyRegistration("0712345678", " 123456 ", {{"terms", "3"}, {"privacy", "2"}}));

        QCOMPARE(f.last("POST /auth/register/verify/")->json().toObject(),
            (QJsonObject {{"phone", "0712345678"}, {"otp", "123456"}}));
        QCOMPARE(acceptAuthorizations, QStringList {"Bearer " + token});
        QCOMPARE(f.last("POST /legal/terms/accept/")->json().toObject(),
            (QJsonObject {{"version", "3"}, {"platform", "desktop"}, {"app_version", "1.3.4"}}));
        QVERIFY(f.last("POST /legal/privacy/accept/")); // tried; its failure is ignored
        QVERIFY(f.auth.isAuthenticated());
        QCOMPARE(f.auth.user()->id, QStringLiteral("u9"));
        QCOMPARE(f.session.refreshToken(), std::optional<QString>("r-9"));
    }

    void verificationWithoutATokenFails()
    {
        SessionFixture f;
        f.routes.on("POST /auth/register/verify/", data(QJsonObject {{"user", userJson("u9", "Amina")}}));
        try {
            run(f.auth.verifyRegistration("0712345678", "123456"));
            QFAIL("expected a failure");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Verification did not return a token"));
        }
        QVERIFY(!f.auth.isAuthenticated());
    }

    void logout_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("serverStatus");
        QTest::addColumn<bool>("toldServer");
        QTest::newRow("online tells the server") << true << 200 << true;
        QTest::newRow("a failing server call is ignored") << true << 500 << true;
        QTest::newRow("offline signs out locally only") << false << 200 << false;
    }

    void logout()
    {
        QFETCH(bool, online);
        QFETCH(int, serverStatus);
        QFETCH(bool, toldServer);

        SessionFixture f;
        f.signIn();
        f.session.setCurrentBusinessId(QStringLiteral("b1"));
        f.settings.setValue(QStringLiteral("tendaro.permissions.u1.b1"), QStringLiteral("[\"createSale\"]"));
        f.network.setOnline(online);
        f.routes.on("POST /auth/logout/",
            serverStatus == 200 ? data(QJsonObject {}) : ScriptedReply::error(serverStatus, "SERVER", "Broken"));
        f.server.clear();

        run(f.auth.logout());

        QCOMPARE(f.last("POST /auth/logout/") != nullptr, toldServer);
        // The refresh token goes into the request body, yet it is gone from storage at the end.
        // logout() therefore has to read it before it clears the session.
        if (toldServer)
            QCOMPARE(f.last("POST /auth/logout/")->json().toObject(), (QJsonObject {{"refresh_token", "r-1"}}));
        QVERIFY(!f.auth.isAuthenticated());
        QVERIFY(!f.auth.user());
        QVERIFY(f.auth.errorMessage().isEmpty());
        QVERIFY(f.session.accessToken().isEmpty());
        QVERIFY(!f.session.refreshToken());
        QVERIFY(!f.session.storedUser());
        // The business choice and the permission cache stay for the next sign-in.
        QCOMPARE(f.session.currentBusinessId(), std::optional<QString>("b1"));
        QVERIFY(f.settings.contains(QStringLiteral("tendaro.permissions.u1.b1")));
    }

    // Tries both ways in: requestDeactivation() reports a refusal by signal, while
    // deactivateAccount() is a task that can be run to its end. A refusal must leave the session
    // as it was, a success must clear it like a logout.
    void deactivation()
    {
        SessionFixture f;
        f.signIn();
        f.routes.on("POST /auth/deactivate/", ScriptedReply::error(400, "REFUSED", "Transfer your businesses first"));
        QSignalSpy failed(&f.auth, &AuthProvider::deactivationFailed);
        f.auth.requestDeactivation();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Transfer your businesses first"));
        QVERIFY(f.auth.isAuthenticated());
        QCOMPARE(f.session.refreshToken(), std::optional<QString>("r-1"));

        f.routes.on("POST /auth/deactivate/", data(QJsonObject {}));
        run(f.auth.deactivateAccount());
        QCOMPARE(f.last("POST /auth/deactivate/")->json().toObject(), (QJsonObject {{"refresh_token", "r-1"}}));
        QVERIFY(!f.auth.isAuthenticated());
        QVERIFY(!f.session.storedUser());
    }

    void sessionReplacedElsewhereSignsOutWithAnExplanation()
    {
        SessionFixture f;
        f.signIn();
        // An ordinary API call, not one of the provider's own, is enough to end the session when
        // the reply is a 401 with the code SESSION_REPLACED.
        f.routes.on("GET /businesses/", ScriptedReply::error(401, "SESSION_REPLACED", "Signed in elsewhere"));
        try {
            run(f.api.businesses());
        } catch (const ApiError &) {
        }
        QVERIFY(!f.auth.isAuthenticated());
        QVERIFY(!f.session.storedUser());
        QCOMPARE(f.auth.errorMessage(), QString::fromLatin1(AuthProvider::kSessionReplacedMessage));

        // The next attempt clears the message.
        f.routes.on("POST /auth/login/", ScriptedReply {0, {}, {}, true});
        // The task is not waited for. Both checks look at the state login() has already set when
        // it returns, with the reply still outstanding; after the reply, loading would be over.
        f.auth.login("0712345678", "x");
        QVERIFY(f.auth.errorMessage().isEmpty());
        QVERIFY(f.auth.isLoading());
    }
};

// Starts a core application without GUI support, which supplies the event loop. The moc file is
// included below because the Q_OBJECT class is declared in this source file instead of a header.
QTEST_GUILESS_MAIN(tst_AuthProvider)
#include "tst_AuthProvider.moc"
