#include "LocalCatalogue.h"

#include <algorithm>
#include <numeric>

namespace tendaro {

namespace {

std::string productSearchText(const Product &p)
{
    return (p.name + QLatin1Char(' ') + p.barcode + QLatin1Char(' ') + p.sku + QLatin1Char(' ') + p.category)
        .toLower()
        .toStdString();
}

bool containsAll(const std::string &text, const std::vector<std::string> &words)
{
    for (const std::string &word : words) {
        if (text.find(word) == std::string::npos)
            return false;
    }
    return true;
}


int sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

bool filterIsOn(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        return !text.isEmpty() && text != QLatin1String("false") && text != QLatin1String("0");
    }
    default:
        return false;
    }
}

ProductCatalogue::Entry::Entry(Product p)
    : product(std::move(p))
    , nameBytes(product.name.toUtf8())
    , searchText(productSearchText(product))
    , nameSort(QVariant(product.name))
{
}

const detail::SortValue &ProductCatalogue::Entry::updatedAtSort() const
{
    if (!updatedSort)
        updatedSort.emplace(QVariant(product.updated_at));
    return *updatedSort;
}

ProductCatalogue::ProductCatalogue(QString businessId) : m_businessId(std::move(businessId)) {}

bool ProductCatalogue::before(const Entry &a, const Entry &b)
{
    const int byName = a.nameBytes.compare(b.nameBytes);
    if (byName != 0)
        return byName < 0;
    return a.product.client_local_id < b.product.client_local_id;
}

void ProductCatalogue::load(QList<Product> products)
{
    m_entries.clear();
    m_byKey.clear();
    m_byServerId.clear();
    m_byBarcode.clear();
    m_entries.reserve(products.size());
    for (Product &product : products) {
        auto entry = std::make_shared<Entry>(std::move(product));
        indexEntry(entry);
        m_entries.push_back(std::move(entry));
    }
    const auto less = [](const EntryPtr &a, const EntryPtr &b) { return before(*a, *b); };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    m_orderDirty = false;
    m_ranksValid = false;
}

void ProductCatalogue::indexEntry(const EntryPtr &entry)
{
    m_byKey.insert(entry->product.client_local_id, entry);
    if (entry->product.server_id)
        m_byServerId.insert(*entry->product.server_id, entry.get());
    m_byBarcode.insert(entry->product.barcode, entry.get());
}

void ProductCatalogue::unindexEntry(const Entry *entry)
{
    if (entry->product.server_id)
        m_byServerId.remove(*entry->product.server_id, const_cast<Entry *>(entry));
    m_byBarcode.remove(entry->product.barcode, const_cast<Entry *>(entry));
}

void ProductCatalogue::insertOrdered(const EntryPtr &entry)
{
    m_ranksValid = false;
    if (m_orderDirty) {
        m_entries.push_back(entry);
        return;
    }
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                                     [](const EntryPtr &a, const EntryPtr &b) { return before(*a, *b); });
    m_entries.insert(at, entry);
}

void ProductCatalogue::eraseOrdered(const Entry *entry)
{
    m_ranksValid = false;
    if (m_orderDirty) {
        const_cast<Entry *>(entry)->removed = true;
        return;
    }
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                               [](const EntryPtr &a, const Entry *b) { return before(*a, *b); });
    if (at != m_entries.end() && at->get() == entry)
        m_entries.erase(at);
}

void ProductCatalogue::put(const Product &product)
{
    const auto existing = m_byKey.constFind(product.client_local_id);
    if (existing != m_byKey.constEnd()) {
        const EntryPtr entry = existing.value();
        const Product &old = entry->product;
        if (old.name == product.name) {
            // Same place in the order: change the entry where it stands, and
            // only what the change touches (a sale changes just the stock).
            const bool searchChanged = old.barcode != product.barcode || old.sku != product.sku
                || old.category != product.category;
            const bool keysChanged = old.barcode != product.barcode || old.server_id != product.server_id;
            if (keysChanged)
                unindexEntry(entry.get());
            if (old.updated_at != product.updated_at)
                entry->updatedSort.reset();
            entry->product = product;
            if (searchChanged)
                entry->searchText = productSearchText(product);
            if (keysChanged)
                indexEntry(entry);
            return;
        }
        unindexEntry(entry.get());
        m_byKey.remove(product.client_local_id);
        eraseOrdered(entry.get());
    }
    auto entry = std::make_shared<Entry>(product);
    indexEntry(entry);
    insertOrdered(entry);
}

void ProductCatalogue::remove(const QString &clientLocalId)
{
    const EntryPtr entry = m_byKey.take(clientLocalId);
    if (!entry)
        return;
    unindexEntry(entry.get());
    eraseOrdered(entry.get());
}

const Product *ProductCatalogue::find(const QString &id) const
{
    if (const auto it = m_byKey.constFind(id); it != m_byKey.constEnd())
        return &it.value()->product;
    const Entry *first = nullptr;
    for (auto it = m_byServerId.constFind(id); it != m_byServerId.constEnd() && it.key() == id; ++it) {
        if (!first || before(*it.value(), *first))
            first = it.value();
    }
    return first ? &first->product : nullptr;
}

QStringList ProductCatalogue::keysMatching(const QString &productId, const QString &productKey) const
{
    QStringList keys;
    if (m_byKey.contains(productId))
        keys << productId;
    for (auto it = m_byServerId.constFind(productId); it != m_byServerId.constEnd() && it.key() == productId; ++it) {
        if (!keys.contains(it.value()->product.client_local_id))
            keys << it.value()->product.client_local_id;
    }
    if (!productKey.isEmpty() && m_byKey.contains(productKey) && !keys.contains(productKey))
        keys << productKey;
    return keys;
}

const Product *ProductCatalogue::byBarcode(const QString &code) const
{
    const Entry *first = nullptr;
    for (auto it = m_byBarcode.constFind(code); it != m_byBarcode.constEnd() && it.key() == code; ++it) {
        if (!first || before(*it.value(), *first))
            first = it.value();
    }
    return first ? &first->product : nullptr;
}

const std::vector<std::shared_ptr<ProductCatalogue::Entry>> &ProductCatalogue::ordered() const
{
    if (m_orderDirty) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const EntryPtr &e) { return e->removed; }),
                        m_entries.end());
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const EntryPtr &a, const EntryPtr &b) { return before(*a, *b); });
        m_orderDirty = false;
    }
    return m_entries;
}

void ProductCatalogue::ensureRanks() const
{
    if (m_ranksValid)
        return;
    const auto &entries = ordered();
    std::vector<Entry *> byName;
    byName.reserve(entries.size());
    for (const EntryPtr &entry : entries)
        byName.push_back(entry.get());
    std::stable_sort(byName.begin(), byName.end(),
                     [](const Entry *a, const Entry *b) { return a->nameSort.compare(b->nameSort) < 0; });
    int rank = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && byName[i - 1]->nameSort.compare(byName[i]->nameSort) != 0)
            rank = int(i);
        byName[i]->nameRank = rank;
    }
    m_ranksValid = true;
}

std::vector<const ProductCatalogue::Entry *> ProductCatalogue::matching(const QString &search, bool activeOnly) const
{
    std::vector<std::string> words;
    for (const QString &word : detail::searchWords(search)) // lower-cased already
        words.push_back(word.toStdString());
    std::vector<const Entry *> kept;
    for (const EntryPtr &entry : ordered()) {
        if (activeOnly && !entry->product.is_active)
            continue;
        if (words.empty() || containsAll(entry->searchText, words))
            kept.push_back(entry.get());
    }
    return kept;
}

Page<Product> ProductCatalogue::query(const ListQuery &query) const
{
    const QString category = toText(query.filters.value(QLatin1String("category")));
    const bool lowStock = filterIsOn(query.filters.value(QLatin1String("low_stock")));
    std::vector<const Entry *> kept;
    for (const Entry *entry : matching(query.search, false)) {
        if (!category.isEmpty() && entry->product.category != category)
            continue;
        if (lowStock && !(entry->product.stock_qty <= entry->product.min_stock_level))
            continue;
        kept.push_back(entry);
    }

    enum class Key { Name, Price, Stock, Updated };
    static const QHash<QString, Key> kKeys{{QStringLiteral("name"), Key::Name},
                                           {QStringLiteral("price"), Key::Price},
                                           {QStringLiteral("stock"), Key::Stock},
                                           {QStringLiteral("updated_at"), Key::Updated},
                                           {QStringLiteral("created_at"), Key::Updated}};
    const QList<detail::OrderKey> order = detail::parseOrdering(query.ordering);
    const bool known = std::all_of(order.begin(), order.end(),
                                   [](const detail::OrderKey &key) { return kKeys.contains(key.key); });
    if (!order.isEmpty() && known) {
        struct SortKey
        {
            Key key;
            bool descending;
            std::vector<double> numbers; // price and stock, worked out once per row
        };
        std::vector<SortKey> keys;
        for (const detail::OrderKey &orderKey : order) {
            SortKey key{kKeys.value(orderKey.key), orderKey.descending, {}};
            if (key.key == Key::Name)
                ensureRanks();
            if (key.key == Key::Price || key.key == Key::Stock) {
                key.numbers.reserve(kept.size());
                for (const Entry *entry : kept)
                    key.numbers.push_back(key.key == Key::Price ? toNumber(entry->product.price) : entry->product.stock_qty);
            }
            keys.push_back(std::move(key));
        }
        std::vector<size_t> positions(kept.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
            for (const SortKey &key : keys) {
                int result = 0;
                switch (key.key) {
                case Key::Name:
                    result = sign(kept[a]->nameRank, kept[b]->nameRank);
                    break;
                case Key::Price:
                case Key::Stock:
                    result = sign(key.numbers[a], key.numbers[b]);
                    break;
                case Key::Updated:
                    result = kept[a]->updatedAtSort().compare(kept[b]->updatedAtSort());
                    break;
                }
                if (result != 0)
                    return (key.descending ? -result : result) < 0;
            }
            return false;
        });
        std::vector<const Entry *> sorted;
        sorted.reserve(kept.size());
        for (size_t position : positions)
            sorted.push_back(kept[position]);
        kept.swap(sorted);
    }

    const detail::PageSlice slice = detail::pageSlice(query, qsizetype(kept.size()));
    Page<Product> page;
    page.meta = slice.meta;
    page.rows.reserve(slice.count);
    for (qsizetype i = slice.offset; i < slice.offset + slice.count; ++i)
        page.rows.append(kept[size_t(i)]->product);
    return page;
}

QList<Product> ProductCatalogue::lookup(const QString &text, const LookupOptions &options) const
{
    const QString q = text.trimmed().toLower();
    const std::vector<const Entry *> candidates = matching(q, !options.include_inactive);
    ensureRanks();

    struct Candidate
    {
        bool startsWith;
        int rank;
        size_t position;
    };
    std::vector<Candidate> ranked;
    ranked.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        ranked.push_back({candidates[i]->product.name.startsWith(q, Qt::CaseInsensitive), candidates[i]->nameRank, i});

    const auto count = std::min<size_t>(std::clamp(options.limit, 1, kMaxLookupLimit), ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(count), ranked.end(),
                      [](const Candidate &a, const Candidate &b) {
                          if (a.startsWith != b.startsWith)
                              return a.startsWith;
                          if (a.rank != b.rank)
                              return a.rank < b.rank;
                          return a.position < b.position;
                      });
    QList<Product> result;
    result.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        result.append(candidates[ranked[i].position]->product);
    return result;
}

} // namespace tendaro
