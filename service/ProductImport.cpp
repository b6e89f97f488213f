#include "ProductImport.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace tendaro::service {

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
        if (body.mid(start, 2) == "--")
            break;
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", start);
        if (headersEnd < 0)
            break;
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
            file.data = body.mid(headersEnd + 4, next - headersEnd - 4);
            return file;
        }
        position = next + 2;
    }
    return std::nullopt;
}

QList<QStringList> readCsvRows(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else
                    quoted = false;
            } else
                cell += c;
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            quoted = true;
            cell.clear();
        } else if (c == QLatin1Char(',')) {
            row << cell.trimmed();
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell.trimmed();
            cell.clear();
            rows << row;
            row.clear();
        } else if (c != QLatin1Char('\r'))
            cell += c;
    }
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell.trimmed();
        rows << row;
    }
    rows.removeIf([](const QStringList &r) { return r.join(QString()).trimmed().isEmpty(); });
    return rows;
}

namespace {

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

std::optional<QByteArray> readEntry(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > 64 * 1024 * 1024)
        return std::nullopt;
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}

int columnIndex(const QString &reference)
{
    int index = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        index = index * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return index - 1;
}

} // namespace

std::optional<QList<QStringList>> readXlsxRows(const QByteArray &data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!source)
        return std::nullopt;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    QStringList shared;
    if (const auto strings = readEntry(archive.get(), "xl/sharedStrings.xml")) {
        QXmlStreamReader xml(*strings);
        QString current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inItem) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                shared << current;
                inItem = false;
            }
        }
    }
    const auto sheet = readEntry(archive.get(), "xl/worksheets/sheet1.xml");
    if (!sheet)
        return std::nullopt;
    QList<QStringList> rows;
    QXmlStreamReader xml(*sheet);
    QStringList row;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            row.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            if (!row.join(QString()).trimmed().isEmpty())
                rows << row;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QString type = xml.attributes().value(QLatin1String("t")).toString();
            const int column = columnIndex(xml.attributes().value(QLatin1String("r")).toString());
            QString value;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")))
                    value += xml.readElementText();
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                value = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
            }
            const int at = column >= 0 && column < 200 ? column : int(row.size());
            while (row.size() <= at)
                row << QString();
            row[at] = value.trimmed();
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return rows;
}

} // namespace tendaro::service
