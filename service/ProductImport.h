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

// Rows of cells: comma-separated text (quotes allowed) or the first sheet of a workbook.
QList<QStringList> readCsvRows(const QByteArray &data);
// Empty when the data is not a readable .xlsx workbook.
std::optional<QList<QStringList>> readXlsxRows(const QByteArray &data);

} // namespace tendaro::service
