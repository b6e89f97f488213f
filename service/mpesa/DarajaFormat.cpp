#include "DarajaFormat.h"

#include "DarajaCodes.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace tendaro::service::mpesa {

QString kindName(ShortCodeKind kind)
{
    return kind == ShortCodeKind::Till ? QStringLiteral("till") : QStringLiteral("paybill");
}

std::optional<ShortCodeKind> parseKind(const QString &name)
{
    if (name == QLatin1String("till"))
        return ShortCodeKind::Till;
    if (name == QLatin1String("paybill"))
        return ShortCodeKind::Paybill;
    return std::nullopt;
}

QString transactionType(ShortCodeKind kind)
{
    return kind == ShortCodeKind::Till ? kBuyGoodsOnline : kPayBillOnline;
}

QString timestamp(const QDateTime &time)
{
    return time.toUTC().toOffsetFromUtc(3 * 3600).toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString password(const QString &shortCode, const QString &passkey, const QString &timestamp)
{
    return QString::fromLatin1((shortCode + passkey + timestamp).toUtf8().toBase64());
}

QString msisdn(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:\\+254|254|0)([17]\\d{8})$"));
    QString compact = phone;
    compact.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    const auto match = pattern.match(compact);
    return match.hasMatch() ? QStringLiteral("254") + match.captured(1) : QString();
}

QString accountReference(const QString &text)
{
    QString reference;
    for (const QChar c : text)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            reference += c.toUpper();
    // The end of a receipt number or id tells sales apart; its start is shared.
    reference = reference.right(kAccountReferenceMax);
    return reference.isEmpty() ? QStringLiteral("SALE") : reference;
}

std::optional<qint64> wholeShillings(qint64 cents)
{
    if (cents % 100 != 0)
        return std::nullopt;
    const qint64 shillings = cents / 100;
    if (shillings < kMinAmountShillings || shillings > kMaxAmountShillings)
        return std::nullopt;
    return shillings;
}

bool isShortCode(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{%1,%2}$").arg(kShortCodeMinDigits).arg(kShortCodeMaxDigits));
    return pattern.match(text).hasMatch();
}

} // namespace tendaro::service::mpesa
