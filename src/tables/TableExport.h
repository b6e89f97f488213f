#pragma once

#include "records/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class QIODevice;

namespace tendaro {

// The exported table: the headers first, then one row of texts per row.
using TextTable = QList<QStringList>;

enum class ExportFormat { Xlsx, Pdf, Docx };

struct ExportFormatInfo
{
    QString extension; // ".xlsx"
    QString mediaType;
    QString filter; // for the save dialog: "Excel workbook (*.xlsx)"
};
ExportFormatInfo exportFormatInfo(ExportFormat format);
// "xlsx", "pdf" or "docx".
std::optional<ExportFormat> exportFormatNamed(const QString &name);

// The table's file stem, a hyphen and today's date in UTC: "tendaro-suppliers-2026-12-12".
QString exportStem(const QString &filename, const QDateTime &now);

// Shared with the thread that writes: the writers stop when cancelled is set
// and count the rows they have written.
struct ExportControl
{
    std::atomic<bool> cancelled{false};
    std::atomic<int> rowsWritten{0};
};

class ExportCancelled : public Error
{
public:
    ExportCancelled();
    QString name() const override;
};

// PDF table measures, in points.
struct PdfTableStyle
{
    static constexpr double kMargin = 40;
    static constexpr double kPadding = 5;
    static constexpr double kFontSize = 9;
    static constexpr int kPortraitColumns = 5; // landscape above
};

// The writers. Each fails with Error (or ExportCancelled) and writes nothing
// of its own on failure.
// One sheet "Data", every cell a text cell from A1, no styles.
QByteArray xlsxBytes(const TextTable &table, ExportControl *control = nullptr);
// A4 pages, the header row repeated on every page.
void writePdf(QIODevice *device, const TextTable &table, ExportControl *control = nullptr);
// A4 portrait; the title, then a full-width bordered table with a bold header row.
QByteArray docxBytes(const QString &title, const TextTable &table, ExportControl *control = nullptr);

// Writes the file at path through a temporary file in the same folder that
// takes the name only once it is complete: a failed or cancelled export
// never leaves a half-written file under that name, and an earlier file
// there stays as it was. title: the table's file stem without the date,
// which heads the Word document.
void writeExportFile(const QString &path, ExportFormat format, const QString &title, const TextTable &table,
                     ExportControl *control = nullptr);

} // namespace tendaro
