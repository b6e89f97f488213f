#include "Palette.h"

namespace tendaro {

namespace {

// Text that QColor cannot read gives an invalid colour, not a failure, so a mistyped digit shows
// up only on screen.
QColor c(const char *hex) { return QColor(QString::fromLatin1(hex)); }

// The seven groups of shades the theme table gives for primary and grey:
// 50/100, 200/300, 400, 500/600, 700..950 (and grey 150 on its own).
QHash<int, QColor> primaryShades(const char *s50, const char *s200, const char *s400, const char *s500, const char *s700)
{
    QHash<int, QColor> shades;
    // Each argument is named after the first shade it fills, so s50 also serves 100. Five colours
    // cover eleven shades; 150, 450 and 750 are not set.
    for (int step : {50, 100})
        shades[step] = c(s50);
    for (int step : {200, 300})
        shades[step] = c(s200);
    shades[400] = c(s400);
    for (int step : {500, 600})
        shades[step] = c(s500);
    for (int step : {700, 800, 900, 950})
        shades[step] = c(s700);
    return shades;
}

// Here 50 and 100 have colours of their own and 150 is set, so seven colours cover twelve shades.
// 450 and 750 stay unset.
QHash<int, QColor> greyShades(const char *s50, const char *s100, const char *s150, const char *s200, const char *s400,
                              const char *s500, const char *s700)
{
    QHash<int, QColor> shades;
    shades[50] = c(s50);
    shades[100] = c(s100);
    shades[150] = c(s150);
    for (int step : {200, 300})
        shades[step] = c(s200);
    shades[400] = c(s400);
    for (int step : {500, 600})
        shades[step] = c(s500);
    for (int step : {700, 800, 900, 950})
        shades[step] = c(s700);
    return shades;
}

Shades tone(const char *lighter, const char *light, const char *main, const char *darker)
{
    return Shades{c(lighter), c(light), c(main), c(darker)};
}

Shades flat(const char *all) { return tone(all, all, all, all); }

// Runs from near white at 50 to near black at 800 and above, and is the same for every theme,
// light ones included. It has 450 and 750 but no 150.
QHash<int, QColor> darkSurfaces()
{
    QHash<int, QColor> shades;
    for (int step : {50, 100})
        shades[step] = c("#EEF1EF");
    shades[200] = c("#9CA8A3");
    shades[300] = c("#6B7873");
    shades[400] = c("#34443D");
    shades[450] = c("#2A3832");
    shades[500] = c("#242E2A");
    shades[600] = c("#1E2622");
    for (int step : {700, 750})
        shades[step] = c("#161C19");
    for (int step : {800, 900, 950})
        shades[step] = c("#0D1210");
    return shades;
}

QHash<int, QColor> family(std::initializer_list<std::pair<int, const char *>> shades)
{
    QHash<int, QColor> colours;
    for (const auto &[step, hex] : shades)
        colours[step] = c(hex);
    // The in-between shades borrow the one below: for "blue", 150 becomes #DBEAFE, the colour of
    // 100. This must follow the loop, and the list must contain 100, 400 and 700, or the copies
    // are invalid colours.
    colours[150] = colours.value(100);
    colours[450] = colours.value(400);
    colours[750] = colours.value(700);
    return colours;
}

} // namespace

const QList<ThemeInfo> &themeInfos()
{
    static const QList<ThemeInfo> infos {
        {QStringLiteral("light"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Light")), c("#F8FAF9"), c("#FFFFFF"),
            c("#2BB673"), c("#1A1A1A"), c("#5C5C5C"), c("#F59E0B"), c("#E53935")},
        {QStringLiteral("dark"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Dark")), c("#0D1210"), c("#161C19"),
            c("#2BB673"), c("#EEF1EF"), c("#9CA8A3"), c("#FFB020"), c("#FF6B6B")},
        {QStringLiteral("softLight"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Soft light")), c("#F4F1E8"),
            c("#FBF9F5"), c("#2BB673"), c("#2C2A26"), c("#6B6560"), c("#E08D00"), c("#D32F2F")},
        {QStringLiteral("ocean"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Ocean")), c("#F5FAFA"), c("#FFFFFF"),
            c("#0F766E"), c("#1A1A1A"), c("#5C5C5C"), c("#F59E0B"), c("#E53935")},
        {QStringLiteral("amber"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Amber")), c("#FAF9F7"), c("#FFFFFF"),
            c("#F59E0B"), c("#1C1917"), c("#57534E"), c("#EA580C"), c("#DC2626")},
        {QStringLiteral("sky"), QStringLiteral(QT_TRANSLATE_NOOP("Palette", "Sky")), c("#F8FAFC"), c("#FFFFFF"),
            c("#0EA5E9"), c("#0F172A"), c("#475569"), c("#F59E0B"), c("#DC2626")},
    };
    return infos;
}

// The pointer leads into the static list, so it stays valid and must not be deleted. Ids match
// exactly: "softlight" finds nothing and gives null.
const ThemeInfo *findThemeInfo(const QString &id)
{
    for (const ThemeInfo &info : themeInfos()) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

bool themePalette(const QString &id, Palette *palette)
{
    // Filled locally and copied out only at the end, so an unknown id leaves the caller's palette
    // untouched. For a known id the pointer must not be null.
    Palette p;
    p.dark = darkSurfaces();
    if (id == QLatin1String("light")) {
        p.primary = primaryShades("#E8F8F0", "#6BD9A8", "#3FCA8A", "#2BB673", "#1B7D4C");
        p.grey = greyShades("#F8FAF9", "#F0F4F2", "#E8ECEA", "#E0E5E3", "#8E8E8E", "#5C5C5C", "#1A1A1A");
        // Success reuses the primary shades 400, 400, 500 and 700 here.
        p.success = tone("#3FCA8A", "#3FCA8A", "#2BB673", "#1B7D4C");
        p.error = flat("#E53935");
        p.warning = flat("#F59E0B");
        p.secondary = tone("#FCD34D", "#FBBF24", "#F59E0B", "#B45309");
        p.info = tone("#7DD3FC", "#38BDF8", "#0284C7", "#0369A1");
    } else if (id == QLatin1String("dark")) {
        p.primary = primaryShades("#1A3328", "#6BD9A8", "#4CD894", "#2BB673", "#1B7D4C");
        // Grey runs the other way in this theme, from dark at 50 to light at 700. Shade 50 is thus
        // still the background and 700 still the text, and drawing code need not ask which theme
        // is on.
        p.grey = greyShades("#0D1210", "#242E2A", "#2A3832", "#34443D", "#6B7873", "#9CA8A3", "#EEF1EF");
        p.success = tone("#4CD894", "#4CD894", "#4CD894", "#1B7D4C");
        p.error = flat("#FF6B6B");
        p.warning = flat("#FFB020");
        p.secondary = tone("#FCD34D", "#FBBF24", "#FFB020", "#B45309");
        p.info = tone("#7DD3FC", "#38BDF8", "#38BDF8", "#0284C7");
    } else if (id == QLatin1String("softLight")) {
        p.primary = primaryShades("#E8F4EE", "#6BD9A8", "#3FCA8A", "#2BB673", "#1B7D4C");
        p.grey = greyShades("#F4F1E8", "#F0EBE3", "#E8E3DA", "#E5E0D8", "#9A948C", "#6B6560", "#2C2A26");
        p.success = tone("#3FCA8A", "#3FCA8A", "#2BB673", "#1B7D4C");
        p.error = flat("#D32F2F");
        p.warning = flat("#E08D00");
        p.secondary = tone("#FCD34D", "#FBBF24", "#E08D00", "#B45309");
        p.info = tone("#7DD3FC", "#38BDF8", "#0284C7", "#0369A1");
    } else if (id == QLatin1String("ocean")) {
        p.primary = primaryShades("#E6F7F5", "#5EEAD4", "#14A89C", "#0F766E", "#0B5A54");
        p.grey = greyShades("#F5FAFA", "#E8F2F1", "#E0EDEB", "#D8E8E6", "#8E8E8E", "#5C5C5C", "#1A1A1A");
        p.success = tone("#14A89C", "#14A89C", "#0F766E", "#0B5A54");
        p.error = flat("#E53935");
        p.warning = flat("#F59E0B");
        p.secondary = tone("#FCD34D", "#FBBF24", "#F59E0B", "#B45309");
        p.info = tone("#7DD3FC", "#38BDF8", "#0284C7", "#0369A1");
    } else if (id == QLatin1String("amber")) {
        p.primary = primaryShades("#FEF3C7", "#FCD34D", "#FBBF24", "#F59E0B", "#B45309");
        p.grey = greyShades("#FAF9F7", "#F5F3EF", "#EFEDEA", "#E7E5E4", "#A8A29E", "#57534E", "#1C1917");
        // Only the main tone is green; the others are primary 400 and 700, as in the light theme.
        // Sky does the same.
        p.success = tone("#FBBF24", "#FBBF24", "#16A34A", "#B45309");
        p.error = flat("#DC2626");
        p.warning = flat("#EA580C");
        // The usual amber secondary would coincide with this theme's primary, #F59E0B; these are
        // the ocean theme's primary shades 200, 400, 500 and 700.
        p.secondary = tone("#5EEAD4", "#14A89C", "#0F766E", "#0B5A54");
        p.info = tone("#7DD3FC", "#38BDF8", "#0284C7", "#0369A1");
    } else if (id == QLatin1String("sky")) {
        p.primary = primaryShades("#E0F2FE", "#7DD3FC", "#38BDF8", "#0EA5E9", "#0369A1");
        p.grey = greyShades("#F8FAFC", "#F1F5F9", "#EDF2F7", "#E2E8F0", "#94A3B8", "#475569", "#0F172A");
        p.success = tone("#38BDF8", "#38BDF8", "#16A34A", "#0369A1");
        p.error = flat("#DC2626");
        p.warning = flat("#F59E0B");
        p.secondary = tone("#FCD34D", "#FBBF24", "#F59E0B", "#B45309");
        p.info = tone("#BAE6FD", "#7DD3FC", "#0369A1", "#0C4A6E");
    } else {
        return false;
    }
    *palette = p;
    return true;
}

// Never comes back empty: a misspelt or empty name gets the slate shades, so a caller cannot tell
// from the result that the name was unknown.
QHash<int, QColor> colorFamily(const QString &name)
{
    if (name == QLatin1String("cinder"))
        return family({{50, "#EEF1EF"}, {100, "#D5DBD8"}, {200, "#9CA8A3"}, {300, "#6B7873"}, {400, "#34443D"},
                       {500, "#242E2A"}, {600, "#1E2622"}, {700, "#161C19"}, {800, "#111613"}, {900, "#0D1210"},
                       {950, "#080B0A"}});
    if (name == QLatin1String("blue"))
        return family({{50, "#EFF6FF"}, {100, "#DBEAFE"}, {200, "#BFDBFE"}, {300, "#93C5FD"}, {400, "#60A5FA"},
                       {500, "#3B82F6"}, {600, "#2563EB"}, {700, "#1D4ED8"}, {800, "#1E40AF"}, {900, "#1E3A8A"},
                       {950, "#172554"}});
    if (name == QLatin1String("green"))
        return family({{50, "#E8F8F0"}, {100, "#C8F0DC"}, {200, "#6BD9A8"}, {300, "#4CD894"}, {400, "#3FCA8A"},
                       {500, "#2BB673"}, {600, "#22985F"}, {700, "#1B7D4C"}, {800, "#15623C"}, {900, "#0F4A2D"},
                       {950, "#08301C"}});
    // "slate", and the family for any name we do not know.
    return family({{50, "#F8FAFC"}, {100, "#F1F5F9"}, {200, "#E2E8F0"}, {300, "#CBD5E1"}, {400, "#94A3B8"},
                   {500, "#64748B"}, {600, "#475569"}, {700, "#334155"}, {800, "#1E293B"}, {900, "#0F172A"},
                   {950, "#020617"}});
}

QStringList colorFamilyNames()
{
    // Each name but "slate" needs its own branch in colorFamily; one added only here would come
    // out as slate.
    return {QStringLiteral("slate"), QStringLiteral("cinder"), QStringLiteral("blue"), QStringLiteral("green")};
}

Palette familyPalette(const QString &lightFamily, const QString &primaryFamily)
{
    Palette p;
    // Must come first, since it overwrites the whole palette. With "cinder" and "blue", grey 50
    // then becomes #EEF1EF and primary 500 #3B82F6, while error keeps the light theme's #E53935.
    // The result needs no check, as "light" is a known id.
    themePalette(QStringLiteral("light"), &p); // tones and dark surfaces
    p.primary = colorFamily(primaryFamily);
    p.grey = colorFamily(lightFamily);
    return p;
}

} // namespace tendaro
