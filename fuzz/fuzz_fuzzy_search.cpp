// The navigation's approximate search: the first line of the input is what
// the user typed, every further line the title of a screen.

#include "FuzzSupport.h"
#include "shell/FuzzySearch.h"

#include <QStringList>

using namespace tendaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines = QString::fromUtf8(fuzz::bytes(data, size)).split(QLatin1Char('\n'));
    const QString query = lines.takeFirst();

    const QList<int> found = fuzzySearch(query, lines);
    if (found.size() > kFuzzyMaxResults)
        fuzz::finding(QStringLiteral("%1 results, more than %2").arg(found.size()).arg(kFuzzyMaxResults));
    for (int index : found) {
        if (index < 0 || index >= lines.size())
            fuzz::finding(QStringLiteral("result %1 of %2 titles").arg(index).arg(lines.size()));
    }
    for (const QString &title : std::as_const(lines)) {
        fuzzyScore(query, title);
        // The marked pieces are the title, cut up: nothing lost, nothing added.
        QString joined;
        for (const auto &[piece, marked] : markOccurrences(title, query))
            joined += piece;
        if (joined != title)
            fuzz::finding(QStringLiteral("marking \"%1\" in \"%2\" gave \"%3\"").arg(query, title, joined));
    }
    return 0;
}
