/*
 * Parses Markdown with cmark-gfm and turns each top-level node into a map with a "type" and the
 * rich text or data to draw it. renderBlocks() walks the top level in a loop, while HtmlWriter
 * recurses through whatever lies inside a block. Text from the document is escaped where a leaf
 * node is read, so the markup put around it must not be escaped again. Footnote definitions are
 * collected on the way and added as one last block. A shared default style can be replaced, and a
 * renderer object has its own colours with change signals.
 */
#include "MarkdownRenderer.h"

#include "LegalDocument.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariantMap>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

namespace tendaro {

namespace {

// cmark hands out UTF-8 and may return null for a node without the wanted text, which becomes an
// empty string.
QString fromC(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Nodes of the syntax extensions get their type values at run time, so they cannot be switch cases
// and are told apart by this name.
QString typeName(cmark_node *node)
{
    return fromC(cmark_node_get_type_string(node));
}

// A task item keeps the ordinary item type; just its type name differs.
bool isTaskItem(cmark_node *node)
{
    return cmark_node_get_type(node) == CMARK_NODE_ITEM && typeName(node) == QLatin1String("tasklist");
}

// The text of a node and everything inside it, without its structure. Walks
// with cmark's iterator, not by recursion.
QString plainText(cmark_node *root)
{
    QString out;
    cmark_iter *iter = cmark_iter_new(root);
    // The literal-bearing nodes below are leaves, for which the iterator reports an enter event
    // but no exit, so their text is added once.
    for (cmark_event_type event = cmark_iter_next(iter); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter)) {
        cmark_node *node = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_INLINE:
        case CMARK_NODE_HTML_BLOCK:
            out += fromC(cmark_node_get_literal(node));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out += QLatin1Char(' ');
            break;
        // The last sibling adds nothing: items "a" and "b" give "a b", with no space at the end.
        default:
            // Blocks side by side (paragraphs, items, cells) stay apart by a space.
            if (event == CMARK_EVENT_EXIT && (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK
                && cmark_node_next(node) && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
            break;
        }
    }
    // The iterator is freed here by hand, so a new early return above would leak it. The text is
    // returned unescaped; callers that build HTML must escape it.
    cmark_iter_free(iter);
    return out;
}

// Builds rich text for the inside of blocks. One writer serves a whole document, because the
// footnote numbers have to run on from block to block.
class HtmlWriter
{
public:
    // Quotes, lists and emphasis nested deeper than this are shown as their
    // plain text: the writer recurses once per level, and a document nested
    // thousands deep would run it out of stack.
    static constexpr int kMaxNesting = 24;

    explicit HtmlWriter(const MarkdownStyle &style)
        : m_style(style)
    {
    }

    QString inlines(cmark_node *parent)
    {
        // Tested before the level is counted: depths 0 to 23 get markup, and at 24 the remaining
        // subtree becomes plain text without further recursion.
        if (m_depth >= kMaxNesting)
            return plainText(parent).toHtmlEscaped();
        const Nesting nesting(m_depth);
        QString out;
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            out += inlineNode(node);
        return out;
    }

    // A block nested in a list, quote or footnote, as rich text.
    QString nestedBlock(cmark_node *node, bool tight)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            // In tight mode the paragraph tags are dropped, since they would add space around each
            // list item.
            return tight ? inlines(node) : QStringLiteral("<p>%1</p>").arg(inlines(node));
        case CMARK_NODE_HEADING:
            return QStringLiteral("<p><b>%1</b></p>").arg(inlines(node));
        case CMARK_NODE_LIST:
            return list(node);
        case CMARK_NODE_BLOCK_QUOTE:
            return QStringLiteral("<blockquote><i>%1</i></blockquote>").arg(children(node, false));
        case CMARK_NODE_CODE_BLOCK:
            return QStringLiteral("<pre>%1</pre>").arg(fromC(cmark_node_get_literal(node)).toHtmlEscaped());
        case CMARK_NODE_HTML_BLOCK:
            return QStringLiteral("<p>%1</p>").arg(fromC(cmark_node_get_literal(node)).trimmed().toHtmlEscaped());
        case CMARK_NODE_THEMATIC_BREAK:
            return QStringLiteral("<hr/>");
        default:
            break;
        }
        if (typeName(node) == QLatin1String("table"))
            return htmlTable(node);
        // Other containers add no markup of their own, but their contents are kept.
        return children(node, tight);
    }

    QString children(cmark_node *parent, bool tight)
    {
        // Shares its counter with inlines(), so emphasis inside quotes adds to the quotes' depth.
        // A list inside a list costs one level, because list() itself does not count.
        if (m_depth >= kMaxNesting)
            return plainText(parent).toHtmlEscaped();
        const Nesting nesting(m_depth);
        QStringList parts;
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            parts << nestedBlock(node, tight);
        // Tight paragraphs have no tags to part them, so "a" and "b" in one item become "a<br/>b".
        return parts.join(tight ? QStringLiteral("<br/>") : QString());
    }

    QString list(cmark_node *node)
    {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        // The start number is carried over, so a list that begins with "3." does not restart at 1.
        QString out = ordered ? QStringLiteral("<ol start=\"%1\">").arg(cmark_node_get_list_start(node))
                              : QStringLiteral("<ul type=\"disc\">");
        for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
            QString mark;
            // Rich text has no checkbox here, so the ticked or empty box is written as a character
            // before the item's text.
            if (isTaskItem(item))
                mark = cmark_gfm_extensions_get_tasklist_item_checked(item) ? QStringLiteral("\u2611 ")
                                                                            : QStringLiteral("\u2610 ");
            // List items hold no paragraph space of their own.
            out += QStringLiteral("<li>%1%2</li>").arg(mark, children(item, true));
        }
        out += ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
        return out;
    }

    QString htmlTable(cmark_node *table)
    {
        QString out = QStringLiteral("<table border=\"1\" cellpadding=\"4\">");
        for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
            const bool header = cmark_gfm_extensions_get_table_row_is_header(row);
            out += QStringLiteral("<tr>");
            for (cmark_node *cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                out += header ? QStringLiteral("<th>%1</th>").arg(inlines(cell))
                              : QStringLiteral("<td>%1</td>").arg(inlines(cell));
            out += QStringLiteral("</tr>");
        }
        return out + QStringLiteral("</table>");
    }

    // Numbers labels in the order they are first asked for: the first gets 1, the next new one 2,
    // and a repeated label gets its earlier number back.
    int footnoteNumber(const QString &label)
    {
        auto it = m_footnotes.constFind(label);
        if (it != m_footnotes.cend())
            return *it;
        const int number = int(m_footnotes.size()) + 1;
        m_footnotes.insert(label, number);
        return number;
    }

private:
    // Raises the depth for the life of a scope and lowers it again on every way out, so siblings
    // start from the same depth.
    struct Nesting
    {
        explicit Nesting(int &depth)
            : m_depth(depth)
        {
            ++m_depth;
        }
        ~Nesting() { --m_depth; }
        int &m_depth;
    };

    QString inlineNode(cmark_node *node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            return fromC(cmark_node_get_literal(node)).toHtmlEscaped();
        case CMARK_NODE_SOFTBREAK:
            return QStringLiteral(" ");
        case CMARK_NODE_LINEBREAK:
            return QStringLiteral("<br/>");
        case CMARK_NODE_CODE:
            // Both values go into one arg() call: with chained calls, code containing "%2" would
            // be taken for a place to fill.
            return QStringLiteral("<span style=\"font-family: monospace; background-color: %1\">%2</span>")
                .arg(m_style.codeBackground, fromC(cmark_node_get_literal(node)).toHtmlEscaped());
        case CMARK_NODE_HTML_INLINE:
            // Inline HTML is shown, not interpreted: "<b>" appears as those three characters.
            return fromC(cmark_node_get_literal(node)).toHtmlEscaped();
        case CMARK_NODE_EMPH:
            return QStringLiteral("<i>%1</i>").arg(inlines(node));
        case CMARK_NODE_STRONG:
            return QStringLiteral("<span style=\"font-weight: 600; color: %1\">%2</span>")
                .arg(m_style.headingColor, inlines(node));
        case CMARK_NODE_LINK:
            return link(fromC(cmark_node_get_url(node)), inlines(node));
        case CMARK_NODE_IMAGE: {
            // Pictures are not fetched; their description is shown as a link.
            const QString alt = inlines(node);
            // An image without a description would give a link with no visible text, hence the
            // fallback word.
            return link(fromC(cmark_node_get_url(node)), alt.isEmpty() ? QStringLiteral("image") : alt);
        }
        case CMARK_NODE_FOOTNOTE_REFERENCE: {
            const int number = footnoteNumber(fromC(cmark_node_get_literal(node)));
            return QStringLiteral("<sup><a href=\"#fn-%1\">%1</a></sup>").arg(number);
        }
        default:
            break;
        }
        if (typeName(node) == QLatin1String("strikethrough"))
            return QStringLiteral("<s>%1</s>").arg(inlines(node));
        // Inline types not handled above lose their formatting but keep their text.
        return inlines(node);
    }

    // The target arrives raw and is escaped here, after rewriting: "terms.md" gives
    // href="/legal/terms". The label must already be rich text, as it is inserted unchanged.
    static QString link(const QString &target, const QString &label)
    {
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(legal::rewriteLink(target).toHtmlEscaped(), label);
    }

    // Held by reference, so the style must outlive the writer.
    const MarkdownStyle &m_style;
    QHash<QString, int> m_footnotes;
    int m_depth = 0;
};

// cmark-gfm gives a column's alignment as a letter, or 0 where the table sets none, which becomes
// an empty name.
QString alignmentName(uint8_t align)
{
    switch (align) {
    case 'l':
        return QStringLiteral("left");
    case 'c':
        return QStringLiteral("center");
    case 'r':
        return QStringLiteral("right");
    default:
        return QString();
    }
}

// Returns cells as separate strings instead of one HTML table, unlike htmlTable(), which serves
// tables nested in other blocks.
QVariantMap tableBlock(cmark_node *table, HtmlWriter &writer)
{
    const int columns = cmark_gfm_extensions_get_table_columns(table);
    const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(table);
    QVariantList align;
    for (int i = 0; i < columns; ++i)
        align << alignmentName(alignments ? alignments[i] : 0);

    QVariantList header;
    QVariantList rows;
    for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
        QVariantList cells;
        for (cmark_node *cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
            cells << writer.inlines(cell);
        // Fills short rows so that each has at least one entry per column: with three columns, a
        // row of one cell gets two empty strings.
        while (cells.size() < columns)
            cells << QString();
        // A body row is wrapped in a QVariant because appending a QVariantList directly would add
        // its cells one by one and lose the row.
        if (cmark_gfm_extensions_get_table_row_is_header(row))
            header = cells;
        else
            rows << QVariant(cells);
    }
    return {{QStringLiteral("type"), QStringLiteral("table")}, {QStringLiteral("columns"), columns},
        {QStringLiteral("align"), align}, {QStringLiteral("header"), header}, {QStringLiteral("rows"), rows},
        {QStringLiteral("minWidthEm"), MarkdownRenderer::kTableMinWidthEm}};
}

QVariantMap block(const QString &type, const QString &html)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("html"), html}};
}

// cmark objects must go back through cmark's own free functions, so unique_ptr needs these
// deleters.
struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};

} // namespace

namespace {
// Created on first use. defaultStyle() hands out a copy, so a style already taken does not change
// when a new default is set.
MarkdownStyle &sharedStyle()
{
    static MarkdownStyle style;
    return style;
}
} // namespace

MarkdownStyle MarkdownRenderer::defaultStyle() { return sharedStyle(); }

void MarkdownRenderer::setDefaultStyle(const MarkdownStyle &style) { sharedStyle() = style; }

QVariantList MarkdownRenderer::renderBlocks(const QString &markdown, const MarkdownStyle &style)
{
    // Must run before the lookups below, which find registered extensions only; repeated calls do
    // no harm.
    cmark_gfm_core_extensions_ensure_registered();
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_FOOTNOTES;
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(options));
    // Attached before any text is fed, because the parser consults them while it reads. An
    // extension that is not found is skipped, and its syntax then stays ordinary text.
    for (const char *name : {"table", "strikethrough", "tasklist", "autolink"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    // Kept in a named variable so that the bytes outlive the feed call; the length passed on is in
    // bytes, not characters.
    const QByteArray source = markdown.toUtf8();
    cmark_parser_feed(parser.get(), source.constData(), size_t(source.size()));
    // The tree belongs to the caller and must live through the loop; the resulting blocks hold
    // copies of its text.
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));

    HtmlWriter writer(style);
    QVariantList blocks;
    QStringList notes;
    bool first = true;
    for (cmark_node *node = cmark_node_first_child(document.get()); node; node = cmark_node_next(node)) {
        const bool opens = first;
        first = false;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_HEADING: {
            const int level = cmark_node_get_heading_level(node);
            QVariantMap heading = block(QStringLiteral("heading"), writer.inlines(node));
            heading.insert(QStringLiteral("sourceLevel"), level);
            // Levels 1 to 4 move down by one, while 5 and 6 stay: "#" gives 2, "####" gives 5, and
            // "#####" gives 5 as well.
            heading.insert(QStringLiteral("level"), level <= 4 ? level + 1 : level);
            // Only a level 1 or 2 heading that opens the document goes without space above; an
            // opening "###" keeps it.
            heading.insert(QStringLiteral("topSpace"), !(opens && level <= 2));
            blocks << heading;
            continue;
        }
        case CMARK_NODE_PARAGRAPH:
            blocks << block(QStringLiteral("paragraph"), writer.inlines(node));
            continue;
        case CMARK_NODE_LIST: {
            QVariantMap list = block(QStringLiteral("list"), writer.list(node));
            list.insert(QStringLiteral("ordered"), cmark_node_get_list_type(node) == CMARK_ORDERED_LIST);
            blocks << list;
            continue;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            blocks << block(QStringLiteral("quote"), writer.children(node, false));
            continue;
        case CMARK_NODE_CODE_BLOCK:
            // Carried as "text" instead of "html" and not escaped, so it has to be displayed as
            // plain text.
            blocks << QVariantMap {{QStringLiteral("type"), QStringLiteral("code")},
                {QStringLiteral("text"), fromC(cmark_node_get_literal(node))}};
            continue;
        case CMARK_NODE_THEMATIC_BREAK:
            blocks << QVariantMap {{QStringLiteral("type"), QStringLiteral("rule")}};
            continue;
        case CMARK_NODE_HTML_BLOCK:
            blocks << block(QStringLiteral("paragraph"), fromC(cmark_node_get_literal(node)).trimmed().toHtmlEscaped());
            continue;
        case CMARK_NODE_FOOTNOTE_DEFINITION:
            // The parser puts the referenced notes at the end, in the order of their first reference.
            notes << QStringLiteral("<li>%1</li>").arg(writer.children(node, true));
            continue;
        // The cases above continue the loop, so only types without a case reach the test by name
        // below.
        default:
            break;
        }
        if (typeName(node) == QLatin1String("table"))
            blocks << tableBlock(node, writer);
        else
            blocks << block(QStringLiteral("paragraph"), writer.children(node, false));
    }
    // The notes share one ordered list, whose own numbering supplies their numbers.
    if (!notes.isEmpty())
        blocks << block(QStringLiteral("footnotes"), QStringLiteral("<ol>%1</ol>").arg(notes.join(QString())));
    return blocks;
}

namespace {

// Only a plain colour may go into the generated style attributes.
bool isColour(const QString &colour)
{
    // Accepts "#" with three to eight hex digits, or a word of letters; "rgb(1,2,3)" and an empty
    // string are refused. It checks the shape, not whether the named colour exists.
    static const QRegularExpression shape(QStringLiteral("^#[0-9A-Fa-f]{3,8}$|^[A-Za-z]+$"));
    return shape.match(colour).hasMatch();
}

} // namespace

void MarkdownRenderer::setHeadingColor(const QString &color)
{
    // A refused value leaves the old colour in place without a signal, and so does an equal one,
    // which keeps bindings from firing for nothing.
    if (color == m_style.headingColor || !isColour(color))
        return;
    m_style.headingColor = color;
    Q_EMIT styleChanged();
}

void MarkdownRenderer::setCodeBackground(const QString &color)
{
    // The same rule as for the heading colour, since this value is also written into a style
    // attribute.
    if (color == m_style.codeBackground || !isColour(color))
        return;
    m_style.codeBackground = color;
    Q_EMIT styleChanged();
}

} // namespace tendaro
