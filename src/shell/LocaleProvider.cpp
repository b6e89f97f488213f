#include "LocaleProvider.h"

#include "Formatting.h"
#include "platform/KeyValueSettings.h"
#include "records/LanguageNotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTranslator>

namespace tendaro {

namespace {

// Compares the whole code, so "AR" matches but "ar-eg" does not and gets the English forms.
bool isArabic(const QString &code) { return code.toLower() == QLatin1String("ar"); }

// "3 hours ago" in the texts' language; the unit is one of relativeTime's.
QString unitAgo(qint64 unit, int count)
{
    switch (unit) {
    case 365 * 86400:
        return LocaleProvider::tr("%n year(s) ago", nullptr, count);
    case 30 * 86400:
        return LocaleProvider::tr("%n month(s) ago", nullptr, count);
    case 7 * 86400:
        return LocaleProvider::tr("%n week(s) ago", nullptr, count);
    case 86400:
        return LocaleProvider::tr("%n day(s) ago", nullptr, count);
    case 3600:
        return LocaleProvider::tr("%n hour(s) ago", nullptr, count);
    default:
        return LocaleProvider::tr("%n minute(s) ago", nullptr, count);
    }
}

} // namespace

LocaleProvider::LocaleProvider(KeyValueSettings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    const QString stored = settings.text(QLatin1String(kLanguageKey)).trimmed();
    // English needs its plural catalogues too ("1 item", "3 items").
    loadCatalogues();
    updateLocale(stored.isEmpty() ? QStringLiteral("en") : stored);
    connect(&settings, &KeyValueSettings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(kLanguageKey))
            adopt(m_settings.text(QLatin1String(kLanguageKey)));
    });
}

LocaleProvider::~LocaleProvider()
{
    // Money and counts go back to English with the language they followed.
    setDisplayLocale(englishLocale());
    LanguageNotice::instance().setLocale(englishLocale());
    m_translators.clear();
}

void LocaleProvider::loadCatalogues()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    // Kiswahili has a catalogue of its own; English and Arabic read the
    // English texts through the English plural forms.
    const QString suffix = m_code == QLatin1String("sw") ? QStringLiteral("sw") : QStringLiteral("en");
    const QDir folder(QStringLiteral(":/i18n"));
    const QStringList names = folder.entryList({QStringLiteral("*_%1.qm").arg(suffix)}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(folder.filePath(name))) {
            qWarning() << "could not load the catalogue" << name;
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

// Any text other than "rtl" counts as left to right. A direction set from outside lasts only until
// the next adopt, which sets it again from the language.
void LocaleProvider::setDirection(const QString &direction)
{
    const bool rtl = direction == QLatin1String("rtl");
    if (rtl == m_rtl)
        return;
    m_rtl = rtl;
    Q_EMIT directionChanged();
}

void LocaleProvider::updateLocale(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    adopt(lower.isEmpty() ? QStringLiteral("en") : lower);
    // The code is adopted before it is stored: if the settings then report the change, adopt finds
    // the same code and emits nothing more.
    if (m_settings.text(QLatin1String(kLanguageKey)) != m_code)
        m_settings.setValue(QLatin1String(kLanguageKey), m_code);
}

void LocaleProvider::adopt(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    if (lower != m_code) {
        const bool catalogues = (lower == QLatin1String("sw")) != (m_code == QLatin1String("sw"));
        m_code = lower;
        setDisplayLocale(dateLocale());
        LanguageNotice::instance().setLocale(dateLocale());
        if (catalogues)
            loadCatalogues();
        Q_EMIT localeChanged();
        LanguageNotice::instance().announce();
    }
    // Only Arabic among the known languages writes right to left; any other
    // code reads as English.
    setDirection(isArabic(m_code) ? QStringLiteral("rtl") : QStringLiteral("ltr"));
}

QLocale LocaleProvider::dateLocale() const
{
    return localeForLanguage(m_code);
}

// The result is invalid when neither ISO form fits, so callers test isValid before formatting.
QDateTime LocaleProvider::parseIso(const QString &iso)
{
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    return when;
}

QString LocaleProvider::formatDateTime(const QString &iso) const
{
    const QDateTime when = parseIso(iso);
    return when.isValid() ? formatDateTime(when) : iso;
}

QString LocaleProvider::formatDateTime(const QDateTime &when) const
{
    return dateTimeText(when, dateLocale());
}

QString LocaleProvider::formatLongDate(const QString &isoOrDate) const
{
    // Takes the calendar date as written, with no shift to local time: "2026-03-05T23:30:00Z"
    // gives 5 March in every time zone.
    QDate date = QDate::fromString(isoOrDate.left(10), Qt::ISODate);
    if (!date.isValid())
        return isoOrDate;
    return dateLocale().toString(date, QStringLiteral("d MMMM yyyy"));
}

QString LocaleProvider::formatFullDate(const QString &isoOrDate) const
{
    const QDate date = QDate::fromString(isoOrDate.left(10), Qt::ISODate);
    if (!date.isValid())
        return isoOrDate;
    const QString pattern
        = isArabic(m_code) ? QStringLiteral("dddd\u060C d MMMM yyyy") : QStringLiteral("dddd, d MMMM yyyy");
    return dateLocale().toString(date, pattern);
}

QString LocaleProvider::formatShortDate(const QString &iso) const
{
    // Unlike formatLongDate, a full timestamp is moved to local time first: "2026-03-05T23:30:00Z"
    // becomes 06/03/2026 where local time is three hours ahead.
    const QDateTime when = parseIso(iso);
    if (when.isValid())
        return dateLocale().toString(when.toLocalTime().date(), QStringLiteral("dd/MM/yyyy"));
    // Reached when the text as a whole does not parse but may still begin with a date.
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    return date.isValid() ? dateLocale().toString(date, QStringLiteral("dd/MM/yyyy")) : iso;
}

QString LocaleProvider::formatDate(const QDate &date, DateForm form) const
{
    return formatDate(date, form, dateLocale());
}

QString LocaleProvider::formatDate(const QDate &date, DateForm form, bool arabic)
{
    return formatDate(date, form, arabic ? arabicLocale() : englishLocale());
}

QString LocaleProvider::formatDate(const QDate &date, DateForm form, const QLocale &locale)
{
    const bool arabic = locale.language() == QLocale::Arabic;
    QString pattern;
    switch (form) {
    case DayMonth:
        pattern = QStringLiteral("d MMM");
        break;
    case DayMonthYear:
        pattern = QStringLiteral("d MMM yyyy");
        break;
    case WeekdayDayMonth:
        pattern = arabic ? QStringLiteral("ddd\u060C d MMM") : QStringLiteral("ddd, d MMM");
        break;
    }
    return locale.toString(date, pattern);
}

QString LocaleProvider::formatKes(const QVariant &value) const { return tendaro::formatKes(value, dateLocale()); }

QString LocaleProvider::formatCount(double value) const { return tendaro::formatCount(value, dateLocale()); }

QString LocaleProvider::formatDayTime(const QString &iso) const
{
    const QDateTime when = parseIso(iso);
    return when.isValid() ? formatDayTime(when) : iso;
}

QString LocaleProvider::formatDayTime(const QDateTime &when) const
{
    const QString pattern = isArabic(m_code) ? QStringLiteral("d MMM yyyy\u060C HH:mm") : QStringLiteral("d MMM yyyy, HH:mm");
    return dateLocale().toString(when.toLocalTime(), pattern);
}

QString LocaleProvider::relativeTime(const QString &iso) const
{
    const QDateTime when = parseIso(iso);
    return when.isValid() ? relativeTime(when, QDateTime::currentDateTimeUtc()) : iso;
}

QString LocaleProvider::relativeTime(const QDateTime &when, const QDateTime &now) const
{
    const qint64 seconds = qMax<qint64>(0, when.secsTo(now));
    struct Unit
    {
        qint64 size;
        const char *arOne;
        const char *arTwo;
        const char *arFew; // 3..10
        const char *arMany;
    };
    static const Unit units[] = {
        {365 * 86400, "سنة", "سنتين", "سنوات", "سنة"},
        {30 * 86400, "شهر", "شهرين", "أشهر", "شهرًا"},
        {7 * 86400, "أسبوع", "أسبوعين", "أسابيع", "أسبوعًا"},
        {86400, "يوم", "يومين", "أيام", "يومًا"},
        {3600, "ساعة", "ساعتين", "ساعات", "ساعة"},
        {60, "دقيقة", "دقيقتين", "دقائق", "دقيقة"},
    };
    const bool arabic = isArabic(m_code);
    for (const Unit &unit : units) {
        const qint64 count = seconds / unit.size;
        if (count < 1)
            continue;
        if (!arabic)
            return unitAgo(unit.size, int(count));
        const QString number = dateLocale().toString(count);
        if (count == 1)
            return QStringLiteral("منذ ") + QString::fromUtf8(unit.arOne);
        if (count == 2)
            return QStringLiteral("منذ ") + QString::fromUtf8(unit.arTwo);
        return QStringLiteral("منذ %1 %2").arg(number, QString::fromUtf8(count <= 10 ? unit.arFew : unit.arMany));
    }
    return arabic ? QStringLiteral("الآن") : tr("just now");
}

} // namespace tendaro
