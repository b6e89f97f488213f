#include "Theme.h"

#include "Tone.h"

#include <QPointer>
#include <QQmlEngine>

namespace tendaro {

namespace {

QPointer<Theme> s_theme;

QString hex(const QColor &colour) { return colour.name(QColor::HexRgb).mid(1); }

} // namespace

Theme::Theme(QObject *parent) : QObject(parent)
{
    Inputs inputs;
    themePalette(QStringLiteral("light"), &inputs.palette);
    inputs.surface = QColor(Qt::white);
    inputs.primaryFamily = colorFamily(QStringLiteral("blue"));
    inputs.lightFamily = colorFamily(QStringLiteral("slate"));
    inputs.darkFamily = colorFamily(QStringLiteral("cinder"));
    apply(inputs);
}

void Theme::setInstance(Theme *theme) { s_theme = theme; }

Theme *Theme::instance() { return s_theme; }

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    if (s_theme) {
        QQmlEngine::setObjectOwnership(s_theme, QQmlEngine::CppOwnership);
        return s_theme;
    }
    // Views loaded without the application (tests) draw with the defaults.
    return new Theme(engine);
}

void Theme::apply(const Inputs &inputs)
{
    m_inputs = inputs;
    m_palette = inputs.palette;
    Q_EMIT changed();
}

QColor Theme::background() const
{
    if (isDark())
        return dark900();
    return bordered() ? QColor(Qt::white) : grey50();
}

QColor Theme::surface() const { return isDark() ? dark700() : m_inputs.surface; }
QColor Theme::surfaceMuted() const { return isDark() ? dark600() : grey100(); }
QColor Theme::text() const { return isDark() ? dark200() : grey700(); }
QColor Theme::textStrong() const { return isDark() ? dark50() : grey700(); }
QColor Theme::textMuted() const { return isDark() ? dark300() : grey500(); }
QColor Theme::border() const { return isDark() ? dark400() : grey200(); }
QColor Theme::divider() const { return isDark() ? dark450() : grey150(); }
QColor Theme::hover() const { return isDark() ? dark500() : grey100(); }
QColor Theme::primarySoft() const { return isDark() ? alpha(primary500(), 0.16) : primary50(); }
QColor Theme::onPrimary() const { return QColor(Qt::white); }
QColor Theme::progress() const { return m_inputs.primaryFamily.value(isDark() ? 500 : 600); }
QColor Theme::backdrop() const { return QColor(0, 0, 0, isDark() ? 150 : 100); }
QColor Theme::shadow() const { return QColor(0, 0, 0, isDark() ? 110 : 28); }
QColor Theme::artPrimaryLight() const { return m_inputs.primaryFamily.value(300); }
QColor Theme::artPrimary() const { return m_inputs.primaryFamily.value(500); }
QColor Theme::artPrimaryDark() const { return m_inputs.primaryFamily.value(600); }
QColor Theme::artNeutralLight() const { return isDark() ? m_inputs.darkFamily.value(700) : m_inputs.lightFamily.value(100); }
QColor Theme::artNeutral() const { return isDark() ? m_inputs.darkFamily.value(400) : m_inputs.lightFamily.value(300); }
QColor Theme::artNeutralDark() const { return isDark() ? m_inputs.darkFamily.value(200) : m_inputs.lightFamily.value(500); }

QString Theme::artKey() const
{
    return QStringList{hex(artPrimaryLight()), hex(artPrimary()),     hex(artPrimaryDark()), hex(artNeutralLight()),
                       hex(artNeutral()),      hex(artNeutralDark()), hex(surface()),        hex(primary500())}
        .join(QLatin1Char('-'));
}

void Theme::setReducedMotion(bool reduced)
{
    if (m_reducedMotion == reduced)
        return;
    m_reducedMotion = reduced;
    Q_EMIT changed();
}

QColor Theme::toneColor(int tone) const
{
    switch (tone) {
    case Tone::Info:
        return info();
    case Tone::Success:
        return success();
    case Tone::Warning:
        return warning();
    case Tone::Error:
        return error();
    default:
        return textMuted();
    }
}

QColor Theme::toneFill(int tone) const { return alpha(toneColor(tone), isDark() ? 0.24 : 0.14); }

QColor Theme::alpha(const QColor &colour, qreal alpha) const
{
    QColor result = colour;
    result.setAlphaF(float(alpha));
    return result;
}

QColor Theme::contrastOn(const QColor &colour) const
{
    const double luminance = 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
    return luminance > 0.6 ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white);
}

} // namespace tendaro
