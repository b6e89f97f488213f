#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How a request to Daraja is written: the password, the time, the phone, the
// account reference and the amount.
namespace tendaro::service::mpesa {

enum class ShortCodeKind { Till, Paybill };

QString kindName(ShortCodeKind kind);
std::optional<ShortCodeKind> parseKind(const QString &name);
// The TransactionType an M-Pesa Express request to such a number takes.
QString transactionType(ShortCodeKind kind);

// yyyyMMddHHmmss in Nairobi time (UTC+3, no daylight saving).
QString timestamp(const QDateTime &time);
// base64(shortcode + passkey + timestamp).
QString password(const QString &shortCode, const QString &passkey, const QString &timestamp);

// A Kenyan mobile number as Daraja takes it, 2547XXXXXXXX or 2541XXXXXXXX,
// from 07…, 01…, +254…, 254… (spaces and dashes ignored); empty for any other.
QString msisdn(const QString &phone);

// Up to 12 letters and digits for the AccountReference, from a sale's receipt
// number or id; a fallback when nothing usable is left.
QString accountReference(const QString &text);

// Whole shillings from cents; nothing when the amount has cents or lies
// outside what one M-Pesa payment may be.
std::optional<qint64> wholeShillings(qint64 cents);

// A short code: 5 to 7 digits.
bool isShortCode(const QString &text);

} // namespace tendaro::service::mpesa
