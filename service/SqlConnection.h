#pragma once

#include "Database.h"

#include <QHash>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace tendaro::service {

// One connection to the service's database.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    virtual SqlExecuteResult exec(const QString &sql, const QVariantList &params) = 0;
    virtual QList<QVariantMap> rows(const QString &sql, const QVariantList &params) = 0;
    // Transaction control and schema changes: run as they are, never kept prepared.
    virtual void command(const QString &sql) = 0;
    // Lost its server: dropped rather than handed out again.
    virtual bool broken() const { return false; }

    bool inTransaction = false;
    // The version every change of the open transaction carries, once asked for.
    qint64 transactionVersion = 0;
};

// A PostgreSQL connection through libpq. Statements are prepared once per
// connection and kept; values travel as text and PostgreSQL reads their types
// from where they stand.
class PgConnection final : public SqlConnection
{
public:
    // Connects, or throws DatabaseError(Unavailable) with libpq's message.
    explicit PgConnection(const QString &connection);
    ~PgConnection() override;

    SqlExecuteResult exec(const QString &sql, const QVariantList &params) override;
    QList<QVariantMap> rows(const QString &sql, const QVariantList &params) override;
    void command(const QString &sql) override;
    bool broken() const override { return m_broken; }

    // The connection string names a password (which belongs in PGPASSWORD or
    // a .pgpass file, never on a command line); `error` is set when it cannot
    // be read at all.
    static bool namesPassword(const QString &connection, QString *error);

private:
    PGresult *run(const QString &sql, const QVariantList &params);
    [[noreturn]] void fail(PGresult *result);

    PGconn *m_connection = nullptr;
    QHash<QString, QByteArray> m_prepared;
    bool m_broken = false;
};

} // namespace tendaro::service
