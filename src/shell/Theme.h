#pragma once

#include "Palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tendaro {

// The active palette and the measures every view draws with. Views bind to
// these names, never to a hex value, so a theme change repaints at once.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary50 READ primary50 NOTIFY changed)
    Q_PROPERTY(QColor primary100 READ primary100 NOTIFY changed)
    Q_PROPERTY(QColor primary200 READ primary200 NOTIFY changed)
    Q_PROPERTY(QColor primary300 READ primary300 NOTIFY changed)
    Q_PROPERTY(QColor primary400 READ primary400 NOTIFY changed)
    Q_PROPERTY(QColor primary500 READ primary500 NOTIFY changed)
    Q_PROPERTY(QColor primary600 READ primary600 NOTIFY changed)
    Q_PROPERTY(QColor primary700 READ primary700 NOTIFY changed)
    Q_PROPERTY(QColor primary800 READ primary800 NOTIFY changed)
    Q_PROPERTY(QColor primary900 READ primary900 NOTIFY changed)
    Q_PROPERTY(QColor primary950 READ primary950 NOTIFY changed)
    Q_PROPERTY(QColor grey50 READ grey50 NOTIFY changed)
    Q_PROPERTY(QColor grey100 READ grey100 NOTIFY changed)
    Q_PROPERTY(QColor grey150 READ grey150 NOTIFY changed)
    Q_PROPERTY(QColor grey200 READ grey200 NOTIFY changed)
    Q_PROPERTY(QColor grey300 READ grey300 NOTIFY changed)
    Q_PROPERTY(QColor grey400 READ grey400 NOTIFY changed)
    Q_PROPERTY(QColor grey500 READ grey500 NOTIFY changed)
    Q_PROPERTY(QColor grey600 READ grey600 NOTIFY changed)
    Q_PROPERTY(QColor grey700 READ grey700 NOTIFY changed)
    Q_PROPERTY(QColor grey800 READ grey800 NOTIFY changed)
    Q_PROPERTY(QColor grey900 READ grey900 NOTIFY changed)
    Q_PROPERTY(QColor grey950 READ grey950 NOTIFY changed)
    Q_PROPERTY(QColor successLighter READ successLighter NOTIFY changed)
    Q_PROPERTY(QColor successLight READ successLight NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor successDarker READ successDarker NOTIFY changed)
    Q_PROPERTY(QColor errorLighter READ errorLighter NOTIFY changed)
    Q_PROPERTY(QColor errorLight READ errorLight NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor errorDarker READ errorDarker NOTIFY changed)
    Q_PROPERTY(QColor warningLighter READ warningLighter NOTIFY changed)
    Q_PROPERTY(QColor warningLight READ warningLight NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor warningDarker READ warningDarker NOTIFY changed)
    Q_PROPERTY(QColor secondaryLighter READ secondaryLighter NOTIFY changed)
    Q_PROPERTY(QColor secondaryLight READ secondaryLight NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryDarker READ secondaryDarker NOTIFY changed)
    Q_PROPERTY(QColor infoLighter READ infoLighter NOTIFY changed)
    Q_PROPERTY(QColor infoLight READ infoLight NOTIFY changed)
    Q_PROPERTY(QColor info READ info NOTIFY changed)
    Q_PROPERTY(QColor infoDarker READ infoDarker NOTIFY changed)
    Q_PROPERTY(QColor dark50 READ dark50 NOTIFY changed)
    Q_PROPERTY(QColor dark100 READ dark100 NOTIFY changed)
    Q_PROPERTY(QColor dark200 READ dark200 NOTIFY changed)
    Q_PROPERTY(QColor dark300 READ dark300 NOTIFY changed)
    Q_PROPERTY(QColor dark400 READ dark400 NOTIFY changed)
    Q_PROPERTY(QColor dark450 READ dark450 NOTIFY changed)
    Q_PROPERTY(QColor dark500 READ dark500 NOTIFY changed)
    Q_PROPERTY(QColor dark600 READ dark600 NOTIFY changed)
    Q_PROPERTY(QColor dark700 READ dark700 NOTIFY changed)
    Q_PROPERTY(QColor dark750 READ dark750 NOTIFY changed)
    Q_PROPERTY(QColor dark800 READ dark800 NOTIFY changed)
    Q_PROPERTY(QColor dark900 READ dark900 NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(bool bordered READ bordered NOTIFY changed)
    Q_PROPERTY(bool monochrome READ monochrome NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceMuted READ surfaceMuted NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor textStrong READ textStrong NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor primaryPressed READ primaryPressed NOTIFY changed)
    Q_PROPERTY(QColor primarySoft READ primarySoft NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
    Q_PROPERTY(QColor progress READ progress NOTIFY changed)
    Q_PROPERTY(QColor backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor primaryWash READ primaryWash NOTIFY changed)
    Q_PROPERTY(QColor headerBackground READ headerBackground NOTIFY changed)
    Q_PROPERTY(QColor headerInk READ headerInk NOTIFY changed)
    Q_PROPERTY(QColor headerEdge READ headerEdge NOTIFY changed)
    Q_PROPERTY(QColor headerBadge READ headerBadge NOTIFY changed)
    Q_PROPERTY(QColor headerAccent READ headerAccent NOTIFY changed)
    Q_PROPERTY(QColor tooltipBackground READ tooltipBackground NOTIFY changed)
    Q_PROPERTY(QColor tooltipInk READ tooltipInk NOTIFY changed)
    Q_PROPERTY(QColor cashColor READ cashColor NOTIFY changed)
    Q_PROPERTY(QColor mpesaColor READ mpesaColor NOTIFY changed)
    Q_PROPERTY(QColor chartBar READ chartBar NOTIFY changed)
    // Colours per tone (or payment method), indexed by its value: a view
    // binds Theme.toneColors[tone] and repaints when the theme changes, which
    // a call such as toneColor(tone) would not make it do.
    Q_PROPERTY(QVariantList toneColors READ toneColors NOTIFY changed)
    Q_PROPERTY(QVariantList toneFills READ toneFills NOTIFY changed)
    Q_PROPERTY(QVariantList toneWashes READ toneWashes NOTIFY changed)
    Q_PROPERTY(QVariantList toneInks READ toneInks NOTIFY changed)
    Q_PROPERTY(QVariantList noticeFills READ noticeFills NOTIFY changed)
    Q_PROPERTY(QVariantList noticeEdges READ noticeEdges NOTIFY changed)
    Q_PROPERTY(QVariantList syncColors READ syncColors NOTIFY changed)
    Q_PROPERTY(QVariantList actionColors READ actionColors NOTIFY changed)
    Q_PROPERTY(QVariantList figureColors READ figureColors NOTIFY changed)
    Q_PROPERTY(QVariantList paymentColors READ paymentColors NOTIFY changed)
    // A status dot on the till's header: white unless a tone marks it.
    Q_PROPERTY(QVariantList headerDotColors READ headerDotColors NOTIFY changed)
    // The three colours a product's initials badge takes by its index.
    Q_PROPERTY(QVariantList badgeColors READ badgeColors NOTIFY changed)
    Q_PROPERTY(QColor artPrimaryLight READ artPrimaryLight NOTIFY changed)
    Q_PROPERTY(QColor artPrimary READ artPrimary NOTIFY changed)
    Q_PROPERTY(QColor artPrimaryDark READ artPrimaryDark NOTIFY changed)
    Q_PROPERTY(QColor artNeutralLight READ artNeutralLight NOTIFY changed)
    Q_PROPERTY(QColor artNeutral READ artNeutral NOTIFY changed)
    Q_PROPERTY(QColor artNeutralDark READ artNeutralDark NOTIFY changed)
    Q_PROPERTY(QString artKey READ artKey NOTIFY changed)

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(int bodySize MEMBER kBodySize CONSTANT)
    Q_PROPERTY(int bodyLine MEMBER kBodyLine CONSTANT)
    Q_PROPERTY(int smallSize MEMBER kSmallSize CONSTANT)
    Q_PROPERTY(int smallLine MEMBER kSmallLine CONSTANT)
    Q_PROPERTY(int labelSize MEMBER kLabelSize CONSTANT)
    Q_PROPERTY(int sectionSize MEMBER kSectionSize CONSTANT)
    Q_PROPERTY(int sectionLine MEMBER kSectionLine CONSTANT)
    Q_PROPERTY(int titleSize MEMBER kTitleSize CONSTANT)
    Q_PROPERTY(int titleLine MEMBER kTitleLine CONSTANT)
    Q_PROPERTY(int figureSize MEMBER kFigureSize CONSTANT)
    Q_PROPERTY(int bigFigureSize MEMBER kBigFigureSize CONSTANT)
    Q_PROPERTY(int space4 MEMBER kSpace4 CONSTANT)
    Q_PROPERTY(int space8 MEMBER kSpace8 CONSTANT)
    Q_PROPERTY(int space12 MEMBER kSpace12 CONSTANT)
    Q_PROPERTY(int space16 MEMBER kSpace16 CONSTANT)
    Q_PROPERTY(int space24 MEMBER kSpace24 CONSTANT)
    Q_PROPERTY(int space32 MEMBER kSpace32 CONSTANT)
    Q_PROPERTY(int space48 MEMBER kSpace48 CONSTANT)
    Q_PROPERTY(int radiusControl MEMBER kRadiusControl CONSTANT)
    Q_PROPERTY(int radiusCard MEMBER kRadiusCard CONSTANT)
    Q_PROPERTY(int controlHeight MEMBER kControlHeight CONSTANT)
    Q_PROPERTY(int tillControlHeight MEMBER kTillControlHeight CONSTANT)
    Q_PROPERTY(int rowHeight MEMBER kRowHeight CONSTANT)
    Q_PROPERTY(int headerHeight MEMBER kHeaderHeight CONSTANT)
    Q_PROPERTY(int controlHeightSmall MEMBER kControlHeightSmall CONSTANT)
    Q_PROPERTY(int controlHeightTiny MEMBER kControlHeightTiny CONSTANT)
    Q_PROPERTY(int touchHeight MEMBER kTouchHeight CONSTANT)
    Q_PROPERTY(int tableHeaderHeight MEMBER kTableHeaderHeight CONSTANT)
    Q_PROPERTY(int chipHeight MEMBER kChipHeight CONSTANT)
    Q_PROPERTY(int chipHeightSmall MEMBER kChipHeightSmall CONSTANT)
    Q_PROPERTY(int pillHeight MEMBER kPillHeight CONSTANT)
    Q_PROPERTY(int pillHeightSmall MEMBER kPillHeightSmall CONSTANT)
    Q_PROPERTY(int pillHeightLarge MEMBER kPillHeightLarge CONSTANT)
    Q_PROPERTY(int pillPadding MEMBER kPillPadding CONSTANT)
    Q_PROPERTY(int radiusSmall MEMBER kRadiusSmall CONSTANT)
    Q_PROPERTY(int radiusTiny MEMBER kRadiusTiny CONSTANT)
    Q_PROPERTY(int iconSize MEMBER kIconSize CONSTANT)
    Q_PROPERTY(int iconSizeSmall MEMBER kIconSizeSmall CONSTANT)
    Q_PROPERTY(int sidebarWidth MEMBER kSidebarWidth CONSTANT)
    Q_PROPERTY(int durationShort MEMBER kDurationShort CONSTANT)
    Q_PROPERTY(int durationMedium MEMBER kDurationMedium CONSTANT)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY changed)

public:
    static constexpr int kBodySize = 14, kBodyLine = 20, kSmallSize = 12, kSmallLine = 16, kLabelSize = 13;
    static constexpr int kSectionSize = 16, kSectionLine = 24, kTitleSize = 20, kTitleLine = 28;
    static constexpr int kFigureSize = 24, kBigFigureSize = 28;
    static constexpr int kSpace4 = 4, kSpace8 = 8, kSpace12 = 12, kSpace16 = 16, kSpace24 = 24, kSpace32 = 32,
                         kSpace48 = 48;
    static constexpr int kRadiusControl = 8, kRadiusCard = 12;
    static constexpr int kControlHeight = 40, kTillControlHeight = 48, kRowHeight = 36, kHeaderHeight = 65,
                         kSidebarWidth = 280;
    static constexpr int kDurationShort = 120, kDurationMedium = 200;
    // Smaller controls: toolbars and table searches (36), buttons inside a
    // table row and the pager (28); 44 for what fingers press on the till.
    static constexpr int kControlHeightSmall = 36, kControlHeightTiny = 28, kTouchHeight = 44, kTableHeaderHeight = 40;
    static constexpr int kChipHeight = 36, kChipHeightSmall = 32, kPillHeight = 22, kPillHeightSmall = 20,
                         kPillHeightLarge = 24, kPillPadding = 8;
    // Corners of things nested inside a control (a segment, a sort button) and of key caps.
    static constexpr int kRadiusSmall = 6, kRadiusTiny = 4;
    static constexpr int kIconSize = 18, kIconSizeSmall = 16;

    // No default constructor: Qt 6.4 would build the QML singleton with it
    // instead of asking create() for the application's instance.
    explicit Theme(QObject *parent);

    // The application's instance, which QML's Theme singleton answers with.
    static void setInstance(Theme *theme);
    // Null until setInstance() has been called, and again once that theme is destroyed. The
    // fallback made by create() is not registered here, so this stays null beside it.
    static Theme *instance();
    // Called by the QML engine when it first needs the singleton, which it then keeps: an instance
    // set later does not replace one already handed out. Without a registered theme the result is
    // a new object parented to the engine, so it lives as long as that engine and two engines get
    // separate ones.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Everything a theme change supplies, passed as a whole. apply() does not merge it with the
    // previous inputs, so a caller that wants to change one value must still fill in the rest; a
    // field left out falls back to its default here, and an unset surface is an invalid colour.
    struct Inputs
    {
        Palette palette;
        QColor surface; // cards and panels in light mode
        bool isDark = false;
        // Within this class it affects only background(): light mode gives white when true and
        // grey50 when false, dark mode gives dark900 either way.
        bool bordered = true;
        // Passed on to views as it is; no getter here alters a colour because of it, so the
        // palette must already hold the wanted shades.
        bool monochrome = false;
        // Keyed by shade number and separate from palette.primary, so the two may differ. Shades
        // 300, 500 and 600 are read; value() answers a missing key with an invalid QColor instead
        // of failing.
        QHash<int, QColor> primaryFamily; // the progress bar and pictures
        QHash<int, QColor> lightFamily;
        // Shades 700, 400 and 200 are read, in dark mode only. The numbers fall from
        // artNeutralLight() to artNeutralDark(), while in light mode those of lightFamily rise:
        // 100, 300, 500.
        QHash<int, QColor> darkFamily;
    };
    // Copies the inputs, then the palette, and emits last, so a handler that reads any getter sees
    // the new theme complete. It emits even when nothing differs, and it leaves reducedMotion
    // alone.
    void apply(const Inputs &inputs);
    // The reference points into this object: a later apply() changes what it shows, and it must
    // not outlive the theme.
    const Palette &palette() const { return m_palette; }

    // The numbered getters look the shade up at each read and keep no copy, so they follow apply()
    // without further steps. They ignore isDark(); a view that needs a colour suited to the mode
    // binds to a role such as surface.
    QColor primary50() const { return m_palette.primary.value(50); }
    QColor primary100() const { return m_palette.primary.value(100); }
    QColor primary200() const { return m_palette.primary.value(200); }
    QColor primary300() const { return m_palette.primary.value(300); }
    QColor primary400() const { return m_palette.primary.value(400); }
    QColor primary500() const { return m_palette.primary.value(500); }
    QColor primary600() const { return m_palette.primary.value(600); }
    QColor primary700() const { return m_palette.primary.value(700); }
    QColor primary800() const { return m_palette.primary.value(800); }
    QColor primary900() const { return m_palette.primary.value(900); }
    QColor primary950() const { return m_palette.primary.value(950); }
    QColor grey50() const { return m_palette.grey.value(50); }
    QColor grey100() const { return m_palette.grey.value(100); }
    QColor grey150() const { return m_palette.grey.value(150); }
    QColor grey200() const { return m_palette.grey.value(200); }
    QColor grey300() const { return m_palette.grey.value(300); }
    QColor grey400() const { return m_palette.grey.value(400); }
    QColor grey500() const { return m_palette.grey.value(500); }
    QColor grey600() const { return m_palette.grey.value(600); }
    QColor grey700() const { return m_palette.grey.value(700); }
    QColor grey800() const { return m_palette.grey.value(800); }
    QColor grey900() const { return m_palette.grey.value(900); }
    QColor grey950() const { return m_palette.grey.value(950); }
    QColor successLighter() const { return m_palette.success.lighter; }
    QColor successLight() const { return m_palette.success.light; }
    QColor success() const { return m_palette.success.main; }
    QColor successDarker() const { return m_palette.success.darker; }
    QColor errorLighter() const { return m_palette.error.lighter; }
    QColor errorLight() const { return m_palette.error.light; }
    QColor error() const { return m_palette.error.main; }
    QColor errorDarker() const { return m_palette.error.darker; }
    QColor warningLighter() const { return m_palette.warning.lighter; }
    QColor warningLight() const { return m_palette.warning.light; }
    QColor warning() const { return m_palette.warning.main; }
    QColor warningDarker() const { return m_palette.warning.darker; }
    QColor secondaryLighter() const { return m_palette.secondary.lighter; }
    QColor secondaryLight() const { return m_palette.secondary.light; }
    QColor secondary() const { return m_palette.secondary.main; }
    QColor secondaryDarker() const { return m_palette.secondary.darker; }
    QColor infoLighter() const { return m_palette.info.lighter; }
    QColor infoLight() const { return m_palette.info.light; }
    QColor info() const { return m_palette.info.main; }
    QColor infoDarker() const { return m_palette.info.darker; }
    // Dark mode takes its roles from this scale: 900 for the background, 700 for surfaces, 600 for
    // muted ones, 500 for hover, 450 and 400 for lines, and 300, 200 and 50 for text. Changing one
    // shade therefore moves each role that uses it.
    QColor dark50() const { return m_palette.dark.value(50); }
    QColor dark100() const { return m_palette.dark.value(100); }
    QColor dark200() const { return m_palette.dark.value(200); }
    QColor dark300() const { return m_palette.dark.value(300); }
    QColor dark400() const { return m_palette.dark.value(400); }
    QColor dark450() const { return m_palette.dark.value(450); }
    QColor dark500() const { return m_palette.dark.value(500); }
    QColor dark600() const { return m_palette.dark.value(600); }
    QColor dark700() const { return m_palette.dark.value(700); }
    QColor dark750() const { return m_palette.dark.value(750); }
    QColor dark800() const { return m_palette.dark.value(800); }
    QColor dark900() const { return m_palette.dark.value(900); }

    bool isDark() const { return m_inputs.isDark; }
    bool bordered() const { return m_inputs.bordered; }
    bool monochrome() const { return m_inputs.monochrome; }
    QColor background() const;
    QColor surface() const;
    QColor surfaceMuted() const;
    QColor text() const;
    QColor textStrong() const;
    QColor textMuted() const;
    QColor border() const;
    QColor divider() const;
    QColor hover() const;
    QColor primary() const { return primary500(); }
    QColor primaryPressed() const { return primary700(); }
    QColor primarySoft() const;
    QColor onPrimary() const;
    QColor focusRing() const { return primary500(); }
    QColor progress() const;
    QColor backdrop() const;
    QColor shadow() const;
    // Behind an unread item: a hint of the primary colour.
    QColor primaryWash() const;
    // The till's header: primary in light modes, a surface in dark ones.
    QColor headerBackground() const;
    QColor headerInk() const;
    QColor headerEdge() const;
    QColor headerBadge() const;
    QColor headerAccent() const;
    QColor tooltipBackground() const;
    QColor tooltipInk() const;
    // The payment methods' colours in charts and mixes; bars take cash's.
    QColor cashColor() const;
    QColor mpesaColor() const;
    QColor chartBar() const { return cashColor(); }
    // A payment method's colour (PaymentMethod::Value).
    QColor paymentColor(int method) const;
    QColor artPrimaryLight() const;
    QColor artPrimary() const;
    QColor artPrimaryDark() const;
    QColor artNeutralLight() const;
    QColor artNeutral() const;
    QColor artNeutralDark() const;
    // Changes whenever a picture's colours change: image sources add it.
    QString artKey() const;

    QString fontFamily() const { return QStringLiteral("Inter"); }
    QString iconFamily() const { return QStringLiteral("Material Icons"); }
    QString monoFamily() const { return QStringLiteral("DejaVu Sans Mono"); }
    bool reducedMotion() const { return m_reducedMotion; }
    // Does nothing when the value is unchanged, which spares views the re-evaluation that
    // changed() sets off.
    void setReducedMotion(bool reduced);

    // A colour with another alpha, for tints and overlays.
    Q_INVOKABLE QColor alpha(const QColor &colour, qreal alpha) const;
    // A tone's colour (Tone::Value), and its soft fill behind text in the strong text colour.
    QColor toneColor(int tone) const;
    QColor toneFill(int tone) const;
    // A faint wash of a tone behind a whole panel.
    QColor toneWash(int tone) const;
    // A tone's colour for text on the page: deeper in light modes, lighter in dark ones.
    QColor toneInk(int tone) const;
    // The picture that says a tone in a notice (Material Icons name).
    Q_INVOKABLE QString toneIcon(int tone) const;
    // A figure's text: the strong text colour unless a tone marks it.
    QColor figureColor(int tone) const;
    // An action button's fill: the primary colour for a plain action.
    QColor actionColor(int tone) const;
    QColor headerDotColor(int tone) const;
    // A notice line across the window (the sync banner): a strong tone's wash
    // and edge, or the plain muted surface; its sync picture and colour.
    QColor noticeFill(int tone) const;
    QColor noticeEdge(int tone) const;
    Q_INVOKABLE QString syncIcon(int tone) const;
    QColor syncColor(int tone) const;
    // A colour's fill behind its own text, and that text's shade. Both follow
    // the mode: pass a colour read from Theme, so the binding follows it too.
    Q_INVOKABLE QColor fillOf(const QColor &colour) const;
    Q_INVOKABLE QColor inkOf(const QColor &colour) const;
    // A filled surface under the pointer and while pressed.
    Q_INVOKABLE QColor hovered(const QColor &colour) const;
    Q_INVOKABLE QColor pressed(const QColor &colour) const;
    // The thin edge that sets a swatch apart from the same colour around it.
    Q_INVOKABLE QColor edgeOf(const QColor &colour) const;
    QVariantList toneColors() const { return perTone(&Theme::toneColor); }
    QVariantList toneFills() const { return perTone(&Theme::toneFill); }
    QVariantList toneWashes() const { return perTone(&Theme::toneWash); }
    QVariantList toneInks() const { return perTone(&Theme::toneInk); }
    QVariantList noticeFills() const { return perTone(&Theme::noticeFill); }
    QVariantList noticeEdges() const { return perTone(&Theme::noticeEdge); }
    QVariantList syncColors() const { return perTone(&Theme::syncColor); }
    QVariantList actionColors() const { return perTone(&Theme::actionColor); }
    QVariantList figureColors() const { return perTone(&Theme::figureColor); }
    QVariantList paymentColors() const;
    QVariantList headerDotColors() const { return perTone(&Theme::headerDotColor); }
    QVariantList badgeColors() const { return {primary500(), secondary(), info()}; }
    // Black or white, whichever reads better on the colour.
    Q_INVOKABLE QColor contrastOn(const QColor &colour) const;

Q_SIGNALS:
    // Shared by the colour properties, the mode flags and reducedMotion, so one emission makes QML
    // re-evaluate the bindings on all of them, even if only one value moved.
    void changed();

private:
    QVariantList perTone(QColor (Theme::*role)(int) const) const;

    Inputs m_inputs;
    // Equal to m_inputs.palette, since only apply() writes the two, together.
    Palette m_palette;
    bool m_reducedMotion = false;
};

} // namespace tendaro
