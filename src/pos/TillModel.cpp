#include "TillModel.h"

#include "TillKeymap.h"
#include "TillRules.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "shell/Shell.h"
#include "shell/Tone.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace tendaro {

TillModel::TillModel(QObject *parent)
    : QObject(parent)
{
    m_lookupTimer.setSingleShot(true);
    m_lookupTimer.setInterval(kLookupDelayMs);
    connect(&m_lookupTimer, &QTimer::timeout, this, &TillModel::runLookup);
    connect(&m_cart, &CartModel::changed, this, [this] {
        m_payments.setTotal(m_cart.total());
        m_closeForm.setCartHasLines(!m_cart.isEmpty());
        Q_EMIT checkoutChanged();
    });
    connect(&m_payments, &PaymentRows::changed, this, &TillModel::checkoutChanged);
    connect(&m_payments, &PaymentRows::referenceEntered, this, &TillModel::checkReference);
    connect(&m_shift, &ShiftModel::statusChanged, this, &TillModel::checkoutChanged);
    connect(&m_shift, &ShiftModel::opened, this, &TillModel::focusSearchRequested);
    connect(&m_closeForm, &CloseShiftForm::shiftClosed, this, [this] {
        hideLastSale();
        m_shift.setNone();
    });
    setPrinter(ReceiptPrinter::makeDefault());
    attachToApplication();
}

TillModel::~TillModel() = default;

void TillModel::attachToApplication()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    if (shell->session())
        setSettings(&shell->session()->settings());
    if (ShopProvider *shop = shell->shop())
        setShop(shop);
    if (BusinessProvider *businesses = shell->businesses()) {
        const auto update = [this, businesses] {
            setBusinessList(businesses->businesses());
            setBusiness(businesses->business(), businesses->businessIdText());
        };
        for (auto signal : {&BusinessProvider::businessIdChanged, &BusinessProvider::businessChanged,
                            &BusinessProvider::businessesChanged})
            connect(businesses, signal, this, update);
        update();
        m_select = [businesses = QPointer<BusinessProvider>(businesses)](const QString &id) {
            if (businesses)
                businesses->selectBusiness(id);
        };
    }
    if (AuthProvider *auth = shell->auth()) {
        connect(auth, &AuthProvider::stateChanged, this, [this, auth] { setCashier(auth->user()); });
        setCashier(auth->user());
    }
}

void TillModel::setStore(ShopStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, &ShopStore::catalogueArriving, this, nullptr);
    m_store = store;
    if (m_store) {
        // A new till's first pages of a large catalogue: tiles to sell from
        // at once, until there are enough to fill the list.
        connect(m_store, &ShopStore::catalogueArriving, this, [this](int productsIn) {
            if (m_opened && productsIn > 0 && m_products.size() < kPageSize)
                reloadProducts();
        });
    }
    m_shift.setStore(store);
    m_closeForm.setStore(store);
    if (m_opened)
        open();
}

void TillModel::setShop(ShopProvider *shop)
{
    if (m_shop)
        disconnect(m_shop, nullptr, this, nullptr);
    m_shop = shop;
    if (m_shop) {
        m_syncStatus = m_shop->status();
        connect(m_shop, &ShopProvider::syncStatusChanged, this, [this] {
            // A finished pull may have brought products and stock figures.
            const QString status = m_shop->status();
            if (m_syncStatus == QLatin1String("syncing") && status == QLatin1String("idle") && m_opened)
                reloadProducts();
            m_syncStatus = status;
            Q_EMIT syncChanged();
        });
        connect(m_shop, &ShopProvider::storeChanged, this, [this] {
            Q_EMIT syncChanged();
            setStore(m_shop->store());
        });
        setStore(m_shop->store());
    }
    Q_EMIT syncChanged();
}

void TillModel::setBusiness(const std::optional<Business> &business, const QString &businessId)
{
    const bool switched = businessId != m_businessId;
    m_business = business;
    m_businessId = businessId;
    m_shift.setContext(business ? business->name : QString(), m_shift.cashierName());
    Q_EMIT businessChanged();
    if (switched && m_opened)
        onBusinessChanged();
}

void TillModel::setBusinessList(const QList<Business> &businesses)
{
    m_businesses = businesses;
    Q_EMIT businessChanged();
}

void TillModel::setCashier(const std::optional<User> &user)
{
    m_cashier = user;
    QString name;
    if (user) {
        name = displayName(user->full_name, user->name, user->phone);
    }
    if (name.isEmpty())
        name = QStringLiteral("Signed-in user");
    m_shift.setContext(m_business ? m_business->name : QString(), name);
}

void TillModel::setSettings(KeyValueSettings *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    m_receiptPrinter.reset();
    if (m_settings) {
        connect(m_settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (key == QLatin1String(kAutoPrintKey))
                Q_EMIT autoPrintChanged();
            if (ReceiptPrinterSettings::isKey(key)) {
                m_receiptPrinter.reset();
                Q_EMIT autoPrintChanged();
            }
        });
    }
    Q_EMIT autoPrintChanged();
}

void TillModel::setPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    m_printer = std::move(printer);
    if (m_printer) {
        m_printer->setReport([this](const QString &problem) { setPrintProblem(problem); });
        m_printer->setDialogClosed([this] { Q_EMIT printDialogClosed(); });
    }
}

void TillModel::open()
{
    m_opened = true;
    reloadProducts();
    m_shift.check();
}

void TillModel::onBusinessChanged()
{
    // A cart of one shop's products cannot be sold in another.
    clearCart();
    m_category.clear();
    m_products.clear();
    m_knownCategories.clear();
    m_categoryProducts.clear();
    m_categoryLoaded = false;
    m_categorySeq.drop();
    m_lookupItems.clear();
    m_lookupTerm.clear();
    m_lookupError.reset();
    refreshCategories();
    refreshTiles();
    reloadProducts();
    m_shift.check();
}

// --- header ---------------------------------------------------------------

QString TillModel::businessName() const { return m_business ? m_business->name : QString(); }

QStringList TillModel::businessNames() const
{
    if (m_businesses.size() < 2)
        return {};
    QStringList names;
    for (const Business &business : m_businesses)
        names << business.name;
    return names;
}

int TillModel::businessIndex() const
{
    for (int i = 0; i < m_businesses.size(); ++i) {
        if (m_businesses.at(i).id == m_businessId)
            return i;
    }
    return -1;
}

void TillModel::chooseBusiness(int index)
{
    if (index < 0 || index >= m_businesses.size() || m_businesses.at(index).id == m_businessId)
        return;
    if (m_select)
        m_select(m_businesses.at(index).id);
}

bool TillModel::syncVisible() const { return m_shop && m_shop->storeKind() == QLatin1String("local"); }

QString TillModel::syncText() const
{
    if (!m_shop)
        return {};
    const QString status = m_shop->status();
    if (status == QLatin1String("offline"))
        return QStringLiteral("Offline");
    if (status == QLatin1String("syncing"))
        return QStringLiteral("Syncing…");
    if (status == QLatin1String("error"))
        return QStringLiteral("Sync failed");
    if (m_shop->pending() > 0)
        return QStringLiteral("%1 to sync").arg(m_shop->pending());
    return QStringLiteral("Synced");
}

Tone::Value TillModel::syncTone() const
{
    if (!m_shop)
        return Tone::Plain;
    const QString status = m_shop->status();
    if (status == QLatin1String("offline") || status == QLatin1String("error"))
        return Tone::Error;
    if (status == QLatin1String("syncing") || m_shop->pending() > 0)
        return Tone::Warning;
    return Tone::Plain;
}

QString TillModel::syncTooltip() const
{
    if (!m_shop)
        return {};
    if (!m_shop->errorText().isEmpty())
        return m_shop->errorText();
    if (m_shop->lastSyncedAt())
        return QStringLiteral("Last synced ") + till::timeOfDay(*m_shop->lastSyncedAt());
    return QStringLiteral("Sync now");
}

bool TillModel::syncing() const { return m_shop && m_shop->status() == QLatin1String("syncing"); }

void TillModel::syncNow()
{
    if (m_shop)
        m_shop->syncNow();
}

// --- products and search ---------------------------------------------------

QCoro::Task<> TillModel::reloadProducts(bool withCategories)
{
    const LatestAnswer::Ticket seq = m_listSeq.next();
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    Page<Product> page;
    try {
        page = co_await store->listProducts(ListQuery{1, kPageSize, {}, {}, {}});
    } catch (...) {
        if (self && self->m_listSeq.isLatest(seq))
            self->setError(tendaro::errorText(std::current_exception()));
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

QCoro::Task<> TillModel::reloadCategories()
{
    QPointer<TillModel> self(this);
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

QCoro::Task<> TillModel::loadCategoryProducts()
{
    const QString category = m_category;
    const LatestAnswer::Ticket seq = m_categorySeq.next();
    QPointer<TillModel> self(this);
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

void TillModel::refreshCategories()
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
    QCollator collator{QLocale(QLocale::English, QLocale::Kenya)};
    std::sort(categories.begin(), categories.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_categories = categories;
}

void TillModel::refreshTiles()
{
    const bool wholeCategory = !lookupActive() && !m_category.isEmpty() && m_categoryLoaded;
    QList<Product> shown = lookupActive() ? m_lookupItems : wholeCategory ? m_categoryProducts : m_products;
    if (!m_category.isEmpty() && !wholeCategory)
        shown.removeIf([this](const Product &product) { return product.category.trimmed() != m_category; });
    m_topTiles.setProducts(shown, 0, kTopTiles);
    m_moreTiles.setProducts(shown, kTopTiles, shown.size());
    Q_EMIT tilesChanged();
}

void TillModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    const bool termChanged = text.trimmed() != m_searchText.trimmed();
    m_searchText = text;
    if (termChanged) {
        scheduleLookup();
        // While the new term is looked up the tiles stay as they are: a
        // scanner's thirteen keys change nothing but the field.
        if (!lookupLoading())
            refreshTiles();
    }
    Q_EMIT searchChanged();
}

bool TillModel::lookupActive() const { return m_searchText.trimmed().size() >= 2; }

bool TillModel::lookupLoading() const { return lookupActive() && m_lookupTerm != m_searchText.trimmed(); }

bool TillModel::lookupFailed() const
{
    return lookupActive() && m_lookupTerm == m_searchText.trimmed() && m_lookupError.has_value();
}

void TillModel::scheduleLookup()
{
    // Whatever was asked for an earlier text no longer counts.
    m_lookupSeq.drop();
    // A pending lookup left running finds the term too short and does nothing.
    if (!lookupActive())
        return;
    m_lookupTimer.start();
}

void TillModel::runLookup()
{
    const QString term = m_searchText.trimmed();
    if (term.size() < 2 || !m_store)
        return;
    const LatestAnswer::Ticket seq = m_lookupSeq.next();
    [](QPointer<TillModel> self, QPointer<ShopStore> store, QString term, quint64 seq) -> QCoro::Task<> {
        QList<Product> items;
        std::optional<QString> failure;
        try {
            LookupOptions options;
            options.limit = kLookupLimit;
            items = co_await store->lookupProducts(term, options);
        } catch (...) {
            failure = tendaro::errorText(std::current_exception());
        }
        if (!self || !self->m_lookupSeq.isLatest(seq) || self->m_searchText.trimmed() != term)
            co_return;
        self->m_lookupTerm = term;
        self->m_lookupItems = failure ? QList<Product>() : items;
        self->m_lookupError = failure;
        Q_EMIT self->searchChanged();
        self->refreshTiles();
    }(this, m_store, term, seq);
}

void TillModel::setSelectedCategory(const QString &category)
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

QString TillModel::sectionTitle() const
{
    if (lookupActive())
        return QStringLiteral("Results");
    return m_category.isEmpty() ? QStringLiteral("Top products") : m_category;
}

QString TillModel::shownText() const
{
    return QStringLiteral("%1 of %2").arg(m_topTiles.count()).arg(m_topTiles.count() + m_moreTiles.count());
}

QString TillModel::emptyTitle() const
{
    if (lookupLoading())
        return QStringLiteral("Searching…");
    if (lookupFailed())
        return QStringLiteral("Search failed");
    return QStringLiteral("No products match");
}

QString TillModel::emptyHint() const
{
    if (lookupLoading())
        return {};
    if (lookupFailed())
        return QStringLiteral("Check the connection and try again.");
    return QStringLiteral("Try another name, barcode or category.");
}

void TillModel::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

void TillModel::submitSearch()
{
    setError({});
    const QString text = m_searchText.trimmed();
    if (text.isEmpty())
        return;
    std::optional<Product> single;
    if (lookupActive() && !lookupLoading() && !lookupFailed() && m_lookupItems.size() == 1)
        single = m_lookupItems.first();
    enterSearch(text, single);
}

void TillModel::scan(const QString &code)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return;
    setError({});
    setSearchText(text);
    Q_EMIT focusSearchRequested();
    enterSearch(text, std::nullopt);
}

void TillModel::typeIntoSearch(const QString &text)
{
    setSearchText(m_searchText + text);
    Q_EMIT searchTyped();
}

int TillModel::scanGapMs() const
{
    if (!m_settings)
        return kScanGapMs;
    bool ok = false;
    const int stored = m_settings->text(QLatin1String(kScanGapKey)).toInt(&ok);
    return ok && stored >= 0 && stored <= 1000 ? stored : kScanGapMs;
}

QCoro::Task<> TillModel::enterSearch(QString text, std::optional<Product> single)
{
    QPointer<TillModel> self(this);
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
    if (!found)
        found = single;
    if (!found)
        co_return;
    self->addProduct(*found);
    // A scanner may have typed the next code after this one meanwhile.
    const QString now = self->m_searchText;
    const qsizetype at = now.indexOf(text);
    self->setSearchText(at < 0 ? now : now.mid(at + text.size()).trimmed());
}

void TillModel::clearSearch()
{
    setSearchText({});
    Q_EMIT focusSearchRequested();
}

// --- cart --------------------------------------------------------------

void TillModel::addProduct(const Product &product)
{
    m_cart.add(product);
    hideLastSale();
}

void TillModel::addTile(const QString &productId)
{
    for (const ProductTileModel *tiles : {&m_topTiles, &m_moreTiles}) {
        for (int row = 0; row < tiles->count(); ++row) {
            if (tiles->product(row).id == productId) {
                const Product product = tiles->product(row);
                addProduct(product);
                return;
            }
        }
    }
}

bool TillModel::addByKeyHint(int digit)
{
    const int row = digit == 0 ? 9 : digit - 1;
    if (digit < 0 || digit > 9 || row >= m_topTiles.count())
        return false;
    const Product product = m_topTiles.product(row);
    addProduct(product);
    return true;
}

void TillModel::clearCart()
{
    m_cart.clear();
    m_payments.reset();
    hideLastSale();
}

void TillModel::hideLastSale()
{
    if (!m_lastSaleShown)
        return;
    m_lastSaleShown = false;
    Q_EMIT lastSaleChanged();
}

QVariant TillModel::customer() const { return m_customer ? QVariant(*m_customer) : QVariant(); }

void TillModel::setCustomer(const QVariant &customer)
{
    std::optional<QVariantMap> next;
    if (customer.isValid() && !customer.isNull()) {
        const QVariantMap map = customer.toMap();
        if (!map.isEmpty())
            next = map;
    }
    if (next == m_customer)
        return;
    m_customer = next;
    Q_EMIT customerChanged();
}

// --- checkout -------------------------------------------------------------

QString TillModel::totalText() const { return formatKes(m_cart.total()); }

bool TillModel::dueVisible() const { return m_payments.anyTendered(); }

QString TillModel::dueLabel() const { return m_payments.change() >= 0 ? QStringLiteral("Change") : QStringLiteral("Due"); }

int TillModel::dueTone() const { return m_payments.change() >= 0 ? Tone::Success : Tone::Error; }

QString TillModel::dueText() const { return formatKes(std::fabs(m_payments.change())); }

QString TillModel::chargeText() const
{
    if (m_charging)
        return QStringLiteral("Charging…");
    return m_cart.isEmpty() ? QStringLiteral("Charge") : QStringLiteral("Charge ") + formatKes(m_cart.total());
}

bool TillModel::canCharge() const
{
    return m_shift.usable() && !m_cart.isEmpty() && !m_charging && m_payments.covered() && m_payments.referencesValid();
}

void TillModel::charge() { chargeNow(); }

QCoro::Task<> TillModel::chargeNow()
{
    if (!canCharge() || !m_store)
        co_return;
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    m_charging = true;
    setError({});
    Q_EMIT checkoutChanged();

    SaleInput input;
    QString customerName;
    if (m_customer) {
        const QString serverId = m_customer->value(QStringLiteral("server_id")).toString();
        input.customer_id = serverId.isEmpty() ? m_customer->value(QStringLiteral("id")).toString() : serverId;
        customerName = m_customer->value(QStringLiteral("name")).toString();
        input.customer_name = customerName;
    }
    ReceiptData receipt;
    // Scans go on while the service answers: only these lines leave the cart.
    const QList<CartLine> charged = m_cart.lines();
    for (const CartLine &line : charged) {
        input.items.append({line.product_id, line.product_client_local_id, line.name, double(line.quantity), line.unit_price});
        receipt.lines.append({line.name.isEmpty() ? QStringLiteral("Item") : line.name, line.quantity,
                              line.unit_value});
    }
    input.payments = m_payments.payments();
    if (input.payments.isEmpty()) {
        input.payment_method = m_payments.firstMethod();
        // A code needs a payment to travel with: the whole total by M-Pesa.
        const PaymentRow &first = m_payments.rows().first();
        if (first.method == QLatin1String("mpesa") && !first.reference.isEmpty())
            input.payments.append({first.method, till::prefillText(m_cart.total()), first.reference});
    }
    for (const SalePayment &payment : std::as_const(input.payments))
        receipt.tenders.append({payment.method, till::readAmount(payment.amount), payment.reference});
    receipt.businessName = m_business && !m_business->name.isEmpty() ? m_business->name : QStringLiteral("Receipt");
    receipt.businessPhone = m_business ? m_business->phone_number : QString();
    receipt.cashier = m_cashier ? displayName(m_cashier->full_name, m_cashier->name, QString()) : QString();
    receipt.customer = customerName;
    receipt.total = m_cart.total();
    receipt.paymentMethod = m_payments.firstMethod();
    receipt.change = std::max(0.0, m_payments.change());

    std::optional<Sale> sale;
    QString failure;
    try {
        sale = co_await store->createSale(input);
    } catch (...) {
        failure = tendaro::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_charging = false;
    if (!sale) {
        setError(failure);
        Q_EMIT checkoutChanged();
        co_return;
    }
    receipt.number = sale->server_id.value_or(!sale->client_local_id.isEmpty() ? sale->client_local_id : sale->id);
    receipt.createdAt = !sale->created_at.isEmpty() ? sale->created_at : nowIso();
    m_lastSale = sale;
    m_lastSaleShown = true;
    m_receipt = receipt;
    m_receiptSeq.drop();
    m_cart.takeOut(charged);
    m_payments.reset();
    Q_EMIT lastSaleChanged();
    Q_EMIT checkoutChanged();
    Q_EMIT saleCompleted();
    // The next customer's first scan goes to the search, wherever the
    // keyboard was (an amount field that the reset removed, say).
    Q_EMIT focusSearchRequested();
    // The header counts what waits to sync.
    if (m_shop)
        m_shop->refreshPending();
    schedulePrint();
    reloadProducts(false);
}

QCoro::Task<> TillModel::checkReference(int row, QString code)
{
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    std::optional<Sale> earlier;
    try {
        earlier = co_await store->saleWithPaymentReference(code);
    } catch (...) {
        co_return; // only a warning: a failed look-up says nothing
    }
    // The row may have changed while the store looked.
    if (!self || !earlier || row >= m_payments.count() || m_payments.rows().at(row).reference != code)
        co_return;
    const QString number = earlier->server_id.value_or(!earlier->client_local_id.isEmpty() ? earlier->client_local_id : earlier->id);
    m_payments.setReferenceWarning(row, QStringLiteral("This M-Pesa code was already used on sale %1").arg(number));
}

QString TillModel::lastSaleLine() const
{
    if (!m_lastSale)
        return {};
    const QString number = !m_lastSale->client_local_id.isEmpty() ? m_lastSale->client_local_id : m_lastSale->id;
    const QString customer = !m_lastSale->customer_name.isEmpty() ? m_lastSale->customer_name : QStringLiteral("Walk-in");
    return QStringLiteral("Receipt %1 · %2").arg(number, customer);
}

QString TillModel::lastSaleTotal() const
{
    return m_lastSale ? formatKes(toNumber(QJsonValue(m_lastSale->total))) : QString();
}

bool TillModel::autoPrint() const
{
    return !m_settings || m_settings->value(QLatin1String(kAutoPrintKey)) != QStringLiteral("off");
}

void TillModel::setAutoPrint(bool on)
{
    if (m_settings)
        m_settings->setValue(QLatin1String(kAutoPrintKey), on ? QStringLiteral("on") : QStringLiteral("off"));
    Q_EMIT autoPrintChanged();
}

bool TillModel::canChoosePrinter() const { return !ReceiptPrinterSettings::read(m_settings).receiptPrinter; }

QString TillModel::printButtonText() const { return autoPrint() ? QStringLiteral("Print again") : QStringLiteral("Print receipt"); }

void TillModel::schedulePrint()
{
    if (!autoPrint())
        return;
    const LatestAnswer::Ticket seq = m_receiptSeq.current();
    QTimer::singleShot(kAutoPrintDelayMs, this, [this, seq] {
        // Each receipt prints by itself once, and only while it is the latest.
        if (!m_receiptSeq.isLatest(seq) || m_autoPrinted == seq || !autoPrint() || !m_receipt)
            return;
        m_autoPrinted = seq;
        sendToPrinter(*m_receipt);
    });
}

void TillModel::printReceipt()
{
    if (m_receipt)
        sendToPrinter(*m_receipt);
}

void TillModel::printReceiptChoosing()
{
    if (!m_receipt)
        return;
    setPrintProblem({});
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    if (chosen.receiptPrinter) {
        sendToPrinter(*m_receipt);
    } else if (m_printer) {
        m_printer->setSystemChoice(chosen.system);
        m_printer->printChoosing(*m_receipt);
    }
}

ReceiptPrinter *TillModel::currentPrinter()
{
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    if (!chosen.receiptPrinter) {
        if (m_printer)
            m_printer->setSystemChoice(chosen.system);
        return m_printer.get();
    }
    if (!m_receiptPrinter) {
        m_receiptPrinter = std::make_unique<EscPosReceiptPrinter>(chosen.connection,
                                                                  escpos::Options{chosen.columns, chosen.openDrawer});
        m_receiptPrinter->setReport([this](const QString &problem) { setPrintProblem(problem); });
    }
    return m_receiptPrinter.get();
}

void TillModel::sendToPrinter(const ReceiptData &receipt)
{
    setPrintProblem({});
    if (ReceiptPrinter *printer = currentPrinter())
        printer->print(receipt);
}

void TillModel::setPrintProblem(const QString &problem)
{
    if (problem == m_printProblem)
        return;
    m_printProblem = problem;
    Q_EMIT printProblemChanged();
}

void TillModel::openCloseShift()
{
    const std::optional<Shift> shift = m_shift.shift();
    if (m_shift.status() != QLatin1String("open") || !shift)
        return;
    m_closeForm.start(shift->id);
    Q_EMIT closeShiftRequested();
}

void TillModel::setHelpOpen(bool open)
{
    if (open == m_helpOpen)
        return;
    m_helpOpen = open;
    Q_EMIT helpOpenChanged();
}

// --- keyboard ---------------------------------------------------------------

QVariantList TillModel::shortcuts() const { return TillKeymap::help(); }

QVariantMap TillModel::keyHints() const { return TillKeymap::hints(); }

bool TillModel::handleKey(int key, int modifiers, const QString &text, bool inTextField)
{
    if (!m_shift.usable() || m_closeForm.isOpen())
        return false;
    int digit = -1;
    const std::optional<TillKeymap::Command> command = TillKeymap::commandFor(key, modifiers, text, inTextField, &digit);
    if (!command)
        return false;
    switch (*command) {
    case TillKeymap::Command::FocusSearch:
        Q_EMIT focusSearchRequested();
        return true;
    case TillKeymap::Command::TopProduct:
        addByKeyHint(digit);
        return true;
    case TillKeymap::Command::Cash:
        m_payments.setMethod(0, QStringLiteral("cash"));
        return true;
    case TillKeymap::Command::Mpesa:
        m_payments.setMethod(0, QStringLiteral("mpesa"));
        return true;
    case TillKeymap::Command::AddPayment:
        m_payments.addRow();
        return true;
    case TillKeymap::Command::Charge:
        charge();
        return true;
    case TillKeymap::Command::RemoveLastLine:
        m_cart.removeLast();
        return true;
    case TillKeymap::Command::ClearCart:
        clearCart();
        return true;
    case TillKeymap::Command::Escape:
        if (m_helpOpen) {
            setHelpOpen(false);
            return true;
        }
        if (!m_searchText.isEmpty()) {
            clearSearch();
            return true;
        }
        return false;
    case TillKeymap::Command::ToggleHelp:
        setHelpOpen(!m_helpOpen);
        return true;
    case TillKeymap::Command::FullScreen:
        return false; // the window's
    }
    return false;
}

} // namespace tendaro
