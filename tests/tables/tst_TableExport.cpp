#include "tables/TableExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <zip.h>

using namespace tendaro;

namespace {

// One entry of a zip file, or nothing.
QByteArray zipEntry(const QString &path, const char *name)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(archive, name, 0)) {
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TextTable table(int columns, int rows)
{
    TextTable table;
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("Head %1").arg(c + 1);
    table << headers;
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c + 1);
        table << row;
    }
    return table;
}

// Every attribute of the elements with this name, in order.
QList<QXmlStreamAttributes> elements(const QByteArray &xml, const QString &name)
{
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            found << reader.attributes();
    }
    return reader.hasError() ? QList<QXmlStreamAttributes>{} : found;
}

} // namespace

class tst_TableExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stemTakesTodaysUtcDate()
    {
        QCOMPARE(exportStem(QStringLiteral("tendaro-suppliers"), QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC)),
                 QStringLiteral("tendaro-suppliers-2026-12-12"));
        QCOMPARE(exportStem(QStringLiteral("tendaro-suppliers"),
                            QDateTime(QDate(2026, 12, 12), QTime(1, 0), QTimeZone(3 * 3600))),
                 QStringLiteral("tendaro-suppliers-2026-12-11"));
    }

    void workbookHasOneSheetOfTextCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        TextTable data = table(3, 2);
        data[1][1] = QStringLiteral("=SUM(A1:A2)"); // stays text, never a formula
        data[2][2] = QString();
        writeExportFile(path, ExportFormat::Xlsx, QStringLiteral("tendaro-products"), data);

        const QList<QXmlStreamAttributes> sheets = elements(zipEntry(path, "xl/workbook.xml"), QStringLiteral("sheet"));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().value(QStringLiteral("name")).toString(), QStringLiteral("Data"));

        const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
        const QList<QXmlStreamAttributes> cells = elements(sheet, QStringLiteral("c"));
        QStringList refs;
        for (const QXmlStreamAttributes &cell : cells) {
            refs << cell.value(QStringLiteral("r")).toString();
            QCOMPARE(cell.value(QStringLiteral("t")).toString(), QStringLiteral("inlineStr"));
            QVERIFY(!cell.hasAttribute(QStringLiteral("s"))); // no styles
        }
        QCOMPARE(refs, (QStringList{"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3"}));
        QStringList texts;
        QXmlStreamReader reader(sheet);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("t"))
                texts << reader.readElementText();
        }
        QCOMPARE(texts, (QStringList{"Head 1", "Head 2", "Head 3", "r1c1", "=SUM(A1:A2)", "r1c3", "r2c1", "r2c2"}));
        QVERIFY(!sheet.contains("<f>"));
    }

    void pdfOrientation_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("size");
        QTest::newRow("5 columns: portrait") << 5 << "595 x 842 pts (A4)";
        QTest::newRow("6 columns: landscape") << 6 << "842 x 595 pts (A4)";
    }

    void pdfOrientation()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QFETCH(int, columns);
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        writeExportFile(path, ExportFormat::Pdf, QStringLiteral("t"), table(columns, 3));
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page size:\\s+(.*)")).match(info);
        QVERIFY2(match.hasMatch(), qPrintable(info));
        QCOMPARE(match.captured(1).trimmed(), size);
    }

    void pdfRepeatsTheHeaderOnEveryPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        TextTable data = table(3, 150);
        // A long cell wraps inside its column instead of running out of it.
        data[5][2] = QStringLiteral("a long description that has to wrap over several lines of its narrow cell "
                                    "because the other columns need their room as well");
        writeExportFile(path, ExportFormat::Pdf, QStringLiteral("t"), data);

        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(pages >= 3, qPrintable(info));
        QStringList all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                                       QString::number(page), QStringLiteral("-l"),
                                                                       QString::number(page), path, QStringLiteral("-")});
            const QString first = text.trimmed().section(QLatin1Char('\n'), 0, 0);
            QVERIFY2(first.contains(QStringLiteral("Head 1")) && first.contains(QStringLiteral("Head 3")),
                     qPrintable(QStringLiteral("page %1 starts with: %2").arg(page).arg(first)));
            all << text;
        }
        const QString text = all.join(QLatin1Char('\n'));
        for (int r = 1; r <= 150; r += 37)
            QVERIFY(text.contains(QStringLiteral("r%1c2").arg(r)));
        QVERIFY(text.contains(QStringLiteral("r150c3")));
        QVERIFY(text.contains(QStringLiteral("wrap over")));
    }

    void wordDocumentHasTheStemThenABorderedFullWidthTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.docx"));
        TextTable data = table(2, 2);
        data[1][0] = QStringLiteral("Tea & <biscuits>\x01 line one\nline two");
        writeExportFile(path, ExportFormat::Docx, QStringLiteral("tendaro-suppliers"), data);

        QVERIFY(zipEntry(path, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
        QVERIFY(zipEntry(path, "_rels/.rels").contains("word/document.xml"));
        const QByteArray document = zipEntry(path, "word/document.xml");
        QVERIFY(!elements(document, QStringLiteral("w:body")).isEmpty()); // well-formed

        const QXmlStreamAttributes size = elements(document, QStringLiteral("w:pgSz")).value(0);
        QCOMPARE(size.value(QStringLiteral("w:w")).toString(), QStringLiteral("11906"));
        QCOMPARE(size.value(QStringLiteral("w:h")).toString(), QStringLiteral("16838"));
        QVERIFY(!size.hasAttribute(QStringLiteral("w:orient")));
        const QXmlStreamAttributes margins = elements(document, QStringLiteral("w:pgMar")).value(0);
        for (const char *side : {"w:top", "w:right", "w:bottom", "w:left"})
            QCOMPARE(margins.value(QLatin1String(side)).toString(), QStringLiteral("1440"));
        const QXmlStreamAttributes width = elements(document, QStringLiteral("w:tblW")).value(0);
        QCOMPARE(width.value(QStringLiteral("w:w")).toString(), QStringLiteral("5000"));
        QCOMPARE(width.value(QStringLiteral("w:type")).toString(), QStringLiteral("pct"));
        for (const char *edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
            const QList<QXmlStreamAttributes> found = elements(document, QLatin1String(edge));
            QVERIFY2(!found.isEmpty(), edge);
            const QXmlStreamAttributes border = found.last();
            QCOMPARE(border.value(QStringLiteral("w:val")).toString(), QStringLiteral("single"));
            QCOMPARE(border.value(QStringLiteral("w:sz")).toString(), QStringLiteral("4"));
            QCOMPARE(border.value(QStringLiteral("w:color")).toString(), QStringLiteral("auto"));
        }

        // Paragraphs in order: the stem, then one per cell; the header's in bold.
        QStringList paragraphs;
        QList<bool> bold;
        QXmlStreamReader reader(document);
        QString current;
        bool currentBold = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:p")) {
                current.clear();
                currentBold = false;
            } else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:b")) {
                currentBold = true;
            } else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:br")) {
                current += QLatin1Char('\n');
            } else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:t")) {
                current += reader.readElementText();
            } else if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("w:p")) {
                paragraphs << current;
                bold << currentBold;
            }
        }
        QCOMPARE(paragraphs, (QStringList{"tendaro-suppliers", "Head 1", "Head 2",
                                          "Tea & <biscuits> line one\nline two", "r1c2", "r2c1", "r2c2"}));
        QCOMPARE(bold, (QList<bool>{false, true, true, false, false, false, false}));
        QCOMPARE(elements(document, QStringLiteral("w:tr")).size(), 3);
    }

    void failedOrCancelledWriteLeavesNoHalfFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("pdf") << int(ExportFormat::Pdf);
        QTest::newRow("docx") << int(ExportFormat::Docx);
    }

    void failedOrCancelledWriteLeavesNoHalfFile()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.out"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier export");
        }
        ExportControl control;
        control.cancelled = true;
        QVERIFY_THROWS_EXCEPTION(ExportCancelled,
                                 writeExportFile(path, ExportFormat(format), QStringLiteral("t"), table(4, 50), &control));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.out"});

        try {
            writeExportFile(dir.filePath(QStringLiteral("gone/report.out")), ExportFormat(format), QStringLiteral("t"),
                            table(2, 2));
            QFAIL("wrote into a folder that does not exist");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Could not save report.out: ")), qPrintable(error.message()));
        }

        // The same write, not cancelled, replaces the earlier file whole.
        ExportControl fresh;
        writeExportFile(path, ExportFormat(format), QStringLiteral("t"), table(4, 50), &fresh);
        QCOMPARE(fresh.rowsWritten.load(), 50);
        QVERIFY(QFileInfo(path).size() > 100);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.out"});
    }
};

QTEST_MAIN(tst_TableExport)
#include "tst_TableExport.moc"
