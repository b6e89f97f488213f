#include "LocalDatabase.h"

#include "store/records/Conversions.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tendaro {

namespace {

QVariant nullValue() { return QVariant::fromValue(nullptr); }

QVariant textOrNull(const std::optional<QString> &value) { return value ? QVariant(*value) : nullValue(); }

bool isNullValue(const QVariant &value) { return !value.isValid() || value.isNull(); }

// The record's key: its client_local_id, else its id.
QString rowKey(const LocalIds &ids) { return ids.client_local_id.isEmpty() ? ids.id : ids.client_local_id; }

QString jsonText(const QJsonArray &list) { return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)); }

QJsonArray parseList(const QVariant &value)
{
    if (isNullValue(value))
        return {};
    return QJsonDocument::fromJson(value.toString().toUtf8()).array();
}

// A row as the normalisers' source: its id is the server's, absent when null.
QVariantMap sourceRow(QVariantMap row)
{
    row.remove(QStringLiteral("business_id"));
    const QVariant serverId = row.value(QStringLiteral("server_id"));
    if (isNullValue(serverId))
        row.remove(QStringLiteral("id"));
    else
        row.insert(QStringLiteral("id"), serverId);
    return row;
}

} // namespace

LocalDatabase::LocalDatabase(SqlBridge &bridge, QString address) : m_bridge(bridge), m_address(std::move(address)) {}

SqlExecuteResult LocalDatabase::execute(const QString &sql, const QVariantList &params)
{
    return m_bridge.execute(m_address, sql, params);
}

QList<QVariantMap> LocalDatabase::select(const QString &sql, const QVariantList &params)
{
    return m_bridge.select(m_address, sql, params);
}

LocalDatabase::Transaction::Transaction(LocalDatabase &db) : m_db(db)
{
    if (m_db.m_inTransaction)
        return;
    // IMMEDIATE takes the write lock up front, so a commit cannot fail for a
    // reader that upgraded halfway.
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_db.m_inTransaction = true;
    m_owner = true;
}

LocalDatabase::Transaction::~Transaction()
{
    if (!m_owner || m_done)
        return;
    m_db.m_inTransaction = false;
    m_db.m_pendingProductChanges.clear();
    // Whatever the catalogue read inside the failed transaction is gone too.
    m_db.m_catalogue.reset();
    try {
        m_db.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // SQLite may have rolled back by itself already.
    }
}

void LocalDatabase::Transaction::commit()
{
    if (!m_owner || m_done)
        return;
    m_db.execute(QStringLiteral("COMMIT")); // on failure the destructor rolls back
    m_done = true;
    m_db.m_inTransaction = false;
    m_db.applyProductChanges(std::exchange(m_db.m_pendingProductChanges, {}));
}

void LocalDatabase::recordProductChange(ProductChange change)
{
    if (m_inTransaction)
        m_pendingProductChanges.append(std::move(change));
    else
        applyProductChanges({std::move(change)});
}

void LocalDatabase::applyProductChanges(QList<ProductChange> changes)
{
    if (!m_catalogue || changes.isEmpty())
        return;
    try {
        if (changes.size() > 64)
            m_catalogue->deferOrdering();
        for (const ProductChange &change : std::as_const(changes)) {
            if (change.businessId != m_catalogue->businessId())
                continue;
            if (change.product)
                m_catalogue->put(*change.product);
            else
                m_catalogue->remove(change.key);
        }
    } catch (...) {
        // The table is right; a catalogue that may be off is read again.
        m_catalogue.reset();
    }
}

const ProductCatalogue &LocalDatabase::catalogue(const QString &businessId)
{
    if (!m_catalogue || m_catalogue->businessId() != businessId) {
        m_catalogue.reset();
        const QList<QVariantMap> rows = select(
            QStringLiteral("SELECT * FROM products WHERE business_id = $1 ORDER BY name, client_local_id"), {businessId});
        QList<Product> products;
        products.reserve(rows.size());
        for (const QVariantMap &row : rows)
            products.append(productFromRow(row));
        auto catalogue = std::make_unique<ProductCatalogue>(businessId);
        catalogue->load(std::move(products));
        m_catalogue = std::move(catalogue);
    }
    return *m_catalogue;
}

void LocalDatabase::productRowsWritten(const QString &businessId, const QList<QVariantMap> &rows)
{
    for (const QVariantMap &row : rows) {
        Product product = productFromRow(row);
        const QString key = product.client_local_id;
        recordProductChange({businessId, key, std::move(product)});
    }
}

void LocalDatabase::productDeleted(const QString &businessId, const QString &clientLocalId)
{
    recordProductChange({businessId, clientLocalId, std::nullopt});
}

Product LocalDatabase::writeProduct(const QString &businessId, const Product &record)
{
    const QList<QVariantMap> rows = select(QStringLiteral(
        "INSERT INTO products (business_id, client_local_id, server_id, name, description, category, price, "
        "cost_price, stock_qty, min_stock_level, unit, barcode, sku, is_trackable, is_active, updated_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) "
        "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
        "name = excluded.name, description = excluded.description, category = excluded.category, "
        "price = excluded.price, cost_price = excluded.cost_price, stock_qty = excluded.stock_qty, "
        "min_stock_level = excluded.min_stock_level, unit = excluded.unit, barcode = excluded.barcode, "
        "sku = excluded.sku, is_trackable = excluded.is_trackable, is_active = excluded.is_active, "
        "updated_at = excluded.updated_at RETURNING *"),
        {businessId, rowKey(record), textOrNull(record.server_id), record.name, record.description, record.category,
         record.price, record.cost_price.isEmpty() ? QStringLiteral("0") : record.cost_price, record.stock_qty,
         record.min_stock_level, record.unit.isEmpty() ? QStringLiteral("pcs") : record.unit, record.barcode,
         record.sku, record.is_trackable ? 1 : 0, record.is_active ? 1 : 0,
         record.updated_at.isEmpty() ? nowIso() : record.updated_at});
    productRowsWritten(businessId, rows);
    return productFromRow(rows.value(0));
}

Customer LocalDatabase::writeCustomer(const QString &businessId, const Customer &record)
{
    const QList<QVariantMap> rows = select(QStringLiteral(
        "INSERT INTO customers (business_id, client_local_id, server_id, name, phone, email, address, "
        "is_credit_allowed, credit_limit, balance, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
        "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
        "name = excluded.name, phone = excluded.phone, email = excluded.email, address = excluded.address, "
        "is_credit_allowed = excluded.is_credit_allowed, credit_limit = excluded.credit_limit, "
        "balance = excluded.balance, updated_at = excluded.updated_at RETURNING *"),
        {businessId, rowKey(record), textOrNull(record.server_id), record.name, record.phone, record.email,
         record.address, record.is_credit_allowed ? 1 : 0,
         record.credit_limit.isEmpty() ? QStringLiteral("0") : record.credit_limit, record.balance, nowIso()});
    return customerFromRow(rows.value(0));
}

Sale LocalDatabase::writeSale(const QString &businessId, const Sale &record)
{
    QJsonArray items;
    for (const SaleItem &item : record.items)
        items.append(item.toJson());
    QJsonArray payments;
    for (const SalePayment &payment : record.payments)
        payments.append(payment.toJson());
    const QList<QVariantMap> rows = select(QStringLiteral(
        "INSERT INTO sales (business_id, client_local_id, server_id, customer_id, customer_name, items_json, "
        "payments_json, payment_method, total, status, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
        "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
        "customer_id = excluded.customer_id, customer_name = excluded.customer_name, items_json = excluded.items_json, "
        "payments_json = excluded.payments_json, payment_method = excluded.payment_method, total = excluded.total, "
        "status = excluded.status RETURNING *"),
        {businessId, rowKey(record), textOrNull(record.server_id), textOrNull(record.customer_id), record.customer_name,
         jsonText(items), jsonText(payments), record.payment_method, record.total, record.status,
         record.created_at.isEmpty() ? nowIso() : record.created_at});
    return saleFromRow(rows.value(0));
}

Expense LocalDatabase::writeExpense(const QString &businessId, const Expense &record)
{
    const QList<QVariantMap> rows = select(QStringLiteral(
        "INSERT INTO expenses (business_id, client_local_id, server_id, title, description, category, amount, "
        "payment_method, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
        "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
        "title = excluded.title, description = excluded.description, category = excluded.category, "
        "amount = excluded.amount, payment_method = excluded.payment_method RETURNING *"),
        {businessId, rowKey(record), textOrNull(record.server_id), record.title, record.description, record.category,
         record.amount, record.payment_method, record.created_at.isEmpty() ? nowIso() : record.created_at});
    return expenseFromRow(rows.value(0));
}

Supplier LocalDatabase::writeSupplier(const QString &businessId, const Supplier &record)
{
    const QList<QVariantMap> rows = select(QStringLiteral(
        "INSERT INTO suppliers (business_id, client_local_id, server_id, legal_name, phone, email, status, code, "
        "updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
        "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
        "legal_name = excluded.legal_name, phone = excluded.phone, email = excluded.email, status = excluded.status, "
        "code = excluded.code, updated_at = excluded.updated_at RETURNING *"),
        {businessId, rowKey(record), textOrNull(record.server_id), record.legal_name, record.phone, record.email,
         record.status.isEmpty() ? QStringLiteral("draft") : record.status, record.code, nowIso()});
    return supplierFromRow(rows.value(0));
}

qint64 LocalDatabase::enqueue(const QString &businessId, const QString &entity, const QString &action,
                              const QString &key, const QJsonObject &payload)
{
    const SqlExecuteResult result = execute(
        QStringLiteral("INSERT INTO outbox (business_id, entity, action, client_local_id, payload_json, updated_at, "
                       "status, error) VALUES ($1, $2, $3, $4, $5, $6, 'pending', NULL)"),
        {businessId, entity, action, key, QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)),
         nowIso()});
    return result.lastInsertId;
}

QList<Customer> LocalDatabase::customers(const QString &businessId)
{
    QList<Customer> list;
    for (const QVariantMap &row : select(QStringLiteral("SELECT * FROM customers WHERE business_id = $1 ORDER BY name"),
                                         {businessId}))
        list.append(customerFromRow(row));
    return list;
}

QList<Sale> LocalDatabase::sales(const QString &businessId)
{
    QList<Sale> list;
    for (const QVariantMap &row :
         select(QStringLiteral("SELECT * FROM sales WHERE business_id = $1 ORDER BY created_at DESC"), {businessId}))
        list.append(saleFromRow(row));
    return list;
}

QList<Expense> LocalDatabase::expenses(const QString &businessId)
{
    QList<Expense> list;
    for (const QVariantMap &row :
         select(QStringLiteral("SELECT * FROM expenses WHERE business_id = $1 ORDER BY created_at DESC"), {businessId}))
        list.append(expenseFromRow(row));
    return list;
}

QList<Supplier> LocalDatabase::suppliers(const QString &businessId)
{
    QList<Supplier> list;
    for (const QVariantMap &row :
         select(QStringLiteral("SELECT * FROM suppliers WHERE business_id = $1 ORDER BY legal_name"), {businessId}))
        list.append(supplierFromRow(row));
    return list;
}

Product LocalDatabase::productFromRow(const QVariantMap &row)
{
    return Product::fromJson(rowToJson(sourceRow(row), {QStringLiteral("is_trackable"), QStringLiteral("is_active")}));
}

Customer LocalDatabase::customerFromRow(const QVariantMap &row)
{
    QVariantMap source = sourceRow(row);
    // Only exactly 1 allows credit; any other stored number does not.
    const QVariant flag = source.value(QStringLiteral("is_credit_allowed"));
    const bool numeric = flag.typeId() == QMetaType::LongLong || flag.typeId() == QMetaType::Double;
    source.insert(QStringLiteral("is_credit_allowed"), numeric && flag.toDouble() == 1);
    return Customer::fromJson(rowToJson(source));
}

Sale LocalDatabase::saleFromRow(const QVariantMap &row)
{
    QVariantMap source = sourceRow(row);
    QJsonObject object = rowToJson(source);
    object.remove(QStringLiteral("items_json"));
    object.remove(QStringLiteral("payments_json"));
    object.insert(QStringLiteral("items"), parseList(row.value(QStringLiteral("items_json"))));
    object.insert(QStringLiteral("payments"), parseList(row.value(QStringLiteral("payments_json"))));
    return Sale::fromJson(object);
}

Expense LocalDatabase::expenseFromRow(const QVariantMap &row) { return Expense::fromJson(rowToJson(sourceRow(row))); }

Supplier LocalDatabase::supplierFromRow(const QVariantMap &row) { return Supplier::fromJson(rowToJson(sourceRow(row))); }

} // namespace tendaro
