#pragma once

#include "records/MpesaRequest.h"
#include "records/ActivityLog.h"
#include "records/CreditNote.h"
#include "records/EtimsSetup.h"
#include "records/HeldCart.h"
#include "records/ImportFile.h"
#include "records/ListHelpers.h"
#include "records/ListQuery.h"
#include "records/Records.h"
#include "records/RefundMath.h"
#include "records/SaleInput.h"
#include "records/ZReport.h"
#include "SyncQueue.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tendaro {

// The one way screens read and write shop data. LocalShopStore answers from
// the till's database and queues changes for synchronisation; RemoteShopStore
// sends everything to the server. Both return the same records and fail with
// NeedsConnectionError, ApiError or Error.
//
// Arguments are taken by value: the operations are coroutines and must not
// hold references into the caller's frame.
class ShopStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    using QObject::QObject;
    ~ShopStore() override;

    // "local" or "http": screens show synchronisation controls for "local".
    virtual QString kind() const = 0;

    // Products. Inputs and changes use the record's wire field names.
    virtual QCoro::Task<Page<Product>> listProducts(ListQuery query) = 0; // filters: category, low_stock
    virtual QCoro::Task<QList<Product>> lookupProducts(QString text, LookupOptions options) = 0;
    virtual QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) = 0;
    virtual QCoro::Task<Product> createProduct(QJsonObject input) = 0;
    virtual QCoro::Task<Product> updateProduct(QString id, QJsonObject changes) = 0;
    virtual QCoro::Task<Product> setStock(QString id, double stockQty) = 0;
    virtual QCoro::Task<> deleteProduct(QString id) = 0;

    // Categories.
    virtual QCoro::Task<Page<Category>> listCategories(ListQuery query) = 0;
    virtual QCoro::Task<QList<Category>> lookupCategories(QString text, LookupOptions options) = 0;
    virtual QCoro::Task<Category> createCategory(QString name) = 0;
    virtual QCoro::Task<> renameCategory(QString id, QString name) = 0;
    // reassignTo: the category that takes over the deleted one's products.
    virtual QCoro::Task<> deleteCategory(QString id, std::optional<QString> reassignTo) = 0;
    virtual QCoro::Task<ImportSummary> importProducts(ImportFile file) = 0;

    // Customers.
    virtual QCoro::Task<Page<Customer>> listCustomers(ListQuery query) = 0; // filter: has_balance
    virtual QCoro::Task<QList<Customer>> lookupCustomers(QString text, LookupOptions options) = 0;
    virtual QCoro::Task<Customer> createCustomer(QJsonObject input) = 0;
    virtual QCoro::Task<Customer> updateCustomer(QString id, QJsonObject changes) = 0;
    virtual QCoro::Task<> recordPayment(
        QString customerId, QString amount, QString paymentMethod, std::optional<QString> notes)
        = 0;

    // Sales.
    virtual QCoro::Task<Page<Sale>> listSales(ListQuery query) = 0; // filters: start, end, payment_method
    virtual QCoro::Task<Sale> createSale(SaleInput input) = 0;
    // The reason goes into the activity log of a till that keeps one.
    virtual QCoro::Task<> voidSale(QString id, QString reason = {}) = 0;
    // The products sold most, by quantity, in the sales this store keeps
    // from the last days, most first, at most limit; none by default (a
    // store that keeps no sales of its own).
    virtual QCoro::Task<QList<Product>> bestSellers(int days, int limit)
    {
        Q_UNUSED(days);
        Q_UNUSED(limit);
        co_return {};
    }

    // A sale of the current business that a payment with this reference
    // paid, as far as this store knows; none by default.
    virtual QCoro::Task<std::optional<Sale>> saleWithPaymentReference(QString reference)
    {
        Q_UNUSED(reference);
        co_return std::nullopt;
    }

    // Refunds: credit notes against a sale, kept by the till's own store.
    // A sale by its receipt number, id or client id (a scanned receipt).
    virtual QCoro::Task<std::optional<Sale>> findSale(QString numberOrId);
    // Its lines with what every credit note known here took of each,
    // those not yet sent included.
    virtual QCoro::Task<QList<ReturnableLine>> returnableLines(QString saleKey);
    // Saved with the stock it puts back and its outbox row in one
    // transaction, numbered in the receipt series; refused (Error) when a
    // line would give back more than remains or the tenders do not add up.
    virtual QCoro::Task<CreditNote> createCreditNote(CreditNoteInput input);
    virtual QCoro::Task<QList<CreditNote>> creditNotesOf(QString saleKey);
    // Newest first; search as for sales.
    virtual QCoro::Task<Page<CreditNote>> listCreditNotes(ListQuery query);

    // X and Z reports of the sales this till made; only the till's own
    // store keeps them. The X report is the day so far and changes nothing.
    // The Z report closes the day: numbered, kept unchanged and sent to the
    // service; a second one on the same day is refused.
    virtual QCoro::Task<ZReport> xReport(ZCash cash, QString issuedBy);
    virtual QCoro::Task<ZReport> issueZReport(ZCash cash, QString issuedBy);
    // Newest first.
    virtual QCoro::Task<QList<StoredZReport>> listZReports();
    // Counts a print of the Z report; gives how many came before it, so
    // that any print after the first says it is a copy.
    virtual QCoro::Task<int> recordZReportPrint(QString clientLocalId);

    // The number the service gave this till in the current business, which
    // its receipt numbers start with; nothing until it has one, and nothing
    // for a store that keeps no sales of its own.
    virtual std::optional<int> tillNumber() const { return std::nullopt; }

    // The cash drawer was opened with no sale; a till that keeps an activity
    // log writes it there.
    virtual void recordDrawerOpen() {}

    // Till shifts.
    virtual QCoro::Task<std::optional<Shift>> currentShift() = 0;
    virtual QCoro::Task<Shift> openShift(QString openingFloat, QString notes) = 0;
    virtual QCoro::Task<Shift> closeShift(QString shiftId, QString closingCash, QString notes) = 0;

    // Expenses.
    virtual QCoro::Task<Page<Expense>> listExpenses(ListQuery query) = 0; // filters: category, start, end
    virtual QCoro::Task<Expense> createExpense(QJsonObject input) = 0;
    virtual QCoro::Task<Expense> updateExpense(QString id, QJsonObject changes) = 0;
    virtual QCoro::Task<> deleteExpense(QString id) = 0;

    // Suppliers.
    virtual QCoro::Task<Page<Supplier>> listSuppliers(ListQuery query) = 0; // filter: status
    virtual QCoro::Task<QList<Supplier>> lookupSuppliers(QString text, LookupOptions options) = 0;
    virtual QCoro::Task<Supplier> createSupplierDraft(QJsonObject input) = 0;
    // action: "submit", "approve" or "suspend".
    virtual QCoro::Task<> supplierAction(QString id, QString action, std::optional<QString> reason) = 0;

    // Purchasing. Lines, bodies and inputs pass through to the server unchanged.
    virtual QCoro::Task<Page<Requisition>> listRequisitions(ListQuery query) = 0; // filter: status
    virtual QCoro::Task<Requisition> createRequisition(QString title, QJsonArray lines) = 0;
    virtual QCoro::Task<> submitRequisition(QString id) = 0;
    virtual QCoro::Task<> decideRequisition(QString id, QString decision, std::optional<QString> note) = 0;
    // filters: status, supplier_id, sourcing
    virtual QCoro::Task<Page<PurchaseOrder>> listOrders(ListQuery query) = 0;
    // sourcing: kDirectPurchase unless the screen chose otherwise.
    virtual QCoro::Task<PurchaseOrder> createOrder(QString supplierId, QString sourcing, QJsonArray lines) = 0;
    virtual QCoro::Task<> orderAction(QString id, QString action, QJsonObject body) = 0;
    // filters: status, purchase_order_id
    virtual QCoro::Task<Page<Claim>> listClaims(ListQuery query) = 0;
    virtual QCoro::Task<Claim> createClaim(QJsonObject input) = 0;
    virtual QCoro::Task<> returnClaimStock(QString id) = 0;
    virtual QCoro::Task<Page<Rfq>> listRfqs(ListQuery query) = 0; // filter: status
    virtual QCoro::Task<Rfq> createRfq(QString title, QJsonArray lines) = 0;
    virtual QCoro::Task<> publishRfq(QString id) = 0;

    // Team.
    virtual QCoro::Task<Page<Member>> listMembers(ListQuery query) = 0;
    virtual QCoro::Task<> updateMemberRole(QString id, QString role) = 0;
    // action: "suspend" or "activate".
    virtual QCoro::Task<> setMemberStatus(QString id, QString action) = 0;
    // Clears a member's till PIN, always on the service; a store that cannot
    // reach it refuses with NeedsConnectionError.
    virtual QCoro::Task<> clearMemberPin(QString id);
    virtual QCoro::Task<> inviteMember(QString phoneNumber, QString role) = 0;
    virtual QCoro::Task<QList<Invitation>> listInvitations() = 0;
    // action: "accept", "decline" or "cancel".
    virtual QCoro::Task<> invitationAction(QString id, QString action) = 0;
    // The activity log of every till, always on the service; a store that
    // cannot reach it refuses with NeedsConnectionError.
    virtual QCoro::Task<ActivityPage> listActivity(ActivityQuery query);
    virtual QCoro::Task<QByteArray> activityCsv(ActivityQuery query);
    // The business's tills, to name them in the log; on the service too.
    virtual QCoro::Task<QList<QJsonObject>> listTills();

    // The business's own settings (name, contact, KRA PIN, VAT, M-Pesa
    // numbers, discount limits), always on the server.
    virtual QCoro::Task<Business> updateBusiness(QString id, QJsonObject changes) = 0;

    // KRA's invoices of the business's sales and credit notes, as far as this
    // store keeps them: how many wait for KRA and which it refused, from what
    // the pulls brought. Nothing by default (a store that keeps no sales).
    virtual QCoro::Task<EtimsSummary> etimsSummary() { co_return EtimsSummary{}; }
    // Always on the service: a refused sale or credit note ("sale" or
    // "credit_note", by its service id) sent to KRA again, answering its new
    // state; the business's eTIMS settings, their save and a test of the
    // connection to KRA.
    virtual QCoro::Task<EtimsStatus> resendEtimsDocument(QString kind, QString id);
    virtual QCoro::Task<EtimsSetup> etimsSetup();
    virtual QCoro::Task<EtimsSetup> saveEtimsSetup(EtimsSetup setup);
    virtual QCoro::Task<EtimsTestResult> testEtims();

    // Reports and permissions, always from the server. A report answers an
    // object or a list (sales by day, top products), as the server sent it.
    virtual QCoro::Task<QJsonValue> report(QString name, std::optional<QString> start, std::optional<QString> end) = 0;
    virtual QCoro::Task<QStringList> myPermissions() = 0;

    // M-Pesa through the service, always online (NeedsConnectionError
    // without it); see ApiCatalogue.
    virtual QCoro::Task<MpesaRequest> requestMpesaPayment(QString sale, QString phone, QString amount);
    virtual QCoro::Task<MpesaRequest> mpesaRequest(QString id, bool check);
    virtual QCoro::Task<QList<MpesaPayment>> mpesaPayments(bool unclaimedOnly);
    virtual QCoro::Task<MpesaPayment> claimMpesaPayment(QString transId, QString sale);

    // Synchronisation. The remote store answers 0, nothing, and does nothing.
    virtual QCoro::Task<int> pendingCount() = 0;
    virtual QCoro::Task<std::optional<QString>> lastSyncedAt() = 0;
    virtual QCoro::Task<> sync() = 0;

    // The sync queue, for the till's own store; the remote store has none.
    // When the oldest change still waiting was made; nothing when none waits.
    virtual QCoro::Task<std::optional<QString>> oldestPendingAt() { co_return std::nullopt; }
    virtual QCoro::Task<SyncQueueState> syncQueue() { co_return SyncQueueState{}; }
    // Moves the first waiting change, refused by the server, out of the
    // outbox to the set-aside list, so the changes after it can go.
    virtual QCoro::Task<> setAside(qint64 outboxId);
    // Puts a set-aside change back at the end of the outbox, with the
    // idempotency key it was sent with before.
    virtual QCoro::Task<> sendAgain(qint64 setAsideId);
    // Every set-aside change of the current business as a JSON document.
    virtual QCoro::Task<QByteArray> setAsideJson();

    // Carts put aside at the till. The till's own store keeps them in its
    // database; any other keeps them in memory for the session.
    virtual QCoro::Task<HeldCart> holdCart(HeldCart cart);
    // The business's held carts, oldest first.
    virtual QCoro::Task<QList<HeldCart>> heldCarts();
    // Takes the cart out to be sold: nothing when it is gone (another till
    // took it). Throws NeedsConnectionError when it cannot be claimed now.
    virtual QCoro::Task<std::optional<HeldCart>> resumeHeldCart(QString id);
    virtual QCoro::Task<> discardHeldCart(QString id);
    // The product a held line was made of, as the store has it now; nothing
    // when it is gone. `name` helps a store that finds products by text.
    virtual QCoro::Task<std::optional<Product>> heldProduct(QString id, QString name);
    // Whether the business shares held carts between its tills (its
    // share_held_sales); only the till's own store does anything with it.
    virtual void setShareHeldCarts(bool share) { Q_UNUSED(share); }

Q_SIGNALS:
    // While a first synchronisation brings a large catalogue in, page by page;
    // (-1, -1) when it ends. productsTotal is -1 when not known.
    void catalogueArriving(int productsIn, int productsTotal);
    // Held carts came or went other than by this till's hand (a pull).
    void heldCartsChanged();
    // A cart this till resumed offline had been taken by another till first.
    void heldCartTaken(const QString &name);

private:
    QList<HeldCart> m_held;
};

} // namespace tendaro
