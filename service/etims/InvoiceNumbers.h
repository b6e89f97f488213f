#pragma once

#include <QString>

namespace tendaro::service {
class Database;
}

namespace tendaro::service::etims {

enum class DocumentKind { Sale, CreditNote };

// The KRA invoice number of a sale or credit note: the one it was given, or
// the branch's next, with no gap and none given twice, whichever process of
// the service asks. Joins the caller's transaction or runs in one of its own;
// a rolled-back transaction gives its number back.
qint64 invoiceNumber(
    Database &db, const QString &businessId, const QString &branchId, DocumentKind kind, const QString &documentId);

} // namespace tendaro::service::etims
