#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "records/Error.h"
#include "reports/ReportData.h"
#include "reports/ReportMath.h"
#include "reports/ReportsModel.h"
#include "shell/LocaleProvider.h"
#include "shell/PaymentMethod.h"
#include "support/StubShopStore.h"
#include "support/TsCatalogue.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;

namespace {

// Opens every call waiting on it at once.
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// A store that answers the six reports from a script, optionally holding
// the answers until a gate opens.
class ScriptedReports : public testing::StubShopStore
{
public:
    struct Call
    {
        QString kind;
        QString start;
        QString end;
        // The store's version when the call was made, not when it is answered. It tells a late
        // answer from a newer one.
        QString version;
    };
    // Calls in the order they arrive, logged before any wait, so a test can count them even while
    // the gate is shut.
    QList<Call> calls;
    QString version = QStringLiteral("first");
    // Null means that calls are answered without waiting. As a QPointer it also turns null when a
    // test's local gate is destroyed.
    QPointer<Gate> gate;
    QString failing; // a kind that fails
    // By default only the summary has figures: sales of 700.00 for version "first" and 3000.00 for
    // any other. The remaining kinds give an empty list. Tests replace this function to script a
    // whole screen.
    std::function<QJsonValue(const Call &)> answer = [](const Call &call) -> QJsonValue {
        if (call.kind == QLatin1String("summary"))
            return QJsonObject{{"total_sales", call.version == QLatin1String("first") ? "700.00" : "3000.00"}};
        return QJsonArray{};
    };

    // A coroutine that may outlive the call that started it, so the arguments are taken by value.
    // An absent start or end is logged as an empty text.
    QCoro::Task<QJsonValue> report(QString name, std::optional<QString> start, std::optional<QString> end) override
    {
        const Call call{name, start.value_or(QString()), end.value_or(QString()), version};
        calls.append(call);
        // Copied before the wait, like the version. A test can then change the script for later
        // calls without altering those already held.
        const QString fails = failing;
        // The gate is also read just once. Setting it to null later frees new calls only; those
        // already waiting still need that gate to open.
        if (QPointer<Gate> waitFor = gate)
            co_await qCoro(waitFor.data(), &Gate::opened);
        // The exception is kept in the task and thrown again where the caller awaits it, so a
        // failure arrives the same way as an answer, after the gate.
        if (call.kind == fails)
            throw Error(QStringLiteral("The report could not be made"));
        co_return answer(call);
    }
};

const QDateTime kNow(QDate(2026, 3, 1), QTime(5, 0), Qt::UTC); // 08:00 in Nairobi

// Finds a card by its key, since the tests should not depend on the order of the cards. An unknown
// key gives an empty map, so a check for a non-empty text then fails with a plain mismatch.
QVariantMap cardOf(const ReportsModel &model, const QString &key)
{
    for (const QVariant &card : model.cards()) {
        if (card.toMap().value("key").toString() == key)
            return card.toMap();
    }
    return {};
}

} // namespace

class tst_ReportRules : public QObject
{
    Q_OBJECT

    FixedClock m_clock{kNow};

private Q_SLOTS:
    void initTestCase() { tendaro::testing::installEnglishPlurals(); }
    void init() { Clock::setInstance(&m_clock); }
    void cleanup() { Clock::setInstance(nullptr); }

    void changeLines_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("riseIsGood");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<Tone::Value>("tone");
        const int money = ChangeLine::Money;
        const int count = ChangeLine::Count;
        QTest::newRow("600 % rise: the previous figure") << 100.0 << 700.0 << money << true << 7
                                                          << "KES 100.00 in the previous 7 days" << "" << Tone::Plain;
        QTest::newRow("down to 0 crosses a sign") << 100.0 << 0.0 << money << true << 7 << "KES 100.00 in the previous 7 days"
                                                  << "" << Tone::Plain;
        QTest::newRow("profit from gain to loss") << 100.0 << -50.0 << money << true << 30
                                                  << "KES 100.00 in the previous 30 days" << "" << Tone::Plain;
        QTest::newRow("under half a percent") << 1000.0 << 1004.0 << money << true << 7 << "No change vs the previous 7 days"
                                              << "No change" << Tone::Plain;
        QTest::newRow("half a percent counts") << 1000.0 << 995.0 << money << true << 7 << "Down 0.5% vs the previous 7 days"
                                               << "Down 0.5%" << Tone::Error;
        QTest::newRow("one decimal below 10 %") << 1000.0 << 1050.0 << money << true << 7 << "Up 5.0% vs the previous 7 days"
                                                << "Up 5.0%" << Tone::Success;
        QTest::newRow("none from 10 %") << 1000.0 << 1200.0 << money << true << 7 << "Up 20% vs the previous 7 days"
                                        << "Up 20%" << Tone::Success;
        QTest::newRow("nothing either time") << 0.0 << 0.0 << money << true << 7 << "No activity in the previous 7 days" << ""
                                             << Tone::Plain;
        QTest::newRow("nothing before") << 0.0 << 500.0 << money << true << 7 << "Nothing in the previous 7 days to compare"
                                        << "" << Tone::Plain;
        QTest::newRow("expenses rising are bad") << 100.0 << 150.0 << money << false << 7 << "Up 50% vs the previous 7 days"
                                                 << "Up 50%" << Tone::Error;
        QTest::newRow("expenses falling are good") << 150.0 << 100.0 << money << false << 7
                                                   << "Down 33% vs the previous 7 days" << "Down 33%" << Tone::Success;
        QTest::newRow("a deeper loss") << -50.0 << -100.0 << money << true << 7 << "Down 100% vs the previous 7 days"
                                       << "Down 100%" << Tone::Error;
        QTest::newRow("counts as counts") << 1000.0 << 7000.0 << count << true << 90 << "1,000 in the previous 90 days" << ""
                                          << Tone::Plain;
        QTest::newRow("one day against yesterday") << 100.0 << 110.0 << money << true << 1 << "Up 10% vs the yesterday"
                                                   << "Up 10%" << Tone::Success;
    }
    void changeLines()
    {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(int, kind);
        QFETCH(bool, riseIsGood);
        QFETCH(int, days);
        QFETCH(QString, text);
        QFETCH(QString, figure);
        QFETCH(Tone::Value, tone);
        const ChangeLine line = changeLine(current, previous, periodNoun(days), ChangeLine::Kind(kind), riseIsGood);
        QCOMPARE(line.text, text);
        QCOMPARE(line.figure, figure);
        QCOMPARE(line.tone, tone);
        QCOMPARE(line.direction == ChangeLine::Level, tone == Tone::Plain);
        QCOMPARE(line.icon().isEmpty(), tone == Tone::Plain);
    }

    void periods_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("previousStart");
        QTest::addColumn<QString>("start");
        const QDateTime marchFirst = kNow;
        // Nairobi is three hours ahead of UTC, so its midnight is 21:00 UTC on the day before. At
        // 08:00 on 1 March, today starts at 2026-02-28T21:00 UTC and the previous period one day
        // earlier.
        QTest::newRow("today: yesterday 00:00 to today 00:00, across a month end")
            << QByteArray("Africa/Nairobi") << marchFirst << 1 << "2026-02-27T21:00:00.000Z" << "2026-02-28T21:00:00.000Z";
        // The period includes today, so 7 days reach back six midnights: from 1 March to 23
        // February local time, written as 22 February 21:00 UTC. The previous period starts seven
        // days before that.
        QTest::newRow("7 days") << QByteArray("Africa/Nairobi") << marchFirst << 7 << "2026-02-15T21:00:00.000Z"
                                << "2026-02-22T21:00:00.000Z";
        // 22:30 UTC on 31 March is already 01:30 on 1 April in Nairobi. Today must therefore start
        // from the local date; the UTC date would give a start one day too early.
        QTest::newRow("local day ahead of UTC") << QByteArray("Africa/Nairobi") << QDateTime(QDate(2026, 3, 31), QTime(22, 30), Qt::UTC)
                                                << 1 << "2026-03-30T21:00:00.000Z" << "2026-03-31T21:00:00.000Z";
        QTest::newRow("30 days") << QByteArray("Africa/Nairobi") << marchFirst << 30 << "2025-12-31T21:00:00.000Z"
                                 << "2026-01-30T21:00:00.000Z";
        // Local midnights keep their place when the clocks go forward.
        QTest::newRow("today after the clocks change") << QByteArray("Europe/London") << QDateTime(QDate(2026, 3, 30), QTime(10, 0), Qt::UTC)
                                                       << 1 << "2026-03-29T00:00:00.000Z" << "2026-03-29T23:00:00.000Z";
        QTest::newRow("7 days over the change") << QByteArray("Europe/London") << QDateTime(QDate(2026, 3, 30), QTime(10, 0), Qt::UTC)
                                                << 7 << "2026-03-17T00:00:00.000Z" << "2026-03-24T00:00:00.000Z";
    }
    void periods()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(int, days);
        QFETCH(QString, previousStart);
        QFETCH(QString, start);
        const QTimeZone timeZone(zone);
        // An unknown zone id gives an invalid QTimeZone. Stopping here shows that the system lacks
        // the zone data, rather than reporting wrong dates.
        QVERIFY(timeZone.isValid());
        const ReportPeriod period = reportPeriod(days, now, timeZone);
        QCOMPARE(ReportPeriod::iso(period.previousStart), previousStart);
        QCOMPARE(ReportPeriod::iso(period.start), start);
        // The end is the present moment, not the next midnight, so the current period is usually
        // shorter than the previous one.
        QCOMPARE(period.end, now);
    }

    void compactAxisLabels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole number") << 750.0 << "750";
        QTest::newRow("thousands with a decimal") << 1500.0 << "1.5k";
        // The form is chosen from the value before rounding. 9999 is below ten thousand, so it
        // keeps one decimal, and 9.999 rounds to "10.0k", while 15400 drops the decimal.
        QTest::newRow("just under ten thousand") << 9999.0 << "10.0k";
        QTest::newRow("ten thousand and up") << 15400.0 << "15k";
        QTest::newRow("a million") << 1000000.0 << "1.0M";
        QTest::newRow("millions") << 2450000.0 << "2.5M";
    }
    void compactAxisLabels()
    {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(compactAxisLabel(value), label);
    }

    void chartMeasures()
    {
        QCOMPARE(niceAxisMax(1800), 2000.0);
        QCOMPARE(niceAxisMax(130), 200.0);
        // A maximum that is already round is kept as it is. An empty chart still gets an axis of
        // 4, so its height is never divided by zero.
        QCOMPARE(niceAxisMax(100000), 100000.0);
        QCOMPARE(niceAxisMax(0), 4.0);
        QCOMPARE(labelledDays(7).size(), 7);
        QCOMPARE(labelledDays(14).size(), 14);
        // Up to 14 days, every day has a label. From 15 on days are skipped to keep the labels
        // apart: here every second one, and ten labels for both 30 and 90 days.
        QCOMPARE(labelledDays(15), (QList<int>{0, 2, 4, 6, 8, 10, 12, 14}));
        QCOMPARE(labelledDays(30).size(), 10);
        QCOMPARE(labelledDays(90).size(), 10);
        // The labels are indexes counted from 0, so for 90 days the last must stay below 90.
        QVERIFY(labelledDays(90).last() < 90);
    }

    void bestDay_data()
    {
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<int>("best");
        QTest::newRow("the earliest of equal tops") << QList<double>{100, 300, 300, 50} << 1;
        QTest::newRow("a later top") << QList<double>{10, 5, 20} << 2;
        QTest::newRow("a first day that is not the top") << QList<double>{40, 0, 90, 10} << 2;
        // A top of 0 is not a best day. Both this case and an empty list give -1, which callers
        // must check before using the result as an index.
        QTest::newRow("nothing sold") << QList<double>{0, 0, 0} << -1;
        QTest::newRow("no days") << QList<double>{} << -1;
    }
    void bestDay()
    {
        QFETCH(QList<double>, totals);
        QFETCH(int, best);
        QCOMPARE(bestDayIndex(totals), best);
    }

    // Numbers as texts, anything not finite as 0, non-objects dropped, default names.
    void malformedAnswersNeverStopTheScreen()
    {
        ReportAnswers answers;
        // Sales arrive as a text and profit as a number, and both are read. "Infinity", "abc" and
        // a boolean each become 0, so no card can show a figure that is not finite.
        answers.summary = QJsonObject{{"total_sales", "1000"}, {"net_profit", -50}, {"total_expenses", "Infinity"},
                                      {"total_transactions", "abc"}, {"average_sale_value", true}};
        answers.previousSummary = QJsonArray{1, 2}; // not an object: empty
        // Of four entries the two objects stay. The second has neither a usable date nor a total,
        // yet its row is kept, with an invalid day and a total of 0.
        answers.salesByDay = QJsonArray{QJsonObject{{"date", "2026-02-28"}, {"total", "150.50"}, {"count", 3}}, 7, "x",
                                        QJsonObject{{"date", "not a date"}, {"total", "NaN"}}};
        answers.topProducts = QJsonArray{QJsonObject{{"revenue", "80"}, {"qty", 1500}}, QJsonObject{{"product_name", "  "}, {"qty", 15.5}},
                                         QJsonValue::Null};
        // The rows may also come wrapped in an object under "results", and are read from there.
        answers.expenseCategories = QJsonObject{{"results", QJsonArray{QJsonObject{{"total", 10}, {"count", 1}},
                                                                       QJsonObject{{"category", "Rent"}, {"count", "2"}}}}};
        answers.paymentMix = QJsonObject{{"amounts", "none"}};
        const ReportScreen screen = ReportScreen::from(answers);
        QCOMPARE(screen.summary.sales, 1000.0);
        QCOMPARE(screen.summary.profit, -50.0);
        QCOMPARE(screen.summary.expenses, 0.0);
        QCOMPARE(screen.summary.count, 0.0);
        QCOMPARE(screen.summary.average, 0.0);
        QCOMPARE(screen.previous.sales, 0.0);
        QCOMPARE(screen.days.size(), 2);
        QCOMPARE(screen.days.at(0).total, 150.5);
        QCOMPARE(screen.days.at(1).total, 0.0);
        QVERIFY(!screen.days.at(1).day.isValid());
        QCOMPARE(screen.products.size(), 2);
        QCOMPARE(screen.products.at(0).name, QStringLiteral("Product"));
        QCOMPARE(screen.products.at(0).detail, QStringLiteral("1,500 sold"));
        QCOMPARE(screen.products.at(1).name, QStringLiteral("Product"));
        QCOMPARE(screen.products.at(1).detail, QStringLiteral("15.5 sold"));
        QCOMPARE(screen.expenses.size(), 2);
        QCOMPARE(screen.expenses.at(0).name, QStringLiteral("Uncategorised"));
        QCOMPARE(screen.expenses.at(0).detail, QStringLiteral("1 expense"));
        QCOMPARE(screen.expenses.at(1).detail, QStringLiteral("2 expenses"));
        QCOMPARE(screen.mix.collected(), 0.0);
    }

    void rankedListsShowTenWithSharesOfAll()
    {
        QList<ReportRow> rows;
        // Row 1 is 500, rows 2 to 14 are 100 and row 15 is 0, already in falling order.
        for (int i = 0; i < 15; ++i)
            rows.append({QStringLiteral("Row %1").arg(i + 1), i == 0 ? 500.0 : i < 14 ? 100.0 : 0.0, QStringLiteral("1 expense")});
        // Sum of all 15 rows: 500 + 13 × 100 = 1,800.
        const QVariantList shown = rankedRows(rows, true);
        QCOMPARE(shown.size(), 10);
        QCOMPARE(shown.first().toMap().value("rank").toInt(), 1);
        // Shares use the total of all rows, not just the ten shown: 500 / 1,800 is 28 %. Over the
        // ten shown it would be 500 / 1,400, or 36 %.
        QCOMPARE(shown.first().toMap().value("detail").toString(), QStringLiteral("28% · 1 expense"));
        QCOMPARE(shown.first().toMap().value("fraction").toDouble(), 1.0);
        QCOMPARE(shown.at(1).toMap().value("detail").toString(), QStringLiteral("6% · 1 expense"));
        // A bar is measured against the first row, not the total: 100 / 500 is 0.2. The rows must
        // therefore come with the largest first.
        QCOMPARE(shown.at(1).toMap().value("fraction").toDouble(), 0.2);
        QCOMPARE(shown.last().toMap().value("rank").toInt(), 10);

        // Bars keep 2 % however small, and none show when the first value is 0.
        const QVariantList tiny = rankedRows({{"A", 10000, ""}, {"B", 1, ""}}, false);
        // 1 / 10,000 would be 0.0001, too small to see, so it is raised to 0.02. With shares off,
        // the detail stays as given.
        QCOMPARE(tiny.at(1).toMap().value("fraction").toDouble(), 0.02);
        QCOMPARE(tiny.at(1).toMap().value("detail").toString(), QString());
        const QVariantList none = rankedRows({{"A", 0, ""}, {"B", 0, ""}}, true);
        QCOMPARE(none.at(0).toMap().value("fraction").toDouble(), 0.0);
        // A total of 0 gives a share of 0 % rather than a division by zero.
        QCOMPARE(none.at(0).toMap().value("detail").toString(), QStringLiteral("0% · "));
    }

    void sixCallsForThePeriodAndTheOneBefore()
    {
        ScriptedReports store;
        ReportsModel model;
        model.setTimeZone(QTimeZone("Africa/Nairobi"));
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(!model.loading());
        QCOMPARE(store.calls.size(), 6);
        QStringList kinds;
        for (const auto &call : store.calls) {
            kinds << call.kind;
            // The previous summary must end exactly where the current period starts, so no sale is
            // counted twice or missed between them. The other five calls end at the clock's
            // present time.
            QCOMPARE(call.end, call.kind == QLatin1String("summary") && call.start == QLatin1String("2026-02-15T21:00:00.000Z")
                                   ? QStringLiteral("2026-02-22T21:00:00.000Z")
                                   : QStringLiteral("2026-03-01T05:00:00.000Z"));
        }
        QCOMPARE(kinds, (QStringList{"summary", "summary", "sales-by-day", "top-products", "expense-categories", "payment-mix"}));
        QCOMPARE(model.rangeLine(), QStringLiteral("23 Feb – 1 Mar 2026 · compared with the previous 7 days"));

        model.choose(1);
        // The range line follows the choice at once, before the new answers are in.
        QCOMPARE(model.rangeLine(), QStringLiteral("Today, 1 Mar 2026 · compared with the yesterday"));
        QTRY_VERIFY(!model.loading());
        QCOMPARE(cardOf(model, "sales").value("changeText").toString(), QStringLiteral("No change vs the yesterday"));
    }

    void theDaysAreKenyasWhateverTheTillsZone()
    {
        // 22:30 UTC is already the next day in Nairobi, where the service counts.
        FixedClock lateEvening(QDateTime(QDate(2026, 3, 1), QTime(22, 30), Qt::UTC));
        Clock::setInstance(&lateEvening);
        ScriptedReports store;
        ReportsModel model;
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(!model.loading());
        // No zone is set on this model, so its default is what is tested. The local date is 2
        // March, and six days back is 24 February, whose midnight is 21:00 UTC on the 23rd.
        QCOMPARE(store.calls.first().start, QStringLiteral("2026-02-23T21:00:00.000Z"));
        QCOMPARE(model.rangeLine(), QStringLiteral("24 Feb – 2 Mar 2026 · compared with the previous 7 days"));
    }

    void aNewerPeriodSupersedesTheCallsInFlight()
    {
        ScriptedReports store;
        Gate held;
        ReportsModel model;
        model.setStore(&store);
        store.gate = &held;
        model.refresh();
        QVERIFY(model.loading());
        QVERIFY(!model.hasResult());

        // Only later calls see these changes. The six 7-day calls still wait on the held gate and
        // carry version "first", so if they were used, sales would show KES 700.00.
        store.gate = nullptr;
        store.version = QStringLiteral("second");
        model.choose(30);
        QTRY_VERIFY(model.hasResult());
        QCOMPARE(model.period(), 30);
        QCOMPARE(cardOf(model, "sales").value("value").toString(), QStringLiteral("KES 3,000.00"));

        // The 7-day answers come in last, and change nothing.
        QSignalSpy results(&model, &ReportsModel::resultChanged);
        held.open();
        // Gives the event loop time to finish the released calls. Without it the check for no
        // signal could pass before they had run.
        QTest::qWait(20);
        QCOMPARE(results.count(), 0);
        QCOMPARE(cardOf(model, "sales").value("value").toString(), QStringLiteral("KES 3,000.00"));
        QVERIFY(!model.loading());
    }

    void aFailureKeepsThePreviousResult()
    {
        ScriptedReports store;
        ReportsModel model;
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(model.hasResult());

        Gate held;
        store.gate = &held;
        store.version = QStringLiteral("second");
        // Just one of the six calls fails. The others answer with 3,000.00, so the 700.00 checked
        // below shows that a result is replaced as a whole or not at all.
        store.failing = QStringLiteral("top-products");
        model.refresh();
        // While loading, the last result stays (dimmed by the view).
        QVERIFY(model.loading());
        QVERIFY(model.hasResult());
        QVERIFY(model.error().isEmpty());
        held.open();
        QTRY_VERIFY(!model.loading());
        QCOMPARE(model.error(), QStringLiteral("The report could not be made"));
        QCOMPARE(cardOf(model, "sales").value("value").toString(), QStringLiteral("KES 700.00"));

        // With no result yet, only the error shows.
        ReportsModel fresh;
        fresh.setStore(&store);
        store.gate = nullptr;
        fresh.refresh();
        QTRY_VERIFY(!fresh.loading());
        QVERIFY(!fresh.hasResult());
        QCOMPARE(fresh.error(), QStringLiteral("The report could not be made"));
        QVERIFY(fresh.cards().isEmpty());
    }

    // A service that sums discounts gets its own card; one that does not keeps the four.
    void discountsShowWhenTheServiceSumsThem()
    {
        for (const bool summed : {true, false}) {
            ScriptedReports store;
            store.answer = [summed](const ScriptedReports::Call &call) -> QJsonValue {
                if (call.kind != QLatin1String("summary"))
                    return QJsonArray{};
                QJsonObject summary{{"total_sales", "950"}, {"total_transactions", 5}};
                if (summed && call.start != QLatin1String("2026-02-15T21:00:00.000Z"))
                    summary.insert("total_discounts", "50.00");
                return summary;
            };
            ReportsModel model;
            model.setTimeZone(QTimeZone("Africa/Nairobi"));
            model.setStore(&store);
            model.refresh();
            QTRY_VERIFY(model.hasResult());
            const QVariantMap discounts = cardOf(model, "discounts");
            QCOMPARE(model.cards().size(), summed ? 5 : 4);
            if (!summed)
                continue;
            QCOMPARE(discounts.value("label").toString(), QStringLiteral("Discounts"));
            QCOMPARE(discounts.value("value").toString(), QStringLiteral("KES 50.00"));
            QCOMPARE(discounts.value("note").toString(), QStringLiteral("5.0% off list prices"));
            QCOMPARE(discounts.value("changeText").toString(), QStringLiteral("Nothing in the previous 7 days to compare"));
        }
    }

    // Refunds and net sales get their cards only from a service that answers them.
    void refundsShowWhenTheServiceAnswersThem()
    {
        for (const bool answered : {true, false}) {
            ScriptedReports store;
            store.answer = [answered](const ScriptedReports::Call &call) -> QJsonValue {
                if (call.kind != QLatin1String("summary"))
                    return QJsonArray{};
                QJsonObject summary{{"total_sales", "1000"}, {"total_transactions", 5}};
                if (answered && call.start == QLatin1String("2026-02-15T21:00:00.000Z")) {
                    summary.insert("total_refunds", "100.00");
                    summary.insert("net_sales", "600.00");
                } else if (answered) {
                    summary.insert("total_refunds", "50.00");
                    summary.insert("net_sales", "950.00");
                }
                return summary;
            };
            ReportsModel model;
            model.setTimeZone(QTimeZone("Africa/Nairobi"));
            model.setStore(&store);
            model.refresh();
            QTRY_VERIFY(model.hasResult());
            QCOMPARE(model.cards().size(), answered ? 6 : 4);
            if (!answered) {
                QVERIFY(cardOf(model, "refunds").isEmpty());
                continue;
            }
            const QVariantMap refunds = cardOf(model, "refunds");
            QCOMPARE(refunds.value("label").toString(), QStringLiteral("Refunds"));
            QCOMPARE(refunds.value("value").toString(), QStringLiteral("KES 50.00"));
            QCOMPARE(refunds.value("note").toString(), QStringLiteral("5.0% of sales"));
            QCOMPARE(refunds.value("changeTone").toInt(), int(Tone::Success)); // fewer refunds than before
            const QVariantMap net = cardOf(model, "netSales");
            QCOMPARE(net.value("label").toString(), QStringLiteral("Net sales"));
            QCOMPARE(net.value("value").toString(), QStringLiteral("KES 950.00"));
            QCOMPARE(net.value("changeTone").toInt(), int(Tone::Success));
        }
    }

    void theScreenModelOfOneAnswerSet()
    {
        ScriptedReports store;
        store.answer = [](const ScriptedReports::Call &call) -> QJsonValue {
            const bool previous = call.start == QLatin1String("2026-02-15T21:00:00.000Z");
            if (call.kind == QLatin1String("summary") && previous)
                return QJsonObject{{"total_sales", "800"}, {"net_profit", "100"}, {"total_transactions", 4}, {"total_expenses", "100"}};
            if (call.kind == QLatin1String("summary"))
                return QJsonObject{{"total_sales", "1000"}, {"net_profit", "-50"}, {"total_transactions", 5},
                                   {"average_sale_value", "200"}, {"total_expenses", "150"}};
            if (call.kind == QLatin1String("sales-by-day")) {
                QJsonArray days;
                const double totals[] = {0, 300, 0, 300, 400, 0, 0};
                for (int i = 0; i < 7; ++i)
                    days.append(QJsonObject{{"date", QDate(2026, 2, 23).addDays(i).toString(Qt::ISODate)}, {"total", totals[i]}, {"count", i == 1 ? 1 : 2}});
                return days;
            }
            if (call.kind == QLatin1String("payment-mix"))
                return QJsonObject{{"amounts", QJsonObject{{"cash", "600"}, {"mpesa", "300"}, {"other", "0"}, {"credit", "100"}}}};
            return QJsonArray{};
        };
        ReportsModel model;
        model.setTimeZone(QTimeZone("Africa/Nairobi"));
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(model.hasResult());

        const QVariantMap profit = cardOf(model, "profit");
        QCOMPARE(profit.value("value").toString(), QStringLiteral("KES -50.00"));
        QCOMPARE(profit.value("valueTone").toInt(), int(Tone::Error));
        QCOMPARE(profit.value("note").toString(), QStringLiteral("-5.0% of sales"));
        QCOMPARE(profit.value("changeText").toString(), QStringLiteral("KES 100.00 in the previous 7 days"));
        const QVariantMap count = cardOf(model, "transactions");
        QCOMPARE(count.value("value").toString(), QStringLiteral("5"));
        QCOMPARE(count.value("note").toString(), QStringLiteral("KES 200.00 average sale"));
        QCOMPARE(count.value("changeText").toString(), QStringLiteral("Up 25% vs the previous 7 days"));
        QCOMPARE(cardOf(model, "expenses").value("changeTone").toInt(), int(Tone::Error));

        QVERIFY(model.hasSales());
        QCOMPARE(model.bestDayCaption(), QStringLiteral("Best day: Fri, 27 Feb · KES 400.00"));
        const QVariantMap chart = model.chart();
        QCOMPARE(chart.value("barWidth").toDouble(), 0.45);
        QCOMPARE(chart.value("labels").toList().first().toString(), QStringLiteral("23 Feb"));
        QCOMPARE(chart.value("tips").toList().at(1).toMap().value("count").toString(), QStringLiteral("1 sale"));
        QCOMPARE(chart.value("tips").toList().at(3).toMap().value("count").toString(), QStringLiteral("2 sales"));
        QCOMPARE(model.dayRows().first().toMap().value("day").toString(), QStringLiteral("Sun, 1 Mar"));
        QVERIFY(model.dayRows().first().toMap().value("zero").toBool());

        const QVariantMap payments = model.payments();
        QCOMPARE(payments.value("caption").toString(), QStringLiteral("KES 900.00 collected"));
        QCOMPARE(payments.value("spoken").toString(), QStringLiteral("Cash 67%, M-Pesa 33%"));
        QCOMPARE(payments.value("methods").toList().size(), 3);
        QList<int> methods;
        for (const QVariant &row : payments.value("methods").toList())
            methods << row.toMap().value("method").toInt();
        QCOMPARE(methods, (QList<int>{PaymentMethod::Cash, PaymentMethod::Mpesa, PaymentMethod::Other}));
        QCOMPARE(payments.value("creditAmount").toString(), QStringLiteral("KES 100.00"));
        QCOMPARE(model.topProducts().value("caption").toString(), QString());
        QCOMPARE(model.topProducts().value("emptyText").toString(), QStringLiteral("No products sold in this range."));
    }

    // The figures shown follow the language, also when it changes with the
    // answers already read.
    void theFiguresFollowTheLanguage()
    {
        ScriptedReports store;
        store.answer = [](const ScriptedReports::Call &call) -> QJsonValue {
            if (call.kind == QLatin1String("summary"))
                return QJsonObject{{"total_sales", "1500"}, {"total_transactions", 12}};
            if (call.kind == QLatin1String("top-products"))
                return QJsonArray{QJsonObject{{"product_name", "Sugar"}, {"revenue", "1500"}, {"qty", 1500}}};
            return QJsonArray{};
        };
        MemoryKeyValueSettings settings;
        LocaleProvider locale(settings);
        ReportsModel model;
        model.setLocale(&locale);
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(model.hasResult());
        QCOMPARE(cardOf(model, "sales").value("value").toString(), QStringLiteral("KES 1,500.00"));

        locale.updateLocale(QStringLiteral("ar"));
        QCOMPARE(cardOf(model, "sales").value("value").toString(), QString::fromUtf8("KES ١٬٥٠٠٫٠٠"));
        QCOMPARE(cardOf(model, "transactions").value("value").toString(), QString::fromUtf8("١٢"));
        const QVariantMap product = model.topProducts().value("rows").toList().first().toMap();
        QCOMPARE(product.value("detail").toString(), QString::fromUtf8("١٬٥٠٠ sold"));
        QCOMPARE(product.value("value").toString(), QString::fromUtf8("KES ١٬٥٠٠٫٠٠"));
    }

    void daysWithoutSalesShowNoViews()
    {
        ScriptedReports store;
        store.answer = [](const ScriptedReports::Call &call) -> QJsonValue {
            // A day row with a total of 0 is still a row, so hasSales must look at the totals and
            // not at the number of days.
            if (call.kind == QLatin1String("sales-by-day"))
                return QJsonArray{QJsonObject{{"date", "2026-03-01"}, {"total", "0.00"}, {"count", 0}}};
            return QJsonObject{};
        };
        ReportsModel model;
        model.setStore(&store);
        model.refresh();
        QTRY_VERIFY(model.hasResult());
        QVERIFY(!model.hasSales());
        QVERIFY(model.bestDayCaption().isEmpty());
        QVERIFY(!model.payments().value("hasPayments").toBool());
        QCOMPARE(cardOf(model, "sales").value("changeText").toString(), QStringLiteral("No activity in the previous 7 days"));
        // With no transactions there is no average sale to give, so the note is empty.
        QCOMPARE(cardOf(model, "transactions").value("note").toString(), QString());
    }
};

// The models need an event loop for their coroutines but no window, so a core application is
// enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_ReportRules)
#include "tst_ReportRules.moc"
