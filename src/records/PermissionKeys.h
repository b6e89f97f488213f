#pragma once

#include <QJsonValue>
#include <QStringList>

namespace tendaro {

// The permission keys the till knows, as the service names them. Screens ask
// PermissionsProvider::can() with these; the service decides who holds them.
namespace permission {
inline constexpr auto kCreateSale = "createSale";
inline constexpr auto kReadProducts = "readProducts";
inline constexpr auto kUpdateProduct = "updateProduct";
inline constexpr auto kCreateProduct = "createProduct";
inline constexpr auto kDeleteProduct = "deleteProduct";
inline constexpr auto kReadProcurement = "readProcurement";
inline constexpr auto kManageProcurement = "manageProcurement";
inline constexpr auto kApproveProcurement = "approveProcurement";
inline constexpr auto kViewOwnReports = "viewOwnReports";
inline constexpr auto kManageTeam = "manageTeam";
// A line or cart discount, within the percent the business allows the role.
inline constexpr auto kGiveDiscount = "giveDiscount";
// A line's price other than the product's; below it, held to the same limit.
inline constexpr auto kOverridePrice = "overridePrice";
inline constexpr auto kRefundSale = "refundSale";
// Letting the business's members take a till over by PIN.
inline constexpr auto kEnrolTill = "enrolTill";
inline constexpr auto kViewActivity = "viewActivity";
// Voiding a sale of the open shift; opening the cash drawer with no sale.
inline constexpr auto kVoidSale = "voidSale";
inline constexpr auto kOpenDrawer = "openDrawer";
} // namespace permission

// Every key above, in that order.
const QStringList &knownPermissionKeys();

// Permission keys from a server list: text entries as they are, objects by
// their code, else name, else key, else permission; empty ones dropped.
QStringList permissionKeysFromJson(const QJsonValue &source);

} // namespace tendaro
