#pragma once

#include "LocalCatalogue.h"
#include "platform/SqlBridge.h"
#include "records/CreditNote.h"
#include "records/EtimsSetup.h"
#include "records/Records.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tendaro {

// The till's database as the local store and the synchronisation see it:
// statements through the SQL bridge, transactions, the table upserts, the
// outbox insert, and the in-memory product catalogue kept in step with every
// committed product write.
class LocalDatabase
{
public:
    LocalDatabase(SqlBridge &bridge, QString address);

    SqlExecuteResult execute(const QString &sql, const QVariantList &params = {});
    QList<QVariantMap> select(const QString &sql, const QVariantList &params = {});

    // BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit().
    // Product changes reach the catalogue only once the commit has landed.
    // A transaction opened while another is active joins it.
    class Transaction
    {
    public:
        explicit Transaction(LocalDatabase &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        LocalDatabase &m_db;
        bool m_owner = false;
        bool m_done = false;
    };

    // The business's products in memory, read from the table when first asked.
    const ProductCatalogue &catalogue(const QString &businessId);

    // Table upserts on (business_id, client_local_id); each gives back the
    // record as stored (for sales and expenses an existing row keeps its
    // created_at, which the answer does not show).
    Product writeProduct(const QString &businessId, const Product &record);
    Customer writeCustomer(const QString &businessId, const Customer &record);
    Sale writeSale(const QString &businessId, const Sale &record);
    Expense writeExpense(const QString &businessId, const Expense &record);
    Supplier writeSupplier(const QString &businessId, const Supplier &record);
    // A new sale row, made on this till; false when a sale with its key is
    // already there.
    bool insertSale(const QString &businessId, const Sale &record);

    // A credit note's row under the key of its sale (the sale's
    // client_local_id). A note made here is inserted once: false when its key
    // is there already. A pulled one lays the service's copy over the row and
    // keeps whether this till made it and the Z that counted it.
    bool insertCreditNote(const QString &businessId, const CreditNote &note, const QString &saleKey);
    void writePulledCreditNote(const QString &businessId, const CreditNote &note, const QString &saleKey);
    // The credit notes kept under any of the keys, oldest first.
    QList<CreditNote> creditNotesOfSale(const QString &businessId, const QStringList &saleKeys);
    QList<CreditNote> creditNotes(const QString &businessId);
    // The business's sales and credit notes waiting for KRA and refused by
    // it, as the pulls left them; the refused ones newest first.
    EtimsSummary etimsSummary(const QString &businessId);
    // Keeps the service's new word on one document (by its service id); false
    // when no row has that id.
    bool setEtims(const QString &businessId, const QString &kind, const QString &serverId, const EtimsStatus &status);
    static CreditNote creditNoteFromRow(const QVariantMap &row);

    // The till's own identity in a business: a random id made on first ask
    // and kept, and the till number the service gave it (none until then).
    QString deviceId(const QString &businessId);
    std::optional<int> tillNumber(const QString &businessId);
    void setTillNumber(const QString &businessId, int number);
    // The till's gap-free counters ("receipt", "z"): takeNumber gives the next
    // number (1 first, never below atLeast) and moves past it; inside the
    // transaction that uses it, so a number rolled back is given again.
    qint64 takeNumber(const QString &businessId, const QString &counter, qint64 atLeast = 1);
    qint64 nextNumber(const QString &businessId, const QString &counter);
    // The till number with the counter's next number, in one read; nothing
    // while the till has no number.
    std::optional<std::pair<int, qint64>> tillNumberAndNext(const QString &businessId, const QString &counter);
    // Marks the number read that way as taken, inside the same transaction:
    // what takeNumber does, with a plain update where the counter is there.
    void passNumber(const QString &businessId, const QString &counter, qint64 taken);
    // Never lowers it: what the service knows was used stays used.
    void raiseNumber(const QString &businessId, const QString &counter, qint64 next);

    // Product rows changed by a statement with RETURNING *, products changed
    // by statements the caller mirrored in memory, or a deleted product.
    void productRowsWritten(const QString &businessId, const QList<QVariantMap> &rows);
    void productsWritten(const QString &businessId, const QList<Product> &products);
    void productDeleted(const QString &businessId, const QString &clientLocalId);

    // One pending outbox row; gives its id.
    qint64 enqueue(const QString &businessId, const QString &entity, const QString &action, const QString &key,
                   const QJsonObject &payload);
    // The same with the payload already written as JSON.
    qint64 enqueueText(const QString &businessId, const QString &entity, const QString &action, const QString &key,
                       const QString &payloadJson);
    // A product's create payload as JSON text: the fields the server takes.
    static QString productPayloadText(const Product &product);

    // Whole-table reads in list order.
    QList<Customer> customers(const QString &businessId);
    QList<Sale> sales(const QString &businessId);
    QList<Expense> expenses(const QString &businessId);
    QList<Supplier> suppliers(const QString &businessId);

    static Product productFromRow(const QVariantMap &row);
    static Customer customerFromRow(const QVariantMap &row);
    static Sale saleFromRow(const QVariantMap &row);
    static Expense expenseFromRow(const QVariantMap &row);
    static Supplier supplierFromRow(const QVariantMap &row);

    // Drops the products held in memory; the next read loads them again.
    void forgetCatalogue() { m_catalogue.reset(); }

private:
    struct ProductChange
    {
        QString businessId;
        QString key;
        std::optional<Product> product; // nothing: deleted
    };
    void applyProductChanges(QList<ProductChange> changes);
    void recordProductChange(ProductChange change);

    SqlBridge &m_bridge;
    QString m_address;
    bool m_inTransaction = false;
    QList<ProductChange> m_pendingProductChanges;
    std::unique_ptr<ProductCatalogue> m_catalogue;
};

} // namespace tendaro
