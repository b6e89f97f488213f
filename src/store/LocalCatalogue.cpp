#include "LocalCatalogue.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tendaro {

namespace {

// The texts a search looks in. A word (lower-cased, without spaces) occurs in
// the lower-cased texts joined by spaces exactly when it occurs in one of
// them lower-cased.
std::array<const QString *, 4> searchedTexts(const Product &p) { return {&p.name, &p.barcode, &p.sku, &p.category}; }

// The joined lower-cased texts as UTF-8, for the index.
std::string productSearchText(const Product &p)
{
    // Must cover the same fields as searchedTexts(), or the index would miss products that
    // holdsAll() accepts. The spaces between them keep a three-byte sequence from spanning two
    // texts, as forEachTrigram() skips sequences with a space.
    return (p.name + QLatin1Char(' ') + p.barcode + QLatin1Char(' ') + p.sku + QLatin1Char(' ') + p.category)
        .toLower()
        .toStdString();
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Bit i stands for text i of searchedTexts(), and holdsAll() reads the bits in the same order. A
// product with the name "Café" and otherwise ASCII texts gives 1; if just the category is not
// ASCII, it gives 8.
quint8 nonAsciiTexts(const Product &p)
{
    quint8 bits = 0;
    const auto texts = searchedTexts(p);
    for (size_t i = 0; i < texts.size(); ++i)
        bits |= isAscii(*texts[i]) ? 0 : quint8(1u << i);
    return bits;
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Whether the ASCII text, lower-cased, holds the lower-cased ASCII word;
// without making the lower-cased copy.
bool asciiHolds(QStringView text, QStringView word)
{
    // Negative when the word is longer than the text, 3 - 5 = -2 for instance, and the loop then
    // does not run. The word itself must not be empty, because its first character is read next.
    const qsizetype last = text.size() - word.size();
    const char16_t first = word[0].unicode();
    for (qsizetype i = 0; i <= last; ++i) {
        if (asciiLower(text[i].unicode()) != first)
            continue;
        qsizetype j = 1;
        while (j < word.size() && asciiLower(text[i + j].unicode()) == word[j].unicode())
            ++j;
        if (j == word.size())
            return true;
    }
    return false;
}

// The flag is worked out once per search, so that holdsAll() need not test the word again for each
// product.
struct SearchWord
{
    QString text; // lower-cased
    bool ascii;
};

// Each word must occur in at least one text, but different words may occur in different ones: "red
// 123" matches a product with "red" in its name and "123" in its barcode.
bool holdsAll(const Product &p, quint8 nonAscii, const std::vector<SearchWord> &words)
{
    const auto texts = searchedTexts(p);
    std::array<QString, 4> lowered; // made only for texts that are not ASCII
    for (const SearchWord &word : words) {
        bool found = false;
        for (size_t i = 0; i < texts.size() && !found; ++i) {
            if (nonAscii & (1u << i)) {
                // The lower-cased copy is kept for the following words. Null means not made yet,
                // which is unambiguous because a text marked as non-ASCII is not empty.
                if (lowered[i].isNull())
                    lowered[i] = texts[i]->toLower();
                found = lowered[i].contains(word.text);
            } else {
                // An ASCII text lower-cases to ASCII: it cannot hold any other word.
                found = word.ascii && asciiHolds(*texts[i], word.text);
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Text order as SQLite compares UTF-8 bytes, that is by code point: UTF-16
// agrees except that surrogates (characters past U+FFFF) sort after
// U+E000..U+FFFF.
int compareAsUtf8(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        uint x = a[i].unicode();
        uint y = b[i].unicode();
        if (x == y)
            continue;
        // Plain comparison is already right unless both units are 0xD800 or above. There the
        // surrogates move to 0xF800..0xFFFF and the units from 0xE000 move down to 0xD800..0xF7FF.
        // For U+FF21 against U+1F600 (first unit 0xD83D) that compares 0xF721 with 0xF83D, so
        // U+FF21 comes first.
        if (x >= 0xD800 && y >= 0xD800) {
            x += x >= 0xE000 ? -0x800u : 0x2000u;
            y += y >= 0xE000 ? -0x800u : 0x2000u;
        }
        return x < y ? -1 : 1;
    }
    // With a common start the shorter text comes first: "Tea" before "Teapot".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

// Accepts a switch as a boolean, number or text. Text is trimmed first, so " 0 " is off and "1" is
// on; null, a missing value, arrays and objects are off.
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

// nonAscii is computed from the member and not from p, which has been moved from by then. Members
// are initialised in the order of their declaration, so product must be declared before nonAscii.
ProductCatalogue::Entry::Entry(Product p) : product(std::move(p)), nonAscii(nonAsciiTexts(product)) {}

// Which slots' texts hold a given three-byte sequence, for every sequence in
// the texts: a search looks at the few slots holding all of its words'
// sequences instead of at every product. Each list is ascending and stored
// as gaps of one to a few bytes, which keeps the index near a tenth of the
// texts it covers.
class ProductCatalogue::SearchIndex
{
public:
    // Null slots, left by removed products, are skipped. Slot numbers have to fit into the low 32
    // bits of a pair.
    explicit SearchIndex(const std::vector<Entry *> &bySlot)
    {
        std::vector<quint64> pairs; // trigram << 32 | slot
        pairs.reserve(bySlot.size() * 48);
        for (size_t slot = 0; slot < bySlot.size(); ++slot) {
            if (bySlot[slot]) {
                forEachTrigram(productSearchText(bySlot[slot]->product),
                               [&](quint32 t) { pairs.push_back(quint64(t) << 32 | slot); });
            }
        }
        // Sorting groups the pairs by trigram with ascending slots inside each group. Removing
        // duplicates matters for texts that repeat a sequence: "banana" holds "ana" twice but must
        // list its slot once.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        // Sized exactly before filling: a grown and trimmed buffer would leave
        // its first copy behind as a hole in the heap.
        size_t bytes = 0;
        size_t lists = 0;
        // This pass measures what the next one writes, so both must form the gaps alike. A list's
        // first gap is the slot itself: slots 5, 300 and 301 give the gaps 5, 295 and 1, which
        // take 1 + 2 + 1 = 4 bytes.
        for (size_t i = 0; i < pairs.size(); ++i) {
            const bool first = i == 0 || pairs[i - 1] >> 32 != pairs[i] >> 32;
            lists += first;
            bytes += gapBytes(first ? quint32(pairs[i]) : quint32(pairs[i]) - quint32(pairs[i - 1]));
        }
        m_bytes.reserve(bytes);
        m_lists.reserve(lists);
        quint32 previous = 0;
        for (const quint64 pair : pairs) {
            const auto trigram = quint32(pair >> 32);
            const auto slot = quint32(pair);
            if (m_lists.empty() || m_lists.back().trigram != trigram) {
                m_lists.push_back({trigram, 0, m_bytes.size()});
                // Each list starts counting from 0 again, because decode() reads it without
                // knowing the list before it.
                previous = 0;
            }
            ++m_lists.back().count;
            // Seven bits per byte, lowest first; a set high bit says that another byte follows.
            // The gap 295 becomes 0xA7 0x02.
            for (quint32 gap = slot - previous; ; gap >>= 7) {
                if (gap < 0x80) {
                    m_bytes.push_back(quint8(gap));
                    break;
                }
                m_bytes.push_back(quint8(gap | 0x80));
            }
            previous = slot;
        }
    }

    // The slots whose indexed text holds every sequence of the words, in
    // ascending order; nothing when no word has three bytes to look up.
    std::optional<std::vector<quint32>> candidates(const std::vector<std::string> &words) const
    {
        // Words shorter than three bytes add nothing here, so the result may hold slots that lack
        // them, and the caller has to check each slot. The length counts in UTF-8 bytes and not in
        // characters.
        std::vector<quint32> trigrams;
        for (const std::string &word : words)
            forEachTrigram(word, [&](quint32 t) { trigrams.push_back(t); });
        // No result means that the index cannot help and the caller must scan. That differs from
        // the empty list returned below, which says that no indexed text matches.
        if (trigrams.empty())
            return std::nullopt;
        std::sort(trigrams.begin(), trigrams.end());
        trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
        std::vector<const List *> lists;
        for (const quint32 trigram : trigrams) {
            // The binary search relies on m_lists being in trigram order, which the constructor
            // gets from the sorted pairs.
            const auto at = std::lower_bound(m_lists.begin(), m_lists.end(), trigram,
                                             [](const List &list, quint32 t) { return list.trigram < t; });
            if (at == m_lists.end() || at->trigram != trigram)
                return std::vector<quint32>{};
            lists.push_back(&*at);
        }
        // The shortest lists first; a few of them narrow it enough, and every
        // candidate is checked against its whole text anyway.
        std::sort(lists.begin(), lists.end(), [](const List *a, const List *b) { return a->count < b->count; });
        std::vector<quint32> result;
        result.reserve(lists.front()->count);
        decode(*lists.front(), [&](quint32 slot) {
            result.push_back(slot);
            return true;
        });
        // Both sides are ascending, so one walk intersects them. The result is compacted in place;
        // kept does not pass at, so no unread slot is overwritten. With {2, 5, 9} and a list of 5,
        // 7, 9 it keeps {5, 9}.
        for (size_t i = 1; i < std::min<size_t>(lists.size(), 4) && !result.empty(); ++i) {
            size_t kept = 0;
            size_t at = 0;
            decode(*lists[i], [&](quint32 slot) {
                while (at < result.size() && result[at] < slot)
                    ++at;
                if (at < result.size() && result[at] == slot)
                    result[kept++] = result[at++];
                // Stops decoding once the result is used up, since later slots of the list cannot
                // match any more.
                return at < result.size();
            });
            result.resize(kept);
        }
        return result;
    }

private:
    // Holds no end offset: decode() starts at offset and stops after count slots.
    struct List
    {
        quint32 trigram;
        quint32 count;
        size_t offset;
    };

    // Must agree with the writing loop in the constructor, as the buffer is sized from it. A gap
    // of 127 takes one byte, 128 takes two and 16384 takes three.
    static size_t gapBytes(quint32 gap)
    {
        size_t bytes = 1;
        while (gap >= 0x80) {
            gap >>= 7;
            ++bytes;
        }
        return bytes;
    }

    // Byte sequences without a space: a search word never holds one.
    template<typename Fn> static void forEachTrigram(const std::string &text, Fn &&fn)
    {
        // Written as i + 3 <= size because size - 3 would wrap around for texts under three bytes.
        for (size_t i = 0; i + 3 <= text.size(); ++i) {
            const auto a = quint8(text[i]), b = quint8(text[i + 1]), c = quint8(text[i + 2]);
            // The three bytes fill the low 24 bits, the first one highest: "abc" becomes 0x616263.
            if (a != ' ' && b != ' ' && c != ' ')
                fn(quint32(a) << 16 | quint32(b) << 8 | c);
        }
    }

    // Calls fn with each slot of the list until it returns false.
    template<typename Fn> void decode(const List &list, Fn &&fn) const
    {
        const quint8 *at = m_bytes.data() + list.offset;
        quint32 slot = 0;
        for (quint32 i = 0; i < list.count; ++i) {
            // Puts the seven-bit groups back together: 0xA7 0x02 gives 39 + 2 * 128 = 295, which
            // is added to the slot before it.
            quint32 gap = 0;
            for (int shift = 0;; shift += 7) {
                const quint8 byte = *at++;
                gap |= quint32(byte & 0x7f) << shift;
                if (!(byte & 0x80))
                    break;
            }
            slot += gap;
            if (!fn(slot))
                return;
        }
    }

    std::vector<List> m_lists; // by trigram
    // The gap bytes of the lists one after another, in the order of m_lists.
    std::vector<quint8> m_bytes;
};

// Leaves a table without slots, which erase() checks for. The next insert() starts again with 16
// slots, because (0 + 1) * 4 is more than 0.
void ProductCatalogue::EntryTable::clear()
{
    m_slots = {};
    m_used = 0;
    m_live = 0;
}

void ProductCatalogue::EntryTable::reserve(size_t count)
{
    // The size stays a power of two, since place() and erase() use size - 1 as a bit mask. A count
    // of 100 gives 256 slots, and a table that is already large enough is left alone.
    size_t size = 16;
    while (size < count * 2)
        size *= 2;
    if (size > m_slots.size())
        rehash(size);
}

// Tombstones are dropped on the way, so m_used is counted anew by place(). m_live stays, as the
// same entries remain. The new size must leave at least one slot empty.
void ProductCatalogue::EntryTable::rehash(size_t size)
{
    std::vector<Entry *> old;
    old.swap(m_slots);
    m_slots.assign(size, nullptr);
    m_used = 0;
    for (Entry *entry : old) {
        if (entry && entry != tombstone())
            place(entry);
    }
}

// Probes onwards from the hashed slot to the first empty one. Tombstones are not null and are
// passed over, not reused. Without an empty slot the loop would not end; the fill limit in
// insert() guarantees one. Entries with equal keys each get a slot of their own.
void ProductCatalogue::EntryTable::place(Entry *entry)
{
    const size_t mask = m_slots.size() - 1;
    size_t at = qHash(*m_keyOf(*entry)) & mask;
    while (m_slots[at])
        at = (at + 1) & mask;
    m_slots[at] = entry;
    ++m_used;
}

void ProductCatalogue::EntryTable::insert(Entry *entry)
{
    // An entry without a key for this table is left out of it.
    if (!m_keyOf(*entry))
        return;
    // At most three quarters full, counting tombstones; half full after.
    if ((m_used + 1) * 4 > m_slots.size() * 3) {
        // Sized by live entries, so a table full of tombstones is cleaned without growing. With 12
        // of 16 slots used, 13 * 4 = 52 exceeds 48: if 7 entries are live, the size stays 16; if
        // all 12 are, it becomes 32.
        size_t size = 16;
        while (size < (m_live + 1) * 2)
            size *= 2;
        rehash(size);
    }
    place(entry);
    ++m_live;
}

// Compares pointers and not keys, because several entries may share a key. The entry must still
// hold the key it was inserted with, or the probing would start at the wrong slot.
void ProductCatalogue::EntryTable::erase(Entry *entry)
{
    const QString *key = m_keyOf(*entry);
    if (!key || m_slots.empty())
        return;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = qHash(*key) & mask; m_slots[at]; at = (at + 1) & mask) {
        if (m_slots[at] == entry) {
            // An empty slot here would cut off entries placed further along the same probe run.
            // m_used stays as it is, because the tombstone still takes up a slot.
            m_slots[at] = tombstone();
            --m_live;
            return;
        }
    }
}

ProductCatalogue::ProductCatalogue(QString businessId) : m_businessId(std::move(businessId)) {}

// Defined here, where SearchIndex is a complete type, as destroying the index held by pointer
// requires.
ProductCatalogue::~ProductCatalogue() = default;

// The key settles equal names, so the place of an entry is well defined. The binary searches in
// insertOrdered() and eraseOrdered() depend on this being the same order the list was sorted by.
bool ProductCatalogue::before(const Entry &a, const Entry &b)
{
    const int byName = compareAsUtf8(a.product.name, b.product.name);
    if (byName != 0)
        return byName < 0;
    return a.product.client_local_id < b.product.client_local_id;
}

void ProductCatalogue::share(QString &text)
{
    if (text.isEmpty())
        return;
    // QString shares its buffer between copies, so products with the same unit or price text hold
    // one buffer instead of one each. The collected texts stay until load() clears them.
    if (const auto it = m_shared.constFind(text); it != m_shared.constEnd())
        text = *it;
    else
        m_shared.insert(text);
}

void ProductCatalogue::shareTexts(Product &product)
{
    share(product.category);
    share(product.unit);
    share(product.price);
    share(product.cost_price);
    // A product the server made carries its id as its key as well: one text for the three.
    if (product.server_id && *product.server_id == product.client_local_id)
        product.client_local_id = *product.server_id;
    if (product.id == product.client_local_id)
        product.id = product.client_local_id;
}

std::unique_ptr<ProductCatalogue::Entry> ProductCatalogue::adopt(Product product)
{
    shareTexts(product);
    auto entry = std::make_unique<Entry>(std::move(product));
    if (m_freeSlots.empty()) {
        entry->slot = quint32(m_slots.size());
        m_slots.push_back(entry.get());
    } else {
        entry->slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_slots[entry->slot] = entry.get();
    }
    m_unindexed.push_back(entry->slot);
    m_byKey.insert(entry.get());
    indexEntry(entry.get());
    return entry;
}

void ProductCatalogue::load(QList<Product> products)
{
    // The tables hold bare pointers to the entries and must be emptied together with the list,
    // before anything looks into them again.
    m_entries.clear();
    m_byKey.clear();
    m_byServerId.clear();
    m_byBarcode.clear();
    m_shared.clear();
    m_slots.clear();
    m_freeSlots.clear();
    m_unindexed.clear();
    reserve(products.size());
    for (Product &product : products)
        add(std::move(product));
    // Releases the moved-from rows before the index is built, so that both need not be in memory
    // together.
    products = {};
    finishLoading();
}

void ProductCatalogue::reserve(qsizetype count)
{
    const auto size = size_t(count);
    m_entries.reserve(size);
    m_slots.reserve(size);
    m_byKey.reserve(size);
    m_byServerId.reserve(size);
    m_byBarcode.reserve(size);
}

// Does not look for an entry with the same key, as put() does. The list is just marked as
// unsorted; a caller that adds many products sorts once with finishLoading().
void ProductCatalogue::add(Product product)
{
    m_entries.push_back(adopt(std::move(product)));
    m_orderDirty = true;
}

void ProductCatalogue::finishLoading()
{
    const auto less = [](const std::unique_ptr<Entry> &a, const std::unique_ptr<Entry> &b) { return before(*a, *b); };
    // Input that already arrives in order costs one pass instead of a sort.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    m_orderDirty = false;
    orderChanged();
    rebuildIndex();
}

void ProductCatalogue::rebuildIndex() const
{
    // The old index is freed first, so that two of them are not held at once. The new one covers
    // every occupied slot, so no slot is left waiting.
    m_index.reset();
    m_index = std::make_unique<SearchIndex>(m_slots);
    m_unindexed.clear();
}

// Positions and ranks are numbered by place in the list, so an insertion or removal makes them all
// stale.
void ProductCatalogue::orderChanged() const
{
    m_positionsValid = false;
    m_ranksValid = false;
    m_updatedRanksValid = false;
}

// Covers just the two tables whose keys can change while an entry stays in place. The table by
// client_local_id is kept by adopt(), put() and remove().
void ProductCatalogue::indexEntry(Entry *entry)
{
    m_byServerId.insert(entry);
    m_byBarcode.insert(entry);
}

void ProductCatalogue::unindexEntry(Entry *entry)
{
    m_byServerId.erase(entry);
    m_byBarcode.erase(entry);
}

// Index lists may go on naming this slot; the null tells matching() to skip it. It has to run
// before eraseOrdered(), which may free the entry.
void ProductCatalogue::releaseSlot(const Entry *entry)
{
    m_slots[entry->slot] = nullptr;
    m_freeSlots.push_back(entry->slot);
}

// The index itself is not changed. matching() looks at the slots in m_unindexed in addition, and a
// slot may be in there more than once.
void ProductCatalogue::textChanged(const Entry *entry) { m_unindexed.push_back(entry->slot); }

void ProductCatalogue::insertOrdered(std::unique_ptr<Entry> entry)
{
    orderChanged();
    // While the list is unsorted a binary search would be meaningless, so the entry goes to the
    // end and ordered() sorts it in later.
    if (m_orderDirty) {
        m_entries.push_back(std::move(entry));
        return;
    }
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry.get(),
                                     [](const std::unique_ptr<Entry> &a, const Entry *b) { return before(*a, *b); });
    m_entries.insert(at, std::move(entry));
}

void ProductCatalogue::eraseOrdered(Entry *entry)
{
    orderChanged();
    if (m_orderDirty) {
        entry->removed = true; // freed when the order is rebuilt
        return;
    }
    // Finds the entry by its name and key, which must be unchanged since it was placed. The
    // pointer is compared as well, so that another entry with equal values is not erased instead.
    // After the erase the entry is freed.
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                               [](const std::unique_ptr<Entry> &a, const Entry *b) { return before(*a, *b); });
    if (at != m_entries.end() && at->get() == entry)
        m_entries.erase(at);
}

void ProductCatalogue::put(const Product &product)
{
    if (Entry *entry = m_byKey.first(product.client_local_id)) {
        const Product &old = entry->product;
        if (old.name == product.name) {
            // Same place in the order: change the entry where it stands, and
            // only what the change touches (a sale changes just the stock).
            const bool searchChanged = old.barcode != product.barcode || old.sku != product.sku
                || old.category != product.category;
            const bool keysChanged = old.barcode != product.barcode || old.server_id != product.server_id;
            if (keysChanged)
                unindexEntry(entry);
            if (old.updated_at != product.updated_at)
                m_updatedRanksValid = false;
            entry->product = product;
            shareTexts(entry->product);
            if (searchChanged) {
                entry->nonAscii = nonAsciiTexts(product);
                textChanged(entry);
            }
            if (keysChanged)
                indexEntry(entry);
            return;
        }
        unindexEntry(entry);
        m_byKey.erase(entry);
        releaseSlot(entry);
        eraseOrdered(entry);
    }
    insertOrdered(adopt(product));
}

void ProductCatalogue::remove(const QString &clientLocalId)
{
    Entry *entry = m_byKey.first(clientLocalId);
    if (!entry)
        return;
    // The tables and the slot let go of the entry first, since eraseOrdered() may free it.
    m_byKey.erase(entry);
    unindexEntry(entry);
    releaseSlot(entry);
    eraseOrdered(entry);
}

// The client key wins over a server id with the same text. The pointer stays valid until the
// product is removed, renamed or loaded anew; a put() with the same name changes the product
// behind it.
const Product *ProductCatalogue::find(const QString &id) const
{
    if (const Entry *entry = m_byKey.first(id))
        return &entry->product;
    const Entry *first = m_byServerId.first(id);
    return first ? &first->product : nullptr;
}

// Collects client keys, each once: first productId if it is a client key itself, then the products
// that have it as server id, then productKey if such a product exists.
QStringList ProductCatalogue::keysMatching(const QString &productId, const QString &productKey) const
{
    QStringList keys;
    if (m_byKey.first(productId))
        keys << productId;
    // Gathered before sorting, because the table yields them in hash order.
    std::vector<const Entry *> byServerId;
    m_byServerId.forEach(productId, [&](const Entry *entry) { byServerId.push_back(entry); });
    // In list order, as a walk over the list would find them.
    std::sort(byServerId.begin(), byServerId.end(), [](const Entry *a, const Entry *b) { return before(*a, *b); });
    for (const Entry *entry : byServerId) {
        if (!keys.contains(entry->product.client_local_id))
            keys << entry->product.client_local_id;
    }
    if (!productKey.isEmpty() && m_byKey.first(productKey) && !keys.contains(productKey))
        keys << productKey;
    return keys;
}

const Product *ProductCatalogue::byBarcode(const QString &code) const
{
    const Entry *first = m_byBarcode.first(code);
    return first ? &first->product : nullptr;
}

const std::vector<std::unique_ptr<ProductCatalogue::Entry>> &ProductCatalogue::ordered() const
{
    // Sorting is put off until someone reads the list. Entries flagged as removed are freed here,
    // and positions or ranks worked out earlier no longer apply.
    if (m_orderDirty) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const std::unique_ptr<Entry> &e) { return e->removed; }),
                        m_entries.end());
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const std::unique_ptr<Entry> &a, const std::unique_ptr<Entry> &b) { return before(*a, *b); });
        m_orderDirty = false;
        orderChanged();
    }
    return m_entries;
}

void ProductCatalogue::ensurePositions() const
{
    if (m_positionsValid)
        return;
    // Called before the numbering, since it may sort the list and reset the flag that is set
    // below.
    const auto &entries = ordered();
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]->position = qint32(i);
    m_positionsValid = true;
}

namespace {

// Each product's place in the natural order of one of its texts, by list
// position (equal texts share a place). The collation keys live only while
// this runs: kept on every product they would cost more than the product.
// byText: the positions in that order, equal texts in list order.
template<typename Entries, typename Text>
void rankEntries(const Entries &entries, Text &&text, std::vector<qint32> &ranks, std::vector<qint32> &byText)
{
    byText.resize(entries.size());
    std::iota(byText.begin(), byText.end(), 0);
    {
        std::vector<detail::SortValue> values;
        values.reserve(entries.size());
        // Collected in list order, so that values[i] belongs to position i while byText is being
        // rearranged.
        for (const auto &entry : entries)
            values.emplace_back(QVariant(text(*entry)));
        std::stable_sort(byText.begin(), byText.end(),
                         [&](qint32 a, qint32 b) { return values[size_t(a)].compare(values[size_t(b)]) < 0; });
        ranks.assign(entries.size(), 0);
        qint32 place = 0;
        for (size_t i = 0; i < byText.size(); ++i) {
            // A new place starts at the index of the first differing text, so names sorted as a,
            // b, b, c get the places 0, 1, 1, 3.
            if (i > 0 && values[size_t(byText[i - 1])].compare(values[size_t(byText[i])]) != 0)
                place = qint32(i);
            ranks[size_t(byText[i])] = place;
        }
    }
}

} // namespace

void ProductCatalogue::ensureRanks() const
{
    if (m_ranksValid)
        return;
    rankEntries(ordered(), [](const Entry &e) -> const QString & { return e.product.name; }, m_nameRanks, m_nameOrder);
    m_ranksValid = true;
}

void ProductCatalogue::ensureUpdatedRanks() const
{
    if (m_updatedRanksValid)
        return;
    // Only the ranks are kept for this order; the sorted positions are dropped on return.
    std::vector<qint32> byUpdated;
    rankEntries(ordered(), [](const Entry &e) -> const QString & { return e.product.updated_at; }, m_updatedRanks,
                byUpdated);
    m_updatedRanksValid = true;
}

// Returns list positions in ascending order. They hold until the list next changes. Without words
// and with inactive products included, that is every position.
std::vector<qint32> ProductCatalogue::matching(const QString &search, bool activeOnly) const
{
    std::vector<SearchWord> words;
    std::vector<std::string> utf8Words;
    for (const QString &word : detail::searchWords(search)) { // lower-cased already
        words.push_back({word, isAscii(word)});
        utf8Words.push_back(word.toStdString());
    }
    // Brings the list into order first, as the positions below refer to the sorted list.
    const auto &entries = ordered();
    const auto matches = [&](const Entry &entry) {
        return (!activeOnly || entry.product.is_active)
            && (words.empty() || holdsAll(entry.product, entry.nonAscii, words));
    };
    std::vector<qint32> kept;
    if (!words.empty()) {
        // Slots the index does not cover are checked one by one, so the index is rebuilt when they
        // become many: with 16000 slots, once more than 256 + 1000 = 1256 are waiting.
        if (!m_index || m_unindexed.size() > 256 + m_slots.size() / 16)
            rebuildIndex();
        if (const auto found = m_index->candidates(utf8Words)) {
            ensurePositions();
            // A const reference, so that both pointers in the braces below have the same type.
            const std::vector<quint32> &unindexed = m_unindexed;
            for (const std::vector<quint32> *list : {&*found, &unindexed}) {
                for (const quint32 slot : *list) {
                    // An indexed slot may be empty by now or hold another text, so each one is
                    // checked against the product itself.
                    if (const Entry *entry = m_slots[slot]; entry && matches(*entry))
                        kept.push_back(entry->position);
                }
            }
            // Slots are not in list order, and one slot can be in both lists, hence the sort and
            // the removal of duplicates.
            std::sort(kept.begin(), kept.end());
            kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
            return kept;
        }
    }
    if (words.empty() && !activeOnly) {
        kept.resize(entries.size());
        std::iota(kept.begin(), kept.end(), 0);
        return kept;
    }
    // Reached when no word has three bytes to look up, or when there are no words and just the
    // active products are wanted.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (matches(*entries[i]))
            kept.push_back(qint32(i));
    }
    return kept;
}

Page<Product> ProductCatalogue::query(const ListQuery &query) const
{
    // Stray spaces around a product's category do not make another one.
    const QString category = toText(query.filters.value(QLatin1String("category"))).trimmed();
    const bool lowStock = filterIsOn(query.filters.value(QLatin1String("low_stock")));
    // Inactive products are included. The call also puts m_entries in order, so the code below can
    // index it directly.
    std::vector<qint32> kept = matching(query.search, false);
    if (!category.isEmpty() || lowStock) {
        const auto dropped = [&](qint32 position) {
            const Product &product = m_entries[size_t(position)]->product;
            // The limit itself counts as low: a stock of 5 with a minimum of 5 is kept.
            return (!category.isEmpty() && QStringView(product.category).trimmed() != category)
                || (lowStock && !(product.stock_qty <= product.min_stock_level));
        };
        kept.erase(std::remove_if(kept.begin(), kept.end(), dropped), kept.end());
    }

    enum class Key { Name, Price, Stock, Updated };
    static const QHash<QString, Key> kKeys{{QStringLiteral("name"), Key::Name},
                                           {QStringLiteral("price"), Key::Price},
                                           {QStringLiteral("stock"), Key::Stock},
                                           {QStringLiteral("updated_at"), Key::Updated},
                                           {QStringLiteral("created_at"), Key::Updated}};
    const QList<detail::OrderKey> order = detail::parseOrdering(query.ordering);
    // One unknown key switches off the whole ordering, and the rows stay in list order.
    const bool known = std::all_of(order.begin(), order.end(),
                                   [](const detail::OrderKey &key) { return kKeys.contains(key.key); });
    // Walking the order costs a pass over the whole list, so it is used from an eighth of it
    // upwards: of 8000 products, at least 1000 must match. Fewer are sorted on their own below.
    if (order.size() == 1 && known && kKeys.value(order[0].key) == Key::Name && kept.size() >= m_entries.size() / 8) {
        // Most of the list by name: walk the order of names worked out
        // before, which takes one pass instead of a sort.
        ensureRanks();
        std::vector<char> wanted;
        const bool all = kept.size() == m_entries.size();
        if (!all) {
            wanted.assign(m_entries.size(), 0);
            for (const qint32 position : kept)
                wanted[size_t(position)] = 1;
        }
        std::vector<qint32> sorted;
        sorted.reserve(kept.size());
        const auto take = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const qint32 position = m_nameOrder[i];
                if (all || wanted[size_t(position)])
                    sorted.push_back(position);
            }
        };
        if (!order[0].descending) {
            take(0, m_nameOrder.size());
        } else {
            // Groups of equal names from the last, each still in list order.
            for (size_t end = m_nameOrder.size(); end > 0;) {
                // Walking the order simply backwards would also reverse equal names. For a, b, b,
                // c this takes c, then both b in list order, then a.
                size_t start = end - 1;
                const qint32 rank = m_nameRanks[size_t(m_nameOrder[start])];
                while (start > 0 && m_nameRanks[size_t(m_nameOrder[start - 1])] == rank)
                    --start;
                take(start, end);
                end = start;
            }
        }
        kept.swap(sorted);
    } else if (!order.isEmpty() && known) {
        // Every key as one number per row, side by side: the sort compares
        // numbers in arrays instead of following a pointer per comparison.
        struct SortKey
        {
            bool descending;
            std::vector<double> values;
        };
        std::vector<SortKey> keys;
        for (const detail::OrderKey &orderKey : order) {
            const Key key = kKeys.value(orderKey.key);
            // The ranks are worked out only for the keys that are asked for, and before the loop
            // below reads them.
            if (key == Key::Name)
                ensureRanks();
            if (key == Key::Updated)
                ensureUpdatedRanks();
            SortKey sortKey{orderKey.descending, {}};
            sortKey.values.reserve(kept.size());
            // The values run parallel to kept: index i belongs to kept[i], not to list position i.
            for (const qint32 position : kept) {
                const auto at = size_t(position);
                switch (key) {
                case Key::Name:
                    sortKey.values.push_back(m_nameRanks[at]);
                    break;
                case Key::Price:
                    sortKey.values.push_back(toNumber(m_entries[at]->product.price));
                    break;
                case Key::Stock:
                    sortKey.values.push_back(m_entries[at]->product.stock_qty);
                    break;
                case Key::Updated:
                    sortKey.values.push_back(m_updatedRanks[at]);
                    break;
                }
            }
            keys.push_back(std::move(sortKey));
        }
        const Key first = kKeys.value(order[0].key);
        if (keys.size() == 1 && (first == Key::Name || first == Key::Updated)) {
            // One key of whole-number places: sort the pairs themselves, in
            // one pass over one array; the position breaks ties as a stable
            // sort would.
            std::vector<std::pair<qint64, qint32>> pairs(kept.size());
            const bool descending = keys[0].descending;
            // Negating the place turns the order round while ties still go by ascending position:
            // places 0, 1, 1 become 0, -1, -1, so the two equal ones come first in list order.
            for (size_t i = 0; i < kept.size(); ++i)
                pairs[i] = {descending ? -qint64(keys[0].values[i]) : qint64(keys[0].values[i]), kept[i]};
            std::sort(pairs.begin(), pairs.end());
            for (size_t i = 0; i < kept.size(); ++i)
                kept[i] = pairs[i].second;
        } else {
            std::vector<size_t> positions(kept.size());
            std::iota(positions.begin(), positions.end(), 0);
            // Sorts indexes into kept, so the value arrays stay where they are. The first key that
            // differs decides; if none does, the stable sort keeps the list order.
            std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
                for (const SortKey &key : keys) {
                    const int result = sign(key.values[a], key.values[b]);
                    if (result != 0)
                        return (key.descending ? -result : result) < 0;
                }
                return false;
            });
            std::vector<qint32> sorted;
            sorted.reserve(kept.size());
            for (size_t position : positions)
                sorted.push_back(kept[position]);
            kept.swap(sorted);
        }
    }

    const detail::PageSlice slice = detail::pageSlice(query, qsizetype(kept.size()));
    Page<Product> page;
    page.meta = slice.meta;
    // Products are copied for the requested page only; until here the work is done on positions.
    page.rows.reserve(slice.count);
    for (qsizetype i = slice.offset; i < slice.offset + slice.count; ++i)
        page.rows.append(m_entries[size_t(kept[size_t(i)])]->product);
    return page;
}

QList<Product> ProductCatalogue::lookup(const QString &text, const LookupOptions &options) const
{
    const QString q = text.trimmed().toLower();
    const std::vector<qint32> candidates = matching(q, !options.include_inactive);
    // The ranks are read directly below. matching() has already sorted the list, so its positions
    // stay valid through this call.
    ensureRanks();

    struct Candidate
    {
        bool startsWith;
        int rank;
        // An index into candidates, not a list position; candidates is ascending, so it still
        // reflects list order.
        size_t position;
    };
    std::vector<Candidate> ranked;
    ranked.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        ranked.push_back({m_entries[size_t(candidates[i])]->product.name.startsWith(q, Qt::CaseInsensitive),
                          m_nameRanks[size_t(candidates[i])], i});

    // A limit of 0 or less gives one row, and no more rows are taken than were found.
    const auto count = std::min<size_t>(std::clamp(options.limit, 1, kMaxLookupLimit), ranked.size());
    // Puts just the first count rows in order. Names that start with the text come first, so "tea"
    // finds "Teapot" before "Green tea"; then the name's rank decides. The position settles equal
    // names, because partial_sort is not stable.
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
        result.append(m_entries[size_t(candidates[ranked[i].position])]->product);
    return result;
}

} // namespace tendaro
