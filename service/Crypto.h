#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tendaro::service::crypto {

QByteArray randomBytes(int count);
// URL-safe random text, for refresh tokens and public links.
QString randomToken(int bytes = 32);
// Six random digits.
QString randomOtp();

QString sha256Hex(const QByteArray &data);
bool equalConstantTime(const QByteArray &a, const QByteArray &b);

// "pbkdf2_sha256$<rounds>$<salt>$<hash>", salt and hash in base64.
QString hashPassword(const QString &password, int iterations);
bool verifyPassword(const QString &password, const QString &stored);
// A stored form that no password matches and that costs as much to check as a
// real hash of the same rounds.
QString decoyPasswordHash(int iterations);
// Rounds of password hashing done by this process so far: a check that is
// skipped shows here, where its time would drown in a busy machine's noise.
qint64 passwordRoundsDone();

// Compact HS256 JSON Web Tokens.
QString signJwt(const QJsonObject &claims, const QByteArray &key);
// The claims when the signature and header are right; expiry is the caller's check.
std::optional<QJsonObject> verifyJwt(const QString &token, const QByteArray &key);

// A secret the service keeps at rest (a gateway's key): AES-256-GCM under a
// 32-byte key, as "v1:<nonce>:<cipher+tag>" in base64; empty stays empty.
QString seal(const QByteArray &key, const QString &secret);
// Nothing when the text was not sealed with this key or was altered.
std::optional<QString> unseal(const QByteArray &key, const QString &sealed);

} // namespace tendaro::service::crypto
