/*
 * Turns an SVG template from the resources into an image in the current theme's colours. A request
 * strips the key from the id, has the template's colour tokens filled in, and renders the result
 * at a size that keeps the picture's proportions.
 */
#include "ArtImageProvider.h"

#include "shell/Theme.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace tendaro {

ArtImageProvider::ArtImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QByteArray ArtImageProvider::themedSvg(const QString &name)
{
    QFile file(QStringLiteral(":/art/%1.svg").arg(name));
    // An unknown name gives empty data, which the renderer rejects, so requestImage() returns a
    // null image.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // Supplies colours while no theme instance is set.
    Theme fallback(nullptr);
    const Theme *theme = Theme::instance() ? Theme::instance() : &fallback;
    const std::pair<const char *, QColor> tokens[] = {
        {"{{primaryLight}}", theme->artPrimaryLight()}, {"{{primaryDark}}", theme->artPrimaryDark()},
        {"{{primary}}", theme->artPrimary()},           {"{{neutralLight}}", theme->artNeutralLight()},
        {"{{neutralDark}}", theme->artNeutralDark()},   {"{{neutral}}", theme->artNeutral()},
        {"{{surface}}", theme->surface()},              {"{{accent}}", theme->primary500()},
    };
    // The closing braces belong to each token, so {{primary}} can't match inside {{primaryLight}}
    // and the order doesn't matter.
    for (const auto &[token, colour] : tokens)
        svg.replace(token, colour.name(QColor::HexRgb).toLatin1());
    return svg;
}

QImage ArtImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('?'), 0, 0);
    QSvgRenderer renderer(themedSvg(name));
    if (!renderer.isValid())
        return {};
    QSize target = renderer.defaultSize();
    // A 200x100 picture asked for at 400x400 becomes 400x200; with only a width of 50 given, the
    // unbounded height makes it 50x25.
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        target = target.scaled(requestedSize, Qt::KeepAspectRatio);
    else if (requestedSize.width() > 0)
        target = target.scaled(requestedSize.width(), INT_MAX, Qt::KeepAspectRatio);
    else if (requestedSize.height() > 0)
        target = target.scaled(INT_MAX, requestedSize.height(), Qt::KeepAspectRatio);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (size)
        *size = target;
    return image;
}

} // namespace tendaro
