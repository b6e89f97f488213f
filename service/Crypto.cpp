#include "Crypto.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace tendaro::service::crypto {

namespace {

// The URL alphabet without "=" padding, which is the form the parts of a compact JWT must have.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Atomic because hashes may be computed on several threads at once.
std::atomic<qint64> roundsDone{0};

QByteArray pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    // The buffer size sets the length of the derived key; 32 bytes is one SHA-256 output.
    QByteArray out(32, '\0');
    roundsDone += iterations;
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

qint64 passwordRoundsDone() { return roundsDone.load(); }

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // Throws because the buffer would otherwise go out with its zero filling as if it were random.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

QString randomToken(int bytes) { return QString::fromLatin1(randomBytes(bytes).toBase64(kBase64Url)); }

QString randomOtp()
{
    const QByteArray bytes = randomBytes(4);
    quint32 value = 0;
    // Joins the four bytes into one 32-bit number. The cast to quint8 stops a negative char from
    // spreading its sign over the higher bits.
    for (char byte : bytes)
        value = (value << 8) | quint8(byte);
    // Keeps the last six decimal digits and pads with zeros: 5000042 gives "000042".
    return QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
}

QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // The size test must come first, since CRYPTO_memcmp reads the same number of bytes from both
    // buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString hashPassword(const QString &password, int iterations)
{
    // A fresh salt per call means that the same password gives a different text each time.
    const QByteArray salt = randomBytes(16);
    // Base64 never contains "$", so the text always splits into exactly four parts again.
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(pbkdf2(password, salt, iterations).toBase64()));
}

QString decoyPasswordHash(int iterations)
{
    // The 16 and 32 bytes match the salt and hash sizes of hashPassword, so verifyPassword accepts
    // the format and runs the full derivation.
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(randomBytes(16).toBase64()), QString::fromLatin1(randomBytes(32).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2_sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Bounds the work that a stored value can ask for, before any hashing starts.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A damaged hash that decodes to another length than 32 bytes fails on the size comparison.
    return equalConstantTime(pbkdf2(password, salt, iterations), expected);
}

QString signJwt(const QJsonObject &claims, const QByteArray &key)
{
    const QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                        {QStringLiteral("typ"), QStringLiteral("JWT")}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64(kBase64Url);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    // The signature covers the encoded text of both parts, including the dot between them.
    const QByteArray signingInput = header + '.' + payload;
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256).toBase64(kBase64Url);
    return QString::fromLatin1(signingInput + '.' + signature);
}

std::optional<QJsonObject> verifyJwt(const QString &token, const QByteArray &key)
{
    // Refuses overlong input before any splitting, hashing or decoding is done.
    if (token.size() > 4096)
        return std::nullopt;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // Computed over the parts as received, because writing the JSON out again could give different
    // bytes.
    const QByteArray expected =
        QMessageAuthenticationCode::hash(parts.at(0) + '.' + parts.at(1), key, QCryptographicHash::Sha256);
    const auto signature = QByteArray::fromBase64Encoding(parts.at(2), QByteArray::Base64UrlEncoding);
    // The signature is checked before the header and claims are parsed, so only JSON signed with
    // the key gets that far.
    if (!signature || !equalConstantTime(*signature, expected))
        return std::nullopt;
    const auto header = QByteArray::fromBase64Encoding(parts.at(0), QByteArray::Base64UrlEncoding);
    const auto payload = QByteArray::fromBase64Encoding(parts.at(1), QByteArray::Base64UrlEncoding);
    if (!header || !payload)
        return std::nullopt;
    const QJsonObject headerObject = QJsonDocument::fromJson(*header).object();
    // A header that is not valid JSON becomes an empty object and fails here too, as its alg reads
    // as empty text.
    if (headerObject.value(QStringLiteral("alg")).toString() != QLatin1String("HS256"))
        return std::nullopt;
    const QJsonDocument claims = QJsonDocument::fromJson(*payload);
    // A payload that is valid JSON but not an object, such as an array, is refused.
    if (!claims.isObject())
        return std::nullopt;
    return claims.object();
}

namespace {

constexpr int kSealNonceBytes = 12;
constexpr int kSealTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

QString seal(const QByteArray &key, const QString &secret)
{
    if (secret.isEmpty())
        return {};
    const QByteArray plain = secret.toUtf8();
    const QByteArray nonce = randomBytes(kSealNonceBytes);
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(kSealTagBytes, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    int more = 0;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *nonceBytes = reinterpret_cast<const unsigned char *>(nonce.constData());
    if (!context || key.size() != 32
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, keyBytes, nonceBytes) != 1
        || EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(cipher.data()), &written,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(cipher.data()) + written, &more) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, tag.data()) != 1)
        throw std::runtime_error("could not seal a secret");
    cipher.resize(written + more);
    return QStringLiteral("v1:%1:%2").arg(QString::fromLatin1(nonce.toBase64()),
                                          QString::fromLatin1((cipher + tag).toBase64()));
}

std::optional<QString> unseal(const QByteArray &key, const QString &sealed)
{
    if (sealed.isEmpty())
        return QString();
    const QStringList parts = sealed.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != QLatin1String("v1") || key.size() != 32)
        return std::nullopt;
    const QByteArray nonce = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray both = QByteArray::fromBase64(parts[2].toLatin1());
    if (nonce.size() != kSealNonceBytes || both.size() < kSealTagBytes)
        return std::nullopt;
    const QByteArray cipher = both.left(both.size() - kSealTagBytes);
    QByteArray tag = both.right(kSealTagBytes);
    QByteArray plain(cipher.size(), '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    int more = 0;
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               != 1
        || EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                             reinterpret_cast<const unsigned char *>(cipher.constData()), int(cipher.size()))
               != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &more) != 1)
        return std::nullopt;
    plain.resize(written + more);
    return QString::fromUtf8(plain);
}

} // namespace tendaro::service::crypto
