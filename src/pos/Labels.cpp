#include "Labels.h"

#include "Code128.h"
#include "Ean13.h"
#include "EscPos.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tendaro::labels {

namespace {

constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;
constexpr char kLf = 0x0a;

// Label printers print at 203 dpi.
constexpr int kDotsPerMm = 8;
constexpr int kMarginDots = 16;
constexpr int kNameDots = 24;
constexpr int kPriceDots = 48;
constexpr int kHriDots = 24;
constexpr int kGapDots = 8;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

int moduleCount(const QString &barcode, Symbology symbology)
{
    return symbology == Symbology::Ean13 ? int(ean13::modules(barcode).size()) : int(code128::modules(barcode).size());
}

// Where a label printer's barcode and text go, in dots.
struct DotLayout
{
    int width = 0;
    int nameY = 0;
    int priceY = 0;
    int barcodeY = 0;
    int barHeight = 0;
};

DotLayout dotLayout(const Content &content, const LabelSize &size)
{
    DotLayout l;
    l.width = size.widthMm * kDotsPerMm;
    int y = kMarginDots;
    if (content.name) {
        l.nameY = y;
        y += kNameDots + kGapDots;
    }
    if (content.price) {
        l.priceY = y;
        y += kPriceDots + kGapDots;
    }
    l.barcodeY = y;
    l.barHeight = std::max(kNameDots, size.heightMm * kDotsPerMm - y - kMarginDots - kHriDots);
    return l;
}

// The widest bars, 1 to 3 dots a module, that fit the label; the barcode's
// left edge that centres them.
std::pair<int, int> barsAcross(const QString &barcode, Symbology symbology, int width)
{
    const int modules = std::max(1, moduleCount(barcode, symbology));
    const int module = std::clamp((width - 2 * kMarginDots) / modules, 1, 3);
    return {module, std::max(0, (width - modules * module) / 2)};
}

// ZPL field data behind ^FH: the characters ZPL reads as commands, and the
// escape itself, written as hexadecimal.
QByteArray zplField(const QString &text)
{
    QByteArray out;
    for (char c : text.toUtf8()) {
        if (c == '^' || c == '~' || c == '_')
            out += '_' + QByteArray::number(uchar(c), 16).toUpper();
        else
            out += c;
    }
    return out;
}

// A TSPL string: a double quote is written \["].
QByteArray tsplString(const QString &text)
{
    return '"' + escpos::encodeText(text).replace("\"", "\\[\"]") + '"';
}

QFont labelFont(qreal pixels, bool bold)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

void fillBars(
    QPainter &painter, const QString &modules, qreal x, qreal module, const QRectF &area, qreal guardBottom, bool ean)
{
    int i = 0;
    while (i < modules.size()) {
        if (modules.at(i) != QLatin1Char('1')) {
            ++i;
            continue;
        }
        int end = i;
        // EAN-13's guard bars stand longer, so a run stops where a guard starts or ends.
        while (end < modules.size() && modules.at(end) == QLatin1Char('1')
            && (!ean || ean13::isGuardModule(end) == ean13::isGuardModule(i)))
            ++end;
        const qreal bottom = ean && ean13::isGuardModule(i) ? guardBottom : area.bottom();
        painter.fillRect(QRectF(x + i * module, area.top(), (end - i) * module, bottom - area.top()), Qt::black);
        i = end;
    }
}

} // namespace

Symbology symbologyOf(const QString &barcode)
{
    if (barcode.isEmpty())
        return Symbology::None;
    if (ean13::isValid(barcode))
        return Symbology::Ean13;
    return code128::symbols(barcode).isEmpty() || barcode.size() > 80 ? Symbology::None : Symbology::Code128;
}

QByteArray escPos(const QList<Label> &labels, const Content &content)
{
    QByteArray out = escpos::initialise() + escpos::codePage1252();
    for (const Label &label : labels) {
        for (int copy = 0; copy < label.copies; ++copy) {
            out += bytes({kEsc, 'a', 1});
            if (content.name && !label.name.isEmpty()) {
                out += bytes({kEsc, 'E', 1});
                for (const QString &line : escpos::wrapText(label.name, escpos::kNarrowColumns).mid(0, 2))
                    out += escpos::encodeText(line) + kLf;
                out += bytes({kEsc, 'E', 0});
            }
            if (content.price && !label.price.isEmpty())
                out += bytes({kGs, '!', 0x11}) + escpos::encodeText(label.price) + kLf + bytes({kGs, '!', 0});
            const Symbology symbology = content.barcode ? symbologyOf(label.barcode) : Symbology::None;
            if (symbology == Symbology::Ean13) {
                // Function B, EAN-13: 80 dots high, 2 dots a module, the digits under it.
                out += bytes({kGs, 'h', 80, kGs, 'w', 2, kGs, 'H', 2, kGs, 'k', 67, 13}) + label.barcode.toLatin1()
                    + kLf;
            } else if (symbology == Symbology::Code128) {
                out += escpos::barcode128(label.barcode);
            }
            out += bytes({kEsc, 'a', 0}) + escpos::feedAndCut();
        }
    }
    return out;
}

QByteArray zpl(const QList<Label> &labels, const Content &content, const LabelSize &size)
{
    const DotLayout l = dotLayout(content, size);
    QByteArray out;
    for (const Label &label : labels) {
        if (label.copies < 1)
            continue;
        out += "^XA^CI28^PW" + QByteArray::number(l.width) + "^LL" + QByteArray::number(size.heightMm * kDotsPerMm)
            + '\n';
        const QByteArray textWidth = QByteArray::number(l.width - 2 * kMarginDots);
        if (content.name && !label.name.isEmpty())
            out += "^FO" + QByteArray::number(kMarginDots) + ',' + QByteArray::number(l.nameY) + "^A0N,24,24^FB"
                + textWidth + ",1,0,L^FH^FD" + zplField(label.name) + "^FS\n";
        if (content.price && !label.price.isEmpty())
            out += "^FO" + QByteArray::number(kMarginDots) + ',' + QByteArray::number(l.priceY) + "^A0N,48,48^FH^FD"
                + zplField(label.price) + "^FS\n";
        const Symbology symbology = content.barcode ? symbologyOf(label.barcode) : Symbology::None;
        if (symbology != Symbology::None) {
            const auto [module, x] = barsAcross(label.barcode, symbology, l.width);
            out += "^FO" + QByteArray::number(x) + ',' + QByteArray::number(l.barcodeY) + "^BY"
                + QByteArray::number(module);
            // ^BE takes the twelve digits and adds the check digit itself.
            if (symbology == Symbology::Ean13)
                out += "^BEN," + QByteArray::number(l.barHeight) + ",Y,N^FD" + label.barcode.left(12).toLatin1()
                    + "^FS\n";
            else
                out += "^BCN," + QByteArray::number(l.barHeight) + ",Y,N,N^FH^FD" + zplField(label.barcode) + "^FS\n";
        }
        out += "^PQ" + QByteArray::number(label.copies) + "^XZ\n";
    }
    return out;
}

QByteArray tspl(const QList<Label> &labels, const Content &content, const LabelSize &size)
{
    const DotLayout l = dotLayout(content, size);
    QByteArray out = "SIZE " + QByteArray::number(size.widthMm) + " mm," + QByteArray::number(size.heightMm)
        + " mm\r\nGAP 2 mm,0 mm\r\nCODEPAGE 1252\r\n";
    // Font "3" is 16 dots a character: what fits across, for the name.
    const int nameChars = std::max(1, (l.width - 2 * kMarginDots) / 16);
    const QByteArray x = QByteArray::number(kMarginDots);
    for (const Label &label : labels) {
        if (label.copies < 1)
            continue;
        out += "CLS\r\n";
        if (content.name && !label.name.isEmpty())
            out += "TEXT " + x + ',' + QByteArray::number(l.nameY) + ",\"3\",0,1,1,"
                + tsplString(label.name.left(nameChars)) + "\r\n";
        if (content.price && !label.price.isEmpty())
            out += "TEXT " + x + ',' + QByteArray::number(l.priceY) + ",\"5\",0,1,1," + tsplString(label.price)
                + "\r\n";
        const Symbology symbology = content.barcode ? symbologyOf(label.barcode) : Symbology::None;
        if (symbology != Symbology::None) {
            const auto [module, left] = barsAcross(label.barcode, symbology, l.width);
            const bool ean = symbology == Symbology::Ean13;
            out += "BARCODE " + QByteArray::number(left) + ',' + QByteArray::number(l.barcodeY)
                + (ean ? ",\"EAN13\"," : ",\"128\",") + QByteArray::number(l.barHeight) + ",1,0,"
                + QByteArray::number(module) + ',' + QByteArray::number(module) + ','
                + tsplString(ean ? label.barcode.left(12) : label.barcode) + "\r\n";
        }
        out += "PRINT 1," + QByteArray::number(label.copies) + "\r\n";
    }
    return out;
}

QRectF sheetCell(int index)
{
    const int onPage = index % kSheetLabels;
    const qreal left = (kA4Mm.width() - kSheetColumns * kSheetLabelMm.width()) / 2;
    const qreal top = (kA4Mm.height() - kSheetRows * kSheetLabelMm.height()) / 2;
    return QRectF(QPointF(left + (onPage % kSheetColumns) * kSheetLabelMm.width(),
                      top + (onPage / kSheetColumns) * kSheetLabelMm.height()),
        kSheetLabelMm);
}

void paintBarcode(QPainter &painter, const QRectF &area, qreal dotsPerMm, const QString &barcode)
{
    const Symbology symbology = symbologyOf(barcode);
    if (symbology == Symbology::None || area.width() <= 0 || area.height() <= 0)
        return;
    const bool ean = symbology == Symbology::Ean13;
    const QString modules = ean ? ean13::modules(barcode) : code128::modules(barcode);
    // Quiet zones in modules: EAN-13's first digit stands in the left one.
    const int quietLeft = ean ? 11 : 10;
    const int quietRight = ean ? 7 : 10;
    const qreal nominal = 0.33 * dotsPerMm;
    const qreal module = std::min(nominal, area.width() / (modules.size() + quietLeft + quietRight));
    const qreal digitHeight = std::min(area.height() / 4, std::max(module * 9, 2.2 * dotsPerMm));
    const qreal width = (modules.size() + quietLeft + quietRight) * module;
    const qreal x0 = area.left() + (area.width() - width) / 2;
    const qreal bars = x0 + quietLeft * module;
    const QRectF barArea(area.left(), area.top(), area.width(), area.height() - digitHeight);
    fillBars(painter, modules, bars, module, barArea, barArea.bottom() + digitHeight / 2, ean);

    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(labelFont(digitHeight * 0.9, false));
    const qreal textTop = barArea.bottom();
    if (ean) {
        const auto digits = [&](int from, int count, qreal left, qreal span) {
            for (int i = 0; i < count; ++i)
                painter.drawText(QRectF(left + i * span / count, textTop, span / count, digitHeight), Qt::AlignCenter,
                    barcode.mid(from + i, 1));
        };
        painter.drawText(QRectF(x0, textTop, (quietLeft - 2) * module, digitHeight), Qt::AlignRight | Qt::AlignVCenter,
            barcode.left(1));
        digits(1, 6, bars + 3 * module, 42 * module);
        digits(7, 6, bars + 50 * module, 42 * module);
    } else {
        painter.drawText(QRectF(bars, textTop, modules.size() * module, digitHeight), Qt::AlignCenter, barcode);
    }
    painter.restore();
}

void paintLabel(QPainter &painter, const QRectF &rect, qreal dotsPerMm, const Label &label, const Content &content)
{
    const qreal padX = 4 * dotsPerMm;
    const qreal padY = 2.5 * dotsPerMm;
    const QRectF inner = rect.adjusted(padX, padY, -padX, -padY);
    // The name, then the price, share the top; the barcode takes the rest,
    // or the name and price the whole label when there is none.
    const bool bars = content.barcode && symbologyOf(label.barcode) != Symbology::None;
    const qreal scale = inner.height() / (32 * dotsPerMm);
    qreal y = inner.top();
    painter.save();
    painter.setPen(Qt::black);
    if (content.name && !label.name.isEmpty()) {
        const QFont font = labelFont(3.4 * dotsPerMm * scale, true);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const qreal height = std::min(2 * metrics.lineSpacing(), inner.bottom() - y);
        const QRectF box(inner.left(), y, inner.width(), height);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label.name);
        y += (bars ? 2 * metrics.lineSpacing() : height) + 0.5 * dotsPerMm;
    }
    if (content.price && !label.price.isEmpty()) {
        const QFont font = labelFont((bars ? 5.5 : 8) * dotsPerMm * scale, true);
        painter.setFont(font);
        const qreal height = QFontMetricsF(font).height();
        painter.drawText(QRectF(inner.left(), y, inner.width(), height), Qt::AlignLeft | Qt::AlignVCenter, label.price);
        y += height + 0.5 * dotsPerMm;
    }
    painter.restore();
    if (bars)
        paintBarcode(painter, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), dotsPerMm, label.barcode);
}

bool writeSheet(const QString &path, const QList<Label> &labels, const Content &content)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(QStringLiteral("Labels"));
    writer.setCreator(QStringLiteral("Tendaro"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const qreal dotsPerMm = writer.resolution() / 25.4;
    int index = 0;
    for (const Label &label : labels) {
        for (int copy = 0; copy < label.copies; ++copy, ++index) {
            if (index > 0 && index % kSheetLabels == 0)
                writer.newPage();
            const QRectF mm = sheetCell(index);
            paintLabel(painter, QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm), dotsPerMm, label, content);
        }
    }
    return painter.end();
}

} // namespace tendaro::labels
