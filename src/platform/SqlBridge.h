#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace tendaro {

// A failed bridge command: bad address, unopened database, or SQLite's own message.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct SqlExecuteResult
{
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// The one way the local store reaches SQLite. Databases are named by
// "sqlite:<file>" addresses relative to the configuration directory.
// Statements take $1, $2, ... parameters; values are text, numbers or null
// (a null QVariant). Each statement runs by itself: no implicit transaction.
class SqlBridge
{
public:
    explicit SqlBridge(QString configDir);
    ~SqlBridge();
    SqlBridge(const SqlBridge &) = delete;
    SqlBridge &operator=(const SqlBridge &) = delete;

    // Opens (creating the directory and file when missing) and returns the address.
    // Options: "busy_timeout_ms" (number).
    QString load(const QString &address, const QVariantMap &options = {});
    SqlExecuteResult execute(const QString &address, const QString &sql, const QVariantList &params = {});
    QList<QVariantMap> select(const QString &address, const QString &sql, const QVariantList &params = {});
    // Closes one database, or every open one when the address is empty.
    void close(const QString &address = {});

    bool isOpen(const QString &address) const { return m_connections.contains(address); }
    QString configDir() const { return m_configDir; }
    // The file an address names, for diagnostics and tests.
    QString filePath(const QString &address) const;

private:
    struct Connection
    {
        sqlite3 *db = nullptr;
        // Prepared statements by text: a till runs the same few statements all day.
        QHash<QString, sqlite3_stmt *> statements;
    };
    class StatementUse;

    Connection &connection(const QString &address);
    sqlite3_stmt *prepared(Connection &connection, const QString &sql);
    static void closeConnection(Connection &connection);

    QString m_configDir;
    QHash<QString, Connection> m_connections;
};

} // namespace tendaro
