#pragma once

#include <QQuickImageProvider>

namespace tendaro {

// Draws our SVG pictures in the active theme's colours:
// "image://art/<name>?<key>" renders ":/art/<name>.svg" with its colour
// tokens replaced; the key only tells the engine that the colours changed.
class ArtImageProvider : public QQuickImageProvider
{
public:
    ArtImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The picture's SVG with the tokens replaced by the theme's colours.
    static QByteArray themedSvg(const QString &name);
};

} // namespace tendaro
