#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QTranslator;

namespace tendaro {

class KeyValueSettings;

// The language under "i18nextLng" ("en", "sw" or "ar") and the writing
// direction it implies. The language chooses the catalogues every text is
// translated through (Kiswahili's own; English and Arabic keep the English
// texts, with English plurals), the direction, and the wording of dates,
// numbers and relative times.
class LocaleProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the LocaleProvider")
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QString direction READ direction NOTIFY directionChanged)
    Q_PROPERTY(bool isRtl READ isRtl NOTIFY directionChanged)

public:
    static constexpr auto kLanguageKey = "i18nextLng";

    // Short date forms: "12 Dec", "12 Dec 2026", "Sat, 12 Dec".
    enum DateForm { DayMonth, DayMonthYear, WeekdayDayMonth };
    Q_ENUM(DateForm)

    explicit LocaleProvider(KeyValueSettings &settings, QObject *parent = nullptr);
    ~LocaleProvider() override;

    QString locale() const { return m_code; }
    QString direction() const { return m_rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"); }
    bool isRtl() const { return m_rtl; }
    void setDirection(const QString &direction);
    // Switches the language (a known one loads its date wording) and stores it.
    Q_INVOKABLE void updateLocale(const QString &code);

    // The locale dates, times, money and counts on screen are written in:
    // English (Kenya), Kiswahili (Kenya), or Arabic with Arabic-Indic digits.
    // Formatting's displayLocale() follows it.
    QLocale dateLocale() const;
    // "KES 1,234.50" and "10,000" in that locale.
    Q_INVOKABLE QString formatKes(const QVariant &value) const;
    Q_INVOKABLE QString formatCount(double value) const;
    // "05/03/2026, 11:03:07" in local time; Arabic digits and comma in Arabic.
    Q_INVOKABLE QString formatDateTime(const QString &iso) const;
    QString formatDateTime(const QDateTime &when) const;
    // "5 March 2026".
    Q_INVOKABLE QString formatLongDate(const QString &isoOrDate) const;
    // "05/03/2026".
    Q_INVOKABLE QString formatShortDate(const QString &iso) const;
    QString formatDate(const QDate &date, DateForm form) const;
    // The same in English (Kenya), or in Arabic.
    static QString formatDate(const QDate &date, DateForm form, bool arabic);
    static QString formatDate(const QDate &date, DateForm form, const QLocale &locale);
    // "Jumatatu, 14 Desemba 2026": the weekday and the whole date.
    Q_INVOKABLE QString formatFullDate(const QString &isoOrDate) const;
    // "12 Dec 2026, 14:05" in local time.
    QString formatDayTime(const QDateTime &when) const;
    Q_INVOKABLE QString formatDayTime(const QString &iso) const;
    // "3 hours ago", against now.
    QString relativeTime(const QDateTime &when, const QDateTime &now) const;
    Q_INVOKABLE QString relativeTime(const QString &iso) const;

    static QDateTime parseIso(const QString &iso);

Q_SIGNALS:
    void localeChanged();
    void directionChanged();

private:
    void adopt(const QString &code);
    void loadCatalogues();

    KeyValueSettings &m_settings;
    QString m_code = QStringLiteral("en");
    bool m_rtl = false;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace tendaro
