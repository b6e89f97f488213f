#pragma once

#include "records/ListQuery.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tendaro {

class ShopStore;

// A list operation of the store with its rows as plain maps (the record's
// wire fields), so lists, tables and exports treat every record alike.
using ListOperation = std::function<QCoro::Task<Page<QVariantMap>>(ListQuery)>;

// The store's list operation of that name ("listProducts", "listSuppliers"…);
// empty for a name the store does not have.
ListOperation storeListOperation(ShopStore *store, const QString &name);
QStringList storeListOperationNames();

} // namespace tendaro
