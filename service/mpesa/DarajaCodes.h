#pragma once

#include <QString>

// Safaricom Daraja's names and codes, kept in one place. What could not be
// checked against Safaricom's own documents is marked unconfirmed, and the
// service's README lists it.
namespace tendaro::service::mpesa {

// Result codes of an M-Pesa Express request, as the callback and the status
// query carry them.
constexpr int kResultPaid = 0;
constexpr int kResultInsufficientFunds = 1;
constexpr int kResultBusy = 1001; // the customer has another transaction under way
constexpr int kResultCancelled = 1032; // the customer pressed cancel on the prompt
constexpr int kResultUnreachable = 1037; // the phone could not be reached, or did not answer in time
constexpr int kResultWrongPin = 2001;

// The result in plain words for the cashier; a code we do not know keeps Daraja's own text.
QString resultText(int code, const QString &darajaText = {});

// TransactionType of an M-Pesa Express request: a till number (Buy Goods) or a paybill.
inline const QString kBuyGoodsOnline = QStringLiteral("CustomerBuyGoodsOnline");
inline const QString kPayBillOnline = QStringLiteral("CustomerPayBillOnline");

// Unconfirmed: the addresses, from Daraja's developer portal as integrators
// quote it. An owner's setting overrides them.
inline const QString kSandboxBaseUrl = QStringLiteral("https://sandbox.safaricom.co.ke");
inline const QString kProductionBaseUrl = QStringLiteral("https://api.safaricom.co.ke");

// Paths under the base address.
inline const QString kOAuthPath = QStringLiteral("/oauth/v1/generate");
inline const QString kStkPushPath = QStringLiteral("/mpesa/stkpush/v1/processrequest");
inline const QString kStkQueryPath = QStringLiteral("/mpesa/stkpushquery/v1/query");
// Unconfirmed: v1 of the URL registration; a v2 is also quoted.
inline const QString kC2bRegisterPath = QStringLiteral("/mpesa/c2b/v1/registerurl");

// The acknowledgement of an accepted request (ResponseCode) is the text "0".
inline const QString kResponseAccepted = QStringLiteral("0");

// Unconfirmed: the error code of a status query while the customer has not
// answered yet; seen in integrators' logs, not in Daraja's documents.
inline const QString kQueryStillProcessing = QStringLiteral("500.001.1001");

// C2B URL registration: what M-Pesa does with a payment when our validation
// address does not answer. We take the payment (it has already left the customer).
inline const QString kC2bResponseCompleted = QStringLiteral("Completed");
inline const QString kC2bResponseCancelled = QStringLiteral("Cancelled");
// Our answers to a C2B validation. Unconfirmed: the rejection code; Daraja
// lists several C2B000xx codes and we use the generic one.
inline const QString kC2bAccept = QStringLiteral("0");
inline const QString kC2bRejectOther = QStringLiteral("C2B00016");

// Field limits.
constexpr int kAccountReferenceMax = 12;
constexpr int kTransactionDescMax = 13;
constexpr int kShortCodeMinDigits = 5;
constexpr int kShortCodeMaxDigits = 7;
// Unconfirmed: the largest single M-Pesa payment, KES 250,000 since 2023.
constexpr qint64 kMaxAmountShillings = 250000;
constexpr qint64 kMinAmountShillings = 1;
// A TransID / MpesaReceiptNumber: ten capitals and digits. Unconfirmed as a
// rule; every code seen has that shape. We take up to 20.
constexpr int kReceiptMaxLength = 20;

} // namespace tendaro::service::mpesa
