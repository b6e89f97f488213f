#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tendaro::labels {

// Shelf and barcode labels: one layout, printed on a receipt printer
// (ESC/POS), a network label printer (ZPL or TSPL) or an A4 sheet (PDF).

struct Label
{
    QString name;
    QString price; // as shown: "KES 120.00"
    QString barcode;
    int copies = 1;
};

// What each label carries; a shelf label has all three.
struct Content
{
    bool name = true;
    bool price = true;
    bool barcode = true;
};

// A label printer's label, in millimetres.
struct LabelSize
{
    int widthMm = 50;
    int heightMm = 30;
};

enum class Symbology { None, Ean13, Code128 };
// EAN-13 for a valid EAN-13, else Code 128 (code set B); None for no
// barcode or one Code 128 cannot hold.
Symbology symbologyOf(const QString &barcode);

// Receipt printer: one label after another, each cut off; the name bold,
// the price large, the barcode as GS k with its digits under it.
QByteArray escPos(const QList<Label> &labels, const Content &content);
// Label printers at 203 dpi (8 dots a millimetre); each product's copies in
// one format.
QByteArray zpl(const QList<Label> &labels, const Content &content, const LabelSize &size);
QByteArray tspl(const QList<Label> &labels, const Content &content, const LabelSize &size);

// The A4 sheet: 3 × 8 labels of 70 × 37 mm, the grid centred on the page,
// as on the common 24-label sheets.
constexpr int kSheetColumns = 3;
constexpr int kSheetRows = 8;
constexpr int kSheetLabels = kSheetColumns * kSheetRows;
inline constexpr QSizeF kSheetLabelMm {70, 37};
inline constexpr QSizeF kA4Mm {210, 297};
// The place of the label at that index on its page, in millimetres from the
// page's top left corner.
QRectF sheetCell(int index);

// Draws one label in the rectangle; dotsPerMm converts millimetres to the
// painter's units. Bars are filled rectangles, so a PDF holds them as vectors.
void paintLabel(QPainter &painter, const QRectF &rect, qreal dotsPerMm, const Label &label, const Content &content);
// Draws the barcode with its digits under it, centred in the area; nothing
// for a barcode of no symbology.
void paintBarcode(QPainter &painter, const QRectF &area, qreal dotsPerMm, const QString &barcode);

// Writes the labels, each copy once, on as many A4 pages as they need; false
// when the file cannot be written.
bool writeSheet(const QString &path, const QList<Label> &labels, const Content &content);

} // namespace tendaro::labels
