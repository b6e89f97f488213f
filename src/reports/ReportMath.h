#pragma once

#include "shell/Formatting.h"
#include "shell/Tone.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace tendaro {

// A period of whole local days ending now, with the period just before it.
struct ReportPeriod
{
    int days = 7;
    QDateTime previousStart; // UTC
    QDateTime start;         // UTC: local midnight, days - 1 days back
    QDateTime end;           // UTC: the moment it was taken

    static QString iso(const QDateTime &when);
};

// The periods offered, in button order.
const QList<int> &reportPeriodDays();
// "Today", "7 days", "30 days", "90 days".
QString periodLabel(int days);
// "yesterday", "previous 7 days", ...
QString periodNoun(int days);
// Start at today's local midnight moved back days - 1 days, so days that
// change their clocks still count as one day each.
ReportPeriod reportPeriod(int days, const QDateTime &now, const QTimeZone &zone);

// A report figure: numbers or decimal texts; anything not finite is 0.
double reportNumber(const QJsonValue &value);

// "-5.0": one decimal, never "-0.0".
QString formatOneDecimal(double value);

// The line under a key figure comparing it with the period before.
struct ChangeLine
{
    enum Kind { Money, Count };
    enum Direction { Level, Up, Down };
    QString text;      // the whole line, as read aloud
    QString figure;    // "Up 12.5%", "No change"; empty when the line has none
    QString rest;      // what follows the figure
    Direction direction = Level;
    Tone::Value tone = Tone::Plain; // Success or Error when the figure moved
    // The direction's picture: "trending_up", "trending_down" or empty.
    QString icon() const;
};
ChangeLine changeLine(double current, double previous, const QString &noun, ChangeLine::Kind kind, bool riseIsGood);

// Axis labels: "1.2M", "15k", "1.5k", "800".
QString compactAxisLabel(double value);
// The top of a value axis with four even steps of a round size.
double niceAxisMax(double max, int intervals = 4);
// The largest total above 0, the earliest of equals; -1 when none is.
int bestDayIndex(const QList<double> &totals);
// The days whose label shows under the bars: all up to 14 days, else at most 10 spread evenly.
QList<int> labelledDays(int count);

} // namespace tendaro
