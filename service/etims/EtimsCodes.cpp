#include "EtimsCodes.h"

#include <QSet>
#include <QStringList>

namespace tendaro::service::etims {

int bandRate(QChar band)
{
    if (band == QLatin1Char('B'))
        return 16;
    if (band == QLatin1Char('E'))
        return 8;
    return 0;
}

QString paymentTypeCode(const QStringList &methods)
{
    QSet<QString> kinds;
    for (const QString &method : methods) {
        if (method == QLatin1String("cash"))
            kinds.insert(QStringLiteral("cash"));
        else if (method == QLatin1String("account") || method == QLatin1String("credit"))
            kinds.insert(QStringLiteral("credit"));
        else if (method == QLatin1String("mpesa"))
            kinds.insert(QStringLiteral("mobile"));
        else if (method == QLatin1String("card"))
            kinds.insert(QStringLiteral("card"));
        else
            kinds.insert(QStringLiteral("other"));
    }
    if (kinds.isEmpty() || kinds == QSet<QString> {QStringLiteral("cash")})
        return QStringLiteral("01");
    if (kinds == QSet<QString> {QStringLiteral("credit")})
        return QStringLiteral("02");
    if (kinds == QSet<QString> {QStringLiteral("cash"), QStringLiteral("credit")})
        return QStringLiteral("03");
    if (kinds == QSet<QString> {QStringLiteral("card")})
        return QStringLiteral("05");
    if (kinds == QSet<QString> {QStringLiteral("mobile")})
        return QStringLiteral("06");
    return QStringLiteral("07");
}

bool isPaymentTypeCode(const QString &code)
{
    static const QStringList codes {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
        QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07")};
    return codes.contains(code);
}

QString refundReasonCode(const QString &reason)
{
    if (reason == QLatin1String("damaged"))
        return QStringLiteral("03");
    if (reason == QLatin1String("expired"))
        return QStringLiteral("04");
    if (reason == QLatin1String("wrong_item"))
        return QStringLiteral("11");
    if (reason == QLatin1String("changed_mind"))
        return QStringLiteral("06");
    if (reason == QLatin1String("price_error"))
        return QStringLiteral("09");
    return QStringLiteral("13");
}

bool isRefundReasonCode(const QString &code)
{
    bool ok = false;
    const int number = code.toInt(&ok);
    return code.size() == 2 && ok && number >= 1 && number <= 13;
}

bool isItemTypeCode(const QString &code)
{
    return code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3");
}

bool isStockMovementType(const QString &code)
{
    static const QStringList codes {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
        QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("11"), QStringLiteral("12"),
        QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16")};
    return codes.contains(code);
}

bool isRegistrationType(const QString &code)
{
    return code == QLatin1String("A") || code == QLatin1String("M");
}

} // namespace tendaro::service::etims
