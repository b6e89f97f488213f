#include "SessionFixture.h"

#include "session/FormRules.h"
#include "session/RegisterModel.h"
#include "session/LoginModel.h"
#include "session/VerifyModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A default-constructed value, with an empty path and replace false, stands for no navigation at
// all. Data rows rely on this by giving an empty path when the form should stay where it is.
struct Navigation
{
    QString path;
    QVariantMap params;
    bool replace = false;
};

// Reads the arguments by position, so it depends on the navigate signals carrying path, parameters
// and replace flag in that order. Only the most recent emission counts.
template <typename Form> Navigation lastNavigation(const QSignalSpy &spy)
{
    if (spy.isEmpty())
        return {};
    const QList<QVariant> args = spy.constLast();
    return {args.at(0).toString(), args.at(1).toMap(), args.at(2).toBool()};
}

// Passes every registration rule as it stands, with the email left empty because it is optional.
// Tests change one part of it, so an error can only come from that change.
forms::RegistrationInput validInput()
{
    return {"Amina Njeri", "0712345678", "", "long-enough", "long-enough", true};
}

const QJsonObject kTermsAnswer {{"kind", "terms"}, {"version", "3"}, {"effective_date", "2026-03-05"},
    {"content", "# Terms of Service\r\n\r\nBe nice."}};

} // namespace

class tst_AuthForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row puts one value into one field of an otherwise valid input. An empty message means
    // the value is accepted.
    void registrationRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty name shows the length message") << "full_name"
                                                             << ""
                                                             << "Enter your full name";
        // The length is counted after trimming: five characters go in, one letter is left, and two
        // are needed.
        QTest::newRow("one letter after trimming") << "full_name"
                                                   << "  A  "
                                                   << "Enter your full name";
        QTest::newRow("two letters") << "full_name"
                                     << "Al"
                                     << "";
        QTest::newRow("phone required") << "phone"
                                        << "   "
                                        << "Phone is required";
        QTest::newRow("phone 07") << "phone"
                                  << "0712345678"
                                  << "";
        QTest::newRow("phone 01") << "phone"
                                  << "0112345678"
                                  << "";
        QTest::newRow("phone +254") << "phone"
                                    << "+254712345678"
                                    << "";
        QTest::newRow("phone 254") << "phone"
                                   << "254112345678"
                                   << "";
        // Spaces and hyphens are ignored when the number is checked, so this counts as 0712345678.
        // The registration test further down shows that they are still sent as typed.
        QTest::newRow("phone with a space and a hyphen") << "phone"
                                                         << "0712 345-678"
                                                         << "";
        QTest::newRow("phone 08 is not mobile") << "phone"
                                                << "0812345678"
                                                << "Enter a Kenyan mobile number, e.g. 0712345678";
        // Nine digits where the local form has ten.
        QTest::newRow("phone one digit short") << "phone"
                                               << "071234567"
                                               << "Enter a Kenyan mobile number, e.g. 0712345678";
        // Blanks alone count as no email, so the format check must come after trimming and must
        // not run on an empty result.
        QTest::newRow("email may be empty") << "email"
                                            << "  "
                                            << "";
        QTest::newRow("email trimmed") << "email"
                                       << " amina@example.co.ke "
                                       << "";
        QTest::newRow("email without domain") << "email"
                                              << "amina@"
                                              << "Enter a valid email";
        QTest::newRow("email with two dots") << "email"
                                             << "a..b@example.com"
                                             << "Enter a valid email";
        QTest::newRow("empty password shows the length message") << "password"
                                                                 << ""
                                                                 << "Use at least 8 characters";
        // Seven blanks and one letter make exactly the required eight characters, so a password
        // must not be trimmed before its length is checked.
        QTest::newRow("password blanks count") << "password"
                                               << "       x"
                                               << "";
    }

    void registrationRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        forms::RegistrationInput input = validInput();
        // The password row sets the confirmation too, which keeps the pair equal and leaves the
        // password's own rule as the only one that can fail.
        if (field == "full_name")
            input.full_name = value;
        else if (field == "phone")
            input.phone = value;
        else if (field == "email")
            input.email = value;
        else if (field == "password")
            input.password = input.confirm_password = value;
        QCOMPARE(forms::registrationError(input, field), message);
    }

    // The order of the checks matters here. With a password present, an empty confirmation is
    // reported as a mismatch; the request to confirm appears only once both are empty.
    void confirmationAndAgreement()
    {
        forms::RegistrationInput input = validInput();
        input.confirm_password.clear();
        QCOMPARE(forms::registrationError(input, "confirm_password"), QStringLiteral("Passwords do not match"));
        input.password.clear();
        QCOMPARE(forms::registrationError(input, "confirm_password"), QStringLiteral("Confirm your password"));
        input.accept_terms = false;
        QCOMPARE(forms::registrationError(input, "accept_terms"),
            QStringLiteral("Agree to the Terms and Privacy Policy to create an account"));
        QVERIFY(forms::validateRegistration(validInput()).isEmpty());
    }

    // Both functions get the same raw text but clean it differently. The mask drops blanks, keeps
    // the last four characters and a leading plus, and hides the rest; the code filter keeps
    // digits only and stops after six.
    void phoneMaskAndCodeFilter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("code");
        // Without blanks this has ten characters, so six dots come before 5678, while the first
        // six digits give the code 071234.
        QTest::newRow("local number") << "0712 345 678"
                                      << "••••••5678"
                                      << "071234";
        // The plus is kept outside the count: twelve digits follow it, so eight are hidden and
        // four shown.
        QTest::newRow("plus stays") << "+254712345678"
                                    << "+••••••••5678"
                                    << "254712";
        QTest::newRow("four characters unchanged") << " 12 34"
                                                   << "1234"
                                                   << "1234";
        // The mask counts characters, not digits. The hyphen and the letter are among the last
        // four, so only 0 and 7 are hidden.
        QTest::newRow("letters and symbols") << "07-12a"
                                             << "••-12a"
                                             << "0712";
    }

    void phoneMaskAndCodeFilter()
    {
        QFETCH(QString, input);
        QFETCH(QString, masked);
        QFETCH(QString, code);
        QCOMPARE(forms::maskPhone(input), masked);
        QCOMPARE(forms::filterVerificationCode(input), code);
    }

    void signInValidatesOnSubmitThenOnEveryChange()
    {
        SessionFixture f;
        LoginModel form(&f.auth);
        form.setPhone(QStringLiteral(" "));
        QVERIFY(form.fieldErrors().isEmpty()); // nothing before the first submit

        form.submit();
        QCOMPARE(
            form.fieldErrors(), (FieldErrors {{"phone", "Phone is required"}, {"password", "Password is required"}}));
        QVERIFY(f.server.requests().isEmpty());

        form.setPhone(QStringLiteral(" 0712345678 "));
        QCOMPARE(form.fieldErrors(), (FieldErrors {{"password", "Password is required"}}));

        f.routes.on("POST /auth/login/", ScriptedReply::error(403, "UNVERIFIED", "Please verify your phone"));
        form.setPassword(QStringLiteral(" secret "));
        QVERIFY(form.fieldErrors().isEmpty());
        QSignalSpy navigate(&form, &LoginModel::navigate);
        QSignalSpy done(&form, &LoginModel::submitted);
        form.submit();
        QCOMPARE(form.submitText(), QStringLiteral("Signing in"));
        QVERIFY(done.wait(5000));

        QCOMPARE(f.last("POST /auth/login/")->json().toObject(),
            (QJsonObject {{"phone", "0712345678"}, {"password", "secret"}}));
        const Navigation to = lastNavigation<LoginModel>(navigate);
        QCOMPARE(to.path, QStringLiteral("/verify"));
        QCOMPARE(to.params, (QVariantMap {{"phone", "0712345678"}, {"resend", true}}));
        QCOMPARE(form.errorMessage(), QString::fromLatin1(AuthProvider::kUnverifiedMessage));
        QCOMPARE(form.submitText(), QStringLiteral("Sign in"));
    }

    void registrationSendsValidatedValuesAndOpensVerification()
    {
        SessionFixture f;
        f.routes.on("GET /legal/terms/", data(kTermsAnswer));
        f.routes.on("GET /legal/privacy/", ScriptedReply::error(500, "SERVER", "Broken"));
        f.routes.on("POST /auth/register/", data(QJsonObject {{"otp", "654321"}}, 201));
        RegisterModel form(&f.auth, &f.legal);
        QSignalSpy opened(&form, &RegisterModel::opened);
        form.open();
        QVERIFY(opened.wait(5000));
        QVERIFY(form.showAgreement());
        QCOMPARE(form.documents().size(), 1);
        QCOMPARE(form.documents().first().toMap().value("label").toString(), QStringLiteral("Terms and Conditions"));
        QCOMPARE(form.documents().first().toMap().value("versionLine").toString(),
            QStringLiteral("Version 3 \u00b7 Effective 5 March 2026"));

        form.setFullName(QStringLiteral(" Amina Njeri "));
        form.setPhone(QStringLiteral(" 0712 345-678 "));
        form.setPassword(QStringLiteral("long-enough"));
        form.setConfirmPassword(QStringLiteral("long-enough"));
        form.submit();
        QCOMPARE(form.fieldErrors().keys(), QStringList {"accept_terms"});
        form.setAcceptTerms(true);
        QVERIFY(form.fieldErrors().isEmpty()); // checked again on change

        QSignalSpy navigate(&form, &RegisterModel::navigate);
        QSignalSpy done(&form, &RegisterModel::submitted);
        form.submit();
        QVERIFY(form.submitting());
        QVERIFY(done.wait(5000));

        QCOMPARE(f.last("POST /auth/register/")->json().toObject(),
            (QJsonObject {{"full_name", "Amina Njeri"}, {"phone", "0712 345-678"}, {"password", "long-enough"}}));
        const Navigation to = lastNavigation<RegisterModel>(navigate);
        QCOMPARE(to.path, QStringLiteral("/verify"));
        QCOMPARE(to.params.value("phone").toString(), QStringLiteral("0712 345-678"));
        QCOMPARE(to.params.value("otp").toString(), QStringLiteral("654321"));
        QCOMPARE(
            to.params.value("consents").toList(), (QVariantList {QVariantMap {{"kind", "terms"}, {"version", "3"}}}));
    }

    void registrationWithoutDocumentsCountsAsAgreed()
    {
        SessionFixture f;
        RegisterModel form(&f.auth, &f.legal);
        QSignalSpy opened(&form, &RegisterModel::opened);
        form.open();
        QVERIFY(opened.wait(5000));
        QVERIFY(!form.showAgreement());
        QVERIFY(form.acceptTerms());
    }

    // Each row gives a server reply and where its text should end up: beside a field, or as the
    // message for the whole form. The two exclude each other in these rows.
    void registrationFailures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<FieldErrors>("fields");
        QTest::addColumn<QString>("formError");

        // Several messages for one field are joined with a comma. The unknown key is dropped, and
        // the general message stays hidden because at least one field received an error.
        QTest::newRow("details go to their fields")
            << ScriptedReply::error(400, "VALIDATION", "Check the form",
                   {{"phone", QJsonArray {"Bad phone", "Too short"}}, {"password", "Too common"}, {"other", "x"}})
            << FieldErrors {{"phone", "Bad phone,Too short"}, {"password", "Too common"}} << "";
        // A 409 carries no field details, so its wording decides: a message that mentions email
        // goes to that field, even with a capital E, and other conflicts go to the phone.
        QTest::newRow("409 about the email") << ScriptedReply::error(409, "TAKEN", "This Email is already in use")
                                             << FieldErrors {{"email", "This Email is already in use"}} << "";
        QTest::newRow("409 otherwise on the phone") << ScriptedReply::error(409, "TAKEN", "Number already registered")
                                                    << FieldErrors {{"phone", "Number already registered"}} << "";
        QTest::newRow("nothing for a field")
            << ScriptedReply::error(500, "SERVER", "Server is down") << FieldErrors {} << "Server is down";
    }

    void registrationFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(FieldErrors, fields);
        QFETCH(QString, formError);

        SessionFixture f;
        f.routes.on("POST /auth/register/", reply);
        RegisterModel form(&f.auth, &f.legal);
        const forms::RegistrationInput input = validInput();
        form.setFullName(input.full_name);
        form.setPhone(input.phone);
        form.setPassword(input.password);
        form.setConfirmPassword(input.confirm_password);
        form.setAcceptTerms(true);
        QSignalSpy navigate(&form, &RegisterModel::navigate);
        QSignalSpy done(&form, &RegisterModel::submitted);
        form.submit();
        QVERIFY(done.wait(5000));

        QCOMPARE(form.fieldErrors(), fields);
        QCOMPARE(form.formError(), formError);
        QVERIFY(navigate.isEmpty());
        QVERIFY(!form.submitting());
    }

    void codeFieldKeepsSixDigits()
    {
        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        form.setCode(QStringLiteral("12a3 4-5678"));
        QCOMPARE(form.code(), QStringLiteral("123456"));
        form.setCode(QStringLiteral("12"));
        QCOMPARE(form.code(), QStringLiteral("12"));
    }

    void resendWait()
    {
        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        form.open(QStringLiteral("0712345678"), QStringLiteral("111111"), {}, false);
        QCOMPARE(form.maskedPhone(), QStringLiteral("••••••5678"));
        QCOMPARE(
            form.otpNotice(), QStringLiteral("Your code is 111111. It's shown here until SMS delivery is set up."));
        QCOMPARE(form.wait(), 60);
        QVERIFY(!form.canResend());
        QCOMPARE(form.resendText(), QStringLiteral("Send a new code in 60s"));
        tick.fire(59);
        QCOMPARE(form.resendText(), QStringLiteral("Send a new code in 1s"));
        tick.fire();
        QCOMPARE(form.wait(), 0);
        QVERIFY(!tick.isActive());
        QVERIFY(form.canResend());
        QCOMPARE(form.resendText(), QStringLiteral("Send a new code"));

        // Too soon: the server's wait, no error.
        f.routes.on("POST /auth/register/resend-otp/",
            ScriptedReply::error(429, "TOO_SOON", "Wait", {{"retry_after_seconds", "30"}}));
        QSignalSpy resent(&form, &VerifyModel::resendFinished);
        form.resend();
        QCOMPARE(form.resendText(), QStringLiteral("Sending"));
        QVERIFY(resent.wait(5000));
        QCOMPARE(form.wait(), 30);
        QVERIFY(form.errorMessage().isEmpty());
        QVERIFY(tick.isActive());
        tick.fire(30);

        f.routes.on("POST /auth/register/resend-otp/", data(QJsonObject {{"otp", "222222"}}));
        form.resend();
        QVERIFY(resent.wait(5000));
        QCOMPARE(f.last("POST /auth/register/resend-otp/")->json().toObject(), (QJsonObject {{"phone", "0712345678"}}));
        QCOMPARE(form.otp(), QStringLiteral("222222"));
        QCOMPARE(form.confirmation(), QStringLiteral("We sent a new code."));
        QCOMPARE(form.wait(), 60);
    }

    // When the refusal gives no positive number of seconds, the form falls back to 60. Taking zero
    // or unreadable text literally would let the user ask again straight away.
    void unusableRetryAfterWaitsAMinute_data()
    {
        QTest::addColumn<QJsonObject>("details");
        QTest::newRow("missing") << QJsonObject {};
        QTest::newRow("zero") << QJsonObject {{"retry_after_seconds", 0}};
        QTest::newRow("not a number") << QJsonObject {{"retry_after_seconds", "soon"}};
    }

    void unusableRetryAfterWaitsAMinute()
    {
        QFETCH(QJsonObject, details);
        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        f.routes.on("POST /auth/register/resend-otp/", ScriptedReply::error(429, "TOO_SOON", "Wait", details));
        QSignalSpy resent(&form, &VerifyModel::resendFinished);
        // From sign-in: no wait, and one code is sent at once.
        form.open(QStringLiteral("0712345678"), std::nullopt, {}, true);
        QVERIFY(resent.wait(5000));
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(form.wait(), 60);
        form.openWith({{"phone", "0712345678"}, {"resend", true}}); // opened again: no second automatic code
        QCOMPARE(f.server.requests().size(), 1);
    }

    // A 409 means there is nothing left to verify, so the user is sent to sign in without an
    // error. Other failures stay on the page with the server's message.
    void resendFailures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("path");
        QTest::newRow("already verified goes to sign-in")
            << ScriptedReply::error(409, "VERIFIED", "Already verified") << ""
            << "/login";
        QTest::newRow("other failures show their message")
            << ScriptedReply::error(500, "SERVER", "Server is down") << "Server is down"
            << "";
    }

    void resendFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, error);
        QFETCH(QString, path);
        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        f.routes.on("POST /auth/register/resend-otp/", reply);
        QSignalSpy navigate(&form, &VerifyModel::navigate);
        QSignalSpy resent(&form, &VerifyModel::resendFinished);
        form.open(QStringLiteral("0712345678"), std::nullopt, {}, true);
        QVERIFY(resent.wait(5000));
        QCOMPARE(form.errorMessage(), error);
        const Navigation to = lastNavigation<VerifyModel>(navigate);
        QCOMPARE(to.path, path);
        QCOMPARE(to.replace, !path.isEmpty());
    }

    void submitCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");

        // Has no refresh token, and signing in must work without one.
        const ScriptedReply session
            = data(QJsonObject {{"access_token", "tok.a.b"}, {"user", userJson("u1", "Amina")}});
        // Paired with the successful reply on purpose: if a short code did reach the server, the
        // user would be signed in and the row would fail.
        QTest::newRow("five digits") << "12345" << session << "Enter the 6-digit code"
                                     << "" << false;
        QTest::newRow("right code signs in") << "123456" << session << ""
                                             << "" << true;
        // The server's own text is replaced here by a sentence that tells the user what to do
        // next.
        QTest::newRow("wrong code") << "123456" << ScriptedReply::error(401, "INVALID_OTP", "Invalid code")
                                    << "That code is wrong or has expired. Check it, or send a new one."
                                    << "" << false;
        QTest::newRow("already verified") << "123456" << ScriptedReply::error(409, "VERIFIED", "Already verified") << ""
                                          << "/login" << false;
        QTest::newRow("other failure") << "123456" << ScriptedReply::error(500, "SERVER", "Server is down")
                                       << "Server is down"
                                       << "" << false;
    }

    void submitCode()
    {
        QFETCH(QString, code);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, error);
        QFETCH(QString, path);
        QFETCH(bool, signedIn);

        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        f.routes.on("POST /auth/register/verify/", reply);
        form.open(QStringLiteral("0712345678"), std::nullopt, {}, false);
        form.setCode(code);
        QSignalSpy navigate(&form, &VerifyModel::navigate);
        QSignalSpy done(&form, &VerifyModel::submitFinished);
        form.submit();
        if (code.size() == 6) {
            QCOMPARE(form.submitText(), QStringLiteral("Verifying"));
            QVERIFY(done.wait(5000));
        } else {
            QVERIFY(f.server.requests().isEmpty());
        }
        QCOMPARE(form.errorMessage(), error);
        QCOMPARE(lastNavigation<VerifyModel>(navigate).path, path);
        QCOMPARE(f.auth.isAuthenticated(), signedIn);
    }

    void openedWithoutAPhoneGoesBackToRegistration()
    {
        SessionFixture f;
        ManualTickSource tick;
        VerifyModel form(&f.auth, &tick);
        QSignalSpy navigate(&form, &VerifyModel::navigate);
        form.openWith({});
        const Navigation to = lastNavigation<VerifyModel>(navigate);
        QCOMPARE(to.path, QStringLiteral("/register"));
        QVERIFY(to.replace);
    }
};

// Runs under QCoreApplication, which supplies the event loop that the signal waits need without
// requiring a display.
QTEST_GUILESS_MAIN(tst_AuthForms)
#include "tst_AuthForms.moc"
