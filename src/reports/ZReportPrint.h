#pragma once

#include "records/ZReport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace tendaro {

class KeyValueSettings;

// Who an X or Z report is from.
struct ZPrintShop
{
    QString name;
    QString address;
    QString phone;
    QString taxPin; // the business's KRA PIN
};

// One line of a printed X or Z report.
struct ZPrintLine
{
    enum Kind { Centred, Row, Rule };
    Kind kind = Centred;
    QString text;
    QString amount; // rows: on the right
    bool bold = false;
    bool big = false; // the business's name and "COPY"
    bool indent = false;

    bool operator==(const ZPrintLine &) const = default;
};

// The report as it stands on paper, in the language on screen: the shop, what
// it is (X or Z, its number, the day), the sales, VAT per band, tenders, voids
// by person and the cash; "COPY" on top of any print of a Z after the first.
QList<ZPrintLine> zReportLines(const ZReport &report, const ZPrintShop &shop, bool copy);
// The texts of the lines, each row as "label  amount", for reading back.
QStringList zReportTexts(const QList<ZPrintLine> &lines);

// The lines as an ESC/POS stream for an 80 mm roll, fed and cut.
QByteArray zReportEscPos(const QList<ZPrintLine> &lines, int columns);
// Sets the device's page to 80 mm by the report's length and paints it;
// false when the device could not be painted on.
bool paintZReport(QPagedPaintDevice &device, const QList<ZPrintLine> &lines);
// Writes the report as a PDF file of that page; false when it could not.
bool saveZReportPdf(const QString &path, const QList<ZPrintLine> &lines);

// Where X and Z reports print: the till's receipt printer when the settings
// choose one, else the system's printer. Tests and the screen tour install
// their own.
class ZReportPrinter
{
public:
    virtual ~ZReportPrinter();
    // Calls done with an empty text once printed, else with what went wrong
    // (already in the language on screen), on the thread that asked.
    virtual void print(const QList<ZPrintLine> &lines, const QString &title, std::function<void(QString)> done) = 0;

    using Factory = std::function<std::unique_ptr<ZReportPrinter>()>;
    static std::unique_ptr<ZReportPrinter> make(const KeyValueSettings *settings);
    // An empty factory restores the printers of the settings.
    static void setFactory(Factory factory);
};

// Writes each report to "z-report-<n>.pdf" in a folder and keeps its lines.
class PdfZReportPrinter final : public ZReportPrinter
{
public:
    explicit PdfZReportPrinter(QString folder);
    void print(const QList<ZPrintLine> &lines, const QString &title, std::function<void(QString)> done) override;

    const QList<QList<ZPrintLine>> &printed() const { return m_printed; }
    const QStringList &files() const { return m_files; }

private:
    QString m_folder;
    QList<QList<ZPrintLine>> m_printed;
    QStringList m_files;
};

} // namespace tendaro
