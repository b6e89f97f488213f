#include "Receipt.h"

#include "Code128.h"
#include "QrCode.h"
#include "ReturnsModel.h"
#include "TillCheckout.h"
#include "TillRules.h"
#include "platform/Clock.h"
#include "records/Business.h"
#include "records/Conversions.h"
#include "records/CreditNote.h"
#include "records/Sale.h"
#include "records/TaxMath.h"
#include "shell/Formatting.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QMap>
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
// Three CSS pixels a module, so that a screen at 100 % draws whole pixels.
constexpr double kQrModuleMm = 0.8;

// Text is measured at the layout's own unit, 96 dots to the inch.
const QPaintDevice *measuringDevice()
{
    // Static because a text layout keeps the pointer it is given. The language guards the first
    // call, which matters as receipts may be laid out on a printing thread. 96 / 0.0254 rounds to
    // 3780 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        return image;
    }();
    return &device;
}

// Breaks between words where it can, and inside a word that is wider than the line. The result has
// at least one entry, so empty text still takes up a line.
QStringList wrap(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    QTextLayout layout(text, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what decides how many characters the line takes, so it has to come
        // before the range is read. Trimming drops the space left at a break, which would shift
        // centred text.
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
    // One column more than the text has characters, so the line does not break and its natural
    // width covers the whole text.
    line.setNumColumns(text.size() + 1);
    layout.endLayout();
    return line.naturalTextWidth();
}

class Builder
{
public:
    Builder()
    {
        // The 72 mm block on 80 mm paper leaves 4 mm, about 15.12 px, on either side and is about
        // 272.13 px wide itself. Content starts 2 mm down.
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

    // With 2 mm on both sides of the 1 px line, a rule moves the cursor down by about 16.12 px.
    void rule()
    {
        m_y += ReceiptLayout::pxFromMm(2);
        m_layout.items.append({ReceiptLayout::Item::Rule, QRectF(m_left, m_y, m_width, 1), {}, 0, false, false, false, false});
        m_y += 1 + ReceiptLayout::pxFromMm(2);
    }

    // A two-column row: text on the left (with optional muted lines under
    // it), the amount on the right, never wrapped.
    void row(const QString &label, const QString &amount, int pixelSize = kBodyPx, bool bold = false,
             const QString &detail = {})
    {
        row(label, amount, pixelSize, bold, detail.isEmpty() ? QStringList() : QStringList{detail});
    }

    void row(const QString &label, const QString &amount, int pixelSize, bool bold, const QStringList &details)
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
        const QFont small = receiptFont(kMutedPx, false);
        for (const QString &detail : details) {
            for (const QString &line : wrap(detail, small, labelWidth)) {
                m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left, y, labelWidth, kMutedPx * kLineHeight),
                                       line, kMutedPx, false, true, false, false});
                y += kMutedPx * kLineHeight;
            }
        }
        m_y = std::max(y, top + lineHeight) + pad;
    }

    // Rows of a label and two figures; each figure's column as wide as its
    // widest cell, the label wrapped in what is left.
    void table(const QList<QStringList> &rows)
    {
        const double gap = ReceiptLayout::pxFromMm(2);
        const QFont font = receiptFont(kBodyPx, false);
        double middle = 0;
        double right = 0;
        for (const QStringList &cells : rows) {
            middle = std::max(middle, std::ceil(textWidth(cells.value(1), font)));
            right = std::max(right, std::ceil(textWidth(cells.value(2), font)));
        }
        const double labelWidth = std::max(1.0, m_width - middle - right - 2 * gap);
        const double lineHeight = kBodyPx * kLineHeight;
        for (const QStringList &cells : rows) {
            const double top = m_y;
            double y = top;
            if (!cells.value(0).isEmpty()) {
                for (const QString &line : wrap(cells.value(0), font, labelWidth)) {
                    m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left, y, labelWidth, lineHeight), line,
                                           kBodyPx, false, false, false, false});
                    y += lineHeight;
                }
            }
            m_layout.items.append({ReceiptLayout::Item::Text,
                                   QRectF(m_left + m_width - right - gap - middle, top, middle, lineHeight), cells.value(1),
                                   kBodyPx, false, false, true, false});
            m_layout.items.append({ReceiptLayout::Item::Text, QRectF(m_left + m_width - right, top, right, lineHeight),
                                   cells.value(2), kBodyPx, false, false, true, false});
            y = std::max(y, top + lineHeight);
            m_y = y;
        }
    }

    // Code 128 centred, modules of at most 2 px, with its quiet zones inside the block.
    void bars(const QString &text)
    {
        const QString modules = code128::modules(text);
        if (modules.isEmpty())
            return;
        const double module = std::min(2.0, m_width / double(modules.size() + 20));
        const double width = module * modules.size();
        const double height = ReceiptLayout::pxFromMm(10);
        m_y += ReceiptLayout::pxFromMm(2);
        m_layout.items.append({ReceiptLayout::Item::Bars, QRectF(m_left + (m_width - width) / 2, m_y, width, height),
                               modules, 0, false, false, false, true});
        m_y += height + ReceiptLayout::pxFromMm(1);
    }

    // A label and its value: the value at the end of the label's line when
    // both fit, else on lines of its own under it, to the right.
    void field(const QString &label, const QString &value)
    {
        const QFont font = receiptFont(kBodyPx, false);
        const double gap = ReceiptLayout::pxFromMm(2);
        const double lineHeight = kBodyPx * kLineHeight;
        const double valueWidth = std::ceil(textWidth(value, font));
        if (std::ceil(textWidth(label, font)) + gap + valueWidth <= m_width) {
            row(label, value);
            return;
        }
        const double pad = ReceiptLayout::pxFromMm(0.5);
        m_y += pad;
        for (const QString &line : wrap(label, font, m_width))
            add({ReceiptLayout::Item::Text, QRectF(m_left, m_y, m_width, lineHeight), line, kBodyPx, false, false, false, false});
        for (const QString &line : wrap(value, font, m_width))
            add({ReceiptLayout::Item::Text, QRectF(m_left, m_y, m_width, lineHeight), line, kBodyPx, false, false, true, false});
        m_y += pad;
    }

    // A QR code centred, with its quiet zone, at most kQrModuleMm a module:
    // large enough for a phone to read off thermal paper.
    void qr(const QString &text)
    {
        const QrCode code = QrCode::encode(text.toUtf8());
        if (code.isNull())
            return;
        const int modules = code.size() + 2 * QrCode::kQuietZone;
        const double side = std::min(ReceiptLayout::pxFromMm(kQrModuleMm) * modules, m_width);
        m_y += ReceiptLayout::pxFromMm(1);
        m_layout.items.append({ReceiptLayout::Item::Qr, QRectF(m_left + (m_width - side) / 2, m_y, side, side), text, 0,
                               false, false, false, true});
        m_y += side + ReceiptLayout::pxFromMm(1);
    }

    void space(double mm) { m_y += ReceiptLayout::pxFromMm(mm); }

    // To be called last: it hands out a copy of the layout, with the height taken from where the
    // cursor stands.
    ReceiptLayout finish()
    {
        m_layout.width = ReceiptLayout::pxFromMm(ReceiptLayout::kPaperWidthMm);
        m_layout.height = m_y + ReceiptLayout::pxFromMm(6);
        return m_layout;
    }

private:
    // Moves the cursor past the item, which suits text alone on its line. row() appends directly
    // instead, because its amount and label share a line.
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

namespace {

void fillReceiptShop(ReceiptData &receipt, const ReceiptShop &shop)
{
    receipt.businessName = !shop.businessName.isEmpty() ? shop.businessName : QStringLiteral("Receipt");
    receipt.businessPhone = shop.businessPhone;
    receipt.cashier = shop.cashier;
    receipt.businessAddress = shop.address;
    receipt.taxPin = shop.taxPin;
    receipt.mpesaTill = shop.mpesaTill;
    receipt.mpesaPaybill = shop.mpesaPaybill;
    receipt.vatRegistered = shop.vatRegistered;
    receipt.etimsEnabled = shop.etimsEnabled;
    receipt.etimsPendingText = shop.etimsPendingText;
}

ReceiptData::Line receiptLineOf(const SaleItem &item)
{
    ReceiptData::Line line;
    line.name = item.name.isEmpty() ? QStringLiteral("Item") : item.name;
    line.quantity = item.quantity;
    line.unitPrice = toNumber(QJsonValue(item.unit_price));
    if (const auto band = vatBandFromLetter(item.vat_band))
        line.band = vatBandLetter(*band);
    const std::optional<qint64> unit = centsFromText(item.unit_price);
    const std::optional<qint64> list = centsFromText(item.list_price);
    if (unit && list && *unit != *list)
        line.listPrice = *list;
    line.discount = centsFromText(item.discount).value_or(0);
    line.discountReason = item.discount_reason.trimmed();
    line.cartShare = centsFromText(item.cart_share).value_or(0);
    line.total = centsFromText(item.line_total);
    line.vat = centsFromText(item.vat);
    return line;
}

double amountOfCents(qint64 cents) { return double(cents) / 100; }

// "0.750 kg" for a measured line; a count ("2", "1.5") for the rest.
QString receiptQuantity(const ReceiptData::Line &line)
{
    if (line.unit.isEmpty())
        return formatCount(line.quantity);
    return QStringLiteral("%1 %2").arg(QString::number(line.quantity, 'f', 3), line.unit);
}

} // namespace

qint64 ReceiptData::Line::grossCents() const
{
    if (total)
        return *total + discount + cartShare;
    // Both read back as the decimals they were typed as, then multiplied exactly.
    const qint64 thousandths = std::llround(quantity * 1000);
    const qint64 cents = std::llround(unitPrice * 100);
    const qint64 product = thousandths * cents;
    return (product >= 0 ? product + 500 : product - 500) / 1000;
}

qint64 ReceiptData::Line::totalCents() const { return total.value_or(grossCents() - discount - cartShare); }

QList<ReceiptData::BandSummary> ReceiptData::vatSummary() const
{
    QMap<QString, BandSummary> bands;
    for (const Line &line : lines) {
        const VatBand band = vatBandFromLetter(line.band).value_or(VatBand::D);
        const qint64 amount = line.totalCents();
        const qint64 tax = line.vat.value_or(lineTax(amount, band));
        BandSummary &summary = bands[QString(vatBandLetter(band))];
        summary.band = vatBandLetter(band);
        summary.taxable += amount - tax;
        summary.vat += tax;
    }
    return bands.values();
}

ReceiptShop ReceiptShop::of(const Business &business, const QString &cashier)
{
    ReceiptShop shop;
    shop.businessName = business.name;
    shop.businessPhone = business.phone_number;
    shop.cashier = cashier;
    shop.address = business.address.trimmed();
    shop.taxPin = business.tax_pin.trimmed();
    shop.mpesaTill = business.mpesa_till.trimmed();
    shop.mpesaPaybill = business.mpesa_paybill.trimmed();
    shop.vatRegistered = business.vat_registered;
    shop.etimsEnabled = business.etims_enabled;
    shop.etimsPendingText = business.etims_pending_text.trimmed();
    return shop;
}

ReceiptData receiptFor(const ChargedSale &charged, const ReceiptShop &shop)
{
    if (!charged.sale.items.isEmpty()) {
        // The sale as saved carries each line's discount, band and VAT.
        ReceiptData receipt = receiptFor(charged.sale, shop);
        receipt.tenders.clear();
        for (const SalePayment &payment : charged.input.payments)
            receipt.tenders.append({payment.method, till::readAmount(payment.amount), payment.reference});
        if (receipt.customer.isEmpty())
            receipt.customer = charged.input.customer_name;
        if (receipt.customerTaxPin.isEmpty())
            receipt.customerTaxPin = charged.input.customer_tax_pin.trimmed();
        if (receipt.cartDiscountReason.isEmpty())
            receipt.cartDiscountReason = charged.input.discount_reason.trimmed();
        // A sale keeps what was off, not how it was given: a percent typed at
        // the till is printed as one on the receipt of that charge.
        if (receipt.lines.size() == charged.lines.size()) {
            for (qsizetype i = 0; i < charged.lines.size(); ++i) {
                const Discount &given = charged.lines.at(i).discount;
                if (given.kind == Discount::Kind::Percent && given.value > 0)
                    receipt.lines[i].discountPercent = given.value;
                if (charged.lines.at(i).by_measure)
                    receipt.lines[i].unit = charged.lines.at(i).unit;
            }
        }
        receipt.paymentMethod = charged.paymentMethod;
        receipt.change = charged.change;
        return receipt;
    }
    ReceiptData receipt;
    for (const CartLine &line : charged.lines) {
        receipt.lines.append({line.name.isEmpty() ? QStringLiteral("Item") : line.name, double(line.milli) / 1000, line.unit_value});
        if (line.by_measure)
            receipt.lines.last().unit = line.unit;
        receipt.total += line.amount();
    }
    for (const SalePayment &payment : charged.input.payments)
        receipt.tenders.append({payment.method, till::readAmount(payment.amount), payment.reference});
    receipt.number = displayNumber(charged.sale);
    receipt.receiptNumbered = !charged.sale.receipt_number.isEmpty();
    fillReceiptShop(receipt, shop);
    receipt.customer = charged.input.customer_name;
    receipt.customerTaxPin = charged.input.customer_tax_pin.trimmed();
    receipt.createdAt = !charged.sale.created_at.isEmpty() ? charged.sale.created_at : nowIso();
    receipt.etims = charged.sale.etims;
    receipt.documentKey = !charged.sale.client_local_id.isEmpty() ? charged.sale.client_local_id : charged.sale.id;
    receipt.paymentMethod = charged.paymentMethod;
    receipt.change = charged.change;
    return receipt;
}

ReceiptData receiptFor(const Sale &sale, const ReceiptShop &shop)
{
    ReceiptData receipt;
    receipt.number = displayNumber(sale);
    receipt.receiptNumbered = !sale.receipt_number.isEmpty();
    fillReceiptShop(receipt, shop);
    receipt.customer = sale.customer_name;
    receipt.customerTaxPin = sale.customer_tax_pin.trimmed();
    receipt.createdAt = !sale.created_at.isEmpty() ? sale.created_at : nowIso();
    receipt.etims = sale.etims;
    receipt.documentKey = !sale.client_local_id.isEmpty() ? sale.client_local_id : sale.id;
    bool linesTotalled = !sale.items.isEmpty();
    qint64 total = 0;
    for (const SaleItem &item : sale.items) {
        receipt.lines.append(receiptLineOf(item));
        linesTotalled = linesTotalled && receipt.lines.last().total.has_value();
        total += receipt.lines.last().totalCents();
    }
    // A sale from a peer that totals no lines is the total it says.
    if (!linesTotalled)
        total = centsFromText(sale.total).value_or(total);
    receipt.total = amountOfCents(total);
    receipt.cartDiscount = centsFromText(sale.discount).value_or(0);
    receipt.cartDiscountReason = sale.discount_reason.trimmed();
    double tendered = 0;
    for (const SalePayment &payment : sale.payments) {
        receipt.tenders.append({payment.method, till::readAmount(payment.amount), payment.reference});
        tendered += receipt.tenders.last().amount;
    }
    receipt.paymentMethod = sale.payment_method;
    // Tenders are what was handed over: what went past the total came back.
    const qint64 change = std::llround(tendered * 100) - total;
    receipt.change = change > 0 ? amountOfCents(change) : 0;
    return receipt;
}

ReceiptData receiptFor(const CreditNote &note, const ReceiptShop &shop)
{
    ReceiptData receipt;
    receipt.creditNote = true;
    receipt.number = !note.receipt_number.isEmpty() ? note.receipt_number : note.client_local_id;
    receipt.receiptNumbered = !note.receipt_number.isEmpty();
    receipt.originalNumber = note.sale_receipt_number.isEmpty() ? note.sale_id : note.sale_receipt_number;
    fillReceiptShop(receipt, shop);
    if (!note.cashier.isEmpty())
        receipt.cashier = note.cashier;
    receipt.createdAt = !note.created_at.isEmpty() ? note.created_at : nowIso();
    qint64 total = 0;
    for (const CreditNoteItem &item : note.items) {
        ReceiptData::Line line;
        line.name = item.name.isEmpty() ? QStringLiteral("Item") : item.name;
        line.quantity = item.quantity;
        line.total = centsFromText(item.amount).value_or(0);
        line.vat = centsFromText(item.vat).value_or(0);
        line.unitPrice = item.quantity > 0 ? amountOfCents(*line.total) / item.quantity : 0;
        line.band = item.vat_band;
        total += *line.total;
        receipt.lines.append(line);
    }
    receipt.total = amountOfCents(total);
    for (const SalePayment &tender : note.tenders)
        receipt.tenders.append({tender.method, till::readAmount(tender.amount), tender.reference});
    receipt.reason = note.reason;
    receipt.reasonText = note.reason_text.trimmed();
    receipt.etims = note.etims;
    receipt.documentKey = !note.client_local_id.isEmpty() ? note.client_local_id : note.id;
    receipt.saleKey = !note.sale_client_local_id.isEmpty() ? note.sale_client_local_id : note.sale_id;
    return receipt;
}

QString receiptMoney(qint64 cents)
{
    return cents < 0 ? QStringLiteral("−") + formatAmount(amountOfCents(-cents)) : formatAmount(amountOfCents(cents));
}

QString vatBandLabel(const QString &band, const ReceiptWords &words)
{
    const std::optional<VatBand> known = vatBandFromLetter(band);
    const QString letter = known ? QString(vatBandLetter(*known)) : band;
    switch (known.value_or(VatBand::D)) {
    case VatBand::A:
        return words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "%1 Exempt")).arg(letter);
    case VatBand::C:
        return words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "%1 Zero-rated")).arg(letter);
    case VatBand::D:
        return words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "%1 Non-VAT")).arg(letter);
    case VatBand::B:
    case VatBand::E:
        break;
    }
    return words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "%1 %2 %")).arg(letter).arg(vatRatePercent(*known));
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
    // In pixels rather than points: a point size would be resolved against the printer's
    // resolution and then enlarged again by the scale in printReceipt().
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

QString etimsPendingDefault(const ReceiptWords &words)
{
    return words.text("Receipt", QT_TRANSLATE_NOOP("Receipt", "KRA invoice to follow"));
}

QString groupedCode(const QString &code)
{
    const QString plain = code.trimmed();
    // A code that comes with its own separators is printed as it came.
    if (plain.contains(QLatin1Char('-')) || plain.contains(QLatin1Char(' ')))
        return plain;
    QStringList groups;
    for (qsizetype i = 0; i < plain.size(); i += 4)
        groups << plain.mid(i, 4);
    return groups.join(QLatin1Char('-'));
}

QList<ReceiptBlock> etimsBlocks(const ReceiptData &receipt)
{
    const auto say = [&receipt](const char *source) { return receipt.words.text("Receipt", source); };
    using B = ReceiptBlock;
    QList<ReceiptBlock> blocks;
    const auto field = [&blocks](const QString &label, const QString &value) {
        if (!value.isEmpty())
            blocks.append({B::Field, label, value, {}, {}});
    };
    const EtimsStatus &etims = receipt.etims;
    // A signed invoice is printed whatever the business does now: it is KRA's record of the sale.
    if (etims.isSigned()) {
        blocks.append({B::Title, say(QT_TRANSLATE_NOOP("Receipt", "SCU information")), {}, {}, {}});
        const QDateTime signedAt = QDateTime::fromString(etims.signed_at, Qt::ISODateWithMs);
        if (signedAt.isValid()) {
            const QDateTime local = signedAt.toLocalTime();
            field(say(QT_TRANSLATE_NOOP("Receipt", "Date")), englishLocale().toString(local, QStringLiteral("dd/MM/yyyy")));
            field(say(QT_TRANSLATE_NOOP("Receipt", "Time")), englishLocale().toString(local, QStringLiteral("HH:mm:ss")));
        }
        field(say(QT_TRANSLATE_NOOP("Receipt", "SCU ID")), etims.control_unit_id.trimmed());
        // As Kenyan receipts print it: the control unit, then KRA's receipt number of it.
        if (etims.receipt_number > 0) {
            const QString unit = etims.control_unit_id.trimmed();
            const QString number = unit.isEmpty() ? QString::number(etims.receipt_number)
                                                  : QStringLiteral("%1/%2").arg(unit).arg(etims.receipt_number);
            field(say(QT_TRANSLATE_NOOP("Receipt", "CU invoice no.")), number);
        }
        field(say(QT_TRANSLATE_NOOP("Receipt", "Internal data")), groupedCode(etims.internal_data));
        field(say(QT_TRANSLATE_NOOP("Receipt", "Receipt signature")), groupedCode(etims.signature));
        if (!etims.verification_url.trimmed().isEmpty())
            blocks.append({B::Qr, etims.verification_url.trimmed(), {}, {}, {}});
        blocks.append({B::Rule, {}, {}, {}, {}});
    } else if (receipt.etimsEnabled) {
        // Waiting, refused or not synced yet: the invoice comes with a reprint once KRA signs.
        const QString pending = receipt.etimsPendingText.trimmed();
        blocks.append({B::Centred, pending.isEmpty() ? etimsPendingDefault(receipt.words) : pending, {}, {}, {}});
        blocks.append({B::Rule, {}, {}, {}, {}});
    }
    return blocks;
}

QList<ReceiptBlock> receiptBlocks(const ReceiptData &receipt)
{
    const auto say = [&receipt](const char *source) { return receipt.words.text("Receipt", source); };
    using B = ReceiptBlock;
    QList<ReceiptBlock> blocks;
    const auto add = [&blocks](B::Kind kind, const QString &text = {}, const QString &amount = {},
                               const QStringList &details = {}) { blocks.append({kind, text, amount, details, {}}); };
    const QString copy = say(QT_TRANSLATE_NOOP("Receipt", "COPY"));

    if (receipt.copy)
        add(B::Banner, copy);
    add(B::Heading, receipt.businessName);
    if (!receipt.businessAddress.isEmpty())
        add(B::Centred, receipt.businessAddress);
    if (!receipt.businessPhone.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Tel: %1")).arg(receipt.businessPhone));
    if (!receipt.taxPin.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "KRA PIN: %1")).arg(receipt.taxPin));
    if (!receipt.mpesaTill.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Till %1")).arg(receipt.mpesaTill));
    if (!receipt.mpesaPaybill.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Paybill %1")).arg(receipt.mpesaPaybill));
    add(B::Centred, receiptDate(receipt.createdAt));
    if (receipt.creditNote) {
        add(B::Banner, say(QT_TRANSLATE_NOOP("Receipt", "CREDIT NOTE")));
        add(receipt.receiptNumbered ? B::Number : B::Centred,
            say(QT_TRANSLATE_NOOP("Receipt", "Credit note #%1")).arg(receipt.number));
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "For receipt #%1")).arg(receipt.originalNumber));
    } else {
        add(receipt.receiptNumbered ? B::Number : B::Centred,
            say(QT_TRANSLATE_NOOP("Receipt", "Receipt #%1")).arg(receipt.number));
    }
    if (!receipt.cashier.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Served by %1")).arg(receipt.cashier));
    if (!receipt.customer.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Customer: %1")).arg(receipt.customer));
    if (!receipt.customerTaxPin.isEmpty())
        add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Customer KRA PIN: %1")).arg(receipt.customerTaxPin));
    add(B::Rule);

    for (const ReceiptData::Line &line : receipt.lines) {
        // A credit note's line is what it gives back, its share of any discount already off.
        QString amount = receiptMoney(receipt.creditNote ? line.totalCents() : line.grossCents());
        // KRA's receipts mark each line's amount with its band.
        if (receipt.vatRegistered)
            amount += QLatin1Char(' ') + (line.band.isEmpty() ? QStringLiteral("D") : line.band);
        QStringList details{QStringLiteral("%1 × %2").arg(receiptQuantity(line), formatAmount(line.unitPrice))};
        if (line.listPrice)
            details << say(QT_TRANSLATE_NOOP("Receipt", "List price %1")).arg(receiptMoney(*line.listPrice));
        add(B::Row, line.name, amount, details);
        if (line.discount > 0) {
            const QString label = line.discountPercent
                                      ? say(QT_TRANSLATE_NOOP("Receipt", "Discount %1 %"))
                                            .arg(formatCount(double(*line.discountPercent) / 100))
                                      : say(QT_TRANSLATE_NOOP("Receipt", "Discount"));
            add(B::Row, label, receiptMoney(-line.discount),
                line.discountReason.isEmpty() ? QStringList() : QStringList{line.discountReason});
        }
    }
    add(B::Rule);

    if (receipt.cartDiscount > 0)
        add(B::Row, say(QT_TRANSLATE_NOOP("Receipt", "Cart discount")), receiptMoney(-receipt.cartDiscount),
            receipt.cartDiscountReason.isEmpty() ? QStringList() : QStringList{receipt.cartDiscountReason});
    add(B::Total,
        receipt.creditNote ? say(QT_TRANSLATE_NOOP("Receipt", "PAID BACK (KES)")) : say(QT_TRANSLATE_NOOP("Receipt", "TOTAL (KES)")),
        formatAmount(receipt.total));
    for (const ReceiptData::Tender &tender : receipt.tenders) {
        const QString detail = tenderDetail(tender, receipt.words);
        const QString method = tender.method == QLatin1String("account")
                                   ? say(QT_TRANSLATE_NOOP("Receipt", "Customer's account"))
                                   : receiptMethodText(tender.method, receipt.words);
        add(B::Row, method, formatAmount(tender.amount), detail.isEmpty() ? QStringList() : QStringList{detail});
    }
    if (receipt.creditNote && !receipt.reason.isEmpty()) {
        const char *source = returns::reasonLabelSource(receipt.reason);
        const QString reason = source ? receipt.words.text("ReturnsModel", source) : receipt.reason;
        add(B::Row, say(QT_TRANSLATE_NOOP("Receipt", "Reason: %1")).arg(reason), {},
            receipt.reasonText.isEmpty() ? QStringList() : QStringList{receipt.reasonText});
    }
    if (receipt.tenders.isEmpty())
        add(B::Row, say(QT_TRANSLATE_NOOP("Receipt", "Paid by")), receiptMethodText(receipt.paymentMethod, receipt.words));
    if (receipt.change > 0)
        add(B::Row, say(QT_TRANSLATE_NOOP("Receipt", "Change")), formatAmount(receipt.change));
    add(B::Rule);

    if (receipt.vatRegistered) {
        ReceiptBlock table{B::Table, say(QT_TRANSLATE_NOOP("Receipt", "VAT summary")), {}, {}, {}};
        table.rows.append({QString(), say(QT_TRANSLATE_NOOP("Receipt", "Taxable")), say(QT_TRANSLATE_NOOP("Receipt", "VAT"))});
        qint64 vat = 0;
        for (const ReceiptData::BandSummary &band : receipt.vatSummary()) {
            table.rows.append({vatBandLabel(band.band, receipt.words), receiptMoney(band.taxable), receiptMoney(band.vat)});
            vat += band.vat;
        }
        blocks.append(table);
        add(B::Row, say(QT_TRANSLATE_NOOP("Receipt", "Total VAT")), receiptMoney(vat));
        add(B::Rule);
    }

    blocks += etimsBlocks(receipt);

    // Scanned at the returns screen to find the sale again.
    if (receipt.receiptNumbered && !receipt.creditNote)
        add(B::Barcode, receipt.number);
    add(B::Centred, say(QT_TRANSLATE_NOOP("Receipt", "Thank you for shopping with us!")));
    add(B::Footnote, say(QT_TRANSLATE_NOOP("Receipt", "Powered by Tendaro")));
    if (receipt.copy)
        add(B::Banner, copy);
    return blocks;
}

ReceiptLayout layoutReceipt(const ReceiptData &receipt)
{
    Builder b;
    for (const ReceiptBlock &block : receiptBlocks(receipt)) {
        switch (block.kind) {
        case ReceiptBlock::Heading:
            b.centred(block.text, kNamePx, true);
            b.space(1);
            break;
        case ReceiptBlock::Banner:
        case ReceiptBlock::Number:
            b.centred(block.text, kNamePx, true);
            break;
        case ReceiptBlock::Centred:
            b.centred(block.text, kBodyPx);
            break;
        case ReceiptBlock::Footnote:
            b.centred(block.text, kMutedPx, false, true);
            break;
        case ReceiptBlock::Rule:
            b.rule();
            break;
        case ReceiptBlock::Row:
            b.row(block.text, block.amount, kBodyPx, false, block.details);
            break;
        case ReceiptBlock::Total:
            b.row(block.text, block.amount, kTotalPx, true, block.details);
            break;
        case ReceiptBlock::Table:
            b.centred(block.text, kBodyPx, true);
            b.table(block.rows);
            break;
        case ReceiptBlock::Barcode:
            b.bars(block.text);
            break;
        case ReceiptBlock::Title:
            b.centred(block.text, kBodyPx, true);
            break;
        case ReceiptBlock::Field:
            b.field(block.text, block.amount);
            break;
        case ReceiptBlock::Qr:
            b.qr(block.text);
            break;
        }
    }
    return b.finish();
}

namespace {

// Where a QR code's modules go in its square, the quiet zone around them
// left as paper: each module a whole number of the device's pixels, from a
// pixel's corner, so that none comes out thinner than its neighbours or
// grey at its edge. The nearest whole number when that grows the symbol
// by little enough for its quiet zone to take, else the one below.
struct QrPlace
{
    QRectF rect;
    int pixels = 1; // the device's pixels a module, 0 when they cannot be whole
};

QrPlace qrPlace(const QTransform &device, const QRectF &square, int symbolModules)
{
    const int modules = symbolModules + 2 * QrCode::kQuietZone;
    const double scale = device.m11();
    const double exact = square.width() / modules * scale;
    double pixels = std::round(exact);
    if (pixels > exact * 1.05)
        pixels = std::floor(exact);
    const QPointF centre = square.center();
    if (scale <= 0 || device.isRotating() || pixels < 1) {
        const double side = square.width() * symbolModules / modules;
        return {QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), 0};
    }
    const double side = pixels / scale * symbolModules;
    const QPointF corner = device.map(QPointF(centre.x() - side / 2, centre.y() - side / 2));
    const QPointF snapped = device.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
    return {QRectF(snapped, QSizeF(side, side)), int(pixels)};
}

} // namespace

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
        if (item.kind == ReceiptLayout::Item::Bars) {
            const double module = item.text.isEmpty() ? 0 : item.rect.width() / item.text.size();
            for (qsizetype i = 0; i < item.text.size(); ++i) {
                if (item.text.at(i) == QLatin1Char('1'))
                    painter.fillRect(QRectF(item.rect.left() + i * module, item.rect.top(), module, item.rect.height()), Qt::black);
            }
            continue;
        }
        if (item.kind == ReceiptLayout::Item::Qr) {
            const QrCode code = QrCode::encode(item.text.toUtf8());
            if (!code.isNull()) {
                const QrPlace place = qrPlace(painter.deviceTransform(), item.rect, code.size());
                // Drawn pixel for pixel on a screen or a printer's raster; a
                // PDF gets enough pixels a module that a viewer's smoothing
                // blurs no edge.
                const QImage image = code.toImage(std::clamp(place.pixels, 1, 12), 0);
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                // A PDF would keep it as a JPEG otherwise, its ringing greying the modules' edges.
                painter.setRenderHint(QPainter::LosslessImageRendering, true);
                painter.drawImage(place.rect, image);
                painter.restore();
            }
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
    // ExactMatch keeps the measured length; the default fuzzy match could swap in a standard paper
    // size close to it.
    const QPageSize size(QSizeF(ReceiptLayout::kPaperWidthMm, ReceiptLayout::mmFromPx(layout.height)), QPageSize::Millimeter,
                         QStringLiteral("Receipt 80 mm"), QPageSize::ExactMatch);
    // Has to precede begin(), which opens the first page with the layout then in force. The
    // margins are zero because the layout already holds its own white space.
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The layout is in CSS pixels; the device has its own resolution.
    const double scale = device.logicalDpiX() / 96.0;
    // At 600 dots to the inch the scale is 6.25, so the paper's 302.36 px become about 1890 device
    // dots.
    painter.scale(scale, scale);
    paintReceipt(painter, layout);
    return painter.end();
}

} // namespace tendaro
