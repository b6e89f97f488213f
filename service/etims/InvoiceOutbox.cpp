#include "InvoiceOutbox.h"

#include "EtimsCodes.h"
#include "EtimsDocument.h"
#include "EtimsItems.h"
#include "KraClient.h"

#include "ServiceCore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>

namespace tendaro::service::etims {

namespace {

thread_local bool t_queued = false;

// The longest a branch waits before trying KRA again.
constexpr int kMaxBackoffMilliseconds = 5 * 60 * 1000;

QString docText(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

qint64 docNumber(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toLongLong();
}

// Who this process is to the other senders. Kept in its data folder (one
// per process), so that a process killed and started again takes its
// branches back at once instead of waiting for its own lease to run out.
QString senderName(ServiceCore &core)
{
    QFile file(QDir(core.config.dataDir).filePath(QStringLiteral("etims-sender")));
    if (file.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(file.readAll()).trimmed();
        if (!name.isEmpty())
            return name;
        file.close();
    }
    const QString name = core.newId();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(name.toUtf8());
    return name;
}

QString compact(const QJsonObject &body)
{
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString branchKey(const Settings &settings)
{
    return settings.businessId + QLatin1Char('/') + settings.branchId;
}

// A change of the document's state reaches every till with the next pull.
void bumpVersion(Database &db, const QString &kind, const QString &documentId)
{
    const QString table = kind == QLatin1String("sale") ? QStringLiteral("sales") : QStringLiteral("credit_notes");
    db.exec(QStringLiteral("UPDATE %1 SET version = $2 WHERE id = $1").arg(table), {documentId, db.nextVersion()});
}

// Takes or renews the branch's lease for this process; false while another
// process holds it. Inside the caller's transaction: the row stays locked to
// its end, so deciding and numbering are one step for all processes.
bool holdLease(ServiceCore &core, const Settings &settings, const QString &holder)
{
    Database &db = core.db;
    db.exec(QStringLiteral(
                "INSERT INTO etims_senders (business_id, branch_id, holder, lease_until) VALUES ($1, $2, '', '') "
                "ON CONFLICT (business_id, branch_id) DO NOTHING"),
        {settings.businessId, settings.branchId});
    const auto lease = db.row(
        QStringLiteral("SELECT holder, lease_until FROM etims_senders WHERE business_id = $1 AND branch_id = $2")
            + db.forUpdate(),
        {settings.businessId, settings.branchId});
    const QString now = core.now();
    if (lease && docText(*lease, "holder") != holder && !docText(*lease, "holder").isEmpty()
        && docText(*lease, "lease_until") > now)
        return false;
    db.exec(QStringLiteral(
                "UPDATE etims_senders SET holder = $3, lease_until = $4 WHERE business_id = $1 AND branch_id = $2"),
        {settings.businessId, settings.branchId, holder,
            ServiceCore::iso(core.nowDateTime().addSecs(core.config.etimsLeaseSeconds))});
    return true;
}

// KRA no longer takes the device's key: dropped, so that the next step
// initialises the device again. False for any other answer.
bool dropStaleKey(ServiceCore &core, const Settings &settings, const KraAnswer &answer)
{
    if (!answer.answered || answer.code != kResultBadKey)
        return false;
    Settings stored = loadSettings(core.db, core.etimsSealKey, settings.businessId);
    if (stored.communicationKey == settings.communicationKey && !stored.communicationKey.isEmpty()) {
        stored.communicationKey.clear();
        saveSettings(core.db, core.etimsSealKey, stored);
    }
    return true;
}

void releaseLease(ServiceCore &core, const Settings &settings, const QString &holder)
{
    core.db.exec(
        QStringLiteral(
            "UPDATE etims_senders SET lease_until = '' WHERE business_id = $1 AND branch_id = $2 AND holder = $3"),
        {settings.businessId, settings.branchId, holder});
}

// Products of the document that KRA does not know yet by their item code.
QStringList unregisteredProducts(
    Database &db, const QString &businessId, const QString &kind, const QString &documentId)
{
    const QString lines = kind == QLatin1String("sale")
        ? QStringLiteral("SELECT i.product_id FROM sale_items i WHERE i.sale_id = $1")
        : QStringLiteral("SELECT i.product_id FROM credit_note_items i WHERE i.credit_note_id = $1");
    QStringList products;
    for (const QVariantMap &row : db.rows(lines
                 + QStringLiteral(" AND i.product_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM etims_items e "
                                  "WHERE e.business_id = $2 AND e.product_id = i.product_id AND e.registered_at <> '') "
                                  "ORDER BY i.id"),
             {documentId, businessId}))
        if (!products.contains(docText(row, "product_id")))
            products.append(docText(row, "product_id"));
    return products;
}

} // namespace

QString kindName(DocumentKind kind)
{
    return kind == DocumentKind::Sale ? QStringLiteral("sale") : QStringLiteral("credit_note");
}

bool takeQueuedHere()
{
    return std::exchange(t_queued, false);
}

void noteQueuedHere()
{
    t_queued = true;
}

void queueDocument(ServiceCore &core, const QString &businessId, DocumentKind kind, const QString &documentId)
{
    Database &db = core.db;
    const auto settings = db.row(
        QStringLiteral("SELECT environment, branch_id FROM etims_settings WHERE business_id = $1"), {businessId});
    if (!settings || docText(*settings, "environment") == QLatin1String("off")
        || docText(*settings, "environment").isEmpty())
        return;
    if (kind == DocumentKind::CreditNote) {
        const QString saleId
            = db.value(QStringLiteral("SELECT sale_id FROM credit_notes WHERE id = $1"), {documentId}).toString();
        if (!saleId.isEmpty())
            queueDocument(core, businessId, DocumentKind::Sale, saleId);
    }
    const auto added
        = db.exec(QStringLiteral("INSERT INTO etims_documents (business_id, branch_id, document_kind, document_id, "
                                 "state, queued_at) VALUES ($1, $2, $3, $4, 'queued', $5) "
                                 "ON CONFLICT (document_kind, document_id) DO NOTHING"),
            {businessId, docText(*settings, "branch_id"), kindName(kind), documentId, core.now()});
    if (added.rowsAffected > 0) {
        bumpVersion(db, kindName(kind), documentId);
        t_queued = true;
    }
}

QJsonObject etimsJson(ServiceCore &core, DocumentKind kind, const QString &documentId)
{
    const auto row
        = core.db.row(QStringLiteral("SELECT * FROM etims_documents WHERE document_kind = $1 AND document_id = $2"),
            {kindName(kind), documentId});
    if (!row)
        return {};
    const QString state = docText(*row, "state");
    QJsonObject json {{QStringLiteral("state"),
        state == QLatin1String("signed") || state == QLatin1String("refused") ? state : QStringLiteral("waiting")}};
    if (!isNull(row->value(QStringLiteral("invoice_number"))))
        json.insert(QStringLiteral("invoice_number"), double(docNumber(*row, "invoice_number")));
    if (state == QLatin1String("signed")) {
        for (const auto &[key, column] : {std::pair {"control_unit_id", "control_unit_id"},
                 std::pair {"internal_data", "internal_data"}, std::pair {"signature", "signature"},
                 std::pair {"signed_at", "signed_at"}, std::pair {"verification_url", "verification_url"}})
            if (!docText(*row, column).isEmpty())
                json.insert(QLatin1String(key), docText(*row, column));
        for (const auto &[key, column] : {std::pair {"receipt_number", "receipt_number"},
                 std::pair {"total_receipt_number", "total_receipt_number"}})
            if (docNumber(*row, column) > 0)
                json.insert(QLatin1String(key), double(docNumber(*row, column)));
    }
    if (state == QLatin1String("refused")) {
        if (!docText(*row, "result_code").isEmpty())
            json.insert(QStringLiteral("code"), docText(*row, "result_code"));
        if (!docText(*row, "result_message").isEmpty())
            json.insert(QStringLiteral("message"), docText(*row, "result_message"));
    }
    return json;
}

struct InvoiceOutbox::Action
{
    enum Kind { Done, Wait, Initialise, RegisterItem, Send, Stock } kind = Done;
    Settings settings;
    QDateTime until; // Wait
    qint64 row = 0; // etims_documents.id
    QString documentKind;
    QString documentId;
    qint64 invoiceNumber = 0;
    QJsonObject body;
    QString productId; // RegisterItem
    QList<QJsonObject> masters; // Stock: the saveStockMaster bodies after insertStockIO
};

InvoiceOutbox::InvoiceOutbox(ServiceCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_kra(new KraClient(this))
    , m_holder(senderName(core))
{
    m_kra->setTimeout(core.config.etimsTimeoutMilliseconds);
    m_timer.setInterval(qMax(10, core.config.etimsPollMilliseconds));
    connect(&m_timer, &QTimer::timeout, this, &InvoiceOutbox::pass);
}

InvoiceOutbox::~InvoiceOutbox() = default;

void InvoiceOutbox::start()
{
    m_timer.start();
    wake();
}

void InvoiceOutbox::wake()
{
    QTimer::singleShot(0, this, &InvoiceOutbox::pass);
}

int InvoiceOutbox::backoffMilliseconds(qint64 attempts) const
{
    const qint64 base = qMax(10, m_core.config.etimsPollMilliseconds);
    return int(qMin<qint64>(kMaxBackoffMilliseconds, base << qBound<qint64>(0, attempts - 1, qint64(16))));
}

void InvoiceOutbox::pass()
{
    if (m_passing)
        return;
    m_passing = true;
    QList<Settings> businesses;
    try {
        Database::Lease lease(m_core.db);
        businesses = enabledSettings(m_core.db, m_core.etimsSealKey);
    } catch (const std::exception &error) {
        qWarning("tendaro-service: the invoice outbox could not read the eTIMS settings: %s", error.what());
    }
    m_passing = false;
    const QDateTime now = m_core.nowDateTime();
    for (const Settings &settings : std::as_const(businesses)) {
        if (baseUrlOf(settings, m_core.etimsFakeUrl).isEmpty())
            continue;
        BranchRun &run = m_runs[branchKey(settings)];
        if (run.busy) {
            run.again = true;
            continue;
        }
        run.busy = true;
        step(settings);
    }
}

void InvoiceOutbox::step(const Settings &given)
{
    Action action;
    try {
        Database::Lease lease(m_core.db);
        // Read afresh: the owner may have changed them, or another process initialised.
        const Settings settings = loadSettings(m_core.db, m_core.etimsSealKey, given.businessId);
        if (!settings.enabled() || settings.branchId != given.branchId
            || baseUrlOf(settings, m_core.etimsFakeUrl).isEmpty()) {
            finish(given);
            return;
        }
        // Nothing to do is found without a write: an idle branch costs one read a poll.
        if (m_core.db
                .rows(QStringLiteral(
                          "SELECT id FROM etims_documents WHERE business_id = $1 AND branch_id = $2 AND "
                          "(state IN ('queued', 'sending') OR (state = 'signed' AND stock_state = '')) LIMIT 1"),
                    {settings.businessId, settings.branchId})
                .isEmpty()) {
            finish(given);
            return;
        }
        action = next(settings);
    } catch (const std::exception &error) {
        qWarning("tendaro-service: the invoice outbox could not take its next step: %s", error.what());
        finish(given, m_core.nowDateTime().addMSecs(backoffMilliseconds(1)));
        return;
    }
    if (action.kind == Action::Done || action.kind == Action::Wait) {
        try {
            Database::Lease lease(m_core.db);
            releaseLease(m_core, given, m_holder);
        } catch (const std::exception &) {
            // It runs out by itself.
        }
        finish(given, action.until);
        return;
    }
    carryOut(action.settings, action);
}

void InvoiceOutbox::finish(const Settings &settings, const QDateTime &retryAt)
{
    BranchRun &run = m_runs[branchKey(settings)];
    run.busy = false;
    if (retryAt.isValid()) {
        const qint64 wait = qMax<qint64>(0, m_core.nowDateTime().msecsTo(retryAt));
        QTimer::singleShot(int(qMin<qint64>(wait, kMaxBackoffMilliseconds)) + 1, this, &InvoiceOutbox::pass);
    }
    if (std::exchange(run.again, false))
        wake();
}

InvoiceOutbox::Action InvoiceOutbox::next(const Settings &settings)
{
    Database &db = m_core.db;
    return inTransaction(db, [&]() -> Action {
        Action action;
        action.settings = settings;
        if (!holdLease(m_core, settings, m_holder))
            return action;
        const QDateTime now = m_core.nowDateTime();
        BranchRun &run = m_runs[branchKey(settings)];
        if (settings.communicationKey.isEmpty()) {
            // KRA hears from a business only once it has something to sign.
            if (db.count(
                    QStringLiteral("SELECT COUNT(*) FROM etims_documents WHERE business_id = $1 AND branch_id = $2 "
                                   "AND state IN ('queued', 'sending')"),
                    {settings.businessId, settings.branchId})
                == 0)
                return action;
            if (run.notBefore.isValid() && run.notBefore > now) {
                action.kind = Action::Wait;
                action.until = run.notBefore;
                return action;
            }
            action.kind = Action::Initialise;
            action.body = initialisationBody(settings);
            return action;
        }
        const auto waitFor = [&](const QVariantMap &row) -> std::optional<QDateTime> {
            const qint64 attempts = docNumber(row, "attempts");
            if (attempts <= 0)
                return std::nullopt;
            const QDateTime tried = QDateTime::fromString(docText(row, "last_try_at"), Qt::ISODateWithMs);
            if (!tried.isValid())
                return std::nullopt;
            const QDateTime until = tried.addMSecs(backoffMilliseconds(attempts));
            return until > now ? std::optional(until) : std::nullopt;
        };

        // A document sent without an answer goes again first, as it was.
        const QString select = QStringLiteral(
            "SELECT * FROM etims_documents WHERE business_id = $1 AND branch_id = $2 AND state = $3 ORDER BY id");
        const QList<QVariantMap> sending = db.rows(
            select + QStringLiteral(" LIMIT 1"), {settings.businessId, settings.branchId, QStringLiteral("sending")});
        if (!sending.isEmpty()) {
            const QVariantMap &row = sending.first();
            if (const auto until = waitFor(row)) {
                action.kind = Action::Wait;
                action.until = *until;
                return action;
            }
            db.exec(QStringLiteral("UPDATE etims_documents SET last_try_at = $2 WHERE id = $1"),
                {row.value(QStringLiteral("id")), m_core.now()});
            action.kind = Action::Send;
            action.row = docNumber(row, "id");
            action.documentKind = docText(row, "document_kind");
            action.documentId = docText(row, "document_id");
            action.invoiceNumber = docNumber(row, "invoice_number");
            action.body = QJsonDocument::fromJson(docText(row, "body").toUtf8()).object();
            return action;
        }

        for (const QVariantMap &row :
            db.rows(select, {settings.businessId, settings.branchId, QStringLiteral("queued")})) {
            const QString kind = docText(row, "document_kind");
            const QString documentId = docText(row, "document_id");
            qint64 original = 0;
            if (kind == QLatin1String("credit_note")) {
                // Against a signed sale only; until then it waits and the others go on.
                const auto sale = db.row(
                    QStringLiteral("SELECT d.state, d.invoice_number FROM credit_notes n JOIN etims_documents d "
                                   "ON d.document_kind = 'sale' AND d.document_id = n.sale_id WHERE n.id = $1"),
                    {documentId});
                if (!sale || docText(*sale, "state") != QLatin1String("signed"))
                    continue;
                original = docNumber(*sale, "invoice_number");
            }
            if (const auto until = waitFor(row)) {
                action.kind = Action::Wait;
                action.until = *until;
                return action;
            }
            action.row = docNumber(row, "id");
            action.documentKind = kind;
            action.documentId = documentId;
            const QStringList products = unregisteredProducts(db, settings.businessId, kind, documentId);
            if (!products.isEmpty()) {
                action.kind = Action::RegisterItem;
                action.productId = products.first();
                action.body = itemBody(db, settings, action.productId);
                db.exec(QStringLiteral("UPDATE etims_documents SET last_try_at = $2 WHERE id = $1"),
                    {action.row, m_core.now()});
                return action;
            }
            // The number, the body and 'sending' together: from here on it
            // goes out under this number whatever happens.
            const DocumentKind documentKind
                = kind == QLatin1String("sale") ? DocumentKind::Sale : DocumentKind::CreditNote;
            const qint64 number = invoiceNumber(db, settings.businessId, settings.branchId, documentKind, documentId);
            const QJsonObject body = documentKind == DocumentKind::Sale
                ? saleDocument(db, documentId, number, settings.branch())
                : creditNoteDocument(db, documentId, number, original, settings.branch());
            const QString now = m_core.now();
            db.exec(
                QStringLiteral(
                    "UPDATE etims_documents SET state = 'sending', invoice_number = $2, body = $3, numbered_at = $4, "
                    "last_try_at = $4 WHERE id = $1"),
                {action.row, number, compact(body), now});
            bumpVersion(db, kind, documentId);
            action.kind = Action::Send;
            action.invoiceNumber = number;
            action.body = body;
            return action;
        }

        // Stock movements once no invoice is ready to go.
        if (run.notBefore.isValid() && run.notBefore > now)
            return action;
        for (const QVariantMap &row :
            db.rows(QStringLiteral(
                        "SELECT * FROM etims_documents WHERE business_id = $1 AND branch_id = $2 AND state = 'signed' "
                        "AND stock_state = '' ORDER BY id LIMIT 20"),
                {settings.businessId, settings.branchId})) {
            const StockMovement movement
                = stockMovement(db, settings, docText(row, "document_kind"), docText(row, "document_id"));
            if (movement.body.value(QLatin1String("itemList")).toArray().isEmpty()) {
                // Nothing of it moved on a shelf KRA knows of.
                db.exec(QStringLiteral("UPDATE etims_documents SET stock_state = 'none' WHERE id = $1"),
                    {row.value(QStringLiteral("id"))});
                continue;
            }
            action.kind = Action::Stock;
            action.row = docNumber(row, "id");
            action.documentKind = docText(row, "document_kind");
            action.documentId = docText(row, "document_id");
            action.invoiceNumber = docNumber(row, "invoice_number");
            action.body = movement.body;
            action.masters = movement.masters;
            break;
        }
        return action;
    });
}

void InvoiceOutbox::carryOut(const Settings &settings, const Action &action)
{
    const QUrl base = baseUrlOf(settings, m_core.etimsFakeUrl);
    QPointer<InvoiceOutbox> self(this);
    switch (action.kind) {
    case Action::Initialise:
        m_kra->call(base, kOpInitialise, settings.branch(), {}, action.body, [self, settings](KraAnswer answer) {
            if (self)
                self->initialised(settings, answer);
        });
        return;
    case Action::RegisterItem:
        m_kra->call(base, kOpSaveItem, settings.branch(), settings.communicationKey, action.body,
            [self, settings, action](KraAnswer answer) {
                if (self)
                    self->itemRegistered(settings, action, answer);
            });
        return;
    case Action::Send:
        m_kra->call(base, kOpSale, settings.branch(), settings.communicationKey, action.body,
            [self, settings, action](KraAnswer answer) {
                if (self)
                    self->answered(settings, action, answer);
            });
        return;
    case Action::Stock:
        m_kra->call(base, kOpStockMovement, settings.branch(), settings.communicationKey, action.body,
            [self, settings, action](KraAnswer answer) {
                if (self)
                    self->stockSent(settings, action, 0, answer);
            });
        return;
    case Action::Done:
    case Action::Wait:
        break;
    }
    finish(settings);
}

void InvoiceOutbox::initialised(const Settings &settings, const KraAnswer &answer)
{
    BranchRun &run = m_runs[branchKey(settings)];
    Settings fresh = settings;
    qint64 last = 0;
    if (!applyInitialisation(fresh, answer, &last)) {
        ++run.failures;
        run.notBefore = m_core.nowDateTime().addMSecs(backoffMilliseconds(run.failures));
        qWarning("tendaro-service: KRA did not initialise the eTIMS device of business %s: %s",
            qPrintable(settings.businessId),
            qPrintable(answer.answered ? answer.code + QLatin1Char(' ') + answer.message : answer.problem));
        step(settings);
        return;
    }
    run.failures = 0;
    run.notBefore = {};
    try {
        Database &db = m_core.db;
        Database::Lease lease(db);
        inTransaction(db, [&] {
            // Only onto the settings it was asked for, and only once.
            Settings stored = loadSettings(db, m_core.etimsSealKey, settings.businessId);
            if (stored.environment != settings.environment || stored.tin != settings.tin
                || stored.branchId != settings.branchId || stored.deviceSerial != settings.deviceSerial
                || stored.baseUrl != settings.baseUrl || !stored.communicationKey.isEmpty())
                return;
            stored.communicationKey = fresh.communicationKey;
            stored.controlUnitId = fresh.controlUnitId;
            stored.initialisedAt = fresh.initialisedAt;
            saveSettings(db, m_core.etimsSealKey, stored);
            // KRA's sequence for the device may be ahead of ours (another
            // system signed for it before): go on from there.
            db.exec(QStringLiteral(
                        "INSERT INTO etims_invoice_numbers (business_id, branch_id, last_number) VALUES ($1, $2, 0) "
                        "ON CONFLICT (business_id, branch_id) DO NOTHING"),
                {settings.businessId, settings.branchId});
            db.exec(QStringLiteral(
                        "UPDATE etims_invoice_numbers SET last_number = $3 WHERE business_id = $1 AND branch_id = $2 "
                        "AND last_number < $3"),
                {settings.businessId, settings.branchId, last});
        });
    } catch (const std::exception &error) {
        qWarning("tendaro-service: the eTIMS initialisation could not be stored: %s", error.what());
    }
    step(settings);
}

void InvoiceOutbox::itemRegistered(const Settings &settings, const Action &action, const KraAnswer &answer)
{
    try {
        Database &db = m_core.db;
        Database::Lease lease(db);
        inTransaction(db, [&] {
            if (answer.ok()) {
                db.exec(QStringLiteral(
                            "UPDATE etims_items SET registered_at = $3 WHERE business_id = $1 AND product_id = $2"),
                    {settings.businessId, action.productId, m_core.now()});
            } else if (dropStaleKey(m_core, settings, answer)) {
                // Registered once the device is initialised again.
            } else if (answer.answered) {
                // The sale cannot be signed with an item KRA refused: set aside with KRA's words.
                const QString name
                    = db.value(QStringLiteral("SELECT name FROM products WHERE id = $1"), {action.productId})
                          .toString();
                if (db.exec(QStringLiteral(
                                "UPDATE etims_documents SET state = 'refused', result_code = $2, result_message = $3 "
                                "WHERE id = $1 AND state = 'queued'"),
                          {action.row, answer.code, QStringLiteral("Item %1: %2").arg(name, answer.message)})
                        .rowsAffected
                    > 0)
                    bumpVersion(db, action.documentKind, action.documentId);
            } else {
                db.exec(QStringLiteral(
                            "UPDATE etims_documents SET attempts = attempts + 1, last_try_at = $2, result_message = $3 "
                            "WHERE id = $1"),
                    {action.row, m_core.now(), answer.problem});
            }
        });
    } catch (const std::exception &error) {
        qWarning("tendaro-service: an item's registration could not be stored: %s", error.what());
    }
    step(settings);
}

void InvoiceOutbox::answered(const Settings &settings, const Action &action, const KraAnswer &answer)
{
    try {
        Database &db = m_core.db;
        Database::Lease lease(db);
        inTransaction(db, [&] {
            const QString now = m_core.now();
            // Each update names the number it was sent under: an answer that
            // another process already stored, or one for a number given back
            // since, changes nothing.
            if (answer.ok()) {
                const QJsonObject data = answer.data;
                const QString signature = data.value(QLatin1String("rcptSign")).toString();
                // KRA's answer does not name the invoice: one that repeats the
                // signature of another document answered an earlier request.
                if (signature.isEmpty()
                    || db.count(QStringLiteral(
                                    "SELECT COUNT(*) FROM etims_documents WHERE business_id = $1 AND branch_id = $2 "
                                    "AND signature = $3 AND id <> $4"),
                           {settings.businessId, settings.branchId, signature, action.row})
                        > 0) {
                    db.exec(QStringLiteral("UPDATE etims_documents SET attempts = attempts + 1, last_try_at = $3 "
                                           "WHERE id = $1 AND state = 'sending' AND invoice_number = $2"),
                        {action.row, action.invoiceNumber, now});
                    return;
                }
                const auto signedRows = db.exec(
                    QStringLiteral(
                        "UPDATE etims_documents SET state = 'signed', signed_at = $3, result_code = $4, result_message "
                        "= $5, "
                        "control_unit_id = $6, receipt_number = $7, total_receipt_number = $8, internal_data = $9, "
                        "signature = $10, sdc_date_time = $11, verification_url = $12 "
                        "WHERE id = $1 AND state = 'sending' AND invoice_number = $2"),
                    {action.row, action.invoiceNumber, now, answer.code, answer.message,
                        data.value(QLatin1String("sdcId")).toString(),
                        qint64(data.value(QLatin1String("curRcptNo")).toDouble()),
                        qint64(data.value(QLatin1String("totRcptNo")).toDouble()),
                        data.value(QLatin1String("intrlData")).toString(), signature,
                        data.value(QLatin1String("sdcDateTime")).toString(),
                        kVerificationUrl + settings.tin + settings.branchId + signature});
                if (signedRows.rowsAffected > 0)
                    bumpVersion(db, action.documentKind, action.documentId);
                return;
            }
            // The number goes back to the branch (it was the last) for the next document.
            const auto giveBack = [&] {
                db.value(QStringLiteral(
                             "SELECT last_number FROM etims_invoice_numbers WHERE business_id = $1 AND branch_id = $2")
                        + db.forUpdate(),
                    {settings.businessId, settings.branchId});
                db.exec(QStringLiteral("DELETE FROM etims_invoices WHERE document_kind = $1 AND document_id = $2"),
                    {action.documentKind, action.documentId});
                // Only the branch's last number goes back; any other stays a gap rather than be given twice.
                db.exec(QStringLiteral("UPDATE etims_invoice_numbers SET last_number = last_number - 1 "
                                       "WHERE business_id = $1 AND branch_id = $2 AND last_number = $3"),
                    {settings.businessId, settings.branchId, action.invoiceNumber});
                bumpVersion(db, action.documentKind, action.documentId);
            };
            const bool staleKey = dropStaleKey(m_core, settings, answer);
            if (staleKey) {
                // Never sent unanswered before, KRA surely holds nothing of it: it is numbered
                // afresh after the initialisation, which may move the numbering on. Else it
                // may have been signed, and goes again as it was.
                if (db.count(QStringLiteral("SELECT attempts FROM etims_documents WHERE id = $1"), {action.row}) == 0
                    && db.exec(QStringLiteral(
                                   "UPDATE etims_documents SET state = 'queued', invoice_number = NULL, body = '', "
                                   "result_message = $3 WHERE id = $1 AND state = 'sending' AND invoice_number = $2"),
                             {action.row, action.invoiceNumber, answer.message})
                            .rowsAffected
                        > 0) {
                    giveBack();
                    return;
                }
            }
            if (!answer.answered || staleKey) {
                db.exec(QStringLiteral(
                            "UPDATE etims_documents SET attempts = attempts + 1, last_try_at = $3, result_message = $4 "
                            "WHERE id = $1 AND state = 'sending' AND invoice_number = $2"),
                    {action.row, action.invoiceNumber, now, answer.answered ? answer.message : answer.problem});
                return;
            }
            // Refused: KRA signed nothing under the number, so it goes back to
            // the branch for the next document, and this one waits for a resend.
            if (db.exec(QStringLiteral(
                            "UPDATE etims_documents SET state = 'refused', result_code = $3, result_message = $4, "
                            "invoice_number = NULL, last_try_at = $5 WHERE id = $1 AND state = 'sending' AND "
                            "invoice_number = $2"),
                      {action.row, action.invoiceNumber, answer.code, answer.message, now})
                    .rowsAffected
                == 0)
                return;
            qWarning("tendaro-service: KRA refused invoice %lld of business %s: %s %s", action.invoiceNumber,
                qPrintable(settings.businessId), qPrintable(answer.code), qPrintable(answer.message));
            giveBack();
        });
    } catch (const std::exception &error) {
        qWarning("tendaro-service: KRA's answer to invoice %lld could not be stored: %s", action.invoiceNumber,
            error.what());
    }
    step(settings);
}

void InvoiceOutbox::stockSent(const Settings &settings, const Action &action, int part, const KraAnswer &answer)
{
    BranchRun &run = m_runs[branchKey(settings)];
    bool staleKey = false;
    try {
        Database::Lease lease(m_core.db);
        staleKey = inTransaction(m_core.db, [&] { return dropStaleKey(m_core, settings, answer); });
    } catch (const std::exception &error) {
        qWarning("tendaro-service: the eTIMS key could not be dropped: %s", error.what());
    }
    // An invoice's answer is not a stock movement's: one given twice answered another request.
    if (!answer.answered || staleKey || answer.data.contains(QLatin1String("rcptSign"))) {
        // Later, and never before an invoice.
        ++run.failures;
        run.notBefore = m_core.nowDateTime().addMSecs(backoffMilliseconds(run.failures));
        step(settings);
        return;
    }
    run.failures = 0;
    if (answer.ok() && part == 0) {
        try {
            Database::Lease lease(m_core.db);
            takeStockNumber(m_core.db, settings, qint64(action.body.value(QLatin1String("sarNo")).toDouble()));
        } catch (const std::exception &error) {
            qWarning("tendaro-service: a stock movement's number could not be stored: %s", error.what());
        }
    }
    if (answer.ok() && part < action.masters.size()) {
        QPointer<InvoiceOutbox> self(this);
        m_kra->call(baseUrlOf(settings, m_core.etimsFakeUrl), kOpStockMaster, settings.branch(),
            settings.communicationKey, action.masters.at(part), [self, settings, action, part](KraAnswer next) {
                if (self)
                    self->stockSent(settings, action, part + 1, next);
            });
        return;
    }
    try {
        Database::Lease lease(m_core.db);
        // The remaining quantities are for KRA's records only: the movement is what counts.
        const bool moved = part > 0 || answer.ok();
        m_core.db.exec(QStringLiteral("UPDATE etims_documents SET stock_state = $2 WHERE id = $1 AND stock_state = ''"),
            {action.row, moved ? QStringLiteral("sent") : QStringLiteral("refused")});
    } catch (const std::exception &error) {
        qWarning("tendaro-service: a stock movement's answer could not be stored: %s", error.what());
    }
    if (!answer.ok() && part == 0)
        qWarning("tendaro-service: KRA refused the stock movement of invoice %lld of business %s: %s %s",
            action.invoiceNumber, qPrintable(settings.businessId), qPrintable(answer.code), qPrintable(answer.message));
    step(settings);
}

} // namespace tendaro::service::etims
