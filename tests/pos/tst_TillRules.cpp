#include "support/TsCatalogue.h"
#include "platform/KeyValueSettings.h"
#include "pos/TillRules.h"
#include "shell/LocaleProvider.h"

#include <QTest>

using namespace tendaro;
using namespace tendaro::till;

// The till's small rules, as tables: money on screen, amounts as typed,
// initials and tones, stock badges, time labels, shift amounts and the
// drawer's difference line.
class tst_TillRules : public QObject
{
    Q_OBJECT


private Q_SLOTS:
    void initTestCase() { testing::installEnglishPlurals(); }

    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234.5 << "1,234.50";
        QTest::newRow("millions") << 1234567.891 << "1,234,567.89";
        QTest::newRow("half up from the shortest form") << 1.005 << "1.01";
        QTest::newRow("half away from zero, negative") << -2.675 << "-2.68";
        QTest::newRow("three units at 19.99") << 3 * 19.99 << "59.97";
        QTest::newRow("no negative zero") << -0.001 << "0.00";
        QTest::newRow("hundreds stay ungrouped") << 999.999 << "1,000.00";
    }
    void amounts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatAmount(value), text);
        QCOMPARE(formatKes(value), QStringLiteral("KES ") + text);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks around") << "  100 " << 100.0;
        QTest::newRow("decimals") << "59.9699" << 59.9699;
        // The comma makes the whole text unreadable, so the result is 0, not 1 or 1000.
        // cleanShiftAmount() below differs: it drops the comma.
        QTest::newRow("thousands separator reads 0") << "1,000" << 0.0;
        QTest::newRow("words read 0") << "abc" << 0.0;
        QTest::newRow("number then words") << "12 kes" << 0.0;
        QTest::newRow("not finite") << "inf" << 0.0;
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        // QCOMPARE allows doubles a small relative error, which is nothing at all when 0.0 is
        // expected, so refused text must give exactly zero.
        QCOMPARE(readAmount(typed), value);
    }

    void prefill_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents") << 59.97 - 50 << "9.97";
        QTest::newRow("whole") << 10.0 << "10.00";
        // Whole amounts above keep two decimals, while finer ones run to four here: 0.3333333
        // becomes 0.3333.
        QTest::newRow("beyond cents") << 0.3333333 << "0.3333";
    }
    void prefill()
    {
        QFETCH(double, left);
        QFETCH(QString, text);
        QCOMPARE(prefillText(left), text);
        // The text is read back as if the cashier had left it alone. 0.3333 against 0.3333333
        // differs by about 0.00003, within the limit.
        QVERIFY(std::fabs(readAmount(text) - left) < 0.0001);
    }

    // A tone of -1 means the row does not fix the tone; the test then checks just its range.
    void initialsAndTones_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<int>("tone");
        // One word gives its first two letters. The codes add up to 314, which is under 997, and
        // 314 % 3 is tone 2.
        QTest::newRow("one word") << "tea" << "TE" << (116 + 101 + 97) % 997 % 3;
        QTest::newRow("three words") << "green tea leaves" << "GT" << -1;
        QTest::newRow("blanks around") << "  maize   flour " << "MF" << -1;
        QTest::newRow("empty") << "" << "?" << 0;
        QTest::newRow("one letter") << "x" << "X" << 120 % 3;
    }
    void initialsAndTones()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(int, tone);
        QCOMPARE(initialsOf(name), initials);
        if (tone >= 0)
            QCOMPARE(toneOf(name), tone);
        QVERIFY(toneOf(name) >= 0 && toneOf(name) <= 2);
    }

    void toneKeepsTheRunningSumBelow997()
    {
        // Thirty "z" (122) add up to 3660; kept modulo 997 as it goes: 669.
        QCOMPARE(toneOf(QString(30, QLatin1Char('z'))), 669 % 3);
    }

    void stockBadges_data()
    {
        QTest::addColumn<bool>("trackable");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<Tone::Value>("tone");
        QTest::newRow("untracked at 0") << false << 0.0 << 0.0 << "pcs" << "ok" << "In stock" << Tone::Success;
        QTest::newRow("out, empty unit") << true << 0.0 << 0.0 << "" << "out" << "Out · 0 pcs" << Tone::Error;
        QTest::newRow("below zero") << true << -1.0 << 0.0 << "pcs" << "out" << "Out · -1 pcs" << Tone::Error;
        QTest::newRow("under the minimum") << true << 3.0 << 5.0 << "kg" << "low" << "Low · 3 kg" << Tone::Warning;
        QTest::newRow("at the minimum") << true << 5.0 << 5.0 << "pcs" << "low" << "Low · 5 pcs" << Tone::Warning;
        QTest::newRow("above the minimum") << true << 6.0 << 5.0 << "pcs" << "ok" << "In stock · 6 pcs" << Tone::Success;
        QTest::newRow("no minimum") << true << 0.5 << 0.0 << "kg" << "ok" << "In stock · 0.5 kg" << Tone::Success;
    }
    void stockBadges()
    {
        QFETCH(bool, trackable);
        QFETCH(double, stock);
        QFETCH(double, minimum);
        QFETCH(QString, unit);
        QFETCH(QString, status);
        QFETCH(QString, badge);
        Product product;
        product.is_trackable = trackable;
        product.stock_qty = stock;
        product.min_stock_level = minimum;
        product.unit = unit;
        QCOMPARE(stockStatus(product), status);
        QCOMPARE(stockBadge(product), badge);
        QTEST(stockTone(product), "tone");
    }

    void itemCounts()
    {
        QCOMPARE(itemCountText(0), QStringLiteral("0 items"));
        QCOMPARE(itemCountText(1), QStringLiteral("1 item"));
        QCOMPARE(itemCountText(3), QStringLiteral("3 items"));
    }

    void timeLabels_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << QDateTime(QDate(2026, 12, 6), QTime(9, 5)) << "09:05";
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 12, 5), QTime(9, 5)) << "5 Dec, 09:05";
        QTest::newRow("last month") << QDateTime(QDate(2026, 11, 30), QTime(23, 59)) << "30 Nov, 23:59";
    }
    void timeLabels()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, label);
        const QDateTime now(QDate(2026, 12, 6), QTime(14, 0)); // local times
        const QString iso = moment.toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(timeLabel(iso, now.toUTC()), label);
    }
    void timeLabelsFollowTheLanguage()
    {
        MemoryKeyValueSettings settings;
        settings.setValue(QStringLiteral("i18nextLng"), QStringLiteral("ar"));
        LocaleProvider locale(settings);
        const QDateTime now(QDate(2026, 12, 6), QTime(14, 0));
        const QString today = QDateTime(QDate(2026, 12, 6), QTime(9, 5)).toUTC().toString(Qt::ISODateWithMs);
        const QString before = QDateTime(QDate(2026, 12, 5), QTime(9, 5)).toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(timeOfDay(today), QString::fromUtf8("٠٩:٠٥"));
        QCOMPARE(timeLabel(today, now.toUTC()), QString::fromUtf8("٠٩:٠٥"));
        QCOMPARE(timeLabel(before, now.toUTC()),
                 QString::fromUtf8("٥ ") + arabicLocale().monthName(12, QLocale::ShortFormat) + QString::fromUtf8("، ٠٩:٠٥"));
        locale.updateLocale(QStringLiteral("en"));
        QCOMPARE(timeOfDay(today), QStringLiteral("09:05"));
    }
    void timeLabelsOfNothing()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(timeLabel({}, now), QString());
        QCOMPARE(timeLabel(QStringLiteral("yesterday"), now), QString());
    }

    void shiftAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("thousands separator") << "2,000" << "2000";
        QTest::newRow("one decimal") << "2000.5" << "2000.5";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("trailing point") << "2000." << "2000.";
        QTest::newRow("blanks inside") << " 1 500.25 " << "1500.25";
        // A third decimal is refused, not rounded away as the display rules above would do.
        QTest::newRow("three decimals") << "2000.505" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("words") << "abc" << "";
        QTest::newRow("only a point") << "." << "";
        QTest::newRow("blank") << "  " << "";
    }
    void shiftAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const std::optional<QString> cleaned = cleanShiftAmount(typed);
        QCOMPARE(cleaned.value_or(QString()), sent);
        // The comparison before turns a refusal into an empty text; this one makes sure it really
        // was a refusal.
        QCOMPARE(cleaned.has_value(), !sent.isEmpty());
    }

    void differenceLines_data()
    {
        QTest::addColumn<double>("difference");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone::Value>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("balanced") << 0.0 << "Balanced" << Tone::Success << "check_circle";
        QTest::newRow("within half a cent") << (1500 - 1500.004) << "Balanced" << Tone::Success << "check_circle";
        QTest::newRow("over") << 20.0 << "Over by KES 20.00" << Tone::Info << "trending_up";
        QTest::newRow("short") << -50.0 << "Short by KES 50.00" << Tone::Error << "trending_down";
        QTest::newRow("short by a thousand") << -1234.5 << "Short by KES 1,234.50" << Tone::Error << "trending_down";
    }
    void differenceLines()
    {
        QFETCH(double, difference);
        QFETCH(QString, text);
        QFETCH(Tone::Value, tone);
        QFETCH(QString, icon);
        QCOMPARE(differenceLine(difference).text, text);
        QCOMPARE(differenceLine(difference).tone, tone);
        QCOMPARE(differenceLine(difference).icon, icon);
    }

    void methodLabels()
    {
        QCOMPARE(shiftMethodLabel("mpesa"), QStringLiteral("M-Pesa"));
        QCOMPARE(shiftMethodLabel("other"), QStringLiteral("Other"));
        // A method missing from the list keeps its stored text here; receiptMethodLabel() gives it
        // a capital instead.
        QCOMPARE(shiftMethodLabel("voucher"), QStringLiteral("voucher"));
        QCOMPARE(receiptMethodLabel("mpesa"), QStringLiteral("M-Pesa"));
        QCOMPARE(receiptMethodLabel("bank"), QStringLiteral("Bank"));
        QCOMPARE(receiptMethodLabel("voucher"), QStringLiteral("Voucher"));
    }
};

QTEST_GUILESS_MAIN(tst_TillRules)
#include "tst_TillRules.moc"
