#include "DarajaCodes.h"

namespace tendaro::service::mpesa {

QString resultText(int code, const QString &darajaText)
{
    switch (code) {
    case kResultPaid:
        return QStringLiteral("Paid");
    case kResultInsufficientFunds:
        return QStringLiteral("The customer does not have enough money on M-Pesa");
    case kResultBusy:
        return QStringLiteral("The customer's phone is busy with another M-Pesa transaction; try again in a minute");
    case kResultCancelled:
        return QStringLiteral("The customer cancelled the request on the phone");
    case kResultUnreachable:
        return QStringLiteral("The customer's phone could not be reached, or the customer did not answer in time");
    case kResultWrongPin:
        return QStringLiteral("The customer entered a wrong M-Pesa PIN");
    default:
        break;
    }
    const QString text = darajaText.trimmed().left(200);
    return text.isEmpty() ? QStringLiteral("M-Pesa refused the payment (code %1)").arg(code)
                          : QStringLiteral("M-Pesa refused the payment (code %1): %2").arg(code).arg(text);
}

} // namespace tendaro::service::mpesa
