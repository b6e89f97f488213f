// Key to paint on the real window: from the Enter that ends a scan to the
// frame that shows its cart line, and from a letter typed into the search to
// the frame with its result tiles, in a shop of many products.
//
//   (cd build-release && xvfb-run -a -s "-screen 0 1366x768x24" bench/bench_key_to_paint [products] [seconds of selling])
//
// The service runs in its own process, so the memory figures are the
// terminal's: once the catalogue is in, and after a minute of selling.
//
// Keys go in as the window system delivers them (the scanner's thirteen
// digits close together, as a scanner sends them); the figures are medians
// of 30 rounds. The till's quiet time before a typed search is looked up
// (250 ms) is the cashier's, not ours: it is set to 0 here and the figure
// leaves it out.

#include "ShopService.h"
#include "e2e/E2eApp.h"
#include "pos/TillModel.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace tendaro;
using namespace tendaro::bench;
using tendaro::testing::E2eApp;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Waits for the first frame after the condition holds; the milliseconds since start.
template<typename F>
double toPaint(QQuickWindow *window, const QElapsedTimer &start, F done)
{
    if (!QTest::qWaitFor(done, 10000))
        return -1;
    bool painted = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { painted = true; });
    window->update();
    const bool shown = QTest::qWaitFor([&] { return painted; }, 5000);
    QObject::disconnect(connection);
    return shown ? start.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int sellingSeconds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 60;
    QTemporaryDir shop(QDir::currentPath() + QStringLiteral("/bench-key-to-paint-XXXXXX"));
    seedShop(shop.path(), products);
    ServiceProcess service;
    if (!service.start(shop.path())) {
        std::fprintf(stderr, "bench_key_to_paint: the service did not start\n");
        return 1;
    }
    const double residentAtStart = statusMb("VmRSS:");
    E2eApp e2e(service.baseUrl());
    // The demo owner has documents to accept; on a busy machine they may take a while to be asked for.
    const auto documentsAsked = [&e2e] { return e2e.context().shell().legal()->isOpen(); };
    const char *failed = !e2e.start()                                      ? "the window did not show"
                         : !e2e.signIn(service::kDemoPhone, kShopPassword) ? "the sign-in did not land"
                         : !QTest::qWaitFor(documentsAsked, 20000)         ? "the documents were not asked for"
                         : !(e2e.acceptLegal() || e2e.acceptLegal())       ? "the documents were not accepted"
                                                                           : nullptr;
    if (failed) {
        std::fprintf(stderr, "bench_key_to_paint: could not open the till: %s\n", failed);
        return 1;
    }
    QQuickWindow *window = e2e.window();
    auto *till = qvariant_cast<TillModel *>(e2e.waitFor(QStringLiteral("tillScreen"))->property("model"));
    if (!till)
        return 1;
    // The shop reads its scale's labels: every scan passes the rules first.
    BusinessProvider &businesses = e2e.context().businesses();
    if (std::optional<Business> business = businesses.business()) {
        business->scale_barcodes.enabled = true;
        business->scale_barcodes.rules = {ScaleRule{}};
        till->setBusiness(business, businesses.businessIdText());
    }
    QElapsedTimer loading;
    loading.start();
    till->shift()->setOpeningCash(QStringLiteral("1000"));
    till->shift()->submitOpen();
    if (!QTest::qWaitFor([&] { return !e2e.item(QStringLiteral("shiftGate")); }, 20000)) {
        std::fprintf(stderr, "bench_key_to_paint: the shift did not open\n");
        return 1;
    }
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return 1;
    // The first pull brings the whole catalogue into the till's database:
    // done when the last product scans.
    bool loaded = false;
    while (!loaded && loading.elapsed() < 600000) {
        till->scan(barcodeOf(products - 1));
        loaded = QTest::qWaitFor([&] { return till->cart()->count() > 0; }, 1000);
    }
    const double loadSeconds = loading.elapsed() / 1000.0;
    const double residentAfterLoad = statusMb("VmRSS:");
    till->clearCart();
    till->search()->clearSearch();
    till->setLookupDelay(0);

    // Scans: thirteen digits and Enter, until the last product sells.
    QList<double> scans;
    for (int round = 0; round < 30; ++round) {
        till->search()->clearSearch();
        e2e.item(QStringLiteral("tillSearchField"))->forceActiveFocus();
        const int before = till->cart()->itemCount();
        const QString code = barcodeOf((round * 7919) % products);
        e2e.type(code);
        QElapsedTimer start;
        start.start();
        e2e.press(Qt::Key_Return);
        const double ms = toPaint(window, start, [&] { return till->cart()->itemCount() == before + 1; });
        if (ms < 0) {
            std::fprintf(stderr, "bench_key_to_paint: the scan of %s added nothing (search \"%s\", focus %s)\n",
                         qPrintable(code), qPrintable(till->search()->searchText()),
                         e2e.focused() ? qPrintable(e2e.focused()->objectName()) : "none");
            QTest::qWait(2000);
            continue;
        }
        scans.append(ms);
        if (till->cart()->count() > 20)
            till->clearCart();
    }

    // A letter typed into the search: "bench product 1" then "2".
    QList<double> letters;
    for (int round = 0; round < 30; ++round) {
        till->search()->clearSearch();
        QTest::qWait(50);
        e2e.item(QStringLiteral("tillSearchField"))->forceActiveFocus();
        e2e.type(QStringLiteral("product 1"));
        if (!QTest::qWaitFor([&] { return !till->search()->lookupLoading(); }, 10000))
            continue;
        QTest::qWait(30);
        QElapsedTimer start;
        start.start();
        e2e.type(QString::number(round % 10));
        const double ms = toPaint(window, start, [&] { return !till->search()->lookupLoading(); });
        if (ms >= 0)
            letters.append(ms);
    }

    // The floor: a frame of the same window with nothing changed.
    QList<double> frames;
    for (int round = 0; round < 30; ++round) {
        QTest::qWait(30);
        QElapsedTimer start;
        start.start();
        const double ms = toPaint(window, start, [] { return true; });
        if (ms >= 0)
            frames.append(ms);
    }

    // A minute of selling: three scans and a charge, again and again.
    int sales = 0;
    QObject::connect(till, &TillModel::saleCompleted, [&sales] { ++sales; });
    QElapsedTimer selling;
    selling.start();
    for (int round = 0; selling.elapsed() < sellingSeconds * 1000; ++round) {
        till->clearCart();
        for (int line = 0; line < 3; ++line) {
            const int before = till->cart()->itemCount();
            till->scan(barcodeOf((round * 3 + line) * 7919 % products));
            if (!QTest::qWaitFor([&] { return till->cart()->itemCount() > before; }, 2000))
                std::fprintf(stderr, "bench_key_to_paint: a scan while selling added nothing\n");
        }
        const int sold = sales;
        till->charge();
        if (!QTest::qWaitFor([&] { return sales > sold; }, 5000)) {
            std::fprintf(stderr, "bench_key_to_paint: a charge saved no sale\n");
            break;
        }
    }
    const double residentAfterSelling = statusMb("VmRSS:");
    const double peak = statusMb("VmHWM:");
    const double residentTrimmed = residentAfterTrim();
    const double anonymous = statusMb("RssAnon:");
    const double files = statusMb("RssFile:") + statusMb("RssShmem:");

    std::printf("%-52s %d products, %lld scans, %lld letters\n", "key to paint on the real window:", products,
                qlonglong(scans.size()), qlonglong(letters.size()));
    std::printf("%-52s %8.1f s\n", "shift opened to the last product scanning", loadSeconds);
    std::printf("%-52s %8.0f MB at the start, %.0f MB once loaded\n", "resident memory of the terminal", residentAtStart,
                residentAfterLoad);
    std::printf("%-52s %8.0f MB (%d sales in %d s), peak %.0f MB, %.0f MB with the heap's free pages given back\n",
                "resident memory after selling", residentAfterSelling, sales, sellingSeconds, peak, residentTrimmed);
    std::printf("%-52s %8.0f MB the process's own, %.0f MB mapped files (libraries, fonts, caches)\n", "of which",
                anonymous, files);
    std::printf("%-52s %8.1f ms median\n", "floor: a frame with nothing changed", median(frames));
    std::printf("%-52s %8.1f ms median, %8.1f ms worst\n", "scan Enter to its cart line painted", median(scans),
                scans.isEmpty() ? 0 : *std::max_element(scans.cbegin(), scans.cend()));
    std::printf("%-52s %8.1f ms median, %8.1f ms worst\n", "typed letter to its result tiles painted", median(letters),
                letters.isEmpty() ? 0 : *std::max_element(letters.cbegin(), letters.cend()));
    return 0;
}
