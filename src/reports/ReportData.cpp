#include "ReportData.h"

#include "ReportMath.h"
#include "records/Conversions.h"
#include "shell/Formatting.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace tendaro {

namespace {

// A null, list or plain value becomes an empty object, so later lookups find nothing and take
// their defaults.
QJsonObject objectOf(const QJsonValue &answer) { return answer.isObject() ? answer.toObject() : QJsonObject(); }

// The objects of a list answer; anything else in it is dropped.
QList<QJsonObject> objectsOf(const QJsonValue &answer)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &element : extractList(answer)) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

double number(const QJsonObject &object, const char *key) { return reportNumber(object.value(QLatin1String(key))); }

// Trims before testing, so a name made of spaces also gets the fallback.
QString nameOr(const QJsonObject &object, const char *key, const QString &fallback)
{
    const QString name = toText(object.value(QLatin1String(key))).trimmed();
    return name.isEmpty() ? fallback : name;
}

} // namespace

ReportSummary ReportSummary::from(const QJsonValue &answer)
{
    const QJsonObject object = objectOf(answer);
    ReportSummary summary;
    summary.sales = number(object, "total_sales");
    summary.expenses = number(object, "total_expenses");
    summary.profit = number(object, "net_profit");
    summary.count = number(object, "total_transactions");
    summary.average = number(object, "average_sale_value");
    if (object.contains(QLatin1String("total_discounts")))
        summary.discounts = number(object, "total_discounts");
    if (object.contains(QLatin1String("total_refunds")))
        summary.refunds = number(object, "total_refunds");
    if (object.contains(QLatin1String("net_sales")))
        summary.netSales = number(object, "net_sales");
    return summary;
}

PaymentMix PaymentMix::from(const QJsonValue &answer)
{
    // The figures sit one level down, under "amounts"; without that object they are read from an
    // empty one and come out as 0.
    const QJsonValue amountsValue = objectOf(answer).value(QLatin1String("amounts"));
    const QJsonObject amounts = objectOf(amountsValue);
    PaymentMix mix;
    mix.cash = number(amounts, "cash");
    mix.mpesa = number(amounts, "mpesa");
    mix.other = number(amounts, "other");
    mix.credit = number(amounts, "credit");
    return mix;
}

QList<ReportDay> reportDays(const QJsonValue &answer)
{
    QList<ReportDay> days;
    for (const QJsonObject &object : objectsOf(answer)) {
        ReportDay day;
        day.date = toText(object.value(QLatin1String("date")));
        // The first ten characters suffice, so "2024-05-03T00:00:00Z" still gives 3 May. A day
        // whose date can't be read stays in the list with its amounts, and its text remains in
        // date for display.
        day.day = QDate::fromString(day.date.left(10), Qt::ISODate);
        day.total = number(object, "total");
        day.count = number(object, "count");
        days.append(day);
    }
    return days;
}

QList<ReportRow> topProductRows(const QJsonValue &answer)
{
    QList<ReportRow> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        rows.append({nameOr(object, "product_name", QCoreApplication::translate("ReportData", "Product")), number(object, "revenue"),
                     QCoreApplication::translate("ReportData", "%1 sold").arg(formatCount(number(object, "qty"), displayLocale()))});
    }
    return rows;
}

QList<ReportRow> expenseCategoryRows(const QJsonValue &answer)
{
    QList<ReportRow> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        const double count = number(object, "count");
        rows.append({nameOr(object, "category", QCoreApplication::translate("ReportData", "Uncategorised")), number(object, "total"),
                     // The count keeps the screen's digits, so it is %1 rather than %n.
                     QCoreApplication::translate("ReportData", "%1 expense(s)", nullptr, int(count)).arg(formatCount(count, displayLocale()))});
    }
    return rows;
}

// Adds up the day rows, independently of summary.sales, which comes from another answer.
double ReportScreen::salesTotal() const
{
    double total = 0;
    for (const ReportDay &day : days)
        total += day.total;
    return total;
}

ReportScreen ReportScreen::from(const ReportAnswers &answers)
{
    ReportScreen screen;
    screen.summary = ReportSummary::from(answers.summary);
    screen.previous = ReportSummary::from(answers.previousSummary);
    screen.days = reportDays(answers.salesByDay);
    screen.products = topProductRows(answers.topProducts);
    screen.expenses = expenseCategoryRows(answers.expenseCategories);
    screen.mix = PaymentMix::from(answers.paymentMix);
    return screen;
}

} // namespace tendaro
