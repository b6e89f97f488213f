#pragma once

#include "records/ListHelpers.h"
#include "records/ListQuery.h"
#include "records/Product.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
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
class ProductCatalogue
{
public:
    struct Entry
    {
        Product product;
        QByteArray nameBytes; // the order key, as SQLite compares text
        // Lower-cased name, barcode, sku and category as UTF-8: a word occurs in
        // the text exactly when its UTF-8 form occurs in these bytes.
        std::string searchText;
        detail::SortValue nameSort;
        mutable std::optional<detail::SortValue> updatedSort;
        int nameRank = 0; // position in the natural order of names; valid with the ranks
        bool removed = false; // dropped while the order waits to be rebuilt

        explicit Entry(Product p);
        const detail::SortValue &updatedAtSort() const;
    };

    explicit ProductCatalogue(QString businessId);

    QString businessId() const { return m_businessId; }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Rows as read from the table, already in name order.
    void load(QList<Product> products);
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
    const std::vector<std::shared_ptr<Entry>> &ordered() const;

    // filters: category (equal), low_stock; search over the search text;
    // sort keys name, price, stock, updated_at, created_at (= updated_at).
    Page<Product> query(const ListQuery &query) const;
    // Type-ahead over the active products (all with includeInactive).
    QList<Product> lookup(const QString &text, const LookupOptions &options) const;

private:
    using EntryPtr = std::shared_ptr<Entry>;
    static bool before(const Entry &a, const Entry &b);
    void insertOrdered(const EntryPtr &entry);
    void eraseOrdered(const Entry *entry);
    void indexEntry(const EntryPtr &entry);
    void unindexEntry(const Entry *entry);
    void ensureRanks() const;
    std::vector<const Entry *> matching(const QString &search, bool activeOnly) const;

    QString m_businessId;
    mutable std::vector<EntryPtr> m_entries;
    mutable bool m_orderDirty = false;
    mutable bool m_ranksValid = false;
    QHash<QString, EntryPtr> m_byKey;
    QMultiHash<QString, Entry *> m_byServerId;
    QMultiHash<QString, Entry *> m_byBarcode;
};

} // namespace tendaro
