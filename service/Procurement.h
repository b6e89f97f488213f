/*
 * Turns purchasing rows into JSON for other code; the shared order query supplies the
 * supplier_name its builder reads.
 */
#pragma once

#include "ServiceCore.h"

namespace tendaro::service {

QJsonObject requisitionJson(ServiceCore &core, const QVariantMap &row);
QJsonObject purchaseOrderJson(ServiceCore &core, const QVariantMap &row);
QJsonObject rfqJson(ServiceCore &core, const QVariantMap &row);

extern const QString kPurchaseOrderSelect;

} // namespace tendaro::service
