#pragma once

#include "ApiClient.h"
#include "records/MpesaRequest.h"
#include "records/ActivityLog.h"
#include "records/ImportFile.h"
#include "records/ListHelpers.h"
#include "records/CreditNote.h"
#include "records/EtimsSetup.h"
#include "records/HeldCart.h"
#include "records/ListQuery.h"
#include "records/Records.h"
#include "records/SaleInput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace tendaro {

// The unread count and the items of one notification page, as the server sent them.
struct NotificationPage
{
    QJsonArray items;
    int unread_count = 0;
};

// The service's number for one till of a business, and one past the highest
// receipt and Z report numbers it has seen from it.
struct TillRegistration
{
    int number = 0; // 0: the answer named none
    qint64 receipt_next = 1;
    qint64 z_next = 1;
};

// Every call the terminal makes to the service, under its operation name.
// Bodies carry exactly the listed fields; answers are unwrapped and normalised.
class ApiCatalogue
{
public:
    explicit ApiCatalogue(ApiClient &client) : m_client(client) {}
    ApiClient &client() const { return m_client; }

    // Authentication. Answers are the unwrapped bodies (tokens and user).
    QCoro::Task<QJsonObject> login(QString phone, QString password);
    QCoro::Task<QJsonObject> registerAccount(QString fullName, QString phone, QString email, QString password);
    QCoro::Task<QJsonObject> verifyRegistration(QString phone, QString otp);
    QCoro::Task<QJsonObject> resendRegistrationOtp(QString phone);
    QCoro::Task<> logout(QString refreshToken);
    QCoro::Task<> deactivateAccount(std::optional<QString> refreshToken);
    QCoro::Task<User> me();

    // Businesses and permissions.
    QCoro::Task<QList<Business>> businesses();
    QCoro::Task<Business> createBusiness(QJsonObject fields);
    // Only the fields given change; the answer is the whole business.
    QCoro::Task<Business> updateBusiness(QString id, QJsonObject fields);
    QCoro::Task<QStringList> myPermissions();
    // The permission answer in any of its shapes, as a list of codes.
    static QStringList permissionCodes(const QJsonValue &body);

    // Products and categories.
    QCoro::Task<Page<Product>> listProducts(ListQuery query);
    QCoro::Task<QList<Product>> lookupProducts(QString text, LookupOptions options);
    // Nothing on any failure: an unknown code is not an error at the till.
    QCoro::Task<std::optional<Product>> barcode(QString code);
    QCoro::Task<Product> createProduct(QJsonObject fields);
    QCoro::Task<Product> updateProduct(QString id, QJsonObject fields);
    QCoro::Task<Product> setStock(QString id, double stockQty);
    QCoro::Task<> deleteProduct(QString id);
    QCoro::Task<Page<Category>> listCategories(ListQuery query);
    QCoro::Task<QList<Category>> lookupCategories(QString text, LookupOptions options);
    QCoro::Task<Category> createCategory(QString name);
    QCoro::Task<> renameCategory(QString id, QString name);
    QCoro::Task<> deleteCategory(QString id, std::optional<QString> reassignTo);
    QCoro::Task<ImportSummary> importProducts(ImportFile file);

    // Customers.
    QCoro::Task<Page<Customer>> listCustomers(ListQuery query);
    QCoro::Task<QList<Customer>> lookupCustomers(QString text, LookupOptions options);
    QCoro::Task<Customer> createCustomer(QJsonObject fields);
    QCoro::Task<Customer> updateCustomer(QString id, QJsonObject fields);
    QCoro::Task<> recordPayment(QString customerId, QString amount, QString paymentMethod, std::optional<QString> notes);

    // Sales and shifts.
    QCoro::Task<Page<Sale>> listSales(ListQuery query);
    QCoro::Task<Sale> createSale(SaleInput input);
    QCoro::Task<> voidSale(QString id);
    // Credit notes: every one the service keeps (search by either receipt number), or a sale's.
    QCoro::Task<Page<CreditNote>> listCreditNotes(ListQuery query);
    QCoro::Task<QList<CreditNote>> creditNotesOf(QString saleId);
    QCoro::Task<std::optional<Shift>> currentShift();
    QCoro::Task<Shift> openShift(QString openingFloat, QString notes);
    QCoro::Task<Shift> closeShift(QString id, QString closingCash, QString notes);
    // The same device id always gets the same number in a business.
    QCoro::Task<TillRegistration> registerTill(QString deviceId);
    // Lets the business's members take this till over by PIN; the signed-in
    // account's password is asked again.
    QCoro::Task<> enrolTill(QString deviceId, QString password);
    // The members who may take the till over, their PIN hashes and the lock
    // rules; 403 TILL_NOT_ENROLLED once the till's enrolment has ended.
    QCoro::Task<QJsonObject> tillPins(QString deviceId);

    // M-Pesa through the service: a payment request to the customer's phone
    // for the sale in progress (its client id), its state (check: ask M-Pesa
    // again), the payments to the shop's number of the last day, and taking
    // one for a sale (ApiError 409 when another sale has it).
    QCoro::Task<MpesaRequest> requestMpesaPayment(QString sale, QString phone, QString amount);
    QCoro::Task<MpesaRequest> mpesaRequest(QString id, bool check);
    QCoro::Task<QList<MpesaPayment>> mpesaPayments(bool unclaimedOnly);
    QCoro::Task<MpesaPayment> claimMpesaPayment(QString transId, QString sale);

    // Expenses.
    QCoro::Task<Page<Expense>> listExpenses(ListQuery query);
    QCoro::Task<Expense> createExpense(QJsonObject input);
    QCoro::Task<Expense> updateExpense(QString id, QJsonObject fields);
    QCoro::Task<> deleteExpense(QString id);

    // Purchasing: every POST carries a fresh idempotency key.
    QCoro::Task<Page<Supplier>> listSuppliers(ListQuery query);
    QCoro::Task<QList<Supplier>> lookupSuppliers(QString text, LookupOptions options);
    QCoro::Task<Supplier> createSupplierDraft(QJsonObject fields);
    QCoro::Task<> supplierAction(QString id, QString action, std::optional<QString> reason);
    QCoro::Task<Page<Requisition>> listRequisitions(ListQuery query);
    QCoro::Task<Requisition> createRequisition(QString title, QJsonArray lines);
    QCoro::Task<> submitRequisition(QString id);
    QCoro::Task<> decideRequisition(QString id, QString decision, std::optional<QString> note);
    QCoro::Task<Page<PurchaseOrder>> listOrders(ListQuery query);
    QCoro::Task<PurchaseOrder> createOrder(QString supplierId, QString sourcing, QJsonArray lines);
    QCoro::Task<> orderAction(QString id, QString action, QJsonObject body);
    QCoro::Task<Page<Claim>> listClaims(ListQuery query);
    QCoro::Task<Claim> createClaim(QJsonObject input);
    QCoro::Task<> returnClaimStock(QString id);
    QCoro::Task<Page<Rfq>> listRfqs(ListQuery query);
    QCoro::Task<Rfq> createRfq(QString title, QJsonArray lines);
    QCoro::Task<> publishRfq(QString id);

    // Members and invitations of the chosen business.
    QCoro::Task<Page<Member>> listMembers(ListQuery query);
    QCoro::Task<> updateMemberRole(QString id, QString role);
    QCoro::Task<> setMemberStatus(QString id, QString action);
    // Clears a member's till PIN; they set a new one before using a till by PIN.
    QCoro::Task<> clearMemberPin(QString id);
    QCoro::Task<> inviteMember(QString phoneNumber, QString role);
    // The signed-in member's own till PIN (4 to 6 digits, as text).
    QCoro::Task<> setMyPin(QString pin);
    QCoro::Task<QList<Invitation>> listInvitations();
    QCoro::Task<> invitationAction(QString id, QString action);
    // The activity log of the chosen business (viewActivity), and the same
    // rows, every page, as the service's CSV file.
    QCoro::Task<ActivityPage> listActivity(ActivityQuery query);
    QCoro::Task<QByteArray> activityCsv(ActivityQuery query);
    static QueryItems activityParameters(const ActivityQuery &query, bool paged);
    // The business's tills (viewActivity): device_id, number, enrolled,
    // enrolled_at, enrolled_by_name, last_activity_at.
    QCoro::Task<QList<QJsonObject>> listTills();

    // KRA's eTIMS of the chosen business: its settings, kept on the service
    // and seen and changed by the owner only; a test of its connection; and
    // a refused sale or credit note ("sale" or "credit_note") sent again,
    // answering the document's new state.
    QCoro::Task<EtimsSetup> etimsSetup();
    QCoro::Task<EtimsSetup> saveEtimsSetup(EtimsSetup setup);
    QCoro::Task<EtimsTestResult> testEtims();
    QCoro::Task<EtimsStatus> resendEtimsDocument(QString kind, QString id);

    // Reports: the unwrapped body as it is.
    QCoro::Task<QJsonValue> report(QString name, std::optional<QString> start, std::optional<QString> end);

    // Legal documents ("terms" or "privacy"): unwrapped bodies.
    QCoro::Task<QJsonObject> legalDocument(QString kind, std::optional<QString> version);
    QCoro::Task<QJsonObject> legalStatus(QString kind);
    QCoro::Task<> acceptLegal(QString kind, QString version, QString platform, QString appVersion);

    // Notifications.
    QCoro::Task<NotificationPage> notifications(int pageSize = 50);
    QCoro::Task<int> unreadNotificationCount();
    QCoro::Task<> markNotificationRead(QString id);
    QCoro::Task<> markAllNotificationsRead();
    QCoro::Task<> dismissNotification(QString id);
    QCoro::Task<> clearNotifications();

    // Synchronisation: raw bodies.
    static constexpr auto kSyncEntityTypes = "product,customer,sale,expense,supplier,requisition,purchase_order,rfq,credit_note";
    // limit > 0 asks for a page of at most that many records; a service that
    // does not page answers everything at once, as without it.
    QCoro::Task<QJsonValue> pull(QString since, int limit = 0);
    QCoro::Task<QJsonValue> syncStatus();
    QCoro::Task<QJsonValue> push(QString entity, QJsonObject change, HeaderItems headers = {});

    // Held carts shared between the shop's tills: those still held, and the
    // claim of one (nothing when another till had it: HELD_SALE_GONE).
    QCoro::Task<QList<HeldCart>> heldSales();
    QCoro::Task<std::optional<HeldCart>> resumeHeldSale(QString id, QString tillDevice);
    QCoro::Task<> discardHeldSale(QString id);

private:
    QString businessPath() const;

    ApiClient &m_client;
};

} // namespace tendaro
