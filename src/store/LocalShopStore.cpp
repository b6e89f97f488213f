#include "LocalShopStore.h"

#include "LocalDatabase.h"
#include "LocalSchema.h"
#include "SyncEngine.h"
#include "ZReportBook.h"
#include "api/ApiCatalogue.h"
#include "api/SessionStorage.h"
#include "platform/NetworkState.h"
#include "platform/SqlBridge.h"
#include "records/AmountLimits.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/RefundMath.h"
#include "records/TaxMath.h"
#include "records/VatBand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <type_traits>

namespace tendaro {

namespace {

const QString kProduct = QStringLiteral("product");
const QString kCustomer = QStringLiteral("customer");
const QString kSale = QStringLiteral("sale");
const QString kExpense = QStringLiteral("expense");
const QString kSupplier = QStringLiteral("supplier");
const QString kCreditNote = QStringLiteral("credit_note");
const QString kCreate = QStringLiteral("create");
const QString kActivity = QStringLiteral("activity");
const QString kHeldCart = QStringLiteral("held_cart");
const QString kUpdate = QStringLiteral("update");
const QString kDelete = QStringLiteral("delete");

QString filterText(const ListQuery &query, const char *name)
{
    return toText(query.filters.value(QLatin1String(name)));
}

// The inner call is qualified because an unqualified filterIsOn would find this function first and
// stop there, and its parameters do not fit a single filter value.
bool filterIsOn(const ListQuery &query, const char *name)
{
    return tendaro::filterIsOn(query.filters.value(QLatin1String(name)));
}

template<typename T, typename Pred> QList<T> keepIf(const QList<T> &rows, Pred keep)
{
    QList<T> kept;
    for (const T &row : rows) {
        if (keep(row))
            kept.append(row);
    }
    return kept;
}

// An equality filter on one field; absent or empty lets everything through.
template<typename T, typename Field> QList<T> whereEqual(const QList<T> &rows, const QString &wanted, Field field)
{
    if (wanted.isEmpty())
        return rows;
    return keepIf(rows, [&](const T &row) { return field(row) == wanted; });
}

// Unlike whereEqual, this ignores letter case, so a filter of "draft" also keeps a row whose
// status is "DRAFT". An empty filter keeps all rows.
template<typename T, typename Field> QList<T> whereSameStatus(const QList<T> &rows, const QString &wanted, Field field)
{
    if (wanted.isEmpty())
        return rows;
    return keepIf(rows, [&](const T &row) { return field(row).compare(wanted, Qt::CaseInsensitive) == 0; });
}

// The UTC date of created_at against inclusive YYYY-MM-DD bounds.
template<typename T> QList<T> whereInDateRange(const QList<T> &rows, const ListQuery &query)
{
    const QString start = filterText(query, "start");
    const QString end = filterText(query, "end");
    if (start.isEmpty() && end.isEmpty())
        return rows;
    return keepIf(rows, [&](const T &row) {
        // The first ten characters of an ISO timestamp are its date, and YYYY-MM-DD text sorts in
        // date order, so plain string comparison is enough. With start 2024-03-01 and end
        // 2024-03-31, a row at 2024-03-31T23:10 is kept. A row without created_at is dropped as
        // soon as either bound is set.
        const QString day = row.created_at.left(10);
        if (day.isEmpty())
            return false;
        if (!start.isEmpty() && day < start)
            return false;
        return end.isEmpty() || day <= end;
    });
}

// The space keeps neighbouring fields from running into one word in the search text.
QString joined(std::initializer_list<QString> parts) { return QStringList(parts).join(QLatin1Char(' ')); }

// Amounts are held as text, and as text "9" would sort after "10"; list sorting therefore goes by
// the number.
QVariant numberOf(const QString &money) { return QVariant(toNumber(money)); }

// The record as a normaliser source again: its id is the server's only.
QJsonObject asSource(QJsonObject object, const LocalIds &ids)
{
    // In a record's JSON, id may hold the till's own key, as it does for a new sale. Here id is
    // set to the server's id or left out, so a till key cannot be read back as a server id.
    object.remove(QStringLiteral("server_id"));
    if (ids.server_id)
        object.insert(QStringLiteral("id"), *ids.server_id);
    else
        object.remove(QStringLiteral("id"));
    object.insert(QStringLiteral("client_local_id"), ids.client_local_id);
    return object;
}

// An old record with changes laid over it; identifiers never change.
QJsonObject laidOver(const QJsonObject &old, const QJsonObject &changes, const LocalIds &ids)
{
    // Each key in the changes replaces the old value, null included, and keys not mentioned stay.
    // Old {name: Tea, unit: pcs} with {unit: kg} gives {name: Tea, unit: kg}. Identifiers found in
    // the changes are overwritten or removed by asSource afterwards.
    QJsonObject merged = old;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        merged.insert(it.key(), it.value());
    return asSource(merged, ids);
}

// Input fields without identifiers: the store assigns those.
QJsonObject inputFields(QJsonObject input)
{
    // The parameter is a copy, so the caller's object keeps its identifiers.
    input.remove(QStringLiteral("id"));
    input.remove(QStringLiteral("server_id"));
    input.remove(QStringLiteral("client_local_id"));
    return input;
}

QJsonObject productPayload(const Product &p)
{
    return {{QStringLiteral("client_local_id"), p.client_local_id},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("category"), p.category},
            {QStringLiteral("price"), p.price},
            {QStringLiteral("cost_price"), p.cost_price},
            {QStringLiteral("stock_qty"), p.stock_qty},
            {QStringLiteral("min_stock_level"), p.min_stock_level},
            {QStringLiteral("unit"), p.unit},
            {QStringLiteral("barcode"), p.barcode},
            {QStringLiteral("sku"), p.sku},
            {QStringLiteral("is_trackable"), p.is_trackable},
            {QStringLiteral("is_active"), p.is_active},
            {QStringLiteral("vat_band"), p.vat_band}};
}

QString saleSearchText(const Sale &sale)
{
    QString text = sale.receipt_number + QLatin1Char(' ') + sale.client_local_id + QLatin1Char(' ') + sale.customer_name;
    for (const SaleItem &item : sale.items)
        text += QLatin1Char(' ') + item.name;
    return text;
}

} // namespace

QString LocalShopStore::openDatabase(SqlBridge &bridge)
{
    const QString address = bridge.load(QString::fromLatin1(kDatabaseAddress));
    // WAL keeps readers off the writer's back; FULL makes every commit
    // durable, so a sale the cashier saw saved survives a power cut.
    bridge.execute(address, QStringLiteral("PRAGMA journal_mode = WAL"));
    bridge.execute(address, QStringLiteral("PRAGMA synchronous = FULL"));
    // Room for the indexes of a large catalogue (the default is 2 MB, 8 MB here): a page
    // of a pull lands on keys spread over the whole table, and with too
    // small a cache every page of the index is read and written again.
    bridge.execute(address, QStringLiteral("PRAGMA cache_size = -8192"));
    for (const QString &statement : schemaStatements(localSchema()))
        bridge.execute(address, statement);
    for (const QString &statement : schemaStatements(localIndexes()))
        bridge.execute(address, statement);
    for (const QString &statement : localTriggers())
        bridge.execute(address, statement);
    for (const AddedColumn &added : localAddedColumns()) {
        bool present = false;
        for (const QVariantMap &column :
            bridge.select(address, QStringLiteral("SELECT name FROM pragma_table_info($1)"), {added.table}))
            present = present || column.value(QStringLiteral("name")).toString() == added.column;
        if (present)
            continue;
        // The column and its filling land together, or neither does.
        bridge.execute(address, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            bridge.execute(address, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(added.table, added.definition));
            if (!added.backfill.isEmpty())
                bridge.execute(address, added.backfill);
            bridge.execute(address, QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                bridge.execute(address, QStringLiteral("ROLLBACK"));
            } catch (...) {
                // SQLite may have rolled back by itself already.
            }
            throw;
        }
    }
    return address;
}

LocalShopStore::LocalShopStore(SqlBridge &bridge, QString address, ApiCatalogue &api, NetworkState &network,
                               QObject *parent)
    : ShopStore(parent)
    , m_db(std::make_unique<LocalDatabase>(bridge, std::move(address)))
    , m_api(api)
    , m_network(network)
    , m_sync(std::make_unique<SyncEngine>(*m_db, api, network))
{
    connect(m_sync.get(), &SyncEngine::pullProgress, this, [this](int productsIn, int productsToCome) {
        Q_EMIT catalogueArriving(productsIn, productsIn < 0 || productsToCome < 0 ? -1 : productsIn + productsToCome);
    });
    connect(m_sync.get(), &SyncEngine::heldCartTaken, this, [this](const QJsonObject &payload) {
        Q_EMIT heldCartTaken(payload.value(QLatin1String("name")).toString());
    });
}

// Defined here because destroying the unique_ptr members needs the full LocalDatabase and
// SyncEngine types, which this file includes.
LocalShopStore::~LocalShopStore() = default;

QString LocalShopStore::requireBusiness() const
{
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        throw Error(QCoreApplication::translate("LocalShopStore", "Choose a business first."));
    return *business;
}

bool LocalShopStore::isOnline() const { return m_network.isOnline(); }

// Called before the request is made, so an offline till gets a clear error at once and nothing is
// half done.
void LocalShopStore::requireConnection() const
{
    if (!isOnline())
        throw NeedsConnectionError();
}

namespace {

// The refusal as a task, so that it reaches the awaiter as every other failure does.
template<typename R>
QCoro::Task<R> refusedOffline()
{
    throw NeedsConnectionError();
    if constexpr (std::is_void_v<R>)
        co_return;
    else
        co_return R{};
}

} // namespace

// Not a coroutine itself: a member pointer kept in a coroutine's frame is
// read from the caller's stack after the first suspension by GCC 12
// (AddressSanitizer's stack-buffer-underflow).
template<typename R, typename... Parameters, typename... Arguments>
QCoro::Task<R> LocalShopStore::online(QCoro::Task<R> (ApiCatalogue::*operation)(Parameters...), Arguments... arguments)
{
    if (!isOnline())
        return refusedOffline<R>();
    return (m_api.*operation)(std::move(arguments)...);
}

void LocalShopStore::enqueue(const QString &entity, const QString &action, const QString &key,
                             const QJsonObject &payload)
{
    m_db->enqueue(requireBusiness(), entity, action, key, payload);
}

// Products

QCoro::Task<Page<Product>> LocalShopStore::listProducts(ListQuery query)
{
    // Coroutine parameters here are taken by value because a reference could outlive its object
    // once the coroutine suspends. An error thrown in the body, such as a missing business,
    // reaches the caller when it awaits the task.
    co_return m_db->catalogue(requireBusiness()).query(query);
}

QCoro::Task<QList<Product>> LocalShopStore::lookupProducts(QString text, LookupOptions options)
{
    co_return m_db->catalogue(requireBusiness()).lookup(text, options);
}

QCoro::Task<std::optional<Product>> LocalShopStore::getByBarcode(QString barcode)
{
    // The pointer leads into the catalogue, which later product writes may change, so the caller
    // gets a copy.
    const Product *product = m_db->catalogue(requireBusiness()).byBarcode(barcode);
    co_return product ? std::optional<Product>(*product) : std::nullopt;
}

Product LocalShopStore::insertNewProduct(const QString &businessId, const QJsonObject &input)
{
    checkProductAmounts(input);
    QJsonObject source;
    for (const char *field : {"name", "price", "description", "category", "cost_price", "stock_qty", "min_stock_level",
                              "unit", "barcode", "sku", "is_trackable", "is_active", "vat_band"}) {
        const QJsonValue value = input.value(QLatin1String(field));
        if (!value.isUndefined())
            source.insert(QLatin1String(field), value);
    }
    return insertProduct(businessId, Product::fromJson(source));
}

Product LocalShopStore::insertProduct(const QString &businessId, Product product)
{
    product.client_local_id = newLocalId(QString::fromLatin1(LocalIdPrefix::Product));
    product.server_id.reset();
    product.id = product.client_local_id;
    product.updated_at = nowIso();
    const Product stored = m_db->writeProduct(businessId, product);
    m_db->enqueueText(businessId, kProduct, kCreate, stored.client_local_id, LocalDatabase::productPayloadText(stored));
    return stored;
}

QCoro::Task<Product> LocalShopStore::createProduct(QJsonObject input)
{
    const QString business = requireBusiness();
    LocalDatabase::Transaction transaction(*m_db);
    const Product stored = insertNewProduct(business, input);
    transaction.commit();
    co_return stored;
}

QCoro::Task<Product> LocalShopStore::updateProduct(QString id, QJsonObject changes)
{
    const QString business = requireBusiness();
    checkProductAmounts(changes);
    const Product *found = m_db->catalogue(business).find(id);
    if (!found)
        throw Error(QCoreApplication::translate("LocalShopStore", "Product not found"));
    const Product old = *found;

    QJsonObject merged = laidOver(old.toJson(), changes, old);
    const QJsonValue price = changes.value(QLatin1String("price"));
    if (price.isUndefined() || price.isNull())
        merged.insert(QStringLiteral("price"), old.price);
    merged.insert(QStringLiteral("updated_at"), nowIso());

    LocalDatabase::Transaction transaction(*m_db);
    const Product stored = m_db->writeProduct(business, Product::fromJson(merged));
    m_db->enqueue(business, kProduct, kUpdate, old.client_local_id, productPayload(stored));
    transaction.commit();
    co_return stored;
}

// Sets the quantity to an absolute value; it is not a difference. It runs as an ordinary product
// update, so the whole product is queued and an unknown id throws.
QCoro::Task<Product> LocalShopStore::setStock(QString id, double stockQty)
{
    QJsonObject changes;
    changes.insert(QLatin1String("stock_qty"), stockQty);
    co_return co_await updateProduct(id, changes);
}

QCoro::Task<> LocalShopStore::deleteProduct(QString id)
{
    const QString business = requireBusiness();
    const Product *found = m_db->catalogue(business).find(id);
    if (!found)
        throw Error(QCoreApplication::translate("LocalShopStore", "Product not found"));
    const QString key = found->client_local_id.isEmpty() ? id : found->client_local_id;
    const std::optional<QString> serverId = found->server_id;

    LocalDatabase::Transaction transaction(*m_db);
    applyDeleteRule(business, kProduct, key, serverId);
    m_db->execute(QStringLiteral("DELETE FROM products WHERE business_id = $1 AND client_local_id = $2"), {business, key});
    m_db->productDeleted(business, key);
    transaction.commit();
    co_return;
}

// Decides what the server has to hear about a deleted record. With a server id, a delete naming
// both ids is queued. With a create never sent, its outbox rows are dropped and nothing is queued.
// Otherwise a delete naming only the till's key is queued. The caller must hold the transaction
// that also changes the record, or the queue and the table could disagree after a failure.
void LocalShopStore::applyDeleteRule(const QString &businessId, const QString &entity, const QString &key,
                                     const std::optional<QString> &serverId)
{
    if (serverId && !serverId->isEmpty()) {
        m_db->enqueue(businessId, entity, kDelete, key,
                      {{QStringLiteral("client_local_id"), key}, {QStringLiteral("id"), *serverId}});
        return;
    }
    // No server id yet is not proof that the server never saw the record: its
    // create may be on the way, or its answer lost. Only a create still
    // waiting and never sent is.
    const QList<QVariantMap> create = m_db->select(
        QStringLiteral("SELECT attempts FROM outbox WHERE business_id = $1 AND entity = $2 AND client_local_id = $3 "
                       "AND action = 'create' ORDER BY id LIMIT 1"),
        {businessId, entity, key});
    // A create with attempts at 0 has never left the till. With attempts at 1 or more, or with no
    // create row left in the outbox, the server may know the record and the delete has to be sent.
    if (!create.isEmpty() && create.first().value(QStringLiteral("attempts")).toLongLong() == 0) {
        // There is no action in this condition on purpose: updates queued after the create go too.
        // If row 7 is the create and row 9 an update of the same record, both are removed, as an
        // update alone would name a record the server never got.
        m_db->execute(
            QStringLiteral("DELETE FROM outbox WHERE business_id = $1 AND entity = $2 AND client_local_id = $3"),
            {businessId, entity, key});
        return;
    }
    // Sent after the create, it names the record by the till's key; the
    // create's answer fills in the server's id when it comes.
    m_db->enqueue(businessId, entity, kDelete, key, {{QStringLiteral("client_local_id"), key}});
}

// Categories

QCoro::Task<QList<Category>> LocalShopStore::mergedCategories(QString businessId)
{
    if (isOnline()) {
        // The request and the storing share one try. If either fails, the transaction is rolled
        // back where one was open and the list is built from the rows already saved.
        try {
            const Page<Category> page = co_await m_api.listCategories(ListQuery{});
            // Opened only after the answer has arrived, so local writes made while waiting do not
            // join it.
            LocalDatabase::Transaction transaction(*m_db);
            for (const Category &category : page.rows) {
                if (category.id.isEmpty())
                    continue;
                m_db->execute(QStringLiteral("INSERT INTO categories (business_id, id, name) VALUES ($1, $2, $3) "
                                             "ON CONFLICT (business_id, id) DO UPDATE SET name = excluded.name"),
                              {businessId, category.id, category.name});
            }
            transaction.commit();
        } catch (...) {
            // The till's own copy serves when the server does not.
        }
    }

    // One entry for each name, in three steps: saved rows in name order, a later row of the same
    // name replacing the id, then names found only on products.
    QList<Category> list;
    QHash<QString, qsizetype> byName;
    for (const QVariantMap &row : m_db->select(
             QStringLiteral("SELECT id, name FROM categories WHERE business_id = $1 ORDER BY name, rowid"), {businessId})) {
        const QString name = row.value(QStringLiteral("name")).toString();
        const QString id = row.value(QStringLiteral("id")).toString();
        if (const auto it = byName.constFind(name); it != byName.constEnd()) {
            // Rows with equal names come in rowid order, so the one stored last gives the id.
            // Saved rows (A1, Drinks) and (B2, Drinks) make one entry, Drinks with id B2. byName
            // holds list positions, not pointers, because appending may move the entries.
            list[it.value()].id = id;
            continue;
        }
        byName.insert(name, list.size());
        list.append(Category{id, name});
    }
    // Products carry a category by name only. A name without a saved row still has to be
    // selectable, so it is listed with the name standing in as its id.
    for (const auto &entry : m_db->catalogue(businessId).ordered()) {
        const QString &name = entry->product.category;
        if (name.isEmpty() || byName.contains(name))
            continue;
        byName.insert(name, list.size());
        list.append(Category{name, name});
    }
    co_return list;
}

QCoro::Task<Page<Category>> LocalShopStore::listCategories(ListQuery query)
{
    // Read once, before the await, so the rows are stored and read under the same business even if
    // the session switches to another during the request.
    const QString business = requireBusiness();
    const QList<Category> categories = co_await mergedCategories(business);
    const SortKeys<Category> keys{{QStringLiteral("name"), [](const Category &c) { return QVariant(c.name); }}};
    co_return queryRows(categories, query, [](const Category &c) { return c.name; }, keys);
}

QCoro::Task<QList<Category>> LocalShopStore::lookupCategories(QString text, LookupOptions options)
{
    const QString business = requireBusiness();
    const QList<Category> categories = co_await mergedCategories(business);
    co_return lookupRows(
        categories, text, [](const Category &c) { return c.name; }, [](const Category &c) { return c.name; },
        options.limit);
}

QCoro::Task<Category> LocalShopStore::createCategory(QString name)
{
    const QString business = requireBusiness();
    Category category;
    if (isOnline()) {
        // The server gives the id here, and a failed request throws before anything is stored.
        // Falling back to a till-made category happens only when the till is already offline.
        category = co_await m_api.createCategory(name);
    } else {
        // Made on the till only: products carry its name, the server never hears of it.
        category = Category{newLocalId(QString::fromLatin1(LocalIdPrefix::Category)), name};
    }
    m_db->execute(QStringLiteral("INSERT INTO categories (business_id, id, name) VALUES ($1, $2, $3) "
                                 "ON CONFLICT (business_id, id) DO UPDATE SET name = excluded.name"),
                  {business, category.id, category.name});
    co_return category;
}

QCoro::Task<> LocalShopStore::renameCategory(QString id, QString name)
{
    const QString business = requireBusiness();
    requireConnection();
    // The server goes first: if it refuses or the connection drops, this throws and the till's row
    // keeps its old name.
    co_await m_api.renameCategory(id, name);
    m_db->execute(QStringLiteral("UPDATE categories SET name = $3 WHERE business_id = $1 AND id = $2"),
                  {business, id, name});
}

QCoro::Task<> LocalShopStore::deleteCategory(QString id, std::optional<QString> reassignTo)
{
    const QString business = requireBusiness();
    requireConnection();
    // Awaited before the local delete, so a refusal leaves the category in place on the till as
    // well.
    co_await m_api.deleteCategory(id, reassignTo);
    m_db->execute(QStringLiteral("DELETE FROM categories WHERE business_id = $1 AND id = $2"), {business, id});
}

QCoro::Task<ImportSummary> LocalShopStore::importProducts(ImportFile file)
{
    const bool csv = file.name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
        || file.mediaType.contains(QLatin1String("csv"), Qt::CaseInsensitive);
    if (csv)
        co_return importCsv(requireBusiness(), file.content, file.defaultVatBand);
    requireConnection();
    const ImportSummary summary = co_await m_api.importProducts(file);
    // The pull of this run brings the imported products to the till.
    co_await sync();
    co_return summary;
}

ImportSummary LocalShopStore::importCsv(const QString &businessId, const QByteArray &content, const QString &defaultBand)
{
    QString text = QString::fromUtf8(content);
    // Spreadsheet programs often save a byte order mark; it is not part of the first column's name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    ImportSummary summary;
    summary.counted = true;
    if (lines.isEmpty())
        return summary;

    QStringList header;
    for (const QString &name : lines.first().split(QLatin1Char(',')))
        header.append(name.trimmed().toLower());

    // All lines or none: a retried import must not leave half the file twice.
    LocalDatabase::Transaction transaction(*m_db);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(','));
        QHash<QString, QString> row;
        for (qsizetype n = 0; n < header.size(); ++n)
            row.insert(header[n], n < cells.size() ? cells[n].trimmed() : QString());
        const QString name = row.value(QStringLiteral("name"));
        if (name.isEmpty()) {
            ++summary.refused;
            continue;
        }
        const auto orDefault = [&](const char *column, const QString &fallback) {
            const QString cell = row.value(QLatin1String(column));
            return cell.isEmpty() ? fallback : cell;
        };
        // The product itself, not a JSON input read back: an import has many lines.
        Product product;
        product.name = name;
        product.price = orDefault("price", QStringLiteral("0"));
        product.cost_price = orDefault("cost_price", QStringLiteral("0"));
        product.stock_qty = toNumber(row.value(QStringLiteral("stock_qty")), 0);
        product.barcode = row.value(QStringLiteral("barcode"));
        product.sku = row.value(QStringLiteral("sku"));
        product.category = row.value(QStringLiteral("category"));
        product.unit = orDefault("unit", QStringLiteral("pcs"));
        const QString band = row.value(QStringLiteral("vat_band"));
        const std::optional<QString> parsed = parseVatBand(band.isEmpty() ? defaultBand : band);
        if (!parsed)
            throw Error(QCoreApplication::translate("LocalShopStore", "Line %1: the VAT band \"%2\" is not one of A, B, C, D or E.")
                            .arg(i + 1)
                            .arg(band));
        product.vat_band = *parsed;
        checkProductAmounts(product);
        insertProduct(businessId, std::move(product));
        ++summary.added;
    }
    transaction.commit();
    return summary;
}

// Customers

QVariantMap LocalShopStore::rowById(const char *table, const QString &businessId, const QString &id)
{
    // Two searches rather than one OR: each uses its index.
    for (const char *column : {"client_local_id", "server_id"}) {
        // The table and column names are placed into the text by arg, which replaces only %1 and
        // %2; $1 and $2 stay as bound parameters. Names cannot be bound, so table must be a fixed
        // name from the code, never input.
        const QList<QVariantMap> rows = m_db->select(
            QStringLiteral("SELECT * FROM %1 WHERE business_id = $1 AND %2 = $2 LIMIT 1")
                .arg(QLatin1String(table), QLatin1String(column)),
            {businessId, id});
        // The till's key is tried first, so it wins over another row whose server id happens to be
        // the same text. No match in either column gives an empty map, which callers test with
        // isEmpty.
        if (!rows.isEmpty())
            return rows.first();
    }
    return {};
}

QCoro::Task<Page<Customer>> LocalShopStore::listCustomers(ListQuery query)
{
    QList<Customer> rows = m_db->customers(requireBusiness());
    // The balance is text, so it is turned into a number first. Customers at zero or below are
    // left out when this filter is on.
    if (filterIsOn(query, "has_balance"))
        rows = keepIf(rows, [](const Customer &c) { return toNumber(c.balance) > 0; });
    const SortKeys<Customer> keys{{QStringLiteral("name"), [](const Customer &c) { return QVariant(c.name); }},
                                  {QStringLiteral("balance"), [](const Customer &c) { return numberOf(c.balance); }}};
    co_return queryRows(rows, query, [](const Customer &c) { return joined({c.name, c.phone, c.email}); }, keys);
}

QCoro::Task<QList<Customer>> LocalShopStore::lookupCustomers(QString text, LookupOptions options)
{
    const QList<Customer> rows = m_db->customers(requireBusiness());
    co_return lookupRows(
        rows, text, [](const Customer &c) { return c.name; },
        [](const Customer &c) { return joined({c.name, c.phone, c.email}); }, options.limit);
}

QCoro::Task<Customer> LocalShopStore::createCustomer(QJsonObject input)
{
    const QString business = requireBusiness();
    const QString key = newLocalId(QString::fromLatin1(LocalIdPrefix::Customer));
    // Identifiers in the input are dropped and the new key put in, so the stored row and the
    // queued create carry the same key. That key is what ties the server's answer to this row.
    QJsonObject payload = inputFields(input);
    payload.insert(QStringLiteral("client_local_id"), key);

    LocalDatabase::Transaction transaction(*m_db);
    const Customer stored = m_db->writeCustomer(business, Customer::fromJson(payload));
    m_db->enqueue(business, kCustomer, kCreate, key, payload);
    transaction.commit();
    co_return stored;
}

QCoro::Task<Customer> LocalShopStore::updateCustomer(QString id, QJsonObject changes)
{
    const QString business = requireBusiness();
    const QVariantMap row = rowById("customers", business, id);
    if (row.isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Customer not found"));
    const Customer old = LocalDatabase::customerFromRow(row);
    const Customer record = Customer::fromJson(laidOver(old.toJson(), changes, old));

    LocalDatabase::Transaction transaction(*m_db);
    const Customer stored = m_db->writeCustomer(business, record);
    QJsonObject payload = stored.toJson();
    // A PIN taken away must reach the service too, which keeps what a change leaves out.
    if (changes.contains(QLatin1String("tax_pin")))
        payload.insert(QStringLiteral("tax_pin"), stored.tax_pin);
    m_db->enqueue(business, kCustomer, kUpdate, old.client_local_id, payload);
    transaction.commit();
    co_return stored;
}

QCoro::Task<> LocalShopStore::recordPayment(QString customerId, QString amount, QString paymentMethod,
                                            std::optional<QString> notes)
{
    return online(&ApiCatalogue::recordPayment, customerId, amount, paymentMethod, notes);
}

// Sales

QCoro::Task<Page<Sale>> LocalShopStore::listSales(ListQuery query)
{
    QList<Sale> rows = whereInDateRange(m_db->sales(requireBusiness()), query);
    rows = whereEqual(rows, filterText(query, "payment_method"), [](const Sale &s) { return s.payment_method; });
    const SortKeys<Sale> keys{{QStringLiteral("created_at"), [](const Sale &s) { return QVariant(s.created_at); }},
                              {QStringLiteral("total"), [](const Sale &s) { return numberOf(s.total); }},
                              {QStringLiteral("invoice_number"), [](const Sale &s) { return QVariant(s.client_local_id); }},
                              {QStringLiteral("receipt_number"), [](const Sale &s) { return QVariant(s.receipt_number); }}};
    co_return queryRows(rows, query, &saleSearchText, keys);
}

QCoro::Task<QList<Product>> LocalShopStore::bestSellers(int days, int limit)
{
    const QString business = requireBusiness();
    // The cutoff is compared with created_at as text in the query below, which gives time order
    // only while both have the same ISO form.
    const QString since = QDateTime::fromString(nowIso(), Qt::ISODateWithMs).addDays(-days).toString(Qt::ISODateWithMs);
    // Summed in SQLite over each sale's items, so no sale is read into memory.
    const QList<QVariantMap> rows = m_db->select(
        QStringLiteral("SELECT json_extract(item.value, '$.product_id') AS product, "
                       "json_extract(item.value, '$.product_client_local_id') AS product_key, "
                       "SUM(json_extract(item.value, '$.quantity')) AS sold "
                       "FROM sales, json_each(sales.items_json) AS item "
                       "WHERE sales.business_id = $1 AND sales.created_at >= $2 AND COALESCE(sales.status, '') <> 'voided' "
                       "GROUP BY product, product_key ORDER BY sold DESC, product LIMIT $3"),
        {business, since, limit * 2});
    // The query asks for twice the limit because some rows drop out here: products no longer in
    // the catalogue, inactive ones and repeats. For a limit of 5, up to 10 rows are read, and
    // fewer than 5 products may still remain.
    const ProductCatalogue &catalogue = m_db->catalogue(business);
    QList<Product> best;
    QSet<QString> seen;
    for (const QVariantMap &row : rows) {
        const Product *product = nullptr;
        // The till's key is tried before the server's id, and the second is used only if the first
        // is empty or finds nothing.
        for (const char *column : {"product_key", "product"}) {
            const QString id = row.value(QLatin1String(column)).toString();
            if (!product && !id.isEmpty())
                product = catalogue.find(id);
        }
        // One product can come up in two rows, for example when some sales name it with a server
        // id and others only by the till's key. It is listed once, at the place of its higher row;
        // the two quantities are not added together.
        if (!product || !product->is_active || seen.contains(product->client_local_id))
            continue;
        seen.insert(product->client_local_id);
        best.append(*product);
        if (best.size() == limit)
            break;
    }
    co_return best;
}

QCoro::Task<std::optional<Sale>> LocalShopStore::saleWithPaymentReference(QString reference)
{
    // Without this, an empty reference would match the first payment that has none.
    if (reference.isEmpty())
        co_return std::nullopt;
    // Reads the sales in list order and stops at the first payment that matches, ignoring letter
    // case.
    for (const Sale &sale : m_db->sales(requireBusiness())) {
        for (const SalePayment &payment : sale.payments) {
            if (payment.reference.compare(reference, Qt::CaseInsensitive) == 0)
                co_return sale;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<Sale> LocalShopStore::createSale(SaleInput input)
{
    const QString business = requireBusiness();
    const PricedSale priced = priceSale(input);
    checkSaleAmounts(input, priced);
    const QString key = input.client_local_id.isEmpty() ? newLocalId(QString::fromLatin1(LocalIdPrefix::Sale))
                                                        : input.client_local_id;
    const ProductCatalogue &catalogue = m_db->catalogue(business);

    Sale record;
    record.id = key;
    record.client_local_id = key;
    if (input.customer_id && !input.customer_id->isEmpty())
        record.customer_id = input.customer_id;
    record.customer_name = input.customer_name;
    record.items = priced.items;
    record.payments = input.payments;
    record.payment_method = input.payment_method;
    record.total = priced.totalText();
    record.status = QStringLiteral("completed");
    record.created_at = nowIso();
    record.discount = input.discount.trimmed().isEmpty() ? QString() : priced.discountText();
    record.discount_reason = input.discount_reason;
    record.customer_tax_pin = input.customer_tax_pin;

    // What each product loses, worked out from the catalogue so that one
    // plain statement by key takes it all. Trackable or not, and below zero
    // if need be.
    QHash<QString, double> taken;
    QStringList order;
    for (const SaleItem &item : input.items) {
        for (const QString &product : catalogue.keysMatching(item.product_id, item.product_client_local_id)) {
            if (!taken.contains(product))
                order << product;
            taken[product] += item.quantity;
        }
    }
    QString cases;
    QStringList keys;
    QVariantList params{business};
    QList<Product> changed;
    for (const QString &product : std::as_const(order)) {
        params << product << taken.value(product);
        cases += QStringLiteral(" WHEN $%1 THEN $%2").arg(params.size() - 1).arg(params.size());
        keys << QStringLiteral("$%1").arg(params.size() - 1);
        Product after = *catalogue.find(product);
        after.stock_qty -= taken.value(product);
        changed << after;
    }

    LocalDatabase::Transaction transaction(*m_db);
    // The receipt number is taken inside the sale's own transaction: a sale
    // that does not land leaves it for the next, and no two sales share one.
    // A till the service has not numbered yet saves the sale without one.
    const std::optional<std::pair<int, qint64>> till = m_db->tillNumberAndNext(business, QStringLiteral("receipt"));
    if (till) {
        input.receipt_number = receiptNumber(till->first, till->second);
        record.receipt_number = input.receipt_number;
    }
    if (!m_db->insertSale(business, record)) {
        // The same sale handed in again (a retry after an unclear failure) is
        // the sale already saved, not a second one, and takes no number.
        transaction.commit();
        co_return LocalDatabase::saleFromRow(rowById("sales", business, key));
    }
    if (till)
        m_db->passNumber(business, QStringLiteral("receipt"), till->second); // this transaction holds the writer's lock since
    if (!order.isEmpty()) {
        m_db->execute(QStringLiteral("UPDATE products SET stock_qty = COALESCE(stock_qty, 0) - CASE client_local_id%1 END "
                                     "WHERE business_id = $1 AND client_local_id IN (%2)")
                          .arg(cases, keys.join(QLatin1String(", "))),
                      params);
        m_db->productsWritten(business, changed);
    }
    m_db->enqueueText(business, kSale, kCreate, key, QString::fromUtf8(salePayloadJson(input, key, priced)));
    if (keepsActivity())
        writeActivity(business, QStringLiteral("sale"), key, record.total, {});
    // Each line given off, by a discount or a lower price, is a row of its own.
    for (int line = 0; keepsActivity() && line < record.items.size(); ++line) {
        const SaleItem &item = record.items.at(line);
        const QJsonObject details{{QStringLiteral("line"), line + 1}, {QStringLiteral("name"), item.name}};
        const qint64 off = centsFromText(item.discount).value_or(0) + centsFromText(item.cart_share).value_or(0);
        if (off != 0)
            writeActivity(business, QStringLiteral("discount"), key, textFromCents(off), details);
        const std::optional<qint64> list = centsFromText(item.list_price);
        const std::optional<qint64> charged = centsFromText(item.unit_price);
        if (list && charged && *list != *charged)
            writeActivity(business, QStringLiteral("price_override"), key,
                          textFromCents(std::llround(double(*list - *charged) * item.quantity)), details);
    }
    transaction.commit();
    // Only now is the sale safe on disk; the till may show it as done.
    co_return record;
}

QCoro::Task<> LocalShopStore::voidSale(QString id, QString reason)
{
    const QString business = requireBusiness();
    const QVariantMap row = rowById("sales", business, id);
    if (row.isEmpty())
        co_return;
    const Sale sale = LocalDatabase::saleFromRow(row);
    // A second void must not put the stock back twice or queue another delete.
    if (sale.status == QLatin1String("void"))
        co_return;
    // Goods already taken back would come back to the shelf twice.
    if (!creditNotesOfSale(business, sale).isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Goods of this sale were taken back already; return the rest instead of voiding it."));
    const QString key = sale.client_local_id.isEmpty() ? id : sale.client_local_id;
    // Who voided it: the member on duty, else whoever is signed in.
    const QString voidedBy = actor().name;

    LocalDatabase::Transaction transaction(*m_db);
    applyDeleteRule(business, kSale, key, sale.server_id);
    for (const SaleItem &item : sale.items) {
        // The same products the sale took stock from. Each branch names
        // business_id so SQLite searches both indexes instead of the business.
        const QList<QVariantMap> changed = m_db->select(
            QStringLiteral("UPDATE products SET stock_qty = COALESCE(stock_qty, 0) + $2 WHERE (business_id = $1 AND client_local_id = $3) "
                           "OR (business_id = $1 AND server_id = $3) OR (business_id = $1 AND client_local_id = $4) "
                           "RETURNING *"),
            {business, item.quantity, item.product_id, item.product_client_local_id});
        m_db->productRowsWritten(business, changed);
    }
    m_db->execute(QStringLiteral("UPDATE sales SET status = 'void', voided_by = $3 WHERE business_id = $1 AND client_local_id = $2"),
                  {business, key, voidedBy});
    if (keepsActivity())
        writeActivity(business, QStringLiteral("void"), key, sale.total,
                      reason.trimmed().isEmpty() ? QJsonObject{}
                                                 : QJsonObject{{QStringLiteral("reason"), reason.trimmed()}});
    transaction.commit();
}

// Refunds

namespace {

bool isVoided(const Sale &sale)
{
    return sale.status == QLatin1String("void") || sale.status == QLatin1String("voided");
}

QString quantityText(qint64 thousandths)
{
    return QString::number(double(thousandths) / 1000, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString lineName(const Sale &sale, int line)
{
    const QString name = sale.items.value(line).name;
    return name.isEmpty() ? QCoreApplication::translate("LocalShopStore", "line %1").arg(line + 1) : name;
}

// What the tenders pay back, checked one by one: a known method, an amount
// above nothing, the M-Pesa code for money sent from the shop's phone and a
// customer for an account.
qint64 checkedTenders(const QList<SalePayment> &tenders, const Sale &sale)
{
    qint64 sum = 0;
    for (const SalePayment &tender : tenders) {
        const std::optional<qint64> cents = centsFromText(tender.amount);
        if (tender.method != QLatin1String("cash") && tender.method != QLatin1String("mpesa")
            && tender.method != QLatin1String("account"))
            throw Error(QCoreApplication::translate("LocalShopStore", "Pay back in cash, by M-Pesa or to the customer's account."));
        if (!cents || *cents <= 0)
            throw Error(QCoreApplication::translate("LocalShopStore", "Each way of paying back needs an amount above 0."));
        if (tender.method == QLatin1String("mpesa") && tender.reference.trimmed().isEmpty())
            throw Error(QCoreApplication::translate("LocalShopStore", "Type the M-Pesa code of the money sent back."));
        if (tender.method == QLatin1String("account") && (!sale.customer_id || sale.customer_id->isEmpty()))
            throw Error(QCoreApplication::translate("LocalShopStore", "This sale has no customer whose account could take the money back."));
        sum += *cents;
    }
    return sum;
}

} // namespace

QVariantMap LocalShopStore::saleRow(const QString &businessId, const QString &numberOrId)
{
    const QString wanted = numberOrId.trimmed();
    if (wanted.isEmpty())
        return {};
    const QList<QVariantMap> numbered = m_db->select(
        QStringLiteral("SELECT * FROM sales WHERE business_id = $1 AND receipt_number = $2 LIMIT 1"), {businessId, wanted});
    if (!numbered.isEmpty())
        return numbered.first();
    return rowById("sales", businessId, wanted);
}

QList<CreditNote> LocalShopStore::creditNotesOfSale(const QString &businessId, const Sale &sale)
{
    // Notes pulled before their sale was known here may stand under its server id.
    return m_db->creditNotesOfSale(businessId, {sale.client_local_id, sale.server_id.value_or(QString())});
}

QCoro::Task<std::optional<Sale>> LocalShopStore::findSale(QString numberOrId)
{
    const QVariantMap row = saleRow(requireBusiness(), numberOrId);
    if (row.isEmpty())
        co_return std::nullopt;
    co_return LocalDatabase::saleFromRow(row);
}

QCoro::Task<QList<ReturnableLine>> LocalShopStore::returnableLines(QString saleKey)
{
    const QString business = requireBusiness();
    const QVariantMap row = saleRow(business, saleKey);
    if (row.isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Sale not found"));
    const Sale sale = LocalDatabase::saleFromRow(row);
    co_return tendaro::returnableLines(sale, creditNotesOfSale(business, sale));
}

QCoro::Task<QList<CreditNote>> LocalShopStore::creditNotesOf(QString saleKey)
{
    const QString business = requireBusiness();
    const QVariantMap row = saleRow(business, saleKey);
    if (row.isEmpty())
        co_return QList<CreditNote>{};
    co_return creditNotesOfSale(business, LocalDatabase::saleFromRow(row));
}

QCoro::Task<Page<CreditNote>> LocalShopStore::listCreditNotes(ListQuery query)
{
    QList<CreditNote> rows = whereInDateRange(m_db->creditNotes(requireBusiness()), query);
    const SortKeys<CreditNote> keys{
        {QStringLiteral("created_at"), [](const CreditNote &n) { return QVariant(n.created_at); }},
        {QStringLiteral("total"), [](const CreditNote &n) { return numberOf(n.total); }},
        {QStringLiteral("receipt_number"), [](const CreditNote &n) { return QVariant(n.receipt_number); }}};
    co_return queryRows(
        rows, query,
        [](const CreditNote &n) {
            QString text = joined({n.receipt_number, n.sale_receipt_number, n.client_local_id, n.cashier});
            for (const CreditNoteItem &item : n.items)
                text += QLatin1Char(' ') + item.name;
            return text;
        },
        keys);
}

QCoro::Task<CreditNote> LocalShopStore::createCreditNote(CreditNoteInput input)
{
    const QString business = requireBusiness();
    const QString key = input.client_local_id.isEmpty() ? newLocalId(QString::fromLatin1(LocalIdPrefix::CreditNote))
                                                        : input.client_local_id;
    if (!refundReasons().contains(input.reason))
        throw Error(QCoreApplication::translate("LocalShopStore", "Choose why the goods come back."));
    if (input.reason == QLatin1String("other") && input.reason_text.trimmed().isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Say in a few words why the goods come back."));
    if (input.lines.isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Choose what comes back."));
    // The member on duty of an enrolled till serves, whoever is signed in.
    QString cashier = input.cashier.trimmed();
    if (cashier.isEmpty() || (m_actor && !m_actor->memberId.isEmpty()))
        cashier = actor().name;

    // Everything is read and checked inside the transaction: what remains of
    // a line is what no other note, committed before this one, took.
    LocalDatabase::Transaction transaction(*m_db);
    if (const QList<QVariantMap> again = m_db->select(
            QStringLiteral("SELECT * FROM credit_notes WHERE business_id = $1 AND client_local_id = $2"), {business, key});
        !again.isEmpty()) {
        // The same note handed in again after an unclear failure.
        transaction.commit();
        co_return LocalDatabase::creditNoteFromRow(again.first());
    }
    const QVariantMap row = saleRow(business, input.sale_key);
    if (row.isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Sale not found"));
    const Sale sale = LocalDatabase::saleFromRow(row);
    if (isVoided(sale))
        throw Error(QCoreApplication::translate("LocalShopStore", "This sale was voided: nothing of it is left to give back."));
    QList<ReturnableLine> lines = tendaro::returnableLines(sale, creditNotesOfSale(business, sale));

    CreditNote note;
    note.client_local_id = key;
    note.id = key;
    note.sale_id = sale.server_id.value_or(sale.client_local_id);
    note.sale_client_local_id = sale.client_local_id;
    note.sale_receipt_number = sale.receipt_number;
    note.customer_id = sale.customer_id;
    note.reason = input.reason;
    note.reason_text = input.reason_text.trimmed();
    note.cashier = cashier;
    note.tenders = input.tenders;
    qint64 total = 0;
    qint64 vat = 0;
    QSet<int> seen;
    for (const CreditNoteInput::Line &wanted : std::as_const(input.lines)) {
        if (wanted.line < 0 || wanted.line >= lines.size())
            throw Error(QCoreApplication::translate("LocalShopStore", "The sale has no line %1.").arg(wanted.line + 1));
        if (seen.contains(wanted.line))
            throw Error(QCoreApplication::translate("LocalShopStore", "%1 is chosen twice.").arg(lineName(sale, wanted.line)));
        seen.insert(wanted.line);
        ReturnableLine &line = lines[wanted.line];
        const qint64 quantity = std::llround(wanted.quantity * 1000);
        if (quantity <= 0)
            throw Error(QCoreApplication::translate("LocalShopStore", "Give a quantity above 0 for %1.").arg(lineName(sale, wanted.line)));
        const std::optional<LineRefund> refund = refundOfLine(line, quantity);
        if (!refund) {
            if (line.remaining() <= 0)
                throw Error(QCoreApplication::translate("LocalShopStore", "Nothing of %1 is left to give back.")
                                .arg(lineName(sale, wanted.line)));
            throw Error(QCoreApplication::translate("LocalShopStore", "Only %1 of %2 is left to give back.")
                            .arg(quantityText(line.remaining()), lineName(sale, wanted.line)));
        }
        const SaleItem &sold = sale.items.at(wanted.line);
        CreditNoteItem item;
        item.line = wanted.line;
        item.product_id = sold.product_id;
        item.product_client_local_id = sold.product_client_local_id;
        item.name = sold.name;
        item.quantity = double(quantity) / 1000;
        item.amount = textFromCents(refund->amount);
        item.vat = textFromCents(refund->vat);
        item.vat_band = sold.vat_band;
        item.restock = wanted.restock;
        note.items.append(item);
        total += refund->amount;
        vat += refund->vat;
    }
    note.total = textFromCents(total);
    note.vat = textFromCents(vat);
    if (checkedTenders(note.tenders, sale) != total)
        throw Error(QCoreApplication::translate("LocalShopStore", "The money paid back must come to %1, what the goods come to.")
                        .arg(formatMoney(double(total) / 100)));
    note.created_at = nowIso();

    // Numbered in the same series as the sales, inside this transaction.
    const std::optional<std::pair<int, qint64>> till = m_db->tillNumberAndNext(business, QStringLiteral("receipt"));
    if (till)
        note.receipt_number = receiptNumber(till->first, till->second);
    m_db->insertCreditNote(business, note, sale.client_local_id);
    if (till)
        m_db->passNumber(business, QStringLiteral("receipt"), till->second);

    // Back on the shelf: the same products the sale took the stock from.
    const ProductCatalogue &catalogue = m_db->catalogue(business);
    QHash<QString, double> back;
    QStringList order;
    for (const CreditNoteItem &item : std::as_const(note.items)) {
        if (!item.restock)
            continue;
        for (const QString &product : catalogue.keysMatching(item.product_id, item.product_client_local_id)) {
            if (!back.contains(product))
                order << product;
            back[product] += item.quantity;
        }
    }
    for (const QString &product : std::as_const(order)) {
        const QList<QVariantMap> changed = m_db->select(
            QStringLiteral("UPDATE products SET stock_qty = COALESCE(stock_qty, 0) + $3 WHERE business_id = $1 "
                           "AND client_local_id = $2 RETURNING *"),
            {business, product, back.value(product)});
        m_db->productRowsWritten(business, changed);
    }

    QJsonObject payload = note.toJson();
    // The service gives the note its own id; the till's is client_local_id.
    payload.remove(QStringLiteral("id"));
    payload.remove(QStringLiteral("server_id"));
    m_db->enqueue(business, kCreditNote, kCreate, key, payload);
    if (keepsActivity())
        writeActivity(business, QStringLiteral("refund"), key, note.total,
                      {{QStringLiteral("sale"), sale.client_local_id}, {QStringLiteral("reason"), note.reason}});
    transaction.commit();
    co_return note;
}

// X and Z reports

QCoro::Task<ZReport> LocalShopStore::xReport(ZCash cash, QString issuedBy)
{
    co_return ZReportBook(*m_db).preview(requireBusiness(), cash, issuedBy);
}

QCoro::Task<ZReport> LocalShopStore::issueZReport(ZCash cash, QString issuedBy)
{
    co_return ZReportBook(*m_db).issue(requireBusiness(), cash, issuedBy);
}

QCoro::Task<QList<StoredZReport>> LocalShopStore::listZReports()
{
    co_return ZReportBook(*m_db).list(requireBusiness());
}

QCoro::Task<int> LocalShopStore::recordZReportPrint(QString clientLocalId)
{
    co_return ZReportBook(*m_db).recordPrint(requireBusiness(), clientLocalId);
}

std::optional<int> LocalShopStore::tillNumber() const
{
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        return std::nullopt;
    return m_db->tillNumber(*business);
}

// Shifts

QCoro::Task<std::optional<Shift>> LocalShopStore::currentShift()
{
    return online(&ApiCatalogue::currentShift);
}

QCoro::Task<Shift> LocalShopStore::openShift(QString openingFloat, QString notes)
{
    const QString business = requireBusiness();
    QPointer<LocalShopStore> self(this);
    const Shift shift = co_await online(&ApiCatalogue::openShift, openingFloat, notes);
    // The service keeps shifts; the till's log says who opened it, once it is open.
    if (self && keepsActivity())
        recordShift(business, QStringLiteral("shift_open"), shift.id, openingFloat);
    co_return shift;
}

QCoro::Task<Shift> LocalShopStore::closeShift(QString shiftId, QString closingCash, QString notes)
{
    const QString business = requireBusiness();
    QPointer<LocalShopStore> self(this);
    const Shift shift = co_await online(&ApiCatalogue::closeShift, shiftId, closingCash, notes);
    if (self && keepsActivity())
        recordShift(business, QStringLiteral("shift_close"), shift.id.isEmpty() ? shiftId : shift.id, closingCash);
    co_return shift;
}

void LocalShopStore::recordShift(const QString &businessId, const QString &action, const QString &shiftId,
                                 const QString &cash)
{
    LocalDatabase::Transaction transaction(*m_db);
    writeActivity(businessId, action, shiftId, cash.trimmed(), {});
    transaction.commit();
}

// Expenses

QCoro::Task<Page<Expense>> LocalShopStore::listExpenses(ListQuery query)
{
    QList<Expense> rows = whereInDateRange(m_db->expenses(requireBusiness()), query);
    rows = whereEqual(rows, filterText(query, "category"), [](const Expense &e) { return e.category; });
    // created_at and expense_date are two sort names for the same value.
    const auto createdAt = [](const Expense &e) { return QVariant(e.created_at); };
    const SortKeys<Expense> keys{{QStringLiteral("title"), [](const Expense &e) { return QVariant(e.title); }},
                                 {QStringLiteral("amount"), [](const Expense &e) { return numberOf(e.amount); }},
                                 {QStringLiteral("created_at"), createdAt},
                                 {QStringLiteral("expense_date"), createdAt}};
    co_return queryRows(
        rows, query, [](const Expense &e) { return joined({e.title, e.category, e.description}); }, keys);
}

QCoro::Task<Expense> LocalShopStore::createExpense(QJsonObject input)
{
    const QString business = requireBusiness();
    checkExpenseAmounts(input);
    const QString key = newLocalId(QString::fromLatin1(LocalIdPrefix::Expense));
    QJsonObject payload = inputFields(input);
    payload.insert(QStringLiteral("client_local_id"), key);
    // The row needs a time to be listed and filtered by date, so a missing created_at is filled in
    // for the table only. The queued payload stays as entered, apart from its identifiers.
    QJsonObject source = payload;
    if (!source.contains(QStringLiteral("created_at")))
        source.insert(QStringLiteral("created_at"), nowIso());

    LocalDatabase::Transaction transaction(*m_db);
    const Expense stored = m_db->writeExpense(business, Expense::fromJson(source));
    m_db->enqueue(business, kExpense, kCreate, key, payload);
    transaction.commit();
    co_return stored;
}

QCoro::Task<Expense> LocalShopStore::updateExpense(QString id, QJsonObject changes)
{
    const QString business = requireBusiness();
    checkExpenseAmounts(changes);
    const QVariantMap row = rowById("expenses", business, id);
    if (row.isEmpty())
        throw Error(QCoreApplication::translate("LocalShopStore", "Expense not found"));
    const Expense old = LocalDatabase::expenseFromRow(row);
    const Expense record = Expense::fromJson(laidOver(old.toJson(), changes, old));

    LocalDatabase::Transaction transaction(*m_db);
    m_db->writeExpense(business, record); // keeps the row's created_at
    m_db->enqueue(business, kExpense, kUpdate, old.client_local_id, record.toJson());
    transaction.commit();
    co_return record;
}

QCoro::Task<> LocalShopStore::deleteExpense(QString id)
{
    const QString business = requireBusiness();
    const QVariantMap row = rowById("expenses", business, id);
    // Deleting an expense that is already gone is not an error, so a repeated delete does no harm;
    // deleteProduct throws in the same case.
    if (row.isEmpty())
        co_return;
    const Expense expense = LocalDatabase::expenseFromRow(row);
    const QString key = expense.client_local_id.isEmpty() ? id : expense.client_local_id;

    LocalDatabase::Transaction transaction(*m_db);
    applyDeleteRule(business, kExpense, key, expense.server_id);
    m_db->execute(QStringLiteral("DELETE FROM expenses WHERE business_id = $1 AND client_local_id = $2"), {business, key});
    transaction.commit();
}

// Suppliers

QCoro::Task<Page<Supplier>> LocalShopStore::listSuppliers(ListQuery query)
{
    const QList<Supplier> rows = whereSameStatus(m_db->suppliers(requireBusiness()), filterText(query, "status"),
                                                 [](const Supplier &s) { return s.status; });
    // The sort name "name" stands for the supplier's legal_name.
    const SortKeys<Supplier> keys{{QStringLiteral("name"), [](const Supplier &s) { return QVariant(s.legal_name); }},
                                  {QStringLiteral("code"), [](const Supplier &s) { return QVariant(s.code); }},
                                  {QStringLiteral("status"), [](const Supplier &s) { return QVariant(s.status); }}};
    co_return queryRows(
        rows, query, [](const Supplier &s) { return joined({s.code, s.legal_name, s.phone, s.email}); }, keys);
}

QCoro::Task<QList<Supplier>> LocalShopStore::lookupSuppliers(QString text, LookupOptions options)
{
    const QList<Supplier> rows = whereSameStatus(m_db->suppliers(requireBusiness()), options.status,
                                                 [](const Supplier &s) { return s.status; });
    co_return lookupRows(
        rows, text, [](const Supplier &s) { return s.legal_name; },
        [](const Supplier &s) { return joined({s.code, s.legal_name, s.phone, s.email}); }, options.limit);
}

QCoro::Task<Supplier> LocalShopStore::createSupplierDraft(QJsonObject input)
{
    const QString business = requireBusiness();
    const QString key = newLocalId(QString::fromLatin1(LocalIdPrefix::Supplier));
    QJsonObject payload = inputFields(input);
    payload.insert(QStringLiteral("client_local_id"), key);
    // The default goes in first and the payload is laid over it, so a status in the input wins.
    // The queued payload does not carry the default, only what was entered.
    QJsonObject source{{QStringLiteral("status"), QStringLiteral("draft")}};
    for (auto it = payload.begin(); it != payload.end(); ++it)
        source.insert(it.key(), it.value());

    LocalDatabase::Transaction transaction(*m_db);
    const Supplier stored = m_db->writeSupplier(business, Supplier::fromJson(source));
    m_db->enqueue(business, kSupplier, kCreate, key, payload);
    transaction.commit();
    co_return stored;
}

QCoro::Task<> LocalShopStore::supplierAction(QString id, QString action, std::optional<QString> reason)
{
    return online(&ApiCatalogue::supplierAction, id, action, reason);
}

// Purchasing documents

// The fetch comes as a callable: GCC 12 misreads a member-function pointer
// parameter inside a coroutine.
template<typename T>
QCoro::Task<QList<T>> LocalShopStore::cachedDocuments(QString businessId, QString kind,
                                                      std::function<QCoro::Task<Page<T>>(ApiCatalogue &)> fetch)
{
    // Online, the server's answer is saved and then given back in the server's order. Offline, or
    // after any failure in the request or the saving, the saved copies are returned, so the caller
    // cannot tell the two apart.
    if (isOnline()) {
        bool fetched = false;
        QList<T> records;
        try {
            QCoro::Task<Page<T>> request = fetch(m_api);
            const Page<T> page = co_await std::move(request);
            records = page.rows;
            LocalDatabase::Transaction transaction(*m_db);
            // An upsert keeps an existing row's rowid, so documents read back by rowid stay in the
            // order they were first saved, even after their body has been renewed.
            for (const T &record : std::as_const(records)) {
                m_db->execute(
                    QStringLiteral("INSERT INTO documents (business_id, kind, doc_id, body_json) VALUES ($1, $2, $3, $4) "
                                   "ON CONFLICT (business_id, kind, doc_id) DO UPDATE SET body_json = excluded.body_json"),
                    {businessId, kind, record.id,
                     QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact))});
            }
            transaction.commit();
            // Set only after the commit. If saving fails, the fetched records are dropped and the
            // older copies are served.
            fetched = true;
        } catch (...) {
            // Served from the cache below.
        }
        if (fetched)
            co_return records;
    }
    QList<T> cached;
    for (const QVariantMap &row : m_db->select(
             QStringLiteral("SELECT body_json FROM documents WHERE business_id = $1 AND kind = $2 ORDER BY rowid"),
             {businessId, kind}))
        cached.append(T::fromJson(QJsonDocument::fromJson(row.value(QStringLiteral("body_json")).toString().toUtf8()).object()));
    co_return cached;
}

QCoro::Task<Page<Requisition>> LocalShopStore::listRequisitions(ListQuery query)
{
    const QString business = requireBusiness();
    // The server is asked with an empty query and the filters run here, so the status and other
    // filters work the same on fresh and on saved documents.
    QList<Requisition> rows =
        co_await cachedDocuments<Requisition>(business, QStringLiteral("requisition"), [](ApiCatalogue &api) { return api.listRequisitions(ListQuery{}); });
    rows = whereSameStatus(rows, filterText(query, "status"), [](const Requisition &r) { return r.status; });
    const SortKeys<Requisition> keys{{QStringLiteral("title"), [](const Requisition &r) { return QVariant(r.title); }},
                                     {QStringLiteral("status"), [](const Requisition &r) { return QVariant(r.status); }}};
    co_return queryRows(rows, query, [](const Requisition &r) { return joined({r.title, r.status}); }, keys);
}

QCoro::Task<Requisition> LocalShopStore::createRequisition(QString title, QJsonArray lines)
{
    return online(&ApiCatalogue::createRequisition, title, lines);
}

QCoro::Task<> LocalShopStore::submitRequisition(QString id)
{
    return online(&ApiCatalogue::submitRequisition, id);
}

QCoro::Task<> LocalShopStore::decideRequisition(QString id, QString decision, std::optional<QString> note)
{
    return online(&ApiCatalogue::decideRequisition, id, decision, note);
}

QCoro::Task<Page<PurchaseOrder>> LocalShopStore::listOrders(ListQuery query)
{
    const QString business = requireBusiness();
    QList<PurchaseOrder> rows =
        co_await cachedDocuments<PurchaseOrder>(business, QStringLiteral("purchase_order"), [](ApiCatalogue &api) { return api.listOrders(ListQuery{}); });
    rows = whereSameStatus(rows, filterText(query, "status"), [](const PurchaseOrder &o) { return o.status; });
    rows = whereEqual(rows, filterText(query, "supplier_id"), [](const PurchaseOrder &o) { return o.supplier_id; });
    rows = whereEqual(rows, filterText(query, "sourcing"), [](const PurchaseOrder &o) { return o.sourcing; });
    // An order without a number sorts by its id, and the search text holds both, so it can be
    // found either way.
    const SortKeys<PurchaseOrder> keys{
        {QStringLiteral("number"),
         [](const PurchaseOrder &o) { return QVariant(o.number.isEmpty() ? o.id : o.number); }},
        {QStringLiteral("supplier"), [](const PurchaseOrder &o) { return QVariant(o.supplier_name); }},
        {QStringLiteral("status"), [](const PurchaseOrder &o) { return QVariant(o.status); }}};
    co_return queryRows(
        rows, query, [](const PurchaseOrder &o) { return joined({o.number, o.id, o.supplier_name}); }, keys);
}

QCoro::Task<PurchaseOrder> LocalShopStore::createOrder(QString supplierId, QString sourcing, QJsonArray lines)
{
    return online(&ApiCatalogue::createOrder, supplierId, sourcing, lines);
}

QCoro::Task<> LocalShopStore::orderAction(QString id, QString action, QJsonObject body)
{
    return online(&ApiCatalogue::orderAction, id, action, body);
}

QCoro::Task<Page<Claim>> LocalShopStore::listClaims(ListQuery query)
{
    const QString business = requireBusiness();
    QList<Claim> rows = co_await cachedDocuments<Claim>(business, QStringLiteral("claim"), [](ApiCatalogue &api) { return api.listClaims(ListQuery{}); });
    rows = whereSameStatus(rows, filterText(query, "status"), [](const Claim &c) { return c.status; });
    rows = whereEqual(rows, filterText(query, "purchase_order_id"), [](const Claim &c) { return c.purchase_order_id; });
    const SortKeys<Claim> keys{{QStringLiteral("status"), [](const Claim &c) { return QVariant(c.status); }}};
    co_return queryRows(rows, query, [](const Claim &c) { return joined({c.reason, c.purchase_order_id}); }, keys);
}

QCoro::Task<Claim> LocalShopStore::createClaim(QJsonObject input)
{
    return online(&ApiCatalogue::createClaim, input);
}

QCoro::Task<> LocalShopStore::returnClaimStock(QString id)
{
    return online(&ApiCatalogue::returnClaimStock, id);
}

QCoro::Task<Page<Rfq>> LocalShopStore::listRfqs(ListQuery query)
{
    const QString business = requireBusiness();
    QList<Rfq> rows = co_await cachedDocuments<Rfq>(business, QStringLiteral("rfq"), [](ApiCatalogue &api) { return api.listRfqs(ListQuery{}); });
    rows = whereSameStatus(rows, filterText(query, "status"), [](const Rfq &r) { return r.status; });
    const SortKeys<Rfq> keys{{QStringLiteral("title"), [](const Rfq &r) { return QVariant(r.title); }},
                             {QStringLiteral("status"), [](const Rfq &r) { return QVariant(r.status); }}};
    co_return queryRows(rows, query, [](const Rfq &r) { return joined({r.title, r.token}); }, keys);
}

QCoro::Task<Rfq> LocalShopStore::createRfq(QString title, QJsonArray lines)
{
    return online(&ApiCatalogue::createRfq, title, lines);
}

QCoro::Task<> LocalShopStore::publishRfq(QString id)
{
    return online(&ApiCatalogue::publishRfq, id);
}

// Team, reports, permissions

QCoro::Task<Page<Member>> LocalShopStore::listMembers(ListQuery query)
{
    return online(&ApiCatalogue::listMembers, query);
}

QCoro::Task<> LocalShopStore::updateMemberRole(QString id, QString role)
{
    return online(&ApiCatalogue::updateMemberRole, id, role);
}

QCoro::Task<> LocalShopStore::setMemberStatus(QString id, QString action)
{
    return online(&ApiCatalogue::setMemberStatus, id, action);
}

QCoro::Task<> LocalShopStore::clearMemberPin(QString id)
{
    return online(&ApiCatalogue::clearMemberPin, id);
}

QCoro::Task<> LocalShopStore::inviteMember(QString phoneNumber, QString role)
{
    return online(&ApiCatalogue::inviteMember, phoneNumber, role);
}

QCoro::Task<QList<Invitation>> LocalShopStore::listInvitations()
{
    return online(&ApiCatalogue::listInvitations);
}

QCoro::Task<> LocalShopStore::invitationAction(QString id, QString action)
{
    return online(&ApiCatalogue::invitationAction, id, action);
}

QCoro::Task<ActivityPage> LocalShopStore::listActivity(ActivityQuery query)
{
    return online(&ApiCatalogue::listActivity, query);
}

QCoro::Task<QList<QJsonObject>> LocalShopStore::listTills()
{
    return online(&ApiCatalogue::listTills);
}

QCoro::Task<QByteArray> LocalShopStore::activityCsv(ActivityQuery query)
{
    return online(&ApiCatalogue::activityCsv, query);
}

QCoro::Task<QJsonValue> LocalShopStore::report(QString name, std::optional<QString> start, std::optional<QString> end)
{
    return online(&ApiCatalogue::report, name, start, end);
}

QCoro::Task<QStringList> LocalShopStore::myPermissions()
{
    return online(&ApiCatalogue::myPermissions);
}

QCoro::Task<MpesaRequest> LocalShopStore::requestMpesaPayment(QString sale, QString phone, QString amount)
{
    return online(&ApiCatalogue::requestMpesaPayment, sale, phone, amount);
}

QCoro::Task<MpesaRequest> LocalShopStore::mpesaRequest(QString id, bool check)
{
    return online(&ApiCatalogue::mpesaRequest, id, check);
}

QCoro::Task<QList<MpesaPayment>> LocalShopStore::mpesaPayments(bool unclaimedOnly)
{
    return online(&ApiCatalogue::mpesaPayments, unclaimedOnly);
}

QCoro::Task<MpesaPayment> LocalShopStore::claimMpesaPayment(QString transId, QString sale)
{
    return online(&ApiCatalogue::claimMpesaPayment, transId, sale);
}

QCoro::Task<Business> LocalShopStore::updateBusiness(QString id, QJsonObject changes)
{
    return online(&ApiCatalogue::updateBusiness, id, changes);
}

QCoro::Task<EtimsSummary> LocalShopStore::etimsSummary()
{
    co_return m_db->etimsSummary(requireBusiness());
}

QCoro::Task<EtimsStatus> LocalShopStore::resendEtimsDocument(QString kind, QString id)
{
    const QString business = requireBusiness();
    const EtimsStatus answer = co_await online(&ApiCatalogue::resendEtimsDocument, kind, id);
    if (!answer.isEmpty())
        m_db->setEtims(business, kind, id, answer);
    co_return answer;
}

QCoro::Task<EtimsSetup> LocalShopStore::etimsSetup()
{
    return online(&ApiCatalogue::etimsSetup);
}

QCoro::Task<EtimsSetup> LocalShopStore::saveEtimsSetup(EtimsSetup setup)
{
    return online(&ApiCatalogue::saveEtimsSetup, setup);
}

QCoro::Task<EtimsTestResult> LocalShopStore::testEtims()
{
    return online(&ApiCatalogue::testEtims);
}

// Synchronisation

QCoro::Task<int> LocalShopStore::pendingCount()
{
    // A status read, so having no business chosen is an ordinary state and gives 0. Set-aside
    // changes are in another table and are not counted.
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        co_return 0;
    const QList<QVariantMap> rows = m_db->select(
        QStringLiteral("SELECT COUNT(*) AS pending FROM outbox WHERE business_id = $1 AND status = 'pending'"), {*business});
    co_return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("pending")).toInt();
}

QCoro::Task<std::optional<QString>> LocalShopStore::lastSyncedAt()
{
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        co_return std::nullopt;
    const QList<QVariantMap> rows =
        m_db->select(QStringLiteral("SELECT last_synced_at FROM sync_state WHERE business_id = $1"), {*business});
    if (rows.isEmpty())
        co_return std::nullopt;
    // A business may have a row without a time yet; it counts as never synchronised, the same as
    // having no row.
    const QVariant value = rows.first().value(QStringLiteral("last_synced_at"));
    if (!value.isValid() || value.isNull())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> LocalShopStore::sync()
{
    QPointer<LocalShopStore> self(this);
    const QString business = m_api.client().session().currentBusinessId().value_or(QString());
    co_await m_sync->sync();
    if (self && m_shareHeld && !business.isEmpty())
        co_await pullHeldCarts(business);
    if (self)
        Q_EMIT synced();
}

// The activity log

bool LocalShopStore::keepsActivity() const
{
    const Actor who = actor();
    return !who.memberId.isEmpty() || !who.userId.isEmpty();
}

LocalShopStore::Actor LocalShopStore::actor() const
{
    if (m_actor && !m_actor->memberId.isEmpty())
        return *m_actor;
    const QJsonObject user = m_api.client().session().storedUser().value_or(QJsonObject{});
    QString name = user.value(QLatin1String("full_name")).toString();
    if (name.isEmpty())
        name = user.value(QLatin1String("name")).toString();
    return {QString(), name, user.value(QLatin1String("id")).toString()};
}

ActivityEntry LocalShopStore::writeActivity(const QString &businessId, const QString &action, const QString &subject,
                                            const QString &amount, const QJsonObject &details)
{
    const Actor who = actor();
    ActivityEntry entry;
    entry.device_id = m_db->deviceId(businessId);
    entry.sequence = m_db->takeNumber(businessId, QStringLiteral("activity"));
    entry.client_local_id = QStringLiteral("act-%1-%2").arg(entry.device_id).arg(entry.sequence);
    entry.member_id = who.memberId;
    entry.member_name = who.name;
    entry.member_user_id = who.memberId.isEmpty() ? who.userId : QString();
    entry.action = action;
    entry.subject = subject;
    entry.amount = amount;
    entry.details = details;
    entry.at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    m_db->execute(QStringLiteral("INSERT INTO activity_log (business_id, client_local_id, device_id, sequence, member_id, "
                                 "member_name, action, subject, amount, details_json, at) "
                                 "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"),
                  {businessId, entry.client_local_id, entry.device_id, entry.sequence, entry.member_id, entry.member_name,
                   entry.action, entry.subject, entry.amount,
                   QString::fromUtf8(QJsonDocument(entry.details).toJson(QJsonDocument::Compact)), entry.at});
    m_db->enqueue(businessId, kActivity, kCreate, entry.client_local_id, entry.toJson());
    return entry;
}

void LocalShopStore::recordDrawerOpen()
{
    if (keepsActivity())
        recordActivity(QStringLiteral("drawer_open"));
}

ActivityEntry LocalShopStore::recordActivity(const QString &action, const QString &subject, const QString &amount,
                                             const QJsonObject &details)
{
    const QString business = requireBusiness();
    LocalDatabase::Transaction transaction(*m_db);
    ActivityEntry entry = writeActivity(business, action, subject, amount, details);
    transaction.commit();
    return entry;
}

QList<ActivityEntry> LocalShopStore::activity()
{
    const QString business = requireBusiness();
    QList<ActivityEntry> entries;
    for (const QVariantMap &row :
         m_db->select(QStringLiteral("SELECT * FROM activity_log WHERE business_id = $1 ORDER BY sequence"), {business})) {
        ActivityEntry entry;
        entry.client_local_id = row.value(QStringLiteral("client_local_id")).toString();
        entry.device_id = row.value(QStringLiteral("device_id")).toString();
        entry.sequence = row.value(QStringLiteral("sequence")).toLongLong();
        entry.member_id = row.value(QStringLiteral("member_id")).toString();
        entry.member_name = row.value(QStringLiteral("member_name")).toString();
        entry.action = row.value(QStringLiteral("action")).toString();
        entry.subject = row.value(QStringLiteral("subject")).toString();
        entry.amount = row.value(QStringLiteral("amount")).toString();
        entry.details = QJsonDocument::fromJson(row.value(QStringLiteral("details_json")).toString().toUtf8()).object();
        entry.at = row.value(QStringLiteral("at")).toString();
        entries.append(entry);
    }
    return entries;
}

// The sync queue

namespace {

// Reads rows of both the outbox and outbox_set_aside. A column that one of them lacks gives an
// empty value, so a waiting change has an empty setAsideAt.
QueuedChange queuedChangeFromRow(const QVariantMap &row)
{
    QueuedChange change;
    change.id = row.value(QStringLiteral("id")).toLongLong();
    change.entity = row.value(QStringLiteral("entity")).toString();
    change.action = row.value(QStringLiteral("action")).toString();
    change.recordKey = row.value(QStringLiteral("client_local_id")).toString();
    change.payload = QJsonDocument::fromJson(row.value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    change.recordName = recordNameOf(change.payload);
    change.since = row.value(QStringLiteral("updated_at")).toString();
    change.attempts = row.value(QStringLiteral("attempts")).toInt();
    change.error = row.value(QStringLiteral("error")).toString();
    // NULL means no status was recorded, and the field is then left unset; toInt alone would turn
    // it into a status of 0.
    const QVariant status = row.value(QStringLiteral("error_status"));
    if (status.isValid() && !status.isNull())
        change.errorStatus = status.toInt();
    change.setAsideAt = row.value(QStringLiteral("set_aside_at")).toString();
    return change;
}

} // namespace

QCoro::Task<std::optional<QString>> LocalShopStore::oldestPendingAt()
{
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        co_return std::nullopt;
    const QList<QVariantMap> rows = m_db->select(
        QStringLiteral("SELECT MIN(updated_at) AS since FROM outbox WHERE business_id = $1 AND status = 'pending'"),
        {*business});
    // MIN over no rows still gives one row, holding NULL, so checking for an empty result would
    // not be enough to see that nothing is waiting.
    const QVariant since = rows.isEmpty() ? QVariant() : rows.first().value(QStringLiteral("since"));
    if (!since.isValid() || since.isNull())
        co_return std::nullopt;
    co_return since.toString();
}

// Both lists go by id, which is the order in which changes were queued or set aside. setAside
// relies on this when it asks whether a row is the first one waiting.
SyncQueueState LocalShopStore::readQueue(const QString &businessId)
{
    SyncQueueState state;
    for (const QVariantMap &row : m_db->select(
             QStringLiteral("SELECT * FROM outbox WHERE business_id = $1 AND status = 'pending' ORDER BY id"), {businessId}))
        state.waiting.append(queuedChangeFromRow(row));
    for (const QVariantMap &row : m_db->select(
             QStringLiteral("SELECT * FROM outbox_set_aside WHERE business_id = $1 ORDER BY id"), {businessId}))
        state.setAside.append(queuedChangeFromRow(row));
    return state;
}

QCoro::Task<SyncQueueState> LocalShopStore::syncQueue()
{
    const std::optional<QString> business = m_api.client().session().currentBusinessId();
    if (!business)
        co_return SyncQueueState{};
    co_return readQueue(*business);
}

QCoro::Task<> LocalShopStore::setAside(qint64 outboxId)
{
    const QString business = requireBusiness();
    // A run may be sending this very row again; moving it now could let the
    // server take it while the till thinks it aside.
    if (m_sync->isRunning())
        throw Error(QCoreApplication::translate("LocalShopStore", "Sync is running. Try again when it has finished."));
    LocalDatabase::Transaction transaction(*m_db);
    if (!canSetAside(readQueue(business), outboxId))
        throw Error(QCoreApplication::translate("LocalShopStore", "Only the first change waiting, once the server has refused it, can be set aside."));
    const QList<QVariantMap> rows =
        m_db->select(QStringLiteral("SELECT * FROM outbox WHERE id = $1 AND business_id = $2"), {outboxId, business});
    const QVariantMap row = rows.value(0);
    QString key = row.value(QStringLiteral("idempotency_key")).toString();
    if (key.isEmpty())
        key = QString::fromUtf8(SyncEngine::idempotencyKey(business, outboxId,
                                                           row.value(QStringLiteral("client_local_id")).toString(),
                                                           row.value(QStringLiteral("updated_at")).toString()));
    m_db->execute(QStringLiteral("INSERT INTO outbox_set_aside (business_id, entity, action, client_local_id, payload_json, "
                                 "updated_at, attempts, error, error_status, idempotency_key, set_aside_at) "
                                 "SELECT business_id, entity, action, client_local_id, payload_json, updated_at, attempts, "
                                 "error, error_status, $2, $3 FROM outbox WHERE id = $1"),
                  {outboxId, key, nowIso()});
    m_db->execute(QStringLiteral("DELETE FROM outbox WHERE id = $1"), {outboxId});
    transaction.commit();
    co_return;
}

QCoro::Task<> LocalShopStore::sendAgain(qint64 setAsideId)
{
    const QString business = requireBusiness();
    LocalDatabase::Transaction transaction(*m_db);
    // Back at the end of the line, as it was: the same change, the same key,
    // and its send count, which says whether the server may hold it.
    const qint64 moved = m_db->execute(
        QStringLiteral("INSERT INTO outbox (business_id, entity, action, client_local_id, payload_json, updated_at, status, "
                       "error, attempts, error_status, idempotency_key) "
                       "SELECT business_id, entity, action, client_local_id, payload_json, updated_at, 'pending', error, "
                       "attempts, error_status, idempotency_key FROM outbox_set_aside WHERE id = $1 AND business_id = $2"),
        {setAsideId, business}).rowsAffected;
    if (moved != 1)
        throw Error(QCoreApplication::translate("LocalShopStore", "This change is no longer set aside."));
    m_db->execute(QStringLiteral("DELETE FROM outbox_set_aside WHERE id = $1"), {setAsideId});
    transaction.commit();
    co_return;
}

// Writes the set-aside changes of the current business as indented JSON with their payloads and
// errors. It only reads: the changes stay set aside, and those still waiting are not included.
QCoro::Task<QByteArray> LocalShopStore::setAsideJson()
{
    const QString business = requireBusiness();
    QJsonArray changes;
    for (const QueuedChange &change : readQueue(business).setAside) {
        QJsonObject entry{{QStringLiteral("entity"), change.entity},
                          {QStringLiteral("action"), change.action},
                          {QStringLiteral("client_local_id"), change.recordKey},
                          {QStringLiteral("updated_at"), change.since},
                          {QStringLiteral("set_aside_at"), change.setAsideAt},
                          {QStringLiteral("attempts"), change.attempts},
                          {QStringLiteral("error"), change.error},
                          {QStringLiteral("payload"), change.payload}};
        // Without a recorded status the field is written as null and not left out, so each entry
        // has the same fields.
        entry.insert(QStringLiteral("error_status"), change.errorStatus ? QJsonValue(*change.errorStatus) : QJsonValue());
        changes.append(entry);
    }
    const QJsonObject document{{QStringLiteral("business_id"), business},
                               {QStringLiteral("exported_at"), nowIso()},
                               {QStringLiteral("changes"), changes}};
    co_return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Held carts

namespace {
HeldCart heldCartFromRow(const QVariantMap &row, const QString &deviceId)
{
    HeldCart cart;
    cart.id = row.value(QStringLiteral("id")).toString();
    cart.name = row.value(QStringLiteral("name")).toString();
    cart.till_device = row.value(QStringLiteral("device_id")).toString();
    cart.held_by = row.value(QStringLiteral("held_by")).toString();
    cart.held_at = row.value(QStringLiteral("held_at")).toString();
    cart.body = QJsonDocument::fromJson(row.value(QStringLiteral("body_json")).toString().toUtf8()).object();
    cart.version = row.value(QStringLiteral("version")).toLongLong();
    cart.shared = row.value(QStringLiteral("shared")).toInt() != 0;
    cart.here = cart.till_device == deviceId;
    return cart;
}
} // namespace

QCoro::Task<HeldCart> LocalShopStore::holdCart(HeldCart cart)
{
    const QString business = requireBusiness();
    LocalDatabase::Transaction transaction(*m_db);
    cart.till_device = m_db->deviceId(business);
    cart.here = true;
    if (cart.id.isEmpty())
        cart.id = QStringLiteral("held-%1-%2").arg(cart.till_device).arg(m_db->takeNumber(business, QStringLiteral("held")));
    if (cart.held_at.isEmpty())
        cart.held_at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (cart.held_by.isEmpty())
        cart.held_by = actor().name;
    cart.shared = m_shareHeld;
    m_db->execute(QStringLiteral("INSERT INTO held_carts (business_id, id, device_id, held_by, name, body_json, held_at, "
                                 "shared) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                  {business, cart.id, cart.till_device, cart.held_by, cart.name,
                   QString::fromUtf8(QJsonDocument(cart.body).toJson(QJsonDocument::Compact)), cart.held_at,
                   cart.shared ? 1 : 0});
    // Shared, it goes up with the next sync for the other tills.
    if (cart.shared)
        m_db->enqueue(business, kHeldCart, QStringLiteral("hold"), cart.id, cart.toJson());
    transaction.commit();
    co_return cart;
}

QCoro::Task<QList<HeldCart>> LocalShopStore::heldCarts()
{
    const QString business = requireBusiness();
    const QString device = m_db->deviceId(business);
    QList<HeldCart> carts;
    for (const QVariantMap &row : m_db->select(QStringLiteral("SELECT * FROM held_carts WHERE business_id = $1 "
                                                               "ORDER BY held_at, id"),
                                               {business}))
        carts.append(heldCartFromRow(row, device));
    co_return carts;
}

QCoro::Task<std::optional<HeldCart>> LocalShopStore::resumeHeldCart(QString id)
{
    co_return co_await takeHeldCart(id, false);
}

QCoro::Task<> LocalShopStore::discardHeldCart(QString id)
{
    co_await takeHeldCart(id, true);
}

QCoro::Task<std::optional<HeldCart>> LocalShopStore::takeHeldCart(QString id, bool discard)
{
    QPointer<LocalShopStore> self(this);
    const QString business = requireBusiness();
    const QString device = m_db->deviceId(business);
    const QList<QVariantMap> rows =
        m_db->select(QStringLiteral("SELECT * FROM held_carts WHERE business_id = $1 AND id = $2"), {business, id});
    if (rows.isEmpty())
        co_return std::nullopt;
    HeldCart cart = heldCartFromRow(rows.first(), device);
    const auto drop = [&] {
        m_db->execute(QStringLiteral("DELETE FROM held_carts WHERE business_id = $1 AND id = $2"), {business, id});
    };
    if (cart.shared && !cart.here) {
        // Another till's cart: only the service can say it is still there.
        requireConnection();
        std::optional<HeldCart> claimed;
        if (discard)
            co_await m_api.discardHeldSale(id);
        else
            claimed = co_await m_api.resumeHeldSale(id, device);
        if (!self)
            co_return std::nullopt;
        LocalDatabase::Transaction transaction(*m_db);
        drop();
        transaction.commit();
        if (!claimed)
            co_return std::nullopt;
        claimed->here = false;
        claimed->shared = true;
        co_return claimed;
    }
    // This till's own: taken at once, the service told with the next sync.
    LocalDatabase::Transaction transaction(*m_db);
    drop();
    if (cart.shared)
        m_db->enqueue(business, kHeldCart, discard ? QStringLiteral("discard") : QStringLiteral("resume"), id,
                      QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("till_device"), device},
                                  {QStringLiteral("name"), cart.name}});
    transaction.commit();
    co_return cart;
}

QCoro::Task<> LocalShopStore::pullHeldCarts(QString businessId)
{
    QPointer<LocalShopStore> self(this);
    QList<HeldCart> carts;
    try {
        carts = co_await m_api.heldSales();
    } catch (...) {
        co_return; // a service without held sales, or none to be had now: the list stays
    }
    if (!self || m_api.client().session().currentBusinessId() != businessId)
        co_return;
    const QString device = m_db->deviceId(businessId);
    QSet<QString> held;
    for (const HeldCart &cart : std::as_const(carts))
        held.insert(cart.id);
    LocalDatabase::Transaction transaction(*m_db);
    qint64 changed = 0;
    // Shared carts the service no longer holds were taken by some till; a
    // hold of this till still on its way is not among them yet.
    for (const QVariantMap &row : m_db->select(QStringLiteral("SELECT id FROM held_carts WHERE business_id = $1 AND shared = 1 "
                                                               "AND id NOT IN (SELECT client_local_id FROM outbox "
                                                               "WHERE business_id = $1 AND entity = $2)"),
                                               {businessId, kHeldCart})) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (!held.contains(id))
            changed += m_db->execute(QStringLiteral("DELETE FROM held_carts WHERE business_id = $1 AND id = $2"),
                                     {businessId, id})
                           .rowsAffected;
    }
    for (const HeldCart &cart : std::as_const(carts)) {
        if (cart.till_device == device)
            continue;
        changed += m_db->execute(QStringLiteral("INSERT INTO held_carts (business_id, id, device_id, held_by, name, body_json, "
                                                "held_at, version, shared) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 1) "
                                                "ON CONFLICT (business_id, id) DO UPDATE SET name = excluded.name, "
                                                "body_json = excluded.body_json, version = excluded.version "
                                                "WHERE held_carts.version <> excluded.version"),
                                 {businessId, cart.id, cart.till_device, cart.held_by, cart.name,
                                  QString::fromUtf8(QJsonDocument(cart.body).toJson(QJsonDocument::Compact)),
                                  cart.held_at, cart.version})
                       .rowsAffected;
    }
    transaction.commit();
    if (changed > 0)
        Q_EMIT heldCartsChanged();
}

QCoro::Task<std::optional<Product>> LocalShopStore::heldProduct(QString id, QString name)
{
    Q_UNUSED(name);
    const QVariantMap row = rowById("products", requireBusiness(), id);
    if (row.isEmpty())
        co_return std::nullopt;
    const Product product = LocalDatabase::productFromRow(row);
    if (!product.is_active)
        co_return std::nullopt;
    co_return product;
}

} // namespace tendaro
