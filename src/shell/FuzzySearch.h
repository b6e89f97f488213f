#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

// Approximate matching of a query against a title, letter case ignored: the
// best place in the title where the query matches with the fewest edits.
// Score: the share of mismatched query characters plus the match's distance
// from the start of the title / 100. Lower is better; 0 is an exact match at
// the start.
std::optional<double> fuzzyScore(const QString &query, const QString &title);

inline constexpr double kFuzzyThreshold = 0.2;
inline constexpr int kFuzzyMaxResults = 10;

// Indexes into titles of the matches scoring at most the threshold, best
// first (ties keep the list order), at most kFuzzyMaxResults. An empty query
// matches nothing.
QList<int> fuzzySearch(const QString &query, const QList<QString> &titles);

// The title cut into pieces, every occurrence of the query (case ignored)
// marked: pairs of (text, marked).
QList<std::pair<QString, bool>> markOccurrences(const QString &title, const QString &query);

} // namespace tendaro
