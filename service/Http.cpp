#include "Http.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <QtNumeric>

#include <cmath>
#include <limits>

namespace tendaro::service {

namespace {

// A number that failed to read only for its size.
bool tooLargeNumber(const QJsonValue &value)
{
    // parseNumber refuses a JSON number only when it is not finite or lies beyond 1e12, so its
    // size is the sole reason left. A string counts when it still converts, as "5e12" does and
    // "abc" does not.
    if (value.isDouble())
        return true;
    bool ok = false;
    if (value.isString())
        value.toString().trimmed().toDouble(&ok);
    return ok;
}

// parseMoney reads at most 15 whole digits, so 16 or more mean a well-formed amount that is too
// big. A JSON number that failed there can only have failed for its size.
bool tooLongAmount(const QJsonValue &value)
{
    static const QRegularExpression digits(QStringLiteral("^-?\\d{16,}(?:\\.\\d*)?$"));
    return value.isDouble() || (value.isString() && digits.match(value.toString().trimmed()).hasMatch());
}

// JSON forbids raw control characters inside strings; Qt's reader lets them in.
bool rawControlInString(const QByteArray &json)
{
    // Bytes can be scanned singly because no byte of a multi-byte UTF-8 character equals a quote
    // or a backslash. Outside strings control characters pass, since line breaks and tabs are
    // legal there.
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        // Without the unsigned cast, UTF-8 bytes above 0x7F could be negative where char is signed
        // and would pass for control characters.
        const auto byte = static_cast<unsigned char>(json.at(i));
        if (!inString) {
            inString = byte == '"';
        } else if (byte == '\\') {
            // Skipping the next byte keeps an escaped quote from ending the string early.
            ++i; // the escaped character, whatever it is
        } else if (byte == '"') {
            inString = false;
        } else if (byte < 0x20) {
            return true;
        }
    }
    return false;
}

} // namespace

// Always leaves by exception, and so do notFound and conflict, which go through it. Callers rely
// on that and put no return after the call.
void fail(int status, const QString &code, const QString &message, const QJsonObject &details)
{
    throw HttpError(status, code, message, details);
}

void notFound(const QString &what)
{
    fail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("%1 not found.").arg(what));
}

void conflict(const QString &message, const QString &code) { fail(409, code, message); }

// Successful payloads sit under "data" and errorReply uses "error", so a client can tell them
// apart by key.
Reply ok(const QJsonValue &data, int status)
{
    Reply reply;
    reply.status = status;
    reply.body.insert(QStringLiteral("data"), data);
    return reply;
}

Reply created(const QJsonValue &data) { return ok(data, 201); }

// The work callable returns nothing, so whatever it computes must reach the second callable
// through state they share. That state has to stay alive until both have run.
Reply offload(std::function<void()> work, std::function<Reply()> then)
{
    Reply reply;
    reply.later = std::make_shared<Offload>(Offload{std::move(work), std::move(then)});
    return reply;
}

Reply done(const QString &detail)
{
    return ok(QJsonObject{{QStringLiteral("detail"), detail}});
}

Reply errorReply(const HttpError &error)
{
    Reply reply;
    reply.status = error.status;
    reply.body.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), error.code},
                                                           {QStringLiteral("message"), error.message},
                                                           {QStringLiteral("details"), error.details}});
    reply.headers = error.headers;
    return reply;
}

// A missing parameter and a blank one both come back empty. QUrlQuery leaves a plus sign as it is,
// so a space has to arrive as %20.
QString Context::queryValue(const QString &name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
}

bool Context::queryFlag(const QString &name) const
{
    const QString value = queryValue(name).toLower();
    return value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes");
}

// Parses on the first call and then returns the stored object, so handlers may call it repeatedly.
// The reference points into this context and must not outlive it. A failed parse stores nothing,
// so a later call throws again.
const QJsonObject &Context::json()
{
    if (m_json)
        return *m_json;
    // The size test comes before the parse, so an oversized body costs no parsing.
    if (body.size() > maxJsonBytes)
        fail(413, QStringLiteral("PAYLOAD_TOO_LARGE"), QStringLiteral("The request body is too large."));
    // An empty body counts as an empty object; missing fields are then reported by name rather
    // than as broken JSON.
    if (body.trimmed().isEmpty()) {
        m_json = QJsonObject();
        return *m_json;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || rawControlInString(body))
        fail(400, QStringLiteral("INVALID_JSON"), QStringLiteral("The request body is not valid JSON."));
    if (!document.isObject())
        fail(400, QStringLiteral("INVALID_JSON"), QStringLiteral("The request body must be a JSON object."));
    m_json = document.object();
    return *m_json;
}

void Context::require(const QString &permission) const
{
    if (!can(permission))
        fail(403, QStringLiteral("PERMISSION_DENIED"),
             QStringLiteral("You do not have permission to do this (%1).").arg(permission));
}

// Missing and null are treated alike. Numbers are accepted and written with up to 15 significant
// digits, so 712345678 becomes "712345678". Text that is too long is noted as an error but still
// returned, so the result counts only once check has passed.
QString Fields::text(const QString &key, bool required, int maxLength)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            error(key, QStringLiteral("This field is required."));
        return {};
    }
    QString text;
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 15);
    else {
        error(key, QStringLiteral("Must be text."));
        return {};
    }
    if (required && text.isEmpty())
        error(key, QStringLiteral("This field may not be blank."));
    else if (text.size() > maxLength)
        error(key, QStringLiteral("Use at most %1 characters.").arg(maxLength));
    return text;
}

// Lets an update tell "not sent" (nullopt) from "sent as null" (an empty string).
std::optional<QString> Fields::optionalText(const QString &key, int maxLength)
{
    if (!m_object.contains(key))
        return std::nullopt;
    if (m_object.value(key).isNull())
        return QString();
    return text(key, false, maxLength);
}

// A value that cannot be read also yields the fallback, with the error noted; only check separates
// that from a field that was left out.
qint64 Fields::money(const QString &key, bool required, qint64 fallback, bool allowNegative)
{
    if (!has(key)) {
        if (required)
            error(key, QStringLiteral("This field is required."));
        return fallback;
    }
    return optionalMoney(key, allowNegative).value_or(fallback);
}

std::optional<qint64> Fields::optionalMoney(const QString &key, bool allowNegative)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    const auto cents = parseMoney(value);
    const QString limit = allowNegative ? QStringLiteral("Must be between -%1 and %1.").arg(formatMoney(kMaxAmountCents))
                                        : QStringLiteral("Must be at most %1.").arg(formatMoney(kMaxAmountCents));
    if (!cents) {
        // A number too long to read is still named by its limit.
        error(key, tooLongAmount(value) ? limit : QStringLiteral("Enter an amount, e.g. 120.50."));
        return std::nullopt;
    }
    // Tested before the range, so a large negative amount is told about its sign and not about the
    // upper limit.
    if (!allowNegative && *cents < 0) {
        error(key, QStringLiteral("Must not be negative."));
        return std::nullopt;
    }
    if (*cents > kMaxAmountCents || *cents < -kMaxAmountCents) {
        error(key, limit);
        return std::nullopt;
    }
    return cents;
}

double Fields::number(const QString &key, bool required, double fallback, bool allowNegative)
{
    if (!has(key)) {
        if (required)
            error(key, QStringLiteral("This field is required."));
        return fallback;
    }
    return optionalNumber(key, allowNegative).value_or(fallback);
}

// Two bounds apply: parseNumber refuses anything beyond 1e12, then kMaxQuantity is checked here.
// Both cases give the same limit message. An absent field gives nullopt without an error.
std::optional<double> Fields::optionalNumber(const QString &key, bool allowNegative)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue raw = m_object.value(key);
    const auto value = parseNumber(raw);
    const QString quantity = QString::number(kMaxQuantity, 'f', 0);
    const QString limit = allowNegative ? QStringLiteral("Must be between -%1 and %1.").arg(quantity)
                                        : QStringLiteral("Must be at most %1.").arg(quantity);
    if (!value) {
        error(key, tooLargeNumber(raw) ? limit : QStringLiteral("Must be a number."));
        return std::nullopt;
    }
    if (!allowNegative && *value < 0) {
        error(key, QStringLiteral("Must not be negative."));
        return std::nullopt;
    }
    if (std::abs(*value) > kMaxQuantity) {
        error(key, limit);
        return std::nullopt;
    }
    return value;
}

bool Fields::boolean(const QString &key, bool fallback) { return optionalBoolean(key).value_or(fallback); }

std::optional<QString> Fields::optionalVatBand(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    const QString band = value.isString() ? value.toString().trimmed().toUpper() : QString();
    if (value.isString() && band.isEmpty())
        return std::nullopt;
    if (band.size() != 1 || band[0] < QLatin1Char('A') || band[0] > QLatin1Char('E')) {
        error(key, QStringLiteral("The VAT band must be one of A, B, C, D, E."));
        return std::nullopt;
    }
    return band;
}

// Accepts JSON booleans, numbers (zero is false, others true) and a few words. An empty string
// means false, while "yes" is an error here although queryFlag takes it.
std::optional<bool> Fields::optionalBoolean(const QString &key)
{
    if (!has(key))
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0") || text.isEmpty())
            return false;
    }
    error(key, QStringLiteral("Must be true or false."));
    return std::nullopt;
}

// Only the list itself is checked; its elements reach the caller unchecked.
QJsonArray Fields::list(const QString &key, bool required)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            error(key, QStringLiteral("This field is required."));
        return {};
    }
    if (!value.isArray()) {
        error(key, QStringLiteral("Must be a list."));
        return {};
    }
    return value.toArray();
}

// Identifiers may come as text or as a number, so 42 and "42" both give "42". Blank text counts as
// missing, and text past 200 characters is cut without an error.
QString Fields::id(const QString &key, bool required)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty())) {
        if (required)
            error(key, QStringLiteral("This field is required."));
        return {};
    }
    if (value.isString())
        return value.toString().trimmed().left(200);
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return QString::number(qint64(value.toDouble()));
    error(key, QStringLiteral("Must be an identifier."));
    return {};
}

// The first message for a key wins, so a later check on the same field cannot replace it.
void Fields::error(const QString &key, const QString &message)
{
    if (!m_details.contains(key))
        m_details.insert(key, message);
}

// QJsonObject keeps its keys sorted, so "first" means first by key name and not the field read
// first.
QString Fields::firstError() const
{
    if (m_details.isEmpty())
        return {};
    return m_details.begin().key() + QStringLiteral(": ") + m_details.begin().value().toString();
}

// Call it after the last read and before any write. It throws one 400 that carries the messages of
// all failed fields, with the first by key as the headline.
void Fields::check() const
{
    if (!m_details.isEmpty())
        fail(400, QStringLiteral("VALIDATION_ERROR"), m_details.begin().value().toString(), m_details);
}

qint64 clampCents(double cents)
{
    constexpr double kEdge = 9.0e18; // inside the range of qint64, with room to round
    // NaN has no place in an ordering, so it has to be handled before the clamp. Infinities need
    // no such step and end at the edges.
    if (std::isnan(cents))
        return 0;
    return std::llround(qBound(-kEdge, cents, kEdge));
}

// Overflow needs two operands of the same sign, so the sign of b alone tells which end was passed:
// the maximum plus 1 stays at the maximum.
qint64 addCents(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Mirrors addCents with the sign turned round: taking away a negative b pushes the result up, so
// that overflow ends at the maximum.
qint64 subtractCents(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (qSubOverflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

// The sign is split off first, because dividing -5 by 100 gives 0 and would lose it. Here -5
// becomes "-0.05", with the cents padded to two digits.
QString formatMoney(qint64 cents)
{
    const bool negative = cents < 0;
    // Unsigned negation: the smallest qint64 has no positive twin.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// JSON numbers are scaled by 100 and rounded, so 120.5 gives 12050. Strings are read digit by
// digit and never pass through a double, so their cents stay exact.
std::optional<qint64> parseMoney(const QJsonValue &value)
{
    constexpr double kLimit = 1e17; // cents; the callers hold amounts to far less
    if (value.isDouble()) {
        const double cents = std::round(value.toDouble() * 100.0);
        // This bound also keeps the cast below within the range of qint64.
        if (!std::isfinite(cents) || std::abs(cents) > kLimit)
            return std::nullopt;
        return qint64(cents);
    }
    if (!value.isString())
        return std::nullopt;
    // Accepts "5" and "5." but not ".5", "+5" or "1e3". The cap of 15 digits keeps the
    // multiplication by 100 within qint64.
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d{1,15})(?:\\.(\\d*))?$"));
    const auto match = pattern.match(value.toString().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 cents = match.captured(2).toLongLong() * 100;
    const QString fraction = match.captured(3);
    if (!fraction.isEmpty()) {
        // Round half up on the third decimal, as the terminal's formatMoney does.
        const QString padded = (fraction + QStringLiteral("000")).left(3);
        // For "12.345" this adds 34 + 1 to 1200, giving 1235. A carry reaches the whole part by
        // itself: "0.995" gives 99 + 1 = 100. Digits after the third are ignored.
        cents += padded.left(2).toInt() + (padded.at(2).digitValue() >= 5 ? 1 : 0);
    }
    if (double(cents) > kLimit)
        return std::nullopt;
    // The sign goes on last, so negative amounts round away from zero: "-12.345" gives -1235.
    return match.captured(1).isEmpty() ? cents : -cents;
}

std::optional<double> parseNumber(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else
        return std::nullopt;
    // Qt converts texts such as "nan" and "inf" successfully, so a good conversion does not yet
    // mean a finite number.
    if (!std::isfinite(number) || std::abs(number) > 1e12)
        return std::nullopt;
    return number;
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr;
}

QJsonValue jsonValue(const QVariant &value)
{
    // Has to come before the switch: a typed null would otherwise go out as 0, false or an empty
    // string.
    if (isNull(value))
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        // Integers travel as doubles, which hold them exactly up to 2^53.
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool();
    default:
        return value.toString();
    }
}

QJsonObject jsonObject(const QVariantMap &row)
{
    QJsonObject object;
    for (auto it = row.begin(); it != row.end(); ++it)
        object.insert(it.key(), jsonValue(it.value()));
    return object;
}

// Bad paging input never fails the request: missing, non-numeric, zero or negative values fall
// back to page 1 and the default size. Page 1000000 and 200 rows are the caps, and their product
// of 200,000,000 fits a 32-bit int.
PageRequest pageRequest(const Context &context, int defaultSize)
{
    PageRequest request;
    bool ok = false;
    const int page = context.queryValue(QStringLiteral("page")).toInt(&ok);
    request.page = ok && page > 0 ? qMin(page, 1000000) : 1;
    const int size = context.queryValue(QStringLiteral("page_size")).toInt(&ok);
    request.pageSize = ok && size > 0 ? qMin(size, 200) : defaultSize;
    return request;
}

QJsonObject pageMeta(const PageRequest &request, qint64 total)
{
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. At offset 20, has_next is
    // true because 20 + 20 < 41.
    const qint64 pages = total == 0 ? 0 : (total + request.pageSize - 1) / request.pageSize;
    return QJsonObject{{QStringLiteral("page"), request.page},
                       {QStringLiteral("page_size"), request.pageSize},
                       {QStringLiteral("total"), double(total)},
                       {QStringLiteral("total_pages"), double(pages)},
                       {QStringLiteral("has_next"), qint64(request.offset()) + request.pageSize < total},
                       {QStringLiteral("has_previous"), request.page > 1}};
}

Reply pageReply(const QJsonArray &rows, const PageRequest &request, qint64 total)
{
    Reply reply = ok(rows);
    reply.body.insert(QStringLiteral("meta"), pageMeta(request, total));
    return reply;
}

// Only texts from the column map and the fallback enter the SQL, never the request's own words. A
// key with a leading minus sorts descending: "-amount,title" puts amount descending, then title
// ascending, then the fallback.
QString orderClause(const QString &ordering, const QHash<QString, QString> &columns, const QString &fallback)
{
    QStringList parts;
    for (QString key : ordering.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        key = key.trimmed();
        const bool descending = key.startsWith(QLatin1Char('-'));
        if (descending)
            key = key.mid(1);
        const auto column = columns.constFind(key);
        // One unknown key drops the whole requested order, including keys already accepted.
        if (column == columns.constEnd())
            return QStringLiteral(" ORDER BY ") + fallback;
        parts << *column + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    if (parts.isEmpty())
        return QStringLiteral(" ORDER BY ") + fallback;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", ")) + QStringLiteral(", ") + fallback;
}

// Every word must match, each in at least one of the expressions. The added text starts with AND,
// so the caller's text must already hold a WHERE condition. A blank search adds nothing, and words
// after the eighth are ignored.
void addSearch(QString &where, QVariantList &params, const QString &search, const QStringList &expressions)
{
    const QStringList words = search.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString word : words.mid(0, 8)) {
        // The backslash is doubled first; done later, it would also double the ones put before %
        // and _. The word 50% becomes the pattern %50\%%, which looks for a literal percent sign.
        word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        params << QStringLiteral("%") + word + QStringLiteral("%");
        // Read after the append, so the number matches the value just added. All expressions share
        // this one placeholder, so each word is bound once.
        const QString placeholder = QStringLiteral("$%1").arg(params.size());
        QStringList alternatives;
        for (const QString &expression : expressions)
            alternatives << QStringLiteral("lower(coalesce(%1, '')) LIKE %2 ESCAPE '\\'").arg(expression, placeholder);
        where += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
}

} // namespace tendaro::service
