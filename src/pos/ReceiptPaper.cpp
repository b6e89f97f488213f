#include "ReceiptPaper.h"

#include "ReceiptPreview.h"

#include <QPainter>

namespace tendaro {

ReceiptPaper::ReceiptPaper(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
    setAntialiasing(true);
    // Scaled to the width it is given, the paper keeps its proportions.
    connect(this, &QQuickItem::widthChanged, this, &ReceiptPaper::follow);
}

void ReceiptPaper::setPreview(ReceiptPreview *preview)
{
    if (preview == m_preview)
        return;
    if (m_preview)
        disconnect(m_preview, nullptr, this, nullptr);
    m_preview = preview;
    if (m_preview)
        connect(m_preview, &ReceiptPreview::changed, this, &ReceiptPaper::follow);
    follow();
    Q_EMIT previewChanged();
}

void ReceiptPaper::follow()
{
    const ReceiptLayout layout = m_preview ? m_preview->layout() : ReceiptLayout();
    setImplicitWidth(layout.width);
    setImplicitHeight(layout.width > 0 && width() > 0 ? layout.height * width() / layout.width : layout.height);
    update();
}

void ReceiptPaper::paint(QPainter *painter)
{
    if (!m_preview)
        return;
    const ReceiptLayout layout = m_preview->layout();
    if (layout.width <= 0)
        return;
    painter->setRenderHint(QPainter::TextAntialiasing);
    const double scale = width() / layout.width;
    painter->scale(scale, scale);
    paintReceipt(*painter, layout);
}

} // namespace tendaro
