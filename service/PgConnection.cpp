/*
 * Runs SQL on one PostgreSQL connection through libpq and turns results into Qt values. Parameters
 * travel as text and results come back as text, converted by the column's type. Both exec and rows
 * go through run, which prepares each statement text once and reuses it, while command sends plain
 * text without parameters. All failures end in fail, which frees the result, sorts the error by
 * its SQLSTATE and throws, so the code after a check can rely on a good result. Each successful
 * PGresult must be cleared by whoever received it.
 */
#include "SqlConnection.h"

#include <libpq-fe.h>

#include <QLocale>

#include <vector>

namespace tendaro::service {

namespace {

// Prepared statements kept per connection; text beyond this runs unprepared.
constexpr qsizetype kPreparedLimit = 256;

// Type ids from PostgreSQL's catalogue (pg_type.h).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// Booleans become 1 or 0, a form PostgreSQL reads for boolean and integer columns alike. Unsigned
// 64-bit values have their own case because toLongLong cannot hold those above 2^63 - 1. Doubles
// use the shortest text that reads back as the same number, so 0.1 is sent as "0.1".
QByteArray textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString().toUtf8();
    }
}

// Booleans come back as integers 1 or 0, so callers compare with 0. Numeric columns pass through
// double and keep only its precision, about 15 digits.
QVariant valueOf(const PGresult *result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    const char *text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray(text).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(QByteArray(text).toDouble());
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

} // namespace

PgConnection::PgConnection(const QString &connection)
{
    // Defaults first: what the connection string names wins. A database that
    // stops answering fails the statement instead of holding it for ever.
    const QByteArray target = connection.toUtf8();
    const char *const keys[] = {"connect_timeout", "application_name", "keepalives_idle", "keepalives_interval",
                                "keepalives_count", "tcp_user_timeout", "options", "dbname", nullptr};
    const char *const values[] = {"5", "tendaro-service", "30", "10", "3", "15000", "-c statement_timeout=60000",
                                  target.constData(), nullptr};
    // The final 1 lets dbname hold a whole connection string, expanded at its place in the list;
    // it stands last so that its settings replace the earlier ones. A string with its own options
    // replaces the whole default, statement timeout included.
    m_connection = PQconnectdbParams(keys, values, 1);
    // The message is copied before PQfinish frees it. The handle must be released here because a
    // constructor that throws gets no destructor call.
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        const QString message = m_connection ? QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()
                                             : QStringLiteral("out of memory");
        PQfinish(m_connection);
        m_connection = nullptr;
        throw DatabaseError(DatabaseError::Unavailable, QStringLiteral("could not connect to the database: %1").arg(message));
    }
    // The service's own notices (an index that already exists) are not news.
    PQsetNoticeProcessor(m_connection, [](void *, const char *) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(m_connection); }

// Parses without connecting. False means either no password or an unreadable string; only the
// second writes to error. An empty password counts as none, and one taken from the environment or
// a password file is not seen.
bool PgConnection::namesPassword(const QString &connection, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &message);
    if (!options) {
        if (error)
            *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("not a connection string");
        PQfreemem(message);
        return false;
    }
    bool named = false;
    for (PQconninfoOption *option = options; option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            named = true;
    PQconninfoFree(options);
    return named;
}

// Takes over the result, which may be null, and never returns. Message and state are copied out
// before PQclear frees them.
void PgConnection::fail(PGresult *result)
{
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection)).trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    PQclear(result);
    DatabaseError::Kind kind = DatabaseError::Other;
    // Class 08 covers connection failures and the 57P codes a server shutting down, crashed or
    // still starting. Further down, 23505 is a duplicate key, 40001 a serialization failure and
    // 40P01 a deadlock.
    if (PQstatus(m_connection) != CONNECTION_OK || state.startsWith("08") || state == "57P01" || state == "57P02"
        || state == "57P03") {
        m_broken = true;
        kind = DatabaseError::Unavailable;
    } else if (state == "0A000") {
        // A kept statement whose table another process changed: start afresh.
        m_broken = true;
        kind = DatabaseError::Unavailable;
    } else if (state == "23505" || state == "40001" || state == "40P01") {
        kind = DatabaseError::Conflict;
    }
    throw DatabaseError(kind, message);
}

// Hands the result to the caller, who must clear it. texts owns the bytes that values points to,
// so both must live until libpq has returned.
PGresult *PgConnection::run(const QString &sql, const QVariantList &params)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(params.size()));
    for (const QVariant &param : params) {
        // A null pointer is how libpq marks SQL NULL; an empty string goes as a real, empty text.
        const bool null = !param.isValid() || param.isNull() || param.typeId() == QMetaType::Nullptr;
        texts.push_back(null ? QByteArray() : textOf(param));
        values.push_back(null ? nullptr : texts.back().constData());
    }
    const int count = int(values.size());
    PGresult *result = nullptr;
    auto prepared = m_prepared.constFind(sql);
    // Names run t1, t2 and so on from the cache size, which only grows, so none repeats. The entry
    // is stored only after the server accepts the statement. The 257th distinct text skips this
    // and is parsed on every run.
    if (prepared == m_prepared.constEnd() && m_prepared.size() < kPreparedLimit) {
        const QByteArray name = "t" + QByteArray::number(m_prepared.size() + 1);
        PGresult *made = PQprepare(m_connection, name.constData(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(made) != PGRES_COMMAND_OK)
            fail(made);
        PQclear(made);
        prepared = m_prepared.insert(sql, name);
    }
    if (prepared != m_prepared.constEnd())
        result = PQexecPrepared(m_connection, prepared->constData(), count, values.data(), nullptr, nullptr, 0);
    else
        result = PQexecParams(m_connection, sql.toUtf8().constData(), count, nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    return result;
}

SqlExecuteResult PgConnection::exec(const QString &sql, const QVariantList &params)
{
    PGresult *result = run(sql, params);
    SqlExecuteResult outcome;
    // PQcmdTuples gives an empty string for commands without a row count, which reads as 0.
    outcome.rowsAffected = QByteArray(PQcmdTuples(result)).toLongLong();
    PQclear(result);
    return outcome;
}

QList<QVariantMap> PgConnection::rows(const QString &sql, const QVariantList &params)
{
    PGresult *result = run(sql, params);
    QList<QVariantMap> list;
    const int columns = PQnfields(result);
    QStringList names;
    for (int column = 0; column < columns; ++column)
        names << QString::fromUtf8(PQfname(result, column));
    const int count = PQntuples(result);
    list.reserve(count);
    for (int row = 0; row < count; ++row) {
        QVariantMap map;
        // Columns are keyed by name, so of two with the same name the later one wins; joins need
        // aliases.
        for (int column = 0; column < columns; ++column)
            map.insert(names.at(column), valueOf(result, row, column));
        list.append(std::move(map));
    }
    PQclear(result);
    return list;
}

// Uses the simple protocol, so one string may hold several statements separated by semicolons.
// Nothing is cached and result rows are dropped.
void PgConnection::command(const QString &sql)
{
    PGresult *result = PQexec(m_connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    PQclear(result);
}

} // namespace tendaro::service
