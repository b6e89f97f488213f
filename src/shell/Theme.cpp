#include "Theme.h"

#include "PaymentMethod.h"
#include "Tone.h"

#include <QPointer>
#include <QQmlEngine>

namespace tendaro {

namespace {

// Does not own the theme; it turns null by itself when the theme is destroyed, so create() cannot
// hand out a dangling pointer.
QPointer<Theme> s_theme;

// name() gives "#rrggbb"; mid(1) drops the "#", which would start a fragment if the key went into
// a URL. Alpha is lost.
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
        // Without this the engine would take ownership of the returned object and delete the
        // application's theme along with itself.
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
    // Eight six-digit colours and seven hyphens make 55 characters; surface and primary500 count
    // too, beside the six art shades.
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

QColor Theme::toneFill(int tone) const { return fillOf(toneColor(tone)); }

QColor Theme::toneWash(int tone) const { return alpha(toneColor(tone), isDark() ? 0.16 : 0.08); }

QColor Theme::toneInk(int tone) const
{
    const auto pick = [this](const Shades &shades) { return isDark() ? shades.light : shades.darker; };
    switch (tone) {
    case Tone::Info:
        return pick(m_palette.info);
    case Tone::Success:
        return pick(m_palette.success);
    case Tone::Warning:
        return pick(m_palette.warning);
    case Tone::Error:
        return pick(m_palette.error);
    default:
        return textStrong();
    }
}

QString Theme::toneIcon(int tone) const
{
    switch (tone) {
    case Tone::Success:
        return QStringLiteral("check_circle");
    case Tone::Warning:
        return QStringLiteral("warning_amber");
    case Tone::Error:
        return QStringLiteral("error_outline");
    default:
        return QStringLiteral("info");
    }
}

QColor Theme::figureColor(int tone) const { return tone == Tone::Plain ? textStrong() : toneColor(tone); }

QColor Theme::actionColor(int tone) const { return tone == Tone::Plain ? primary() : toneColor(tone); }

QColor Theme::headerDotColor(int tone) const { return tone == Tone::Plain ? QColor(Qt::white) : toneColor(tone); }

static bool isStrong(int tone) { return tone == Tone::Warning || tone == Tone::Error; }

// An error washes a little lighter than a warning: red reads stronger than amber.
QColor Theme::noticeFill(int tone) const
{
    return isStrong(tone) ? alpha(toneColor(tone), tone == Tone::Error ? 0.12 : 0.14) : surfaceMuted();
}

QColor Theme::noticeEdge(int tone) const { return isStrong(tone) ? alpha(toneColor(tone), 0.4) : border(); }

QString Theme::syncIcon(int tone) const
{
    return tone == Tone::Warning ? QStringLiteral("cloud_off")
           : tone == Tone::Error ? QStringLiteral("sync_problem")
                                 : QStringLiteral("cloud_done");
}

QColor Theme::syncColor(int tone) const { return isStrong(tone) ? toneColor(tone) : primary(); }

QColor Theme::fillOf(const QColor &colour) const { return alpha(colour, isDark() ? 0.24 : 0.14); }

QColor Theme::inkOf(const QColor &colour) const { return isDark() ? colour.lighter(125) : colour.darker(120); }

QColor Theme::hovered(const QColor &colour) const { return colour.darker(107); }

QColor Theme::pressed(const QColor &colour) const { return colour.darker(115); }

QColor Theme::edgeOf(const QColor &colour) const { return colour.darker(107); }

QColor Theme::primaryWash() const { return alpha(primary500(), isDark() ? 0.08 : 0.05); }
QColor Theme::headerBackground() const { return isDark() ? surface() : primary500(); }
QColor Theme::headerInk() const { return isDark() ? textStrong() : onPrimary(); }
QColor Theme::headerEdge() const { return isDark() ? border() : QColor(Qt::transparent); }
QColor Theme::headerBadge() const { return isDark() ? alpha(primary500(), 0.2) : alpha(onPrimary(), 0.16); }
QColor Theme::headerAccent() const { return isDark() ? primary500() : onPrimary(); }
QColor Theme::tooltipBackground() const { return isDark() ? dark50() : grey700(); }
QColor Theme::tooltipInk() const { return isDark() ? dark900() : QColor(Qt::white); }
QColor Theme::cashColor() const { return isDark() ? secondaryDarker() : secondary(); }
QColor Theme::mpesaColor() const { return isDark() ? infoDarker() : info(); }

QVariantList Theme::perTone(QColor (Theme::*role)(int) const) const
{
    QVariantList colours;
    for (int tone = Tone::Plain; tone <= Tone::Error; ++tone)
        colours.append((this->*role)(tone));
    return colours;
}

QVariantList Theme::paymentColors() const
{
    QVariantList colours;
    for (int method = PaymentMethod::Cash; method <= PaymentMethod::Other; ++method)
        colours.append(paymentColor(method));
    return colours;
}

QColor Theme::paymentColor(int method) const
{
    switch (method) {
    case PaymentMethod::Cash:
        return cashColor();
    case PaymentMethod::Mpesa:
        return mpesaColor();
    default:
        return primary700();
    }
}

QColor Theme::alpha(const QColor &colour, qreal alpha) const
{
    QColor result = colour;
    result.setAlphaF(float(alpha));
    return result;
}

QColor Theme::contrastOn(const QColor &colour) const
{
    // Pure yellow gives 0.2126 + 0.7152 = 0.9278 and gets the dark grey; pure red gives 0.2126 and
    // gets white.
    const double luminance = 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
    return luminance > 0.6 ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white);
}

} // namespace tendaro
