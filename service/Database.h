#pragma once

#include "platform/SqlBridge.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tendaro::service {

// A failure the service answers in its own way: two writers that met on the
// same record (the request runs again), or a database out of reach (503).
class DatabaseError : public SqlError
{
public:
    enum Kind { Other, Conflict, Unavailable };
    DatabaseError(Kind kind, const QString &message, bool mayRetry = true) : SqlError(message), kind(kind), mayRetry(mayRetry) {}
    Kind kind;
    // False when the transaction may have committed: running it again could do it twice.
    bool mayRetry;
};

class SqlConnection;

// The service's database: one SQLite file (WAL) in the data folder, served
// one request at a time, or a PostgreSQL database reached through libpq by a
// small pool of connections that several service processes may share. The
// schema comes from numbered migrations that run once per database.
//
// Statements take $1, $2 ... parameters and are written once for both
// engines; where the two differ, the difference is one of the named pieces
// below.
class Database
{
public:
    enum class Engine { Sqlite, Postgres };

    // PostgreSQL when `connection` (a libpq connection string or URI) is
    // given, with up to `poolSize` connections; else SQLite in `dataDir`.
    explicit Database(const QString &dataDir, const QString &connection = {}, int poolSize = 4);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Engine engine() const { return m_engine; }
    // How many requests may use the database at once: 1 for SQLite.
    int concurrency() const;

    SqlExecuteResult exec(const QString &sql, const QVariantList &params = {});
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params = {});
    std::optional<QVariantMap> row(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});
    qint64 count(const QString &sql, const QVariantList &params = {});

    void begin();
    void commit();
    void rollback();
    bool inTransaction();

    // A number that grows with every change; sync cursors are made of it.
    // Inside a transaction only.
    qint64 nextVersion();
    // Every change with a version up to this one is committed and visible.
    qint64 currentVersion();

    // The SQLite file; empty on PostgreSQL.
    QString filePath() const;

    // Runs the body in one transaction that no other process runs at the same
    // time: migrations, the legal documents and the demo shop at start.
    template<typename F>
    auto exclusively(F &&body);

    // The named differences between the two engines.
    // " FOR UPDATE [OF alias]" on PostgreSQL; SQLite's writer already holds the file.
    QString forUpdate(const QString &alias = {}) const;
    // The local calendar day (YYYY-MM-DD) of an ISO UTC time column.
    QString localDay(const QString &column, int offsetHours) const;
    // An aggregate joining text values with a separator literal.
    QString joinedText(const QString &expression, const QString &separatorLiteral) const;
    // A column that orders a table's rows as they were inserted.
    QString insertionOrder() const;
    // For a transaction that writes thousands of rows into one table: plans
    // each statement for its values, since a plan PostgreSQL keeps was made
    // while the table was small and would scan it whole.
    void planForGrowingTables();

    // Holds one connection for the calling thread while it lives, so that a
    // request's statements and its transaction share it. Nested leases of
    // the same database reuse the outer one. Statements run without a lease
    // take a connection each.
    class Lease
    {
    public:
        explicit Lease(Database &db);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

    private:
        Database *m_db = nullptr;
        std::unique_ptr<SqlConnection> m_connection;
    };

private:
    struct Pool;
    friend class Lease;

    SqlConnection &current();
    template<typename F>
    auto withConnection(F &&body);
    void lockExclusively();
    void migrate();

    Engine m_engine = Engine::Sqlite;
    std::unique_ptr<SqlConnection> m_sqlite;
    std::unique_ptr<Pool> m_pool;
};

// Runs the body in one transaction; anything thrown rolls it back. Inside a
// transaction already, the body joins it.
template<typename F>
auto inTransaction(Database &db, F &&body)
{
    Database::Lease lease(db);
    if (db.inTransaction())
        return body();
    db.begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            db.commit();
        } else {
            auto result = body();
            db.commit();
            return result;
        }
    } catch (...) {
        db.rollback();
        throw;
    }
}

template<typename F>
auto Database::exclusively(F &&body)
{
    return tendaro::service::inTransaction(*this, [&] {
        lockExclusively();
        return body();
    });
}

} // namespace tendaro::service
