#include "ReportMath.h"

#include "records/Conversions.h"
#include "shell/Formatting.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace tendaro {

namespace {

// Zero has a sign of its own, which lets changeLine treat a fall to 0 as a change of sign.
int signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

} // namespace

QString ReportPeriod::iso(const QDateTime &when) { return when.toUTC().toString(Qt::ISODateWithMs); }

const QList<int> &reportPeriodDays()
{
    static const QList<int> days{1, 7, 30, 90};
    return days;
}

QString periodLabel(int days)
{
    return days == 1 ? QCoreApplication::translate("ReportMath", "Today") : QCoreApplication::translate("ReportMath", "%1 days").arg(days);
}

QString periodNoun(int days)
{
    return days == 1 ? QCoreApplication::translate("ReportMath", "yesterday") : QCoreApplication::translate("ReportMath", "previous %1 days").arg(days);
}

// Counts back in calendar days and turns to UTC last. For 7 days at 14:00 on 10 May in Nairobi
// (UTC+3), first is 4 May, start is 3 May 21:00 UTC and previousStart is 26 April 21:00 UTC. A
// value below 1 is treated as one day.
ReportPeriod reportPeriod(int days, const QDateTime &now, const QTimeZone &zone)
{
    const int span = qMax(1, days);
    const QDate today = now.toTimeZone(zone).date();
    const QDate first = today.addDays(-(span - 1));
    ReportPeriod period;
    period.days = span;
    period.start = QDateTime(first, QTime(0, 0), zone).toUTC();
    period.previousStart = QDateTime(first.addDays(-span), QTime(0, 0), zone).toUTC();
    period.end = now.toUTC();
    return period;
}

double reportNumber(const QJsonValue &value)
{
    // A flag is no figure: true must not count as 1.
    return value.isBool() ? 0 : toNumber(value, 0);
}


ChangeLine changeLine(double current, double previous, const QString &noun, ChangeLine::Kind kind, bool riseIsGood)
{
    ChangeLine line;
    if (previous == 0 && current == 0) {
        line.text = QCoreApplication::translate("ReportMath", "No activity in the %1").arg(noun);
        line.rest = line.text;
        return line;
    }
    if (previous == 0) {
        line.text = QCoreApplication::translate("ReportMath", "Nothing in the %1 to compare").arg(noun);
        line.rest = line.text;
        return line;
    }
    const double change = (current - previous) / std::abs(previous) * 100;
    if (signOf(current) != signOf(previous) || std::abs(change) >= 500) {
        // A percentage this large, or across zero, says less than the figure itself.
        const QString before = kind == ChangeLine::Money ? formatKes(previous, displayLocale()) : formatCount(previous, displayLocale());
        line.text = QCoreApplication::translate("ReportMath", "%1 in the %2").arg(before, noun);
        line.rest = line.text;
        return line;
    }
    line.rest = QCoreApplication::translate("ReportMath", "vs the %1").arg(noun);
    if (std::abs(change) < 0.5) {
        line.figure = QCoreApplication::translate("ReportMath", "No change");
    } else {
        const bool up = change > 0;
        const double size = std::abs(change);
        line.direction = up ? ChangeLine::Up : ChangeLine::Down;
        const QString percent = size < 10 ? QString::number(size, 'f', 1) : QString::number(size, 'f', 0);
        line.figure = (up ? QCoreApplication::translate("ReportMath", "Up %1%") : QCoreApplication::translate("ReportMath", "Down %1%")).arg(percent);
        line.tone = up == riseIsGood ? Tone::Success : Tone::Error;
    }
    line.text = line.figure + QLatin1Char(' ') + line.rest;
    return line;
}

QString ChangeLine::icon() const
{
    return direction == Up ? QStringLiteral("trending_up") : direction == Down ? QStringLiteral("trending_down") : QString();
}

QString compactAxisLabel(double value)
{
    const double size = std::abs(value);
    if (size >= 1'000'000)
        return QString::number(value / 1'000'000, 'f', 1) + QLatin1Char('M');
    if (size >= 10'000)
        return QString::number(value / 1'000, 'f', 0) + QLatin1Char('k');
    if (size >= 1'000)
        return QString::number(value / 1'000, 'f', 1) + QLatin1Char('k');
    return QString::number(std::llround(value));
}

// Splits max into intervals and rounds the step up to 1, 2, 2.5, 5 or 10 times a power of ten. For
// 8300 and 4 intervals, raw is 2075 and magnitude 1000; 2000 is too small, so the step is 2500 and
// the top 10000.
double niceAxisMax(double max, int intervals)
{
    // Small, negative or non-finite input gets steps of 1, which also keeps zero and negative
    // values out of log10.
    if (!std::isfinite(max) || max <= intervals)
        return intervals;
    const double raw = max / intervals;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (const double nice : {1.0, 2.0, 2.5, 5.0}) {
        if (nice * magnitude >= raw) {
            step = nice * magnitude;
            break;
        }
    }
    return step * intervals;
}

// The strict comparison, starting from 0, is what skips days without sales and keeps the earlier
// of two equal days.
int bestDayIndex(const QList<double> &totals)
{
    int best = -1;
    double top = 0;
    for (int i = 0; i < totals.size(); ++i) {
        if (totals.at(i) > top) {
            top = totals.at(i);
            best = i;
        }
    }
    return best;
}

QList<int> labelledDays(int count)
{
    QList<int> shown;
    // Divides by 10 rounding up: 30 days give step 3 and 90 give step 9, ten labels in both cases,
    // while 15 give step 2 and eight labels.
    const int step = count > 14 ? (count + 9) / 10 : 1;
    for (int i = 0; i < count; i += step)
        shown.append(i);
    return shown;
}

QString formatOneDecimal(double value)
{
    const QString text = QString::number(std::isfinite(value) ? value : 0, 'f', 1);
    // A small negative such as -0.04 rounds to "-0.0", which would show a minus sign on zero.
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

} // namespace tendaro
