#include "TableExport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextLayout>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tendaro {

namespace {

// Excel keeps at most this many characters in a cell.
constexpr int kXlsxMaxCellText = 32767;

void step(ExportControl *control, int rowsDone)
{
    if (!control)
        return;
    if (control->cancelled.load())
        throw ExportCancelled();
    control->rowsWritten.store(rowsDone);
}

// Characters XML 1.0 cannot hold (most control characters, lone surrogates)
// would make the document unreadable; they are left out.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

ExportCancelled::ExportCancelled()
    : Error(QCoreApplication::translate("TableExport", "The export was cancelled"))
{
}

QString ExportCancelled::name() const { return QStringLiteral("ExportCancelled"); }

ExportFormatInfo exportFormatInfo(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return {QStringLiteral(".xlsx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
            QCoreApplication::translate("TableExport", "Excel workbook (*.xlsx)")};
    case ExportFormat::Pdf:
        return {QStringLiteral(".pdf"), QStringLiteral("application/pdf"),
            QCoreApplication::translate("TableExport", "PDF document (*.pdf)")};
    case ExportFormat::Docx:
        return {QStringLiteral(".docx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            QCoreApplication::translate("TableExport", "Word document (*.docx)")};
    }
    return {};
}

std::optional<ExportFormat> exportFormatNamed(const QString &name)
{
    if (name == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (name == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    if (name == QLatin1String("docx"))
        return ExportFormat::Docx;
    return std::nullopt;
}

QString exportStem(const QString &filename, const QDateTime &now)
{
    return filename + QLatin1Char('-') + now.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- Excel ---------------------------------------------------------------

QByteArray xlsxBytes(const TextTable &table, ExportControl *control)
{
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    if (table.size() > 1048576 || columns > 16384)
        throw Error(QCoreApplication::translate("TableExport", "The table is too large for a workbook"));

    // The library writes to a file by name; it goes to the temporary folder
    // and is read back, so the chosen folder only ever sees the whole file.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("tendaro-export-XXXXXX.xlsx")));
    if (!file.open())
        throw Error(
            QCoreApplication::translate("TableExport", "Could not make a temporary file: %1").arg(file.errorString()));
    file.close();
    const QByteArray path = QFile::encodeName(file.fileName());
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        throw Error(QCoreApplication::translate("TableExport", "Could not start the workbook"));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Data");

    QString failure;
    bool cancelled = false;
    try {
        if (!sheet)
            throw Error(QCoreApplication::translate("TableExport", "Could not add the sheet"));
        for (int r = 0; r < table.size(); ++r) {
            const QStringList &row = table.at(r);
            for (int c = 0; c < row.size() && c < columns; ++c) {
                const QByteArray text = row.at(c).left(kXlsxMaxCellText).toUtf8();
                const lxw_error error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
                if (error != LXW_NO_ERROR)
                    throw Error(QString::fromUtf8(lxw_strerror(error)));
            }
            step(control, r);
        }
    } catch (const ExportCancelled &) {
        cancelled = true;
    } catch (const Error &error) {
        failure = error.message();
    }
    // Closing also frees the workbook, so it runs on every path.
    const lxw_error closed = workbook_close(workbook);
    if (cancelled)
        throw ExportCancelled();
    if (!failure.isEmpty())
        throw Error(failure);
    if (closed != LXW_NO_ERROR)
        throw Error(QString::fromUtf8(lxw_strerror(closed)));

    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("TableExport", "Could not read the workbook back: %1")
                        .arg(written.errorString()));
    return written.readAll();
}

// ---- PDF -----------------------------------------------------------------

namespace {

struct CellText
{
    QString text;
    bool plain = true; // one line that fits: drawn without a layout
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
};

class PdfTable
{
public:
    PdfTable(QPdfWriter &writer, const TextTable &table, qreal width)
        : m_writer(writer), m_table(table), m_width(width)
    {
        m_body = QFont(QStringLiteral("Helvetica"));
        m_body.setStyleHint(QFont::Helvetica);
        m_body.setPointSizeF(PdfTableStyle::kFontSize);
        m_body.setHintingPreference(QFont::PreferNoHinting);
        m_bold = m_body;
        m_bold.setBold(true);
        m_bodyMetrics.emplace(m_body, &m_writer);
        m_boldMetrics.emplace(m_bold, &m_writer);
        m_columns = m_table.isEmpty() ? 0 : int(m_table.first().size());
        measureColumns();
    }

    const std::vector<qreal> &widths() const { return m_widths; }
    int columns() const { return m_columns; }

    // The cells of a row laid out in their columns; the row's height.
    qreal layoutRow(const QStringList &row, bool header, std::vector<CellText> &cells) const
    {
        const QFont &font = header ? m_bold : m_body;
        const QFontMetricsF &metrics = header ? *m_boldMetrics : *m_bodyMetrics;
        cells.clear();
        cells.resize(m_columns);
        qreal height = metrics.height();
        for (int c = 0; c < m_columns; ++c) {
            CellText &cell = cells[c];
            cell.text = row.value(c);
            const qreal inner = std::max<qreal>(1, m_widths[c] - 2 * PdfTableStyle::kPadding);
            if (!cell.text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(cell.text) <= inner) {
                cell.height = metrics.height();
                continue;
            }
            QString text = cell.text;
            text.remove(QLatin1Char('\r'));
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cell.plain = false;
            cell.layout = std::make_unique<QTextLayout>(text, font, &m_writer);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            cell.layout->setTextOption(option);
            cell.layout->beginLayout();
            qreal y = 0;
            for (QTextLine line = cell.layout->createLine(); line.isValid(); line = cell.layout->createLine()) {
                line.setLineWidth(inner);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            cell.layout->endLayout();
            cell.height = std::max(y, metrics.height());
            height = std::max(height, cell.height);
        }
        return height + 2 * PdfTableStyle::kPadding;
    }

    void drawRow(QPainter &painter, const std::vector<CellText> &cells, bool header, qreal y, qreal height,
                 const QColor &fill, const QColor &ink) const
    {
        painter.fillRect(QRectF(0, y, m_width, height), fill);
        painter.setFont(header ? m_bold : m_body);
        painter.setPen(ink);
        const QFontMetricsF &metrics = header ? *m_boldMetrics : *m_bodyMetrics;
        qreal x = 0;
        for (int c = 0; c < m_columns; ++c) {
            const CellText &cell = cells[c];
            const QPointF origin(x + PdfTableStyle::kPadding, y + PdfTableStyle::kPadding);
            if (cell.plain)
                painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), cell.text);
            else
                cell.layout->draw(&painter, origin);
            x += m_widths[c];
        }
    }

private:
    static qreal longestWord(const QString &text, const QFontMetricsF &metrics)
    {
        qreal longest = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text.at(i).isSpace()) {
                if (i > start)
                    longest = std::max(longest, metrics.horizontalAdvance(text.mid(start, i - start)));
                start = i + 1;
            }
        }
        return longest;
    }

    // Column widths by content, filling the width between the margins.
    // When the natural widths fit they grow in proportion. Otherwise the
    // columns narrower than a fair share keep their natural width, a column
    // whose longest word is wider than its share keeps that word whole, and
    // the rest share what is left; text wraps inside them.
    void measureColumns()
    {
        const qreal padding = 2 * PdfTableStyle::kPadding;
        std::vector<qreal> natural(m_columns, padding + 1), least(m_columns, padding + 1);
        for (int r = 0; r < m_table.size(); ++r) {
            const QFontMetricsF &metrics = r == 0 ? *m_boldMetrics : *m_bodyMetrics;
            const QStringList &row = m_table.at(r);
            for (int c = 0; c < m_columns; ++c) {
                const QString &text = row.value(c);
                qreal width = 0;
                if (text.contains(QLatin1Char('\n'))) {
                    for (const QString &line : text.split(QLatin1Char('\n')))
                        width = std::max(width, metrics.horizontalAdvance(line));
                } else {
                    width = metrics.horizontalAdvance(text);
                }
                natural[c] = std::max(natural[c], width + padding);
            }
        }
        m_widths.assign(m_columns, 0);
        if (m_columns == 0)
            return;
        qreal totalNatural = 0;
        for (qreal w : natural)
            totalNatural += w;
        if (totalNatural <= m_width) {
            for (int c = 0; c < m_columns; ++c)
                m_widths[c] = natural[c] * m_width / totalNatural;
            return;
        }
        for (int r = 0; r < m_table.size(); ++r) {
            const QFontMetricsF &metrics = r == 0 ? *m_boldMetrics : *m_bodyMetrics;
            for (int c = 0; c < m_columns; ++c)
                least[c] = std::max(least[c], std::min(natural[c], longestWord(m_table.at(r).value(c), metrics) + padding));
        }
        std::vector<bool> settled(m_columns, false);
        for (;;) {
            qreal rest = m_width;
            int open = 0;
            for (int c = 0; c < m_columns; ++c) {
                if (settled[c])
                    rest -= m_widths[c];
                else
                    ++open;
            }
            if (open == 0)
                break;
            const qreal share = rest / open;
            bool changed = false;
            for (int c = 0; c < m_columns; ++c) {
                if (settled[c])
                    continue;
                if (natural[c] <= share || least[c] >= share) {
                    m_widths[c] = natural[c] <= share ? natural[c] : least[c];
                    settled[c] = true;
                    changed = true;
                }
            }
            if (!changed) {
                for (int c = 0; c < m_columns; ++c) {
                    if (!settled[c])
                        m_widths[c] = share;
                }
                break;
            }
        }
        // Words too long for the page all together: everything in proportion.
        qreal total = 0;
        for (qreal w : m_widths)
            total += w;
        if (total > m_width) {
            for (qreal &w : m_widths)
                w = w * m_width / total;
        }
    }

    QPdfWriter &m_writer;
    const TextTable &m_table;
    qreal m_width;
    int m_columns = 0;
    QFont m_body;
    QFont m_bold;
    std::optional<QFontMetricsF> m_bodyMetrics;
    std::optional<QFontMetricsF> m_boldMetrics;
    std::vector<qreal> m_widths;
};

} // namespace

void writePdf(QIODevice *device, const TextTable &table, ExportControl *control)
{
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Tendaro"));
    // One device unit per point: every measure below is in points.
    writer.setResolution(72);
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             columns > PdfTableStyle::kPortraitColumns ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(PdfTableStyle::kMargin, PdfTableStyle::kMargin, PdfTableStyle::kMargin,
                                       PdfTableStyle::kMargin),
                             QPageLayout::Point);
    writer.setPageLayout(layout);
    const QRectF area = layout.paintRect(QPageLayout::Point);

    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QCoreApplication::translate("TableExport", "Could not start the PDF"));
    const PdfTable pdf(writer, table, area.width());
    const QColor headerFill(43, 182, 115);
    const QColor headerInk(Qt::white);
    const QColor bodyInk(80, 80, 80);
    const QColor zebra(245, 245, 245);
    const QColor plain(Qt::white);

    std::vector<CellText> header;
    const qreal headerHeight = table.isEmpty() ? 0 : pdf.layoutRow(table.first(), true, header);
    const auto drawHeader = [&] {
        if (!table.isEmpty())
            pdf.drawRow(painter, header, true, 0, headerHeight, headerFill, headerInk);
    };

    try {
        drawHeader();
        qreal y = headerHeight;
        std::vector<CellText> cells;
        for (int r = 1; r < table.size(); ++r) {
            const qreal height = pdf.layoutRow(table.at(r), false, cells);
            // A row that does not fit starts a new page under a repeated
            // header; one taller than a page is drawn as far as it goes.
            if (y + height > area.height() && y > headerHeight) {
                if (!writer.newPage())
                    throw Error(QCoreApplication::translate("TableExport", "Could not start a new page"));
                drawHeader();
                y = headerHeight;
            }
            pdf.drawRow(painter, cells, false, y, height, (r - 1) % 2 == 1 ? zebra : plain, bodyInk);
            y += height;
            step(control, r);
        }
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw Error(QCoreApplication::translate("TableExport", "Could not finish the PDF"));
}

// ---- Word ----------------------------------------------------------------

namespace {

constexpr int kPageWidthTwips = 11906;
constexpr int kPageHeightTwips = 16838;
constexpr int kMarginTwips = 1440;

void writeText(QXmlStreamWriter &xml, const QString &text, bool bold)
{
    // Line breaks and tabs inside a cell stay what they were.
    const QStringList lines = xmlSafe(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    xml.writeStartElement(QStringLiteral("w:r"));
    if (bold) {
        xml.writeStartElement(QStringLiteral("w:rPr"));
        xml.writeEmptyElement(QStringLiteral("w:b"));
        xml.writeEndElement();
    }
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            xml.writeEmptyElement(QStringLiteral("w:br"));
        const QStringList parts = lines.at(l).split(QLatin1Char('\t'));
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (p > 0)
                xml.writeEmptyElement(QStringLiteral("w:tab"));
            if (parts.at(p).isEmpty())
                continue;
            xml.writeStartElement(QStringLiteral("w:t"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(parts.at(p));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement();
}

void writeParagraph(QXmlStreamWriter &xml, const QString &text, bool bold)
{
    xml.writeStartElement(QStringLiteral("w:p"));
    if (!text.isEmpty())
        writeText(xml, text, bold);
    xml.writeEndElement();
}

QByteArray documentXml(const QString &title, const TextTable &table, ExportControl *control)
{
    const int columns = table.isEmpty() ? 0 : int(table.first().size());
    const int textWidth = kPageWidthTwips - 2 * kMarginTwips;
    const QString cellWidth = QString::number(columns > 0 ? textWidth / columns : textWidth);

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("w:document"));
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QStringLiteral("w"));
    xml.writeStartElement(QStringLiteral("w:body"));
    writeParagraph(xml, title, false);

    xml.writeStartElement(QStringLiteral("w:tbl"));
    xml.writeStartElement(QStringLiteral("w:tblPr"));
    xml.writeEmptyElement(QStringLiteral("w:tblW"));
    xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("5000"));
    xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("pct"));
    xml.writeStartElement(QStringLiteral("w:tblBorders"));
    for (const char *edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        xml.writeEmptyElement(QString::fromLatin1(edge));
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
        xml.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
        xml.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
    }
    xml.writeEndElement(); // tblBorders
    xml.writeEndElement(); // tblPr
    xml.writeStartElement(QStringLiteral("w:tblGrid"));
    for (int c = 0; c < columns; ++c) {
        xml.writeEmptyElement(QStringLiteral("w:gridCol"));
        xml.writeAttribute(QStringLiteral("w:w"), cellWidth);
    }
    xml.writeEndElement(); // tblGrid
    for (int r = 0; r < table.size(); ++r) {
        xml.writeStartElement(QStringLiteral("w:tr"));
        const QStringList &row = table.at(r);
        for (int c = 0; c < columns; ++c) {
            xml.writeStartElement(QStringLiteral("w:tc"));
            xml.writeStartElement(QStringLiteral("w:tcPr"));
            xml.writeEmptyElement(QStringLiteral("w:tcW"));
            xml.writeAttribute(QStringLiteral("w:w"), cellWidth);
            xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
            xml.writeEndElement(); // tcPr
            writeParagraph(xml, row.value(c), r == 0);
            xml.writeEndElement(); // tc
        }
        xml.writeEndElement(); // tr
        step(control, r);
    }
    xml.writeEndElement(); // tbl

    xml.writeStartElement(QStringLiteral("w:sectPr"));
    xml.writeEmptyElement(QStringLiteral("w:pgSz"));
    xml.writeAttribute(QStringLiteral("w:w"), QString::number(kPageWidthTwips));
    xml.writeAttribute(QStringLiteral("w:h"), QString::number(kPageHeightTwips));
    xml.writeEmptyElement(QStringLiteral("w:pgMar"));
    for (const char *side : {"w:top", "w:right", "w:bottom", "w:left"})
        xml.writeAttribute(QString::fromLatin1(side), QString::number(kMarginTwips));
    xml.writeAttribute(QStringLiteral("w:header"), QStringLiteral("720"));
    xml.writeAttribute(QStringLiteral("w:footer"), QStringLiteral("720"));
    xml.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    xml.writeEndElement(); // sectPr
    xml.writeEndElement(); // body
    xml.writeEndElement(); // document
    xml.writeEndDocument();
    return out;
}

// A zip archive made in memory from the entries, in their order.
QByteArray zipArchive(const QList<QPair<QString, QByteArray>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw Error(QCoreApplication::translate("TableExport", "Could not start the document: %1")
                        .arg(QString::fromUtf8(zip_error_strerror(&error))));
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(buffer);
        throw Error(QCoreApplication::translate("TableExport", "Could not start the document: %1").arg(reason));
    }
    zip_error_fini(&error);
    zip_source_keep(buffer); // read back after the archive is closed
    const auto fail = [&](const QString &reason) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw Error(QCoreApplication::translate("TableExport", "Could not write the document: %1").arg(reason));
    };
    for (const auto &[name, bytes] : entries) {
        zip_source_t *data = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data)
            fail(QString::fromUtf8(zip_strerror(archive)));
        if (zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(data);
            fail(QString::fromUtf8(zip_strerror(archive)));
        }
    }
    if (zip_close(archive) < 0)
        fail(QString::fromUtf8(zip_strerror(archive)));

    QByteArray out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0) {
        out.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_source_read(buffer, out.data(), stat.size);
        zip_source_close(buffer);
        if (read != zip_int64_t(stat.size))
            out.clear();
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw Error(QCoreApplication::translate("TableExport", "Could not write the document"));
    return out;
}

} // namespace

QByteArray docxBytes(const QString &title, const TextTable &table, ExportControl *control)
{
    const QByteArray contentTypes
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>";
    const QByteArray rels
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/>"
          "</Relationships>";
    const QByteArray document = documentXml(title, table, control);
    return zipArchive({{QStringLiteral("[Content_Types].xml"), contentTypes},
                       {QStringLiteral("_rels/.rels"), rels},
                       {QStringLiteral("word/document.xml"), document}});
}

// ---- The file ------------------------------------------------------------

void writeExportFile(const QString &path, ExportFormat format, const QString &title, const TextTable &table,
                     ExportControl *control)
{
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QCoreApplication::translate("TableExport", "Could not save %1: %2").arg(name, file.errorString()));
    try {
        switch (format) {
        case ExportFormat::Xlsx:
            file.write(xlsxBytes(table, control));
            break;
        case ExportFormat::Pdf:
            writePdf(&file, table, control);
            break;
        case ExportFormat::Docx:
            file.write(docxBytes(title, table, control));
            break;
        }
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (control && control->cancelled.load()) {
        file.cancelWriting();
        throw ExportCancelled();
    }
    if (!file.commit())
        throw Error(QCoreApplication::translate("TableExport", "Could not save %1: %2").arg(name, file.errorString()));
}

} // namespace tendaro
