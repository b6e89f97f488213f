#include "LabelPreview.h"

#include "pos/Labels.h"

#include <QPainter>

namespace tendaro {

LabelPreview::LabelPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(labels::kSheetLabelMm.width() * 4, labels::kSheetLabelMm.height() * 4);
}

void LabelPreview::paint(QPainter *painter)
{
    const QSizeF mm = labels::kSheetLabelMm;
    const qreal dotsPerMm = std::min(width() / mm.width(), height() / mm.height());
    const QSizeF size = mm * dotsPerMm;
    const QRectF rect(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // Paper is white in either theme.
    painter->fillRect(rect, Qt::white);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    labels::paintLabel(
        *painter, rect, dotsPerMm, {m_name, m_price, m_barcode, 1}, {m_showName, m_showPrice, m_showBarcode});
}

} // namespace tendaro
