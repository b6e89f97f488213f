#pragma once

#include "Conversions.h"
#include "ListQuery.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoroTask>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <type_traits>
#include <vector>

namespace tendaro {

// Every lower-cased word of search occurs somewhere in the lower-cased text;
// no words at all matches everything.
bool matchesSearch(const QString &text, const QString &search);

// Sort order of two values: empty (invalid, null, empty text) after anything
// else, numbers numerically, everything else as text with a natural collation
// ("item 2" before "item 10") that ignores case and accents.
int compareValues(const QVariant &a, const QVariant &b);

PageMeta emptyPageMeta(int pageSize = kDefaultPageSize);

// Sort keys of a list: key name -> the value of a row to sort on.
template <typename T> using SortKeys = QHash<QString, std::function<QVariant(const T &)>>;

namespace detail {

QStringList searchWords(const QString &search);
bool matchesWords(const QString &text, const QStringList &words);

// A value prepared once so that sorting compares it cheaply.
class SortValue
{
public:
    explicit SortValue(const QVariant &value);
    int compare(const SortValue &other) const;

private:
    const QCollatorSortKey &textKey() const;

    enum class Kind { Empty, Number, Text };
    Kind m_kind = Kind::Empty;
    double m_number = 0;
    QString m_text;
    // Built on first text comparison; numbers compared with numbers need none.
    mutable std::optional<QCollatorSortKey> m_key;
};

struct OrderKey
{
    QString key;
    bool descending = false;
};
QList<OrderKey> parseOrdering(const QString &ordering);

struct PageSlice
{
    PageMeta meta;
    qsizetype offset = 0;
    qsizetype count = 0;
};
PageSlice pageSlice(const ListQuery &query, qsizetype total);

template <typename> struct PageRowType;
template <typename T> struct PageRowType<QCoro::Task<Page<T>>>
{
    using type = T;
};

} // namespace detail

// Search, sort and page an in-memory list the way every list of the local
// store does. Unknown sort keys leave the order alone rather than sort by
// half of what was asked.
template <typename T, typename SearchText>
Page<T> queryRows(
    const QList<T> &rows, const ListQuery &query, SearchText &&searchText, const SortKeys<T> &sortKeys = {})
{
    std::vector<qsizetype> kept;
    kept.reserve(rows.size());
    const QStringList words = detail::searchWords(query.search);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (words.isEmpty() || detail::matchesWords(searchText(rows[i]), words))
            kept.push_back(i);
    }

    const QList<detail::OrderKey> order = detail::parseOrdering(query.ordering);
    const bool known = std::all_of(
        order.begin(), order.end(), [&](const detail::OrderKey &key) { return sortKeys.contains(key.key); });
    if (!order.isEmpty() && known) {
        // One prepared value per row and key: the getters and the collation
        // run n times instead of n log n.
        std::vector<std::vector<detail::SortValue>> values(order.size());
        for (qsizetype k = 0; k < order.size(); ++k) {
            const auto &getter = sortKeys.value(order[k].key);
            values[k].reserve(kept.size());
            for (qsizetype row : kept)
                values[k].emplace_back(getter(rows[row]));
        }
        std::vector<qsizetype> positions(kept.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            for (qsizetype k = 0; k < order.size(); ++k) {
                const int result = values[k][a].compare(values[k][b]);
                if (result != 0)
                    return (order[k].descending ? -result : result) < 0;
            }
            return false;
        });
        std::vector<qsizetype> sorted;
        sorted.reserve(kept.size());
        for (qsizetype position : positions)
            sorted.push_back(kept[position]);
        kept.swap(sorted);
    }

    const detail::PageSlice slice = detail::pageSlice(query, qsizetype(kept.size()));
    Page<T> page;
    page.meta = slice.meta;
    page.rows.reserve(slice.count);
    for (qsizetype i = slice.offset; i < slice.offset + slice.count; ++i)
        page.rows.append(rows[kept[i]]);
    return page;
}

// Type-ahead: rows matching text, those whose label starts with it first,
// each group in label order; at most limit rows, limit clamped to 1..25.
template <typename T, typename Label, typename SearchText>
QList<T> lookupRows(
    const QList<T> &rows, const QString &text, Label &&label, SearchText &&searchText, int limit = kDefaultLookupLimit)
{
    const QString q = text.trimmed().toLower();
    const QStringList words = detail::searchWords(q);

    struct Candidate
    {
        bool startsWith;
        detail::SortValue label;
        qsizetype row;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!words.isEmpty() && !detail::matchesWords(searchText(rows[i]), words))
            continue;
        const QString name = label(rows[i]);
        candidates.push_back({name.startsWith(q, Qt::CaseInsensitive), detail::SortValue(name), i});
    }

    const auto count = std::min<size_t>(std::clamp(limit, 1, kMaxLookupLimit), candidates.size());
    // The row index breaks ties, which keeps equal labels in their original order.
    std::partial_sort(
        candidates.begin(), candidates.begin() + count, candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.startsWith != b.startsWith)
                return a.startsWith;
            const int result = a.label.compare(b.label);
            return result != 0 ? result < 0 : a.row < b.row;
        });

    QList<T> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i)
        result.append(rows[candidates[i].row]);
    return result;
}

// Told after each page how many rows are in and what the page said; false
// stops the reading there.
using FetchProgress = std::function<bool(qsizetype rows, const PageMeta &meta)>;

// Reads a list page by page (200 rows each) until it ends or cap rows are in.
// list is any callable taking a ListQuery and returning QCoro::Task<Page<T>>.
template <typename ListFn, typename T = typename detail::PageRowType<std::invoke_result_t<ListFn &, ListQuery>>::type>
QCoro::Task<QList<T>> fetchAllPages(ListFn list, ListQuery filters = {}, int cap = kFetchAllCap,
                                    FetchProgress progress = {})
{
    QList<T> rows;
    for (int page = 1; rows.size() < cap; ++page) {
        ListQuery query = filters;
        query.page = page;
        query.pageSize = kFetchAllPageSize;
        const Page<T> result = co_await list(query);
        if (result.rows.isEmpty())
            break;
        rows.append(result.rows);
        if (progress && !progress(std::min<qsizetype>(rows.size(), cap), result.meta))
            break;
        if (!result.meta.has_next)
            break;
    }
    if (rows.size() > cap)
        rows.resize(std::max(cap, 0));
    co_return rows;
}

// Query parameters of a server list: page, page_size (at most 200), search,
// ordering, then each filter that is set. Pairs rather than QUrlQuery so the
// caller chooses the encoding ("+" in a search must stay a plus).
QList<QPair<QString, QString>> listQueryParameters(const ListQuery &query);

// Paging facts of a server answer, from its `meta` object where it has one,
// else worked out from the query and the number of rows.
PageMeta pageMetaFromBody(const QJsonValue &body, const ListQuery &query, qsizetype rowCount);

template <typename T> Page<T> pageFromBody(const QJsonValue &body, const ListQuery &query)
{
    Page<T> page;
    const QJsonArray list = extractList(body);
    page.rows.reserve(list.size());
    for (const QJsonValue &row : list)
        page.rows.append(T::fromJson(row));
    page.meta = pageMetaFromBody(body, query, page.rows.size());
    return page;
}

} // namespace tendaro
