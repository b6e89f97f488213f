#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace tendaro {

// One colour in its four shades.
struct Shades
{
    QColor lighter, light, main, darker;
};

// Every named colour a screen draws with.
struct Palette
{
    QHash<int, QColor> primary; // 50, 100, 200 … 900, 950
    QHash<int, QColor> grey; // the same shades and 150
    Shades success, error, warning, secondary, info;
    QHash<int, QColor> dark; // dark surfaces: 50 … 900 with 450 and 750
};

// A theme of the appearance page, with the swatches of its preview card.
struct ThemeInfo
{
    QString id;
    QString label; // English; shown through the "Palette" translations
    QColor background, surface, primary, text, muted, warning, error;
};

const QList<ThemeInfo> &themeInfos();
const ThemeInfo *findThemeInfo(const QString &id);
// The palette of a theme; false when the id is not one of the six.
bool themePalette(const QString &id, Palette *palette);

// Colour families named by the appearance settings (shades 50 … 950).
QHash<int, QColor> colorFamily(const QString &name);
QStringList colorFamilyNames();
// The palette for a theme id that is not one of the six: built from the
// light and primary families.
Palette familyPalette(const QString &lightFamily, const QString &primaryFamily);

inline const QList<int> &shadeSteps()
{
    static const QList<int> steps{50, 100, 150, 200, 300, 400, 450, 500, 600, 700, 750, 800, 900, 950};
    return steps;
}

} // namespace tendaro
