#pragma once

#include <QString>

#include <optional>

// KRA's codes for the online sales control unit, kept in one place: the ones
// that could not be checked against KRA's own tables are marked so, and the
// service's README lists them.
namespace tendaro::service::etims {

// Receipt types: a sale, a credit note (refund).
inline const QString kReceiptSale = QStringLiteral("S");
inline const QString kReceiptRefund = QStringLiteral("R");
// Sales type "N" (normal) and sales status "02" (approved): the only ones a
// counter sale takes.
inline const QString kSalesTypeNormal = QStringLiteral("N");
inline const QString kSalesStatusApproved = QStringLiteral("02");
// The answer code of a success.
inline const QString kResultOk = QStringLiteral("000");

// Unconfirmed: the codes the fake refuses with. KRA's list was not at hand,
// so these are ours, in KRA's three-digit form.
inline const QString kResultMissingField = QStringLiteral("910");
inline const QString kResultBadFormat = QStringLiteral("911");
inline const QString kResultBadArithmetic = QStringLiteral("912");
inline const QString kResultOutOfSequence = QStringLiteral("913");
inline const QString kResultUnknownOriginal = QStringLiteral("914");
inline const QString kResultDuplicate = QStringLiteral("915");
inline const QString kResultBadKey = QStringLiteral("916");
inline const QString kResultUnknownItem = QStringLiteral("917");
inline const QString kResultRefused = QStringLiteral("999");
// Unconfirmed: KRA's answer to a search that found nothing new, which still
// shows the connection and the key work.
inline const QString kResultNoSearchResult = QStringLiteral("001");
// The code lists asked since this date bring everything (a ping asks for them).
inline const QString kCodeListsSince = QStringLiteral("20180101000000");

// The OSCU operations, the last segment of each request's address.
inline const QString kOpInitialise = QStringLiteral("selectInitOsdcInfo");
inline const QString kOpCodeList = QStringLiteral("selectCodeList");
inline const QString kOpItemClasses = QStringLiteral("selectItemClsList");
inline const QString kOpSaveItem = QStringLiteral("saveItem");
inline const QString kOpSale = QStringLiteral("saveTrnsSalesOsdc");
inline const QString kOpStockMovement = QStringLiteral("insertStockIO");
inline const QString kOpStockMaster = QStringLiteral("saveStockMaster");

// Unconfirmed: an item code's form, KRA's "KE1NTXU0000001": origin country
// (2 letters), item type (1 raw material, 2 finished product, 3 service),
// packaging unit (2 letters), quantity unit (1 to 3 letters), a 7-digit
// sequence. That the fake also asks the code's parts to match the item's
// orgnNatCd, itemTyCd, pkgUnitCd and qtyUnitCd is our reading.
inline const QString kItemCodePattern = QStringLiteral("^([A-Z]{2})([1-3])([A-Z]{2})([A-Z]{1,3})([0-9]{7})$");
bool isItemTypeCode(const QString &code);

// Unconfirmed: the stock movement types (sarTyCd): 01 import, 02 purchase,
// 03 return, 04 stock movement, 05 processing, 06 adjustment are stock in;
// 11 sale, 12 return, 13 stock movement, 14 processing, 15 discarding,
// 16 adjustment are stock out. Registration types (regTyCd): A automatic, M manual.
inline const QString kStockOutSale = QStringLiteral("11");
inline const QString kStockInReturn = QStringLiteral("03");
inline const QString kRegistrationAutomatic = QStringLiteral("A");
bool isStockMovementType(const QString &code);
bool isRegistrationType(const QString &code);

// Unconfirmed: KRA's addresses of the OSCU interface, from integrators'
// guides, not KRA's own document. An owner's setting overrides them.
inline const QString kSandboxBaseUrl = QStringLiteral("https://etims-api-sbx.kra.go.ke/etims-api");
inline const QString kProductionBaseUrl = QStringLiteral("https://etims-api.kra.go.ke/etims-api");

// Unconfirmed: what a receipt's QR code holds, KRA's receipt check page
// with the PIN, the branch and the receipt signature run together.
inline const QString kVerificationUrl
    = QStringLiteral("https://etims.kra.go.ke/common/link/etims/receipt/indexEtimsReceiptData?Data=");

// Unconfirmed: the parts of the item codes the service gives products (country
// of origin, item type 2 a finished product, packaging unit "net", quantity
// unit "pieces"), and the item class a product takes until it is classified.
inline const QString kItemOriginCountry = QStringLiteral("KE");
inline const QString kItemTypeFinished = QStringLiteral("2");
inline const QString kItemPackagingUnit = QStringLiteral("NT");
inline const QString kItemQuantityUnit = QStringLiteral("U");
inline const QString kItemClassDefault = QStringLiteral("99000000");

// The tax bands, in the order KRA lists their sums.
inline const QString kBandLetters = QStringLiteral("ABCDE");

// A band's rate in whole percent (A exempt, B 16, C zero-rated, D non-VAT, E 8).
int bandRate(QChar band);

// The payment type code for how a sale was paid: 01 cash, 02 credit,
// 03 cash and credit, 05 card, 06 mobile money, 07 other.
QString paymentTypeCode(const QStringList &methods);
bool isPaymentTypeCode(const QString &code);

// The refund reason code for a credit note's reason. Unconfirmed: the mapping
// of our reasons onto KRA's list (01 to 13).
QString refundReasonCode(const QString &reason);
bool isRefundReasonCode(const QString &code);

} // namespace tendaro::service::etims
