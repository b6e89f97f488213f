#include "Database.h"

#include "SqlConnection.h"

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tendaro::service {

namespace {

// Where a migration step runs.
enum class On { Both, Sqlite, Postgres };

// One SQL statement of a migration, tagged with the engine it is for. The pointer refers to a
// string literal, so nothing has to be freed.
struct Step
{
    On on;
    const char *sql;
};

// A set of steps that is applied as a whole and recorded under its number.
struct Migration
{
    // Has to be higher than the numbers before it: migrate() compares it with the highest number
    // recorded and skips what is not above that.
    int number;
    // Stored beside the number as a note for people; nothing here compares it.
    const char *name;
    std::vector<Step> steps;
};

// %ID% stands for an integer key the database numbers itself.
const char *const kBaseSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
    "INSERT INTO meta (key, value) VALUES ('version', '0') ON CONFLICT DO NOTHING",

    "CREATE TABLE IF NOT EXISTS users ("
    " id TEXT PRIMARY KEY, full_name TEXT NOT NULL, phone TEXT NOT NULL UNIQUE, email TEXT,"
    " password_hash TEXT NOT NULL, is_verified BIGINT NOT NULL DEFAULT 0, is_active BIGINT NOT NULL DEFAULT 1,"
    " otp_hash TEXT, otp_expires_at TEXT, otp_sent_at TEXT, otp_attempts BIGINT NOT NULL DEFAULT 0,"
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
    " status BIGINT NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY (user_id, key))",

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
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, name TEXT NOT NULL, version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS categories_name ON categories (business_id, lower(name))",

    "CREATE TABLE IF NOT EXISTS products ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, name TEXT NOT NULL,"
    " description TEXT NOT NULL DEFAULT '', category_id TEXT, price_cents BIGINT NOT NULL DEFAULT 0,"
    " cost_cents BIGINT NOT NULL DEFAULT 0, stock_qty DOUBLE PRECISION NOT NULL DEFAULT 0, min_stock_level DOUBLE PRECISION NOT NULL DEFAULT 0,"
    " unit TEXT NOT NULL DEFAULT 'pcs', barcode TEXT NOT NULL DEFAULT '', sku TEXT NOT NULL DEFAULT '',"
    " is_trackable BIGINT NOT NULL DEFAULT 1, is_active BIGINT NOT NULL DEFAULT 1, deleted_at TEXT,"
    " version BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
    " UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS products_barcode ON products (business_id, barcode)",
    "CREATE INDEX IF NOT EXISTS products_version ON products (business_id, version)",

    "CREATE TABLE IF NOT EXISTS customers ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, name TEXT NOT NULL,"
    " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',"
    " is_credit_allowed BIGINT NOT NULL DEFAULT 0, credit_limit_cents BIGINT NOT NULL DEFAULT 0,"
    " balance_cents BIGINT NOT NULL DEFAULT 0, version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",
    "CREATE TABLE IF NOT EXISTS customer_payments ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, customer_id TEXT NOT NULL, amount_cents BIGINT NOT NULL,"
    " payment_method TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '', created_by TEXT, created_at TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS sales ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, customer_id TEXT,"
    " user_id TEXT, shift_id TEXT, total_cents BIGINT NOT NULL, cost_cents BIGINT NOT NULL DEFAULT 0,"
    " unpaid_cents BIGINT NOT NULL DEFAULT 0, payment_method TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'completed',"
    " version BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, voided_at TEXT,"
    " UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS sales_created ON sales (business_id, created_at)",
    "CREATE INDEX IF NOT EXISTS sales_shift ON sales (shift_id)",
    "CREATE TABLE IF NOT EXISTS sale_items ("
    " id %ID%, sale_id TEXT NOT NULL, product_id TEXT,"
    " product_client_local_id TEXT NOT NULL DEFAULT '', product_name TEXT NOT NULL, quantity DOUBLE PRECISION NOT NULL,"
    " unit_price_cents BIGINT NOT NULL, line_total_cents BIGINT NOT NULL, cost_cents BIGINT NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS sale_items_sale ON sale_items (sale_id)",
    // amount_cents is what stays in the till (cash less change); tendered_cents what was handed over.
    "CREATE TABLE IF NOT EXISTS sale_payments ("
    " id %ID%, sale_id TEXT NOT NULL, method TEXT NOT NULL,"
    " amount_cents BIGINT NOT NULL, tendered_cents BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sale_payments_sale ON sale_payments (sale_id)",

    "CREATE TABLE IF NOT EXISTS shifts ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, user_id TEXT NOT NULL, status TEXT NOT NULL,"
    " opened_at TEXT NOT NULL, opening_float_cents BIGINT NOT NULL, opening_notes TEXT NOT NULL DEFAULT '',"
    " closed_at TEXT, closing_cash_cents BIGINT, expected_cash_cents BIGINT, cash_difference_cents BIGINT,"
    " closing_notes TEXT NOT NULL DEFAULT '')",
    "CREATE UNIQUE INDEX IF NOT EXISTS shifts_one_open ON shifts (business_id, user_id) WHERE status = 'open'",

    "CREATE TABLE IF NOT EXISTS expenses ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, title TEXT NOT NULL,"
    " description TEXT NOT NULL DEFAULT '', category TEXT NOT NULL DEFAULT '', amount_cents BIGINT NOT NULL,"
    " payment_method TEXT NOT NULL DEFAULT '', created_by TEXT, deleted_at TEXT, version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",
    "CREATE INDEX IF NOT EXISTS expenses_created ON expenses (business_id, created_at)",

    "CREATE TABLE IF NOT EXISTS suppliers ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, legal_name TEXT NOT NULL,"
    " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', code TEXT NOT NULL DEFAULT '',"
    " status TEXT NOT NULL DEFAULT 'draft', status_reason TEXT NOT NULL DEFAULT '', version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (business_id, client_local_id))",

    "CREATE TABLE IF NOT EXISTS requisitions ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, title TEXT NOT NULL, status TEXT NOT NULL,"
    " decision_note TEXT NOT NULL DEFAULT '', created_by TEXT, version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS purchase_orders ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, number TEXT NOT NULL, supplier_id TEXT NOT NULL,"
    " status TEXT NOT NULL, sourcing TEXT NOT NULL, close_reason TEXT NOT NULL DEFAULT '', created_by TEXT,"
    " version BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS rfqs ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, title TEXT NOT NULL, status TEXT NOT NULL,"
    " public_token TEXT UNIQUE, created_by TEXT, version BIGINT NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    // Lines of requisitions, orders and RFQs; quantities travel as typed text.
    "CREATE TABLE IF NOT EXISTS document_lines ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, document_type TEXT NOT NULL, document_id TEXT NOT NULL,"
    " position BIGINT NOT NULL, line_type TEXT NOT NULL DEFAULT '', product_id TEXT, description TEXT NOT NULL DEFAULT '',"
    " quantity TEXT NOT NULL DEFAULT '1', price_cents BIGINT NOT NULL DEFAULT 0, requisition_line_id TEXT,"
    " received_qty DOUBLE PRECISION NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS document_lines_document ON document_lines (document_type, document_id)",
    "CREATE TABLE IF NOT EXISTS claims ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, purchase_order_id TEXT NOT NULL,"
    " purchase_order_line_id TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL, quantity TEXT NOT NULL,"
    " status TEXT NOT NULL, created_by TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",

    "CREATE TABLE IF NOT EXISTS legal_documents ("
    " kind TEXT NOT NULL, version BIGINT NOT NULL, title TEXT NOT NULL, content TEXT NOT NULL,"
    " summary_of_changes TEXT NOT NULL DEFAULT '', effective_date TEXT NOT NULL,"
    " requires_acceptance BIGINT NOT NULL DEFAULT 1, published_at TEXT NOT NULL, PRIMARY KEY (kind, version))",
    "CREATE TABLE IF NOT EXISTS legal_acceptances ("
    " user_id TEXT NOT NULL, kind TEXT NOT NULL, version BIGINT NOT NULL, platform TEXT NOT NULL,"
    " app_version TEXT NOT NULL, accepted_at TEXT NOT NULL, PRIMARY KEY (user_id, kind, version))",

    "CREATE TABLE IF NOT EXISTS notifications ("
    " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, user_id TEXT NOT NULL, category TEXT NOT NULL,"
    " level TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL DEFAULT '', link TEXT NOT NULL DEFAULT '',"
    " is_read BIGINT NOT NULL DEFAULT 0, dismissed BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS notifications_feed ON notifications (business_id, user_id, dismissed)",
};

// Numbered, and never changed once shipped: a change to the schema is a new
// migration at the end.
std::vector<Migration> migrations()
{
    std::vector<Migration> list;
    Migration base{1, "base schema", {}};
    for (const char *statement : kBaseSchema)
        base.steps.push_back({On::Both, statement});
    // The one SQLite aggregate the statements use that PostgreSQL lacks: a
    // sum as a real number, 0 over no rows, that no stored figure can overflow.
    base.steps.push_back({On::Postgres, "CREATE OR REPLACE AGGREGATE total(double precision) "
                                        "(SFUNC = float8pl, STYPE = double precision, INITCOND = '0')"});
    // SQLite numbers its rows itself (rowid); PostgreSQL needs a column for it.
    base.steps.push_back({On::Postgres, "ALTER TABLE notifications ADD COLUMN IF NOT EXISTS seq BIGINT GENERATED BY DEFAULT AS IDENTITY"});
    list.push_back(std::move(base));

    list.push_back(Migration{
        2,
        "state shared by several service processes",
        {
            // Failed sign-ins, per phone and per client address.
            {On::Both, "CREATE TABLE IF NOT EXISTS sign_in_limits ("
                       " scope TEXT NOT NULL, key TEXT NOT NULL, failures BIGINT NOT NULL DEFAULT 0,"
                       " under_way BIGINT NOT NULL DEFAULT 0, started_at TEXT, last_failure TEXT, locked_until TEXT,"
                       " PRIMARY KEY (scope, key))"},
            // One active session per account, held by the database: of two
            // sign-ins at the same moment, the later one ends the other.
            {On::Both, "UPDATE sessions SET revoked_at = created_at, revoked_reason = 'replaced' WHERE revoked_at IS NULL "
                       "AND EXISTS (SELECT 1 FROM sessions newer WHERE newer.user_id = sessions.user_id AND newer.revoked_at IS NULL "
                       "AND (newer.created_at > sessions.created_at OR (newer.created_at = sessions.created_at AND newer.id > sessions.id)))"},
            {On::Both, "CREATE UNIQUE INDEX IF NOT EXISTS sessions_one_active ON sessions (user_id) WHERE revoked_at IS NULL"},
            // Order numbers are counted per business; two processes must not hand out one twice.
            {On::Both, "CREATE UNIQUE INDEX IF NOT EXISTS purchase_orders_number ON purchase_orders (business_id, number)"},
        },
    });
    list.push_back(Migration{
        3,
        "M-Pesa confirmation codes on payments",
        {
            {On::Both, "ALTER TABLE sale_payments ADD COLUMN reference TEXT NOT NULL DEFAULT ''"},
        },
    });
    list.push_back(Migration{
        4,
        "VAT bands on products and VAT registration of businesses",
        {
            // Products from before carried no VAT; non-VAT keeps them so.
            {On::Both, "ALTER TABLE products ADD COLUMN vat_band TEXT NOT NULL DEFAULT 'D'"},
            {On::Both, "ALTER TABLE businesses ADD COLUMN vat_registered BIGINT NOT NULL DEFAULT 0"},
            // Empty: the band follows the registration (B when registered, D when not).
            {On::Both, "ALTER TABLE businesses ADD COLUMN default_vat_band TEXT NOT NULL DEFAULT ''"},
        },
    });
    list.push_back(Migration{
        5,
        "discounts, VAT and receipt numbers on sales, KRA PINs of customers, till numbers",
        {
            // Lines from before: nothing off, no VAT; a null list price was the unit price.
            {On::Both, "ALTER TABLE sale_items ADD COLUMN list_price_cents BIGINT"},
            {On::Both, "ALTER TABLE sale_items ADD COLUMN vat_band TEXT NOT NULL DEFAULT 'D'"},
            {On::Both, "ALTER TABLE sale_items ADD COLUMN discount_cents BIGINT NOT NULL DEFAULT 0"},
            {On::Both, "ALTER TABLE sale_items ADD COLUMN cart_share_cents BIGINT NOT NULL DEFAULT 0"},
            {On::Both, "ALTER TABLE sale_items ADD COLUMN discount_reason TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE sale_items ADD COLUMN vat_cents BIGINT NOT NULL DEFAULT 0"},
            {On::Both, "ALTER TABLE sales ADD COLUMN receipt_number TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE sales ADD COLUMN discount_cents BIGINT NOT NULL DEFAULT 0"},
            {On::Both, "ALTER TABLE sales ADD COLUMN discount_reason TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE sales ADD COLUMN customer_tax_pin TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE sales ADD COLUMN voided_by TEXT NOT NULL DEFAULT ''"},
            // The receipt number's two parts, for a till's highest sequence.
            {On::Both, "ALTER TABLE sales ADD COLUMN till_number BIGINT"},
            {On::Both, "ALTER TABLE sales ADD COLUMN receipt_sequence BIGINT"},
            {On::Both, "CREATE INDEX IF NOT EXISTS sales_receipt ON sales (business_id, till_number, receipt_sequence)"},
            {On::Both, "ALTER TABLE customers ADD COLUMN tax_pin TEXT NOT NULL DEFAULT ''"},
            // Two tills of a business never share a number, nor one device two.
            {On::Both, "CREATE TABLE IF NOT EXISTS tills ("
                       " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, device_id TEXT NOT NULL, number BIGINT NOT NULL,"
                       " created_at TEXT NOT NULL, UNIQUE (business_id, device_id), UNIQUE (business_id, number))"},
        },
    });
    list.push_back(Migration{
        6,
        "Z reports of the tills",
        {
            // As the till sent it (body), with what the service looks them up by.
            {On::Both, "CREATE TABLE IF NOT EXISTS z_reports ("
                       " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, device_id TEXT NOT NULL,"
                       " till_number BIGINT, number TEXT NOT NULL, sequence BIGINT NOT NULL, business_day TEXT NOT NULL,"
                       " issued_at TEXT NOT NULL, user_id TEXT, net_cents BIGINT NOT NULL DEFAULT 0,"
                       " vat_cents BIGINT NOT NULL DEFAULT 0, body TEXT NOT NULL, created_at TEXT NOT NULL,"
                       " UNIQUE (business_id, client_local_id))"},
            // One Z a day per till, whichever process takes it.
            {On::Both, "CREATE UNIQUE INDEX IF NOT EXISTS z_reports_one_a_day ON z_reports (business_id, device_id, business_day)"},
        },
    });
    list.push_back(Migration{
        7,
        "credit notes against sales",
        {
            // What was paid back by each method is kept beside the tenders, for the shifts and reports.
            {On::Both, "CREATE TABLE IF NOT EXISTS credit_notes ("
                       " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL, sale_id TEXT NOT NULL,"
                       " customer_id TEXT, user_id TEXT, shift_id TEXT, receipt_number TEXT NOT NULL DEFAULT '',"
                       " total_cents BIGINT NOT NULL DEFAULT 0, vat_cents BIGINT NOT NULL DEFAULT 0,"
                       " cash_cents BIGINT NOT NULL DEFAULT 0, mpesa_cents BIGINT NOT NULL DEFAULT 0,"
                       " account_cents BIGINT NOT NULL DEFAULT 0, tenders TEXT NOT NULL DEFAULT '[]',"
                       " reason TEXT NOT NULL DEFAULT '', reason_text TEXT NOT NULL DEFAULT '', cashier TEXT NOT NULL DEFAULT '',"
                       " version BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL, stored_at TEXT NOT NULL,"
                       " UNIQUE (business_id, client_local_id))"},
            {On::Both, "CREATE INDEX IF NOT EXISTS credit_notes_sale ON credit_notes (sale_id)"},
            {On::Both, "CREATE INDEX IF NOT EXISTS credit_notes_version ON credit_notes (business_id, version)"},
            {On::Both, "CREATE INDEX IF NOT EXISTS credit_notes_shift ON credit_notes (shift_id)"},
            {On::Both, "CREATE TABLE IF NOT EXISTS credit_note_items ("
                       " id %ID%, credit_note_id TEXT NOT NULL, line BIGINT NOT NULL, product_id TEXT,"
                       " product_client_local_id TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '',"
                       " quantity DOUBLE PRECISION NOT NULL, amount_cents BIGINT NOT NULL, vat_cents BIGINT NOT NULL,"
                       " vat_band TEXT NOT NULL DEFAULT '', restock BIGINT NOT NULL DEFAULT 1)"},
            {On::Both, "CREATE INDEX IF NOT EXISTS credit_note_items_note ON credit_note_items (credit_note_id)"},
        },
    });
    list.push_back(Migration{
        8,
        "KRA invoice numbers of sales and credit notes",
        {
            // The last number each branch of a business handed out.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_invoice_numbers ("
                       " business_id TEXT NOT NULL, branch_id TEXT NOT NULL, last_number BIGINT NOT NULL DEFAULT 0,"
                       " PRIMARY KEY (business_id, branch_id))"},
            // Which document took which number: one each, never shared.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_invoices ("
                       " business_id TEXT NOT NULL, branch_id TEXT NOT NULL, invoice_number BIGINT NOT NULL,"
                       " document_kind TEXT NOT NULL, document_id TEXT NOT NULL, numbered_at TEXT NOT NULL,"
                       " PRIMARY KEY (business_id, branch_id, invoice_number), UNIQUE (document_kind, document_id))"},
        },
    });
    list.push_back(Migration{
        9,
        "KRA eTIMS settings and the invoice outbox",
        {
            // Per business, on the service only: the communication key is
            // sealed (see etims/EtimsSettings) and never leaves it.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_settings ("
                       " business_id TEXT PRIMARY KEY, environment TEXT NOT NULL DEFAULT 'off',"
                       " tin TEXT NOT NULL DEFAULT '', branch_id TEXT NOT NULL DEFAULT '00',"
                       " device_serial TEXT NOT NULL DEFAULT '', base_url TEXT NOT NULL DEFAULT '',"
                       " pending_text TEXT NOT NULL DEFAULT '', cmc_key_sealed TEXT NOT NULL DEFAULT '',"
                       " control_unit_id TEXT NOT NULL DEFAULT '', initialised_at TEXT NOT NULL DEFAULT '',"
                       " last_test_at TEXT NOT NULL DEFAULT '', last_test_ok BIGINT NOT NULL DEFAULT 0,"
                       " last_test_code TEXT NOT NULL DEFAULT '', last_test_message TEXT NOT NULL DEFAULT '',"
                       " updated_at TEXT NOT NULL DEFAULT '')"},
            // Every sale and credit note to sign, in the order they reached the
            // service (id); numbered only when its turn to be sent comes.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_documents ("
                       " id %ID%, business_id TEXT NOT NULL, branch_id TEXT NOT NULL,"
                       " document_kind TEXT NOT NULL, document_id TEXT NOT NULL,"
                       " state TEXT NOT NULL DEFAULT 'queued', invoice_number BIGINT, body TEXT NOT NULL DEFAULT '',"
                       " attempts BIGINT NOT NULL DEFAULT 0, queued_at TEXT NOT NULL, numbered_at TEXT NOT NULL DEFAULT '',"
                       " last_try_at TEXT NOT NULL DEFAULT '', signed_at TEXT NOT NULL DEFAULT '',"
                       " result_code TEXT NOT NULL DEFAULT '', result_message TEXT NOT NULL DEFAULT '',"
                       " control_unit_id TEXT NOT NULL DEFAULT '', receipt_number BIGINT NOT NULL DEFAULT 0,"
                       " total_receipt_number BIGINT NOT NULL DEFAULT 0, internal_data TEXT NOT NULL DEFAULT '',"
                       " signature TEXT NOT NULL DEFAULT '', sdc_date_time TEXT NOT NULL DEFAULT '',"
                       " verification_url TEXT NOT NULL DEFAULT '', stock_state TEXT NOT NULL DEFAULT '',"
                       " UNIQUE (document_kind, document_id))"},
            {On::Both, "CREATE INDEX IF NOT EXISTS etims_documents_turn ON etims_documents (business_id, branch_id, state, id)"},
            // Which process sends a branch's invoices, until when: one at a time.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_senders ("
                       " business_id TEXT NOT NULL, branch_id TEXT NOT NULL, holder TEXT NOT NULL DEFAULT '',"
                       " lease_until TEXT NOT NULL DEFAULT '', PRIMARY KEY (business_id, branch_id))"},
            // A product's KRA item code, kept for good once given.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_items ("
                       " business_id TEXT NOT NULL, product_id TEXT NOT NULL, item_code TEXT NOT NULL,"
                       " item_class TEXT NOT NULL DEFAULT '', registered_at TEXT NOT NULL DEFAULT '',"
                       " PRIMARY KEY (business_id, product_id), UNIQUE (business_id, item_code))"},
            // Other numbers KRA wants one after another (item codes, stock movements).
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_sequences ("
                       " business_id TEXT NOT NULL, name TEXT NOT NULL, last_value BIGINT NOT NULL DEFAULT 0,"
                       " PRIMARY KEY (business_id, name))"},
            // KRA's code lists and item classes, as last fetched.
            {On::Both, "CREATE TABLE IF NOT EXISTS etims_code_lists ("
                       " business_id TEXT NOT NULL, list TEXT NOT NULL, body TEXT NOT NULL DEFAULT '',"
                       " fetched_at TEXT NOT NULL DEFAULT '', PRIMARY KEY (business_id, list))"},
        },
    });
    list.push_back(Migration{
        10,
        "M-Pesa settings, payment requests and payments to the shop",
        {
            // Per business, on the service only: the secrets are sealed (see
            // mpesa/MpesaSettings) and the callback secret is found by its hash.
            {On::Both, "CREATE TABLE IF NOT EXISTS mpesa_settings ("
                       " business_id TEXT PRIMARY KEY, environment TEXT NOT NULL DEFAULT 'off',"
                       " short_code TEXT NOT NULL DEFAULT '', short_code_type TEXT NOT NULL DEFAULT 'till',"
                       " party_b TEXT NOT NULL DEFAULT '', passkey_sealed TEXT NOT NULL DEFAULT '',"
                       " consumer_key_sealed TEXT NOT NULL DEFAULT '', consumer_secret_sealed TEXT NOT NULL DEFAULT '',"
                       " callback_secret_sealed TEXT NOT NULL DEFAULT '', callback_secret_hash TEXT NOT NULL,"
                       " base_url TEXT NOT NULL DEFAULT '', callback_base_url TEXT NOT NULL DEFAULT '',"
                       " c2b_registered_at TEXT NOT NULL DEFAULT '', c2b_problem TEXT NOT NULL DEFAULT '',"
                       " updated_at TEXT NOT NULL DEFAULT '', UNIQUE (callback_secret_hash))"},
            // One row per payment request Daraja accepted.
            {On::Both, "CREATE TABLE IF NOT EXISTS mpesa_requests ("
                       " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, sale TEXT NOT NULL, till TEXT NOT NULL DEFAULT '',"
                       " user_id TEXT, phone TEXT NOT NULL, amount_cents BIGINT NOT NULL,"
                       " account_reference TEXT NOT NULL DEFAULT '', merchant_request_id TEXT NOT NULL DEFAULT '',"
                       " checkout_request_id TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'pending',"
                       " result_code BIGINT, result_text TEXT NOT NULL DEFAULT '', receipt_number TEXT NOT NULL DEFAULT '',"
                       " paid_cents BIGINT, paid_phone TEXT NOT NULL DEFAULT '', transaction_date TEXT NOT NULL DEFAULT '',"
                       " created_at TEXT NOT NULL, queried_at TEXT NOT NULL DEFAULT '', completed_at TEXT NOT NULL DEFAULT '',"
                       " callbacks BIGINT NOT NULL DEFAULT 0, UNIQUE (checkout_request_id))"},
            {On::Both, "CREATE INDEX IF NOT EXISTS mpesa_requests_sale ON mpesa_requests (business_id, sale)"},
            // Every payment that reached the shop's number, by C2B or by a
            // request; claimed by one sale at most.
            {On::Both, "CREATE TABLE IF NOT EXISTS mpesa_payments ("
                       " trans_id TEXT PRIMARY KEY, business_id TEXT NOT NULL, source TEXT NOT NULL,"
                       " request_id TEXT, amount_cents BIGINT NOT NULL, phone TEXT NOT NULL DEFAULT '',"
                       " first_name TEXT NOT NULL DEFAULT '', bill_ref TEXT NOT NULL DEFAULT '',"
                       " short_code TEXT NOT NULL DEFAULT '', trans_time TEXT NOT NULL DEFAULT '',"
                       " received_at TEXT NOT NULL, claimed_by_sale TEXT, claimed_by_user TEXT, claimed_at TEXT)"},
            {On::Both, "CREATE INDEX IF NOT EXISTS mpesa_payments_recent ON mpesa_payments (business_id, received_at)"},
        },
    });
    list.push_back(Migration{
        11,
        "cashiers' PINs, enrolled tills and the activity log",
        {
            // An Argon2id hash in libsodium's form; empty: no PIN.
            {On::Both, "ALTER TABLE members ADD COLUMN pin_hash TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE members ADD COLUMN pin_set_at TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE tills ADD COLUMN enrolled_at TEXT NOT NULL DEFAULT ''"},
            {On::Both, "ALTER TABLE tills ADD COLUMN enrolled_by TEXT NOT NULL DEFAULT ''"},
            // Who did what on which till, as the till wrote it; a till's rows
            // are numbered from 1 so that a missing one shows.
            {On::Both, "CREATE TABLE IF NOT EXISTS activity_log ("
                       " id TEXT PRIMARY KEY, business_id TEXT NOT NULL, client_local_id TEXT NOT NULL,"
                       " device_id TEXT NOT NULL, sequence BIGINT NOT NULL, member_id TEXT NOT NULL,"
                       " member_name TEXT NOT NULL DEFAULT '', action TEXT NOT NULL, subject TEXT NOT NULL DEFAULT '',"
                       " amount_cents BIGINT, details TEXT NOT NULL DEFAULT '{}', at TEXT NOT NULL,"
                       " user_id TEXT, received_at TEXT NOT NULL,"
                       " UNIQUE (business_id, client_local_id), UNIQUE (business_id, device_id, sequence))"},
            {On::Both, "CREATE INDEX IF NOT EXISTS activity_log_time ON activity_log (business_id, at)"},
            // Append-only, held by the database itself: no statement of any
            // client changes or removes a row.
            {On::Sqlite, "CREATE TRIGGER IF NOT EXISTS activity_log_no_update BEFORE UPDATE ON activity_log "
                         "BEGIN SELECT RAISE(ABORT, 'the activity log is append-only'); END"},
            {On::Sqlite, "CREATE TRIGGER IF NOT EXISTS activity_log_no_delete BEFORE DELETE ON activity_log "
                         "BEGIN SELECT RAISE(ABORT, 'the activity log is append-only'); END"},
            {On::Postgres, "CREATE OR REPLACE FUNCTION activity_log_append_only() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'the activity log is append-only'; END $$"},
            {On::Postgres, "CREATE TRIGGER activity_log_no_change BEFORE UPDATE OR DELETE ON activity_log "
                           "FOR EACH ROW EXECUTE FUNCTION activity_log_append_only()"},
            {On::Postgres, "CREATE TRIGGER activity_log_no_truncate BEFORE TRUNCATE ON activity_log "
                           "FOR EACH STATEMENT EXECUTE FUNCTION activity_log_append_only()"},
        },
    });
    list.push_back(Migration{
        12,
        "held carts shared between a shop's tills",
        {
            // A cart a till put aside; taken or discarded, it stays as a
            // tombstone (deleted_at) with a new version, for the other tills' pulls.
            {On::Both, "CREATE TABLE IF NOT EXISTS held_carts ("
                       " business_id TEXT NOT NULL, id TEXT NOT NULL, till_device TEXT NOT NULL,"
                       " held_by_member TEXT NOT NULL DEFAULT '', held_by_user TEXT, held_by TEXT NOT NULL DEFAULT '',"
                       " name TEXT NOT NULL DEFAULT '', body TEXT NOT NULL, held_at TEXT NOT NULL,"
                       " version BIGINT NOT NULL, deleted_at TEXT, claimed_by TEXT, created_at TEXT NOT NULL,"
                       " PRIMARY KEY (business_id, id))"},
            {On::Both, "CREATE INDEX IF NOT EXISTS held_carts_version ON held_carts (business_id, version)"},
        },
    });
    return list;
}

// Turns a schema statement into the engine's own SQL. A statement without the placeholder comes
// back unchanged; on SQLite "id %ID%, sale_id" becomes "id INTEGER PRIMARY KEY AUTOINCREMENT,
// sale_id".
QString expand(const char *statement, Database::Engine engine)
{
    QString sql = QString::fromUtf8(statement);
    // SQLite numbers a key column by itself when its type is exactly INTEGER, so BIGINT, used
    // elsewhere in the schema, would not work here.
    sql.replace(QStringLiteral("%ID%"), engine == Database::Engine::Sqlite
                                            ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                            : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    return sql;
}

// The key of the advisory lock that start-up work holds on PostgreSQL.
constexpr qint64 kStartLock = 7308562019;

// The single SQLite connection, owned by Database for its whole life and used without a pool or a
// lease. It passes the calls on to the bridge under one address.
class SqliteConnection final : public SqlConnection
{
public:
    explicit SqliteConnection(const QString &dataDir) : m_bridge(dataDir)
    {
        // The bridge's answer is the name under which every later call finds this database, so it
        // has to come first.
        m_address = m_bridge.load(QStringLiteral("sqlite:tendaro-service.db"));
        m_bridge.select(m_address, QStringLiteral("PRAGMA journal_mode=WAL"));
        // In WAL mode this spares a disk sync at each commit. A power cut may cost the latest
        // commits but does not damage the file.
        m_bridge.execute(m_address, QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite keeps this setting per connection and ignores a change made inside a transaction,
        // so it is set here, before migrate() begins one.
        m_bridge.execute(m_address, QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    ~SqliteConnection() override { m_bridge.close(); }

    SqlExecuteResult exec(const QString &sql, const QVariantList &params) override { return m_bridge.execute(m_address, sql, params); }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params) override { return m_bridge.select(m_address, sql, params); }
    void command(const QString &sql) override { m_bridge.execute(m_address, sql); }
    QString filePath() const { return m_bridge.filePath(m_address); }

private:
    SqlBridge m_bridge;
    QString m_address;
};

// The connections each thread holds through a lease, by database.
thread_local std::vector<std::pair<const Database *, SqlConnection *>> t_leases;

// Finds the connection this thread has leased from the given database, or null. A Lease adds an
// entry only when there is none for its database, so the first match is the only one. The list
// belongs to the thread and needs no lock.
SqlConnection *leased(const Database *db)
{
    for (const auto &[owner, connection] : t_leases)
        if (owner == db)
            return connection;
    return nullptr;
}

} // namespace

// The PostgreSQL connections of this process. Requests wait for a free one;
// a database out of reach is answered at once for a second after each failed
// try, so that an outage costs no request more than one try to connect.
struct Database::Pool
{
    // Set by the constructor before the first take() and not changed later, which is why take()
    // may read it without the lock.
    QString connection;
    int size = 4;
    // Guards the idle list, the count and the outage fields. It is not held while talking to the
    // server, so one slow connection attempt does not stop the other threads.
    std::mutex lock;
    std::condition_variable freed;
    // Owned by the pool while they lie here; a connection that is lent out belongs to its Lease.
    std::vector<std::unique_ptr<SqlConnection>> idle;
    // Counts the idle connections, the lent ones and those being made. It must not exceed size,
    // and each path that drops a connection has to lower it.
    int open = 0;
    // True from a failed attempt until the next successful one; failedAt and failure mean
    // something only meanwhile.
    bool down = false;
    std::chrono::steady_clock::time_point failedAt;
    QString failure;

    // Hands out an idle connection if there is one, else opens a new one while fewer than size are
    // open. The caller owns the result and must bring it back through give(). Throws DatabaseError
    // with kind Unavailable when no slot came free in time, or when the last attempt failed less
    // than a second ago.
    std::unique_ptr<SqlConnection> take()
    {
        std::unique_lock guard(lock);
        // Waiting releases the lock, so give() can get in. With size 4, four open and none idle, a
        // fifth thread sleeps here until one comes back or thirty seconds are over.
        if (!freed.wait_for(guard, std::chrono::seconds(30), [this] { return !idle.empty() || open < size; }))
            throw DatabaseError(DatabaseError::Unavailable, QStringLiteral("every database connection stayed busy"));
        // Idle connections come before the outage check, so one that is still held is used even
        // while new attempts fail. The one given back last goes out first.
        if (!idle.empty()) {
            std::unique_ptr<SqlConnection> connection = std::move(idle.back());
            idle.pop_back();
            return connection;
        }
        // After a failure at 10.0 s, a request at 10.4 s gets the stored message at once and one
        // at 11.0 s tries again. The count has not been raised yet, so there is nothing to undo
        // before the throw.
        if (down && std::chrono::steady_clock::now() - failedAt < std::chrono::seconds(1))
            throw DatabaseError(DatabaseError::Unavailable, failure);
        // The slot is taken before the lock is released. Otherwise two threads could both see
        // three of four open and make a fifth.
        ++open;
        guard.unlock();
        try {
            // Here the name means the pool's connection string; the local of the same name ended
            // with the block above.
            auto made = std::make_unique<PgConnection>(connection);
            guard.lock();
            if (down) {
                down = false;
                qInfo("tendaro-service: the database answers again");
            }
            return made;
        } catch (const DatabaseError &error) {
            // The exception comes from the constructor above, when the lock is not held, so it has
            // to be taken again before the shared fields change.
            guard.lock();
            // Gives the reserved slot back; without this each failed attempt would shrink the pool
            // for good.
            --open;
            // Logged on the first failure of an outage only, not on each retry.
            if (!down)
                qWarning("tendaro-service: the database is out of reach, answering 503 until it is back: %s", error.what());
            down = true;
            failedAt = std::chrono::steady_clock::now();
            failure = error.message();
            // One slot came free, so one waiter is woken; it finds the outage noted and is
            // answered without a long wait.
            freed.notify_one();
            throw;
        }
    }

    // Takes back a lent connection; the Lease destructor calls it. A transaction left open is
    // rolled back first, so that the next borrower does not inherit it.
    void give(std::unique_ptr<SqlConnection> connection)
    {
        // Done before the lock is taken, because ROLLBACK is a round trip to the server.
        if (connection->inTransaction && !connection->broken()) {
            try {
                connection->command(QStringLiteral("ROLLBACK"));
                // Reached only if ROLLBACK worked. After a failure the flag stays set, and the
                // check below drops the connection.
                connection->inTransaction = false;
            } catch (const SqlError &) {
            }
        }
        std::lock_guard guard(lock);
        // A dropped connection takes the idle ones along, and the count falls by all of them. With
        // four open, two of them idle and this one broken, one is left: the one still lent to
        // another thread.
        if (connection->broken() || connection->inTransaction) {
            // The others most likely lost the same server: they go too.
            open -= int(idle.size()) + 1;
            idle.clear();
        } else {
            idle.push_back(std::move(connection));
        }
        // Wakes all waiters, since the branch that drops connections can free several slots at
        // once.
        freed.notify_all();
    }
};

// An empty connection string selects SQLite; m_engine already has that value by default. Errors
// from opening or migrating leave the constructor as exceptions.
Database::Database(const QString &dataDir, const QString &connection, int poolSize)
{
    if (connection.isEmpty()) {
        m_sqlite = std::make_unique<SqliteConnection>(dataDir);
    } else {
        m_engine = Engine::Postgres;
        m_pool = std::make_unique<Pool>();
        m_pool->connection = connection;
        // A pool of zero or fewer would leave each take() waiting until it times out, so the size
        // is at least 1.
        m_pool->size = qMax(1, poolSize);
    }
    // Comes last because it already uses the engine and the connection chosen above.
    migrate();
}

// Defined here because Pool and SqlConnection are incomplete types in the header, and unique_ptr
// needs the full type to delete them.
Database::~Database() = default;

int Database::concurrency() const { return m_pool ? m_pool->size : 1; }

// Takes a connection from the pool and notes it for this thread. On SQLite, or when the thread
// already holds one for this database, the lease stays empty: m_db remains null and the destructor
// does nothing.
Database::Lease::Lease(Database &db)
{
    // Each exec() or rows() inside a transaction makes a nested lease and relies on this. With a
    // connection of its own, the statement would run outside the transaction, and the thread could
    // wait for the pool while holding part of it.
    if (!db.m_pool || leased(&db))
        return;
    // May throw. Nothing has been noted by then, so nothing needs undoing.
    m_connection = db.m_pool->take();
    m_db = &db;
    // The list keeps a plain pointer; the lease stays the owner.
    t_leases.emplace_back(&db, m_connection.get());
}

// Must run on the thread that made the lease, since the entry is in that thread's own list.
Database::Lease::~Lease()
{
    if (!m_db)
        return;
    // The entry is searched for because leases of other databases may have been added after it. It
    // goes before the connection is given back, so this thread cannot find one that another thread
    // is already using.
    for (auto it = t_leases.begin(); it != t_leases.end(); ++it) {
        if (it->first == m_db) {
            t_leases.erase(it);
            break;
        }
    }
    m_db->m_pool->give(std::move(m_connection));
}

// The connection for this thread's statements. On SQLite that is the single one; on PostgreSQL a
// lease must be held, and its absence is a programming error, so it throws logic_error and not
// DatabaseError. The reference is good for as long as the lease lives.
SqlConnection &Database::current()
{
    if (m_sqlite)
        return *m_sqlite;
    SqlConnection *connection = leased(this);
    if (!connection)
        throw std::logic_error("a transaction needs a database lease");
    return *connection;
}

// Runs the body with a connection that is held at least until it returns. Under an outer lease
// that one is used; otherwise one is borrowed for this call alone. The result is returned by
// value, as the connection may be gone afterwards.
template<typename F>
auto Database::withConnection(F &&body)
{
    Lease lease(*this);
    return body(current());
}

// Applies the migrations this database has not seen, in list order. All of it is one transaction,
// and both engines can roll schema changes back, so a failing step leaves the database as it was.
void Database::migrate()
{
    exclusively([this] {
        current().command(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations "
                                         "(number BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL)"));
        // Read after the lock is held, so a process that waited for another one's migrations does
        // not work from an old number. On a new database MAX gives NULL, which COALESCE turns into
        // 0, and the whole list runs.
        const qint64 applied = count(QStringLiteral("SELECT COALESCE(MAX(number), 0) FROM schema_migrations"));
        for (const Migration &migration : migrations()) {
            // With 2 recorded, numbers 1 and 2 are skipped and 3 runs.
            if (migration.number <= applied)
                continue;
            // A step for one engine runs when both comparisons agree. A Postgres step gives false
            // == false on PostgreSQL and runs; on SQLite it gives false == true and is left out.
            for (const Step &step : migration.steps)
                if (step.on == On::Both || (step.on == On::Sqlite) == (m_engine == Engine::Sqlite))
                    current().command(expand(step.sql, m_engine));
            // Committed together with the steps, so a number is recorded exactly when its changes
            // are in place.
            exec(QStringLiteral("INSERT INTO schema_migrations (number, name, applied_at) VALUES ($1, $2, $3)"),
                 {migration.number, QString::fromUtf8(migration.name),
                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
        }
    });
}

// Waits until no other process holds the start-up lock. PostgreSQL releases this kind of lock when
// the transaction ends, so it must be called inside one; exclusively() does that.
void Database::lockExclusively()
{
    // SQLite's BEGIN IMMEDIATE already holds the one writer's lock.
    if (m_engine == Engine::Postgres)
        value(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kStartLock));
}

SqlExecuteResult Database::exec(const QString &sql, const QVariantList &params)
{
    return withConnection([&](SqlConnection &connection) { return connection.exec(sql, params); });
}

QList<QVariantMap> Database::rows(const QString &sql, const QVariantList &params)
{
    return withConnection([&](SqlConnection &connection) { return connection.rows(sql, params); });
}

// The first row, or nullopt when there is none. The full result is still fetched, so a statement
// that can match many rows should limit itself.
std::optional<QVariantMap> Database::row(const QString &sql, const QVariantList &params)
{
    auto result = rows(sql, params);
    if (result.isEmpty())
        return std::nullopt;
    return result.first();
}

// A single value, for statements that return one column. QVariantMap is sorted by key, so with
// several columns this would be the alphabetically first name, not the first one selected. No row
// gives an invalid QVariant.
QVariant Database::value(const QString &sql, const QVariantList &params)
{
    const auto result = row(sql, params);
    if (!result || result->isEmpty())
        return {};
    return result->first();
}

// An invalid value or one that is not a number becomes 0, so a missing row cannot be told from a
// count of zero.
qint64 Database::count(const QString &sql, const QVariantList &params) { return value(sql, params).toLongLong(); }

void Database::begin()
{
    SqlConnection &connection = current();
    // IMMEDIATE takes SQLite's write lock now. A plain BEGIN would ask for it at the first write
    // and could fail halfway through the work.
    connection.command(m_engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    connection.inTransaction = true;
    // Forgets the id of the previous transaction on this connection, so nextVersion() asks for a
    // new one.
    connection.transactionVersion = 0;
}

// On failure the exception tells the caller whether the work may be run again. A plain SqlError
// passes with the flag still set; the rollback() that the free function inTransaction() then runs
// clears it.
void Database::commit()
{
    SqlConnection &connection = current();
    try {
        connection.command(QStringLiteral("COMMIT"));
    } catch (const DatabaseError &error) {
        connection.inTransaction = false;
        // Lost on its way: the server may have committed before it went.
        if (error.kind == DatabaseError::Unavailable)
            throw DatabaseError(DatabaseError::Unavailable, error.message(), false);
        // Other kinds, such as a conflict, go on unchanged and keep their own mayRetry.
        throw;
    }
    connection.inTransaction = false;
}

// Does not throw on a failed ROLLBACK, because it runs while another exception is being handled
// and that one has to reach the caller. The flag is cleared first, so it is right whatever the
// engine answers.
void Database::rollback()
{
    SqlConnection &connection = current();
    connection.inTransaction = false;
    try {
        connection.command(QStringLiteral("ROLLBACK"));
    } catch (const SqlError &) {
        // Nothing was open (SQLite already rolled back after the failure), or
        // the server is gone and took the transaction with it.
    }
}

// Without a lease on PostgreSQL this looks at a pooled connection, and give() puts one back only
// with the flag cleared.
bool Database::inTransaction() { return withConnection([](SqlConnection &connection) { return connection.inTransaction; }); }

// The two engines count differently. SQLite raises a stored counter at each call, so 41 becomes 42
// and each change has its own number. On PostgreSQL all changes of one transaction share its id,
// so versions there are not unique per row.
qint64 Database::nextVersion()
{
    if (m_engine == Engine::Sqlite)
        return value(QStringLiteral("UPDATE meta SET value = CAST(value AS INTEGER) + 1 WHERE key = 'version' "
                                    "RETURNING CAST(value AS INTEGER)"))
            .toLongLong();
    // The transaction's own id: every transaction below the oldest one still
    // running has ended, so a cursor never passes a change still to commit,
    // and no lock on one counter holds writers up.
    SqlConnection &connection = current();
    // Outside a transaction each statement would be one of its own, and the id would not belong to
    // the change it is written with.
    if (!connection.inTransaction)
        throw std::logic_error("a version is handed out inside a transaction only");
    // Zero means not asked yet; real transaction ids start above it. The call also makes
    // PostgreSQL assign an id if the transaction has none so far.
    if (connection.transactionVersion == 0)
        connection.transactionVersion = connection.rows(QStringLiteral("SELECT pg_current_xact_id()::text::bigint AS v"), {})
                                            .value(0)
                                            .value(QStringLiteral("v"))
                                            .toLongLong();
    return connection.transactionVersion;
}

// On PostgreSQL, if the next id is 120 and 115 and 117 are still running here, the answer is 114;
// with nothing running it is 119, since MIN gives NULL and COALESCE falls back to the next id. The
// snapshot holds 64-bit ids while pg_stat_activity shows the lower 32 bits, so the remainder by
// 4294967296 makes them comparable: 4294967396 is matched as 100.
qint64 Database::currentVersion()
{
    if (m_engine == Engine::Sqlite)
        return value(QStringLiteral("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'version'")).toLongLong();
    // Below the oldest transaction of this database still running, else below
    // the next one to start: every change up to there is committed. Those of
    // other databases on the server (xids are shared) hold nothing back. A
    // transaction that ends between the two reads is committed before the
    // rows are read.
    return value(QStringLiteral(
                     "SELECT COALESCE((SELECT MIN(x::text::bigint) FROM pg_snapshot_xip(s.snap) AS x "
                     "WHERE x::text::bigint % 4294967296 IN (SELECT backend_xid::text::bigint FROM pg_stat_activity "
                     "WHERE datname = current_database() AND backend_xid IS NOT NULL)), "
                     "pg_snapshot_xmax(s.snap)::text::bigint) - 1 FROM (SELECT pg_current_snapshot() AS snap) s"))
        .toLongLong();
}

QString Database::filePath() const
{
    // The cast is valid because the constructor puts nothing but a SqliteConnection into m_sqlite.
    return m_sqlite ? static_cast<const SqliteConnection &>(*m_sqlite).filePath() : QString();
}

// The leading space lets callers append the result directly to a SELECT. The alias goes into the
// SQL as it stands, and in a join it limits the row locks to that table.
QString Database::forUpdate(const QString &alias) const
{
    if (m_engine == Engine::Sqlite)
        return {};
    return alias.isEmpty() ? QStringLiteral(" FOR UPDATE") : QStringLiteral(" FOR UPDATE OF ") + alias;
}

// Builds an SQL expression, not a date. With an offset of 3, a row stamped 22:30 UTC on 1 May
// belongs to 2 May. The column goes into the text as it stands.
QString Database::localDay(const QString &column, int offsetHours) const
{
    // SQLite gets an explicit plus sign: 3 gives '+3 hours', while -5 brings its own minus and
    // gives '-5 hours'.
    if (m_engine == Engine::Sqlite)
        return QStringLiteral("date(%1, '%2%3 hours')").arg(column, offsetHours < 0 ? QString() : QStringLiteral("+")).arg(offsetHours);
    // A cast to timestamp without time zone ignores a trailing Z, so the text is read as UTC clock
    // time whatever zone the session has.
    return QStringLiteral("to_char(CAST(%1 AS timestamp) + interval '%2 hours', 'YYYY-MM-DD')").arg(column).arg(offsetHours);
}

// Both aggregates take the same arguments, so only the name changes. The separator must already be
// a quoted SQL literal. No order is asked for, so the order of the joined values is left to the
// engine.
QString Database::joinedText(const QString &expression, const QString &separatorLiteral) const
{
    return QStringLiteral("%1(%2, %3)")
        .arg(m_engine == Engine::Sqlite ? QStringLiteral("group_concat") : QStringLiteral("string_agg"), expression, separatorLiteral);
}

// SET LOCAL lasts until the transaction ends and has no effect outside one, so call this after
// begin() and before the bulk writes.
void Database::planForGrowingTables()
{
    if (m_engine == Engine::Postgres)
        current().command(QStringLiteral("SET LOCAL plan_cache_mode = force_custom_plan"));
}

// On PostgreSQL this works for notifications only, the one table the migrations give a seq column.
// Another table needs that column first.
QString Database::insertionOrder() const
{
    return m_engine == Engine::Sqlite ? QStringLiteral("rowid") : QStringLiteral("seq");
}

} // namespace tendaro::service
