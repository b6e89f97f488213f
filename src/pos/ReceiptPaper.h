#pragma once

#include "ReceiptPreview.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The preview's receipt painted as on paper: white, 80 mm wide at the
// item's scale, its height following.
class ReceiptPaper : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::ReceiptPreview *preview READ preview WRITE setPreview NOTIFY previewChanged)

public:
    explicit ReceiptPaper(QQuickItem *parent = nullptr);

    ReceiptPreview *preview() const { return m_preview; }
    void setPreview(ReceiptPreview *preview);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void previewChanged();

private:
    void follow();

    QPointer<ReceiptPreview> m_preview;
};

} // namespace tendaro
