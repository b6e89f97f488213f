#include "ListHelpers.h"

#include "Locales.h"

#include <QCollator>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace tendaro {

namespace {

QCollator &textCollator()
{
    // QCollator is not safe to share across threads; one per thread, built once.
    thread_local QCollator collator = [] {
        QCollator c(englishLocale());
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The collator tells "é" from "e" even when told to ignore case, so accents
// are taken off first: decompose, then drop the combining marks.
QString withoutAccents(const QString &text)
{
    // Pure ASCII has no accents to remove, so the common case avoids the normalising and the copy.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain)
        return text;
    // Form D splits "é" into "e" and a separate accent, which the loop then leaves out.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result;
}

// Goes by the stored type alone: the text "10" is not a number here, and neither is a boolean, so
// both sort as text.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

int toInt(double value)
{
    // Casting NaN or infinity to int is undefined behaviour, so they become 0.
    return std::isfinite(value) ? int(value) : 0;
}

} // namespace

namespace detail {

QStringList searchWords(const QString &search)
{
    QStringList words;
    const QString lower = search.toLower();
    qsizetype start = -1;
    // Runs one step past the end, where blank is true, so that a word ending the text is closed
    // too. The size test comes first and keeps lower[i] in range.
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        const bool blank = i == lower.size() || lower[i].isSpace();
        if (blank && start >= 0) {
            words.append(lower.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}

// The words may occur in any order and inside longer words. With no words every text matches, so a
// blank search keeps all rows.
bool matchesWords(const QString &text, const QStringList &words)
{
    // Case-insensitive search instead of lower-casing every row's text: the
    // same answer for shop texts without a copy per row.
    return std::all_of(
        words.begin(), words.end(), [&](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
}

SortValue::SortValue(const QVariant &value)
{
    // Null values, NaN and empty text leave the constructor before m_kind is set, so they share
    // the kind of a fresh SortValue.
    if (!value.isValid() || value.isNull())
        return;
    if (isNumber(value)) {
        m_number = value.toDouble();
        if (!std::isnan(m_number))
            m_kind = Kind::Number;
        return;
    }
    m_text = value.toString();
    if (m_text.isEmpty())
        return;
    m_kind = Kind::Text;
}

int SortValue::compare(const SortValue &other) const
{
    const bool empty = m_kind == Kind::Empty;
    const bool otherEmpty = other.m_kind == Kind::Empty;
    // Empty values come after all others, and two of them are equal.
    if (empty || otherEmpty)
        return empty == otherEmpty ? 0 : (empty ? 1 : -1);
    if (m_kind == Kind::Number && other.m_kind == Kind::Number)
        return m_number < other.m_number ? -1 : (m_number > other.m_number ? 1 : 0);

    // Equal texts are settled here without building collation keys, the costly part of a
    // comparison.
    if (m_kind == Kind::Text && other.m_kind == Kind::Text && m_text == other.m_text)
        return 0;
    // Also serves a number against a text, with the number compared in its text form: 10 comes
    // after "9 kg" thanks to the numeric mode.
    const int result = textKey().compare(other.textKey());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

const QCollatorSortKey &SortValue::textKey() const
{
    // Built at the first need and kept, so a SortValue compared many times in one sort pays for
    // its key once.
    if (!m_key)
        m_key = textCollator().sortKey(withoutAccents(m_kind == Kind::Text ? m_text : toText(m_number)));
    return *m_key;
}

QList<OrderKey> parseOrdering(const QString &ordering)
{
    QList<OrderKey> keys;
    // "-created_at, name" gives created_at marked true for the leading minus, then name marked
    // false; empty parts are dropped.
    for (const QString &part : ordering.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char('-')))
            keys.append({trimmed.mid(1), true});
        else
            keys.append({trimmed, false});
    }
    return keys;
}

PageSlice pageSlice(const ListQuery &query, qsizetype total)
{
    PageSlice slice;
    // Neither page nor size asked for: the whole list is one page, or zero pages when it is empty.
    if (query.page == 0 && query.pageSize == 0) {
        slice.meta = {1, int(total), int(total), total > 0 ? 1 : 0, false, false};
        slice.count = total;
        return slice;
    }
    // A size of 0 becomes the default 25, 500 is cut to 200 and a negative one is raised to 1.
    const int size = std::clamp(query.pageSize == 0 ? kDefaultPageSize : query.pageSize, 1, kMaxPageSize);
    const int page = std::max(query.page == 0 ? 1 : query.page, 1);
    // Widened before multiplying so that a high page number does not overflow int. Page 3 of 60
    // rows at size 25 has offset 50, three pages in total, no next page and a count of 10.
    const qsizetype offset = qsizetype(page - 1) * size;
    slice.meta.page = page;
    slice.meta.page_size = size;
    slice.meta.total = int(total);
    slice.meta.total_pages = int((total + size - 1) / size);
    slice.meta.has_next = offset + size < total;
    slice.meta.has_previous = page > 1;
    // A page past the end gets the offset total and so a count of 0, never a negative one.
    slice.offset = std::min(offset, total);
    slice.count = std::min<qsizetype>(size, total - slice.offset);
    return slice;
}

} // namespace detail

bool matchesSearch(const QString &text, const QString &search)
{
    return detail::matchesWords(text, detail::searchWords(search));
}

// Builds both values anew on each call, so a long sort does better to keep its own SortValues and
// reuse their keys.
int compareValues(const QVariant &a, const QVariant &b)
{
    return detail::SortValue(a).compare(detail::SortValue(b));
}

PageMeta emptyPageMeta(int pageSize)
{
    return {1, pageSize, 0, 0, false, false};
}

QList<QPair<QString, QString>> listQueryParameters(const ListQuery &query)
{
    QList<QPair<QString, QString>> parameters;
    // 0 means not set, and the parameter is then left out.
    if (query.page != 0)
        parameters.append({QStringLiteral("page"), QString::number(query.page)});
    if (query.pageSize != 0)
        parameters.append({QStringLiteral("page_size"), QString::number(std::min(query.pageSize, kMaxPageSize))});
    const QString search = query.search.trimmed();
    if (!search.isEmpty())
        parameters.append({QStringLiteral("search"), search});
    if (!query.ordering.isEmpty())
        parameters.append({QStringLiteral("ordering"), query.ordering});
    for (auto it = query.filters.begin(); it != query.filters.end(); ++it) {
        const QJsonValue value = it.value();
        // A false filter is dropped just like an empty one, so a flag can only narrow the list
        // when true. The number 0 is still sent.
        const bool unset = value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty())
            || (value.isBool() && !value.toBool());
        if (!unset)
            parameters.append({it.key(), toText(value)});
    }
    return parameters;
}

PageMeta pageMetaFromBody(const QJsonValue &body, const ListQuery &query, qsizetype rowCount)
{
    // toObject gives an empty object for anything else, so an answer without `meta` falls through
    // to the defaults below.
    const QJsonObject meta = body.toObject().value(QLatin1String("meta")).toObject();
    const auto given = [&](const char *key) {
        const QJsonValue value = meta.value(QLatin1String(key));
        // Null counts as absent, so that value_or and the tests below move on to their fallbacks.
        return value.isUndefined() || value.isNull() ? std::optional<QJsonValue>() : value;
    };
    // The first value present, read as a number; `fallback` when that is 0 or no number.
    const auto numberOr = [](const QJsonValue &value, double fallback) {
        const double number = toNumber(value);
        return number != 0 ? number : fallback;
    };
    const double n = double(rowCount);

    PageMeta result;
    const QJsonValue pageValue = given("page").value_or(query.page != 0 ? QJsonValue(query.page) : QJsonValue(1));
    const double page = numberOr(pageValue, 1);
    // The server's figure comes first, then the size asked for, then the number of rows received.
    const QJsonValue sizeValue
        = given("page_size").value_or(query.pageSize != 0 ? QJsonValue(query.pageSize) : QJsonValue(n));
    const double pageSize = numberOr(sizeValue, n);
    const double total = numberOr(given("total").value_or(QJsonValue(n)), 0);
    double totalPages = 0;
    // A total_pages from the server is taken as it is; otherwise it is worked out, 45 rows at size
    // 20 giving ceil(2.25) = 3.
    if (const auto value = given("total_pages"))
        totalPages = numberOr(*value, 0);
    else if (pageSize != 0)
        totalPages = std::ceil(total / pageSize);
    else
        totalPages = total != 0 ? 1 : 0;

    result.page = toInt(page);
    result.page_size = toInt(pageSize);
    result.total = toInt(total);
    result.total_pages = toInt(totalPages);
    // Takes loosely typed flags, so 1 or a non-empty text means true; the computed value is used
    // only when the key is absent or null.
    const auto flag = [&](const char *key, bool otherwise) {
        const auto value = given(key);
        if (!value)
            return otherwise;
        switch (value->type()) {
        case QJsonValue::Bool:
            return value->toBool();
        case QJsonValue::Double:
            return value->toDouble() != 0;
        case QJsonValue::String:
            return !value->toString().isEmpty();
        default:
            return value->isArray() || value->isObject();
        }
    };
    result.has_next = flag("has_next", page < totalPages);
    result.has_previous = flag("has_previous", page > 1);
    return result;
}

} // namespace tendaro
