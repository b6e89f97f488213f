#include "Receipt.h"

#include "TillCheckout.h"
#include "TillRules.h"
#include "platform/Clock.h"
#include "records/Conversions.h"
#include "shell/Formatting.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTranslator>

#include <cmath>

namespace tendaro {

namespace {

constexpr double kLineHeight = 1.35;
constexpr int kBodyPx = 11;
constexpr int kNamePx = 15;
constexpr int kMutedPx = 10;
constexpr int kTotalPx = 13;

// Text is measured at the layout's own unit, 96 dots to the inch.
const QPaintDevice *measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        return image;
    }();
    return &device;
}

QStringList wrap(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    QTextLayout layout(text, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

double textWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font, measuringDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(text.size() + 1);
    layout.endLayout();
    return line.naturalTextWidth();
}

class Builder
{
public:
    Builder()
    {
        m_left = ReceiptLayout::pxFromMm((ReceiptLayout::kPaperWidthMm - ReceiptLayout::kBlockWidthMm) / 2);
        m_width = ReceiptLayout::pxFromMm(ReceiptLayout::kBlockWidthMm);
        m_y = ReceiptLayout::pxFromMm(2);
    }

    void centred(const QString &text, int pixelSize, bool bold = false, bool muted = false)
    {
        const QFont font = receiptFont(pixelSize, bold);
        for (const QString &line : wrap(text, font, m_width))
            add({ReceiptLayout::Item::Text, QRectF(m_left, m_y, m_width, pixelSize * kLineHeight), line, pixelSize, bold,
                 muted, false, true});
    }

    void rule()
    {
        m_y += ReceiptLayout::pxFromMm(2);
        m_layout.items.append({ReceiptLayout::Item::Rule, QRectF(m_left, m_y, m_width, 1), {}, 0, false, false, false, false});
        m_y += 1 + ReceiptLayout::pxFromMm(2);
    }

    // A two-column row: text on the left (with an optional muted line under
    // it), the amount on the right, never wrapped.
    void row(const QString &label, const QString &amount, int pixelSize = kBodyPx, bool bold = false,
             const QString &detail = {})
    {
        const double pad = ReceiptLayout::pxFromMm(0.5);
        const double gap = ReceiptLayout::pxFromMm(2);
        const QFont font = receiptFont(pixelSize, bold);
        const double amountWidth = std::ceil(textWidth(amount, font));
        const double labelWidth = std::max(1.0, m_width - amountWidth - gap);
        const double top = m_y + pad;
        const double lineHeight = pixelSize * kLineHeight;
        m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left + m_width - amountWidth, top, amountWidth, lineHeight),
                               amount, pixelSize, bold, false, true, false});
        double y = top;
        for (const QString &line : wrap(label, font, labelWidth)) {
            m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left, y, labelWidth, lineHeight), line, pixelSize,
                                   bold, false, false, false});
            y += lineHeight;
        }
        if (!detail.isEmpty()) {
            const QFont small = receiptFont(kMutedPx, false);
            for (const QString &line : wrap(detail, small, labelWidth)) {
                m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left, y, labelWidth, kMutedPx * kLineHeight),
                                       line, kMutedPx, false, true, false, false});
                y += kMutedPx * kLineHeight;
            }
        }
        m_y = std::max(y, top + lineHeight) + pad;
    }

    void space(double mm) { m_y += ReceiptLayout::pxFromMm(mm); }

    ReceiptLayout finish()
    {
        m_layout.width = ReceiptLayout::pxFromMm(ReceiptLayout::kPaperWidthMm);
        m_layout.height = m_y + ReceiptLayout::pxFromMm(6);
        return m_layout;
    }

private:
    void add(const ReceiptLayout::Item &item)
    {
        m_layout.items.append(item);
        m_y += item.rect.height();
    }

    ReceiptLayout m_layout;
    double m_left = 0;
    double m_width = 0;
    double m_y = 0;
};

} // namespace

ReceiptWords ReceiptWords::fromCatalogue(const QString &path)
{
    auto catalogue = std::make_shared<QTranslator>();
    if (!catalogue->load(path))
        return {};
    return ReceiptWords(std::move(catalogue));
}

ReceiptWords ReceiptWords::forLanguage(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("en"))
        return {};
    // Loaded once per language; receipts are laid out on the interface thread.
    static QHash<QString, ReceiptWords> loaded;
    const auto found = loaded.constFind(code);
    if (found != loaded.cend())
        return *found;
    const ReceiptWords words = fromCatalogue(QStringLiteral(":/i18n/pos_%1.qm").arg(code));
    loaded.insert(code, words);
    return words;
}

QString ReceiptWords::text(const char *context, const char *source) const
{
    const QString translated = m_catalogue ? m_catalogue->translate(context, source) : QString();
    return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

QString receiptMethodText(const QString &method, const ReceiptWords &words)
{
    const char *known = till::methodLabelSource(method);
    return known && method != QLatin1String("other") ? words.text("TillRules", known) : till::receiptMethodLabel(method);
}

ReceiptData receiptFor(const ChargedSale &charged, const ReceiptShop &shop)
{
    ReceiptData receipt;
    for (const CartLine &line : charged.lines) {
        receipt.lines.append({line.name.isEmpty() ? QStringLiteral("Item") : line.name, line.quantity, line.unit_value});
        receipt.total += line.amount();
    }
    for (const SalePayment &payment : charged.input.payments)
        receipt.tenders.append({payment.method, till::readAmount(payment.amount), payment.reference});
    receipt.number = displayNumber(charged.sale);
    receipt.businessName = !shop.businessName.isEmpty() ? shop.businessName : QStringLiteral("Receipt");
    receipt.businessPhone = shop.businessPhone;
    receipt.cashier = shop.cashier;
    receipt.customer = charged.input.customer_name;
    receipt.createdAt = !charged.sale.created_at.isEmpty() ? charged.sale.created_at : nowIso();
    receipt.paymentMethod = charged.paymentMethod;
    receipt.change = charged.change;
    return receipt;
}

QString tenderDetail(const ReceiptData::Tender &tender, const ReceiptWords &words)
{
    return tender.reference.isEmpty() ? QString()
                                      : words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "M-Pesa code %1")).arg(tender.reference);
}

QStringList ReceiptLayout::texts() const
{
    QStringList list;
    for (const Item &item : items) {
        if (item.kind == Item::Text)
            list << item.text;
    }
    return list;
}

QFont receiptFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString receiptDate(const QString &iso)
{
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = Clock::instance().nowUtc();
    return englishLocale().toString(moment.toLocalTime(), QStringLiteral("dd MMM yyyy HH:mm"));
}

ReceiptLayout layoutReceipt(const ReceiptData &receipt)
{
    const auto say = [&receipt](const char *source) { return receipt.words.text("Receipt", source); };
    Builder b;
    b.centred(receipt.businessName, kNamePx, true);
    b.space(1);
    if (!receipt.businessPhone.isEmpty())
        b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Tel: %1")).arg(receipt.businessPhone), kBodyPx);
    b.centred(receiptDate(receipt.createdAt), kBodyPx);
    b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Receipt #%1")).arg(receipt.number), kBodyPx);
    if (!receipt.cashier.isEmpty())
        b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Served by %1")).arg(receipt.cashier), kBodyPx);
    if (!receipt.customer.isEmpty())
        b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Customer: %1")).arg(receipt.customer), kBodyPx);
    b.rule();

    for (const ReceiptData::Line &line : receipt.lines) {
        b.row(line.name, formatAmount(line.quantity * line.unitPrice), kBodyPx, false,
              QStringLiteral("%1 × %2").arg(line.quantity).arg(formatAmount(line.unitPrice)));
    }
    b.rule();

    b.row(say(QT_TRANSLATE_NOOP("Receipt", "TOTAL (KES)")), formatAmount(receipt.total), kTotalPx, true);
    for (const ReceiptData::Tender &tender : receipt.tenders)
        b.row(receiptMethodText(tender.method, receipt.words), formatAmount(tender.amount), kBodyPx, false,
              tenderDetail(tender, receipt.words));
    if (receipt.tenders.isEmpty())
        b.row(say(QT_TRANSLATE_NOOP("Receipt", "Paid by")), receiptMethodText(receipt.paymentMethod, receipt.words));
    if (receipt.change > 0)
        b.row(say(QT_TRANSLATE_NOOP("Receipt", "Change")), formatAmount(receipt.change));
    b.rule();

    b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Thank you for shopping with us!")), kBodyPx);
    b.centred(say(QT_TRANSLATE_NOOP("Receipt", "Powered by Tendaro")), kMutedPx, false, true);
    return b.finish();
}

void paintReceipt(QPainter &painter, const ReceiptLayout &layout)
{
    painter.fillRect(QRectF(0, 0, layout.width, layout.height), Qt::white);
    for (const ReceiptLayout::Item &item : layout.items) {
        if (item.kind == ReceiptLayout::Item::Rule) {
            QPen pen(Qt::black);
            pen.setWidthF(1);
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            const double y = item.rect.top() + 0.5;
            painter.drawLine(QPointF(item.rect.left(), y), QPointF(item.rect.right(), y));
            continue;
        }
        painter.setFont(receiptFont(item.pixelSize, item.bold));
        painter.setPen(item.muted ? QColor(0x55, 0x55, 0x55) : QColor(Qt::black));
        const int align = Qt::AlignTop | Qt::TextDontClip
                          | (item.centred ? Qt::AlignHCenter : item.alignRight ? Qt::AlignRight : Qt::AlignLeft);
        // Lines are centred on their line height, as the type's own leading would.
        const double lead = (item.rect.height() - item.pixelSize * 1.15) / 2;
        painter.drawText(item.rect.adjusted(0, lead, 0, 0), align, item.text);
    }
}

bool printReceipt(QPagedPaintDevice &device, const ReceiptData &receipt)
{
    const ReceiptLayout layout = layoutReceipt(receipt);
    const QPageSize size(QSizeF(ReceiptLayout::kPaperWidthMm, ReceiptLayout::mmFromPx(layout.height)), QPageSize::Millimeter,
                         QStringLiteral("Receipt 80 mm"), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The layout is in CSS pixels; the device has its own resolution.
    const double scale = device.logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    paintReceipt(painter, layout);
    return painter.end();
}

} // namespace tendaro
