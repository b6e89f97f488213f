#pragma once

#include "store/ShopStore.h"
#include "records/Error.h"

namespace tendaro::testing {

// A store whose every operation fails with "not used"; tests override the few they need.
class StubShopStore : public ShopStore
{
public:
    QString kind() const override { return QStringLiteral("stub"); }

#define UNUSED_OP(ret, name, ...) \
    ret name(__VA_ARGS__) override { throw Error(QStringLiteral("not used")); }
    UNUSED_OP(QCoro::Task<Page<Product>>, listProducts, ListQuery)
    UNUSED_OP(QCoro::Task<QList<Product>>, lookupProducts, QString, LookupOptions)
    UNUSED_OP(QCoro::Task<std::optional<Product>>, getByBarcode, QString)
    UNUSED_OP(QCoro::Task<Product>, createProduct, QJsonObject)
    UNUSED_OP(QCoro::Task<Product>, updateProduct, QString, QJsonObject)
    UNUSED_OP(QCoro::Task<Product>, setStock, QString, double)
    UNUSED_OP(QCoro::Task<>, deleteProduct, QString)
    UNUSED_OP(QCoro::Task<Page<Category>>, listCategories, ListQuery)
    UNUSED_OP(QCoro::Task<QList<Category>>, lookupCategories, QString, LookupOptions)
    UNUSED_OP(QCoro::Task<Category>, createCategory, QString)
    UNUSED_OP(QCoro::Task<>, renameCategory, QString, QString)
    UNUSED_OP(QCoro::Task<>, deleteCategory, QString, std::optional<QString>)
    UNUSED_OP(QCoro::Task<ImportSummary>, importProducts, ImportFile)
    UNUSED_OP(QCoro::Task<Page<Customer>>, listCustomers, ListQuery)
    UNUSED_OP(QCoro::Task<QList<Customer>>, lookupCustomers, QString, LookupOptions)
    UNUSED_OP(QCoro::Task<Customer>, createCustomer, QJsonObject)
    UNUSED_OP(QCoro::Task<Customer>, updateCustomer, QString, QJsonObject)
    UNUSED_OP(QCoro::Task<>, recordPayment, QString, QString, QString, std::optional<QString>)
    UNUSED_OP(QCoro::Task<Page<Sale>>, listSales, ListQuery)
    UNUSED_OP(QCoro::Task<Sale>, createSale, SaleInput)
    UNUSED_OP(QCoro::Task<>, voidSale, QString, QString)
    UNUSED_OP(QCoro::Task<std::optional<Shift>>, currentShift)
    UNUSED_OP(QCoro::Task<Shift>, openShift, QString, QString)
    UNUSED_OP(QCoro::Task<Shift>, closeShift, QString, QString, QString)
    UNUSED_OP(QCoro::Task<Page<Expense>>, listExpenses, ListQuery)
    UNUSED_OP(QCoro::Task<Expense>, createExpense, QJsonObject)
    UNUSED_OP(QCoro::Task<Expense>, updateExpense, QString, QJsonObject)
    UNUSED_OP(QCoro::Task<>, deleteExpense, QString)
    UNUSED_OP(QCoro::Task<Page<Supplier>>, listSuppliers, ListQuery)
    UNUSED_OP(QCoro::Task<QList<Supplier>>, lookupSuppliers, QString, LookupOptions)
    UNUSED_OP(QCoro::Task<Supplier>, createSupplierDraft, QJsonObject)
    UNUSED_OP(QCoro::Task<>, supplierAction, QString, QString, std::optional<QString>)
    UNUSED_OP(QCoro::Task<Page<Requisition>>, listRequisitions, ListQuery)
    UNUSED_OP(QCoro::Task<Requisition>, createRequisition, QString, QJsonArray)
    UNUSED_OP(QCoro::Task<>, submitRequisition, QString)
    UNUSED_OP(QCoro::Task<>, decideRequisition, QString, QString, std::optional<QString>)
    UNUSED_OP(QCoro::Task<Page<PurchaseOrder>>, listOrders, ListQuery)
    UNUSED_OP(QCoro::Task<PurchaseOrder>, createOrder, QString, QString, QJsonArray)
    UNUSED_OP(QCoro::Task<>, orderAction, QString, QString, QJsonObject)
    UNUSED_OP(QCoro::Task<Page<Claim>>, listClaims, ListQuery)
    UNUSED_OP(QCoro::Task<Claim>, createClaim, QJsonObject)
    UNUSED_OP(QCoro::Task<>, returnClaimStock, QString)
    UNUSED_OP(QCoro::Task<Page<Rfq>>, listRfqs, ListQuery)
    UNUSED_OP(QCoro::Task<Rfq>, createRfq, QString, QJsonArray)
    UNUSED_OP(QCoro::Task<>, publishRfq, QString)
    UNUSED_OP(QCoro::Task<Page<Member>>, listMembers, ListQuery)
    UNUSED_OP(QCoro::Task<>, updateMemberRole, QString, QString)
    UNUSED_OP(QCoro::Task<>, setMemberStatus, QString, QString)
    UNUSED_OP(QCoro::Task<>, inviteMember, QString, QString)
    UNUSED_OP(QCoro::Task<QList<Invitation>>, listInvitations)
    UNUSED_OP(QCoro::Task<>, invitationAction, QString, QString)
    UNUSED_OP(QCoro::Task<QJsonValue>, report, QString, std::optional<QString>, std::optional<QString>)
    UNUSED_OP(QCoro::Task<QStringList>, myPermissions)
    UNUSED_OP(QCoro::Task<Business>, updateBusiness, QString, QJsonObject)
    UNUSED_OP(QCoro::Task<int>, pendingCount)
    UNUSED_OP(QCoro::Task<std::optional<QString>>, lastSyncedAt)
    UNUSED_OP(QCoro::Task<>, sync)
#undef UNUSED_OP
};

} // namespace tendaro::testing
