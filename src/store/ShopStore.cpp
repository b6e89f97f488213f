#include "ShopStore.h"

#include "records/Error.h"

#include <QCoreApplication>

namespace tendaro {

ShopStore::~ShopStore() = default;

namespace {
[[noreturn]] void noQueue() { throw Error(QCoreApplication::translate("ShopStore", "Only this till's own store keeps a sync queue.")); }
[[noreturn]] void noZReports()
{
    throw Error(QCoreApplication::translate("ShopStore", "X and Z reports are kept on the till that made the sales."));
}
} // namespace

QCoro::Task<ZReport> ShopStore::xReport(ZCash cash, QString issuedBy)
{
    Q_UNUSED(cash);
    Q_UNUSED(issuedBy);
    noZReports();
    co_return {};
}

QCoro::Task<ZReport> ShopStore::issueZReport(ZCash cash, QString issuedBy)
{
    Q_UNUSED(cash);
    Q_UNUSED(issuedBy);
    noZReports();
    co_return {};
}

QCoro::Task<QList<StoredZReport>> ShopStore::listZReports()
{
    noZReports();
    co_return {};
}

QCoro::Task<int> ShopStore::recordZReportPrint(QString clientLocalId)
{
    Q_UNUSED(clientLocalId);
    noZReports();
    co_return 0;
}

QCoro::Task<> ShopStore::setAside(qint64 outboxId)
{
    Q_UNUSED(outboxId);
    noQueue();
    co_return;
}

QCoro::Task<> ShopStore::sendAgain(qint64 setAsideId)
{
    Q_UNUSED(setAsideId);
    noQueue();
    co_return;
}

QCoro::Task<QByteArray> ShopStore::setAsideJson()
{
    noQueue();
    co_return {};
}

} // namespace tendaro
