/*
 * Turns a stored JSON object into AppearanceSettings and hands the result to a Theme. The
 * constructor reads and applies the stored value, then listens to the store, so that a change of
 * the key leads through read() to adopt(). The setters go through change(), which edits a copy,
 * writes it, reads it back and then calls adopt(). After construction adopt() is the one place
 * that replaces m_settings; it updates the Theme before it signals.
 */
#include "ThemeProvider.h"

#include "Palette.h"
#include "Theme.h"
#include "platform/KeyValueSettings.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace tendaro {

namespace {

// A missing key, null, number or other non-string gives the fallback. A string that is present but
// empty is returned as it is.
QString textOr(const QJsonObject &object, const char *key, const QString &fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// A colour scheme is stored as an object with its name and colours; older
// values may be the bare name.
QString schemeName(const QJsonObject &object, const char *key, const QString &fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An object whose "name" is missing or not a string still ends in the fallback.
    if (value.isObject())
        return textOr(value.toObject(), "name", fallback);
    return value.isString() ? value.toString() : fallback;
}

// Writes the shades next to the name, but schemeName() reads back just the name. A step the family
// lacks is written as "#000000", the name of a default QColor.
QJsonObject schemeJson(const QString &name)
{
    QJsonObject object{{QStringLiteral("name"), name}};
    const QHash<int, QColor> colours = colorFamily(name);
    for (int step : {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950})
        object.insert(QString::number(step), colours.value(step).name(QColor::HexRgb).toUpper());
    return object;
}

// HexRgb leaves out the alpha channel, so a translucent colour comes out as its opaque "#RRGGBB".
QString swatch(const QColor &colour) { return colour.name(QColor::HexRgb).toUpper(); }

} // namespace

AppearanceSettings AppearanceSettings::fromJson(const QJsonObject &object)
{
    // Starts from the defaults and passes each field's own default as the fallback, so a value of
    // the wrong type costs that one field and not the rest.
    AppearanceSettings s;
    s.themeMode = textOr(object, "themeMode", s.themeMode);
    s.tendaroTheme = textOr(object, "tendaroTheme", s.tendaroTheme);
    // textOr() lets an empty string through, so an empty theme id has to be replaced separately.
    if (s.tendaroTheme.isEmpty())
        s.tendaroTheme = QStringLiteral("light");
    // A JSON boolean is required: 1 or "true" leaves the default.
    const QJsonValue mono = object.value(QLatin1String("isMonochrome"));
    s.isMonochrome = mono.isBool() ? mono.toBool() : s.isMonochrome;
    s.themeLayout = textOr(object, "themeLayout", s.themeLayout);
    s.cardSkin = textOr(object, "cardSkin", s.cardSkin);
    s.darkColorScheme = schemeName(object, "darkColorScheme", s.darkColorScheme);
    s.lightColorScheme = schemeName(object, "lightColorScheme", s.lightColorScheme);
    s.primaryColorScheme = schemeName(object, "primaryColorScheme", s.primaryColorScheme);
    // toObject() gives an empty object when the value is missing or of another type, so the
    // notification fields below then keep their defaults.
    const QJsonObject notification = object.value(QLatin1String("notification")).toObject();
    const QJsonValue expanded = notification.value(QLatin1String("isExpanded"));
    s.notificationExpanded = expanded.isBool() ? expanded.toBool() : s.notificationExpanded;
    s.notificationPosition = textOr(notification, "position", s.notificationPosition);
    // A count of 0, a negative one or one stored as text leaves the default of 4.
    const QJsonValue count = notification.value(QLatin1String("visibleToasts"));
    if (count.isDouble() && count.toDouble() >= 1)
        s.visibleToasts = count.toInt();
    return s;
}

// The keys must stay the same as those in fromJson(). change() writes this object as the whole
// stored value, so a key that is not listed here is lost at the next change.
QJsonObject AppearanceSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("themeMode"), themeMode},
        {QStringLiteral("tendaroTheme"), tendaroTheme},
        {QStringLiteral("isMonochrome"), isMonochrome},
        {QStringLiteral("themeLayout"), themeLayout},
        {QStringLiteral("cardSkin"), cardSkin},
        {QStringLiteral("darkColorScheme"), schemeJson(darkColorScheme)},
        {QStringLiteral("lightColorScheme"), schemeJson(lightColorScheme)},
        {QStringLiteral("primaryColorScheme"), schemeJson(primaryColorScheme)},
        {QStringLiteral("notification"),
         QJsonObject{{QStringLiteral("isExpanded"), notificationExpanded},
                     {QStringLiteral("position"), notificationPosition},
                     {QStringLiteral("visibleToasts"), visibleToasts}}},
    };
}

ThemeProvider::ThemeProvider(KeyValueSettings &settings, Theme &theme, QObject *parent)
    : QObject(parent), m_settings_store(settings), m_theme(theme)
{
    // Assigned and applied directly instead of through adopt(): when the stored settings equal the
    // defaults, adopt() would return early and the Theme would not get its first inputs.
    m_settings = read(settings);
    applyTheme();
    // The handler reads the store again and ignores other keys. With this as the context object
    // the connection ends with the provider; the store and the theme are held by reference and
    // must outlive it.
    connect(&settings, &KeyValueSettings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(kSettingsKey))
            adopt(read(m_settings_store));
    });
}

AppearanceSettings ThemeProvider::read(const KeyValueSettings &settings)
{
    const std::optional<QString> stored = settings.value(QLatin1String(kSettingsKey));
    if (!stored)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    // Text such as "[]" parses without an error but is no object, hence the second test.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "Error parsing JSON:"
                             << (error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("not an object"));
        return {};
    }
    return AppearanceSettings::fromJson(document.object());
}

QVariantList ThemeProvider::themes() const
{
    QVariantList list;
    for (const ThemeInfo &info : themeInfos()) {
        list.append(QVariantMap{{QStringLiteral("id"), info.id},
                                {QStringLiteral("label"), info.label},
                                {QStringLiteral("background"), swatch(info.background)},
                                {QStringLiteral("surface"), swatch(info.surface)},
                                {QStringLiteral("primary"), swatch(info.primary)},
                                {QStringLiteral("text"), swatch(info.text)},
                                {QStringLiteral("muted"), swatch(info.muted)},
                                {QStringLiteral("warning"), swatch(info.warning)},
                                {QStringLiteral("error"), swatch(info.error)}});
    }
    return list;
}

// The edit works on a copy, so m_settings stays untouched until the write has been confirmed by
// reading the same text back.
void ThemeProvider::change(const std::function<void(AppearanceSettings &)> &edit)
{
    AppearanceSettings next = m_settings;
    edit(next);
    const QString text = QString::fromUtf8(QJsonDocument(next.toJson()).toJson(QJsonDocument::Compact));
    m_settings_store.setValue(QLatin1String(kSettingsKey), text);
    // A store that refused the write keeps the settings in effect as they were.
    if (m_settings_store.value(QLatin1String(kSettingsKey)) != text) {
        qWarning().noquote() << "Could not store the appearance settings";
        return;
    }
    // If the store signalled during setValue(), the handler may have adopted these settings
    // already; adopt() then finds them equal and does nothing.
    adopt(next);
}

void ThemeProvider::adopt(const AppearanceSettings &settings)
{
    // Keeps one change that arrives both from change() and from the store's signal from being
    // applied and announced twice.
    if (settings == m_settings)
        return;
    // applyTheme() reads m_settings, so the assignment comes first. The signal comes last so that
    // its receivers find the Theme already updated.
    m_settings = settings;
    applyTheme();
    Q_EMIT settingsChanged();
}

void ThemeProvider::applyTheme()
{
    Theme::Inputs inputs;
    // An id without an entry gives null, which the next test checks before using it. Such an id,
    // or one without a palette, falls back to a palette built from the light and primary schemes
    // on white.
    const ThemeInfo *info = findThemeInfo(m_settings.tendaroTheme);
    if (info && themePalette(info->id, &inputs.palette)) {
        inputs.surface = info->surface;
    } else {
        inputs.palette = familyPalette(m_settings.lightColorScheme, m_settings.primaryColorScheme);
        inputs.surface = QColor(Qt::white);
    }
    // isDark() compares tendaroTheme with "dark"; themeMode has no part in it.
    inputs.isDark = m_settings.isDark();
    // Any skin other than "shadow" counts as bordered, unknown names included.
    inputs.bordered = m_settings.cardSkin != QLatin1String("shadow");
    inputs.monochrome = m_settings.isMonochrome;
    // The three families are passed on whichever palette was chosen above.
    inputs.primaryFamily = colorFamily(m_settings.primaryColorScheme);
    inputs.lightFamily = colorFamily(m_settings.lightColorScheme);
    inputs.darkFamily = colorFamily(m_settings.darkColorScheme);
    m_theme.apply(inputs);
}

// Changes three fields in one edit, which makes one write and one signal. The id "dark" sets the
// mode to "dark", any other id to "light", and monochrome is switched off.
void ThemeProvider::setTendaroTheme(const QString &id)
{
    change([&](AppearanceSettings &s) {
        s.tendaroTheme = id;
        s.themeMode = id == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light");
        s.isMonochrome = false;
    });
}

void ThemeProvider::setThemeMode(const QString &mode)
{
    change([&](AppearanceSettings &s) { s.themeMode = mode; });
}

void ThemeProvider::setThemeLayout(const QString &layout)
{
    change([&](AppearanceSettings &s) { s.themeLayout = layout; });
}

// Lasts until the next setTendaroTheme(), which clears the flag.
void ThemeProvider::setMonochromeMode(bool on)
{
    change([&](AppearanceSettings &s) { s.isMonochrome = on; });
}

// Reaches the palette only when tendaroTheme has none of its own; the Theme gets the light family
// in either case.
void ThemeProvider::setLightColorScheme(const QString &name)
{
    change([&](AppearanceSettings &s) { s.lightColorScheme = name; });
}

void ThemeProvider::setDarkColorScheme(const QString &name)
{
    change([&](AppearanceSettings &s) { s.darkColorScheme = name; });
}

void ThemeProvider::setPrimaryColorScheme(const QString &name)
{
    change([&](AppearanceSettings &s) { s.primaryColorScheme = name; });
}

void ThemeProvider::setNotificationPosition(const QString &position)
{
    change([&](AppearanceSettings &s) { s.notificationPosition = position; });
}

void ThemeProvider::setNotificationExpand(bool expanded)
{
    change([&](AppearanceSettings &s) { s.notificationExpanded = expanded; });
}

void ThemeProvider::setNotificationMaxCount(int count)
{
    change([&](AppearanceSettings &s) { s.visibleToasts = count; });
}

void ThemeProvider::setCardSkin(const QString &skin)
{
    change([&](AppearanceSettings &s) { s.cardSkin = skin; });
}

// Replaces every field, so changes made since the caller took its copy are overwritten.
void ThemeProvider::setSettings(const AppearanceSettings &settings)
{
    change([&](AppearanceSettings &s) { s = settings; });
}

// Stores the defaults as a full object; the key is not removed from the store.
void ThemeProvider::resetTheme()
{
    change([](AppearanceSettings &s) { s = AppearanceSettings{}; });
}

} // namespace tendaro
