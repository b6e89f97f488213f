#pragma once

#include "ShopStore.h"

namespace tendaro {

class ApiCatalogue;

// The store outside the desktop host: every operation goes straight to the
// service. Nothing is kept, queued or synchronised.
class RemoteShopStore final : public ShopStore
{
    Q_OBJECT

public:
    explicit RemoteShopStore(ApiCatalogue &api, QObject *parent = nullptr);

    QString kind() const override { return QStringLiteral("http"); }

    QCoro::Task<Page<Product>> listProducts(ListQuery query) override;
    QCoro::Task<QList<Product>> lookupProducts(QString text, LookupOptions options) override;
    QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) override;
    QCoro::Task<Product> createProduct(QJsonObject input) override;
    QCoro::Task<Product> updateProduct(QString id, QJsonObject changes) override;
    QCoro::Task<Product> setStock(QString id, double stockQty) override;
    QCoro::Task<> deleteProduct(QString id) override;
    QCoro::Task<Page<Category>> listCategories(ListQuery query) override;
    QCoro::Task<QList<Category>> lookupCategories(QString text, LookupOptions options) override;
    QCoro::Task<Category> createCategory(QString name) override;
    QCoro::Task<> renameCategory(QString id, QString name) override;
    QCoro::Task<> deleteCategory(QString id, std::optional<QString> reassignTo) override;
    QCoro::Task<ImportSummary> importProducts(ImportFile file) override;
    QCoro::Task<Page<Customer>> listCustomers(ListQuery query) override;
    QCoro::Task<QList<Customer>> lookupCustomers(QString text, LookupOptions options) override;
    QCoro::Task<Customer> createCustomer(QJsonObject input) override;
    QCoro::Task<Customer> updateCustomer(QString id, QJsonObject changes) override;
    QCoro::Task<> recordPayment(QString customerId, QString amount, QString paymentMethod, std::optional<QString> notes) override;
    QCoro::Task<Page<Sale>> listSales(ListQuery query) override;
    // Credit notes are made on a till; the service's can still be read.
    QCoro::Task<QList<CreditNote>> creditNotesOf(QString saleKey) override;
    QCoro::Task<Page<CreditNote>> listCreditNotes(ListQuery query) override;
    QCoro::Task<Sale> createSale(SaleInput input) override;
    QCoro::Task<> voidSale(QString id, QString reason = {}) override;
    QCoro::Task<std::optional<Shift>> currentShift() override;
    QCoro::Task<Shift> openShift(QString openingFloat, QString notes) override;
    QCoro::Task<Shift> closeShift(QString shiftId, QString closingCash, QString notes) override;
    QCoro::Task<Page<Expense>> listExpenses(ListQuery query) override;
    QCoro::Task<Expense> createExpense(QJsonObject input) override;
    QCoro::Task<Expense> updateExpense(QString id, QJsonObject changes) override;
    QCoro::Task<> deleteExpense(QString id) override;
    QCoro::Task<Page<Supplier>> listSuppliers(ListQuery query) override;
    QCoro::Task<QList<Supplier>> lookupSuppliers(QString text, LookupOptions options) override;
    QCoro::Task<Supplier> createSupplierDraft(QJsonObject input) override;
    QCoro::Task<> supplierAction(QString id, QString action, std::optional<QString> reason) override;
    QCoro::Task<Page<Requisition>> listRequisitions(ListQuery query) override;
    QCoro::Task<Requisition> createRequisition(QString title, QJsonArray lines) override;
    QCoro::Task<> submitRequisition(QString id) override;
    QCoro::Task<> decideRequisition(QString id, QString decision, std::optional<QString> note) override;
    QCoro::Task<Page<PurchaseOrder>> listOrders(ListQuery query) override;
    QCoro::Task<PurchaseOrder> createOrder(QString supplierId, QString sourcing, QJsonArray lines) override;
    QCoro::Task<> orderAction(QString id, QString action, QJsonObject body) override;
    QCoro::Task<Page<Claim>> listClaims(ListQuery query) override;
    QCoro::Task<Claim> createClaim(QJsonObject input) override;
    QCoro::Task<> returnClaimStock(QString id) override;
    QCoro::Task<Page<Rfq>> listRfqs(ListQuery query) override;
    QCoro::Task<Rfq> createRfq(QString title, QJsonArray lines) override;
    QCoro::Task<> publishRfq(QString id) override;
    QCoro::Task<Page<Member>> listMembers(ListQuery query) override;
    QCoro::Task<> updateMemberRole(QString id, QString role) override;
    QCoro::Task<> setMemberStatus(QString id, QString action) override;
    QCoro::Task<> inviteMember(QString phoneNumber, QString role) override;
    QCoro::Task<QList<Invitation>> listInvitations() override;
    QCoro::Task<> invitationAction(QString id, QString action) override;
    QCoro::Task<> clearMemberPin(QString id) override;
    QCoro::Task<ActivityPage> listActivity(ActivityQuery query) override;
    QCoro::Task<QByteArray> activityCsv(ActivityQuery query) override;
    QCoro::Task<QList<QJsonObject>> listTills() override;
    QCoro::Task<QJsonValue> report(QString name, std::optional<QString> start, std::optional<QString> end) override;
    QCoro::Task<QStringList> myPermissions() override;
    QCoro::Task<MpesaRequest> requestMpesaPayment(QString sale, QString phone, QString amount) override;
    QCoro::Task<MpesaRequest> mpesaRequest(QString id, bool check) override;
    QCoro::Task<QList<MpesaPayment>> mpesaPayments(bool unclaimedOnly) override;
    QCoro::Task<MpesaPayment> claimMpesaPayment(QString transId, QString sale) override;
    QCoro::Task<Business> updateBusiness(QString id, QJsonObject changes) override;
    QCoro::Task<EtimsStatus> resendEtimsDocument(QString kind, QString id) override;
    QCoro::Task<EtimsSetup> etimsSetup() override;
    QCoro::Task<EtimsSetup> saveEtimsSetup(EtimsSetup setup) override;
    QCoro::Task<EtimsTestResult> testEtims() override;
    QCoro::Task<int> pendingCount() override;
    QCoro::Task<std::optional<QString>> lastSyncedAt() override;
    QCoro::Task<> sync() override;

private:
    ApiCatalogue &m_api;
};

} // namespace tendaro
