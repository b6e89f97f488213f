#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tendaro::service {

struct UploadedFile
{
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// The named field of a multipart/form-data body, when it is there.
std::optional<UploadedFile> multipartFile(const QByteArray &contentTypeHeader, const QByteArray &body, const QByteArray &field);

struct SheetLimits
{
    // Reading stops after one row more than this, which tells the caller there were too many.
    int maxRows = 10001;
    // Unpacked bytes of any one part of a workbook.
    qint64 maxPartBytes = 8 * 1024 * 1024;
    int maxColumns = 200;
};

struct SheetRows
{
    enum Outcome { Read, Unreadable, TooLarge };
    Outcome outcome = Unreadable;
    QList<QStringList> rows; // blank rows left out
};

// Rows of cells: comma-separated text (quotes allowed) or the first sheet of a
// workbook. Both stop at the row limit; a workbook part that unpacks to more
// than its limit is not read further.
QList<QStringList> readCsvRows(const QByteArray &data, const SheetLimits &limits = {});
SheetRows readXlsxRows(const QByteArray &data, const SheetLimits &limits = {});

} // namespace tendaro::service
