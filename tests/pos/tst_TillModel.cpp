#include "TillFixture.h"
#include "support/TsCatalogue.h"
#include "platform/Clock.h"
#include "records/Error.h"
#include "records/ListHelpers.h"
#include "shell/Tone.h"
#include "support/FakeReceiptPrinter.h"
#include "support/StubShopStore.h"

#include <QCoroSignal>
#include <QJsonArray>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Holds the operations it is told to hold until released.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // One emission resumes every coroutine waiting at that moment. Nothing is remembered, so an
    // operation that starts waiting afterwards needs another emission.
    void released();
};

// A store with a few products in memory whose lookups and sales can be held
// back, as a slow server would.
class SlowStore : public StubShopStore
{
public:
    QList<Product> products;
    Gate gate;
    bool holdLookups = false;
    bool holdSales = false;
    bool failLookups = false;
    bool serverNumbers = false; // sales come back numbered, as from the server
    // Counts calls that have started, held ones included, so a test can wait on it to know a
    // lookup has reached the gate before releasing it.
    int lookups = 0;
    int sales = 0;

    bool pages = false; // answers a page at a time, by category when asked, as the real stores do
    QStringList categoryNames; // the business's categories; none: not asked for
    QCoro::Task<Page<Product>> listProducts(ListQuery query) override
    {
        if (!pages)
            co_return Page<Product>{products, {}};
        QList<Product> rows = products;
        const QString category = query.filters.value(QStringLiteral("category")).toString();
        if (!category.isEmpty())
            rows.removeIf([&category](const Product &p) { return p.category != category; });
        co_return Page<Product>{rows.mid(0, query.pageSize), {}};
    }
    QCoro::Task<Page<Category>> listCategories(ListQuery) override
    {
        if (categoryNames.isEmpty())
            throw Error(QStringLiteral("not used"));
        Page<Category> page;
        for (const QString &name : std::as_const(categoryNames))
            page.rows.append(Category{name.toLower(), name});
        co_return page;
    }
    QCoro::Task<QList<Product>> lookupProducts(QString text, LookupOptions options) override
    {
        ++lookups;
        if (holdLookups)
            co_await qCoro(&gate, &Gate::released);
        if (failLookups)
            throw Error(QStringLiteral("The server did not answer in time"));
        co_return lookupRows<Product>(
            products, text, [](const Product &p) { return p.name; }, [](const Product &p) { return p.name; }, options.limit);
    }
    QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) override
    {
        for (const Product &product : std::as_const(products)) {
            if (product.barcode == barcode)
                co_return product;
        }
        co_return std::nullopt;
    }
    QCoro::Task<Sale> createSale(SaleInput input) override
    {
        ++sales;
        if (holdSales)
            co_await qCoro(&gate, &Gate::released);
        Sale sale;
        sale.id = sale.client_local_id = QStringLiteral("sale-%1").arg(sales);
        if (serverNumbers)
            sale.id = *(sale.server_id = QString::number(4800 + sales));
        sale.total = QStringLiteral("1.00");
        Q_UNUSED(input);
        co_return sale;
    }
    QCoro::Task<std::optional<Shift>> currentShift() override { throw NeedsConnectionError(); }

    Product add(const QString &name, const QString &barcode = {}, const QString &category = {})
    {
        Product product;
        // The id follows the list's length, so the first product is prod-1. Ids stay unique as
        // long as products are only appended. Add products before opening the till, as the tests
        // here do, so that its first load finds them.
        product.id = product.client_local_id = QStringLiteral("prod-%1").arg(products.size() + 1);
        product.name = name;
        product.category = category;
        product.price = QStringLiteral("10.00");
        product.barcode = barcode;
        products.append(product);
        return product;
    }
};

// Collects the key hint of each tile in row order, so one comparison checks the number of tiles,
// their order and their digits together.
QStringList hints(const ProductTileModel &tiles)
{
    QStringList list;
    for (int row = 0; row < tiles.rowCount(); ++row)
        list << tiles.data(tiles.index(row), ProductTileModel::KeyHintRole).toString();
    return list;
}

} // namespace

// The till's cart, search, payment and charge rules over a real local store.
class tst_TillModel : public QObject
{
    Q_OBJECT


private Q_SLOTS:
    void initTestCase() { testing::installEnglishPlurals(); }

    void scanningAddsOneLinePerProduct()
    {
        TillFixture f;
        const Product sugar = f.product("Kabras Sugar 1kg", "150.00", 10, {{"barcode", "6001234567890"}});
        TillModel &till = f.open();
        f.type("6001234567890");
        till.search()->submitSearch();
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.search()->searchText(), QString());
        f.type(" 6001234567890 ");
        till.search()->submitSearch();
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.cart()->lines().first().milli, qint64(2000));
        QCOMPARE(till.cart()->lines().first().product_id, sugar.id);
        QCOMPARE(till.cart()->itemCountText(), QStringLiteral("2 items"));
        QCOMPARE(till.checkout()->totalText(), QStringLiteral("KES 300.00"));
    }

    void enterFindsABarcodeThenTheSingleResult_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lines");
        QTest::newRow("one-character barcode") << "7" << 1;
        QTest::newRow("one character, no barcode") << "m" << 0;
        QTest::newRow("a name with one match") << "sugar" << 1;
        QTest::newRow("a name with two matches") << "milk" << 0;
        QTest::newRow("nothing") << "   " << 0;
    }
    void enterFindsABarcodeThenTheSingleResult()
    {
        QFETCH(QString, typed);
        QFETCH(int, lines);
        TillFixture f;
        f.product("Brookside Milk 500ml", "60.00");
        f.product("Daima Milk 1L", "120.00");
        f.product("Mumias Sugar 2kg", "290.00");
        f.product("Matches", "5.00", 10, {{"barcode", "7"}});
        TillModel &till = f.open();
        f.type(typed);
        f.settleSearch();
        till.search()->submitSearch();
        QCOMPARE(till.cart()->count(), lines);
        // What was not added stays for the cashier to change.
        QCOMPARE(till.search()->searchText(), lines > 0 ? QString() : typed);
    }

    void topTenAnswerTheDigitKeys()
    {
        TillFixture f;
        for (int i = 1; i <= 12; ++i)
            f.product(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), "10.00");
        TillModel &till = f.open();
        QCOMPARE(hints(*till.search()->topTiles()), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
        QCOMPARE(hints(*till.search()->moreTiles()), QStringList({"", ""}));
        QCOMPARE(till.search()->shownText(), QStringLiteral("10 of 12"));
        QCOMPARE(till.search()->sectionTitle(), QStringLiteral("Top products"));

        // In a text field the digits are typing.
        QVERIFY(!till.handleKey(Qt::Key_0, Qt::NoModifier, "0", true));
        QCOMPARE(till.cart()->count(), 0);
        QVERIFY(till.handleKey(Qt::Key_0, Qt::NoModifier, "0", false));
        QCOMPARE(till.cart()->lines().first().name, QStringLiteral("Item 10"));
        QVERIFY(till.handleKey(Qt::Key_3, Qt::KeypadModifier, "3", false));
        QVERIFY(till.handleKey(Qt::Key_unknown, Qt::NoModifier, "3", false));
        QCOMPARE(till.cart()->lines().at(1).name, QStringLiteral("Item 03"));
        QCOMPARE(till.cart()->lines().at(1).milli, qint64(2000));
        QCOMPARE(till.search()->topTiles()->data(till.search()->topTiles()->index(2), ProductTileModel::CartQuantityRole).toInt(), 2);
        QCOMPARE(till.search()->topTiles()->data(till.search()->topTiles()->index(2), ProductTileModel::AccessibleNameRole).toString(),
                 QStringLiteral("Add Item 03, 2 in cart"));
    }

    void categoriesFilterTheTiles()
    {
        TillFixture f;
        f.product("Milk", "60.00", 5, {{"category", " Dairy "}});
        f.product("Sugar", "150.00", 5, {{"category", "Groceries"}});
        f.product("Yoghurt", "80.00", 5, {{"category", "Dairy"}});
        f.product("Salt", "30.00", 5, {{"category", "beverages"}});
        f.product("Hidden", "30.00", 5, {{"category", "Zzz"}, {"is_active", false}});
        TillModel &till = f.open();
        // Every category the business has, one with nothing to sell too.
        QCOMPARE(till.search()->categories(), QStringList({"beverages", "Dairy", "Groceries", "Zzz"}));
        till.search()->setSelectedCategory("Dairy");
        QCOMPARE(till.search()->topTiles()->count(), 2);
        QCOMPARE(till.search()->sectionTitle(), QStringLiteral("Dairy"));
        till.search()->setSelectedCategory({});
        QCOMPARE(till.search()->topTiles()->count(), 4);
    }

    void searchShowsResultsAndItsMessages()
    {
        TillFixture f;
        for (const char *name : {"Brookside Milk", "Daima Milk", "Sugar"})
            f.product(name, "10.00");
        TillModel &till = f.open();
        f.type("milk");
        QVERIFY(till.search()->lookupLoading());
        QCOMPARE(till.search()->emptyTitle(), QStringLiteral("Searching…"));
        f.settleSearch();
        QCOMPARE(till.search()->sectionTitle(), QStringLiteral("Results"));
        QCOMPARE(till.search()->shownText(), QStringLiteral("2 of 2"));
        f.type("x");
        f.settleSearch();
        QCOMPARE(till.search()->topTiles()->count(), 0);
        QCOMPARE(till.search()->emptyTitle(), QStringLiteral("No products match"));
        QCOMPARE(till.search()->emptyHint(), QStringLiteral("Try another name, barcode or category."));

        SlowStore slow;
        slow.add("Milk");
        slow.failLookups = true;
        TillModel &failing = f.open(&slow);
        f.type("mi");
        f.settleSearch();
        QCOMPARE(failing.search()->emptyTitle(), QStringLiteral("Search failed"));
        QCOMPARE(failing.search()->emptyHint(), QStringLiteral("Check the connection and try again."));
    }

    void anotherBusinessLooksTheSearchUpAgain()
    {
        TillFixture f;
        SlowStore slow;
        slow.add("Milk");
        slow.add("Maziwa Lala");
        TillModel &till = f.open(&slow);
        f.type("ma");
        f.settleSearch();
        QCOMPARE(slow.lookups, 1);
        Business other;
        other.id = QStringLiteral("b2");
        other.name = QStringLiteral("Duka la Pili");
        till.setBusiness(other, other.id);
        // The answer was the last shop's: the text is asked for again.
        QTRY_VERIFY(!till.search()->lookupLoading());
        QCOMPARE(slow.lookups, 2);
        QCOMPARE(till.search()->sectionTitle(), QStringLiteral("Results"));
        QCOMPARE(till.search()->topTiles()->count(), 1);
    }

    void aScanWhileASearchIsOnItsWayAddsOneLine()
    {
        TillFixture f;
        SlowStore slow;
        slow.add("Kabras Sugar 1kg", "6001234567890");
        slow.add("Kabras Sugar 2kg", "6001234567891");
        slow.holdLookups = true;
        TillModel &till = f.open(&slow);
        f.type("60");
        QTRY_COMPARE(slow.lookups, 1); // asked, and held
        f.type("01234567890");
        till.search()->submitSearch();
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.cart()->lines().first().milli, qint64(1000));
        QCOMPARE(till.search()->searchText(), QString());
        slow.holdLookups = false;
        Q_EMIT slow.gate.released();
        QTest::qWait(20);
        // The late answer belongs to a text that is gone.
        QVERIFY(!till.search()->lookupActive());
        QCOMPARE(till.search()->sectionTitle(), QStringLiteral("Top products"));
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.cart()->itemCount(), 1);
    }

    void paymentRules_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<QString>("due"); // "" when no amount counts
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("warning");
        const QString short997 = "Split is short by KES 9.97. Add another payment method or raise an amount.";
        QTest::newRow("nothing entered") << QStringList{""} << true << "" << "" << "";
        QTest::newRow("change") << QStringList{"100"} << true << "Change KES 40.03" << "" << "";
        QTest::newRow("short") << QStringList{"50"} << false << "Due KES 9.97" << "" << short997;
        QTest::newRow("within a hundredth of a cent") << QStringList{"59.9699"} << true << "Change KES 0.00" << "" << "";
        QTest::newRow("split within it") << QStringList{"50", "9.9699"} << true << "Change KES 0.00" << "Covered" << "";
        QTest::newRow("just outside it") << QStringList{"59.9698"} << false << "Due KES 0.00" << ""
                                         << "Split is short by KES 0.00. Add another payment method or raise an amount.";
        QTest::newRow("thousands separator counts 0") << QStringList{"1,000"} << true << "" << "" << "";
        QTest::newRow("split covered") << QStringList{"50", "9.97"} << true << "Change KES 0.00" << "Covered" << "";
        QTest::newRow("split short") << QStringList{"50", "5"} << false << "Due KES 4.97" << "KES 4.97 left"
                                     << "Split is short by KES 4.97. Add another payment method or raise an amount.";
        QTest::newRow("split with change") << QStringList{"50", "20"} << true << "Change KES 10.03" << "Change KES 10.03" << "";
        QTest::newRow("split, nothing entered") << QStringList{"", ""} << true << "" << "KES 59.97 left" << "";
    }
    void paymentRules()
    {
        QFETCH(QStringList, amounts);
        QFETCH(bool, covered);
        QFETCH(QString, due);
        QFETCH(QString, pill);
        QFETCH(QString, warning);
        TillFixture f;
        f.product("Tea", "19.99");
        TillModel &till = f.open();
        for (int i = 0; i < 3; ++i)
            till.search()->addByKeyHint(1);
        QCOMPARE(till.checkout()->chargeText(), QStringLiteral("Charge KES 59.97"));
        PaymentRows &rows = *till.payments();
        for (int i = 1; i < amounts.size(); ++i)
            rows.addRow();
        for (int i = 0; i < amounts.size(); ++i)
            rows.setAmount(i, amounts.at(i));
        QCOMPARE(rows.covered(), covered);
        QCOMPARE(till.checkout()->canCharge(), covered);
        QCOMPARE(till.checkout()->dueVisible() ? till.checkout()->dueLabel() + ' ' + till.checkout()->dueText() : QString(), due);
        QCOMPARE(rows.pillText(), pill);
        // The colours follow what is said, never the words.
        if (!pill.isEmpty())
            QCOMPARE(rows.pillTone(), pill.endsWith(QLatin1String("left")) ? Tone::Warning : Tone::Success);
        if (!due.isEmpty())
            QCOMPARE(till.checkout()->dueTone(), due.startsWith(QLatin1String("Due")) ? Tone::Error : Tone::Success);
        QCOMPARE(rows.warning(), warning);
        QCOMPARE(rows.title(), amounts.size() > 1 ? QStringLiteral("Split payment") : QStringLiteral("Payment"));
    }

    void addingAPaymentMethodPrefillsWhatIsLeft()
    {
        TillFixture f;
        f.product("Tea", "19.99");
        TillModel &till = f.open();
        for (int i = 0; i < 3; ++i)
            till.search()->addByKeyHint(1);
        PaymentRows &rows = *till.payments();
        rows.setAmount(0, "50");
        QVERIFY(!till.checkout()->canCharge());
        QVERIFY(till.handleKey(Qt::Key_F8, Qt::NoModifier, {}, true));
        QCOMPARE(rows.rows().at(1).method, QStringLiteral("mpesa"));
        QCOMPARE(rows.rows().at(1).amount, QStringLiteral("9.97"));
        QCOMPARE(rows.warning(), QString());
        QVERIFY(till.checkout()->canCharge());
        // Covered: the next row starts empty; without a cash row it takes cash.
        rows.setMethod(0, "mpesa");
        rows.addRow();
        QCOMPARE(rows.rows().at(2).method, QStringLiteral("cash"));
        QCOMPARE(rows.rows().at(2).amount, QString());
        rows.removeRow(2);
        rows.removeRow(1);
        rows.removeRow(0);
        QCOMPARE(rows.count(), 1);
        QVERIFY(till.handleKey(Qt::Key_F4, Qt::NoModifier, {}, true));
        QCOMPARE(rows.rows().at(0).method, QStringLiteral("cash"));
        QVERIFY(till.handleKey(Qt::Key_F5, Qt::NoModifier, {}, false));
        QCOMPARE(rows.rows().at(0).method, QStringLiteral("mpesa"));
    }

    void aSaleWithoutAmountsIsPaidInFullByTheFirstMethod()
    {
        TillFixture f;
        const Product tea = f.product("Tea", "19.99", 10);
        TillModel &till = f.open();
        for (int i = 0; i < 3; ++i)
            till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QVERIFY2(till.errorText().isEmpty(), qPrintable(till.errorText()));
        const QJsonObject sent = f.queuedSale();
        QCOMPARE(sent.value("payments").toArray(),
                 QJsonArray({QJsonObject{{"method", "cash"}, {"amount", "59.97"}}}));
        const Sale sale = *till.lastSale();
        QCOMPARE(sale.payment_method, QStringLiteral("cash"));
        QVERIFY(sale.payments.isEmpty());
        QVERIFY(sale.client_local_id.startsWith("sale-"));
        const ReceiptData receipt = *till.receipt();
        QCOMPARE(receipt.number, sale.client_local_id); // not synced yet
        QVERIFY(receipt.tenders.isEmpty());
        QCOMPARE(receipt.paymentMethod, QStringLiteral("cash"));
        QCOMPARE(receipt.change, 0.0);
        QCOMPARE(receipt.total, 3 * 19.99);
        QCOMPARE(receipt.businessName, QStringLiteral("Duka la Mama"));
        QCOMPARE(receipt.cashier, QStringLiteral("Amina Wanjiku"));
        QCOMPARE(till.lastSaleLine(), QStringLiteral("Receipt %1 · Walk-in").arg(sale.client_local_id));
        QCOMPARE(till.lastSaleTotal(), QStringLiteral("KES 59.97"));
        QVERIFY(till.lastSaleVisible());
        QCOMPARE(till.cart()->count(), 0);
        QCOMPARE(till.checkout()->chargeText(), QStringLiteral("Charge"));
        // The tiles follow the stock.
        QTRY_COMPARE(till.search()->products().first().stock_qty, 7.0);
        QCOMPARE(f.stockOf(tea.client_local_id), 7.0);
        QCOMPARE(till.search()->topTiles()->data(till.search()->topTiles()->index(0), ProductTileModel::StockTextRole).toString(),
                 QStringLiteral("In stock · 7 pcs"));
        // Adding the next product closes the panel.
        till.search()->addByKeyHint(1);
        QVERIFY(!till.lastSaleVisible());
    }

    // The panel shows nothing of KRA until a sync brings the service's word,
    // then says it as the store keeps it.
    void theLastSalePanelTakesKrasWordFromTheStore()
    {
        TillFixture f;
        f.product("Tea", "19.99", 10);
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QVERIFY(till.lastSaleVisible());
        QVERIFY(till.lastSaleKra().value("text").toString().isEmpty());
        run(till.rereadLastSale());
        QVERIFY(till.lastSaleKra().value("text").toString().isEmpty());

        f.bridge.execute(f.address, "UPDATE sales SET server_id = 'srv-1', etims_json = $1 WHERE client_local_id = $2",
            {R"({"state":"signed","invoice_number":7})", till.lastSale()->client_local_id});
        QSignalSpy changed(&till, &TillModel::lastSaleChanged);
        run(till.rereadLastSale());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(till.lastSaleKra().value("text").toString(), QStringLiteral("Signed by KRA"));
        QCOMPARE(till.lastSale()->etims.invoice_number, 7);
        run(till.rereadLastSale()); // nothing new: no repaint
        QCOMPARE(changed.size(), 1);
    }

    void aSaleTheServerNumberedShowsThatNumberOnThePanelAndTheReceipt()
    {
        TillFixture f;
        SlowStore slow;
        slow.add("Milk");
        slow.serverNumbers = true;
        TillModel &till = f.open(&slow);
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(till.receipt()->number, QStringLiteral("4801"));
        QCOMPARE(till.lastSaleLine(), QStringLiteral("Receipt 4801 · Walk-in"));
    }

    void aSaleSendsOnlyAmountsAboveZero()
    {
        TillFixture f;
        f.product("Tea", "19.99", 10);
        TillModel &till = f.open();
        for (int i = 0; i < 3; ++i)
            till.search()->addByKeyHint(1);
        PaymentRows &rows = *till.payments();
        rows.setAmount(0, "100");
        rows.addRow();
        rows.setAmount(1, "0");
        QCOMPARE(till.checkout()->dueLabel() + ' ' + till.checkout()->dueText(), QStringLiteral("Change KES 40.03"));
        QVERIFY(till.handleKey(Qt::Key_Return, Qt::ControlModifier, {}, true));
        QTRY_VERIFY(till.lastSale().has_value());
        QCOMPARE(f.queuedSale().value("payments").toArray(), QJsonArray({QJsonObject{{"method", "cash"}, {"amount", "100"}}}));
        const ReceiptData receipt = *till.receipt();
        QCOMPARE(receipt.tenders.size(), 1);
        QCOMPARE(receipt.tenders.first().amount, 100.0);
        QCOMPARE(QString::number(receipt.change, 'f', 2), QStringLiteral("40.03"));
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.rows().first().amount, QString());
    }

    void theCustomerGoesWithTheSaleAndStays()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.setCustomer(QVariantMap{{"id", "77"}, {"server_id", "77"}, {"client_local_id", "cust-1"}, {"name", "Wanjiru"}});
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(f.queuedSale().value("customer_id").toString(), QStringLiteral("77"));
        QCOMPARE(till.lastSale()->customer_name, QStringLiteral("Wanjiru"));
        QCOMPARE(till.receipt()->customer, QStringLiteral("Wanjiru"));
        QVERIFY(till.lastSaleLine().endsWith(QStringLiteral(" · Wanjiru")));
        till.clearCart();
        QCOMPARE(till.customer().toMap().value("name").toString(), QStringLiteral("Wanjiru"));
        // A customer made on this till has no server id yet.
        till.setCustomer(QVariantMap{{"id", "cust-2"}, {"server_id", QVariant()}, {"name", "Otieno"}});
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(f.queuedSale(1).value("customer_id").toString(), QStringLiteral("cust-2"));
    }

    void aFailedChargeKeepsEverything()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        till.payments()->setAmount(0, "50");
        till.setCustomer(QVariantMap{{"id", "77"}, {"name", "Wanjiru"}});
        f.session.setCurrentBusinessId(std::nullopt);
        run(till.chargeNow());
        QCOMPARE(till.errorText(), QStringLiteral("Choose a business first."));
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.payments()->rows().first().amount, QStringLiteral("50"));
        QVERIFY(till.customer().isValid());
        QVERIFY(!till.lastSale());
        QVERIFY(!till.checkout()->charging());
        QVERIFY(till.checkout()->canCharge());
        f.session.setCurrentBusinessId(QStringLiteral("b1"));
        run(till.chargeNow());
        QCOMPARE(till.errorText(), QString());
        QVERIFY(till.lastSale());
    }

    void aSecondChargeWhileTheFirstRunsDoesNothing()
    {
        TillFixture f;
        SlowStore slow;
        slow.add("Tea");
        slow.holdSales = true;
        TillModel &till = f.open(&slow);
        till.search()->addByKeyHint(1);
        QVERIFY(till.handleKey(Qt::Key_F9, Qt::NoModifier, {}, false));
        QVERIFY(till.checkout()->charging());
        QCOMPARE(till.checkout()->chargeText(), QStringLiteral("Charging…"));
        QVERIFY(!till.checkout()->canCharge());
        till.handleKey(Qt::Key_F9, Qt::NoModifier, {}, false);
        till.charge();
        QCOMPARE(slow.sales, 1);
        Q_EMIT slow.gate.released();
        QTRY_VERIFY(!till.checkout()->charging());
        QCOMPARE(slow.sales, 1);
        QCOMPARE(till.cart()->count(), 0);
        till.handleKey(Qt::Key_F9, Qt::NoModifier, {}, false); // nothing left to charge
        QCOMPARE(slow.sales, 1);
    }

    void categoriesCoverTheWholeCatalogue()
    {
        TillFixture f;
        SlowStore slow;
        slow.pages = true;
        // More products than the till's first page; the dairy ones all past it.
        for (int i = 0; i < TillSearch::kPageSize + 5; ++i)
            slow.add(QStringLiteral("Snack %1").arg(i, 3, 10, QLatin1Char('0')), {}, QStringLiteral("Snacks"));
        slow.add("Yoghurt 250ml", {}, "Dairy");
        slow.add("Maziwa 500ml", {}, "Dairy");
        slow.categoryNames = {"Snacks", "Dairy", "Household"};
        TillModel &till = f.open(&slow);
        QCOMPARE(till.search()->products().size(), TillSearch::kPageSize);
        // Every category of the business, those without a loaded product too, in order.
        QTRY_COMPARE(till.search()->categories(), QStringList({"Dairy", "Household", "Snacks"}));
        till.search()->setSelectedCategory(QStringLiteral("Dairy"));
        QTRY_COMPARE(till.search()->topTiles()->count(), 2);
        QCOMPARE(till.search()->topTiles()->product(0).name, QStringLiteral("Yoghurt 250ml"));
        QVERIFY(till.search()->addByKeyHint(2));
        QCOMPARE(till.cart()->lines().first().name, QStringLiteral("Maziwa 500ml"));
        // Back to every product: the loaded page again.
        till.search()->setSelectedCategory({});
        QCOMPARE(till.search()->topTiles()->product(0).name, QStringLiteral("Snack 000"));
        till.search()->setSelectedCategory(QStringLiteral("Household"));
        QTRY_COMPARE(till.search()->topTiles()->count(), 0);
    }

    // A new till's first synchronisation: tiles appear as the first pages of
    // the catalogue land, not only once the whole of it is in.
    void tilesFillAsTheCatalogueArrives()
    {
        TillFixture f;
        SlowStore slow;
        slow.pages = true;
        TillModel &till = f.open(&slow);
        QCOMPARE(till.search()->topTiles()->count(), 0);
        slow.add("Kabras Sugar 1kg");
        slow.add("Brookside Milk 500ml");
        Q_EMIT slow.catalogueArriving(2, 100041);
        QTRY_COMPARE(till.search()->products().size(), 2);
        QCOMPARE(till.search()->topTiles()->product(0).name, QStringLiteral("Kabras Sugar 1kg"));
    }

    void bestSellersLeadTheDigitKeys()
    {
        TillFixture f;
        QHash<QString, QString> id;
        for (const char *name : {"Apple", "Bread", "Chai", "Dates", "Eggs", "Flour", "Ghee", "Honey", "Irio", "Jam", "Kale", "Lemon"})
            id.insert(QString::fromLatin1(name), f.product(QString::fromLatin1(name), "10.00", 50).id);
        TillModel &till = f.open();
        const auto leading = [&till](int count) {
            QStringList names;
            for (int row = 0; row < count && row < till.search()->topTiles()->count(); ++row)
                names << till.search()->topTiles()->product(row).name;
            return names;
        };
        // No sales yet: by name.
        QCOMPARE(leading(3), QStringList({"Apple", "Bread", "Chai"}));

        // Lemon sold most, but forty days ago: it no longer counts.
        {
            FixedClock longAgo(QDateTime::currentDateTimeUtc().addDays(-40));
            Clock::setInstance(&longAgo);
            for (int i = 0; i < 5; ++i)
                till.search()->addTile(id.value("Lemon"));
            run(till.chargeNow());
            Clock::setInstance(nullptr);
        }
        for (int i = 0; i < 3; ++i)
            till.search()->addTile(id.value("Kale"));
        till.search()->addTile(id.value("Chai"));
        run(till.chargeNow());
        QTRY_COMPARE(leading(4), QStringList({"Kale", "Chai", "Apple", "Bread"}));
        // The digit keys follow.
        QVERIFY(till.search()->addByKeyHint(1));
        QCOMPARE(till.cart()->lines().last().name, QStringLiteral("Kale"));
        QCOMPARE(till.search()->topTiles()->count(), TillSearch::kTopTiles);
    }

    void scansDuringAChargeStayForTheNextSale()
    {
        TillFixture f;
        SlowStore slow;
        slow.add("Tea", "1111");
        slow.add("Milk", "2222");
        slow.holdSales = true;
        TillModel &till = f.open(&slow);
        till.scan(QStringLiteral("1111"));
        QTRY_COMPARE(till.cart()->count(), 1);
        till.charge();
        QVERIFY(till.checkout()->charging());
        // The next customer's goods, and one more tea, while the service answers.
        till.scan(QStringLiteral("2222"));
        till.scan(QStringLiteral("1111"));
        QTRY_COMPARE(till.cart()->itemCount(), 3);
        Q_EMIT slow.gate.released();
        QTRY_VERIFY(!till.checkout()->charging());
        QVERIFY(till.lastSale().has_value());
        QCOMPARE(till.cart()->count(), 2);
        QCOMPARE(till.cart()->itemCount(), 2);
        QCOMPARE(till.cart()->lines().at(0).name, QStringLiteral("Tea"));
        QCOMPARE(till.cart()->lines().at(0).milli, qint64(1000));
        QCOMPARE(till.cart()->lines().at(1).name, QStringLiteral("Milk"));
    }

    void receiptsPrintOnceBySetting()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        QVERIFY(till.printing()->autoPrint()); // no value is on
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(f.printer->printed().size(), 0); // 50 ms later
        QTRY_COMPARE(f.printer->printed().size(), 1);
        QTest::qWait(100);
        QCOMPARE(f.printer->printed().size(), 1);
        QCOMPARE(till.printing()->printButtonText(), QStringLiteral("Print again"));
        till.printing()->printReceipt();
        QCOMPARE(f.printer->printed().size(), 2);

        till.printing()->setAutoPrint(false);
        QCOMPARE(f.settings.value(TillPrinting::kAutoPrintKey).value_or(QString()), QStringLiteral("off"));
        QCOMPARE(till.printing()->printButtonText(), QStringLiteral("Print receipt"));
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QTest::qWait(100);
        QCOMPARE(f.printer->printed().size(), 2);
        // Switching it on later does not print what was made while it was off.
        till.printing()->setAutoPrint(true);
        QTest::qWait(100);
        QCOMPARE(f.printer->printed().size(), 2);
        till.printing()->printReceipt();
        QCOMPARE(f.printer->printed().size(), 3);
        QCOMPARE(f.printer->printed().last().number, till.lastSale()->client_local_id);
    }

    void anotherSaleBeforeThePrintReplacesIt()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QTRY_COMPARE(f.printer->printed().size(), 1);
        QTest::qWait(100);
        QCOMPARE(f.printer->printed().size(), 1);
        QCOMPARE(f.printer->printed().first().number, till.lastSale()->client_local_id);
    }

    // The code is upper-cased and stripped of spaces as it is set, but is otherwise kept as typed
    // so the cashier can correct it. Nine or eleven characters, or a hyphen among ten, block the
    // charge. An empty code is fine, and a cash row keeps what was typed without checking it.
    void mpesaCodeRules_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("canCharge");
        const QString why = "An M-Pesa code is ten letters and digits, such as SLK4H7Q2XP";
        QTest::newRow("empty") << "mpesa" << "" << "" << true;
        QTest::newRow("upper-cased") << "mpesa" << "slk4h7q2xp" << "SLK4H7Q2XP" << true;
        QTest::newRow("spaces dropped") << "mpesa" << " SLK4 H7Q2XP" << "SLK4H7Q2XP" << true;
        QTest::newRow("too short") << "mpesa" << "SLK4H7Q2X" << "SLK4H7Q2X" << false;
        QTest::newRow("too long") << "mpesa" << "SLK4H7Q2XPA" << "SLK4H7Q2XPA" << false;
        QTest::newRow("not letters or digits") << "mpesa" << "SLK4H7Q2-P" << "SLK4H7Q2-P" << false;
        QTest::newRow("cash row ignores it") << "cash" << "SLK4" << "SLK4" << true;
    }

    void mpesaCodeRules()
    {
        QFETCH(QString, method);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, canCharge);
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        PaymentRows &rows = *till.payments();
        rows.setMethod(0, method);
        rows.setReference(0, typed);
        QCOMPARE(rows.rows().at(0).reference, kept);
        QCOMPARE(till.checkout()->canCharge(), canCharge);
        const QString error = rows.data(rows.index(0), PaymentRows::ReferenceErrorRole).toString();
        QCOMPARE(error.isEmpty(), canCharge);
    }

    void anMpesaCodeTravelsWithThePaymentAndWarnsWhenSeenAgain()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        PaymentRows &rows = *till.payments();

        // No amount typed: the code still goes, with the whole total.
        till.search()->addByKeyHint(1);
        rows.setMethod(0, "mpesa");
        rows.setReference(0, "slk4h7q2xp");
        run(till.chargeNow());
        QVERIFY2(till.errorText().isEmpty(), qPrintable(till.errorText()));
        QCOMPARE(f.queuedSale().value("payments").toArray(),
                 QJsonArray({QJsonObject{{"method", "mpesa"}, {"amount", "20.00"}, {"reference", "SLK4H7Q2XP"}}}));
        const Sale first = *till.lastSale();
        QCOMPARE(first.payments.value(0).reference, "SLK4H7Q2XP");
        const QList<QVariantMap> kept = f.sql("SELECT payments_json FROM sales WHERE client_local_id = $1", {first.client_local_id});
        QVERIFY(kept.value(0).value("payments_json").toString().contains("\"reference\":\"SLK4H7Q2XP\""));
        QCOMPARE(till.receipt()->tenders.value(0).reference, "SLK4H7Q2XP");
        QVERIFY(layoutReceipt(*till.receipt()).texts().contains("M-Pesa code SLK4H7Q2XP"));
        QVERIFY(escpos::receipt(*till.receipt(), {}).contains("  M-Pesa code SLK4H7Q2XP\n"));
        QVERIFY(rows.rows().at(0).reference.isEmpty()); // the next sale starts clean

        // The same code on the next sale, in a split: warned, not blocked.
        till.search()->addByKeyHint(1);
        rows.setAmount(0, "5");
        rows.addRow();
        QCOMPARE(rows.rows().at(1).method, "mpesa");
        rows.setReference(1, "SLK4H7Q2XP");
        QTRY_COMPARE(rows.data(rows.index(1), PaymentRows::ReferenceWarningRole).toString(),
                     "This M-Pesa code was already used on sale " + first.client_local_id);
        QVERIFY(till.checkout()->canCharge());
        rows.setReference(1, "QWE4H7Q2XP"); // a new code clears it
        QCOMPARE(rows.data(rows.index(1), PaymentRows::ReferenceWarningRole).toString(), QString());
        QTest::qWait(50);
        QCOMPARE(rows.data(rows.index(1), PaymentRows::ReferenceWarningRole).toString(), QString());
        run(till.chargeNow());
        QCOMPARE(f.queuedSale(1).value("payments").toArray(),
                 QJsonArray({QJsonObject{{"method", "cash"}, {"amount", "5"}},
                             QJsonObject{{"method", "mpesa"}, {"amount", "15.00"}, {"reference", "QWE4H7Q2XP"}}}));
    }

    void aReceiptPrinterTakesTheSaleAndOpensTheDrawerForCash()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        FakeReceiptPrinter fake;
        f.settings.setValue(ReceiptPrinterSettings::kModeKey, "receipt");
        f.settings.setValue(ReceiptPrinterSettings::kHostKey, "127.0.0.1");
        f.settings.setValue(ReceiptPrinterSettings::kPortKey, QString::number(fake.port()));
        f.settings.setValue(ReceiptPrinterSettings::kDrawerKey, "on");
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        till.payments()->setAmount(0, "50");
        run(till.chargeNow());
        QTRY_COMPARE(fake.statusRequests(), 1);
        QCOMPARE(fake.bytes(), escpos::receipt(*till.receipt(), {48, true}));
        QVERIFY(fake.bytes().endsWith(escpos::drawerPulse()));
        QVERIFY(f.printer->printed().isEmpty()); // not the system printer
        QCOMPARE(till.printing()->printProblem(), QString());

        // A printer that is gone is told about; the sale stands.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost);
        const quint16 port = gone.serverPort();
        gone.close();
        f.settings.setValue(ReceiptPrinterSettings::kPortKey, QString::number(port));
        till.printing()->printReceipt();
        QTRY_COMPARE(till.printing()->printProblem(), kPrinterNotAnswering);
        QVERIFY(till.lastSaleVisible());
        QCOMPARE(f.sql("SELECT id FROM outbox WHERE entity = 'sale'").size(), 1);
        // Back to the system printer: the dialog's place takes it again.
        f.settings.setValue(ReceiptPrinterSettings::kModeKey, "system");
        till.printing()->printReceipt();
        QCOMPARE(f.printer->printed().size(), 1);
        QCOMPARE(till.printing()->printProblem(), QString());
    }

    // Ctrl+D with no sale: only a receipt printer with its drawer set pulses
    // it, only for those with the right, and the till's log keeps it.
    void theDrawerOpensWithNoSale_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<bool>("mayOpen");
        QTest::addColumn<QString>("error");
        QTest::newRow("opened") << "receipt" << true << true << QString();
        QTest::newRow("the system printer") << "system" << true << true
            << "Opening the drawer needs a receipt printer with its cash drawer set. Choose one in the printer settings.";
        QTest::newRow("no drawer set") << "receipt" << false << true
            << "Opening the drawer needs a receipt printer with its cash drawer set. Choose one in the printer settings.";
        QTest::newRow("no right") << "receipt" << true << false
            << "Your role cannot open the drawer without a sale. Ask a manager or the owner.";
    }
    void theDrawerOpensWithNoSale()
    {
        QFETCH(QString, mode);
        QFETCH(bool, drawer);
        QFETCH(bool, mayOpen);
        QFETCH(QString, error);
        TillFixture f;
        FakeReceiptPrinter fake;
        f.settings.setValue(ReceiptPrinterSettings::kModeKey, mode);
        f.settings.setValue(ReceiptPrinterSettings::kHostKey, "127.0.0.1");
        f.settings.setValue(ReceiptPrinterSettings::kPortKey, QString::number(fake.port()));
        f.settings.setValue(ReceiptPrinterSettings::kDrawerKey, drawer ? "on" : "off");
        f.store->setActor(LocalShopStore::Actor{"m-1", "Amina Wanjiku"});
        TillModel &till = f.open();
        till.setPermissionCheck([mayOpen](const QString &key) { return key != QLatin1String("openDrawer") || mayOpen; });
        QSignalSpy approval(&till, &TillModel::drawerApprovalRequested);
        QVERIFY(till.handleKey(Qt::Key_D, Qt::ControlModifier, {}, false));
        QCOMPARE(till.errorText(), error);
        QVERIFY(approval.isEmpty()); // nobody on duty to ask a manager for
        const QList<QVariantMap> log = f.sql("SELECT action, member_id FROM activity_log WHERE action = 'drawer_open'");
        if (error.isEmpty()) {
            QTRY_COMPARE(fake.statusRequests(), 1);
            QCOMPARE(fake.bytes(), escpos::drawerPulse());
            QCOMPARE(log.size(), 1);
            QCOMPARE(log.first().value("member_id").toString(), QStringLiteral("m-1"));
            QCOMPARE(f.sql("SELECT id FROM outbox WHERE entity = 'activity'").size(), 1);
            QVERIFY(f.sql("SELECT id FROM outbox WHERE entity = 'sale'").isEmpty());
        } else {
            QTest::qWait(50);
            QCOMPARE(fake.connections(), 0);
            QVERIFY(log.isEmpty());
        }
    }

    void keysThatEditTheCart()
    {
        TillFixture f;
        f.product("Milk", "60.00");
        f.product("Sugar", "150.00");
        TillModel &till = f.open();
        till.search()->addByKeyHint(1);
        till.search()->addByKeyHint(2);
        till.search()->addByKeyHint(2);
        CartModel &cart = *till.cart();
        QCOMPARE(cart.itemCountText(), QStringLiteral("3 items"));
        // Ctrl+Backspace in a text field deletes a word, not a line.
        QVERIFY(!till.handleKey(Qt::Key_Backspace, Qt::ControlModifier, {}, true));
        QVERIFY(till.handleKey(Qt::Key_Backspace, Qt::ControlModifier, {}, false));
        QCOMPARE(cart.count(), 1);
        cart.decrease(0);
        QCOMPARE(cart.count(), 0);
        till.search()->addByKeyHint(1);
        QCOMPARE(cart.itemCountText(), QStringLiteral("1 item"));
        till.payments()->addRow();
        QVERIFY(till.handleKey(Qt::Key_Delete, Qt::ControlModifier, {}, true));
        QCOMPARE(cart.count(), 0);
        QCOMPARE(till.payments()->count(), 1);
    }

    void escapeActsOnlyWhenThereIsSomethingToDo()
    {
        TillFixture f;
        f.product("Milk", "60.00");
        TillModel &till = f.open();
        QSignalSpy focus(&till, &TillModel::focusSearchRequested);
        QVERIFY(!till.handleKey(Qt::Key_Escape, Qt::NoModifier, {}, true));
        QVERIFY(till.handleKey(Qt::Key_Question, Qt::ShiftModifier, "?", false));
        QVERIFY(till.helpOpen());
        QVERIFY(!till.handleKey(Qt::Key_Question, Qt::ShiftModifier, "?", true)); // typed into a field
        f.type("mi");
        QVERIFY(till.handleKey(Qt::Key_Escape, Qt::NoModifier, {}, true));
        QVERIFY(!till.helpOpen());
        QCOMPARE(till.search()->searchText(), QStringLiteral("mi"));
        QVERIFY(till.handleKey(Qt::Key_Escape, Qt::NoModifier, {}, true));
        QCOMPARE(till.search()->searchText(), QString());
        QCOMPARE(focus.size(), 1);
        QVERIFY(till.handleKey(Qt::Key_F2, Qt::NoModifier, {}, true));
        QVERIFY(till.handleKey(Qt::Key_Slash, Qt::NoModifier, "/", false));
        QVERIFY(!till.handleKey(Qt::Key_Slash, Qt::NoModifier, "/", true));
        QCOMPARE(focus.size(), 3);
        // No full screen in the desktop host.
        QVERIFY(!till.handleKey(Qt::Key_F, Qt::ShiftModifier, "F", false));
    }
};

// Supplies main() and runs the private slots as tests, with each _data slot feeding the test of
// the same name. The moc include after it is needed because classes with Q_OBJECT are defined in a
// source file; without it their meta-object code would be missing at link time.
QTEST_MAIN(tst_TillModel)
#include "tst_TillModel.moc"
