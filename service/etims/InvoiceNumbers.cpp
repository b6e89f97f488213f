#include "InvoiceNumbers.h"

#include "Database.h"

#include <QDateTime>

namespace tendaro::service::etims {

qint64 invoiceNumber(
    Database &db, const QString &businessId, const QString &branchId, DocumentKind kind, const QString &documentId)
{
    const QString kindText = kind == DocumentKind::Sale ? QStringLiteral("sale") : QStringLiteral("credit_note");
    return inTransaction(db, [&] {
        db.exec(
            QStringLiteral("INSERT INTO etims_invoice_numbers (business_id, branch_id, last_number) VALUES ($1, $2, 0) "
                           "ON CONFLICT (business_id, branch_id) DO NOTHING"),
            {businessId, branchId});
        // The branch's row stays locked to the end of the transaction, so the
        // look for an earlier number and the taking of the next are one step.
        const qint64 last
            = db.value(QStringLiteral(
                           "SELECT last_number FROM etims_invoice_numbers WHERE business_id = $1 AND branch_id = $2")
                        + db.forUpdate(),
                    {businessId, branchId})
                  .toLongLong();
        const QVariant given = db.value(
            QStringLiteral("SELECT invoice_number FROM etims_invoices WHERE document_kind = $1 AND document_id = $2"),
            {kindText, documentId});
        if (given.isValid() && !given.isNull())
            return given.toLongLong();
        const qint64 next = last + 1;
        db.exec(QStringLiteral(
                    "UPDATE etims_invoice_numbers SET last_number = $3 WHERE business_id = $1 AND branch_id = $2"),
            {businessId, branchId, next});
        db.exec(QStringLiteral("INSERT INTO etims_invoices (business_id, branch_id, invoice_number, document_kind, "
                               "document_id, numbered_at) "
                               "VALUES ($1, $2, $3, $4, $5, $6)"),
            {businessId, branchId, next, kindText, documentId,
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
        return next;
    });
}

} // namespace tendaro::service::etims
