#include "ServiceCore.h"

#include <cmath>

namespace tendaro::service {

namespace {

// Shops keep Kenyan time (UTC+3, no daylight saving): days start at local midnight.
constexpr int kDayOffsetSeconds = 3 * 3600;

// The two instants go into SQL as bound text for BETWEEN, so they keep the layout that
// ServiceCore::iso() gives. The two days are used on the C++ side, where salesByDay() walks them.
struct Range
{
    QString start; // inclusive, ISO UTC
    QString end;   // inclusive, ISO UTC
    QDate firstDay;
    QDate lastDay;
};

// Sums come from TOTAL(), never SUM(): a real number, so that no stored figure
// can make a report fail with an integer overflow.
qint64 cents(const QVariantMap &row, const char *key) { return clampCents(row.value(QLatin1String(key)).toDouble()); }

// Shifts the UTC clock by three hours and keeps only the date, so 21:30 UTC on 1 May, which is
// 00:30 in Nairobi, belongs to 2 May.
QDate localDate(const QDateTime &time) { return time.toUTC().addSecs(kDayOffsetSeconds).date(); }

// The UTC instant at which a Kenyan day begins: 2 May starts at 21:00 UTC on 1 May.
QDateTime localMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(-kDayOffsetSeconds);
}

// Reads a plain date or a full timestamp and gives a UTC instant, or nothing when the text is
// neither. endOfDay matters for plain dates only; a timestamp already names its moment.
std::optional<QDateTime> parseTime(const QString &text, bool endOfDay)
{
    // Ten characters is the length of YYYY-MM-DD, so the length alone decides that the text is a
    // whole day.
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        // The last millisecond of the day is found from the next midnight, because both ends of a
        // range are inclusive. For 2024-05-01 the start is 2024-04-30T21:00:00.000 UTC and the end
        // is 2024-05-01T20:59:59.999 UTC.
        return endOfDay ? localMidnight(day.addDays(1)).addMSecs(-1) : localMidnight(day);
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // An offset in the text is resolved here: 2024-05-01T02:00:00+03:00 becomes 23:00 UTC on 30
    // April.
    return time.toUTC();
}

// The asked range; without a start it reaches back `defaultDays` days (0: all time).
Range rangeOf(ServiceCore &core, const Context &context, int defaultDays)
{
    const QString startText = context.queryValue(QStringLiteral("start"));
    const QString endText = context.queryValue(QStringLiteral("end"));
    // Both ends are checked before failing, so one answer can name two bad fields.
    QJsonObject problems;
    const auto start = startText.isEmpty() ? std::nullopt : parseTime(startText, false);
    const auto end = endText.isEmpty() ? std::nullopt : parseTime(endText, true);
    if (!startText.isEmpty() && !start)
        problems.insert(QStringLiteral("start"), QStringLiteral("Use an ISO 8601 date or time."));
    if (!endText.isEmpty() && !end)
        problems.insert(QStringLiteral("end"), QStringLiteral("Use an ISO 8601 date or time."));
    if (!problems.isEmpty())
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The report range is not valid."), problems);
    // Without an end the range runs up to this moment, so a start in the future is refused below
    // even when no end was given.
    const QDateTime endTime = end.value_or(core.nowDateTime());
    QDateTime startTime;
    // The last day counts as one of defaultDays, hence the minus one: with 30 days and an end on
    // 30 May, the start is midnight on 1 May.
    if (start)
        startTime = *start;
    else if (defaultDays > 0)
        startTime = localMidnight(localDate(endTime).addDays(-(defaultDays - 1)));
    else
        startTime = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    if (startTime > endTime)
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The start must come before the end."),
             {{QStringLiteral("start"), QStringLiteral("Must be before the end.")}});
    // The days come from the final instants. An end given as 2024-05-01 is 20:59:59.999 UTC, which
    // is still 1 May in Kenya, so no extra day appears.
    return Range{ServiceCore::iso(startTime), ServiceCore::iso(endTime), localDate(startTime), localDate(endTime)};
}

// What the sales of the range gave below their list prices: the lines' own
// discounts, their shares of cart discounts and prices overridden (one above
// the list price takes back). Lines from before discounts have no list price.
qint64 discountsOf(ServiceCore &core, const QString &businessId, const Range &range)
{
    return clampCents(core.db.value(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN i.list_price_cents IS NULL THEN 0 "
                                                   "ELSE ROUND(i.list_price_cents * i.quantity) - i.line_total_cents END), 0) "
                                                   "FROM sale_items i JOIN sales s ON s.id = i.sale_id "
                                                   "WHERE s.business_id = $1 AND s.status = 'completed' "
                                                   "AND s.created_at BETWEEN $2 AND $3"),
                                    {businessId, range.start, range.end})
                          .toDouble());
}

QJsonObject summaryOf(ServiceCore &core, const QString &businessId, const Range &range)
{
    const auto sales = core.db.row(QStringLiteral("SELECT COUNT(*) AS n, TOTAL(total_cents) AS total, TOTAL(cost_cents) AS cost, "
                                                  "COALESCE((SELECT TOTAL(i.quantity) FROM sale_items i JOIN sales s ON s.id = i.sale_id "
                                                  "  WHERE s.business_id = $1 AND s.status = 'completed' AND s.created_at BETWEEN $2 AND $3), 0) AS items "
                                                  "FROM sales WHERE business_id = $1 AND status = 'completed' AND created_at BETWEEN $2 AND $3"),
                                   {businessId, range.start, range.end});
    const qint64 expenses = clampCents(core.db.value(QStringLiteral("SELECT TOTAL(amount_cents) FROM expenses WHERE business_id = $1 "
                                                                    "AND deleted_at IS NULL AND created_at BETWEEN $2 AND $3"),
                                                     {businessId, range.start, range.end})
                                           .toDouble());
    const qint64 count = sales->value(QStringLiteral("n")).toLongLong();
    const qint64 total = cents(*sales, "total");
    const qint64 cost = cents(*sales, "cost");
    QJsonObject summary{{QStringLiteral("start"), range.start},
                       {QStringLiteral("end"), range.end},
                       {QStringLiteral("total_sales"), formatMoney(total)},
                       {QStringLiteral("total_expenses"), formatMoney(expenses)},
                       {QStringLiteral("cost_of_goods"), formatMoney(cost)},
                       {QStringLiteral("gross_profit"), formatMoney(subtractCents(total, cost))},
                       {QStringLiteral("net_profit"), formatMoney(subtractCents(subtractCents(total, cost), expenses))},
                       {QStringLiteral("total_transactions"), double(count)},
                       {QStringLiteral("total_items_sold"), sales->value(QStringLiteral("items")).toDouble()},
                       {QStringLiteral("average_sale_value"), formatMoney(count ? clampCents(double(total) / double(count)) : 0)}};
    summary.insert(QStringLiteral("total_discounts"), formatMoney(discountsOf(core, businessId, range)));
    // Credit notes count on the day they were given, whenever their sale was.
    const qint64 refunds = clampCents(core.db.value(QStringLiteral("SELECT TOTAL(total_cents) FROM credit_notes WHERE business_id = $1 "
                                                                   "AND created_at BETWEEN $2 AND $3"),
                                                    {businessId, range.start, range.end})
                                          .toDouble());
    summary.insert(QStringLiteral("total_refunds"), formatMoney(refunds));
    summary.insert(QStringLiteral("net_sales"), formatMoney(subtractCents(total, refunds)));
    return summary;
}

// Gives one entry for each day of the range, oldest first, including days on which nothing was
// sold.
QJsonArray salesByDay(ServiceCore &core, const QString &businessId, const Range &range)
{
    // Maps the ISO day text to total in cents and number of sales. The key has to match the day
    // text that the database builds, or the lookup below finds nothing.
    QHash<QString, QPair<qint64, qint64>> byDay;
    // The only %1 is filled with the database's own expression for the local day, which takes the
    // offset in hours; the $ placeholders are left for binding.
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT %1 AS day, TOTAL(total_cents) AS total, COUNT(*) AS n "
                                                              "FROM sales WHERE business_id = $1 AND status = 'completed' AND created_at BETWEEN $2 AND $3 "
                                                              "GROUP BY day")
                                                   .arg(core.db.localDay(QStringLiteral("created_at"), kDayOffsetSeconds / 3600)),
                                               {businessId, range.start, range.end}))
        byDay.insert(row.value(QStringLiteral("day")).toString(),
                     {cents(row, "total"), row.value(QStringLiteral("n")).toLongLong()});
    QJsonArray days;
    // The walk starts at most 731 days before the last day, so a long range gives no more than 732
    // entries and keeps the newest. With a range of 1 to 3 May the difference is 2 and the walk
    // starts on 1 May.
    QDate day = range.lastDay.addDays(-qMin<qint64>(range.firstDay.daysTo(range.lastDay), 731));
    for (; day <= range.lastDay; day = day.addDays(1)) {
        // A day missing from the hash gives a pair of zeros, which fills the gaps in the series.
        const auto figures = byDay.value(day.toString(Qt::ISODate));
        days.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                {QStringLiteral("total"), formatMoney(figures.first)},
                                {QStringLiteral("count"), double(figures.second)}});
    }
    return days;
}

// Ranks products by revenue, with the name settling ties.
QJsonArray topProducts(ServiceCore &core, const QString &businessId, const Range &range, int limit)
{
    QJsonArray list;
    // Lines without a product id are grouped by their name instead. MAX() picks a single name for
    // the group when one product was sold under several names, and this is the last of them in
    // text order.
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT MAX(i.product_id) AS product_id, MAX(i.product_name) AS product_name, TOTAL(i.line_total_cents) AS revenue, TOTAL(i.quantity) AS qty "
                            "FROM sale_items i JOIN sales s ON s.id = i.sale_id WHERE s.business_id = $1 AND s.status = 'completed' "
                            "AND s.created_at BETWEEN $2 AND $3 GROUP BY COALESCE(i.product_id, i.product_name) "
                            "ORDER BY revenue DESC, product_name LIMIT $4"),
             {businessId, range.start, range.end, limit}))
        list.append(QJsonObject{{QStringLiteral("product_id"), jsonValue(row.value(QStringLiteral("product_id")))},
                                {QStringLiteral("product_name"), row.value(QStringLiteral("product_name")).toString()},
                                {QStringLiteral("revenue"), formatMoney(cents(row, "revenue"))},
                                {QStringLiteral("qty"), row.value(QStringLiteral("qty")).toDouble()}});
    return list;
}

QJsonArray expenseCategories(ServiceCore &core, const QString &businessId, const Range &range)
{
    QJsonArray list;
    // Blank categories, including those holding only spaces, are renamed before grouping, so they
    // add up to a single row.
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral("SELECT CASE WHEN trim(category) = '' THEN 'Uncategorised' ELSE category END AS name, TOTAL(amount_cents) AS total, "
                            "COUNT(*) AS n FROM expenses WHERE business_id = $1 AND deleted_at IS NULL AND created_at BETWEEN $2 AND $3 "
                            "GROUP BY name ORDER BY total DESC, name"),
             {businessId, range.start, range.end}))
        list.append(QJsonObject{{QStringLiteral("category"), row.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("total"), formatMoney(cents(row, "total"))},
                                {QStringLiteral("count"), double(row.value(QStringLiteral("n")).toLongLong())}});
    return list;
}

// Splits the money taken by payment method and sets what customers still owe beside it.
QJsonObject paymentMix(ServiceCore &core, const QString &businessId, const Range &range)
{
    qint64 cash = 0, mpesa = 0, other = 0;
    // Rows with the method credit are left out because the credit figure is read from unpaid_cents
    // on the sales below.
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT p.method, TOTAL(p.amount_cents) AS amount FROM sale_payments p JOIN sales s ON s.id = p.sale_id "
                                                              "WHERE s.business_id = $1 AND s.status = 'completed' AND s.created_at BETWEEN $2 AND $3 "
                                                              "AND p.method <> 'credit' GROUP BY p.method"),
                                               {businessId, range.start, range.end})) {
        const QString method = row.value(QStringLiteral("method")).toString();
        // A reference to the chosen total, so the next line changes cash, mpesa or other directly.
        // Several methods can land in other, hence adding rather than assigning.
        qint64 &bucket = method == QLatin1String("cash") ? cash : method == QLatin1String("mpesa") ? mpesa : other;
        bucket = addCents(bucket, cents(row, "amount"));
    }
    const qint64 credit = clampCents(core.db.value(QStringLiteral("SELECT TOTAL(unpaid_cents) FROM sales WHERE business_id = $1 "
                                                                  "AND status = 'completed' AND created_at BETWEEN $2 AND $3"),
                                                   {businessId, range.start, range.end})
                                         .toDouble());
    // The collected sum covers cash, mpesa and other; credit stays out because that money has not
    // come in.
    return QJsonObject{{QStringLiteral("start"), range.start},
                       {QStringLiteral("end"), range.end},
                       {QStringLiteral("amounts"), QJsonObject{{QStringLiteral("cash"), formatMoney(cash)},
                                                               {QStringLiteral("mpesa"), formatMoney(mpesa)},
                                                               {QStringLiteral("other"), formatMoney(other)},
                                                               {QStringLiteral("credit"), formatMoney(credit)}}},
                       {QStringLiteral("collected"), formatMoney(addCents(addCents(cash, mpesa), other))}};
}

Reply report(ServiceCore &core, Context &context)
{
    const QString name = context.param(QStringLiteral("name"));
    const QString business = context.businessId();
    // The second argument of the range is the span used when no start is given: 0 means all time
    // here, while the daily series asks for 30 days.
    if (name == QLatin1String("summary"))
        return ok(summaryOf(core, business, rangeOf(core, context, 0)));
    if (name == QLatin1String("sales-by-day"))
        return ok(salesByDay(core, business, rangeOf(core, context, 30)));
    if (name == QLatin1String("top-products")) {
        bool given = false;
        // A missing, unreadable, zero or negative limit gives 10, and a larger one is cut to 100:
        // 25 stays 25, 500 becomes 100.
        const int limit = context.queryValue(QStringLiteral("limit")).toInt(&given);
        return ok(topProducts(core, business, rangeOf(core, context, 0), given && limit > 0 ? qMin(limit, 100) : 10));
    }
    if (name == QLatin1String("expense-categories"))
        return ok(expenseCategories(core, business, rangeOf(core, context, 0)));
    if (name == QLatin1String("payment-mix"))
        return ok(paymentMix(core, business, rangeOf(core, context, 0)));
    if (name == QLatin1String("daily-summary")) {
        // One local day: the day of `date`, else of `start`, else today.
        QString dayText = context.queryValue(QStringLiteral("date"));
        if (dayText.isEmpty())
            dayText = context.queryValue(QStringLiteral("start"));
        // Today is the Kenyan day, which is already tomorrow's UTC date from 21:00 UTC on.
        QDate day = localDate(core.nowDateTime());
        if (!dayText.isEmpty()) {
            const auto time = parseTime(dayText, false);
            if (!time)
                fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("The day is not valid."),
                     {{QStringLiteral("date"), QStringLiteral("Use an ISO 8601 date.")}});
            // A plain date is taken as written, while a timestamp is moved to its Kenyan day:
            // 2024-05-01T22:00:00Z reports on 2 May.
            day = dayText.size() == 10 ? QDate::fromString(dayText, Qt::ISODate) : localDate(*time);
        }
        const Range range{ServiceCore::iso(localMidnight(day)), ServiceCore::iso(localMidnight(day.addDays(1)).addMSecs(-1)), day, day};
        QJsonObject answer = summaryOf(core, business, range);
        answer.insert(QStringLiteral("date"), day.toString(Qt::ISODate));
        // Only the amounts are taken over, since the summary already carries the start and end of
        // the same day.
        answer.insert(QStringLiteral("payments"), paymentMix(core, business, range).value(QStringLiteral("amounts")));
        answer.insert(QStringLiteral("top_products"), topProducts(core, business, range, 5));
        return ok(answer);
    }
    // Raises the 404 as an exception, so no return follows.
    notFound(QStringLiteral("Report"));
}

} // namespace

void addReportRoutes(Router &router, ServiceCore &core)
{
    // The handler outlives this call and keeps a plain pointer, so core has to live as long as the
    // router.
    ServiceCore *c = &core;
    router.add(QStringLiteral("GET"), QStringLiteral("reports/:name"), Access::Business, QStringLiteral("viewOwnReports"),
               [c](Context &x) { return report(*c, x); });
}

} // namespace tendaro::service
