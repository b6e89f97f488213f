#pragma once

#include "records/ZReport.h"

#include <QList>
#include <QString>

namespace tendaro {

class LocalDatabase;

// The till's X and Z reports over its database: the figures of the sales it
// made since its last Z, and the Zs it issued, each stored with its outbox
// row in one transaction and never changed after.
class ZReportBook
{
public:
    explicit ZReportBook(LocalDatabase &db)
        : m_db(db)
    {
    }

    // The next Z's figures as they stand; writes nothing and takes no number.
    ZReport preview(const QString &businessId, const ZCash &cash, const QString &issuedBy);
    // Throws Error when the till already issued one for today.
    ZReport issue(const QString &businessId, const ZCash &cash, const QString &issuedBy);
    QList<StoredZReport> list(const QString &businessId);
    // How many prints came before this one.
    int recordPrint(const QString &businessId, const QString &clientLocalId);

private:
    ZReport draft(const QString &businessId, const ZCash &cash, const QString &issuedBy);

    LocalDatabase &m_db;
};

} // namespace tendaro
