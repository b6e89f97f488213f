#include "TillSearch.h"

#include "CartModel.h"
#include "TillRules.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/Locales.h"
#include "store/ShopStore.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace tendaro {

TillSearch::TillSearch(CartModel &cart, QObject *parent)
    : QObject(parent), m_topTiles(cart, true), m_moreTiles(cart, false)
{
    reannounceOnLanguageChange(this, &TillSearch::searchChanged);
    m_lookup.setLookup([this](QString term) -> QCoro::Task<QVariantList> {
        return [](QPointer<ShopStore> store, QString term) -> QCoro::Task<QVariantList> {
            if (!store)
                co_return QVariantList();
            LookupOptions options;
            options.limit = kLookupLimit;
            const QList<Product> found = co_await store->lookupProducts(term, options);
            // The answer travels whole, as one shared list: no product is
            // copied on its way to the tiles.
            co_return QVariantList{QVariant::fromValue(found)};
        }(m_store, term);
    });
    connect(&m_lookup, &LookupRule::changed, this, &TillSearch::onLookupChanged);
}

void TillSearch::setStore(ShopStore *store) { m_store = store; }

void TillSearch::forget()
{
    m_category.clear();
    m_products.clear();
    m_knownCategories.clear();
    m_categoryProducts.clear();
    m_categoryLoaded = false;
    m_categorySeq.drop();
    m_lookupItems.clear();
    refreshCategories();
    m_lookup.forget();
    refreshTiles();
}

QCoro::Task<> TillSearch::reloadProducts(bool withCategories)
{
    const LatestAnswer::Ticket seq = m_listSeq.next();
    QPointer<TillSearch> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    Page<Product> page;
    try {
        page = co_await store->listProducts(ListQuery{1, kPageSize, {}, {}, {}});
    } catch (...) {
        if (self && self->m_listSeq.isLatest(seq))
            Q_EMIT self->errorReported(tendaro::errorText(std::current_exception()));
        co_return;
    }
    if (!self || !self->m_listSeq.isLatest(seq))
        co_return;
    // The best sellers of the last 30 days lead, so the digit keys reach them.
    QList<Product> best;
    try {
        best = co_await store->bestSellers(kBestSellerDays, kTopTiles);
    } catch (...) {
        // By name alone, as a till with no sales yet.
    }
    if (!self || !self->m_listSeq.isLatest(seq))
        co_return;
    QSet<QString> leading;
    QList<Product> products;
    products.reserve(page.rows.size() + best.size());
    for (const Product &product : std::as_const(best)) {
        if (product.is_active && !leading.contains(product.id)) {
            leading.insert(product.id);
            products.append(product);
        }
    }
    for (const Product &product : std::as_const(page.rows)) {
        if (product.is_active && !leading.contains(product.id))
            products.append(product);
    }
    self->m_products = std::move(products);
    self->refreshCategories();
    self->refreshTiles();
    if (withCategories)
        self->reloadCategories();
    if (!self->m_category.isEmpty())
        self->loadCategoryProducts();
}

QCoro::Task<> TillSearch::reloadCategories()
{
    QPointer<TillSearch> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    Page<Category> page;
    try {
        page = co_await store->listCategories(ListQuery{1, 1000, {}, {}, {}});
    } catch (...) {
        co_return; // the loaded products' categories stand alone
    }
    if (!self || store != self->m_store)
        co_return;
    QStringList names;
    for (const Category &category : std::as_const(page.rows)) {
        if (!category.name.trimmed().isEmpty())
            names << category.name.trimmed();
    }
    if (names == self->m_knownCategories)
        co_return;
    self->m_knownCategories = names;
    self->refreshCategories();
    Q_EMIT self->tilesChanged();
}

QCoro::Task<> TillSearch::loadCategoryProducts()
{
    const QString category = m_category;
    const LatestAnswer::Ticket seq = m_categorySeq.next();
    QPointer<TillSearch> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || category.isEmpty())
        co_return;
    ListQuery query{1, kPageSize, {}, {}, {}};
    query.filters.insert(QStringLiteral("category"), category);
    Page<Product> page;
    try {
        page = co_await store->listProducts(query);
    } catch (...) {
        co_return; // the filter over the loaded products stands
    }
    if (!self || !self->m_categorySeq.isLatest(seq) || self->m_category != category)
        co_return;
    QList<Product> products;
    for (const Product &product : std::as_const(page.rows)) {
        if (product.is_active && product.category.trimmed() == category)
            products.append(product);
    }
    self->m_categoryProducts = std::move(products);
    self->m_categoryLoaded = true;
    self->refreshTiles();
}

void TillSearch::refreshCategories()
{
    QSet<QString> seen;
    QStringList categories;
    for (const QString &category : std::as_const(m_knownCategories)) {
        if (!seen.contains(category)) {
            seen.insert(category);
            categories << category;
        }
    }
    for (const Product &product : std::as_const(m_products)) {
        const QString category = product.category.trimmed();
        if (!category.isEmpty() && !seen.contains(category)) {
            seen.insert(category);
            categories << category;
        }
    }
    QCollator collator{englishLocale()};
    std::sort(categories.begin(), categories.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_categories = categories;
}

void TillSearch::refreshTiles()
{
    const bool wholeCategory = !lookupActive() && !m_category.isEmpty() && m_categoryLoaded;
    QList<Product> shown = lookupActive() ? m_lookupItems : wholeCategory ? m_categoryProducts : m_products;
    if (!m_category.isEmpty() && !wholeCategory)
        shown.removeIf([this](const Product &product) { return product.category.trimmed() != m_category; });
    m_topTiles.setProducts(shown, 0, kTopTiles);
    m_moreTiles.setProducts(shown, kTopTiles, shown.size());
    Q_EMIT tilesChanged();
}

void TillSearch::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_typing = true;
    m_lookup.setText(text);
    m_typing = false;
    Q_EMIT searchChanged();
}

void TillSearch::onLookupChanged()
{
    if (!m_typing) {
        // An answer, or the last one forgotten.
        const QVariantList answer = m_lookup.items();
        m_lookupItems = answer.isEmpty() ? QList<Product>() : answer.first().value<QList<Product>>();
        Q_EMIT searchChanged();
    }
    // While a new term is looked up the tiles stay as they are: a scanner's
    // thirteen keys change nothing but the field.
    if (!lookupLoading())
        refreshTiles();
}

void TillSearch::setSelectedCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    m_categoryProducts.clear();
    m_categoryLoaded = false;
    m_categorySeq.drop();
    // The loaded products that match show at once; the whole catalogue's follow.
    refreshTiles();
    if (!m_category.isEmpty())
        loadCategoryProducts();
}

QString TillSearch::sectionTitle() const
{
    if (lookupActive())
        return tr("Results");
    return m_category.isEmpty() ? tr("Top products") : m_category;
}

QString TillSearch::shownText() const
{
    return tr("%1 of %2").arg(m_topTiles.count()).arg(m_topTiles.count() + m_moreTiles.count());
}

QString TillSearch::emptyTitle() const
{
    if (lookupLoading())
        return tr("Searching…");
    if (lookupFailed())
        return tr("Search failed");
    return tr("No products match");
}

QString TillSearch::emptyHint() const
{
    if (lookupLoading())
        return {};
    if (lookupFailed())
        return tr("Check the connection and try again.");
    return tr("Try another name, barcode or category.");
}

void TillSearch::submitSearch()
{
    Q_EMIT errorReported({});
    const QString text = m_searchText.trimmed();
    if (text.isEmpty())
        return;
    std::optional<Product> single;
    if (lookupActive() && !lookupLoading() && !lookupFailed() && m_lookupItems.size() == 1)
        single = m_lookupItems.first();
    enterSearch(text, single);
}

void TillSearch::scan(const QString &code)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return;
    Q_EMIT errorReported({});
    setSearchText(text);
    Q_EMIT focusSearchRequested();
    enterSearch(text, std::nullopt);
}

void TillSearch::typeIntoSearch(const QString &text)
{
    setSearchText(m_searchText + text);
    Q_EMIT searchTyped();
}

QCoro::Task<> TillSearch::enterSearch(QString text, std::optional<Product> single)
{
    if (m_scale.enabled) {
        if (ScaleLabel label = readScaleLabel(m_scale, text); label.status != ScaleLabel::Status::NoRule) {
            co_await enterScaleLabel(std::move(text), std::move(label));
            co_return;
        }
    }
    QPointer<TillSearch> self(this);
    QPointer<ShopStore> store = m_store;
    std::optional<Product> found;
    if (store) {
        try {
            found = co_await store->getByBarcode(text);
        } catch (...) {
            // An unreadable answer is no product, as for the remote store.
        }
    }
    if (!self)
        co_return;
    // A barcode of its own is on a package of a set measure (a 1 L bottle):
    // one of it, unweighed. Goods found by name are weighed.
    if (found && found->soldByMeasure()) {
        Q_EMIT self->measuredChosen(*found, 1000);
        self->takeOutOfSearch(text);
        co_return;
    }
    if (!found)
        found = single;
    if (!found)
        co_return;
    Q_EMIT self->productChosen(*found);
    self->takeOutOfSearch(text);
}

void TillSearch::takeOutOfSearch(const QString &text)
{
    // A scanner may have typed the next code after this one meanwhile.
    const QString now = m_searchText;
    const qsizetype at = now.indexOf(text);
    setSearchText(at < 0 ? now : now.mid(at + text.size()).trimmed());
}

// The item code is looked up as a product's barcode, as printed or without
// its leading zeros: the barcode field of a weighed product holds its scale
// code, and the barcode index finds it at scanner speed.
QCoro::Task<> TillSearch::enterScaleLabel(QString text, ScaleLabel label)
{
    if (label.status == ScaleLabel::Status::BadCheckDigit) {
        Q_EMIT errorReported(tr("This scale label did not read right: scan it again."));
        co_return;
    }
    QPointer<TillSearch> self(this);
    QPointer<ShopStore> store = m_store;
    std::optional<Product> found;
    for (const QString &code : itemCodeForms(label.itemCode)) {
        if (!store || found)
            break;
        try {
            found = co_await store->getByBarcode(code);
        } catch (...) {
            // No product, as for a plain barcode.
        }
    }
    if (!self)
        co_return;
    if (!found) {
        Q_EMIT self->errorReported(tr("No product has the scale item code %1.").arg(label.itemCode));
        co_return;
    }
    const std::optional<qint64> milli = labelQuantity(label, centsFromText(found->price).value_or(0), found->unit);
    if (!found->soldByMeasure()) {
        Q_EMIT self->errorReported(tr("%1 is sold by the piece: scan its own barcode.").arg(found->name));
        co_return;
    }
    if (!milli) {
        const qint64 unitCents = centsFromText(found->price).value_or(0);
        Q_EMIT self->errorReported(tr("The label's price %1 is no weight of %2 at %3 a %4: check the price on the scale.")
                                       .arg(till::kesText(label.value), found->name, till::kesText(unitCents), found->unit.trimmed()));
        co_return;
    }
    Q_EMIT self->measuredChosen(*found, *milli);
    self->takeOutOfSearch(text);
}

void TillSearch::clearSearch()
{
    setSearchText({});
    Q_EMIT focusSearchRequested();
}

void TillSearch::addTile(const QString &productId)
{
    for (const ProductTileModel *tiles : {&m_topTiles, &m_moreTiles}) {
        for (int row = 0; row < tiles->count(); ++row) {
            if (tiles->product(row).id == productId) {
                const Product product = tiles->product(row);
                Q_EMIT productChosen(product);
                return;
            }
        }
    }
}

bool TillSearch::addByKeyHint(int digit)
{
    const int row = digit == 0 ? 9 : digit - 1;
    if (digit < 0 || digit > 9 || row >= m_topTiles.count())
        return false;
    const Product product = m_topTiles.product(row);
    Q_EMIT productChosen(product);
    return true;
}

} // namespace tendaro
