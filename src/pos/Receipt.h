#pragma once

#include "records/EtimsStatus.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFont;
class QTranslator;
class QPagedPaintDevice;
class QPainter;

namespace tendaro {

struct Business;
struct ChargedSale;
struct CreditNote;
struct Sale;

// The words of a receipt in the language chosen for receipts, whatever the
// screen's: English, the texts as written, without a catalogue.
class ReceiptWords
{
public:
    ReceiptWords() = default;
    explicit ReceiptWords(std::shared_ptr<const QTranslator> catalogue) : m_catalogue(std::move(catalogue)) {}

    // From a compiled catalogue file; English when it cannot be read.
    static ReceiptWords fromCatalogue(const QString &path);
    // The program's own catalogue of a language, ":/i18n/pos_<code>.qm";
    // English for "en" or a language without one.
    static ReceiptWords forLanguage(const QString &code);

    QString text(const char *context, const char *source) const;
    bool isEnglish() const { return !m_catalogue; }
    bool operator==(const ReceiptWords &) const = default;

private:
    std::shared_ptr<const QTranslator> m_catalogue;
};

// What a receipt is printed from, taken at the moment of the charge or read
// back from a saved sale. Money that came as decimal text is kept in cents.
struct ReceiptData
{
    struct Line
    {
        QString name;
        double quantity = 0;
        double unitPrice = 0; // charged per unit
        // The rest only from a sale that carries them.
        QString band = {}; // "A" to "E"; empty when the line names none
        std::optional<qint64> listPrice = {}; // cents, the product's price when another was charged
        qint64 discount = 0; // cents off by the line's own discount
        std::optional<qint64> discountPercent = {}; // hundredths of a percent, when given as one
        QString discountReason = {};
        qint64 cartShare = 0; // cents of the cart's discount
        std::optional<qint64> total = {}; // cents: quantity × unit price − discount − cart share
        std::optional<qint64> vat = {}; // cents inside total
        QString unit = {}; // a measured line's unit: "0.750 kg × 120.00"
        bool operator==(const Line &) const = default;

        // Quantity × unit price in cents, before anything off.
        qint64 grossCents() const;
        // What the line comes to after its own discount and its cart share.
        qint64 totalCents() const;
    };
    struct Tender
    {
        QString method;
        double amount = 0;
        QString reference = {}; // printed under the payment
        bool operator==(const Tender &) const = default;
    };
    // One band's row of the VAT summary.
    struct BandSummary
    {
        QString band;
        qint64 taxable = 0; // cents, the band's lines less their VAT
        qint64 vat = 0;
        bool operator==(const BandSummary &) const = default;
    };

    QString number;
    // The till's own receipt number ("03-000127"), printed large to be read
    // out; false when number is a sale id.
    bool receiptNumbered = false;
    QString businessName;
    QString businessPhone;
    QString cashier;
    QString customer; // empty for a walk-in sale
    QString createdAt; // ISO 8601
    QList<Line> lines;
    double total = 0;
    QList<Tender> tenders;
    QString paymentMethod;
    double change = 0;
    ReceiptWords words; // set when it is printed
    QString businessAddress = {};
    QString taxPin = {}; // the business's KRA PIN
    QString mpesaTill = {};
    QString mpesaPaybill = {};
    // Band letters on the lines and the VAT summary only for a VAT-registered business.
    bool vatRegistered = false;
    QString customerTaxPin = {};
    qint64 cartDiscount = 0; // cents, already shared over the lines
    QString cartDiscountReason = {};
    bool copy = false; // a reprint: "COPY" at the top and the bottom
    // Goods taken back: "CREDIT NOTE" for the sale of originalNumber, the
    // lines as given back, the tenders paid back, and why.
    bool creditNote = false;
    QString originalNumber = {};
    QString reason = {}; // as stored: "damaged" …
    QString reasonText = {};
    // KRA's electronic tax invoice of it. A business that issues them prints
    // pendingText until KRA has signed; a signed one carries KRA's data and
    // the verification QR code.
    bool etimsEnabled = false;
    QString etimsPendingText = {}; // the business's own words; empty for the program's
    EtimsStatus etims = {};
    // What the store knows the saved sale or credit note by, and a credit
    // note's sale: a reprint reads KRA's invoice of it again.
    QString documentKey = {};
    QString saleKey = {};

    bool operator==(const ReceiptData &) const = default;

    // Per band present, in band order: the lines' totals less their VAT, and
    // their VAT (the line's own when it carries it, else worked out).
    QList<BandSummary> vatSummary() const;
};

// The receipt laid out for 80 mm roll paper, in CSS pixels (96 to the inch)
// from the paper's top left corner: what is painted, in order.
struct ReceiptLayout
{
    static constexpr double kPaperWidthMm = 80;
    static constexpr double kBlockWidthMm = 72;

    struct Item
    {
        // Bars: text holds the modules, '1' a bar. Qr: text holds what the
        // code says, rect the symbol with its quiet zone.
        enum Kind { Text, Rule, Bars, Qr };
        Kind kind = Text;
        QRectF rect;
        QString text;
        int pixelSize = 11;
        bool bold = false;
        bool muted = false;
        bool alignRight = false;
        bool centred = false;
    };

    QList<Item> items;
    double width = 0; // the paper
    double height = 0; // the paper, down to the space below the footer

    static double pxFromMm(double mm) { return mm * 96.0 / 25.4; }
    static double mmFromPx(double px) { return px * 25.4 / 96.0; }

    QStringList texts() const;
};

// Who a receipt is from: the business, and the cashier who served.
struct ReceiptShop
{
    QString businessName; // "Receipt" when the business has none
    QString businessPhone;
    QString cashier;
    QString address = {};
    QString taxPin = {};
    QString mpesaTill = {};
    QString mpesaPaybill = {};
    bool vatRegistered = false;
    bool etimsEnabled = false;
    QString etimsPendingText = {};

    static ReceiptShop of(const Business &business, const QString &cashier = {});
};

// The receipt of a sale the till has just saved: the lines and payments as
// charged, the sale's number and time, the shop's name.
ReceiptData receiptFor(const ChargedSale &charged, const ReceiptShop &shop);
// The receipt of a saved sale, as the store keeps it: its items, payments,
// discounts and bands.
ReceiptData receiptFor(const Sale &sale, const ReceiptShop &shop);
// The credit note's paper: what it gave back of which sale and how.
ReceiptData receiptFor(const CreditNote &note, const ReceiptShop &shop);

// Cents as the receipt writes money: "1,234.50"; "−50.00" for what comes off.
QString receiptMoney(qint64 cents);
// The name of a band in the VAT summary: "B 16 %", "A Exempt".
QString vatBandLabel(const QString &band, const ReceiptWords &words = {});

// The receipt's content in reading order, for the paper and the ESC/POS
// layouts alike: each lays a kind out in its own way.
struct ReceiptBlock
{
    enum Kind {
        Heading, // the business's name
        Banner, // "COPY", above and below a reprint
        Number, // the receipt number to read out
        Centred,
        Footnote,
        Rule,
        Row, // text, the amount at the end, muted details under the text
        Total,
        Table, // text as its heading; rows of a label and two figures
        Barcode, // text as Code 128, for the returns screen's scanner
        Title, // a section's name, bold
        Field, // text as the label, amount as the value: beside it, or under it when both do not fit
        Qr, // text as a QR code, centred
    };
    Kind kind = Centred;
    QString text;
    QString amount = {};
    QStringList details = {};
    QList<QStringList> rows = {};
};
QList<ReceiptBlock> receiptBlocks(const ReceiptData &receipt);

// What a receipt says of KRA's invoice of it: the signed invoice's data, or
// the line that it follows; nothing when the business issues none.
QList<ReceiptBlock> etimsBlocks(const ReceiptData &receipt);
// The program's own line for an invoice KRA has not signed yet.
QString etimsPendingDefault(const ReceiptWords &words = {});
// KRA's long codes as read out, in groups of four: "ABCD-EFGH-IJ".
QString groupedCode(const QString &code);

// The line under a payment: its M-Pesa code, if any.
QString tenderDetail(const ReceiptData::Tender &tender, const ReceiptWords &words = {});
// A payment method as the receipt names it, in the receipt's words.
QString receiptMethodText(const QString &method, const ReceiptWords &words = {});
// The date line: "05 Dec 2026 09:05" in local time.
QString receiptDate(const QString &iso);
// The receipt's content as it stands on paper.
ReceiptLayout layoutReceipt(const ReceiptData &receipt);
// Monospaced, Courier New first.
QFont receiptFont(int pixelSize, bool bold);

// Sets the device's page to 80 mm by the receipt's length, without margins,
// and paints it; false when the device could not be painted on.
bool printReceipt(QPagedPaintDevice &device, const ReceiptData &receipt);
void paintReceipt(QPainter &painter, const ReceiptLayout &layout);

} // namespace tendaro
