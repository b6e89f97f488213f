// The cart discount spread over a long basket, beside the floor of adding up
// its lines once. Read the figures as ratios; the spread's own target is an
// absolute one (a till recomputes it on every key).

#include "records/TaxMath.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cstdio>
#include <map>
#include <numeric>
#include <string>

using namespace tendaro;

namespace {

constexpr int kLines = 200;

// The same basket every run: prices up to 5,000 shillings, some weighed, every band.
const QList<BasketLine> &basket()
{
    static const QList<BasketLine> lines = [] {
        QRandomGenerator random(20270103);
        QList<BasketLine> result;
        for (int i = 0; i < kLines; ++i) {
            BasketLine line;
            line.unitPrice = random.bounded(qint64(100), qint64(500'000));
            line.quantity = i % 7 == 0 ? random.bounded(100, 3000) : 1000 * random.bounded(1, 4);
            line.band = VatBand(random.bounded(5));
            if (i % 5 == 0)
                line.discount = Discount::percent(random.bounded(0, 3000));
            result << line;
        }
        return result;
    }();
    return lines;
}

const QList<qint64> &lineTotals()
{
    static const QList<qint64> totals = [] {
        QList<qint64> result;
        for (const PricedLine &line : priceBasket(basket()).lines)
            result << line.total;
        return result;
    }();
    return totals;
}

void BM_Floor_SumOfLines(benchmark::State &state)
{
    const QList<qint64> &totals = lineTotals();
    for (auto _ : state) {
        benchmark::DoNotOptimize(totals.data());
        qint64 sum = std::accumulate(totals.begin(), totals.end(), qint64(0));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SpreadCartDiscount(benchmark::State &state)
{
    const QList<qint64> &totals = lineTotals();
    const qint64 sum = std::accumulate(totals.begin(), totals.end(), qint64(0));
    // An amount whose shares leave many cents over, so the remainders are sorted in earnest.
    const qint64 discount = sum / 7 + 99;
    for (auto _ : state) {
        QList<qint64> shares = spreadDiscount(totals, discount);
        benchmark::DoNotOptimize(shares.data());
    }
}

void BM_PriceBasket(benchmark::State &state)
{
    const QList<BasketLine> &lines = basket();
    for (auto _ : state) {
        BasketTotals totals = priceBasket(lines, Discount::percent(1250));
        benchmark::DoNotOptimize(totals.total);
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_Floor_SumOfLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpreadCartDiscount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceBasket)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const struct
    {
        const char *what;
        const char *measured;
        double targetSeconds; // the most it may take; 0: none
    } lines[] = {
        {"cart discount spread over 200 lines", "BM_SpreadCartDiscount", 50e-6},
        {"200 lines priced: discounts, spread, tax, bands", "BM_PriceBasket", 0},
    };
    const auto floor = reporter.seconds.find("BM_Floor_SumOfLines");
    if (floor == reporter.seconds.end())
        return 0;
    std::printf("\n%-50s %10s %10s %9s  %s\n", "operation", "time", "floor", "ratio", "target");
    for (const auto &line : lines) {
        const auto measured = reporter.seconds.find(line.measured);
        if (measured == reporter.seconds.end())
            continue;
        char target[32] = "none";
        if (line.targetSeconds > 0)
            std::snprintf(target, sizeof target, "under %.0f us: %s", line.targetSeconds * 1e6,
                measured->second < line.targetSeconds ? "met" : "MISSED");
        std::printf("%-50s %7.2f us %7.3f us %8.0fx  %s\n", line.what, measured->second * 1e6, floor->second * 1e6,
            measured->second / floor->second, target);
    }
    return 0;
}
