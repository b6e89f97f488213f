#include "Database.h"

namespace tendaro::service {

namespace {

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
    "INSERT OR IGNORE INTO meta (key, value) VALUES ('version', '0')",

    "CREATE TABLE IF NOT EXISTS users ("
    " id TEXT PRIMARY KEY, full_name TEXT NOT NULL, phone TEXT NOT NULL UNIQUE, email TEXT,"
    " password_hash TEXT NOT NULL, is_verified INTEGER NOT NULL DEFAULT 0, is_active INTEGER NOT NULL DEFAULT 1,"
    " otp_hash TEXT, otp_expires_at TEXT, otp_sent_at TEXT, otp_attempts INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS users_email ON users (lower(email)) WHERE email IS NOT NULL AND email <> ''",

    "CREATE TABLE IF NOT EXISTS sessions ("
    " id TEXT PRIMARY KEY, user_id TEXT NOT NULL, created_at TEXT NOT NULL,"
    " revoked_at TEXT, revoked_reason TEXT)",
    "CREATE INDEX IF NOT EXISTS sessions_user ON sessions (user_id)",
    // Refresh tokens are kept as hashes; a replaced one works until replaced_at + grace.
    "CREATE TABLE IF NOT EXISTS refresh_tokens ("
    " token_hash TEXT PRIMARY KEY, session_id TEXT NOT NULL, created_at TEXT NOT NULL,"
    " expires_at TEXT NOT NULL, replaced_at TEXT)",

    "CREATE TABLE IF NOT EXISTS idempotency ("
    " user_id TEXT NOT NULL, key TEXT NOT NULL, method TEXT NOT NULL, path TEXT NOT NULL,"
    " status INTEGER NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY (user_id, key))",

    "CREATE TABLE IF NOT EXISTS businesses ("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, phone_number TEXT, currency TEXT NOT NULL DEFAULT 'KES',"
    " description TEXT, email TEXT, address TEXT, tax_pin TEXT, settings TEXT NOT NULL DEFAULT '{}',"
    " owner_id TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS members ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, user_id TEXT NOT NULL, role TEXT NOT NULL,"
    " status TEXT NOT NULL DEFAULT 'active', created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
    " UNIQUE (business_id, user_id))",
    "CREATE TABLE IF NOT EXISTS invitations ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, phone_number TEXT NOT NULL, role TEXT NOT NULL,"
    " status TEXT NOT NULL DEFAULT 'pending', invited_by TEXT NOT NULL, created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS categories ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, name TEXT NOT NULL, version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS categories_name ON categories (business_id, lower(name))",

    "CREATE TABLE IF NOT EXISTS products ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, name TEXT NOT NULL,"
    " description TEXT NOT NULL DEFAULT '', category_id TEXT, price_cents INTEGER NOT NULL DEFAULT 0,"
    " cost_cents INTEGER NOT NULL DEFAULT 0, stock_qty REAL NOT NULL DEFAULT 0, min_stock_level REAL NOT NULL DEFAULT 0,"
    " unit TEXT NOT NULL DEFAULT 'pcs', barcode TEXT NOT NULL DEFAULT '', sku TEXT NOT NULL DEFAULT '',"
    " is_trackable INTEGER NOT NULL DEFAULT 1, is_active INTEGER NOT NULL DEFAULT 1, deleted_at TEXT,"
    " version INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
    " UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS products_barcode ON products (business_id, barcode)",
    "CREATE INDEX IF NOT EXISTS products_version ON products (business_id, version)",

    "CREATE TABLE IF NOT EXISTS customers ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, name TEXT NOT NULL,"
    " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',"
    " is_credit_allowed INTEGER NOT NULL DEFAULT 0, credit_limit_cents INTEGER NOT NULL DEFAULT 0,"
    " balance_cents INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",
    "CREATE TABLE IF NOT EXISTS customer_payments ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, customer_id TEXT NOT NULL, amount_cents INTEGER NOT NULL,"
    " payment_method TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '', created_by TEXT, created_at TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS sales ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, customer_id TEXT,"
    " user_id TEXT, shift_id TEXT, total_cents INTEGER NOT NULL, cost_cents INTEGER NOT NULL DEFAULT 0,"
    " unpaid_cents INTEGER NOT NULL DEFAULT 0, payment_method TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'completed',"
    " version INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, voided_at TEXT,"
    " UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS sales_created ON sales (business_id, created_at)",
    "CREATE INDEX IF NOT EXISTS sales_shift ON sales (shift_id)",
    "CREATE TABLE IF NOT EXISTS sale_items ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, sale_id TEXT NOT NULL, product_id TEXT,"
    " product_client_local_id TEXT NOT NULL DEFAULT '', product_name TEXT NOT NULL, quantity REAL NOT NULL,"
    " unit_price_cents INTEGER NOT NULL, line_total_cents INTEGER NOT NULL, cost_cents INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS sale_items_sale ON sale_items (sale_id)",
    // amount_cents is what stays in the till (cash less change); tendered_cents what was handed over.
    "CREATE TABLE IF NOT EXISTS sale_payments ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, sale_id TEXT NOT NULL, method TEXT NOT NULL,"
    " amount_cents INTEGER NOT NULL, tendered_cents INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sale_payments_sale ON sale_payments (sale_id)",

    "CREATE TABLE IF NOT EXISTS shifts ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, user_id TEXT NOT NULL, status TEXT NOT NULL,"
    " opened_at TEXT NOT NULL, opening_float_cents INTEGER NOT NULL, opening_notes TEXT NOT NULL DEFAULT '',"
    " closed_at TEXT, closing_cash_cents INTEGER, expected_cash_cents INTEGER, cash_difference_cents INTEGER,"
    " closing_notes TEXT NOT NULL DEFAULT '')",
    "CREATE UNIQUE INDEX IF NOT EXISTS shifts_one_open ON shifts (business_id, user_id) WHERE status = 'open'",

    "CREATE TABLE IF NOT EXISTS expenses ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, title TEXT NOT NULL,"
    " description TEXT NOT NULL DEFAULT '', category TEXT NOT NULL DEFAULT '', amount_cents INTEGER NOT NULL,"
    " payment_method TEXT NOT NULL DEFAULT '', created_by TEXT, deleted_at TEXT, version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS expenses_created ON expenses (business_id, created_at)",

    "CREATE TABLE IF NOT EXISTS suppliers ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, legal_name TEXT NOT NULL,"
    " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', code TEXT NOT NULL DEFAULT '',"
    " status TEXT NOT NULL DEFAULT 'draft', status_reason TEXT NOT NULL DEFAULT '', version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",

    "CREATE TABLE IF NOT EXISTS requisitions ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, title TEXT NOT NULL, status TEXT NOT NULL,"
    " decision_note TEXT NOT NULL DEFAULT '', created_by TEXT, version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS purchase_orders ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, number TEXT NOT NULL, supplier_id TEXT NOT NULL,"
    " status TEXT NOT NULL, sourcing TEXT NOT NULL, close_reason TEXT NOT NULL DEFAULT '', created_by TEXT,"
    " version INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS rfqs ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, title TEXT NOT NULL, status TEXT NOT NULL,"
    " public_token TEXT UNIQUE, created_by TEXT, version INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    // Lines of requisitions, orders and RFQs; quantities travel as typed text.
    "CREATE TABLE IF NOT EXISTS document_lines ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, document_type TEXT NOT NULL, document_id TEXT NOT NULL,"
    " position INTEGER NOT NULL, line_type TEXT NOT NULL DEFAULT '', product_id TEXT, description TEXT NOT NULL DEFAULT '',"
    " quantity TEXT NOT NULL DEFAULT '1', price_cents INTEGER NOT NULL DEFAULT 0, requisition_line_id TEXT,"
    " received_qty REAL NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS document_lines_document ON document_lines (document_type, document_id)",
    "CREATE TABLE IF NOT EXISTS claims ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, purchase_order_id TEXT NOT NULL,"
    " purchase_order_line_id TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL, quantity TEXT NOT NULL,"
    " status TEXT NOT NULL, created_by TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS legal_documents ("
    " kind TEXT NOT NULL, version INTEGER NOT NULL, title TEXT NOT NULL, content TEXT NOT NULL,"
    " summary_of_changes TEXT NOT NULL DEFAULT '', effective_date TEXT NOT NULL,"
    " requires_acceptance INTEGER NOT NULL DEFAULT 1, published_at TEXT NOT NULL, PRIMARY KEY (kind, version))",
    "CREATE TABLE IF NOT EXISTS legal_acceptances ("
    " user_id TEXT NOT NULL, kind TEXT NOT NULL, version INTEGER NOT NULL, platform TEXT NOT NULL,"
    " app_version TEXT NOT NULL, accepted_at TEXT NOT NULL, PRIMARY KEY (user_id, kind, version))",

    "CREATE TABLE IF NOT EXISTS notifications ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, user_id TEXT NOT NULL, category TEXT NOT NULL,"
    " level TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL DEFAULT '', link TEXT NOT NULL DEFAULT '',"
    " is_read INTEGER NOT NULL DEFAULT 0, dismissed INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS notifications_feed ON notifications (business_id, user_id, dismissed)",
};

} // namespace

Database::Database(const QString &dataDir)
    : m_bridge(dataDir)
{
    m_address = m_bridge.load(QStringLiteral("sqlite:tendaro-service.db"));
    m_bridge.select(m_address, QStringLiteral("PRAGMA journal_mode=WAL"));
    m_bridge.execute(m_address, QStringLiteral("PRAGMA synchronous=NORMAL"));
    m_bridge.execute(m_address, QStringLiteral("PRAGMA foreign_keys=ON"));
    createSchema();
}

Database::~Database() { m_bridge.close(); }

void Database::createSchema()
{
    tendaro::service::inTransaction(*this, [this] {
        for (const char *statement : kSchema)
            exec(QString::fromLatin1(statement));
    });
}

SqlExecuteResult Database::exec(const QString &sql, const QVariantList &params)
{
    return m_bridge.execute(m_address, sql, params);
}

QList<QVariantMap> Database::rows(const QString &sql, const QVariantList &params)
{
    return m_bridge.select(m_address, sql, params);
}

std::optional<QVariantMap> Database::row(const QString &sql, const QVariantList &params)
{
    auto result = rows(sql, params);
    if (result.isEmpty())
        return std::nullopt;
    return result.first();
}

QVariant Database::value(const QString &sql, const QVariantList &params)
{
    const auto result = row(sql, params);
    if (!result || result->isEmpty())
        return {};
    return result->first();
}

qint64 Database::count(const QString &sql, const QVariantList &params) { return value(sql, params).toLongLong(); }

void Database::begin()
{
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void Database::commit()
{
    exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const SqlError &) {
        // Nothing was open (SQLite already rolled back after the failure).
    }
}

qint64 Database::nextVersion()
{
    return value(QStringLiteral("UPDATE meta SET value = CAST(value AS INTEGER) + 1 WHERE key = 'version' RETURNING CAST(value AS INTEGER)"))
        .toLongLong();
}

qint64 Database::currentVersion()
{
    return value(QStringLiteral("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'version'")).toLongLong();
}

QString Database::filePath() const { return m_bridge.filePath(m_address); }

} // namespace tendaro::service
