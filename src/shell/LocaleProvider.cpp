#include "LocaleProvider.h"

#include "Formatting.h"
#include "platform/KeyValueSettings.h"

#include <QDebug>

namespace tendaro {

namespace {

bool isArabic(const QString &code) { return code.toLower() == QLatin1String("ar"); }

} // namespace

LocaleProvider::LocaleProvider(KeyValueSettings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    const QString stored = settings.text(QLatin1String(kLanguageKey)).trimmed();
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
}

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
    if (m_settings.text(QLatin1String(kLanguageKey)) != m_code)
        m_settings.setValue(QLatin1String(kLanguageKey), m_code);
}

void LocaleProvider::adopt(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    if (lower != m_code) {
        m_code = lower;
        setDisplayLocale(dateLocale());
        Q_EMIT localeChanged();
    }
    // Only Arabic among the known languages writes right to left; any other
    // code reads as English.
    setDirection(isArabic(m_code) ? QStringLiteral("rtl") : QStringLiteral("ltr"));
}

QLocale LocaleProvider::dateLocale() const
{
    return localeForLanguage(m_code);
}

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
    QDate date = QDate::fromString(isoOrDate.left(10), Qt::ISODate);
    if (!date.isValid())
        return isoOrDate;
    return dateLocale().toString(date, QStringLiteral("d MMMM yyyy"));
}

QString LocaleProvider::formatShortDate(const QString &iso) const
{
    const QDateTime when = parseIso(iso);
    if (when.isValid())
        return dateLocale().toString(when.toLocalTime().date(), QStringLiteral("dd/MM/yyyy"));
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    return date.isValid() ? dateLocale().toString(date, QStringLiteral("dd/MM/yyyy")) : iso;
}

QString LocaleProvider::formatDate(const QDate &date, DateForm form) const { return formatDate(date, form, isArabic(m_code)); }

QString LocaleProvider::formatDate(const QDate &date, DateForm form, bool arabic)
{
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
    return (arabic ? arabicLocale() : englishLocale()).toString(date, pattern);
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
        const char *one;
        const char *many;
        const char *arOne;
        const char *arTwo;
        const char *arFew; // 3..10
        const char *arMany;
    };
    static const Unit units[] = {
        {365 * 86400, "year", "years", "سنة", "سنتين", "سنوات", "سنة"},
        {30 * 86400, "month", "months", "شهر", "شهرين", "أشهر", "شهرًا"},
        {7 * 86400, "week", "weeks", "أسبوع", "أسبوعين", "أسابيع", "أسبوعًا"},
        {86400, "day", "days", "يوم", "يومين", "أيام", "يومًا"},
        {3600, "hour", "hours", "ساعة", "ساعتين", "ساعات", "ساعة"},
        {60, "minute", "minutes", "دقيقة", "دقيقتين", "دقائق", "دقيقة"},
    };
    const bool arabic = isArabic(m_code);
    for (const Unit &unit : units) {
        const qint64 count = seconds / unit.size;
        if (count < 1)
            continue;
        if (!arabic)
            return QStringLiteral("%1 %2 ago").arg(count).arg(QLatin1String(count == 1 ? unit.one : unit.many));
        const QString number = dateLocale().toString(count);
        if (count == 1)
            return QStringLiteral("منذ ") + QString::fromUtf8(unit.arOne);
        if (count == 2)
            return QStringLiteral("منذ ") + QString::fromUtf8(unit.arTwo);
        return QStringLiteral("منذ %1 %2").arg(number, QString::fromUtf8(count <= 10 ? unit.arFew : unit.arMany));
    }
    return arabic ? QStringLiteral("الآن") : QStringLiteral("just now");
}

} // namespace tendaro
