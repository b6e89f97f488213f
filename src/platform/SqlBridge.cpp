/*
 * Runs SQL on SQLite files, with one open connection per address and a cache of prepared
 * statements on each. load() must come first; execute() and select() then look up the connection,
 * take a statement from prepared(), bind the parameters, step to the end and let StatementUse
 * reset the statement. Failures are thrown as SqlError. The cache owns the statements and
 * StatementUse only borrows them, so statements are finalized when the cache is emptied or the
 * connection closes.
 */
#include "SqlBridge.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>


namespace tendaro {

namespace {

const QString kScheme = QStringLiteral("sqlite:");

// Statements kept per connection; past this many the cache starts over.
constexpr qsizetype kStatementCacheLimit = 128;

QString lastError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

void bindValue(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Both an invalid variant and a typed null are stored as SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the byte
            // array is gone before the statement is stepped. Types without a case of their own are
            // stored as their string form.
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SqlError(lastError(db));
}

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const QVariantList &params)
{
    // $N is a named parameter in SQLite: its index follows first appearance,
    // and a repeated $N is one parameter, so bind each by name.
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray name = "$" + QByteArray::number(i + 1);
        // In "b = $2 AND a = $1" the name $2 has index 1 and $1 has index 2, so binding by
        // position would swap them. Index 0 means the statement does not use that parameter, and
        // it is skipped. A placeholder without a parameter stays NULL.
        const int index = sqlite3_bind_parameter_index(stmt, name.constData());
        if (index > 0)
            bindValue(db, stmt, index, params.at(i));
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        // This variant is valid but null, so passing it back as a parameter binds NULL again.
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    case SQLITE_BLOB:
    case SQLITE_TEXT:
    default: {
        // The text is fetched before the byte count because this call may convert the value, and
        // the count must describe the converted UTF-8 form.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt, column)));
    }
    }
}

} // namespace

// Hands out a cached statement and leaves it reset and unbound afterwards,
// whatever happened while it ran.
class SqlBridge::StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    ~StatementUse()
    {
        // The reset ends the run and lets go of the locks it held, also when stepping stopped at
        // an error. It does not clear bindings, so without the next call a later use with fewer
        // parameters would see old values.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

SqlBridge::SqlBridge(QString configDir) : m_configDir(std::move(configDir)) {}

SqlBridge::~SqlBridge() { close(); }

QString SqlBridge::filePath(const QString &address) const
{
    if (!address.startsWith(kScheme))
        throw SqlError(QStringLiteral("unsupported database address: %1").arg(address));
    const QString file = address.mid(kScheme.size());
    if (file.isEmpty())
        throw SqlError(QStringLiteral("database address names no file: %1").arg(address));
    // "sqlite:till.db" becomes till.db inside the configuration directory, while an absolute path
    // after the scheme is kept as it is.
    return QDir(m_configDir).absoluteFilePath(file);
}

QString SqlBridge::load(const QString &address, const QVariantMap &options)
{
    // Loading an open address again keeps its connection and ignores the new options. The address
    // text is the key, so two spellings of one file open two connections.
    if (m_connections.contains(address))
        return address;
    const QString path = filePath(address);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw SqlError(QStringLiteral("could not create the directory %1").arg(info.absolutePath()));

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails. Its message has to be read before
        // the handle is closed, and the close is needed to free it.
        const QString message = db ? lastError(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw SqlError(QStringLiteral("could not open %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(db, 1);
    // Sets how long a statement waits for another connection's lock before it fails as busy, 5000
    // milliseconds by default.
    sqlite3_busy_timeout(db, options.value(QStringLiteral("busy_timeout_ms"), 5000).toInt());
    m_connections.insert(address, Connection{db, {}});
    return address;
}

// The reference points into m_connections, so it must not be kept across a load() or close().
SqlBridge::Connection &SqlBridge::connection(const QString &address)
{
    const auto it = m_connections.find(address);
    if (it == m_connections.end())
        throw SqlError(QStringLiteral("database not loaded: %1").arg(address));
    return it.value();
}

sqlite3_stmt *SqlBridge::prepared(Connection &connection, const QString &sql)
{
    // The exact SQL text is the key. Values belong in $N parameters, because literals in the text
    // would make a new entry for each value.
    if (sqlite3_stmt *cached = connection.statements.value(sql, nullptr))
        return cached;

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(connection.db, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
        throw SqlError(lastError(connection.db));
    // Text that is blank or only a comment compiles without error but yields no statement.
    if (!stmt)
        throw SqlError(QStringLiteral("empty statement"));
    // Anything after the first statement must be blank: one statement per call.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw SqlError(QStringLiteral("only one statement may be run at a time"));
    }
    // With 128 statements cached, the next new text finalizes all of them and starts again with
    // one. No StatementUse may still hold a cached statement on this connection at that point.
    if (connection.statements.size() >= kStatementCacheLimit) {
        for (sqlite3_stmt *old : std::as_const(connection.statements))
            sqlite3_finalize(old);
        connection.statements.clear();
    }
    connection.statements.insert(sql, stmt);
    return stmt;
}

void SqlBridge::closeConnection(Connection &connection)
{
    // Statements go first: sqlite3_close_v2() keeps a connection alive in the background for as
    // long as it has unfinalized statements.
    for (sqlite3_stmt *stmt : std::as_const(connection.statements))
        sqlite3_finalize(stmt);
    connection.statements.clear();
    sqlite3_close_v2(connection.db);
    connection.db = nullptr;
}

SqlExecuteResult SqlBridge::execute(const QString &address, const QString &sql, const QVariantList &params)
{
    Connection &conn = connection(address);
    sqlite3 *db = conn.db;
    StatementUse stmt(prepared(conn, sql));
    bindAll(db, stmt.get(), params);
    int rc;
    // Rows are discarded, but stepping must go on until SQLITE_DONE for the statement to complete.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw SqlError(lastError(db));
    // Both numbers are kept by the connection, not the statement. After something like CREATE
    // TABLE they still describe an earlier write.
    return {qint64(sqlite3_changes64(db)), qint64(sqlite3_last_insert_rowid(db))};
}

QList<QVariantMap> SqlBridge::select(const QString &address, const QString &sql, const QVariantList &params)
{
    Connection &conn = connection(address);
    sqlite3 *db = conn.db;
    StatementUse stmt(prepared(conn, sql));
    bindAll(db, stmt.get(), params);
    const int columns = sqlite3_column_count(stmt.get());
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt.get(), c));

    QList<QVariantMap> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantMap row;
        // Rows are maps sorted by column name, so the order of the SELECT is lost. Two columns
        // with the same name leave only the later value; a join needs aliases to keep both.
        for (int c = 0; c < columns; ++c)
            row.insert(names.at(c), columnValue(stmt.get(), c));
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw SqlError(lastError(db));
    return rows;
}

void SqlBridge::close(const QString &address)
{
    if (address.isEmpty()) {
        // The destructor comes this way too, through the default empty address.
        for (Connection &conn : m_connections)
            closeConnection(conn);
        m_connections.clear();
        return;
    }
    const auto it = m_connections.find(address);
    if (it == m_connections.end())
        return;
    closeConnection(it.value());
    m_connections.erase(it);
}

} // namespace tendaro
