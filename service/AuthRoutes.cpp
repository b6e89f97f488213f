/*
 * Answers the account requests under auth/: sign-up by phone with an SMS code, password sign-in,
 * token renewal, sign-out and account deletion. Sign-up writes an unverified user with a hashed
 * code, verification turns that code into a session, and later sign-ins get a session from the
 * password. The handlers keep nothing between requests; their state is in the users, sessions,
 * refresh_tokens and members tables, reached through ServiceCore. Fields collects input errors,
 * and check() has to run before the values are used. Password work goes through offload in two
 * steps, the second of which reads the account again before it acts.
 */
#include "Crypto.h"
#include "ServiceCore.h"

#include <QRegularExpression>

namespace tendaro::service {

namespace {

// The user id is part of the digest, so the same code on two accounts gives different hashes: user
// u1 with code 1234 hashes "u1:1234". issueOtp and verify both have to build it here, or no code
// would match.
QString otpHash(const QString &userId, const QString &otp) { return crypto::sha256Hex((userId + QLatin1Char(':') + otp).toUtf8()); }

// Gives the phone in its normalised form, the one the users table is searched by. On bad input it
// records an error and returns an empty string, so callers must run fields.check() before using
// the result.
QString requirePhone(Fields &fields, const QString &key)
{
    const QString typed = fields.text(key, true, 40);
    // A blank value is left to the required-field check in text(); going on would add a second
    // error for the same field.
    if (typed.isEmpty())
        return {};
    const QString phone = ServiceCore::normalisePhone(typed);
    if (phone.isEmpty())
        fields.error(key, QStringLiteral("Enter a Kenyan mobile number, e.g. 0712345678."));
    return phone;
}

// Sets a fresh code on the account and sends it by SMS. Only a service
// started for local development answers the code itself.
QJsonObject issueOtp(ServiceCore &core, const QString &userId, const QString &phone)
{
    const QString otp = crypto::randomOtp();
    // Overwriting the hash makes any earlier code useless, and setting otp_attempts to 0 gives the
    // new code its full number of guesses. otp_sent_at is the time resendOtp measures its wait
    // from.
    core.db.exec(QStringLiteral("UPDATE users SET otp_hash = $2, otp_expires_at = $3, otp_sent_at = $4, otp_attempts = 0 "
                                "WHERE id = $1"),
                 {userId, otpHash(userId, otp), ServiceCore::iso(core.nowDateTime().addSecs(core.config.otpLifetimeSeconds)),
                  core.now()});
    core.sms->sendCode(phone, otp);
    QJsonObject answer{{QStringLiteral("phone"), phone},
                       {QStringLiteral("detail"), QStringLiteral("We sent a verification code to your phone.")}};
    if (core.config.exposeCodes)
        answer.insert(QStringLiteral("otp"), otp);
    return answer;
}

// The unverified account already on this phone, if any; refuses a phone or
// e-mail that another account holds.
std::optional<QVariantMap> claimableAccount(ServiceCore &core, const QString &phone, const QString &email)
{
    // Deactivated accounts do not turn up here, because deactivate replaces their phone with a
    // value no normalised number equals.
    const auto existing = core.db.row(QStringLiteral("SELECT id, is_verified FROM users WHERE phone = $1"), {phone});
    if (existing && existing->value(QStringLiteral("is_verified")).toLongLong() != 0)
        conflict(QStringLiteral("An account with this phone number already exists."), QStringLiteral("PHONE_TAKEN"));
    const QString userId = existing ? existing->value(QStringLiteral("id")).toString() : QString();
    // The account being claimed is left out of the count, so a repeated sign-up may keep its own
    // e-mail. The column is lowered but the parameter is not, so the caller has to pass the e-mail
    // in lower case.
    if (!email.isEmpty()
        && core.db.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE lower(email) = $1 AND id <> $2"), {email, userId}) > 0)
        conflict(QStringLiteral("An account with this email already exists."), QStringLiteral("EMAIL_TAKEN"));
    return existing;
}

// Validates the form, hashes the password on a worker, then writes the account and sends a code in
// the second step. An unverified account on the same phone is overwritten in place and keeps its
// id, so signing up twice leaves one row.
Reply registerAccount(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString fullName = fields.text(QStringLiteral("full_name"), true, 120);
    // Catches a one-character name such as "A"; an empty one is skipped here, since the
    // required-field check covers it.
    if (!fullName.isEmpty() && fullName.size() < 2)
        fields.error(QStringLiteral("full_name"), QStringLiteral("Enter your full name."));
    const QString phone = requirePhone(fields, QStringLiteral("phone"));
    // Lowered here because claimableAccount compares it with lower(email).
    const QString email = fields.text(QStringLiteral("email"), false, 200).toLower();
    static const QRegularExpression emailPattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!email.isEmpty() && !emailPattern.match(email).hasMatch())
        fields.error(QStringLiteral("email"), QStringLiteral("Enter a valid email."));
    // Read from the JSON itself, so that a number such as 12345678 is refused instead of being
    // taken as text. Lengths 8 to 128 pass, counted in UTF-16 units, so an emoji outside the basic
    // plane counts as two.
    const QJsonValue password = context.json().value(QStringLiteral("password"));
    if (!password.isString() || password.toString().isEmpty())
        fields.error(QStringLiteral("password"), QStringLiteral("Password is required."));
    else if (password.toString().size() < 8)
        fields.error(QStringLiteral("password"), QStringLiteral("Use at least 8 characters."));
    else if (password.toString().size() > 128)
        fields.error(QStringLiteral("password"), QStringLiteral("Use at most 128 characters."));
    fields.check();
    // Called for its refusals only; a phone or e-mail already taken is turned away before the cost
    // of hashing.
    claimableAccount(core, phone, email);

    // Hashing takes a while: it runs on a worker, and the account is written after.
    auto hash = std::make_shared<QString>();
    // The worker gets copies of the password and the iteration count and touches neither core nor
    // the request. The shared string carries the hash to the second step, since this function's
    // locals are gone by then.
    const QString secret = password.toString();
    const int iterations = core.config.passwordIterations;
    return offload([hash, secret, iterations] { *hash = crypto::hashPassword(secret, iterations); },
                   [&core, hash, fullName, phone, email]() -> Reply {
                       // Looked at again: another sign-up may have taken the phone or e-mail meanwhile.
                       const auto existing = claimableAccount(core, phone, email);
                       const QString userId = existing ? existing->value(QStringLiteral("id")).toString() : core.newId();
                       // A missing e-mail is stored as NULL, the same state deactivate leaves, and
                       // so never equals another account's e-mail in the duplicate check.
                       const QVariant storedEmail = email.isEmpty() ? QVariant() : QVariant(email);
                       if (existing) {
                           // An unverified sign-up may start again; the phone still has to prove itself.
                           core.db.exec(QStringLiteral("UPDATE users SET full_name = $2, email = $3, password_hash = $4, updated_at = $5 "
                                                       "WHERE id = $1"),
                                        {userId, fullName, storedEmail, *hash, core.now()});
                       } else {
                           // $6 fills both created_at and updated_at. is_verified is not set here,
                           // so the new row depends on the column's default until verify sets it
                           // to 1.
                           core.db.exec(QStringLiteral("INSERT INTO users (id, full_name, phone, email, password_hash, created_at, updated_at) "
                                                       "VALUES ($1, $2, $3, $4, $5, $6, $6)"),
                                        {userId, fullName, phone, storedEmail, *hash, core.now()});
                       }
                       return created(issueOtp(core, userId, phone));
                   });
}

// Exchanges a phone and its SMS code for a first session. The tests run from account to code: the
// account exists, is still unverified, has a live code with guesses left, and only then is the
// code compared.
Reply verify(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString phone = requirePhone(fields, QStringLiteral("phone"));
    const QString otp = fields.text(QStringLiteral("otp"), true, 12);
    fields.check();

    // One error serves an unknown phone, a missing or expired code, spent guesses and a wrong
    // code, so the answer does not say which it was.
    const HttpError wrong(401, QStringLiteral("INVALID_OTP"), QStringLiteral("That code is wrong or has expired."));
    // Held until the answer, so that guesses through several processes at once are counted one after another.
    const auto user = core.db.row(QStringLiteral("SELECT * FROM users WHERE phone = $1 AND is_active = 1") + core.db.forUpdate(), {phone});
    if (!user)
        throw wrong;
    const QString userId = user->value(QStringLiteral("id")).toString();
    if (user->value(QStringLiteral("is_verified")).toLongLong() != 0)
        conflict(QStringLiteral("This phone number is already verified. Sign in instead."), QStringLiteral("ALREADY_VERIFIED"));
    const QString storedHash = user->value(QStringLiteral("otp_hash")).toString();
    // With otpMaxAttempts at 5, five wrong codes are compared and a sixth request is refused even
    // with the right one, until a new code resets the count. The expiry is compared as text, which
    // is correct only while iso() and now() write the same fixed-width form in the same time zone.
    if (storedHash.isEmpty() || user->value(QStringLiteral("otp_attempts")).toInt() >= core.config.otpMaxAttempts
        || user->value(QStringLiteral("otp_expires_at")).toString() < core.now())
        throw wrong;
    // Compared in constant time, so that the time taken does not show how much of the hash
    // matched.
    if (!crypto::equalConstantTime(otpHash(userId, otp).toLatin1(), storedHash.toLatin1())) {
        // Returned rather than thrown so that the attempt is counted.
        core.db.exec(QStringLiteral("UPDATE users SET otp_attempts = otp_attempts + 1 WHERE id = $1"), {userId});
        return errorReply(wrong);
    }
    // Clearing the hash makes the code good for one use, and is_verified closes this route and
    // resendOtp to the account from now on.
    core.db.exec(QStringLiteral("UPDATE users SET is_verified = 1, otp_hash = NULL, otp_expires_at = NULL, updated_at = $2 "
                                "WHERE id = $1"),
                 {userId, core.now()});
    return ok(core.startSession(userId));
}

Reply resendOtp(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString phone = requirePhone(fields, QStringLiteral("phone"));
    fields.check();
    // Held, so that two processes asked at once send one code, not two.
    const auto user = core.db.row(QStringLiteral("SELECT * FROM users WHERE phone = $1 AND is_active = 1") + core.db.forUpdate(), {phone});
    if (!user)
        notFound(QStringLiteral("An account with this phone number"));
    if (user->value(QStringLiteral("is_verified")).toLongLong() != 0)
        conflict(QStringLiteral("This phone number is already verified. Sign in instead."), QStringLiteral("ALREADY_VERIFIED"));
    const QDateTime sent = QDateTime::fromString(user->value(QStringLiteral("otp_sent_at")).toString(), Qt::ISODateWithMs);
    // An account with no readable send time has nothing to wait for and gets its code at once.
    if (sent.isValid()) {
        const qint64 waited = sent.secsTo(core.nowDateTime());
        if (waited < core.config.otpResendSeconds) {
            // With a resend time of 60 seconds and a code sent 45 seconds ago, waited is 45 and
            // the client is told 15. The same figure goes into the message, the JSON details and
            // the Retry-After header.
            const qint64 retryAfter = qMax<qint64>(1, core.config.otpResendSeconds - waited);
            HttpError error(429, QStringLiteral("TOO_SOON"),
                            QStringLiteral("Wait %1 seconds before asking for a new code.").arg(retryAfter),
                            QJsonObject{{QStringLiteral("retry_after_seconds"), double(retryAfter)}});
            error.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(retryAfter)});
            throw error;
        }
    }
    // issueOtp writes a new otp_sent_at, so each code sent starts the wait over.
    return ok(issueOtp(core, user->value(QStringLiteral("id")).toString(), phone));
}

// Builds the error and leaves throwing it to the caller. wait is in seconds and is repeated in the
// Retry-After header, for clients that do not read the body.
HttpError tooManySignIns(qint64 wait)
{
    HttpError error(429, QStringLiteral("TOO_MANY_ATTEMPTS"),
                    QStringLiteral("Too many failed sign-ins. Try again in %1 seconds.").arg(wait),
                    QJsonObject{{QStringLiteral("retry_after_seconds"), double(wait)}});
    error.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(wait)});
    return error;
}

// Checks the sign-in limits, verifies the password on a worker, then settles the counters and
// opens a session in the second step. Whatever the second step needs is captured by value, apart
// from core, which must outlive the work.
Reply login(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString typed = fields.text(QStringLiteral("phone"), true, 40);
    const QJsonValue password = context.json().value(QStringLiteral("password"));
    if (!password.isString() || password.toString().isEmpty())
        fields.error(QStringLiteral("password"), QStringLiteral("Password is required."));
    else if (password.toString().size() > 128)
        fields.error(QStringLiteral("password"), QStringLiteral("Use at most 128 characters."));
    fields.check();

    // Failures count per phone and per client address, known phones or not.
    const QString phone = ServiceCore::normalisePhone(typed);
    // Spellings that normalise to one number share one counter. Text that is no valid phone is
    // counted as typed, so it is limited as well.
    const QString phoneKey = phone.isEmpty() ? typed : phone;
    const QString addressKey = context.peer.toString();
    const QDateTime started = core.nowDateTime();
    // Zero means the attempt may go on; anything above is the number of seconds to wait. The
    // phone's counter is asked only once the address has been let through.
    qint64 wait = core.addressSignIns.start(core.db, addressKey, started);
    if (wait == 0)
        wait = core.phoneSignIns.start(core.db, phoneKey, started);
    if (wait > 0)
        throw tooManySignIns(wait);

    // An unknown phone is checked against a decoy, so that it is refused in
    // the same time as a wrong password and tells nobody who is registered.
    const auto user = phone.isEmpty()
                          ? std::nullopt
                          : core.db.row(QStringLiteral("SELECT id, password_hash FROM users WHERE phone = $1 AND is_active = 1"), {phone});
    const QString stored = user ? user->value(QStringLiteral("password_hash")).toString() : core.decoyPasswordHash;
    // Left empty for an unknown phone, which makes the second step skip its lookup and end as a
    // wrong password.
    const QString userId = user ? user->value(QStringLiteral("id")).toString() : QString();
    auto match = std::make_shared<bool>(false);
    const QString given = password.toString();
    return offload([match, given, stored] { *match = crypto::verifyPassword(given, stored); },
                   [&core, match, userId, stored, phoneKey, addressKey]() -> Reply {
                       // The account may have changed while the password was checked.
                       const auto current = userId.isEmpty()
                                                ? std::nullopt
                                                : core.db.row(QStringLiteral("SELECT * FROM users WHERE id = $1 AND is_active = 1"), {userId});
                       // The hash must still be the one that was checked: if the password was
                       // changed or the account deactivated in the meantime, a match against the
                       // old hash does not sign anyone in.
                       const bool right = *match && current && current->value(QStringLiteral("password_hash")).toString() == stored;
                       const QDateTime now = core.nowDateTime();
                       // Both counters are told of a failure, but only the phone's is told of a
                       // success. Signing in to one account therefore does not count in favour of
                       // an address that is trying others.
                       core.phoneSignIns.finish(core.db, phoneKey, !right, right, now);
                       core.addressSignIns.finish(core.db, addressKey, !right, false, now);
                       // Returned rather than thrown, so that the count above is kept.
                       if (!right)
                           return errorReply(HttpError(401, QStringLiteral("INVALID_CREDENTIALS"),
                                                       QStringLiteral("Incorrect phone number or password.")));
                       // Tested after the password, so only someone who knows it learns that the
                       // phone is unverified. The attempt has already been counted as a right one.
                       if (current->value(QStringLiteral("is_verified")).toLongLong() == 0)
                           return errorReply(HttpError(403, QStringLiteral("PHONE_NOT_VERIFIED"),
                                                       QStringLiteral("Verify your phone number before signing in.")));
                       return ok(core.startSession(userId));
                   });
}

// Exchanges a refresh token for a new access token and a new refresh token in the same session.
// The old token is marked as replaced and stays usable for a short grace period only.
Reply refresh(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString token = fields.text(QStringLiteral("refresh_token"), true, 200);
    fields.check();

    // Tokens are looked up by their SHA-256 hash, the form the table holds. The join brings in the
    // session's state, so revoking a session stops all its refresh tokens at once.
    const auto stored = core.db.row(
        QStringLiteral("SELECT t.*, s.user_id, s.revoked_at, s.revoked_reason FROM refresh_tokens t "
                       "JOIN sessions s ON s.id = t.session_id WHERE t.token_hash = $1"),
        {crypto::sha256Hex(token.toUtf8())});
    const QString now = core.now();
    if (!stored)
        fail(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("This sign-in is no longer valid. Sign in again."));
    // Tested before expiry, so that a device whose session was replaced is told so even when its
    // token has also run out.
    if (!isNull(stored->value(QStringLiteral("revoked_at")))) {
        if (stored->value(QStringLiteral("revoked_reason")).toString() == QLatin1String("replaced"))
            fail(401, QStringLiteral("SESSION_REPLACED"), QStringLiteral("Your account was signed in on another device."));
        fail(401, QStringLiteral("SESSION_ENDED"), QStringLiteral("You were signed out. Sign in again."));
    }
    if (stored->value(QStringLiteral("expires_at")).toString() <= now)
        fail(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("This sign-in has expired. Sign in again."));
    const QString replacedAt = stored->value(QStringLiteral("replaced_at")).toString();
    // A token already exchanged is accepted again for refreshGraceSeconds, which helps a client
    // that lost the answer or sent two requests at once. With a grace of 30, a token replaced at
    // 10:00:00 works up to 10:00:30. replaced_at is written on first use only, so reuse does not
    // extend the period.
    if (!replacedAt.isEmpty()) {
        const QDateTime replaced = QDateTime::fromString(replacedAt, Qt::ISODateWithMs);
        if (replaced.addSecs(core.config.refreshGraceSeconds) < core.nowDateTime())
            fail(401, QStringLiteral("TOKEN_INVALID"), QStringLiteral("This sign-in is no longer valid. Sign in again."));
    } else {
        core.db.exec(QStringLiteral("UPDATE refresh_tokens SET replaced_at = $2 WHERE token_hash = $1"),
                     {stored->value(QStringLiteral("token_hash")), now});
    }
    const QString sessionId = stored->value(QStringLiteral("session_id")).toString();
    return ok(QJsonObject{{QStringLiteral("access_token"), core.accessToken(stored->value(QStringLiteral("user_id")).toString(), sessionId)},
                          {QStringLiteral("refresh_token"), core.newRefreshToken(sessionId)},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("expires_in"), core.config.accessTokenSeconds}});
}

// Only a session still open is changed, so the first time and reason stand: a later sign-out does
// not overwrite "replaced", which refresh reports to the client. Ending a session twice does
// nothing more.
void endSession(ServiceCore &core, const QString &sessionId, const QString &reason)
{
    core.db.exec(QStringLiteral("UPDATE sessions SET revoked_at = $2, revoked_reason = $3 WHERE id = $1 AND revoked_at IS NULL"),
                 {sessionId, core.now(), reason});
}

// Ends the session of the given refresh token, that of the signed-in caller, or both. An unknown
// token is passed over and the answer is the same, so a client can repeat the request.
Reply logout(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString token = fields.text(QStringLiteral("refresh_token"), false, 200);
    fields.check();
    if (!token.isEmpty()) {
        const QVariant session = core.db.value(QStringLiteral("SELECT session_id FROM refresh_tokens WHERE token_hash = $1"),
                                               {crypto::sha256Hex(token.toUtf8())});
        if (!isNull(session))
            endSession(core, session.toString(), QStringLiteral("logout"));
    }
    if (context.caller)
        endSession(core, context.caller->sessionId, QStringLiteral("logout"));
    return done(QStringLiteral("Signed out."));
}

// Keeps the user row but makes it unusable, so records that hold the user's id still find it. The
// id in the replacement phone keeps that value different for each account.
Reply deactivate(ServiceCore &core, Context &context)
{
    const QString userId = context.userId();
    // The phone and e-mail are freed so that the number can sign up again.
    core.db.exec(QStringLiteral("UPDATE users SET is_active = 0, phone = 'deactivated:' || id, email = NULL, updated_at = $2 "
                                "WHERE id = $1"),
                 {userId, core.now()});
    // Without this the refresh tokens already handed out would go on working, since refresh looks
    // at the session and not at is_active.
    core.db.exec(QStringLiteral("UPDATE sessions SET revoked_at = $2, revoked_reason = 'deactivated' "
                                "WHERE user_id = $1 AND revoked_at IS NULL"),
                 {userId, core.now()});
    core.db.exec(QStringLiteral("UPDATE members SET status = 'removed', updated_at = $2 WHERE user_id = $1"), {userId, core.now()});
    return done(QStringLiteral("Your account was deleted."));
}

} // namespace

// The handlers keep a pointer to core, so core has to outlive the router.
void addAuthRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    router.add(QStringLiteral("POST"), QStringLiteral("auth/register/verify"), Access::Public, {},
               [c](Context &x) { return verify(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("auth/register/resend-otp"), Access::Public, {},
               [c](Context &x) { return resendOtp(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("auth/register"), Access::Public, {},
               [c](Context &x) { return registerAccount(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("auth/login"), Access::Public, {}, [c](Context &x) { return login(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("auth/refresh"), Access::Public, {}, [c](Context &x) { return refresh(*c, x); });
    // Public, so that a client whose access token has run out can still sign out with its refresh
    // token alone.
    router.add(QStringLiteral("POST"), QStringLiteral("auth/logout"), Access::Public, {}, [c](Context &x) { return logout(*c, x); });
    // Needs a signed-in user, because the account to delete is taken from the caller and not from
    // the request body.
    router.add(QStringLiteral("POST"), QStringLiteral("auth/deactivate"), Access::User, {},
               [c](Context &x) { return deactivate(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("auth/me"), Access::User, {},
               [c](Context &x) { return ok(c->userJson(x.userId())); });
}

} // namespace tendaro::service
