/*
 * Pulls an uploaded file out of a multipart form body and turns CSV text or an XLSX workbook into
 * rows of trimmed text cells. The three readers are independent and keep no state between calls
 * apart from compiled patterns. Both table readers drop blank rows and stop once they hold one row
 * more than maxRows, so the caller can tell an oversized table from one that just fits. The XLSX
 * path first loads the shared string table, then streams the first sheet and resolves cells
 * against it.
 */
#include "ProductImport.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace tendaro::service {

// Returns the first part whose name equals field, or nullopt if the header has no boundary, the
// part is absent, or it is not closed by a following delimiter. A missing filename or content type
// just leaves that member empty.
std::optional<UploadedFile> multipartFile(const QByteArray &contentTypeHeader, const QByteArray &body, const QByteArray &field)
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto match = boundaryPattern.match(QString::fromLatin1(contentTypeHeader));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        qsizetype start = position + delimiter.size();
        // Two dashes straight after the delimiter mark the end of the whole body.
        if (body.mid(start, 2) == "--")
            break;
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", start);
        if (headersEnd < 0)
            break;
        // The line break before a delimiter belongs to the delimiter, not to the content.
        // Searching from headersEnd + 4 also finds it at once for an empty file, which then gets
        // zero bytes.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            break;
        const QString headers = QString::fromUtf8(body.mid(start, headersEnd - start));
        static const QRegularExpression filePattern(QStringLiteral("filename=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression typePattern(QStringLiteral("content-type:\\s*([^\\r\\n]+)"), QRegularExpression::CaseInsensitiveOption);
        // "filename=" also holds "name="; look for the plain name after a separator.
        static const QRegularExpression plainName(QStringLiteral("[;\\s]name=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
        const auto nameMatch = plainName.match(headers);
        if (nameMatch.hasMatch() && nameMatch.captured(1).toUtf8() == field) {
            UploadedFile file;
            file.fileName = filePattern.match(headers).captured(1);
            file.contentType = typePattern.match(headers).captured(1).trimmed().toLatin1();
            // With headersEnd at 100 and next at 150, the content starts at 104 and is 46 bytes
            // long.
            file.data = body.mid(headersEnd + 4, next - headersEnd - 4);
            return file;
        }
        // Skips the line break so that position again points at the delimiter itself, as the loop
        // expects.
        position = next + 2;
    }
    return std::nullopt;
}

namespace {

bool blank(const QStringList &row) { return row.join(QString()).trimmed().isEmpty(); }

} // namespace

// Walks the text once, with quoted deciding whether commas and line breaks are content or
// separators. A quote that is never closed takes the rest of the text into one cell.
QList<QStringList> readCsvRows(const QByteArray &data, const SheetLimits &limits)
{
    QString text = QString::fromUtf8(data);
    // A byte order mark left in place would become part of the first cell and keep a quote there
    // from opening a quoted cell.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // Closes the current cell and row, and returns true once the row limit has been passed.
    auto endRow = [&] {
        row << cell.trimmed();
        cell.clear();
        if (!blank(row))
            rows << row;
        row.clear();
        return rows.size() > limits.maxRows;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted cell stands for one quote, so "a""b" gives a"b;
                // the extra increment skips the second one.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else
                    quoted = false;
            } else
                cell += c;
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            // A quote opens quoting only when nothing but white space precedes it in the cell;
            // elsewhere, as in 5"x, it is kept as plain text.
            quoted = true;
            cell.clear();
        } else if (c == QLatin1Char(',')) {
            row << cell.trimmed();
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            if (endRow())
                return rows;
        } else if (c != QLatin1Char('\r'))
            cell += c;
    }
    // Handles a last line without a line break. After a final line break both are empty and no row
    // is added.
    if (!cell.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

namespace {

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Feeds one part of the archive to an XML reader a piece at a time, so that
// a part that unpacks to far more than it claims is stopped at the limit
// instead of being unpacked whole.
class PartStream
{
public:
    PartStream(zip_t *archive, const char *name, qint64 limit)
        : m_file(zip_fopen(archive, name, 0))
        , m_limit(limit)
    {
    }

    bool opened() const { return m_file != nullptr; }
    bool tooLarge() const { return m_tooLarge; }

    // The next token; false at the end of the part or on a fault.
    bool next(QXmlStreamReader &xml)
    {
        // Running out of input is a recoverable error for the XML reader: adding data lets it
        // resume where it stopped. A new reader starts empty, so the first pass fetches the first
        // piece.
        for (;;) {
            xml.readNext();
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return !xml.atEnd() && !xml.hasError();
            if (!feed(xml))
                return false;
        }
    }

private:
    bool feed(QXmlStreamReader &xml)
    {
        if (m_ended)
            return false;
        char buffer[64 * 1024];
        const zip_int64_t read = zip_fread(m_file.get(), buffer, sizeof buffer);
        // A read failure is treated like the end of the part; if the XML is incomplete, the reader
        // keeps its premature-end error and the caller sees that.
        if (read <= 0) {
            m_ended = true;
            return false;
        }
        m_read += read;
        if (m_read > m_limit) {
            m_tooLarge = true;
            return false;
        }
        xml.addData(QByteArray(buffer, qsizetype(read)));
        return true;
    }

    std::unique_ptr<zip_file_t, ZipFileCloser> m_file;
    qint64 m_limit;
    qint64 m_read = 0;
    bool m_ended = false;
    bool m_tooLarge = false;
};

// Converts the letters of a cell reference to a zero-based column: A1 gives 0, and AB12 gives 1 *
// 26 + 2 - 1 = 27. Without leading letters the result is -1. The cap on index keeps a long run of
// letters from overflowing.
int columnIndex(QStringView reference)
{
    int index = 0;
    for (const QChar c : reference) {
        if (!c.isLetter() || index > 100000)
            break;
        index = index * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return index - 1;
}

// Checked before each append, so a cell can exceed it by the last piece of text added.
constexpr qsizetype kMaxCellChars = 32 * 1024;

} // namespace

SheetRows readXlsxRows(const QByteArray &data, const SheetLimits &limits)
{
    SheetRows result;
    zip_error_t error;
    zip_error_init(&error);
    // The zero means the source does not take over the buffer, so data must outlive the archive.
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!source)
        return result;
    // On success the archive owns the source; only on failure must it be freed here. Both part
    // streams are declared later and so are closed before the archive is discarded.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        return result;
    }

    // Shared strings: more than a full sheet could use means a forged part.
    const qsizetype maxShared = qsizetype(limits.maxRows) * limits.maxColumns;
    QStringList shared;
    PartStream strings(archive.get(), "xl/sharedStrings.xml", limits.maxPartBytes);
    // The part may be absent; cells that refer to shared strings then come out empty.
    if (strings.opened()) {
        QXmlStreamReader xml;
        QString current;
        bool inItem = false;
        bool inText = false;
        while (strings.next(xml)) {
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
                // One item may hold several text runs, which are joined in current until the item
                // ends.
                inText = inItem;
            } else if (xml.isCharacters() && inText) {
                if (current.size() < kMaxCellChars)
                    current += xml.text();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("t")) {
                inText = false;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                shared << current;
                inItem = false;
                if (shared.size() > maxShared) {
                    result.outcome = SheetRows::TooLarge;
                    return result;
                }
            }
        }
        // Tested before the XML error, because stopping at the limit also leaves the reader with a
        // premature-end error.
        if (strings.tooLarge()) {
            result.outcome = SheetRows::TooLarge;
            return result;
        }
        if (xml.hasError())
            return result;
    }

    PartStream sheet(archive.get(), "xl/worksheets/sheet1.xml", limits.maxPartBytes);
    if (!sheet.opened())
        return result;
    QXmlStreamReader xml;
    QStringList row;
    QString type;
    QString value;
    int column = -1;
    bool inCell = false;
    bool inValue = false;
    bool stoppedAtLimit = false;
    while (sheet.next(xml)) {
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            row.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            if (!blank(row))
                result.rows << row;
            if (result.rows.size() > limits.maxRows) {
                stoppedAtLimit = true; // the caller refuses the sheet; the rest need not be read
                break;
            }
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            inCell = true;
            type = xml.attributes().value(QLatin1String("t")).toString();
            column = columnIndex(xml.attributes().value(QLatin1String("r")));
            value.clear();
        } else if (inCell && xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            inValue = true;
        } else if (inValue && xml.isCharacters()) {
            if (value.size() < kMaxCellChars)
                value += xml.text();
        } else if (xml.isEndElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            inValue = false;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            inCell = false;
            // For type s the value is an index into the shared strings; a malformed or
            // out-of-range index gives an empty cell.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                value = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
            }
            // A cell without a usable reference goes after the last one stored. Empty cells may be
            // left out of the sheet, so the row is padded: C1 as the first cell puts two empty
            // strings before it. Cells beyond maxColumns are dropped.
            const qsizetype at = column >= 0 ? column : row.size();
            if (at < limits.maxColumns) {
                while (row.size() <= at)
                    row << QString();
                row[at] = value.trimmed();
            }
        }
    }
    if (sheet.tooLarge()) {
        result.outcome = SheetRows::TooLarge;
        return result;
    }
    if (!stoppedAtLimit && xml.hasError())
        return result;
    // Reached also when the row limit stopped the loop, so Read does not by itself mean the sheet
    // is within maxRows.
    result.outcome = SheetRows::Read;
    return result;
}

} // namespace tendaro::service
