#include "ZReportPrint.h"

#include "platform/KeyValueSettings.h"
#include "pos/EscPos.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "records/Conversions.h"
#include "shell/Formatting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace tendaro {

namespace {

QString say(const char *text)
{
    return QCoreApplication::translate("ZReportPrint", text);
}

QString amountOf(const QString &money)
{
    return formatAmount(toNumber(money));
}

QString bandName(const QString &band)
{
    static const QHash<QString, const char *> names {
        {QStringLiteral("A"), QT_TRANSLATE_NOOP("ZReportPrint", "A Exempt")},
        {QStringLiteral("B"), QT_TRANSLATE_NOOP("ZReportPrint", "B VAT 16%")},
        {QStringLiteral("C"), QT_TRANSLATE_NOOP("ZReportPrint", "C Zero-rated")},
        {QStringLiteral("D"), QT_TRANSLATE_NOOP("ZReportPrint", "D Non-VAT")},
        {QStringLiteral("E"), QT_TRANSLATE_NOOP("ZReportPrint", "E VAT 8%")}};
    const char *name = names.value(band);
    return name ? say(name) : band;
}

QString dayText(const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    return day.isValid() ? englishLocale().toString(day, QStringLiteral("dd MMM yyyy")) : isoDay;
}

class Lines
{
public:
    void centred(const QString &text, bool bold = false, bool big = false)
    {
        m_lines.append({ZPrintLine::Centred, text, {}, bold, big, false});
    }
    void row(const QString &label, const QString &amount, bool bold = false, bool indent = false)
    {
        m_lines.append({ZPrintLine::Row, label, amount, bold, false, indent});
    }
    void rule() { m_lines.append({ZPrintLine::Rule, {}, {}, false, false, false}); }
    QList<ZPrintLine> take() { return std::move(m_lines); }

private:
    QList<ZPrintLine> m_lines;
};

} // namespace

QList<ZPrintLine> zReportLines(const ZReport &report, const ZPrintShop &shop, bool copy)
{
    const ZFigures &f = report.figures;
    Lines out;
    if (copy && report.isZ())
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "COPY")), true, true);
    out.centred(shop.name.isEmpty() ? say(QT_TRANSLATE_NOOP("ZReportPrint", "Business")) : shop.name, true, true);
    if (!shop.address.isEmpty())
        out.centred(shop.address);
    if (!shop.phone.isEmpty())
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Tel: %1")).arg(shop.phone));
    if (!shop.taxPin.isEmpty())
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "KRA PIN: %1")).arg(shop.taxPin));
    out.rule();

    if (report.isZ()) {
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Z REPORT %1")).arg(report.number), true);
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Day closed: %1")).arg(dayText(report.business_day)));
    } else {
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "X REPORT")), true);
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "The day so far: nothing is closed")));
    }
    if (report.till_number)
        out.centred(
            say(QT_TRANSLATE_NOOP("ZReportPrint", "Till %1")).arg(*report.till_number, 2, 10, QLatin1Char('0')));
    out.centred(report.issued_by.isEmpty()
            ? receiptDate(report.issued_at)
            : say(QT_TRANSLATE_NOOP("ZReportPrint", "%1 by %2")).arg(receiptDate(report.issued_at), report.issued_by));
    if (!f.first_sale_at.isEmpty()) {
        const QString from = receiptDate(f.first_sale_at);
        QString to = receiptDate(f.last_sale_at);
        // "05 Dec 2026 " is the date: on the same day the time says enough.
        if (to.left(12) == from.left(12))
            to = to.mid(12);
        out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Sales from %1 to %2")).arg(from, to));
    }
    out.rule();

    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Sales")), QString::number(f.sale_count));
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Gross sales")), amountOf(f.gross_sales));
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Discounts")), amountOf(f.discounts));
    // Goods taken back come off the net; a day without any prints as before.
    if (f.refund_count > 0) {
        out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Refunds (%1)")).arg(f.refund_count), amountOf(f.refunds_total));
        const auto paidBack = [&out](const char *label, const QString &money) {
            if (toNumber(money) != 0)
                out.row(say(label), amountOf(money), false, true);
        };
        paidBack(QT_TRANSLATE_NOOP("ZReportPrint", "Cash paid back"), f.refunds_cash);
        paidBack(QT_TRANSLATE_NOOP("ZReportPrint", "M-Pesa paid back"), f.refunds_mpesa);
        paidBack(QT_TRANSLATE_NOOP("ZReportPrint", "To customers' accounts"), f.refunds_account);
    }
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Net sales (KES)")), amountOf(f.net_sales), true);
    out.rule();

    out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "VAT summary")), true);
    for (const ZBandTotal &band : f.vat_bands) {
        out.row(bandName(band.band), amountOf(band.gross));
        out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Taxable")), amountOf(band.taxable), false, true);
        out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "VAT")), amountOf(band.vat), false, true);
    }
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Total VAT")), amountOf(f.vat_total), true);
    out.rule();

    out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Tenders")), true);
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Cash")), amountOf(f.cash));
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "M-Pesa with code")), amountOf(f.mpesa_with_code));
    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "M-Pesa without code")), amountOf(f.mpesa_without_code));
    if (toNumber(f.other) != 0)
        out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Other")), amountOf(f.other));
    out.rule();

    out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "Voids (%1)")).arg(f.void_count), amountOf(f.voids_total), true);
    for (const ZVoidTotal &entry : f.voids)
        out.row(say(QT_TRANSLATE_NOOP("ZReportPrint", "%1 (%2)")).arg(entry.name).arg(entry.count),
            amountOf(entry.amount), false, true);
    out.rule();

    out.centred(say(QT_TRANSLATE_NOOP("ZReportPrint", "Cash in the drawer")), true);
    const auto cashRow = [&out](const char *label, const QString &money, bool bold = false) {
        out.row(say(label), money.isEmpty() ? QStringLiteral("-") : amountOf(money), bold);
    };
    cashRow(QT_TRANSLATE_NOOP("ZReportPrint", "Opening float"), report.opening_float);
    cashRow(QT_TRANSLATE_NOOP("ZReportPrint", "Expected cash"), report.expected_cash);
    if (report.isZ()) {
        cashRow(QT_TRANSLATE_NOOP("ZReportPrint", "Counted cash"), report.counted_cash);
        cashRow(QT_TRANSLATE_NOOP("ZReportPrint", "Difference"), report.cashDifference().value_or(QString()), true);
    }
    out.rule();
    out.centred(report.isZ() ? say(QT_TRANSLATE_NOOP("ZReportPrint", "End of Z report"))
                             : say(QT_TRANSLATE_NOOP("ZReportPrint", "End of X report")));
    return out.take();
}

QStringList zReportTexts(const QList<ZPrintLine> &lines)
{
    QStringList texts;
    for (const ZPrintLine &line : lines) {
        if (line.kind == ZPrintLine::Centred)
            texts << line.text;
        else if (line.kind == ZPrintLine::Row)
            texts << line.text + QStringLiteral("  ") + line.amount;
    }
    return texts;
}

QByteArray zReportEscPos(const QList<ZPrintLine> &lines, int columns)
{
    columns = std::max(16, columns);
    const auto command = [](std::initializer_list<int> bytes) {
        QByteArray out;
        for (int b : bytes)
            out.append(char(b));
        return out;
    };
    const QByteArray centre = command({0x1b, 'a', 1}), left = command({0x1b, 'a', 0});
    const auto bold = [&](bool on) { return command({0x1b, 'E', on ? 1 : 0}); };
    const auto size = [&](bool big) { return command({0x1d, '!', big ? 0x11 : 0x00}); };
    QByteArray out = escpos::initialise() + escpos::codePage1252();
    const auto line = [&out](const QString &text) {
        out += escpos::encodeText(text);
        out += '\n';
    };
    for (const ZPrintLine &item : lines) {
        switch (item.kind) {
        case ZPrintLine::Rule:
            line(QString(columns, QLatin1Char('-')));
            break;
        case ZPrintLine::Centred:
            out += centre + bold(item.bold) + size(item.big);
            for (const QString &part : escpos::wrapText(item.text, item.big ? columns / 2 : columns))
                line(part);
            out += size(false) + bold(false) + left;
            break;
        case ZPrintLine::Row: {
            const QString label = item.indent ? QStringLiteral("  ") + item.text : item.text;
            const int width = std::max(1, columns - int(item.amount.size()) - 1);
            const QStringList parts = escpos::wrapText(label, width);
            out += bold(item.bold);
            for (int i = 0; i < parts.size(); ++i)
                line(i == 0 ? parts.at(i).leftJustified(columns - int(item.amount.size())) + item.amount : parts.at(i));
            out += bold(false);
            break;
        }
        }
    }
    out += escpos::feedAndCut();
    return out;
}

namespace {

constexpr double kMargin = 4; // mm, on each side of the 72 mm block
constexpr int kBodyPx = 11;
constexpr int kBigPx = 15;
constexpr double kLineHeight = 1.4;

double mm(double millimetres)
{
    return millimetres * 96.0 / 25.4;
}

// Each line's height in CSS pixels at the width of the block, wrapped as painted.
double heightOf(const ZPrintLine &line, double width)
{
    if (line.kind == ZPrintLine::Rule)
        return mm(3);
    const int px = line.big ? kBigPx : kBodyPx;
    const QFontMetricsF metrics(receiptFont(px, line.bold));
    const double textWidth
        = line.kind == ZPrintLine::Row ? width - metrics.horizontalAdvance(line.amount) - mm(2) : width;
    const QRectF bounds
        = metrics.boundingRect(QRectF(0, 0, std::max(10.0, textWidth), 10000), Qt::TextWordWrap, line.text);
    return std::max(px * kLineHeight, bounds.height() * kLineHeight / 1.15);
}

double layoutHeight(const QList<ZPrintLine> &lines, double width)
{
    double height = mm(4);
    for (const ZPrintLine &line : lines)
        height += heightOf(line, width);
    return height + mm(8);
}

void paintLines(QPainter &painter, const QList<ZPrintLine> &lines, double paperWidth)
{
    const double left = mm(kMargin), width = paperWidth - 2 * mm(kMargin);
    painter.fillRect(QRectF(0, 0, paperWidth, layoutHeight(lines, width)), Qt::white);
    double y = mm(4);
    for (const ZPrintLine &line : lines) {
        const double height = heightOf(line, width);
        if (line.kind == ZPrintLine::Rule) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(left, y + height / 2), QPointF(left + width, y + height / 2));
        } else {
            painter.setPen(Qt::black);
            painter.setFont(receiptFont(line.big ? kBigPx : kBodyPx, line.bold));
            if (line.kind == ZPrintLine::Centred) {
                painter.drawText(
                    QRectF(left, y, width, height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, line.text);
            } else {
                const double indent = line.indent ? mm(3) : 0;
                const double amountWidth = QFontMetricsF(painter.font()).horizontalAdvance(line.amount);
                painter.drawText(QRectF(left + indent, y, width - indent - amountWidth - mm(2), height),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line.text);
                painter.drawText(QRectF(left, y, width, height), Qt::AlignRight | Qt::AlignTop, line.amount);
            }
        }
        y += height;
    }
}

} // namespace

bool paintZReport(QPagedPaintDevice &device, const QList<ZPrintLine> &lines)
{
    const double paper = mm(ReceiptLayout::kPaperWidthMm);
    const double height = layoutHeight(lines, paper - 2 * mm(kMargin));
    const QPageSize size(QSizeF(ReceiptLayout::kPaperWidthMm, height * 25.4 / 96.0), QPageSize::Millimeter,
        QStringLiteral("Z report 80 mm"), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = device.logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    paintLines(painter, lines, paper);
    return painter.end();
}

bool saveZReportPdf(const QString &path, const QList<ZPrintLine> &lines)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Tendaro"));
    return paintZReport(writer, lines);
}

// --- printers ---------------------------------------------------------------

namespace {

ZReportPrinter::Factory &factory()
{
    static ZReportPrinter::Factory made;
    return made;
}

class EscPosZPrinter final : public ZReportPrinter
{
public:
    EscPosZPrinter(PrinterConnection connection, int columns)
        : m_connection(std::move(connection))
        , m_columns(columns)
    {
    }
    void print(const QList<ZPrintLine> &lines, const QString &, std::function<void(QString)> done) override
    {
        auto *watcher = new QFutureWatcher<QString>();
        QObject::connect(watcher, &QFutureWatcher<QString>::finished, watcher, [watcher, done] {
            const QString problem = watcher->future().resultCount() > 0 ? watcher->result() : kPrinterNotAnswering;
            watcher->deleteLater();
            done(shownProblem(problem));
        });
        watcher->setFuture(
            sendToPrinter(m_connection, zReportEscPos(lines, m_columns), EscPosReceiptPrinter::kTimeoutMs));
    }

private:
    PrinterConnection m_connection;
    int m_columns;
};

class SystemZPrinter final : public ZReportPrinter
{
public:
    explicit SystemZPrinter(QString name)
        : m_name(std::move(name))
    {
    }
    void print(const QList<ZPrintLine> &lines, const QString &title, std::function<void(QString)> done) override
    {
        QString name = m_name.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_name;
        if (name.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
            name = QPrinterInfo::availablePrinterNames().first();
        if (name.isEmpty()) {
            done(QCoreApplication::translate("ZReportPrint", "No printer found. Save the report as a PDF instead."));
            return;
        }
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(title);
        const bool printed
            = printer.isValid() && paintZReport(printer, lines) && printer.printerState() != QPrinter::Error;
        done(printed ? QString() : shownProblem(kSystemPrinterFailed).arg(name));
    }

private:
    QString m_name;
};

} // namespace

ZReportPrinter::~ZReportPrinter() = default;

std::unique_ptr<ZReportPrinter> ZReportPrinter::make(const KeyValueSettings *settings)
{
    if (factory())
        return factory()();
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(settings);
    if (chosen.receiptPrinter)
        return std::make_unique<EscPosZPrinter>(chosen.connection, chosen.columns);
    return std::make_unique<SystemZPrinter>(chosen.system.printer);
}

void ZReportPrinter::setFactory(Factory made)
{
    factory() = std::move(made);
}

PdfZReportPrinter::PdfZReportPrinter(QString folder)
    : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

void PdfZReportPrinter::print(const QList<ZPrintLine> &lines, const QString &, std::function<void(QString)> done)
{
    const QString file = QDir(m_folder).filePath(QStringLiteral("z-report-%1.pdf").arg(m_files.size() + 1));
    if (!saveZReportPdf(file, lines)) {
        done(QCoreApplication::translate("ZReportPrint", "The report could not be written."));
        return;
    }
    m_printed.append(lines);
    m_files.append(file);
    done({});
}

} // namespace tendaro
