#include "platform/KeyValueSettings.h"
#include "shell/BreakpointsContext.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/PaymentMethod.h"
#include "shell/Theme.h"
#include "shell/ThemeProvider.h"
#include "shell/Tone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;

namespace {

// Reads back the JSON object kept under the one settings key. Text that is not a JSON object gives
// an empty object, so a later comparison fails with a readable message instead of crashing.
QJsonObject stored(const KeyValueSettings &settings)
{
    return QJsonDocument::fromJson(settings.text(QStringLiteral("tendaro-settings")).toUtf8()).object();
}

} // namespace

class tst_Appearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshInstallationStartsWithTheDefaults()
    {
        MemoryKeyValueSettings settings;
        Theme theme(nullptr);
        ThemeProvider provider(settings, theme);
        QCOMPARE(provider.tendaroTheme(), QStringLiteral("light"));
        QCOMPARE(provider.themeMode(), QStringLiteral("light"));
        QVERIFY(provider.sideblock());
        QCOMPARE(provider.cardSkin(), QStringLiteral("bordered"));
        QCOMPARE(provider.notificationPosition(), QStringLiteral("bottom-right"));
        QCOMPARE(provider.visibleToasts(), 4);
        QVERIFY(!provider.isMonochrome());
        // The bordered skin draws light themes on white.
        QCOMPARE(theme.background(), QColor(Qt::white));
        QCOMPARE(theme.primary500(), QColor(QStringLiteral("#2BB673")));
    }

    void storedValueIsReadTolerantly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("warned");
        // The last column says whether a warning is expected. Text that parses but is not an
        // object, such as [1,2], counts as an error too, while missing fields are filled in
        // silently.
        QTest::newRow("not JSON") << "{oops" << "light" << "sideblock" << true;
        QTest::newRow("not an object") << "[1,2]" << "light" << "sideblock" << true;
        QTest::newRow("missing fields take defaults") << R"({"tendaroTheme":"ocean"})" << "ocean" << "sideblock" << false;
        QTest::newRow("rail frame") << R"({"themeLayout":"main-layout"})" << "light" << "main-layout" << false;
        QTest::newRow("empty theme reads as light") << R"({"tendaroTheme":""})" << "light" << "sideblock" << false;
    }

    void storedValueIsReadTolerantly()
    {
        QFETCH(QString, value);
        QFETCH(QString, theme);
        QFETCH(QString, layout);
        QFETCH(bool, warned);
        MemoryKeyValueSettings settings;
        // Stored before the provider is built, because this test covers what the provider reads at
        // construction.
        settings.setValue(QStringLiteral("tendaro-settings"), value);
        // Has to be announced before the provider reads the value. It also works as a check: Qt
        // Test fails the row if the announced warning never comes.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error parsing JSON:")));
        Theme palette(nullptr);
        ThemeProvider provider(settings, palette);
        QCOMPARE(provider.tendaroTheme(), theme);
        QCOMPARE(provider.themeLayout(), layout);
    }

    void frameFollowsTheLayout_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("sideblock");
        QTest::newRow("sideblock") << "sideblock" << true;
        QTest::newRow("main-layout") << "main-layout" << false;
        // An unknown layout gets the same frame as main-layout; of these rows only sideblock turns
        // the side block on.
        QTest::newRow("anything else") << "grid" << false;
    }

    void frameFollowsTheLayout()
    {
        QFETCH(QString, layout);
        QFETCH(bool, sideblock);
        MemoryKeyValueSettings settings;
        Theme theme(nullptr);
        ThemeProvider provider(settings, theme);
        provider.setThemeLayout(layout);
        QCOMPARE(provider.sideblock(), sideblock);
    }

    void choosingDarkSetsTheModeAndAnyOtherSetsItBack()
    {
        MemoryKeyValueSettings settings;
        Theme theme(nullptr);
        ThemeProvider provider(settings, theme);
        // Switched on first so that the check below can show that choosing dark switches it off
        // again.
        provider.setMonochromeMode(true);
        provider.setTendaroTheme(QStringLiteral("dark"));
        QVERIFY(provider.isDark());
        QVERIFY(!provider.isMonochrome());
        QCOMPARE(stored(settings).value(QStringLiteral("themeMode")).toString(), QStringLiteral("dark"));
        QCOMPARE(theme.background(), QColor(QStringLiteral("#0D1210")));
        QCOMPARE(theme.text(), QColor(QStringLiteral("#9CA8A3")));

        provider.setTendaroTheme(QStringLiteral("ocean"));
        QVERIFY(!provider.isDark());
        QCOMPARE(stored(settings).value(QStringLiteral("themeMode")).toString(), QStringLiteral("light"));
        // This is the colour of the ocean theme itself. The blue scheme stored beside it has a
        // different primary, #3B82F6, as the test for unknown themes shows.
        QCOMPARE(theme.primary500(), QColor(QStringLiteral("#0F766E")));
        // The whole object is written at once, colour schemes with their colours.
        QCOMPARE(stored(settings).value(QStringLiteral("primaryColorScheme")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("blue"));
    }

    void toneNamesFromBelow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Tone::Value>("fallback");
        QTest::addColumn<Tone::Value>("tone");
        QTest::newRow("warning") << "warning" << Tone::Plain << Tone::Warning;
        QTest::newRow("error") << "error" << Tone::Plain << Tone::Error;
        QTest::newRow("success") << "success" << Tone::Info << Tone::Success;
        QTest::newRow("info") << "info" << Tone::Plain << Tone::Info;
        QTest::newRow("plain is a name too") << "plain" << Tone::Info << Tone::Plain;
        QTest::newRow("a state that is no tone") << "pending" << Tone::Plain << Tone::Plain;
        QTest::newRow("unknown level informs") << "critical" << Tone::Info << Tone::Info;
        QTest::newRow("case counts") << "Error" << Tone::Plain << Tone::Plain;
        QTest::newRow("empty") << "" << Tone::Info << Tone::Info;
    }
    void toneNamesFromBelow()
    {
        QFETCH(QString, name);
        QFETCH(Tone::Value, fallback);
        QTEST(Tone::fromName(name, fallback), "tone");
    }

    // The roles views bind to instead of choosing by mode themselves.
    void rolesFollowTheMode_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void rolesFollowTheMode()
    {
        QFETCH(QString, theme);
        MemoryKeyValueSettings settings;
        Theme t(nullptr);
        ThemeProvider provider(settings, t);
        provider.setTendaroTheme(theme);
        const bool dark = theme == QLatin1String("dark");
        QCOMPARE(t.isDark(), dark);

        // Views read the lists, indexed by tone, so that a change of theme repaints them.
        QCOMPARE(t.toneColors().size(), 5);
        QCOMPARE(t.toneColors().at(Tone::Error).value<QColor>(), t.error());
        QCOMPARE(t.noticeFills().at(Tone::Info).value<QColor>(), t.surfaceMuted());
        QCOMPARE(t.paymentColors().at(PaymentMethod::Mpesa).value<QColor>(), t.mpesaColor());
        QCOMPARE(t.badgeColors().at(1).value<QColor>(), t.secondary());
        QCOMPARE(t.toneColor(Tone::Plain), t.textMuted());
        QCOMPARE(t.toneColor(Tone::Warning), t.warning());
        QCOMPARE(t.toneInk(Tone::Warning), dark ? t.warningLight() : t.warningDarker());
        QCOMPARE(t.toneInk(Tone::Plain), t.textStrong());
        QVERIFY(qAbs(t.toneFill(Tone::Error).alphaF() - (dark ? 0.24 : 0.14)) < 0.01);
        QVERIFY(qAbs(t.toneWash(Tone::Success).alphaF() - (dark ? 0.16 : 0.08)) < 0.01);
        QCOMPARE(t.toneIcon(Tone::Error), QStringLiteral("error_outline"));
        QCOMPARE(t.toneIcon(Tone::Plain), QStringLiteral("info"));

        // The banner: a strong tone washes and edges the line; the rest is the muted surface.
        QCOMPARE(t.noticeFill(Tone::Info), t.surfaceMuted());
        QCOMPARE(t.noticeEdge(Tone::Info), t.border());
        QCOMPARE(t.noticeFill(Tone::Warning).rgb(), t.warning().rgb());
        QCOMPARE(t.syncColor(Tone::Info), t.primary());
        QCOMPARE(t.syncColor(Tone::Error), t.error());
        QCOMPARE(t.syncIcon(Tone::Warning), QStringLiteral("cloud_off"));
        QCOMPARE(t.actionColor(Tone::Plain), t.primary());
        QCOMPARE(t.actionColor(Tone::Error), t.error());
        QCOMPARE(t.headerDotColor(Tone::Plain), QColor(Qt::white));
        QCOMPARE(t.headerDotColor(Tone::Warning), t.warning());

        QCOMPARE(t.headerBackground(), dark ? t.surface() : t.primary());
        QCOMPARE(t.headerInk(), dark ? t.textStrong() : t.onPrimary());
        QCOMPARE(t.cashColor(), dark ? t.secondaryDarker() : t.secondary());
        QCOMPARE(t.mpesaColor(), dark ? t.infoDarker() : t.info());
        QCOMPARE(t.tooltipBackground(), dark ? t.dark50() : t.grey700());

        // Shades made from a colour: pressed is deeper than hovered, and text
        // on its own fill moves away from the page's brightness.
        const QColor primary = t.primary();
        QVERIFY(t.pressed(primary).lightness() < t.hovered(primary).lightness());
        QVERIFY(t.hovered(primary).lightness() < primary.lightness());
        QCOMPARE(t.inkOf(primary).lightness() > primary.lightness(), dark);
    }

    void anotherHolderOfTheKeyFollowsAtOnce()
    {
        MemoryKeyValueSettings settings;
        // Two palettes, so that the colour checked at the end can only have come through the
        // second provider.
        Theme first(nullptr), second(nullptr);
        ThemeProvider one(settings, first);
        ThemeProvider other(settings, second);
        QSignalSpy changed(&other, &ThemeProvider::settingsChanged);
        one.setTendaroTheme(QStringLiteral("amber"));
        // Exactly one signal: the change arrives through the shared settings, and the second
        // provider must not announce it twice.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(other.tendaroTheme(), QStringLiteral("amber"));
        QCOMPARE(second.primary500(), QColor(QStringLiteral("#F59E0B")));
    }

    void unknownThemeTakesItsColoursFromTheFamilies()
    {
        MemoryKeyValueSettings settings;
        // No palette goes by the name purple, so the colours come from the scheme families. The
        // scheme is given by name alone, which has to be enough to find its colours, and no grey
        // family is given, so grey falls back to a default.
        settings.setValue(QStringLiteral("tendaro-settings"),
                          QStringLiteral(R"({"tendaroTheme":"purple","primaryColorScheme":{"name":"blue"}})"));
        Theme theme(nullptr);
        ThemeProvider provider(settings, theme);
        QCOMPARE(theme.primary500(), QColor(QStringLiteral("#3B82F6")));
        QCOMPARE(theme.grey200(), QColor(QStringLiteral("#E2E8F0")));
    }

    void languageSetsTheDirection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("date");
        QTest::newRow("none") << "" << "ltr" << "5 March 2026";
        QTest::newRow("English") << "en" << "ltr" << "5 March 2026";
        // Arabic changes the digits as well as the month name, and the language code is matched
        // without regard to case.
        QTest::newRow("Arabic, any case") << "AR" << "rtl" << QString::fromUtf8("٥ مارس ٢٠٢٦");
        QTest::newRow("another language reads as English") << "fr" << "ltr" << "5 March 2026";
    }

    void languageSetsTheDirection()
    {
        QFETCH(QString, stored);
        QFETCH(QString, direction);
        QFETCH(QString, date);
        MemoryKeyValueSettings settings;
        // A row without a language leaves the key unset, as on a fresh installation.
        if (!stored.isEmpty())
            settings.setValue(QStringLiteral("i18nextLng"), stored);
        LocaleProvider locale(settings);
        QCOMPARE(locale.direction(), direction);
        QCOMPARE(locale.formatLongDate(QStringLiteral("2026-03-05")), date);
    }

    void datesAndTimesFollowTheLanguage()
    {
        MemoryKeyValueSettings settings;
        LocaleProvider locale(settings);
        // Local time keeps the expected hours the same in whatever time zone the test runs.
        const QDateTime when(QDate(2026, 3, 5), QTime(11, 3, 7), Qt::LocalTime);
        QCOMPARE(locale.formatDateTime(when), QStringLiteral("05/03/2026, 11:03:07"));
        // The second argument serves as the present moment, so the result does not depend on the
        // real clock: 3 * 3600 seconds earlier is 08:03:07, three hours before.
        QCOMPARE(locale.relativeTime(when.addSecs(-3 * 3600), when), QStringLiteral("3 hours ago"));
        QSignalSpy direction(&locale, &LocaleProvider::directionChanged);
        // Changed in the settings after the provider was built, so the provider has to notice it
        // by itself and announce the new direction once.
        settings.setValue(QStringLiteral("i18nextLng"), QStringLiteral("ar"));
        QCOMPARE(direction.count(), 1);
        QVERIFY(locale.isRtl());
        QCOMPARE(locale.formatDateTime(when), QString::fromUtf8("٠٥/٠٣/٢٠٢٦، ١١:٠٣:٠٧"));
        QCOMPARE(locale.relativeTime(when.addSecs(-3 * 3600), when), QString::fromUtf8("منذ ٣ ساعات"));
    }

    void kiswahiliDatesAndRelativeTimes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("relative");
        QTest::newRow("sw just now") << "sw" << qint64(20) << "Jumatatu, 14 Desemba 2026"
                                     << "sasa hivi";
        QTest::newRow("sw one minute") << "sw" << qint64(60) << "Jumatatu, 14 Desemba 2026"
                                       << "dakika 1 iliyopita";
        QTest::newRow("sw hours") << "sw" << qint64(3 * 3600) << "Jumatatu, 14 Desemba 2026"
                                  << "saa 3 zilizopita";
        QTest::newRow("sw one day") << "sw" << qint64(86400) << "Jumatatu, 14 Desemba 2026"
                                    << "siku 1 iliyopita";
        QTest::newRow("sw weeks") << "sw" << qint64(14 * 86400) << "Jumatatu, 14 Desemba 2026"
                                  << "wiki 2 zilizopita";
        QTest::newRow("sw years") << "sw" << qint64(2 * 365 * 86400) << "Jumatatu, 14 Desemba 2026"
                                  << "miaka 2 iliyopita";
        QTest::newRow("en one minute") << "en" << qint64(60) << "Monday, 14 December 2026"
                                       << "1 minute ago";
        QTest::newRow("en months") << "en" << qint64(61 * 86400) << "Monday, 14 December 2026"
                                   << "2 months ago";
    }

    void kiswahiliDatesAndRelativeTimes()
    {
        QFETCH(QString, language);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, full);
        QFETCH(QString, relative);
        MemoryKeyValueSettings settings;
        settings.setValue(QStringLiteral("i18nextLng"), language);
        LocaleProvider locale(settings);
        QCOMPARE(locale.formatFullDate(QStringLiteral("2026-12-14")), full);
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
        QCOMPARE(locale.relativeTime(now.addSecs(-secondsAgo), now), relative);
        // Money keeps its one form in every language.
        QCOMPARE(locale.formatKes(1234.5), QStringLiteral("KES 1,234.50"));
        QCOMPARE(locale.isRtl(), false);
    }

    void breakpointClasses_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        // Rows come in pairs around each limit: the last width of one class, then the first of the
        // next. A limit belongs to the upper class, so 640 is already sm.
        QTest::newRow("639") << 639 << "xs";
        QTest::newRow("640") << 640 << "sm";
        QTest::newRow("767") << 767 << "sm";
        QTest::newRow("768") << 768 << "md";
        QTest::newRow("1023") << 1023 << "md";
        QTest::newRow("1024") << 1024 << "lg";
        QTest::newRow("1279") << 1279 << "lg";
        QTest::newRow("1280") << 1280 << "xl";
        QTest::newRow("1535") << 1535 << "xl";
        QTest::newRow("1536") << 1536 << "2xl";
    }

    void breakpointClasses()
    {
        QFETCH(int, width);
        QFETCH(QString, name);
        QCOMPARE(BreakpointsContext::classFor(width), name);
    }

    void sidebarStartsOpenOnWideWindowsAndClosesOnAClassChange()
    {
        BreakpointsContext breakpoints;
        breakpoints.setWidth(1400);
        // The provider takes its starting state from the current width, so the width must be set
        // before it is built.
        SidebarProvider sidebar(breakpoints);
        QVERIFY(sidebar.isExpanded());
        QSignalSpy classChanged(&breakpoints, &BreakpointsContext::classChanged);
        breakpoints.setWidth(1300); // same class: nothing to tell
        QCOMPARE(classChanged.count(), 0);
        QVERIFY(sidebar.isExpanded());
        // 1400 and 1300 both lie in xl (1280 to 1535), while 1000 lies in md (768 to 1023). The
        // jump skips lg but still gives a single signal, and that signal closes the sidebar.
        breakpoints.setWidth(1000);
        QCOMPARE(classChanged.count(), 1);
        QVERIFY(!sidebar.isExpanded());
        QVERIFY(breakpoints.lgAndDown());
        QVERIFY(!breakpoints.lgAndUp());

        BreakpointsContext narrow;
        narrow.setWidth(1000);
        SidebarProvider closed(narrow);
        QVERIFY(!closed.isExpanded());
    }

    void formatKes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal text") << QVariant(QStringLiteral("1234.5")) << "KES 1,234.50";
        // Rounded to two decimals, so .891 becomes .89, with commas between thousands.
        QTest::newRow("number") << QVariant(1234567.891) << "KES 1,234,567.89";
        QTest::newRow("nothing") << QVariant() << "KES 0.00";
        QTest::newRow("empty text") << QVariant(QString()) << "KES 0.00";
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "KES 0.00";
        // Infinity converts to a number without error, so it needs its own row beside the text
        // that cannot be converted; both show as zero.
        QTest::newRow("infinite") << QVariant(qInf()) << "KES 0.00";
        QTest::newRow("negative") << QVariant(QStringLiteral("-20")) << "KES -20.00";
    }

    void formatKes()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The namespace is needed because the test function of the same name hides the free
        // function inside this class.
        QCOMPARE(tendaro::formatKes(value), text);
    }

    void moneyAndCountsFollowTheLanguage_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("grouped") << 1234567.891 << "KES 1,234,567.89" << QString::fromUtf8("KES ١٬٢٣٤٬٥٦٧٫٨٩");
        QTest::newRow("a half on its decimal form") << 1.005 << "KES 1.01" << QString::fromUtf8("KES ١٫٠١");
        QTest::newRow("small") << 20.0 << "KES 20.00" << QString::fromUtf8("KES ٢٠٫٠٠");
        QTest::newRow("negative") << -20.0 << "KES -20.00" << QStringLiteral("KES ") + arabicLocale().negativeSign()
                                                                 + QString::fromUtf8("٢٠٫٠٠");
        QTest::newRow("beyond a long long") << 1e20 << "KES 100,000,000,000,000,000,000.00"
                                            << QString::fromUtf8("KES ١٠٠٬٠٠٠٬٠٠٠٬٠٠٠٬٠٠٠٬٠٠٠٬٠٠٠٫٠٠");
    }

    // Money shown to people follows the language; the English forms, which
    // receipts and files use, stay English whatever it is.
    void moneyAndCountsFollowTheLanguage()
    {
        QFETCH(double, value);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        MemoryKeyValueSettings settings;
        LocaleProvider locale(settings);
        QCOMPARE(tendaro::formatKes(value, displayLocale()), english);
        QCOMPARE(locale.formatKes(value), english);

        settings.setValue(QStringLiteral("i18nextLng"), QStringLiteral("ar"));
        QCOMPARE(tendaro::formatKes(value, displayLocale()), arabic);
        QCOMPARE(locale.formatKes(value), arabic);
        QCOMPARE(tendaro::formatKes(value), english);
        QCOMPARE(tendaro::formatAmount(value), english.mid(4));

        locale.updateLocale(QStringLiteral("en"));
        QCOMPARE(tendaro::formatKes(value, displayLocale()), english);
    }

    void countsFollowTheLanguage()
    {
        MemoryKeyValueSettings settings;
        settings.setValue(QStringLiteral("i18nextLng"), QStringLiteral("ar"));
        {
            LocaleProvider locale(settings);
            QCOMPARE(locale.formatCount(10000), QString::fromUtf8("١٠٬٠٠٠"));
            QCOMPARE(tendaro::formatCount(15.5, displayLocale()), QString::fromUtf8("١٥٫٥"));
            QCOMPARE(tendaro::formatCount(2.25), QStringLiteral("2.25"));
        }
        // Gone with the language it followed.
        QCOMPARE(tendaro::formatCount(10000, displayLocale()), QStringLiteral("10,000"));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("initials");
        // Only the first two words count, so the third name adds no letter. A single word gives
        // its first two letters instead.
        QTest::newRow("two words") << "amina wanjiru kamau" << "" << "amina wanjiru kamau" << "AW";
        QTest::newRow("one word") << "amina" << "" << "amina" << "AM";
        QTest::newRow("no name: from the phone") << "" << "0712345678" << "Account" << "07";
        QTest::newRow("nothing at all") << "  " << "" << "Account" << "?";
    }

    void initials()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, phone);
        QFETCH(QString, display);
        QFETCH(QString, initials);
        QCOMPARE(displayName(fullName, QString()), display);
        // Takes the display name from the line above, not the raw name. "Account" therefore has to
        // be recognised as a placeholder: the phone 0712345678 gives "07" where the word itself
        // would give "AC", and without a phone the result is "?".
        QCOMPARE(initialsFor(display, phone), initials);
    }
};

QTEST_GUILESS_MAIN(tst_Appearance)
#include "tst_Appearance.moc"
