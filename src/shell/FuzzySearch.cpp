/*
 * Ranks titles by how closely some stretch of them resembles a query, and cuts a title into marked
 * and unmarked pieces. fuzzySearch scores each title with fuzzyScore, drops those over the
 * threshold and sorts the rest. Marking is separate and needs the query's own characters in a row,
 * so a title found by a near match may have nothing marked.
 */
#include "FuzzySearch.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace tendaro {

std::optional<double> fuzzyScore(const QString &query, const QString &title)
{
    const QString pattern = query.toCaseFolded();
    const QString text = title.toCaseFolded();
    const qsizetype m = pattern.size();
    const qsizetype n = text.size();
    if (m == 0)
        return std::nullopt;

    // For each start in the title, the edit distance between the query and
    // the best piece of the title that begins there.
    std::optional<double> best;
    std::vector<int> previous(size_t(m) + 1), current(size_t(m) + 1);
    for (qsizetype start = 0; start <= n; ++start) {
        // Columns: query characters; rows: title characters from start.
        std::iota(previous.begin(), previous.end(), 0);
        // Starts at m, the cost of matching no title character at all, so an empty title scores 1.
        int bestHere = previous[size_t(m)];
        for (qsizetype j = start; j < n; ++j) {
            current[0] = int(j - start + 1);
            for (qsizetype i = 1; i <= m; ++i) {
                const int substitute = previous[size_t(i - 1)] + (pattern.at(i - 1) == text.at(j) ? 0 : 1);
                current[size_t(i)] = std::min({substitute, previous[size_t(i)] + 1, current[size_t(i - 1)] + 1});
            }
            // The last column covers the whole query; taking its minimum over the rows lets the
            // piece end anywhere.
            bestHere = std::min(bestHere, current[size_t(m)]);
            std::swap(previous, current);
        }
        // A match must begin with a character that is there.
        if (start == n && n > 0)
            break;
        // Query "abc" in "xabc": start 0 gives 1/3, start 1 gives 0/3 + 0.01, so 0.01 wins.
        const double score = double(bestHere) / double(m) + double(start) / 100.0;
        if (!best || score < *best)
            best = score;
        if (double(start) / 100.0 > kFuzzyThreshold)
            break; // every later start scores worse than the threshold
    }
    return best;
}

QList<int> fuzzySearch(const QString &query, const QList<QString> &titles)
{
    if (query.trimmed().isEmpty())
        return {};
    QList<std::pair<double, int>> scored;
    for (int i = 0; i < titles.size(); ++i) {
        const std::optional<double> score = fuzzyScore(query, titles.at(i));
        // The small margin keeps a score of exactly 0.2, such as one edit in five characters, from
        // being lost to rounding.
        if (score && *score <= kFuzzyThreshold + 1e-9)
            scored.append({*score, i});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<int> indexes;
    for (const auto &[score, index] : scored) {
        if (indexes.size() == kFuzzyMaxResults)
            break;
        indexes.append(index);
    }
    return indexes;
}

QList<std::pair<QString, bool>> markOccurrences(const QString &title, const QString &query)
{
    QList<std::pair<QString, bool>> pieces;
    if (query.isEmpty()) {
        pieces.append({title, false});
        return pieces;
    }
    qsizetype from = 0;
    while (from < title.size()) {
        const qsizetype at = title.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            pieces.append({title.mid(from, at - from), false});
        pieces.append({title.mid(at, query.size()), true});
        // Resumes after the match, so marks do not overlap: "aa" in "aaa" marks the first two
        // letters. The query is not empty here, so the loop advances.
        from = at + query.size();
    }
    if (from < title.size())
        pieces.append({title.mid(from), false});
    return pieces;
}

} // namespace tendaro
