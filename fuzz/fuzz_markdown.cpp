// The legal documents' Markdown renderer (headings, tables, links,
// footnotes), on any text a document could hold.

#include "FuzzSupport.h"
#include "session/MarkdownRenderer.h"

#include <QVariantMap>

using namespace tendaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariantList blocks = MarkdownRenderer::renderBlocks(QString::fromUtf8(fuzz::bytes(data, size)));
    for (const QVariant &block : blocks) {
        const QVariantMap map = block.toMap();
        if (map.value(QStringLiteral("type")).toString() != QLatin1String("table"))
            continue;
        // A view lays out `columns` cells in every row it is given.
        const int columns = map.value(QStringLiteral("columns")).toInt();
        const QVariantList align = map.value(QStringLiteral("align")).toList();
        if (align.size() != columns)
            fuzz::finding(QStringLiteral("a table of %1 columns with %2 alignments").arg(columns).arg(align.size()));
    }
    return 0;
}
