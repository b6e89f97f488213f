#pragma once

#include "records/ListHelpers.h"
#include "tables/StoreLists.h"
#include "support/HeldAnswers.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace tendaro::testing {

// Rows named "Item 001"… with a price and a category, as a list would give them.
inline QList<QVariantMap> itemRows(int count)
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append({{"id", QStringLiteral("p%1").arg(i)},
                     {"name", QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'))},
                     {"price", QString::number(10 * i) + QStringLiteral(".00")},
                     {"category", i % 2 ? QStringLiteral("Drinks") : QStringLiteral("Snacks")}});
    }
    return rows;
}

inline QCoro::Task<Page<ListRow>> answerFrom(QList<QVariantMap> rows, ListQuery query)
{
    const SortKeys<QVariantMap> keys{{"name", [](const QVariantMap &row) { return row.value("name"); }},
                                     {"price", [](const QVariantMap &row) { return row.value("price").toDouble(); }}};
    Page<QVariantMap> page = queryRows(
        rows, query, [](const QVariantMap &row) { return row.value("name").toString(); }, keys);
    co_return Page<ListRow>{listRows(std::move(page.rows)), page.meta};
}

// A list in memory that answers at once, counting what it was asked.
struct MemoryList
{
    QList<QVariantMap> rows;
    QList<ListQuery> asked;

    ListOperation operation()
    {
        return [this](ListQuery query) {
            asked.append(query);
            return answerFrom(rows, std::move(query));
        };
    }
};

using HeldPages = HeldAnswers<ListQuery, Page<ListRow>>;

inline ListOperation heldOperation(HeldPages &held)
{
    return [&held](ListQuery query) { return held.ask(std::move(query)); };
}

inline Page<ListRow> pageOf(const QList<QVariantMap> &rows, int page = 1, int pageSize = 25, int total = -1)
{
    Page<ListRow> result;
    result.rows = listRows(rows);
    result.meta.page = page;
    result.meta.page_size = pageSize;
    result.meta.total = total < 0 ? int(rows.size()) : total;
    result.meta.total_pages = (result.meta.total + pageSize - 1) / pageSize;
    result.meta.has_next = page < result.meta.total_pages;
    result.meta.has_previous = page > 1;
    return result;
}

// Lets queued work (the list's coalesced requests) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace tendaro::testing
