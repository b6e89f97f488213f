#pragma once

#include <QJsonObject>
#include <QString>

namespace tendaro::service {
class Database;
}

namespace tendaro::service::etims {

// Whose control unit signs: the business's KRA PIN and branch.
struct Branch
{
    QString tin;
    QString bhfId = QStringLiteral("00");
};

// KRA keeps the time of the shop (East Africa, UTC+3), as yyyyMMddHHmmss.
QString kraDateTime(const QString &storedIso);

// The saveTrnsSalesOsdc body of a stored sale, numbered `invoiceNumber`.
// Empty when there is no such sale.
QJsonObject saleDocument(Database &db, const QString &saleId, qint64 invoiceNumber, const Branch &branch);

// The body of a stored credit note, numbered `invoiceNumber`, against the
// invoice its sale was signed as.
QJsonObject creditNoteDocument(Database &db, const QString &creditNoteId, qint64 invoiceNumber,
    qint64 originalInvoiceNumber, const Branch &branch);

// Cents as KRA's amounts: shillings with two decimals.
double amount(qint64 cents);
qint64 cents(double amount);

} // namespace tendaro::service::etims
