#include "ShopStore.h"

#include "records/Error.h"

#include <QCoreApplication>

namespace tendaro {

ShopStore::~ShopStore() = default;

namespace {
[[noreturn]] void noQueue() { throw Error(QCoreApplication::translate("ShopStore", "Only this till's own store keeps a sync queue.")); }
} // namespace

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
