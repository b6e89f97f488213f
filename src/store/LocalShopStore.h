#pragma once

#include <functional>

#include "records/Activity.h"
#include "store/ShopStore.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace tendaro {

class ApiCatalogue;
class LocalDatabase;
class NetworkState;
class SqlBridge;
class SyncEngine;

// The store inside the desktop host: shop data lives in the till's SQLite
// database, every change is applied at once and queued in the outbox, and
// sync() sends the queue and pulls the server's changes. Purchasing
// documents are a read-only cache; server-only operations need a connection.
class LocalShopStore final : public ShopStore
{
    Q_OBJECT

public:
    static constexpr auto kDatabaseAddress = "sqlite:tendaro.db";

    // Opens tendaro.db through the bridge (WAL, full sync on commit), runs
    // the schema and gives the address to build the store over. Throws
    // SqlError when the file cannot be opened or the schema not applied.
    static QString openDatabase(SqlBridge &bridge);

    // The current business is read from the session at every operation.
    LocalShopStore(SqlBridge &bridge, QString address, ApiCatalogue &api, NetworkState &network,
                   QObject *parent = nullptr);
    ~LocalShopStore() override;

    QString kind() const override { return QStringLiteral("local"); }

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
    QCoro::Task<> recordPayment(QString customerId, QString amount, QString paymentMethod,
                                std::optional<QString> notes) override;

    QCoro::Task<Page<Sale>> listSales(ListQuery query) override;
    QCoro::Task<QList<Product>> bestSellers(int days, int limit) override;
    QCoro::Task<std::optional<Sale>> saleWithPaymentReference(QString reference) override;
    QCoro::Task<Sale> createSale(SaleInput input) override;
    QCoro::Task<> voidSale(QString id, QString reason = {}) override;
    void recordDrawerOpen() override;
    std::optional<int> tillNumber() const override;

    QCoro::Task<std::optional<Sale>> findSale(QString numberOrId) override;
    QCoro::Task<QList<ReturnableLine>> returnableLines(QString saleKey) override;
    QCoro::Task<CreditNote> createCreditNote(CreditNoteInput input) override;
    QCoro::Task<QList<CreditNote>> creditNotesOf(QString saleKey) override;
    QCoro::Task<Page<CreditNote>> listCreditNotes(ListQuery query) override;

    QCoro::Task<ZReport> xReport(ZCash cash, QString issuedBy) override;
    QCoro::Task<ZReport> issueZReport(ZCash cash, QString issuedBy) override;
    QCoro::Task<QList<StoredZReport>> listZReports() override;
    QCoro::Task<int> recordZReportPrint(QString clientLocalId) override;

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
    QCoro::Task<EtimsSummary> etimsSummary() override;
    // Also keeps the answered state, so the refused list moves at once.
    QCoro::Task<EtimsStatus> resendEtimsDocument(QString kind, QString id) override;
    QCoro::Task<EtimsSetup> etimsSetup() override;
    QCoro::Task<EtimsSetup> saveEtimsSetup(EtimsSetup setup) override;
    QCoro::Task<EtimsTestResult> testEtims() override;

    QCoro::Task<int> pendingCount() override;
    QCoro::Task<std::optional<QString>> lastSyncedAt() override;
    // One synchronisation run (see SyncEngine): overlapping calls share runs.
    QCoro::Task<> sync() override;

    QCoro::Task<std::optional<QString>> oldestPendingAt() override;
    QCoro::Task<SyncQueueState> syncQueue() override;
    QCoro::Task<> setAside(qint64 outboxId) override;
    QCoro::Task<> sendAgain(qint64 setAsideId) override;
    QCoro::Task<QByteArray> setAsideJson() override;

    QCoro::Task<HeldCart> holdCart(HeldCart cart) override;
    QCoro::Task<QList<HeldCart>> heldCarts() override;
    QCoro::Task<std::optional<HeldCart>> resumeHeldCart(QString id) override;
    QCoro::Task<> discardHeldCart(QString id) override;
    QCoro::Task<std::optional<Product>> heldProduct(QString id, QString name) override;
    void setShareHeldCarts(bool share) override { m_shareHeld = share; }

    // Queues one change of the current business for the next run.
    void enqueue(const QString &entity, const QString &action, const QString &key, const QJsonObject &payload);

    // Who the activity log names: the member on duty of an enrolled till, as
    // the cashier desk says. With nobody named the signed-in account serves
    // as before, its rows naming its user, whose member the service finds
    // (the till may not know it, offline).
    struct Actor
    {
        QString memberId;
        QString name;
        QString userId = {};
    };
    void setActor(std::optional<Actor> actor) { m_actor = std::move(actor); }
    // Whether the actions keep log rows: there is someone to name, the
    // member on duty or the signed-in account.
    bool keepsActivity() const;
    // The named member, else the signed-in account.
    Actor actor() const;

    // One row of the activity log with its outbox row, for an action that
    // changes nothing else here (a switch, a lock, an approval...). Joins the
    // caller's transaction when there is one.
    ActivityEntry recordActivity(const QString &action, const QString &subject = {}, const QString &amount = {},
                                 const QJsonObject &details = {});
    // The business's rows, in sequence order.
    QList<ActivityEntry> activity();

    // The till's database, for the cashier desk's own tables.
    LocalDatabase &database() { return *m_db; }

Q_SIGNALS:
    // A synchronisation run ended without an error.
    void synced();

private:
    QString requireBusiness() const;
    SyncQueueState readQueue(const QString &businessId);
    void requireConnection() const;
    // An operation only the server does, forwarded: refused at once while offline.
    template<typename R, typename... Parameters, typename... Arguments>
    QCoro::Task<R> online(QCoro::Task<R> (ApiCatalogue::*operation)(Parameters...), Arguments... arguments);
    bool isOnline() const;

    // Writes of one operation; the caller holds the transaction.
    Product insertNewProduct(const QString &businessId, const QJsonObject &input);
    // Gives the product a local id and the time, writes it and queues its create.
    Product insertProduct(const QString &businessId, Product product);
    void applyDeleteRule(const QString &businessId, const QString &entity, const QString &key,
                         const std::optional<QString> &serverId);
    ImportSummary importCsv(const QString &businessId, const QByteArray &content, const QString &defaultBand);

    QCoro::Task<QList<Category>> mergedCategories(QString businessId);
    template<typename T>
    QCoro::Task<QList<T>> cachedDocuments(QString businessId, QString kind,
                                          std::function<QCoro::Task<Page<T>>(ApiCatalogue &)> fetch);

    // The sale by its receipt number, else by either id; empty when none.
    QVariantMap saleRow(const QString &businessId, const QString &numberOrId);
    QList<CreditNote> creditNotesOfSale(const QString &businessId, const Sale &sale);

    // The row whose client_local_id, else whose server_id, is the id; empty when none.
    QVariantMap rowById(const char *table, const QString &businessId, const QString &id);

    // The row and its outbox entry; the caller holds the transaction.
    ActivityEntry writeActivity(const QString &businessId, const QString &action, const QString &subject,
                                const QString &amount, const QJsonObject &details);
    void recordShift(const QString &businessId, const QString &action, const QString &shiftId, const QString &cash);

    // Resume or discard: another till's shared cart is claimed on the service first.
    QCoro::Task<std::optional<HeldCart>> takeHeldCart(QString id, bool discard);
    // The other tills' held carts as the service has them now.
    QCoro::Task<> pullHeldCarts(QString businessId);

    std::unique_ptr<LocalDatabase> m_db;
    std::optional<Actor> m_actor;
    bool m_shareHeld = false;
    ApiCatalogue &m_api;
    NetworkState &m_network;
    std::unique_ptr<SyncEngine> m_sync; // goes before the database it writes to
};

} // namespace tendaro
