#include "PinHash.h"

#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace tendaro::service::pin {

namespace {

void ensureSodium()
{
    // Safe to call from several threads and more than once.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

} // namespace

bool isWellFormed(const QString &pin)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,6}$"));
    return digits.match(pin).hasMatch();
}

QString hash(const QString &pin, const Cost &cost)
{
    ensureSodium();
    const QByteArray secret = pin.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, secret.constData(), static_cast<unsigned long long>(secret.size()), cost.passes, cost.memoryBytes)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString &pin, const QString &stored)
{
    ensureSodium();
    const QByteArray form = stored.toLatin1();
    if (form.isEmpty() || form.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray secret = pin.toUtf8();
    return crypto_pwhash_str_verify(
               form.constData(), secret.constData(), static_cast<unsigned long long>(secret.size()))
        == 0;
}

} // namespace tendaro::service::pin
