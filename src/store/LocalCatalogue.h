#pragma once

#include "records/ListHelpers.h"
#include "records/ListQuery.h"
#include "records/Product.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tendaro {

// Whether a list filter is set: true, a non-zero number, or text other than
// "", "false" and "0".
bool filterIsOn(const QJsonValue &value);

// One business's products held in memory, in the order the whole-table read
// gives them (name ascending, bytewise like SQLite), so lists, lookups and
// barcode scans do not read 100,000 rows each time. The local database feeds
// it every committed product write; it never holds anything uncommitted.
// Kept small: at 100,000 products every byte per product is 100 KB.
class ProductCatalogue
{
public:
    struct Entry
    {
        Product product;
        quint32 slot = 0; // its place in the search index
        qint32 position = 0; // its place in the list order; valid with the positions
        bool removed = false; // dropped while the order waits to be rebuilt
        // Which of the searched texts (name, barcode, sku, category) hold
        // anything but ASCII, one bit each: the others are searched in place.
        quint8 nonAscii = 0;

        explicit Entry(Product p);
    };

    explicit ProductCatalogue(QString businessId);
    ~ProductCatalogue();
    ProductCatalogue(const ProductCatalogue &) = delete;
    ProductCatalogue &operator=(const ProductCatalogue &) = delete;

    QString businessId() const { return m_businessId; }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Rows as read from the table, in any order.
    void load(QList<Product> products);
    // The same, a product at a time as the rows come in: reserve, add each,
    // then finish before anything else.
    void reserve(qsizetype count);
    void add(Product product);
    void finishLoading();
    // Insert or replace by client_local_id.
    void put(const Product &product);
    void remove(const QString &clientLocalId);
    // Many changes are coming: keep them unordered and sort once when next read.
    void deferOrdering() { m_orderDirty = true; }

    // The product whose client_local_id, else whose server_id, is the given id.
    const Product *find(const QString &id) const;
    // Keys of every product whose client_local_id or server_id is productId,
    // or whose client_local_id is productKey (when not empty), each once.
    QStringList keysMatching(const QString &productId, const QString &productKey) const;
    // The first product in list order whose barcode is exactly the code.
    const Product *byBarcode(const QString &code) const;

    // The products in list order.
    const std::vector<std::unique_ptr<Entry>> &ordered() const;

    // filters: category (equal), low_stock; search over the search text;
    // sort keys name, price, stock, updated_at, created_at (= updated_at).
    Page<Product> query(const ListQuery &query) const;
    // Type-ahead over the active products (all with includeInactive).
    QList<Product> lookup(const QString &text, const LookupOptions &options) const;

private:
    class SearchIndex;

    // Entries found by one of their texts: open addressing over pointers,
    // a few bytes per product where a hash node per key costs tens. Keys
    // may repeat; an entry must leave with the key it came in with.
    class EntryTable
    {
    public:
        using KeyOf = const QString *(*)(const Entry &); // null: not in the table
        explicit EntryTable(KeyOf keyOf) : m_keyOf(keyOf) {}
        void clear();
        void reserve(size_t count);
        void insert(Entry *entry);
        void erase(Entry *entry);
        // Calls fn with every entry whose key is the given one.
        template<typename Fn> void forEach(const QString &key, Fn &&fn) const
        {
            if (m_slots.empty())
                return;
            const size_t mask = m_slots.size() - 1;
            for (size_t at = qHash(key) & mask; m_slots[at]; at = (at + 1) & mask) {
                if (m_slots[at] != tombstone() && *m_keyOf(*m_slots[at]) == key)
                    fn(m_slots[at]);
            }
        }
        Entry *first(const QString &key) const
        {
            Entry *found = nullptr;
            forEach(key, [&](Entry *entry) {
                if (!found || before(*entry, *found))
                    found = entry;
            });
            return found;
        }

    private:
        static Entry *tombstone() { return reinterpret_cast<Entry *>(alignof(Entry)); }
        void place(Entry *entry);
        void rehash(size_t size);

        KeyOf m_keyOf;
        std::vector<Entry *> m_slots; // a power of two long, or empty
        size_t m_used = 0; // entries and tombstones
        size_t m_live = 0;
    };

    static bool before(const Entry &a, const Entry &b);
    std::unique_ptr<Entry> adopt(Product product);
    void insertOrdered(std::unique_ptr<Entry> entry);
    void eraseOrdered(Entry *entry);
    void indexEntry(Entry *entry);
    void unindexEntry(Entry *entry);
    void releaseSlot(const Entry *entry);
    void textChanged(const Entry *entry);
    void orderChanged() const;
    void rebuildIndex() const;
    void share(QString &text);
    // The texts many products hold alike, held once.
    void shareTexts(Product &product);
    void ensurePositions() const;
    void ensureRanks() const;
    void ensureUpdatedRanks() const;
    // List positions of the products matching the search, ascending.
    std::vector<qint32> matching(const QString &search, bool activeOnly) const;

    QString m_businessId;
    mutable std::vector<std::unique_ptr<Entry>> m_entries;
    mutable bool m_orderDirty = false;
    mutable bool m_positionsValid = false;
    mutable bool m_ranksValid = false;
    mutable bool m_updatedRanksValid = false;
    EntryTable m_byKey{[](const Entry &e) { return &e.product.client_local_id; }};
    EntryTable m_byServerId{[](const Entry &e) { return e.product.server_id ? &*e.product.server_id : nullptr; }};
    EntryTable m_byBarcode{[](const Entry &e) { return &e.product.barcode; }};
    // The natural order of names and of updated_at, by list position.
    mutable std::vector<qint32> m_nameRanks;
    mutable std::vector<qint32> m_nameOrder; // positions by name
    mutable std::vector<qint32> m_updatedRanks;
    // Texts many products repeat (category, unit, prices), held once.
    QSet<QString> m_shared;

    // The search index works on slots: each entry has one for its life.
    std::vector<Entry *> m_slots; // null where free
    std::vector<quint32> m_freeSlots;
    // Slots whose text the index does not hold as it is now: every search
    // checks them directly, and the index is built again when they pile up.
    mutable std::vector<quint32> m_unindexed;
    mutable std::unique_ptr<SearchIndex> m_index;
};

} // namespace tendaro
