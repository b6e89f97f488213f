#include "SyncEngine.h"

#include "LocalDatabase.h"
#include "api/ApiCatalogue.h"
#include "api/ApiError.h"
#include "api/SessionStorage.h"
#include "platform/NetworkState.h"
#include "records/Conversions.h"
#include "records/Error.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <vector>

namespace tendaro {

namespace {

// Namespace of the outbox rows' idempotency keys (a UUID v5 namespace).
const QUuid kOutboxNamespace(QStringLiteral("{6f1c2b0e-5d0a-4c1e-9a57-2f7f3c1d8e40}"));

const QString kPending = QStringLiteral("pending");

QString tableOf(const QString &entity)
{
    static const QHash<QString, QString> tables{{QStringLiteral("product"), QStringLiteral("products")},
                                                {QStringLiteral("customer"), QStringLiteral("customers")},
                                                {QStringLiteral("sale"), QStringLiteral("sales")},
                                                {QStringLiteral("expense"), QStringLiteral("expenses")},
                                                {QStringLiteral("supplier"), QStringLiteral("suppliers")},
                                                {QStringLiteral("credit_note"), QStringLiteral("credit_notes")}};
    return tables.value(entity);
}

// Zero, false and empty arrays or objects count as values here; only absent, null and "" make
// firstOf() go on to its next key.
bool isEmptyJson(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty());
}

// `key`, else the next keys, skipping absent and empty values.
QJsonValue firstOf(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!isEmptyJson(value))
            return value;
    }
    // Undefined rather than null, so callers can tell with isUndefined() that none of the keys had
    // a value.
    return QJsonValue(QJsonValue::Undefined);
}

// The HTTP status of a failed push; null when no answer came.
QVariant statusOf(const std::exception_ptr &failure)
{
    // An exception_ptr cannot be looked into directly; rethrowing it is how the type is found.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        if (error.status())
            return *error.status();
    } catch (...) {
    }
    // Reached for an ApiError without a status and for other exceptions alike. The null is written
    // to the row too, so a status from an earlier attempt does not stay beside a newer error.
    return QVariant(QMetaType::fromType<int>());
}

bool heldCartGone(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error.code() == QLatin1String("HELD_SALE_GONE");
    } catch (...) {
    }
    return false;
}

// Text that is not a JSON object gives an empty object, not an error.
QJsonObject parseObject(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// The server keeps deleted records as tombstones and says so in the record.
bool isMarkedDeleted(const QJsonValue &record)
{
    const QJsonObject object = record.toObject();
    for (const char *key : {"is_deleted", "deleted"}) {
        const QJsonValue flag = object.value(QLatin1String(key));
        // The flag may come as a boolean, a number or text: true, 1, "1" and "true" mean deleted,
        // while "yes" or "True" do not.
        if (flag.toBool(false) || (flag.isDouble() && flag.toDouble() != 0)
            || (flag.isString() && (flag.toString() == QLatin1String("true") || flag.toString() == QLatin1String("1"))))
            return true;
    }
    return false;
}

// What a pull brought, grouped by entity.
struct ChangeSet
{
    static const QStringList &entities()
    {
        static const QStringList names{QStringLiteral("product"),  QStringLiteral("customer"),
                                       QStringLiteral("sale"),     QStringLiteral("expense"),
                                       QStringLiteral("supplier"), QStringLiteral("requisition"),
                                       QStringLiteral("purchase_order"), QStringLiteral("rfq"),
                                       QStringLiteral("credit_note")};
        return names;
    }
    static QString listKey(const QString &entity)
    {
        static const QHash<QString, QString> keys{
            {QStringLiteral("product"), QStringLiteral("products")},
            {QStringLiteral("customer"), QStringLiteral("customers")},
            {QStringLiteral("sale"), QStringLiteral("sales")},
            {QStringLiteral("expense"), QStringLiteral("expenses")},
            {QStringLiteral("supplier"), QStringLiteral("suppliers")},
            {QStringLiteral("requisition"), QStringLiteral("requisitions")},
            {QStringLiteral("purchase_order"), QStringLiteral("purchase_orders")},
            {QStringLiteral("rfq"), QStringLiteral("rfqs")},
            {QStringLiteral("credit_note"), QStringLiteral("credit_notes")}};
        return keys.value(entity);
    }

    QHash<QString, QJsonArray> lists;

    // Accepts two shapes, even in one answer: a list per entity under its plural key, and a mixed
    // list under "changes" or "results" whose entries name their entity. The mixed entries are
    // appended last, so a record that comes both ways is merged from its mixed entry second.
    static ChangeSet read(const QJsonObject &body)
    {
        ChangeSet set;
        for (const QString &entity : entities()) {
            const QJsonArray list = body.value(listKey(entity)).toArray();
            for (const QJsonValue &record : list)
                set.lists[entity].append(record);
        }
        const QJsonValue changesValue = firstOf(body, {"changes", "results"});
        for (const QJsonValue &entryValue : extractList(changesValue)) {
            const QJsonObject entry = entryValue.toObject();
            const QString entity = toText(firstOf(entry, {"entity_type", "entity", "type"}));
            if (!entities().contains(entity))
                continue;
            const QJsonValue record = firstOf(entry, {"payload", "data", "record"});
            // An entry without a wrapped record is taken as the record itself, for example
            // {"type": "product", "id": "7"}.
            set.lists[entity].append(record.isUndefined() ? QJsonValue(entry) : record);
        }
        return set;
    }
};

// The local rows a page's records may land on (by server id or key), read
// with a few queries per page instead of one per record, and kept in step
// with what the page writes and removes.
class KnownRows
{
public:
    KnownRows(LocalDatabase &db, const QString &table, const QString &businessId, const QSet<QString> &ids)
    {
        static constexpr qsizetype kChunk = 400;
        const QStringList list(ids.cbegin(), ids.cend());
        for (qsizetype at = 0; at < list.size(); at += kChunk) {
            QVariantList params{businessId};
            QStringList marks;
            for (const QString &id : list.mid(at, kChunk)) {
                params.append(id);
                marks << QStringLiteral("$%1").arg(params.size());
            }
            const QString in = marks.join(QLatin1String(", "));
            // Two reads, each along its own index.
            for (const QString &match : {QStringLiteral("server_id IS NOT NULL AND server_id IN (%1)"),
                                         QStringLiteral("client_local_id IN (%1)")}) {
                const QList<QVariantMap> rows = db.select(
                    QStringLiteral("SELECT client_local_id, server_id FROM %1 WHERE business_id = $1 AND ").arg(table)
                        + match.arg(in),
                    params);
                for (const QVariantMap &row : rows)
                    add(row.value(QStringLiteral("client_local_id")).toString(),
                        row.value(QStringLiteral("server_id")).toString());
            }
        }
    }

    // The key of the row whose server id is the record's, else whose key is
    // the record's key, else whose key is the record's server id.
    QString find(const QString &serverId, const QString &key) const
    {
        if (!serverId.isEmpty()) {
            const auto it = m_keyOfServer.constFind(serverId);
            if (it != m_keyOfServer.cend())
                return it.value();
        }
        if (!key.isEmpty() && m_serverOfKey.contains(key))
            return key;
        if (!serverId.isEmpty() && m_serverOfKey.contains(serverId))
            return serverId;
        return {};
    }

    void written(const QString &rowKey, const QString &serverId)
    {
        removed(rowKey);
        add(rowKey, serverId);
    }

    void removed(const QString &rowKey)
    {
        const auto it = m_serverOfKey.constFind(rowKey);
        if (it == m_serverOfKey.cend())
            return;
        if (!it.value().isEmpty() && m_keyOfServer.value(it.value()) == rowKey)
            m_keyOfServer.remove(it.value());
        m_serverOfKey.erase(it);
    }

private:
    void add(const QString &rowKey, const QString &serverId)
    {
        // Of two rows with one server id, the first found answers, as before.
        if (!serverId.isEmpty() && !m_keyOfServer.contains(serverId))
            m_keyOfServer.insert(serverId, rowKey);
        m_serverOfKey.insert(rowKey, serverId);
    }

    QHash<QString, QString> m_keyOfServer;
    QHash<QString, QString> m_serverOfKey;
};

} // namespace

SyncEngine::SyncEngine(LocalDatabase &db, ApiCatalogue &api, NetworkState &network, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_api(api)
    , m_network(network)
{
}

SyncEngine::~SyncEngine() = default;

// The key is derived, not random: the same four values give the same UUID, so a row tried again
// after a lost answer is sent under the key it had before. The newlines keep the fields apart;
// without them row 1 with key "23" and row 12 with key "3" would read alike. Changing the text,
// its order or the namespace would give rows already tried a different key.
QByteArray SyncEngine::idempotencyKey(const QString &businessId, qint64 rowId, const QString &clientLocalId,
                                      const QString &updatedAt)
{
    const QString name = QStringLiteral("outbox\n%1\n%2\n%3\n%4").arg(businessId).arg(rowId).arg(clientLocalId, updatedAt);
    return QUuid::createUuidV5(kOutboxNamespace, name).toString(QUuid::WithoutBraces).toUtf8();
}

std::optional<QString> SyncEngine::currentBusiness() const
{
    return m_api.client().session().currentBusinessId();
}

bool SyncEngine::stillCurrent(const QString &businessId) const
{
    // Requests carry the chosen business in their headers, so once the user
    // has chosen another one nothing more may be sent for this run.
    return currentBusiness() == businessId;
}

// Completes when a run that started no earlier than this call has ended, and rethrows that run's
// failure to each caller that waited for it. Without a chosen business it returns quietly; offline
// it throws at once, even while a run is under way.
QCoro::Task<> SyncEngine::sync()
{
    if (!currentBusiness())
        co_return;
    if (!m_network.isOnline())
        throw NeedsConnectionError();

    // Held by the caller as well, because the engine lets go of the run before finished is
    // emitted, and its error is read after that.
    std::shared_ptr<SyncRun> run;
    if (!m_active) {
        m_active = std::make_shared<SyncRun>();
        run = m_active;
        // The loop can still be driving with no active run, namely while it emits finished. A
        // sync() called from there only sets m_active, which the loop picks up when the signal
        // returns; starting a second loop would let two runs overlap.
        if (!m_driving)
            driveRuns(); // runs on by itself; callers wait for their run's signal
    } else {
        // A run is under way and may have read the outbox already: wait for
        // one follow-up run, shared with every other caller meanwhile.
        if (!m_queued)
            m_queued = std::make_shared<SyncRun>();
        run = m_queued;
    }
    // The task starts running inside the call to driveRuns() and may end before that call returns.
    // The signal has then already gone out, and waiting for it would never end.
    if (!run->done)
        co_await qCoro(run.get(), &SyncRun::finished);
    if (run->error)
        std::rethrow_exception(run->error);
}

// The single loop that carries out runs, one at a time. A failure is stored in its run for the
// callers waiting on it and does not stop the loop, so a queued follow-up run still takes place.
QCoro::Task<> SyncEngine::driveRuns()
{
    QPointer<SyncEngine> self(this);
    m_driving = true;
    while (m_active) {
        const std::shared_ptr<SyncRun> run = m_active;
        try {
            co_await runOnce();
        } catch (...) {
            run->error = std::current_exception();
        }
        // The engine was destroyed during the wait, so only locals may be touched. The run is
        // still marked done and signalled, or its callers would wait for ever.
        if (!self) {
            run->done = true;
            Q_EMIT run->finished();
            co_return;
        }
        run->done = true;
        // The next run takes its place before the signal goes out. A caller that resumes and calls
        // sync() again then finds the follow-up run or none, not the one that has just ended.
        m_active = std::exchange(m_queued, nullptr);
        Q_EMIT run->finished();
    }
    m_driving = false;
}

QCoro::Task<> SyncEngine::runOnce()
{
    const std::optional<QString> business = currentBusiness();
    if (!business)
        co_return;
    if (!m_network.isOnline())
        throw NeedsConnectionError();
    const QString businessId = *business;
    QPointer<SyncEngine> self(this);
    co_await registerTill(businessId);
    if (!self)
        co_return;
    const bool pushed = co_await push(businessId);
    if (!self || !pushed)
        co_return;
    co_await pull(businessId);
}

QCoro::Task<> SyncEngine::registerTill(QString businessId)
{
    if (m_unnumbered.contains(businessId) || m_db.tillNumber(businessId) || !stillCurrent(businessId))
        co_return;
    QPointer<SyncEngine> self(this);
    const QString deviceId = m_db.deviceId(businessId);
    TillRegistration registration;
    try {
        registration = co_await m_api.registerTill(deviceId);
    } catch (const ApiError &error) {
        // A service from before till numbers: the till sells as it did.
        if (self && (error.status() == 404 || error.status() == 405))
            m_unnumbered.insert(businessId);
        co_return;
    } catch (...) {
        co_return; // asked again on the next run; the push tells of a lost connection
    }
    if (!self || registration.number <= 0)
        co_return;
    LocalDatabase::Transaction transaction(m_db);
    m_db.setTillNumber(businessId, registration.number);
    // What the service has seen from this number stays used, even where this
    // database was restored from an older copy.
    m_db.raiseNumber(businessId, QStringLiteral("receipt"), registration.receipt_next);
    m_db.raiseNumber(businessId, QStringLiteral("z"), registration.z_next);
    transaction.commit();
}

QCoro::Task<bool> SyncEngine::push(QString businessId)
{
    QPointer<SyncEngine> self(this);
    const QList<QVariantMap> rows = m_db.select(
        QStringLiteral("SELECT id, entity, action, client_local_id, updated_at, idempotency_key FROM outbox "
                       "WHERE business_id = $1 AND status = $2 ORDER BY id"),
        {businessId, kPending});

    for (const QVariantMap &row : rows) {
        const qint64 rowId = row.value(QStringLiteral("id")).toLongLong();
        const QString entity = row.value(QStringLiteral("entity")).toString();
        const QString action = row.value(QStringLiteral("action")).toString();
        const QString key = row.value(QStringLiteral("client_local_id")).toString();
        const QString updatedAt = row.value(QStringLiteral("updated_at")).toString();
        // A row sent again after being set aside keeps the key it went with.
        QByteArray idempotency = row.value(QStringLiteral("idempotency_key")).toString().toUtf8();
        if (idempotency.isEmpty())
            idempotency = idempotencyKey(businessId, rowId, key, updatedAt);
        if (!stillCurrent(businessId))
            co_return false;
        // A record created offline and deleted while earlier rows were being
        // sent takes its queued rows with it; they must not go out. A delete
        // may have learnt its server id from an earlier row's answer.
        const QList<QVariantMap> still = m_db.select(
            QStringLiteral("SELECT payload_json FROM outbox WHERE id = $1 AND status = $2"), {rowId, kPending});
        if (still.isEmpty())
            continue;

        QJsonObject payload = parseObject(still.first().value(QStringLiteral("payload_json")).toString());
        if (entity == QLatin1String("sale"))
            payload = rewriteSaleProducts(businessId, payload);
        else if (entity == QLatin1String("credit_note"))
            payload = rewriteCreditNoteIds(businessId, payload);
        const QJsonObject change{{QStringLiteral("action"), action},
                                 {QStringLiteral("updated_at"), updatedAt},
                                 {QStringLiteral("payload"), payload}};
        const HeaderItems headers{{"Idempotency-Key", idempotency}};
        // Counted before it leaves: from here on the server may have it,
        // whether or not an answer ever comes back.
        m_db.execute(QStringLiteral("UPDATE outbox SET attempts = attempts + 1 WHERE id = $1"), {rowId});

        QJsonValue answer;
        std::exception_ptr failure;
        try {
            answer = co_await m_api.push(entity, change, headers);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            throw Error(QCoreApplication::translate("SyncEngine", "Synchronisation stopped"));
        if (failure && entity == QLatin1String("held_cart") && heldCartGone(failure)) {
            // Nothing to send again: the cart is another till's sale now.
            m_db.execute(QStringLiteral("DELETE FROM outbox WHERE id = $1"), {rowId});
            Q_EMIT heldCartTaken(payload);
            continue;
        }
        if (failure) {
            m_db.execute(QStringLiteral("UPDATE outbox SET error = $2, error_status = $3 WHERE id = $1"),
                         {rowId, errorText(failure), statusOf(failure)});
            std::rethrow_exception(failure);
        }
        acceptPush(businessId, rowId, entity, action, key, answer);
    }
    co_return true;
}

// Puts the server's product id into each sale line where the till knows it. product_id may hold
// the till's key or a server id, so it is tried as both before product_client_local_id is.
// Example: product "p1" was made offline and got server id "42" from an earlier row; a line with
// product_id "p1" goes out with "42".
QJsonObject SyncEngine::rewriteSaleProducts(const QString &businessId, QJsonObject payload)
{
    // Has three results: nullopt when no product matches, an empty string when one matches but has
    // no server id yet, and otherwise the id. The column name becomes part of the SQL text, so it
    // must be a literal from this method, not data.
    const auto serverIdWhere = [&](const QString &column, const QString &value) -> std::optional<QString> {
        if (value.isEmpty())
            return std::nullopt;
        const QList<QVariantMap> found = m_db.select(
            QStringLiteral("SELECT server_id FROM products WHERE business_id = $1 AND %1 = $2 LIMIT 1").arg(column),
            {businessId, value});
        if (found.isEmpty())
            return std::nullopt;
        const QVariant serverId = found.first().value(QStringLiteral("server_id"));
        return serverId.isNull() ? QString() : serverId.toString();
    };

    QJsonArray items;
    for (const QJsonValue &itemValue : payload.value(QLatin1String("items")).toArray()) {
        QJsonObject item = itemValue.toObject();
        const QString productId = toText(item.value(QLatin1String("product_id")));
        const QString productKey = toText(item.value(QLatin1String("product_client_local_id")));
        std::optional<QString> serverId = serverIdWhere(QStringLiteral("client_local_id"), productId);
        if (!serverId)
            serverId = serverIdWhere(QStringLiteral("server_id"), productId);
        if (!serverId)
            serverId = serverIdWhere(QStringLiteral("client_local_id"), productKey);
        // A match without a server id has ended the search above, and the line then goes out with
        // its product_id as it was.
        if (serverId && !serverId->isEmpty())
            item.insert(QStringLiteral("product_id"), *serverId);
        items.append(item);
    }
    payload.insert(QStringLiteral("items"), items);
    return payload;
}

QJsonObject SyncEngine::rewriteCreditNoteIds(const QString &businessId, QJsonObject payload)
{
    // Made while its sale was still on the way, the note named the sale by
    // the till's key; the service knows it by its own id by now.
    const QString saleKey = toText(payload.value(QLatin1String("sale_client_local_id")));
    if (!saleKey.isEmpty()) {
        const QVariant serverId = m_db.select(QStringLiteral("SELECT server_id FROM sales WHERE business_id = $1 "
                                                             "AND client_local_id = $2"),
                                              {businessId, saleKey})
                                      .value(0)
                                      .value(QStringLiteral("server_id"));
        if (serverId.isValid() && !serverId.isNull() && !serverId.toString().isEmpty())
            payload.insert(QStringLiteral("sale_id"), serverId.toString());
    }
    // Its items name products as the sale's lines did.
    return rewriteSaleProducts(businessId, payload);
}

// Settles an accepted row in one transaction: the row leaves the outbox, the local record learns
// its server id and a follow-up delete is queued if needed. Were the row removed on its own, the
// till could lose the id the server gave.
void SyncEngine::acceptPush(const QString &businessId, qint64 rowId, const QString &entity, const QString &action,
                            const QString &key, const QJsonValue &answer)
{
    const QJsonObject body = unwrapData(answer).toObject();
    const QString serverId = toText(firstOf(body, {"id", "server_id"}));
    const QString table = tableOf(entity);

    LocalDatabase::Transaction transaction(m_db);
    m_db.execute(QStringLiteral("DELETE FROM outbox WHERE id = $1"), {rowId});
    // An answer without an id still counts as accepted; the row is gone and there is just nothing
    // to attach.
    if (!serverId.isEmpty() && !table.isEmpty()) {
        const QString attach =
            QStringLiteral("UPDATE %1 SET server_id = $3 WHERE business_id = $1 AND client_local_id = $2").arg(table);
        qint64 attached = 0;
        // Direct SQL on products is followed by a report to m_db, here, in removeLocalRow() and in
        // the stock correction of mergeChanges(). RETURNING * supplies the rows for it.
        if (entity == QLatin1String("product")) {
            const QList<QVariantMap> updated = m_db.select(attach + QStringLiteral(" RETURNING *"), {businessId, key, serverId});
            m_db.productRowsWritten(businessId, updated);
            attached = updated.size();
        } else {
            attached = m_db.execute(attach, {businessId, key, serverId}).rowsAffected;
        }
        // A delete queued while the create was on the way learns the id now.
        m_db.execute(
            QStringLiteral("UPDATE outbox SET payload_json = json_set(payload_json, '$.id', $4) WHERE business_id = $1 "
                           "AND entity = $2 AND client_local_id = $3 AND action = 'delete' AND status = 'pending' "
                           "AND COALESCE(json_extract(payload_json, '$.id'), '') = ''"),
            {businessId, entity, key, serverId});
        // Nothing attached means no local row has this key any more. A delete already waiting has
        // just been given the id above, so a second one is queued only when there is none.
        if (attached == 0 && action == QLatin1String("create")
            && !isQueued(businessId, entity, key, QStringLiteral("delete"))) {
            // Gone from the till without a delete on the way: the server has
            // it now, so it must hear of the delete too.
            m_db.enqueue(businessId, entity, QStringLiteral("delete"), key,
                         QJsonObject{{QStringLiteral("client_local_id"), key}, {QStringLiteral("id"), serverId}});
        }
    }
    // The accepted row has already left the outbox, so isQueued() sees only other changes to the
    // record.
    if (action != QLatin1String("delete") && isMarkedDeleted(body) && !table.isEmpty()) {
        // The server deleted the record the till had changed; with nothing
        // more of the till's waiting for it, its answer stands.
        if (!isQueued(businessId, entity, key))
            removeLocalRow(businessId, entity, key);
    }
    transaction.commit();
}

// Looks for waiting rows of one record by the till's own key, not the server's id. An empty action
// matches whatever the row does; otherwise only rows with that action count.
bool SyncEngine::isQueued(const QString &businessId, const QString &entity, const QString &key, const QString &action)
{
    QString sql = QStringLiteral("SELECT id FROM outbox WHERE business_id = $1 AND entity = $2 AND client_local_id = $3 "
                                 "AND status = 'pending'");
    QVariantList params{businessId, entity, key};
    if (!action.isEmpty()) {
        sql += QStringLiteral(" AND action = $4");
        params << action;
    }
    return !m_db.select(sql + QStringLiteral(" LIMIT 1"), params).isEmpty();
}

// Removes the record on the till without queueing a delete, since the server already has it as
// deleted. A key with no local row changes nothing.
void SyncEngine::removeLocalRow(const QString &businessId, const QString &entity, const QString &key)
{
    const QString table = tableOf(entity);
    if (table.isEmpty())
        return;
    const qint64 removed
        = m_db.execute(QStringLiteral("DELETE FROM %1 WHERE business_id = $1 AND client_local_id = $2").arg(table),
                  {businessId, key})
              .rowsAffected;
    if (removed > 0 && entity == QLatin1String("product"))
        m_db.productDeleted(businessId, key);
}

QCoro::Task<> SyncEngine::pull(QString businessId)
{
    QPointer<SyncEngine> self(this);
    const QList<QVariantMap> state =
        m_db.select(QStringLiteral("SELECT cursor FROM sync_state WHERE business_id = $1"), {businessId});
    QString cursor = state.isEmpty() ? QString() : state.first().value(QStringLiteral("cursor")).toString();
    if (cursor.isEmpty())
        cursor = QString::fromLatin1(kFirstCursor);

    bool reported = false;
    const auto endReport = [&] {
        if (reported && self)
            Q_EMIT pullProgress(-1, -1);
    };
    if (!stillCurrent(businessId))
        co_return;
    QJsonValue answer = co_await m_api.pull(cursor, kFirstPullPageSize);
    for (;;) {
        if (!self)
            throw Error(QCoreApplication::translate("SyncEngine", "Synchronisation stopped"));
        // The next page is asked for before this one is written: the service
        // builds it while the till writes.
        const PulledPage head = readPage(answer);
        std::optional<QCoro::Task<QJsonValue>> ahead;
        const bool goOn = head.more && head.cursor != cursor && stillCurrent(businessId);
        if (goOn)
            ahead.emplace(m_api.pull(head.cursor, kPullPageSize));
        std::exception_ptr failure;
        try {
            mergeChanges(businessId, answer);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (ahead) {
                try {
                    co_await std::move(*ahead);
                } catch (...) {
                    // This page's failure is the one to tell.
                }
            }
            endReport();
            std::rethrow_exception(failure);
        }
        if (!ahead) {
            // A service that does not page says nothing of more; one whose
            // cursor stands still would be asked the same page for ever.
            if (!head.more || head.cursor == cursor)
                break;
            endReport();
            co_return; // another business was chosen meanwhile
        }
        cursor = head.cursor;
        reported = true;
        Q_EMIT pullProgress(int(m_db.catalogue(businessId).size()), head.productsToCome);
        try {
            answer = co_await std::move(*ahead);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            endReport();
            std::rethrow_exception(failure);
        }
    }
    endReport();

    if (!stillCurrent(businessId))
        co_return;
    try {
        co_await m_api.syncStatus();
    } catch (...) {
        // Only a courtesy to the server; its answer is not used.
    }
}

SyncEngine::PulledPage SyncEngine::readPage(const QJsonValue &answer)
{
    const QJsonObject body = unwrapData(answer).toObject();
    PulledPage page;
    const QJsonValue cursorValue = firstOf(body, {"cursor", "next_cursor", "server_time", "as_of"});
    page.cursor = cursorValue.isUndefined() ? nowIso() : toText(cursorValue);
    page.more = body.value(QLatin1String("has_more")).toBool(false);
    const QJsonValue toCome = body.value(QLatin1String("remaining")).toObject().value(QLatin1String("products"));
    if (toCome.isDouble())
        page.productsToCome = int(toCome.toDouble());
    return page;
}

SyncEngine::PulledPage SyncEngine::mergeChanges(const QString &businessId, const QJsonValue &answer)
{
    const QJsonObject body = unwrapData(answer).toObject();
    PulledPage page = readPage(answer);
    const ChangeSet changes = ChangeSet::read(body);
    const QString nextCursor = page.cursor;

    // One transaction: the records, the stock and the cursor land together,
    // or the next pull asks again from the old cursor.
    LocalDatabase::Transaction transaction(m_db);

    QSet<QString> pending; // entity + '\n' + client_local_id
    for (const QVariantMap &row :
         m_db.select(QStringLiteral("SELECT entity, client_local_id FROM outbox WHERE business_id = $1 AND status = $2"),
                     {businessId, kPending}))
        pending.insert(row.value(QStringLiteral("entity")).toString() + QLatin1Char('\n')
                       + row.value(QStringLiteral("client_local_id")).toString());

    QHash<QString, QString> writtenProducts; // row key -> server id

    const auto merge = [&](const QString &entity, const QJsonArray &list, auto normalise, auto write) {
        if (list.isEmpty())
            return;
        using Record = decltype(normalise(QJsonValue()));
        std::vector<Record> records;
        records.reserve(size_t(list.size()));
        QSet<QString> ids;
        for (const QJsonValue &raw : list) {
            records.push_back(normalise(raw));
            const Record &record = records.back();
            if (!record.client_local_id.isEmpty())
                ids.insert(record.client_local_id);
            if (record.server_id && !record.server_id->isEmpty())
                ids.insert(*record.server_id);
        }
        KnownRows known(m_db, tableOf(entity), businessId, ids);
        for (qsizetype i = 0; i < list.size(); ++i) {
            Record &record = records[size_t(i)];
            const QString key = record.client_local_id;
            if (pending.contains(entity + QLatin1Char('\n') + key))
                continue;
            // The three ways a local row can match, the first way that found one deciding.
            const QString serverId = record.server_id.value_or(QString());
            QString rowKey = known.find(serverId, key);
            if (rowKey.isEmpty())
                rowKey = key.isEmpty() ? record.id : key;
            if (rowKey.isEmpty())
                continue; // nothing to key it by
            // The till's unsent change wins, whichever key the server used.
            if (pending.contains(entity + QLatin1Char('\n') + rowKey))
                continue;
            if (isMarkedDeleted(unwrapData(list.at(i)))) {
                // Deleted on the server (by another till, say): gone here too. A
                // record this till never had is not written at all.
                removeLocalRow(businessId, entity, rowKey);
                known.removed(rowKey);
                continue;
            }
            record.client_local_id = rowKey;
            record.id = record.server_id.value_or(rowKey);
            write(record);
            known.written(rowKey, record.server_id.value_or(QString()));
        }
    };

    merge(QStringLiteral("product"), changes.lists.value(QStringLiteral("product")), &Product::fromJson,
          [&](const Product &record) {
              const Product stored = m_db.writeProduct(businessId, record);
              writtenProducts.insert(stored.client_local_id, stored.server_id.value_or(QString()));
          });
    merge(QStringLiteral("customer"), changes.lists.value(QStringLiteral("customer")), &Customer::fromJson,
          [&](const Customer &record) { m_db.writeCustomer(businessId, record); });
    // A sale of this till's own number that the till does not count up to
    // (its database restored from an older copy) moves its counter past it.
    const std::optional<int> till = m_db.tillNumber(businessId);
    qint64 ownReceipts = 0;
    merge(QStringLiteral("sale"), changes.lists.value(QStringLiteral("sale")), &Sale::fromJson,
          [&](const Sale &record) {
              m_db.writeSale(businessId, record);
              const auto parts = receiptNumberParts(record.receipt_number);
              if (till && parts && parts->first == *till)
                  ownReceipts = std::max(ownReceipts, parts->second);
          });
    // Another till's credit notes count against what remains of a sale here;
    // this till's own come back with the service's id and stay its own.
    merge(QStringLiteral("credit_note"), changes.lists.value(QStringLiteral("credit_note")), &CreditNote::fromJson,
          [&](const CreditNote &record) {
              QString saleKey = record.sale_client_local_id;
              if (saleKey.isEmpty() && !record.sale_id.isEmpty()) {
                  saleKey = m_db.select(QStringLiteral("SELECT client_local_id FROM sales WHERE business_id = $1 "
                                                       "AND server_id = $2 LIMIT 1"),
                                        {businessId, record.sale_id})
                                .value(0)
                                .value(QStringLiteral("client_local_id"))
                                .toString();
                  if (saleKey.isEmpty())
                      saleKey = record.sale_id;
              }
              m_db.writePulledCreditNote(businessId, record, saleKey);
              const auto parts = receiptNumberParts(record.receipt_number);
              if (till && parts && parts->first == *till)
                  ownReceipts = std::max(ownReceipts, parts->second);
          });
    if (ownReceipts > 0)
        m_db.raiseNumber(businessId, QStringLiteral("receipt"), ownReceipts + 1);
    merge(QStringLiteral("expense"), changes.lists.value(QStringLiteral("expense")), &Expense::fromJson,
          [&](const Expense &record) { m_db.writeExpense(businessId, record); });
    merge(QStringLiteral("supplier"), changes.lists.value(QStringLiteral("supplier")), &Supplier::fromJson,
          [&](const Supplier &record) { m_db.writeSupplier(businessId, record); });

    for (const QString &kind : {QStringLiteral("requisition"), QStringLiteral("purchase_order"), QStringLiteral("rfq")}) {
        for (const QJsonValue &raw : changes.lists.value(kind)) {
            const QJsonObject document = raw.toObject();
            const QString docId = toText(firstOf(document, {"id", "client_local_id"}));
            if (docId.isEmpty())
                continue;
            if (isMarkedDeleted(document)) {
                m_db.execute(
                    QStringLiteral("DELETE FROM documents WHERE business_id = $1 AND kind = $2 AND doc_id = $3"),
                    {businessId, kind, docId});
                continue;
            }
            m_db.execute(QStringLiteral("INSERT INTO documents (business_id, kind, doc_id, body_json) VALUES ($1, $2, $3, $4) "
                                        "ON CONFLICT (business_id, kind, doc_id) DO UPDATE SET body_json = excluded.body_json"),
                         {businessId, kind, docId,
                          QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact))});
        }
    }

    // The pulled stock figures do not yet count the sales and credit notes
    // still waiting to be sent; products this pull did not write already do.
    if (!writtenProducts.isEmpty()) {
        QMultiHash<QString, QString> byServerId;
        for (auto it = writtenProducts.cbegin(); it != writtenProducts.cend(); ++it) {
            if (!it.value().isEmpty())
                byServerId.insert(it.value(), it.key());
        }
        const QList<QVariantMap> sales = m_db.select(
            QStringLiteral("SELECT entity, payload_json FROM outbox WHERE business_id = $1 AND status = $2 "
                           "AND entity IN ('sale', 'credit_note') AND action = 'create' ORDER BY id"),
            {businessId, kPending});
        for (const QVariantMap &sale : sales) {
            const QJsonObject payload = parseObject(sale.value(QStringLiteral("payload_json")).toString());
            // A sale takes its quantities off; a credit note puts back what it restocks.
            const bool giveBack = sale.value(QStringLiteral("entity")).toString() == QLatin1String("credit_note");
            for (const QJsonValue &itemValue : payload.value(QLatin1String("items")).toArray()) {
                const QJsonObject item = itemValue.toObject();
                if (giveBack && !item.value(QLatin1String("restock")).toBool(true))
                    continue;
                const QString productId = toText(item.value(QLatin1String("product_id")));
                const QString productKey = toText(item.value(QLatin1String("product_client_local_id")));
                QSet<QString> keys;
                for (const QString &k : byServerId.values(productId))
                    keys.insert(k);
                if (writtenProducts.contains(productId))
                    keys.insert(productId);
                if (!productKey.isEmpty() && writtenProducts.contains(productKey))
                    keys.insert(productKey);
                const double quantity = (giveBack ? -1 : 1) * toNumber(item.value(QLatin1String("quantity")));
                for (const QString &k : std::as_const(keys)) {
                    const QList<QVariantMap> updated = m_db.select(
                        QStringLiteral("UPDATE products SET stock_qty = COALESCE(stock_qty, 0) - $3 "
                                       "WHERE business_id = $1 AND client_local_id = $2 RETURNING *"),
                        {businessId, k, quantity});
                    m_db.productRowsWritten(businessId, updated);
                }
            }
        }
    }

    m_db.execute(QStringLiteral("INSERT INTO sync_state (business_id, cursor, last_synced_at) VALUES ($1, $2, $3) "
                                "ON CONFLICT (business_id) DO UPDATE SET cursor = excluded.cursor, "
                                "last_synced_at = excluded.last_synced_at"),
                 {businessId, nextCursor, nowIso()});
    transaction.commit();
    return page;
}

} // namespace tendaro
