#include "LocalDatabase.h"

#include "records/Conversions.h"
#include "records/VatBand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <cmath>

namespace tendaro {

namespace {

// A valid variant that holds null, which differs from a default QVariant, which is invalid;
// isNullValue accepts both, since a column missing from a row map comes back invalid.
QVariant nullValue() { return QVariant::fromValue(nullptr); }

// Only an unset optional becomes NULL; a set but empty string is still bound as text.
QVariant textOrNull(const std::optional<QString> &value) { return value ? QVariant(*value) : nullValue(); }

bool isNullValue(const QVariant &value) { return !value.isValid() || value.isNull(); }

// The record's key: its client_local_id, else its id.
QString rowKey(const LocalIds &ids) { return ids.client_local_id.isEmpty() ? ids.id : ids.client_local_id; }

// Appends the text as a quoted JSON string. Escaping works on the UTF-8 bytes, so characters
// beyond ASCII are copied through byte by byte.
void appendJson(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text.toUtf8()) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass the
        // c < 0x20 test below; as unsigned they are 0x80 or more and are copied as they are.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJson(QByteArray &out, double number)
{
    // As QJsonDocument writes it: shortest round-trip digits, null when not finite.
    out += std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
}

// The sale's lines and payments are written with every sale; writing their
// JSON directly spares building a document for each.
QString itemsJson(const QList<SaleItem> &items)
{
    QByteArray out = "[";
    for (const SaleItem &item : items) {
        if (out.size() > 1)
            out += ',';
        out += "{\"product_id\":";
        appendJson(out, item.product_id);
        out += ",\"product_client_local_id\":";
        appendJson(out, item.product_client_local_id);
        out += ",\"name\":";
        appendJson(out, item.name);
        out += ",\"quantity\":";
        appendJson(out, item.quantity);
        out += ",\"unit_price\":";
        appendJson(out, item.unit_price);
        // As SaleItem::toJson: only what the line knows.
        for (const auto &[key, value] : {std::pair{",\"list_price\":", &item.list_price}, std::pair{",\"vat_band\":", &item.vat_band},
                                         std::pair{",\"discount\":", &item.discount}, std::pair{",\"cart_share\":", &item.cart_share},
                                         std::pair{",\"discount_reason\":", &item.discount_reason},
                                         std::pair{",\"line_total\":", &item.line_total}, std::pair{",\"vat\":", &item.vat}}) {
            if (value->isEmpty())
                continue;
            out += key;
            appendJson(out, *value);
        }
        out += '}';
    }
    out += ']';
    return QString::fromUtf8(out);
}

// Same layout as itemsJson, except that an empty reference is left out of the object altogether.
// saleFromRow parses this text back.
QString paymentsJson(const QList<SalePayment> &payments)
{
    QByteArray out = "[";
    for (const SalePayment &payment : payments) {
        if (out.size() > 1)
            out += ',';
        out += "{\"method\":";
        appendJson(out, payment.method);
        out += ",\"amount\":";
        appendJson(out, payment.amount);
        if (!payment.reference.isEmpty()) {
            out += ",\"reference\":";
            appendJson(out, payment.reference);
        }
        out += '}';
    }
    out += ']';
    return QString::fromUtf8(out);
}

// NULL, text that does not parse and JSON that is not an array all give an empty list, so a row
// with such a column still reads as a sale without lines or payments.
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
    // An id already in the row must not pass for the server's, so it is either overwritten with
    // server_id or taken out.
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

// Only the outermost Transaction owns the BEGIN. One created while another is open does nothing on
// commit or destruction, so its writes stand or fall with the outer one.
LocalDatabase::Transaction::Transaction(LocalDatabase &db) : m_db(db)
{
    if (m_db.m_inTransaction)
        return;
    // IMMEDIATE takes the write lock up front, so a commit cannot fail for a
    // reader that upgraded halfway.
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    // Set only after BEGIN has succeeded: if it throws, the destructor does not run for a
    // half-built object, and a flag set earlier would leave later product changes queued with
    // nobody to apply them.
    m_db.m_inTransaction = true;
    m_owner = true;
}

// Rolls back when the owner goes out of scope without a finished commit, be it through an early
// return, an exception or a failed COMMIT.
LocalDatabase::Transaction::~Transaction()
{
    if (!m_owner || m_done)
        return;
    // The shared state is reset before ROLLBACK runs, so it is right even when that statement
    // throws.
    m_db.m_inTransaction = false;
    m_db.m_pendingProductChanges.clear();
    // Whatever the catalogue read inside the failed transaction is gone too.
    m_db.m_catalogue.reset();
    // The destructor may be running while another exception unwinds the stack; letting a second
    // one out would end the program.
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
    // Marked as soon as COMMIT returns, so that the destructor does not send a ROLLBACK for a
    // transaction that has ended.
    m_done = true;
    m_db.m_inTransaction = false;
    // The exchange empties the queue while handing it over, so the next transaction starts with
    // none of these changes.
    m_db.applyProductChanges(std::exchange(m_db.m_pendingProductChanges, {}));
}

// Every product change passes through here. Inside a transaction it waits in the queue, in the
// order written, because a rollback would otherwise leave the catalogue with products the table
// does not have.
void LocalDatabase::recordProductChange(ProductChange change)
{
    if (m_inTransaction)
        m_pendingProductChanges.append(std::move(change));
    else
        applyProductChanges({std::move(change)});
}

void LocalDatabase::applyProductChanges(QList<ProductChange> changes)
{
    // With no catalogue loaded there is nothing to update: the next call to catalogue() reads the
    // table, which already has these changes.
    if (!m_catalogue || changes.isEmpty())
        return;
    try {
        // A long list is sorted once at the next read instead of being kept in order change by
        // change. A transaction that writes 2,000 products arrives here as one list and is
        // deferred; outside a transaction each change comes as a list of one and never is.
        if (changes.size() > 64)
            m_catalogue->deferOrdering();
        for (const ProductChange &change : std::as_const(changes)) {
            // The catalogue holds one business at a time; changes to another are dropped here and
            // read from the table when that business is asked for.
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

// Loads the business's products on first use and keeps them until another business is asked for.
// The reference is valid only until then, or until a rollback or a failed update drops the
// catalogue. A catalogue loaded before a transaction does not show that transaction's product
// writes until it commits.
const ProductCatalogue &LocalDatabase::catalogue(const QString &businessId)
{
    if (!m_catalogue || m_catalogue->businessId() != businessId) {
        // Freed before the new one is read, so that two businesses' products are not in memory
        // together.
        m_catalogue.reset();
        // Read in slices along the key, each product handed over as soon as
        // it is read: the rows as read (many times the size of the products)
        // never all sit in memory at once, and what the catalogue shares
        // between products is freed while the next rows can reuse it.
        static const QString first = QStringLiteral(
            "SELECT * FROM products WHERE business_id = $1 ORDER BY client_local_id LIMIT 500");
        // Continuing after the last key, rather than with an OFFSET, does not walk the earlier
        // rows again. The key is unique within a business, as the upserts' conflict target
        // requires, so the strict > skips no row.
        static const QString next = QStringLiteral(
            "SELECT * FROM products WHERE business_id = $1 AND client_local_id > $2 ORDER BY client_local_id LIMIT 500");
        auto catalogue = std::make_unique<ProductCatalogue>(businessId);
        // The count only sizes the storage; the loop below ends by the length of the slices, not
        // by this number.
        catalogue->reserve(select(QStringLiteral("SELECT COUNT(*) AS n FROM products WHERE business_id = $1"), {businessId})
                               .value(0)
                               .value(QStringLiteral("n"))
                               .toLongLong());
        QVariant after; // the last key read, as stored
        for (;;) {
            const QList<QVariantMap> rows =
                after.isValid() ? select(next, {businessId, after}) : select(first, {businessId});
            for (const QVariantMap &row : rows)
                catalogue->add(productFromRow(row));
            // A short slice is the last one: 1,200 products come as 500, 500 and 200, while
            // exactly 1,000 take a third, empty read. Leaving here also keeps rows.last() from
            // being called on an empty list. The 500 must equal the LIMIT in both statements; with
            // a smaller LIMIT the loop would stop after the first slice.
            if (rows.size() < 500)
                break;
            after = rows.last().value(QStringLiteral("client_local_id"));
        }
        catalogue->finishLoading();
        // Handed over only when complete, so an exception during the read leaves no catalogue
        // rather than a partial one.
        m_catalogue = std::move(catalogue);
    }
    return *m_catalogue;
}

// For product rows that were written by other statements: this updates the catalogue and does not
// touch the table.
void LocalDatabase::productRowsWritten(const QString &businessId, const QList<QVariantMap> &rows)
{
    for (const QVariantMap &row : rows) {
        Product product = productFromRow(row);
        // Copied out first because the product is moved into the change on the next line.
        const QString key = product.client_local_id;
        recordProductChange({businessId, key, std::move(product)});
    }
}

// A change without a product means removal. The catalogue removes by client_local_id, so a server
// id will not do here.
void LocalDatabase::productDeleted(const QString &businessId, const QString &clientLocalId)
{
    recordProductChange({businessId, clientLocalId, std::nullopt});
}

namespace {

// The row as written: the column names with the values bound to them.
QVariantMap writtenRow(const QStringList &columns, const QVariantList &values)
{
    QVariantMap row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row.insert(columns[i], values[i]);
    return row;
}

// INSERT of these columns ($1 ... $n), and on the same key an update of every
// column but the key and those kept; a column `filled` keeps what it holds
// when the new value is empty.
QString upsertText(const QString &table, const QStringList &columns, const QStringList &kept = {},
                   const QStringList &filled = {})
{
    QStringList placeholders;
    QStringList updates;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        placeholders << QStringLiteral("$%1").arg(i + 1);
        if (i < 2 || kept.contains(columns[i]))
            continue;
        if (filled.contains(columns[i]))
            updates << QStringLiteral("%1 = COALESCE(NULLIF(excluded.%1, ''), %2.%1)").arg(columns[i], table);
        else
            updates << QStringLiteral("%1 = excluded.%1").arg(columns[i]);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (business_id, client_local_id) DO UPDATE SET %4")
        .arg(table, columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")),
             updates.join(QLatin1String(", ")));
}

const QStringList kProductColumns{"business_id", "client_local_id", "server_id",       "name",    "description",
                                  "category",    "price",           "cost_price",      "stock_qty", "min_stock_level",
                                  "unit",        "barcode",         "sku",             "is_trackable", "is_active",
                                  "updated_at",  "vat_band"};
const QStringList kCustomerColumns{"business_id",       "client_local_id", "server_id", "name",      "phone", "email",
                                   "address",           "is_credit_allowed", "credit_limit", "balance", "updated_at",
                                   "tax_pin"};
const QStringList kSaleColumns{"business_id", "client_local_id", "server_id", "customer_id", "customer_name", "items_json",
                               "payments_json", "payment_method", "total", "status", "created_at",
                               "receipt_number", "discount", "discount_reason", "customer_tax_pin", "voided_by",
                               "etims_json"};
// What a pull from a peer that knows none of them leaves as the till had it.
const QStringList kSaleFilled{"receipt_number", "discount", "discount_reason", "customer_tax_pin", "voided_by",
                              "etims_json"};
const QStringList kExpenseColumns{"business_id", "client_local_id", "server_id", "title", "description",
                                  "category",    "amount",          "payment_method", "created_at"};
const QStringList kSupplierColumns{"business_id", "client_local_id", "server_id", "legal_name", "phone",
                                   "email",       "status",          "code",      "updated_at"};

// What productFromRow() reads back from the row these values wrote, without
// the round trip through JSON: a pull writes every product of the shop.
Product storedProduct(const Product &record, const QVariantList &values)
{
    Product stored = record;
    if (stored.server_id && stored.server_id->isEmpty())
        stored.server_id.reset();
    stored.client_local_id = values[1].toString();
    if (stored.client_local_id.isEmpty() && stored.server_id)
        stored.client_local_id = *stored.server_id;
    stored.id = stored.server_id.value_or(stored.client_local_id);
    stored.cost_price = values[7].toString();
    stored.unit = values[10].toString();
    stored.updated_at = values[15].toString();
    stored.vat_band = values[16].toString();
    // JSON has no such numbers: the row read back says 0.
    if (!std::isfinite(stored.stock_qty))
        stored.stock_qty = 0;
    if (!std::isfinite(stored.min_stock_level))
        stored.min_stock_level = 0;
    return stored;
}

QVariantList saleValues(const QString &businessId, const Sale &record)
{
    return {businessId, rowKey(record), textOrNull(record.server_id), textOrNull(record.customer_id),
            record.customer_name, itemsJson(record.items), paymentsJson(record.payments), record.payment_method,
            record.total, record.status, record.created_at.isEmpty() ? nowIso() : record.created_at,
            record.receipt_number, record.discount, record.discount_reason, record.customer_tax_pin, record.voided_by,
            record.etims.isEmpty() ? QString()
                                   : QString::fromUtf8(QJsonDocument(record.etims.toJson()).toJson(QJsonDocument::Compact))};
}

} // namespace

// Each write gives back the record read from the values it wrote, which is
// what the row holds for every column the upsert sets.

Product LocalDatabase::writeProduct(const QString &businessId, const Product &record)
{
    const QVariantList values{businessId,
                              rowKey(record),
                              textOrNull(record.server_id),
                              record.name,
                              record.description,
                              record.category,
                              record.price,
                              record.cost_price.isEmpty() ? QStringLiteral("0") : record.cost_price,
                              record.stock_qty,
                              record.min_stock_level,
                              record.unit.isEmpty() ? QStringLiteral("pcs") : record.unit,
                              record.barcode,
                              record.sku,
                              record.is_trackable ? 1 : 0,
                              record.is_active ? 1 : 0,
                              record.updated_at.isEmpty() ? nowIso() : record.updated_at,
                              parseVatBand(record.vat_band).value_or(Product().vat_band)};
    static const QString sql = upsertText(QStringLiteral("products"), kProductColumns);
    execute(sql, values);
    Product stored = storedProduct(record, values);
    recordProductChange({businessId, stored.client_local_id, stored});
    return stored;
}

Customer LocalDatabase::writeCustomer(const QString &businessId, const Customer &record)
{
    const QVariantList values{businessId, rowKey(record), textOrNull(record.server_id), record.name, record.phone,
                              record.email, record.address, record.is_credit_allowed ? 1 : 0,
                              record.credit_limit.isEmpty() ? QStringLiteral("0") : record.credit_limit,
                              record.balance, nowIso(), record.tax_pin};
    static const QString sql = upsertText(QStringLiteral("customers"), kCustomerColumns);
    execute(sql, values);
    return customerFromRow(writtenRow(kCustomerColumns, values));
}

// An existing row keeps its created_at; callers that update one do not use the answer's.
Sale LocalDatabase::writeSale(const QString &businessId, const Sale &record)
{
    const QVariantList values = saleValues(businessId, record);
    static const QString sql = upsertText(QStringLiteral("sales"), kSaleColumns, {QStringLiteral("created_at")}, kSaleFilled);
    execute(sql, values);
    return saleFromRow(writtenRow(kSaleColumns, values));
}

bool LocalDatabase::insertSale(const QString &businessId, const Sale &record)
{
    static const QString sql = upsertText(QStringLiteral("sales"), kSaleColumns + QStringList{QStringLiteral("made_here")})
                                   .section(QLatin1String(" ON CONFLICT"), 0, 0)
        + QStringLiteral(" ON CONFLICT (business_id, client_local_id) DO NOTHING");
    return execute(sql, saleValues(businessId, record) << 1).rowsAffected > 0;
}

namespace {

QVariantList creditNoteValues(const QString &businessId, const CreditNote &note, const QString &saleKey)
{
    return {businessId,
            note.client_local_id,
            note.server_id ? QVariant(*note.server_id) : QVariant(),
            saleKey,
            note.receipt_number.isEmpty() ? QVariant() : QVariant(note.receipt_number),
            note.total,
            note.created_at,
            QString::fromUtf8(QJsonDocument(note.toJson()).toJson(QJsonDocument::Compact))};
}

const QString kCreditNoteColumns = QStringLiteral(
    "business_id, client_local_id, server_id, sale_key, receipt_number, total, created_at, body_json");

} // namespace

bool LocalDatabase::insertCreditNote(const QString &businessId, const CreditNote &note, const QString &saleKey)
{
    return execute(QStringLiteral("INSERT INTO credit_notes (%1, made_here) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 1) "
                                  "ON CONFLICT (business_id, client_local_id) DO NOTHING")
                       .arg(kCreditNoteColumns),
                   creditNoteValues(businessId, note, saleKey))
               .rowsAffected
        > 0;
}

void LocalDatabase::writePulledCreditNote(const QString &businessId, const CreditNote &note, const QString &saleKey)
{
    execute(QStringLiteral("INSERT INTO credit_notes (%1) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                           "ON CONFLICT (business_id, client_local_id) DO UPDATE SET server_id = excluded.server_id, "
                           "sale_key = excluded.sale_key, receipt_number = excluded.receipt_number, "
                           "total = excluded.total, created_at = excluded.created_at, body_json = excluded.body_json")
                .arg(kCreditNoteColumns),
            creditNoteValues(businessId, note, saleKey));
}

QList<CreditNote> LocalDatabase::creditNotesOfSale(const QString &businessId, const QStringList &saleKeys)
{
    QList<CreditNote> notes;
    QSet<QString> seen;
    for (const QString &key : saleKeys) {
        if (key.isEmpty())
            continue;
        for (const QVariantMap &row : select(QStringLiteral("SELECT * FROM credit_notes WHERE business_id = $1 AND sale_key = $2 "
                                                            "ORDER BY created_at, rowid"),
                                             {businessId, key})) {
            CreditNote note = creditNoteFromRow(row);
            if (!seen.contains(note.client_local_id)) {
                seen.insert(note.client_local_id);
                notes.append(std::move(note));
            }
        }
    }
    return notes;
}

QList<CreditNote> LocalDatabase::creditNotes(const QString &businessId)
{
    QList<CreditNote> notes;
    for (const QVariantMap &row :
         select(QStringLiteral("SELECT * FROM credit_notes WHERE business_id = $1 ORDER BY created_at DESC"), {businessId}))
        notes.append(creditNoteFromRow(row));
    return notes;
}

EtimsSummary LocalDatabase::etimsSummary(const QString &businessId)
{
    // A sale without a status keeps an empty text, which SQLite's JSON refuses to read.
    static const QString saleState
        = QStringLiteral("(CASE WHEN json_valid(etims_json) THEN json_extract(etims_json, '$.state') END)");
    static const QString noteState
        = QStringLiteral("(CASE WHEN json_valid(body_json) THEN json_extract(body_json, '$.etims.state') END)");
    EtimsSummary summary;
    const auto count = [this, &businessId](const QString &table, const QString &state, const char *value) {
        const QList<QVariantMap> rows = select(
            QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE business_id = $1 AND %2 = $2").arg(table, state),
            {businessId, QLatin1String(value)});
        return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toInt();
    };
    summary.waiting = count(QStringLiteral("sales"), saleState, EtimsStatus::kWaiting)
        + count(QStringLiteral("credit_notes"), noteState, EtimsStatus::kWaiting);
    summary.refused = count(QStringLiteral("sales"), saleState, EtimsStatus::kRefused)
        + count(QStringLiteral("credit_notes"), noteState, EtimsStatus::kRefused);
    const QList<QVariantMap> rows = select(
        QStringLiteral(
            "SELECT 'sale' AS kind, client_local_id, server_id, receipt_number, created_at, etims_json AS etims "
            "FROM sales WHERE business_id = $1 AND %1 = $2 "
            "UNION ALL SELECT 'credit_note', client_local_id, server_id, receipt_number, created_at, "
            "json_extract(body_json, '$.etims') FROM credit_notes WHERE business_id = $1 AND %2 = $2 "
            "ORDER BY created_at DESC")
            .arg(saleState, noteState),
        {businessId, QLatin1String(EtimsStatus::kRefused)});
    for (const QVariantMap &row : rows) {
        EtimsRefusal refusal;
        refusal.kind = row.value(QStringLiteral("kind")).toString();
        refusal.id = row.value(QStringLiteral("server_id")).toString();
        refusal.client_local_id = row.value(QStringLiteral("client_local_id")).toString();
        refusal.receipt_number = row.value(QStringLiteral("receipt_number")).toString();
        refusal.created_at = row.value(QStringLiteral("created_at")).toString();
        refusal.etims = EtimsStatus::fromJson(
            QJsonDocument::fromJson(row.value(QStringLiteral("etims")).toString().toUtf8()).object());
        summary.refusals.append(refusal);
    }
    return summary;
}

bool LocalDatabase::setEtims(
    const QString &businessId, const QString &kind, const QString &serverId, const EtimsStatus &status)
{
    const QString json = QString::fromUtf8(QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact));
    if (kind == QLatin1String("credit_note"))
        return execute(QStringLiteral("UPDATE credit_notes SET body_json = json_set(body_json, '$.etims', json($3)) "
                                      "WHERE business_id = $1 AND server_id = $2"),
                   {businessId, serverId, json})
                   .rowsAffected
            > 0;
    return execute(QStringLiteral("UPDATE sales SET etims_json = $3 WHERE business_id = $1 AND server_id = $2"),
               {businessId, serverId, json})
               .rowsAffected
        > 0;
}

CreditNote LocalDatabase::creditNoteFromRow(const QVariantMap &row)
{
    CreditNote note = CreditNote::fromJson(
        QJsonDocument::fromJson(row.value(QStringLiteral("body_json")).toString().toUtf8()).object());
    note.client_local_id = row.value(QStringLiteral("client_local_id")).toString();
    const QVariant serverId = row.value(QStringLiteral("server_id"));
    if (serverId.isValid() && !serverId.isNull() && !serverId.toString().isEmpty())
        note.server_id = serverId.toString();
    else
        note.server_id.reset();
    note.id = note.server_id.value_or(note.client_local_id);
    return note;
}

QString LocalDatabase::deviceId(const QString &businessId)
{
    execute(QStringLiteral("INSERT INTO till_identity (business_id, device_id) VALUES ($1, $2) ON CONFLICT (business_id) DO NOTHING"),
            {businessId, QUuid::createUuid().toString(QUuid::WithoutBraces)});
    return select(QStringLiteral("SELECT device_id FROM till_identity WHERE business_id = $1"), {businessId})
        .value(0)
        .value(QStringLiteral("device_id"))
        .toString();
}

std::optional<int> LocalDatabase::tillNumber(const QString &businessId)
{
    const QVariant number = select(QStringLiteral("SELECT till_number FROM till_identity WHERE business_id = $1"), {businessId})
                                .value(0)
                                .value(QStringLiteral("till_number"));
    if (number.isNull() || !number.isValid() || number.toInt() <= 0)
        return std::nullopt;
    return number.toInt();
}

void LocalDatabase::setTillNumber(const QString &businessId, int number)
{
    deviceId(businessId);
    execute(QStringLiteral("UPDATE till_identity SET till_number = $2 WHERE business_id = $1"), {businessId, number});
}

qint64 LocalDatabase::takeNumber(const QString &businessId, const QString &counter, qint64 atLeast)
{
    const QList<QVariantMap> rows = select(
        QStringLiteral("INSERT INTO till_counters (business_id, name, next) VALUES ($1, $2, MAX($3, 1) + 1) "
                       "ON CONFLICT (business_id, name) DO UPDATE SET next = MAX(till_counters.next, $3) + 1 "
                       "RETURNING next - 1 AS taken"),
        {businessId, counter, atLeast});
    return rows.value(0).value(QStringLiteral("taken")).toLongLong();
}

qint64 LocalDatabase::nextNumber(const QString &businessId, const QString &counter)
{
    const QVariant next = select(QStringLiteral("SELECT next FROM till_counters WHERE business_id = $1 AND name = $2"),
                                 {businessId, counter})
                              .value(0)
                              .value(QStringLiteral("next"));
    return next.isValid() && !next.isNull() ? next.toLongLong() : 1;
}

std::optional<std::pair<int, qint64>> LocalDatabase::tillNumberAndNext(const QString &businessId, const QString &counter)
{
    const QVariantMap row = select(QStringLiteral("SELECT i.till_number AS till, COALESCE(c.next, 1) AS next FROM till_identity i "
                                                  "LEFT JOIN till_counters c ON c.business_id = i.business_id AND c.name = $2 "
                                                  "WHERE i.business_id = $1 AND i.till_number > 0"),
                                   {businessId, counter})
                                .value(0);
    if (row.isEmpty())
        return std::nullopt;
    return std::pair{row.value(QStringLiteral("till")).toInt(), row.value(QStringLiteral("next")).toLongLong()};
}

void LocalDatabase::passNumber(const QString &businessId, const QString &counter, qint64 taken)
{
    if (execute(QStringLiteral("UPDATE till_counters SET next = $3 WHERE business_id = $1 AND name = $2"), {businessId, counter, taken + 1})
            .rowsAffected
        == 0)
        execute(QStringLiteral("INSERT INTO till_counters (business_id, name, next) VALUES ($1, $2, $3)"), {businessId, counter, taken + 1});
}

void LocalDatabase::raiseNumber(const QString &businessId, const QString &counter, qint64 next)
{
    execute(QStringLiteral("INSERT INTO till_counters (business_id, name, next) VALUES ($1, $2, $3) "
                           "ON CONFLICT (business_id, name) DO UPDATE SET next = MAX(till_counters.next, excluded.next)"),
            {businessId, counter, next});
}

Expense LocalDatabase::writeExpense(const QString &businessId, const Expense &record)
{
    const QVariantList values{businessId, rowKey(record), textOrNull(record.server_id), record.title,
                              record.description, record.category, record.amount, record.payment_method,
                              record.created_at.isEmpty() ? nowIso() : record.created_at};
    static const QString sql = upsertText(QStringLiteral("expenses"), kExpenseColumns, {QStringLiteral("created_at")});
    execute(sql, values);
    return expenseFromRow(writtenRow(kExpenseColumns, values));
}

Supplier LocalDatabase::writeSupplier(const QString &businessId, const Supplier &record)
{
    const QVariantList values{businessId, rowKey(record), textOrNull(record.server_id), record.legal_name,
                              record.phone, record.email, record.status.isEmpty() ? QStringLiteral("draft") : record.status,
                              record.code, nowIso()};
    static const QString sql = upsertText(QStringLiteral("suppliers"), kSupplierColumns);
    execute(sql, values);
    return supplierFromRow(writtenRow(kSupplierColumns, values));
}

// The catalogue side only, for products already stored. They go in as given, without the defaults
// of writeProduct, so each must carry the client_local_id and values its row has.
void LocalDatabase::productsWritten(const QString &businessId, const QList<Product> &products)
{
    for (const Product &product : products)
        recordProductChange({businessId, product.client_local_id, product});
}

qint64 LocalDatabase::enqueue(const QString &businessId, const QString &entity, const QString &action,
                              const QString &key, const QJsonObject &payload)
{
    return enqueueText(businessId, entity, action, key,
                       QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
}

qint64 LocalDatabase::enqueueText(const QString &businessId, const QString &entity, const QString &action,
                                  const QString &key, const QString &payloadJson)
{
    const SqlExecuteResult result = execute(
        QStringLiteral("INSERT INTO outbox (business_id, entity, action, client_local_id, payload_json, updated_at, "
                       "status, error) VALUES ($1, $2, $3, $4, $5, $6, 'pending', NULL)"),
        {businessId, entity, action, key, payloadJson, nowIso()});
    return result.lastInsertId;
}

// Written directly, as QJsonDocument would (keys in its order): an import
// queues one for every line.
QString LocalDatabase::productPayloadText(const Product &p)
{
    QByteArray out = "{\"barcode\":";
    appendJson(out, p.barcode);
    out += ",\"category\":";
    appendJson(out, p.category);
    out += ",\"client_local_id\":";
    appendJson(out, p.client_local_id);
    out += ",\"cost_price\":";
    appendJson(out, p.cost_price);
    out += ",\"description\":";
    appendJson(out, p.description);
    out += p.is_active ? ",\"is_active\":true" : ",\"is_active\":false";
    out += p.is_trackable ? ",\"is_trackable\":true" : ",\"is_trackable\":false";
    out += ",\"min_stock_level\":";
    appendJson(out, p.min_stock_level);
    out += ",\"name\":";
    appendJson(out, p.name);
    out += ",\"price\":";
    appendJson(out, p.price);
    out += ",\"sku\":";
    appendJson(out, p.sku);
    out += ",\"stock_qty\":";
    appendJson(out, p.stock_qty);
    out += ",\"unit\":";
    appendJson(out, p.unit);
    out += ",\"vat_band\":";
    appendJson(out, p.vat_band);
    out += '}';
    return QString::fromUtf8(out);
}

// This and the lists below read the table on every call; only products are kept in memory.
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

// Used both for rows read from the table and for those made by writtenRow, so a stored product and
// a freshly written one are read by the same rules.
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
    object.remove(QStringLiteral("etims_json"));
    object.insert(QStringLiteral("etims"),
                  QJsonDocument::fromJson(row.value(QStringLiteral("etims_json")).toString().toUtf8()).object());
    return Sale::fromJson(object);
}

Expense LocalDatabase::expenseFromRow(const QVariantMap &row) { return Expense::fromJson(rowToJson(sourceRow(row))); }

Supplier LocalDatabase::supplierFromRow(const QVariantMap &row) { return Supplier::fromJson(rowToJson(sourceRow(row))); }

} // namespace tendaro
