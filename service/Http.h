#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tendaro::service {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A refusal that ends a request: becomes {"error": {code, message, details}}.
class HttpError : public std::exception
{
public:
    HttpError(int status, QString code, QString message, QJsonObject details = {})
        : status(status), code(std::move(code)), message(std::move(message)), details(std::move(details))
    {
    }
    const char *what() const noexcept override { return "http error"; }

    int status;
    QString code;
    QString message;
    QJsonObject details;
    HeaderList headers;
};

[[noreturn]] void fail(int status, const QString &code, const QString &message, const QJsonObject &details = {});
[[noreturn]] void notFound(const QString &what);
[[noreturn]] void conflict(const QString &message, const QString &code = QStringLiteral("CONFLICT"));

struct Offload;

struct Reply
{
    int status = 200;
    QJsonObject body;
    HeaderList headers;
    // Set when the handler still has slow work to do; see offload().
    std::shared_ptr<Offload> later;
    // An answer that is not JSON (an export): these bytes as they are, of this type.
    QByteArray contentType = {};
    QByteArray content = {};
};

// Work too slow for the service's thread (hashing a password, reading a
// workbook). `work` runs on a worker thread and must touch neither the
// database nor the service's state; `then` runs back on the service's thread,
// in a transaction of its own for a change, and makes the answer. What they
// share, they share through captured pointers.
struct Offload
{
    std::function<void()> work;
    std::function<Reply()> then;
};

Reply offload(std::function<void()> work, std::function<Reply()> then);

Reply ok(const QJsonValue &data, int status = 200);
Reply created(const QJsonValue &data);
// For calls whose answer the terminal ignores.
Reply done(const QString &detail);
Reply errorReply(const HttpError &error);

struct Caller
{
    QString userId;
    QString sessionId;
    QString phone;
    QString fullName;
};

struct Membership
{
    QString businessId;
    QString memberId;
    QString role;
    QSet<QString> permissions;
};

class Context
{
public:
    QString method;
    QStringList segments;
    QHash<QString, QString> params;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QHostAddress peer; // the client's address
    qint64 maxJsonBytes = 1024 * 1024;

    std::optional<Caller> caller;
    std::optional<Membership> member;

    QString header(const QByteArray &name) const { return QString::fromUtf8(headers.value(name.toLower())); }
    QString queryValue(const QString &name) const;
    bool queryFlag(const QString &name) const;
    QString param(const QString &name) const { return params.value(name); }

    // The body as a JSON object; a body that is empty counts as {}.
    const QJsonObject &json();

    const QString &userId() const { return caller->userId; }
    const QString &businessId() const { return member->businessId; }
    bool can(const QString &permission) const { return member && member->permissions.contains(permission); }
    void require(const QString &permission) const;

private:
    std::optional<QJsonObject> m_json;
};

// Reads and checks request fields, collecting one message per bad field.
class Fields
{
public:
    explicit Fields(const QJsonObject &object) : m_object(object) {}

    bool has(const QString &key) const { return m_object.contains(key) && !m_object.value(key).isNull(); }
    QString text(const QString &key, bool required = false, int maxLength = 500);
    std::optional<QString> optionalText(const QString &key, int maxLength = 500);
    qint64 money(const QString &key, bool required = false, qint64 fallback = 0, bool allowNegative = false);
    std::optional<qint64> optionalMoney(const QString &key, bool allowNegative = false);
    double number(const QString &key, bool required = false, double fallback = 0, bool allowNegative = false);
    std::optional<double> optionalNumber(const QString &key, bool allowNegative = false);
    bool boolean(const QString &key, bool fallback = false);
    std::optional<bool> optionalBoolean(const QString &key);
    // A VAT band letter, A to E in either case, given back in capitals;
    // nothing when absent or blank, so the caller's default applies.
    std::optional<QString> optionalVatBand(const QString &key);
    QJsonArray list(const QString &key, bool required = false);
    // An identifier: text or a whole number, given as text.
    QString id(const QString &key, bool required = false);

    void error(const QString &key, const QString &message);
    bool hasErrors() const { return !m_details.isEmpty(); }
    // "key: message" of the first bad field, for a list's entry.
    QString firstError() const;
    // Throws the 400 answer when any field was bad.
    void check() const;

private:
    QJsonObject m_object;
    QJsonObject m_details;
};

// The largest figure the service takes for any amount of money (one billion
// shillings, here in cents) and for any quantity. A sale line's total and a
// sale's total are held to the same amount, so that no sum the service keeps
// or reports can overflow.
constexpr qint64 kMaxAmountCents = 100'000'000'000;
constexpr double kMaxQuantity = 1'000'000;

// Whole cents from a computed figure, rounded, and clamped where it would not
// fit; and a sum that stops at the ends of the range instead of wrapping.
qint64 clampCents(double cents);
qint64 addCents(qint64 a, qint64 b);
qint64 subtractCents(qint64 a, qint64 b);

// Money travels as decimal text; inside the service it is whole cents.
QString formatMoney(qint64 cents);
std::optional<qint64> parseMoney(const QJsonValue &value);
std::optional<double> parseNumber(const QJsonValue &value);

QJsonValue jsonValue(const QVariant &value);
QJsonObject jsonObject(const QVariantMap &row);
bool isNull(const QVariant &value);

struct PageRequest
{
    int page = 1;
    int pageSize = 25;
    int offset() const { return (page - 1) * pageSize; }
};

PageRequest pageRequest(const Context &context, int defaultSize = 25);
QJsonObject pageMeta(const PageRequest &request, qint64 total);
Reply pageReply(const QJsonArray &rows, const PageRequest &request, qint64 total);

// An ORDER BY clause from the caller's "ordering" keys, using only the given
// column expressions; unknown keys fall back to the default order.
QString orderClause(const QString &ordering, const QHash<QString, QString> &columns, const QString &fallback);

// Adds " AND (...)" for every search word to `where`, matching any of the
// given expressions, and appends the words to params.
void addSearch(QString &where, QVariantList &params, const QString &search, const QStringList &expressions);

} // namespace tendaro::service
