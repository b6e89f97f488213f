#include "LocalSchema.h"

namespace tendaro {

QString localSchema()
{
    return QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS products (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    name TEXT,
    description TEXT,
    category TEXT,
    price TEXT,
    cost_price TEXT,
    stock_qty REAL,
    min_stock_level REAL,
    unit TEXT,
    barcode TEXT,
    sku TEXT,
    is_trackable INTEGER,
    is_active INTEGER,
    updated_at TEXT,
    vat_band TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS customers (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    name TEXT,
    phone TEXT,
    email TEXT,
    address TEXT,
    is_credit_allowed INTEGER,
    credit_limit TEXT,
    balance TEXT,
    updated_at TEXT,
    tax_pin TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS sales (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    customer_id TEXT,
    customer_name TEXT,
    items_json TEXT,
    payments_json TEXT,
    payment_method TEXT,
    total TEXT,
    status TEXT,
    created_at TEXT,
    receipt_number TEXT,
    discount TEXT,
    discount_reason TEXT,
    customer_tax_pin TEXT,
    voided_by TEXT,
    made_here INTEGER NOT NULL DEFAULT 0,
    z_report TEXT,
    etims_json TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS expenses (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    title TEXT,
    description TEXT,
    category TEXT,
    amount TEXT,
    payment_method TEXT,
    created_at TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS suppliers (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    legal_name TEXT,
    phone TEXT,
    email TEXT,
    status TEXT,
    code TEXT,
    updated_at TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS categories (
    business_id TEXT NOT NULL,
    id TEXT NOT NULL,
    name TEXT,
    PRIMARY KEY (business_id, id)
);
CREATE TABLE IF NOT EXISTS documents (
    business_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    doc_id TEXT NOT NULL,
    body_json TEXT,
    PRIMARY KEY (business_id, kind, doc_id)
);
CREATE TABLE IF NOT EXISTS outbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    business_id TEXT NOT NULL,
    entity TEXT NOT NULL,
    action TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    payload_json TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    status TEXT NOT NULL,
    error TEXT
);
CREATE TABLE IF NOT EXISTS outbox_set_aside (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    business_id TEXT NOT NULL,
    entity TEXT NOT NULL,
    action TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    payload_json TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    error TEXT,
    error_status INTEGER,
    idempotency_key TEXT NOT NULL,
    set_aside_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sync_state (
    business_id TEXT PRIMARY KEY,
    cursor TEXT,
    last_synced_at TEXT
);
CREATE TABLE IF NOT EXISTS till_identity (
    business_id TEXT PRIMARY KEY,
    device_id TEXT NOT NULL,
    till_number INTEGER
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS till_counters (
    business_id TEXT NOT NULL,
    name TEXT NOT NULL,
    next INTEGER NOT NULL,
    PRIMARY KEY (business_id, name)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS z_reports (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    number TEXT NOT NULL,
    sequence INTEGER NOT NULL,
    business_day TEXT NOT NULL,
    issued_at TEXT NOT NULL,
    body_json TEXT NOT NULL,
    PRIMARY KEY (business_id, client_local_id),
    UNIQUE (business_id, business_day)
);
CREATE TABLE IF NOT EXISTS z_report_prints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    printed_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS credit_notes (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    server_id TEXT,
    sale_key TEXT NOT NULL,
    receipt_number TEXT,
    total TEXT,
    created_at TEXT,
    body_json TEXT NOT NULL,
    made_here INTEGER NOT NULL DEFAULT 0,
    z_report TEXT,
    PRIMARY KEY (business_id, client_local_id)
);
CREATE TABLE IF NOT EXISTS till_enrolment (
    business_id TEXT PRIMARY KEY,
    enrolled_at TEXT NOT NULL,
    rules_json TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS till_members (
    business_id TEXT NOT NULL,
    member_id TEXT NOT NULL,
    user_id TEXT,
    name TEXT,
    role TEXT,
    pin_hash TEXT,
    pin_set_at TEXT,
    PRIMARY KEY (business_id, member_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS pin_attempts (
    business_id TEXT NOT NULL,
    member_id TEXT NOT NULL,
    count INTEGER NOT NULL DEFAULT 0,
    locked_until TEXT,
    PRIMARY KEY (business_id, member_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS activity_log (
    business_id TEXT NOT NULL,
    client_local_id TEXT NOT NULL,
    device_id TEXT NOT NULL,
    sequence INTEGER NOT NULL,
    member_id TEXT,
    member_name TEXT,
    action TEXT NOT NULL,
    subject TEXT,
    amount TEXT,
    details_json TEXT,
    at TEXT NOT NULL,
    PRIMARY KEY (business_id, client_local_id),
    UNIQUE (business_id, sequence)
);
CREATE TABLE IF NOT EXISTS held_carts (
    business_id TEXT NOT NULL,
    id TEXT NOT NULL,
    device_id TEXT NOT NULL,
    held_by TEXT,
    name TEXT,
    body_json TEXT NOT NULL,
    held_at TEXT NOT NULL,
    version INTEGER NOT NULL DEFAULT 0,
    shared INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (business_id, id)
) WITHOUT ROWID;
)");
}

QString localIndexes()
{
    // Matching by server id (the pull, the push's product rewrite, finding a
    // record by either id) would otherwise scan the whole table each time.
    // Rows the server has not seen yet stay out, so saving a sale does not
    // touch them. A scanned receipt finds its sale by its number, for a
    // refund, without reading every sale.
    return QStringLiteral(R"(
CREATE INDEX IF NOT EXISTS products_server_id ON products (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS customers_server_id ON customers (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS sales_server_id ON sales (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS expenses_server_id ON expenses (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS suppliers_server_id ON suppliers (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS sales_receipt_number ON sales (business_id, receipt_number) WHERE receipt_number IS NOT NULL;
CREATE INDEX IF NOT EXISTS credit_notes_server_id ON credit_notes (business_id, server_id) WHERE server_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS credit_notes_sale ON credit_notes (business_id, sale_key);
)");
}

QStringList localTriggers()
{
    // A Z report, once issued, is what the day was: nothing on the till may
    // change or remove it.
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS z_reports_unchanged BEFORE UPDATE ON z_reports "
                           "BEGIN SELECT RAISE(ABORT, 'a Z report cannot be changed'); END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS z_reports_kept BEFORE DELETE ON z_reports "
                           "BEGIN SELECT RAISE(ABORT, 'a Z report cannot be removed'); END"),
            // The activity log is only ever added to, as on the service.
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS activity_log_unchanged BEFORE UPDATE ON activity_log "
                           "BEGIN SELECT RAISE(ABORT, 'an activity row cannot be changed'); END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS activity_log_kept BEFORE DELETE ON activity_log "
                           "BEGIN SELECT RAISE(ABORT, 'an activity row cannot be removed'); END")};
}

QList<AddedColumn> localAddedColumns()
{
    // attempts: how often the row has been sent. A record whose create went
    // out even once may be on the server, so deleting it must tell the server.
    // A row with an error stored was sent by an earlier version.
    // error_status: the HTTP status of the last failure, which decides
    // whether the row may be set aside. idempotency_key: the key a row sent
    // again after being set aside keeps; empty rows use the one made from
    // the row itself.
    return {
        {QStringLiteral("outbox"), QStringLiteral("attempts"), QStringLiteral("attempts INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE outbox SET attempts = 1 WHERE error IS NOT NULL")},
        {QStringLiteral("outbox"), QStringLiteral("error_status"), QStringLiteral("error_status INTEGER"), QString()},
        {QStringLiteral("outbox"), QStringLiteral("idempotency_key"), QStringLiteral("idempotency_key TEXT"), QString()},
        // Rows from before VAT bands stay empty and read as the record's default.
        {QStringLiteral("products"), QStringLiteral("vat_band"), QStringLiteral("vat_band TEXT"), QString()},
        // Customers from before KRA PINs: none given.
        {QStringLiteral("customers"), QStringLiteral("tax_pin"), QStringLiteral("tax_pin TEXT"), QString()},
        // Sales from before discounts and receipt numbers: none of either.
        {QStringLiteral("sales"), QStringLiteral("receipt_number"), QStringLiteral("receipt_number TEXT"), QString()},
        {QStringLiteral("sales"), QStringLiteral("discount"), QStringLiteral("discount TEXT"), QString()},
        {QStringLiteral("sales"), QStringLiteral("discount_reason"), QStringLiteral("discount_reason TEXT"), QString()},
        {QStringLiteral("sales"), QStringLiteral("customer_tax_pin"), QStringLiteral("customer_tax_pin TEXT"), QString()},
        {QStringLiteral("sales"), QStringLiteral("voided_by"), QStringLiteral("voided_by TEXT"), QString()},
        // Which sales this till made, for its own day's figures. Those from
        // before are taken as its own when they wait in its outbox or carry
        // no number of the server's; a pulled sale always has one.
        {QStringLiteral("sales"), QStringLiteral("made_here"), QStringLiteral("made_here INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE sales SET made_here = 1 WHERE server_id IS NULL OR client_local_id IN "
                           "(SELECT client_local_id FROM outbox WHERE entity = 'sale')")},
        // The Z report that counted the sale; none yet for every sale from before.
        {QStringLiteral("sales"), QStringLiteral("z_report"), QStringLiteral("z_report TEXT"), QString()},
        // KRA's invoice of the sale as the service last said, as JSON.
        {QStringLiteral("sales"), QStringLiteral("etims_json"), QStringLiteral("etims_json TEXT"), QString()}};
}

QStringList schemaStatements(const QString &schema)
{
    QStringList statements;
    for (const QString &piece : schema.split(QLatin1Char(';'))) {
        const QString statement = piece.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
    }
    return statements;
}

} // namespace tendaro
