#include "ReportsModel.h"

#include "platform/Clock.h"
#include "records/Error.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/PaymentMethod.h"
#include "shell/Theme.h"
#include "store/ShopStore.h"

#include <cmath>
#include <tuple>

namespace tendaro {

namespace {

// One fetch for the whole process, shared by all models. While it is set, load() uses it in place
// of the store.
ReportsModel::Fetch &scriptedFetch()
{
    static ReportsModel::Fetch fetch;
    return fetch;
}

QCoro::Task<QJsonValue> fromStore(QPointer<ShopStore> store, QString kind, QString start, QString end)
{
    if (!store)
        throw Error(ReportsModel::tr("Something went wrong"));
    co_return co_await store->report(std::move(kind), std::move(start), std::move(end));
}

// A whole of 0 or less gives "0%" and avoids the division; 300 of 1000 gives "30%".
QString share(double part, double whole)
{
    const double percent = whole > 0 ? part / whole * 100 : 0;
    return QString::number(std::isfinite(percent) ? percent : 0, 'f', 0) + QLatin1Char('%');
}

QVariantMap card(const QString &key, const QString &label, const QString &value, const QString &note,
                 const ChangeLine &change, bool negative = false)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("valueTone"), negative ? Tone::Error : Tone::Plain},
            {QStringLiteral("note"), note},
            {QStringLiteral("changeText"), change.text},
            {QStringLiteral("changeFigure"), change.figure},
            {QStringLiteral("changeRest"), change.rest},
            {QStringLiteral("changeIcon"), change.icon()},
            {QStringLiteral("changeTone"), change.tone}};
}

} // namespace

// What the fetches of one load() share. Shared ownership keeps it alive until the last of them
// ends, even after a newer load or the end of the model.
struct ReportsModel::Batch
{
    quint64 generation = 0;
    ReportPeriod period;
    ReportAnswers answers;
    // Must equal the number of fetchOne calls in load(): a higher count would never reach 0 and
    // leave the model loading, a lower one would settle with answers still missing.
    int waiting = 6;
    // Set by the first outcome, so a batch reports to the view once even when several of its
    // fetches fail.
    bool over = false;
};

// Sets the requested period at once so that rangeLine() has real dates before the first load. No
// fetch starts here.
ReportsModel::ReportsModel(QObject *parent) : QObject(parent)
{
    m_requested = reportPeriod(m_period, Clock::instance().nowUtc(), m_zone);
    // The chart is rebuilt in the new theme's colours.
    if (Theme *theme = Theme::instance())
        connect(theme, &Theme::changed, this, &ReportsModel::resultChanged);
}

// Starts no load itself; figures for the new store come with the next choose() or refresh().
void ReportsModel::setStore(ShopStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

void ReportsModel::setLocale(LocaleProvider *locale)
{
    if (m_locale == locale)
        return;
    if (m_locale)
        disconnect(m_locale, nullptr, this, nullptr);
    m_locale = locale;
    if (m_locale) {
        connect(m_locale, &LocaleProvider::localeChanged, this, [this] {
            // The ranked lists' counts are written when the answers are read.
            if (m_screen)
                m_screen = ReportScreen::from(m_answers);
            rebuild();
            Q_EMIT periodChanged();
            Q_EMIT resultChanged();
        });
        // The chart reads its direction when it is built.
        connect(m_locale, &LocaleProvider::directionChanged, this, &ReportsModel::resultChanged);
    }
    rebuild();
    Q_EMIT localeChanged();
    Q_EMIT periodChanged();
}

void ReportsModel::setScriptedFetch(Fetch fetch) { scriptedFetch() = std::move(fetch); }

QVariantList ReportsModel::periods() const
{
    QVariantList list;
    for (int days : reportPeriodDays())
        list.append(QVariantMap{{QStringLiteral("days"), days}, {QStringLiteral("label"), periodLabel(days)}});
    return list;
}

// Without a locale provider, dates still get a text through the static formatter.
QString ReportsModel::dateText(const QDate &date, int form) const
{
    const auto dateForm = LocaleProvider::DateForm(form);
    return m_locale ? m_locale->formatDate(date, dateForm) : LocaleProvider::formatDate(date, dateForm, false);
}

QString ReportsModel::rangeLine() const
{
    const QDate start = m_requested.start.toTimeZone(m_zone).date();
    const QDate end = m_requested.end.toTimeZone(m_zone).date();
    const QString range = m_requested.days == 1
                              ? tr("Today, %1").arg(dateText(start, LocaleProvider::DayMonthYear))
                              : dateText(start, LocaleProvider::DayMonth) + QStringLiteral(" – ")
                                    + dateText(end, LocaleProvider::DayMonthYear);
    return tr("%1 · compared with the %2").arg(range, periodNoun(m_requested.days));
}

// Ignores a length that is not offered. Choosing the current period again is allowed and loads it
// afresh.
void ReportsModel::choose(int days)
{
    if (!reportPeriodDays().contains(days))
        return;
    m_period = days;
    load();
}

void ReportsModel::refresh() { load(); }

void ReportsModel::load()
{
    m_requested = reportPeriod(m_period, Clock::instance().nowUtc(), m_zone);
    m_loading = true;
    m_error.clear();
    auto batch = std::make_shared<Batch>();
    batch->generation = m_generation.next();
    batch->period = m_requested;
    Q_EMIT periodChanged();
    Q_EMIT stateChanged();

    Fetch fetch = scriptedFetch();
    if (!fetch) {
        fetch = [store = m_store](QString kind, QString start, QString end) {
            return fromStore(store, std::move(kind), std::move(start), std::move(end));
        };
    }
    const QString start = ReportPeriod::iso(m_requested.start);
    const QString end = ReportPeriod::iso(m_requested.end);
    const QString previousStart = ReportPeriod::iso(m_requested.previousStart);
    QPointer<ReportsModel> self(this);
    fetchOne(self, batch, fetch, QStringLiteral("summary"), start, end, &ReportAnswers::summary);
    fetchOne(self, batch, fetch, QStringLiteral("summary"), previousStart, start, &ReportAnswers::previousSummary);
    fetchOne(self, batch, fetch, QStringLiteral("sales-by-day"), start, end, &ReportAnswers::salesByDay);
    fetchOne(self, batch, fetch, QStringLiteral("top-products"), start, end, &ReportAnswers::topProducts);
    fetchOne(self, batch, fetch, QStringLiteral("expense-categories"), start, end, &ReportAnswers::expenseCategories);
    fetchOne(self, batch, fetch, QStringLiteral("payment-mix"), start, end, &ReportAnswers::paymentMix);
}

// Runs one request and files its answer in the member of ReportAnswers that slot points to.
// Everything it needs is passed by value and lives in the coroutine, including fetch, whose
// captures must last while the request runs. Nobody awaits the returned task, so errors have to be
// handled in here.
QCoro::Task<> ReportsModel::fetchOne(QPointer<ReportsModel> self, std::shared_ptr<Batch> batch, Fetch fetch, QString kind,
                                     QString start, QString end, QJsonValue ReportAnswers::*slot)
{
    try {
        QJsonValue answer = co_await fetch(std::move(kind), std::move(start), std::move(end));
        batch->answers.*slot = std::move(answer);
    } catch (...) {
        if (self)
            self->fail(batch, std::current_exception());
        // Leaves without lowering waiting, so a batch with a failed fetch can't reach 0 and settle
        // with a gap.
        co_return;
    }
    if (--batch->waiting == 0 && self)
        self->settle(batch);
}

void ReportsModel::settle(const std::shared_ptr<Batch> &batch)
{
    // A newer period or refresh owns the screen now.
    if (batch->over || !m_generation.isLatest(batch->generation))
        return;
    batch->over = true;
    m_answers = batch->answers;
    m_screen = ReportScreen::from(m_answers);
    m_shown = batch->period;
    m_loading = false;
    rebuild();
    Q_EMIT resultChanged();
    Q_EMIT stateChanged();
}

void ReportsModel::fail(const std::shared_ptr<Batch> &batch, std::exception_ptr error)
{
    if (batch->over || !m_generation.isLatest(batch->generation))
        return;
    batch->over = true;
    m_loading = false;
    m_error = errorText(error);
    Q_EMIT stateChanged();
}

// Read afresh on each call, which is why theme and direction changes need just a signal and no
// rebuild().
QVariantMap ReportsModel::chartStyle() const
{
    const Theme *theme = Theme::instance();
    // Covers both a missing theme and a theme that has no valid colour for the role.
    const auto pick = [](const QColor &colour, const char *fallback) {
        return colour.isValid() ? colour : QColor(QLatin1String(fallback));
    };
    return {{QStringLiteral("bar"), pick(theme ? theme->primary500() : QColor(), "#2BB673")},
            {QStringLiteral("grid"), pick(theme ? theme->grey150() : QColor(), "#E8ECEA")},
            {QStringLiteral("label"), pick(theme ? theme->grey400() : QColor(), "#8E8E8E")},
            {QStringLiteral("labelSize"), 11},
            {QStringLiteral("font"), QStringLiteral("Inter")},
            {QStringLiteral("dark"), theme && theme->isDark()},
            {QStringLiteral("mirrored"), m_locale && m_locale->isRtl()},
            {QStringLiteral("animate"), !(theme && theme->reducedMotion())}};
}

void ReportsModel::rebuild()
{
    m_cards.clear();
    m_hasSales = false;
    m_bestDayCaption.clear();
    m_chart.clear();
    m_dayRows.clear();
    m_payments.clear();
    m_topProducts.clear();
    m_expenseCategories.clear();
    if (!m_screen)
        return;
    const ReportScreen &screen = *m_screen;
    const QString noun = periodNoun(m_shown.days);
    const ReportSummary &now = screen.summary;
    const ReportSummary &before = screen.previous;

    // Key figures.
    m_cards.append(card(QStringLiteral("sales"), tr("Sales"), formatKes(now.sales, displayLocale()), {},
                        changeLine(now.sales, before.sales, noun, ChangeLine::Money, true)));
    m_cards.append(card(QStringLiteral("profit"), tr("Net profit"), formatKes(now.profit, displayLocale()),
                        now.sales > 0 ? tr("%1% of sales").arg(formatOneDecimal(now.profit / now.sales * 100)) : QString(),
                        changeLine(now.profit, before.profit, noun, ChangeLine::Money, true), now.profit < 0));
    m_cards.append(card(QStringLiteral("transactions"), tr("Transactions"), formatCount(now.count, displayLocale()),
                        now.count != 0 ? tr("%1 average sale").arg(formatKes(now.average, displayLocale())) : QString(),
                        changeLine(now.count, before.count, noun, ChangeLine::Count, true)));
    m_cards.append(card(QStringLiteral("expenses"), tr("Expenses"), formatKes(now.expenses, displayLocale()), {},
                        changeLine(now.expenses, before.expenses, noun, ChangeLine::Money, false)));
    if (now.discounts) {
        const double given = *now.discounts;
        m_cards.append(card(QStringLiteral("discounts"), tr("Discounts"), formatKes(given, displayLocale()),
                            now.sales > 0 ? tr("%1% off list prices").arg(formatOneDecimal(given / (now.sales + given) * 100)) : QString(),
                            changeLine(given, before.discounts.value_or(0), noun, ChangeLine::Money, false)));
    }
    if (now.refunds) {
        const double back = *now.refunds;
        m_cards.append(card(QStringLiteral("refunds"), tr("Refunds"), formatKes(back, displayLocale()),
                            now.sales > 0 ? tr("%1% of sales").arg(formatOneDecimal(back / now.sales * 100)) : QString(),
                            changeLine(back, before.refunds.value_or(0), noun, ChangeLine::Money, false)));
    }
    if (now.netSales) {
        m_cards.append(card(QStringLiteral("netSales"), tr("Net sales"), formatKes(*now.netSales, displayLocale()),
                            tr("Sales less refunds"),
                            changeLine(*now.netSales, before.netSales.value_or(0), noun, ChangeLine::Money, true),
                            *now.netSales < 0));
    }

    // Sales by day.
    QList<double> totals;
    for (const ReportDay &day : screen.days)
        totals.append(day.total);
    m_hasSales = screen.salesTotal() > 0;
    const auto dayLabel = [this](const ReportDay &day, int form) {
        return day.day.isValid() ? dateText(day.day, form) : day.date;
    };
    if (m_hasSales) {
        const int best = bestDayIndex(totals);
        if (best >= 0) {
            m_bestDayCaption = tr("Best day: %1 · %2")
                                   .arg(dayLabel(screen.days.at(best), LocaleProvider::WeekdayDayMonth),
                                        formatKes(totals.at(best), displayLocale()));
        }
    }
    QVariantList values, labels, tips;
    const QList<int> labelled = labelledDays(int(screen.days.size()));
    double top = 0;
    for (int i = 0; i < screen.days.size(); ++i) {
        const ReportDay &day = screen.days.at(i);
        top = qMax(top, day.total);
        values.append(day.total);
        labels.append(labelled.contains(i) ? dayLabel(day, LocaleProvider::DayMonth) : QString());
        tips.append(QVariantMap{{QStringLiteral("day"), dayLabel(day, LocaleProvider::WeekdayDayMonth)},
                                {QStringLiteral("amount"), formatKes(day.total, displayLocale())},
                                {QStringLiteral("count"), tr("%1 sale(s)", nullptr, int(day.count)).arg(formatCount(day.count, displayLocale()))}});
    }
    const double axisMax = niceAxisMax(top);
    QVariantList ticks;
    for (int step = 0; step <= 4; ++step) {
        const double value = axisMax * step / 4;
        ticks.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), compactAxisLabel(value)}});
    }
    m_chart = {{QStringLiteral("values"), values},
               {QStringLiteral("labels"), labels},
               {QStringLiteral("tips"), tips},
               {QStringLiteral("ticks"), ticks},
               {QStringLiteral("axisMax"), axisMax},
               {QStringLiteral("barWidth"), screen.days.size() > 14 ? 0.7 : 0.45}};
    for (qsizetype i = screen.days.size() - 1; i >= 0; --i) {
        const ReportDay &day = screen.days.at(i);
        m_dayRows.append(QVariantMap{{QStringLiteral("day"), dayLabel(day, LocaleProvider::WeekdayDayMonth)},
                                     {QStringLiteral("sales"), formatCount(day.count, displayLocale())},
                                     {QStringLiteral("amount"), formatKes(day.total, displayLocale())},
                                     {QStringLiteral("zero"), day.total == 0}});
    }

    // How customers paid.
    const PaymentMix &mix = screen.mix;
    const double collected = mix.collected();
    const QList<std::tuple<QString, PaymentMethod::Value, QString, double>> methods{
        {QStringLiteral("cash"), PaymentMethod::Cash, tr("Cash"), mix.cash},
        {QStringLiteral("mpesa"), PaymentMethod::Mpesa, QStringLiteral("M-Pesa"), mix.mpesa},
        {QStringLiteral("other"), PaymentMethod::Other, tr("Other"), mix.other}};
    QVariantList segments, methodRows;
    QStringList spoken;
    for (const auto &[key, method, label, amount] : methods) {
        if (collected > 0 && amount > 0) {
            segments.append(QVariantMap{{QStringLiteral("key"), key},
                                        {QStringLiteral("method"), method},
                                        {QStringLiteral("fraction"), amount / collected}});
            spoken.append(label + QLatin1Char(' ') + share(amount, collected));
        }
        methodRows.append(QVariantMap{{QStringLiteral("key"), key},
                                      {QStringLiteral("method"), method},
                                      {QStringLiteral("label"), label},
                                      {QStringLiteral("share"), share(amount, collected)},
                                      {QStringLiteral("amount"), formatKes(amount, displayLocale())}});
    }
    m_payments = {{QStringLiteral("hasPayments"), collected > 0},
                  {QStringLiteral("caption"), tr("%1 collected").arg(formatKes(collected, displayLocale()))},
                  {QStringLiteral("segments"), segments},
                  {QStringLiteral("spoken"), spoken.join(QStringLiteral(", "))},
                  {QStringLiteral("methods"), methodRows},
                  {QStringLiteral("creditAmount"), mix.credit > 0 ? formatKes(mix.credit, displayLocale()) : QString()},
                  {QStringLiteral("creditRest"), tr(" still unpaid on credit sales.")}};

    // Ranked lists.
    m_topProducts = {{QStringLiteral("caption"), screen.products.isEmpty() ? QString() : tr("By revenue")},
                     {QStringLiteral("emptyText"), tr("No products sold in this range.")},
                     {QStringLiteral("rows"), rankedRows(screen.products, false)}};
    m_expenseCategories = {{QStringLiteral("caption"), !screen.expenses.isEmpty() && now.expenses > 0
                                                           ? tr("%1 in total").arg(formatKes(now.expenses, displayLocale()))
                                                           : QString()},
                           {QStringLiteral("emptyText"), tr("No expenses recorded in this range.")},
                           {QStringLiteral("rows"), rankedRows(screen.expenses, true)}};
}

QVariantList rankedRows(const QList<ReportRow> &rows, bool withShares)
{
    constexpr int kShown = 10;
    double sum = 0;
    for (const ReportRow &row : rows)
        sum += row.value;
    const double first = rows.isEmpty() ? 0 : rows.first().value;
    QVariantList list;
    for (int i = 0; i < rows.size() && i < kShown; ++i) {
        const ReportRow &row = rows.at(i);
        const double fraction = first > 0 ? qBound(0.02, row.value / first, 1.0) : 0;
        const QString detail = withShares ? share(row.value, sum) + QStringLiteral(" · ") + row.detail : row.detail;
        list.append(QVariantMap{{QStringLiteral("rank"), i + 1},
                                {QStringLiteral("name"), row.name},
                                {QStringLiteral("detail"), detail},
                                {QStringLiteral("value"), formatKes(row.value, displayLocale())},
                                {QStringLiteral("fraction"), fraction}});
    }
    return list;
}

} // namespace tendaro
