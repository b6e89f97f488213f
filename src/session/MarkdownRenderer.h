#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

struct MarkdownStyle
{
    QString headingColor = QStringLiteral("#111827");
    QString codeBackground = QStringLiteral("#f3f4f6");
};

// Turns a legal document's Markdown (CommonMark with tables, strikethrough,
// task lists, autolinks and footnotes) into blocks a view lays out one by one.
// Every block is a map with a "type":
//   heading    level (shown level: written level 1-4 one smaller), sourceLevel,
//              html, topSpace (false for a level 1 or 2 heading that opens the text)
//   paragraph  html
//   list       html (a whole <ul>/<ol>, nested lists included), ordered
//   quote      html (indented with a rule on its left, in italics)
//   code       text
//   rule       -
//   table      columns, align (list of "left", "center", "right" or ""), header
//              (list of cell html), rows (list of lists of cell html), minWidthEm
//   footnotes  html (an <ol> of the notes)
// Inline html is Qt rich text. Link targets are already rewritten (legal::rewriteLink);
// raw HTML in the source is shown as text, never interpreted.
class MarkdownRenderer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Colours as "#rrggbb" texts, from the theme.
    Q_PROPERTY(QString headingColor READ headingColor WRITE setHeadingColor NOTIFY styleChanged)
    Q_PROPERTY(QString codeBackground READ codeBackground WRITE setCodeBackground NOTIFY styleChanged)

public:
    // A table scrolls sideways below this width, in multiples of the base font size.
    static constexpr int kTableMinWidthEm = 30;

    using QObject::QObject;

    static QVariantList renderBlocks(const QString &markdown) { return renderBlocks(markdown, defaultStyle()); }
    static QVariantList renderBlocks(const QString &markdown, const MarkdownStyle &style);
    // The colours documents are rendered with unless a view sets its own:
    // the active theme's, set by the shell.
    static MarkdownStyle defaultStyle();
    static void setDefaultStyle(const MarkdownStyle &style);
    Q_INVOKABLE QVariantList render(const QString &markdown) const { return renderBlocks(markdown, m_style); }

    QString headingColor() const { return m_style.headingColor; }
    void setHeadingColor(const QString &color);
    QString codeBackground() const { return m_style.codeBackground; }
    void setCodeBackground(const QString &color);

Q_SIGNALS:
    void styleChanged();

private:
    MarkdownStyle m_style;
};

} // namespace tendaro
