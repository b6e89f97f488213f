// The service's workbook reader for product imports. An input that starts
// like a zip archive is the uploaded file itself; any other input lists the
// parts of a workbook as text, each after a line "@@ <part name>", and is
// packed into an archive here first, so that the fuzzer works on the XML
// inside rather than on checksums. Each workbook is read with the service's
// limits and with small ones, so that every cap is reached.

#include "FuzzSupport.h"
#include "ProductImport.h"

#include <zip.h>

using namespace tendaro;

namespace {

QByteArray packParts(const QByteArray &input)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        zip_source_free(target);
        return {};
    }
    zip_source_keep(target);
    QList<QByteArray> contents; // libzip reads them when the archive is closed
    QByteArray name;
    QByteArray content;
    const auto addPart = [&] {
        if (name.isEmpty())
            return;
        contents.append(content);
        zip_source_t *part = zip_source_buffer(archive, contents.last().constData(), zip_uint64_t(contents.last().size()), 0);
        if (part && zip_file_add(archive, name.constData(), part, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(part);
    };
    for (const QByteArray &line : input.split('\n')) {
        if (line.startsWith("@@ ")) {
            addPart();
            name = line.mid(3).trimmed();
            content.clear();
        } else {
            content += line + '\n';
        }
    }
    addPart();
    QByteArray packed;
    if (zip_close(archive) < 0) {
        zip_discard(archive);
    } else if (zip_source_open(target) == 0) {
        char buffer[8192];
        zip_int64_t read = 0;
        while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0)
            packed.append(buffer, qsizetype(read));
        zip_source_close(target);
    }
    zip_source_free(target);
    return packed;
}

void check(const service::SheetRows &sheet, const service::SheetLimits &limits)
{
    if (sheet.rows.size() > limits.maxRows + 1)
        fuzz::finding(QStringLiteral("%1 rows read past a limit of %2").arg(sheet.rows.size()).arg(limits.maxRows));
    for (const QStringList &row : sheet.rows) {
        if (row.size() > limits.maxColumns)
            fuzz::finding(QStringLiteral("a row of %1 cells past a limit of %2").arg(row.size()).arg(limits.maxColumns));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QByteArray workbook = input.startsWith("PK") ? input : packParts(input);

    const service::SheetLimits usual;
    check(service::readXlsxRows(workbook, usual), usual);
    service::SheetLimits small;
    small.maxRows = 3;
    small.maxColumns = 4;
    small.maxPartBytes = 2048;
    check(service::readXlsxRows(workbook, small), small);
    return 0;
}
