#include "EscPos.h"

#include "QrCode.h"
#include "TillRules.h"

#include <algorithm>

namespace tendaro::escpos {

namespace {

constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;
constexpr char kLf = 0x0a;

// Takes ints so that character codes, numbers and letters can be mixed in one list; each is cut to
// a single byte. Zero bytes are kept, since they are appended one at a time.
QByteArray command(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

QByteArray align(int how) { return command({kEsc, 'a', how}); } // 0 left, 1 centre
QByteArray bold(bool on) { return command({kEsc, 'E', on ? 1 : 0}); }
// Character size: width and height multipliers, 1 or 2.
QByteArray size(int width, int height) { return command({kGs, '!', ((width - 1) << 4) | (height - 1)}); }

class Writer
{
public:
    // At least 16 columns, so that the widths computed from this stay usable even for a zero or
    // negative setting.
    explicit Writer(int columns)
        : m_columns(std::max(16, columns))
    {
    }

    int columns() const { return m_columns; }

    // Bytes go out as they are. Text from the data must go through line instead, where encodeText
    // removes control characters that the printer would obey.
    void raw(const QByteArray &bytes) { m_out += bytes; }

    void line(const QString &text)
    {
        m_out += encodeText(text);
        m_out += kLf;
    }

    // Centred text, wrapped; at double width a line holds half the columns.
    void centred(const QString &text, int widthFactor = 1)
    {
        // Alignment takes effect at the start of a line, so it is set before the first part and
        // put back to left after the last line feed.
        m_out += align(1);
        for (const QString &part : wrapText(text, m_columns / widthFactor))
            line(part);
        m_out += align(0);
    }

    void rule() { line(QString(m_columns, QLatin1Char('-'))); }

    // Label on the left, wrapped beside the amount, which stands on the right
    // of the first line; an optional detail line under the label.
    void row(const QString &label, const QString &amount, const QString &detail = {})
    {
        row(label, amount, detail.isEmpty() ? QStringList() : QStringList{detail});
    }

    void row(const QString &label, const QString &amount, const QStringList &details)
    {
        const int labelWidth = std::max(1, m_columns - int(amount.size()) - 1);
        const QStringList parts = wrapText(label, labelWidth);
        for (int i = 0; i < parts.size(); ++i) {
            if (i == 0)
                line(parts.at(i).leftJustified(m_columns - int(amount.size())) + amount);
            else
                line(parts.at(i));
        }
        for (const QString &detail : details) {
            for (const QString &part : wrapText(detail, labelWidth))
                line(QStringLiteral("  ") + part);
        }
    }

    // A label and its value on one line when both fit, else the value on
    // lines of its own under it, to the right.
    void field(const QString &label, const QString &value)
    {
        if (label.size() + 1 + value.size() <= m_columns) {
            row(label, value);
            return;
        }
        for (const QString &part : wrapText(label, m_columns))
            line(part);
        for (const QString &part : wrapText(value, m_columns))
            line(part.rightJustified(m_columns));
    }

    // Rows of a label and two figures, each figure's column as wide as its
    // widest cell, the label wrapped in what is left.
    void table(const QList<QStringList> &rows)
    {
        qsizetype middle = 0;
        qsizetype right = 0;
        for (const QStringList &cells : rows) {
            middle = std::max(middle, cells.value(1).size());
            right = std::max(right, cells.value(2).size());
        }
        const int labelWidth = std::max(1, m_columns - int(middle + right) - 2);
        for (const QStringList &cells : rows) {
            const QString figures = cells.value(1).rightJustified(middle) + QLatin1Char(' ') + cells.value(2).rightJustified(right);
            const QStringList parts = wrapText(cells.value(0), labelWidth);
            for (int i = 0; i < parts.size(); ++i)
                line(i == 0 ? parts.at(i).leftJustified(m_columns - int(figures.size())) + figures : parts.at(i));
        }
    }

    // Moves the buffer out, so this is the last call on a writer.
    QByteArray take() { return std::move(m_out); }

private:
    int m_columns;
    QByteArray m_out;
};

} // namespace

QByteArray barcode128(const QString &text)
{
    QByteArray data = "{B";
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
        data += char(c.unicode());
    }
    if (data.size() > 255)
        return {};
    // Centred, 2 dots a module, 60 dots high, the number printed under it.
    return align(1) + command({kGs, 'h', 60, kGs, 'w', 2, kGs, 'H', 2, kGs, 'k', 73, int(data.size())}) + data
           + QByteArray(1, kLf) + align(0);
}

// GS ( k: cn 49 is the QR code; pL pH count the bytes from cn on.
QByteArray qrFunction(char fn, const QByteArray &parameters)
{
    const qsizetype length = parameters.size() + 2;
    return command({kGs, '(', 'k', int(length & 0xff), int(length >> 8), 49, fn}) + parameters;
}

QByteArray qrCode(const QByteArray &data, int moduleDots)
{
    // What version 40 holds in byte mode at error correction M.
    constexpr qsizetype kMostBytes = 2331;
    if (data.isEmpty() || data.size() > kMostBytes)
        return {};
    return align(1) + qrFunction(65, QByteArray("\x32\x00", 2)) // model 2
           + qrFunction(67, QByteArray(1, char(std::clamp(moduleDots, 1, 16))))
           + qrFunction(69, QByteArray(1, 49)) // error correction M
           + qrFunction(80, QByteArray(1, 48) + data) // store the data
           + qrFunction(81, QByteArray(1, 48)) // print it
           + QByteArray(1, kLf) + align(0);
}

int qrModuleDots(int modules)
{
    // 36 mm at 8 dots a millimetre, the quiet zone's 8 modules with it.
    return std::clamp(288 / std::max(1, modules + 2 * QrCode::kQuietZone), 3, 8);
}

QByteArray initialise() { return command({kEsc, '@'}); }
// Has to follow initialise, which resets the printer's settings, and come before any text, whose
// bytes above 0x7f are meant for this page.
QByteArray codePage1252() { return command({kEsc, 't', 16}); }
// Pin 2, 50 ms on, 500 ms off: what drawers on the common printers expect.
QByteArray drawerPulse() { return command({kEsc, 'p', 0, 25, 250}); }
// The feed comes first because the cutter sits above the print head; without it the cut would go
// through the last printed lines.
QByteArray feedAndCut() { return command({kEsc, 'd', 4, kGs, 'V', 1}); }
QByteArray statusRequest() { return command({0x10, 0x04, 0x01}); }

QByteArray encodeText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            out += ' ';
        else if (u < 0x20 || u == 0x7f)
            continue; // never a command byte from the data
        else if (u < 0x80 || (u >= 0xa0 && u <= 0xff))
            out += char(u);
        else if (u == u'–' || u == u'—' || u == u'−')
            out += '-';
        else if (u == u'‘' || u == u'’')
            out += '\'';
        else if (u == u'“' || u == u'”')
            out += '"';
        else if (u == u'…')
            out += "...";
        else if (u == u'€')
            out += char(0x80);
        else if (!c.isLowSurrogate())
            out += '?';
    }
    return out;
}

QStringList wrapText(const QString &text, int width)
{
    width = std::max(1, width);
    QStringList lines;
    QString current;
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space. At width 10, "Maize flour 2kg" breaks after "Maize", as
        // 5+1+5 is 11, while "flour 2kg" fits with 9.
        if (!current.isEmpty() && current.size() + 1 + word.size() <= width) {
            current += QLatin1Char(' ') + word;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        // Cuts full lines off a long word and keeps the rest open for the next word: at width 4,
        // "abcdefghij" gives "abcd" and "efgh", and "ij" becomes the current line.
        while (word.size() > width) {
            lines << word.left(width);
            word.remove(0, width);
        }
        current = word;
    }
    // Empty text gives one empty line, not none, so a row without a label still prints its amount.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

bool tookCash(const ReceiptData &receipt)
{
    // Without listed tenders the sale's single payment method decides. With them, a cash entry
    // counts if its amount is above zero.
    if (receipt.tenders.isEmpty())
        return receipt.paymentMethod == QLatin1String("cash");
    return std::any_of(receipt.tenders.cbegin(), receipt.tenders.cend(), [](const ReceiptData::Tender &tender) {
        return tender.method == QLatin1String("cash") && tender.amount > 0;
    });
}

QByteArray receipt(const ReceiptData &receipt, const Options &options)
{
    Writer w(options.columns);
    w.raw(initialise() + codePage1252());
    for (const ReceiptBlock &block : receiptBlocks(receipt)) {
        switch (block.kind) {
        case ReceiptBlock::Heading:
        case ReceiptBlock::Banner:
        case ReceiptBlock::Number:
            w.raw(bold(true) + size(2, 2));
            w.centred(block.text, 2);
            w.raw(size(1, 1) + bold(false));
            break;
        case ReceiptBlock::Centred:
        case ReceiptBlock::Footnote:
            w.centred(block.text);
            break;
        case ReceiptBlock::Rule:
            w.rule();
            break;
        case ReceiptBlock::Row:
            w.row(block.text, block.amount, block.details);
            break;
        case ReceiptBlock::Total:
            w.raw(bold(true) + size(1, 2));
            w.row(block.text, block.amount, block.details);
            w.raw(size(1, 1) + bold(false));
            break;
        case ReceiptBlock::Barcode:
            w.raw(barcode128(block.text));
            break;
        case ReceiptBlock::Title:
            w.raw(bold(true));
            w.centred(block.text);
            w.raw(bold(false));
            break;
        case ReceiptBlock::Field:
            w.field(block.text, block.amount);
            break;
        case ReceiptBlock::Qr: {
            // The printer draws the symbol itself; its size is the one we would draw.
            const QByteArray data = block.text.toUtf8();
            const QrCode code = QrCode::encode(data);
            if (!code.isNull())
                w.raw(qrCode(data, qrModuleDots(code.size())));
            break;
        }
        case ReceiptBlock::Table:
            w.raw(bold(true));
            w.centred(block.text);
            w.raw(bold(false));
            w.table(block.rows);
            break;
        }
    }
    w.raw(feedAndCut());
    if (options.openDrawer && tookCash(receipt))
        w.raw(drawerPulse());
    return w.take();
}

QByteArray testPage(int columns)
{
    Writer w(columns);
    w.raw(initialise() + codePage1252());
    w.raw(bold(true) + size(2, 2));
    w.centred(QStringLiteral("Test page"), 2);
    w.raw(size(1, 1) + bold(false));
    // Reports the width the writer really uses: asked for 10 columns, the page says 16.
    w.centred(QStringLiteral("%1 characters per line").arg(w.columns()));
    w.rule();
    w.row(QStringLiteral("Left"), QStringLiteral("Right"));
    w.rule();
    w.centred(QStringLiteral("Receipt printer ready"));
    w.raw(feedAndCut());
    return w.take();
}

} // namespace tendaro::escpos
