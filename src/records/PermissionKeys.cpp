#include "PermissionKeys.h"

#include "RecordFields.h"

#include <QJsonArray>

namespace tendaro {

const QStringList &knownPermissionKeys()
{
    using namespace permission;
    static const QStringList keys = [] {
        QStringList list;
        for (const char *key : {kCreateSale, kReadProducts, kUpdateProduct, kCreateProduct, kDeleteProduct, kReadProcurement,
                                kManageProcurement, kApproveProcurement, kViewOwnReports, kManageTeam, kGiveDiscount,
                                kOverridePrice, kRefundSale, kEnrolTill, kViewActivity, kVoidSale, kOpenDrawer})
            list << QLatin1String(key);
        return list;
    }();
    return keys;
}

QStringList permissionKeysFromJson(const QJsonValue &source)
{
    QStringList keys;
    // toArray() yields an empty array for anything that is not one, so the result is then empty.
    for (const QJsonValue &entry : source.toArray()) {
        QString key;
        if (entry.isString()) {
            key = entry.toString();
        } else if (entry.isObject()) {
            const QJsonObject object = entry.toObject();
            QJsonValue value;
            // Stops at the first non-empty field: {"code": "", "name": "view"} gives "view".
            for (const char *field : {"code", "name", "key", "permission"}) {
                value = object.value(QLatin1String(field));
                if (!detail::isEmptyValue(value))
                    break;
            }
            key = toText(value);
        }
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

} // namespace tendaro
