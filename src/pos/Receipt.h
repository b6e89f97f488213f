#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QFont;
class QTranslator;
class QPagedPaintDevice;
class QPainter;

namespace tendaro {

struct ChargedSale;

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

// What a receipt is printed from, taken at the moment of the charge.
struct ReceiptData
{
    struct Line
    {
        QString name;
        int quantity = 0;
        double unitPrice = 0;
        bool operator==(const Line &) const = default;
    };
    struct Tender
    {
        QString method;
        double amount = 0;
        QString reference = {}; // printed under the payment
        bool operator==(const Tender &) const = default;
    };

    QString number;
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

    bool operator==(const ReceiptData &) const = default;
};

// The receipt laid out for 80 mm roll paper, in CSS pixels (96 to the inch)
// from the paper's top left corner: what is painted, in order.
struct ReceiptLayout
{
    static constexpr double kPaperWidthMm = 80;
    static constexpr double kBlockWidthMm = 72;

    struct Item
    {
        enum Kind { Text, Rule };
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
};

// The receipt of a sale the till has just saved: the lines and payments as
// charged, the sale's number and time, the shop's name.
ReceiptData receiptFor(const ChargedSale &charged, const ReceiptShop &shop);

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
