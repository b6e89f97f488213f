#include "backoffice/CatalogueRules.h"
#include "backoffice/CategoriesModel.h"
#include "backoffice/ExpensesModel.h"
#include "backoffice/ProductsModel.h"
#include "backoffice/StockTakeModel.h"
#include "platform/KeyValueSettings.h"
#include "shell/Tone.h"
#include "records/Error.h"
#include "shell/LocaleProvider.h"
#include "tables/ServerList.h"
#include "tables/DataColumn.h"
#include "support/HeldAnswers.h"
#include "support/RunTask.h"
#include "support/StubShopStore.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

// Test tables keep their cells by meta type, so the summary needs one before it can be a column in
// importSummaryLine_data.
Q_DECLARE_METATYPE(tendaro::ImportSummary)

namespace {

Product product(const QString &id, const QString &name, double stock, const QString &barcode = {})
{
    Product p;
    p.id = id;
    p.name = name;
    p.stock_qty = stock;
    p.barcode = barcode;
    return p;
}

// A shop of a few products whose answers the test shapes.
class FakeStore final : public StubShopStore
{
public:
    // The whole shop, in the order pages are cut from it. setStock changes it in place, so a later
    // load shows the saved quantities.
    QList<Product> products;
    QList<ListQuery> listQueries;
    QStringList stockCalls; // "id=value", in the order they were made
    // The id whose setStock call throws, before anything is logged or changed.
    QString failStockFor;
    // While this is not empty, createProduct and createExpense both throw an Error with this text,
    // which tests then look for on the page.
    QString failCreate;
    QList<QJsonObject> createdProducts;
    QList<QJsonObject> createdExpenses;
    // Not owned. While set, barcode lookups wait here until the test answers them, so it can act
    // with a lookup still open.
    HeldAnswers<QString, std::optional<Product>> *heldBarcodes = nullptr;

    // Cuts one page out of products. The query is recorded but its ordering and filters are not
    // applied, so rows come in the order the test gave them.
    QCoro::Task<Page<Product>> listProducts(ListQuery query) override
    {
        listQueries.append(query);
        // A size of zero or less becomes 25, and pages count from 1. Page 3 at 200 starts at index
        // 400, where mid() finds the last 50 of 450 products.
        const int size = query.pageSize > 0 ? query.pageSize : 25;
        const int first = (std::max(query.page, 1) - 1) * size;
        Page<Product> page;
        page.rows = products.mid(first, size);
        page.meta.total = int(products.size());
        // True while this page ends short of the total: 200 + 200 < 450 holds for page 2, 400 +
        // 200 < 450 fails for page 3.
        page.meta.has_next = first + size < products.size();
        co_return page;
    }
    QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) override
    {
        // A held lookup skips products altogether: its result is whatever the test passes to
        // answer().
        if (heldBarcodes)
            co_return co_await heldBarcodes->ask(barcode);
        for (const Product &p : std::as_const(products)) {
            if (p.barcode == barcode)
                co_return p;
        }
        co_return std::nullopt;
    }
    QCoro::Task<Product> setStock(QString id, double stockQty) override
    {
        // Refusing comes first, so a failed call leaves no log entry and no new quantity.
        // saveCounts uses this to see where saving stopped.
        if (id == failStockFor)
            throw Error(QStringLiteral("Server said no"));
        // Logged as display text, so 4.0 is expected as b=4 and 7.5 as a=7.5.
        stockCalls << QStringLiteral("%1=%2").arg(id, quantityText(stockQty));
        for (Product &p : products) {
            if (p.id == id) {
                p.stock_qty = stockQty;
                const Product updated = p; // a copy: GCC 12 moves from a returned reference
                co_return updated;
            }
        }
        throw Error(QStringLiteral("Product not found"));
    }
    QCoro::Task<Product> createProduct(QJsonObject input) override
    {
        if (!failCreate.isEmpty())
            throw Error(failCreate);
        // Kept as the page sent it, before conversion to a Product, so tests can compare the raw
        // fields. A refused call is not kept.
        createdProducts << input;
        co_return Product::fromJson(input);
    }
    QCoro::Task<Expense> createExpense(QJsonObject input) override
    {
        if (!failCreate.isEmpty())
            throw Error(failCreate);
        createdExpenses << input;
        co_return Expense::fromJson(input);
    }
    QCoro::Task<Page<Expense>> listExpenses(ListQuery) override { co_return Page<Expense>{}; }
    // Creating and deleting share one log, so their order can be checked as well.
    QStringList categoryCalls;
    bool offline = false;
    QCoro::Task<Page<Category>> listCategories(ListQuery) override { co_return Page<Category>{}; }
    QCoro::Task<Category> createCategory(QString name) override
    {
        categoryCalls << QStringLiteral("create:") + name;
        // The id is fixed, so a test can delete the new category without asking for its id.
        co_return Category{QStringLiteral("c9"), name};
    }
    QCoro::Task<> deleteCategory(QString id, std::optional<QString> reassignTo) override
    {
        if (offline)
            throw NeedsConnectionError();
        // A missing reassignment is written as none, so removing c9 logs delete:c9:none.
        categoryCalls << QStringLiteral("delete:%1:%2").arg(id, reassignTo.value_or(QStringLiteral("none")));
        co_return;
    }
};

// A stock take over Apple (barcode 111, 5 recorded), Bread (222, 0) and Chai (333, 2).
struct Counting
{
    FakeStore store;
    StockTakeModel stock;

    Counting()
    {
        store.products = {product("a", "Apple", 5, "111"), product("b", "Bread", 0, "222"), product("c", "Chai", 2, "333")};
        stock.setStore(&store);
        // Loading may still be under way when setStore() returns. Tests call rowOf() straight
        // after construction, so the rows have to be there.
        QTRY_COMPARE(stock.count(), 3);
    }
    // Counts are set by row while the tests name products by id. Gives -1 when no row has the id.
    int rowOf(const QString &id) const
    {
        for (int row = 0; row < stock.count(); ++row) {
            if (stock.idAt(row) == id)
                return row;
        }
        return -1;
    }
    // Types and submits one code, then waits until no lookup is running, so the result can be
    // checked at once. A test that holds its answers submits by hand, since it must act in
    // between.
    void scan(const QString &text)
    {
        stock.setScanText(text);
        stock.submitScan();
        QTRY_VERIFY(!stock.scanning());
    }
};

// QJsonObject keeps its keys sorted, so one string comparison covers names, values and types:
// "price":"0" is text, "stock_qty":0 a number.
QString json(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

} // namespace

class tst_BackOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list's rule ignores whether a product is tracked; the till's does not.
    void stockStatus_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("trackable");
        QTest::addColumn<QString>("status");
        // The pill's colour: the stock's own, not the pill's rule on the words.
        QTest::addColumn<int>("tone");
        QTest::newRow("none, not tracked") << 0.0 << 0.0 << false << "Out" << int(Tone::Error);
        QTest::newRow("below nothing") << -2.0 << 5.0 << true << "Out" << int(Tone::Error);
        QTest::newRow("at the minimum") << 5.0 << 5.0 << true << "Low" << int(Tone::Warning);
        QTest::newRow("under the minimum") << 0.5 << 1.0 << true << "Low" << int(Tone::Warning);
        QTest::newRow("over the minimum") << 6.0 << 5.0 << true << "In stock" << int(Tone::Success);
        QTest::newRow("no minimum") << 1.0 << 0.0 << true << "In stock" << int(Tone::Success);
    }
    void stockStatus()
    {
        QFETCH(double, stock);
        QFETCH(double, minimum);
        QFETCH(bool, trackable);
        QFETCH(QString, status);
        ProductsModel page;
        const QVariantMap row{{"id", "p1"}, {"name", "Tea"}, {"stock_qty", stock}, {"min_stock_level", minimum}, {"is_trackable", trackable}};
        QCOMPARE(page.column("status")->displayTextOf(row), status);
        QCOMPARE(page.column("status")->exportTextOf(row), status);
        QCOMPARE(page.column("status")->kind(), DataColumn::Status);
        QVERIFY(page.column("status")->hasTone());
        QTEST(page.column("status")->toneOf(row), "tone");
    }

    // What each product cell shows and what the export writes.
    void productCells_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("exported");
        QTest::newRow("everything there")
            << QVariantMap{{"name", "Sugar 1kg"}, {"category", "Dry goods"}, {"price", "1500"}, {"stock_qty", 12.5}, {"unit", "kg"},
                           {"min_stock_level", 2}, {"barcode", "600111"}, {"vat_band", "B"}}
            << QStringList{"Sugar 1kg", "Dry goods", "KES 1,500.00", "12.5 kg", "In stock", "B · 16 %", "600111"}
            << QStringList{"Sugar 1kg", "Dry goods", "1500", "12.5", "In stock", "B", "600111"};
        QTest::newRow("blanks")
            << QVariantMap{{"name", "Salt"}, {"category", ""}, {"price", "0"}, {"stock_qty", 0}, {"unit", ""}, {"barcode", ""}}
            << QStringList{"Salt", "—", "KES 0.00", "0 pcs", "Out", "D · Non-VAT", "—"}
            << QStringList{"Salt", "", "0", "0", "Out", "D", ""};
        QTest::newRow("exempt, from a file in small letters")
            << QVariantMap{{"name", "Maize flour"}, {"price", "0"}, {"stock_qty", 0}, {"vat_band", "a"}}
            << QStringList{"Maize flour", "—", "KES 0.00", "0 pcs", "Out", "A · Exempt", "—"}
            << QStringList{"Maize flour", "", "0", "0", "Out", "A", ""};
    }
    void productCells()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, exported);
        ProductsModel page;
        QStringList cells;
        QStringList exports;
        for (DataColumn *column : page.columnList()) {
            cells << column->displayTextOf(row);
            exports << column->exportTextOf(row);
        }
        QCOMPARE(cells, shown);
        QCOMPARE(exports, exported);
    }

    void priceIsShownInTheChosenLanguageAndExportedAsSent()
    {
        MemoryKeyValueSettings settings;
        settings.setValue(QStringLiteral("i18nextLng"), QStringLiteral("ar"));
        LocaleProvider locale(settings);
        ProductsModel page;
        const QVariantMap row{{"name", "Sugar 1kg"}, {"price", "1500"}};
        QCOMPARE(page.column("price")->displayTextOf(row), QString::fromUtf8("KES ١٬٥٠٠٫٠٠"));
        QCOMPARE(page.column("price")->exportTextOf(row), QStringLiteral("1500"));
    }

    void lowStockFilterGoesBackToTheFirstPage()
    {
        ProductsModel page;
        page.list()->setPage(3);
        page.setLowStock(true);
        QCOMPARE(page.list()->filters(), (QVariantMap{{"low_stock", true}}));
        QCOMPARE(page.list()->page(), 1);
        page.setLowStock(false);
        QVERIFY(page.list()->filters().isEmpty());
    }

    // Fields as typed → what createProduct gets.
    void addProduct_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("only a name") << QVariantMap{{"name", "Tea"}}
                                     << R"({"barcode":"","category":"","cost_price":"0","name":"Tea","price":"0","stock_qty":0,"unit":"pcs","vat_band":"D"})";
        QTest::newRow("empty stock is nothing") << QVariantMap{{"name", "Tea"}, {"stock_qty", ""}, {"unit", ""}}
                                                << R"({"barcode":"","category":"","cost_price":"0","name":"Tea","price":"0","stock_qty":0,"unit":"","vat_band":"D"})";
        QTest::newRow("everything")
            << QVariantMap{{"name", " Sugar "}, {"price", "45.50"}, {"cost_price", "30"}, {"stock_qty", "12.5"}, {"unit", "kg"},
                           {"barcode", "600111"}, {"category", "Dry goods"}, {"vat_band", "C"}}
            << R"({"barcode":"600111","category":"Dry goods","cost_price":"30","name":" Sugar ","price":"45.50","stock_qty":12.5,"unit":"kg","vat_band":"C"})";
    }
    void addProduct()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QString, sent);
        FakeStore store;
        ProductsModel page;
        page.setStore(&store);
        page.openAdd();
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            page.form()->setProperty(it.key().toLatin1().constData(), it.value());
        run(page.addProduct());
        QCOMPARE(store.createdProducts.size(), 1);
        QCOMPARE(json(store.createdProducts.first()), sent);
        // Closed, and the next product starts from the defaults.
        QVERIFY(!page.addOpen());
        QVERIFY(!page.adding());
        QCOMPARE(json(page.form()->input()),
                 QStringLiteral(R"({"barcode":"","category":"","cost_price":"0","name":"","price":"0","stock_qty":0,"unit":"pcs","vat_band":"D"})"));
        QCOMPARE(page.form()->property("stock_qty").toString(), QStringLiteral("0"));
    }

    // The band starts at the business's default; one chosen by hand stays.
    void theVatBandStartsAtTheBusinessDefault()
    {
        ProductForm form;
        QCOMPARE(form.property("vat_band").toString(), QStringLiteral("D"));
        form.setDefaultVatBand(QStringLiteral("B"));
        QCOMPARE(form.property("vat_band").toString(), QStringLiteral("B"));
        form.setProperty("vat_band", QStringLiteral("E"));
        form.setDefaultVatBand(QStringLiteral("D"));
        QCOMPARE(form.property("vat_band").toString(), QStringLiteral("E"));
        form.reset();
        QCOMPARE(form.input().value("vat_band").toString(), QStringLiteral("D"));

        ProductsModel page;
        QStringList bands;
        for (const QVariant &band : page.vatBands())
            bands << band.toMap().value("label").toString();
        QCOMPARE(bands, QStringList({"A · Exempt", "B · 16 %", "C · Zero-rated", "D · Non-VAT", "E · 8 %"}));
    }

    void addProductRefusals()
    {
        FakeStore store;
        ProductsModel page;
        page.setStore(&store);
        page.openAdd();

        // A blank name sends nothing.
        page.form()->setProperty("name", "   ");
        QVERIFY(!page.form()->canSubmit());
        run(page.addProduct());
        QVERIFY(store.createdProducts.isEmpty());

        // A stock that is no number is named before anything is sent.
        page.form()->setProperty("name", "Tea");
        page.form()->setProperty("stock_qty", "a dozen");
        run(page.addProduct());
        QVERIFY(store.createdProducts.isEmpty());
        QCOMPARE(page.error(), QStringLiteral("Stock must be a number."));

        // A refusal keeps the dialog open with what was typed.
        page.form()->setProperty("stock_qty", "12");
        store.failCreate = QStringLiteral("A product with this barcode exists.");
        run(page.addProduct());
        QCOMPARE(page.error(), store.failCreate);
        QVERIFY(page.addOpen());
        QCOMPARE(page.form()->property("name").toString(), QStringLiteral("Tea"));
        QCOMPARE(page.form()->property("stock_qty").toString(), QStringLiteral("12"));

        store.failCreate.clear();
        run(page.addProduct());
        QVERIFY(page.error().isEmpty());
        QVERIFY(!page.addOpen());
    }

    void categoriesAddTrimmedAndDeleteAtOnce()
    {
        FakeStore store;
        CategoriesModel page;
        page.setStore(&store);
        QCOMPARE(page.list()->ordering(), QStringLiteral("name"));
        // The Delete button only for who may delete.
        QVERIFY(page.column("actions")->actions().isEmpty());
        page.setCanDelete(true);
        QCOMPARE(page.column("actions")->actions().size(), 1);
        QCOMPARE(page.column("actions")->actions().first().toMap().value("tone").toInt(), int(Tone::Error));
        page.setName("   ");
        QVERIFY(!page.canAdd());
        page.setName("  Drinks ");
        run(page.addCategory());
        QVERIFY(page.name().isEmpty());
        run(page.removeCategory("c9"));
        QCOMPARE(store.categoryCalls, (QStringList{"create:Drinks", "delete:c9:none"}));

        store.offline = true;
        run(page.removeCategory("c9"));
        QCOMPARE(page.error(), QStringLiteral("This action needs a connection. Saved records stay on this till."));
    }

    void importSummaryLine_data()
    {
        QTest::addColumn<ImportSummary>("summary");
        QTest::addColumn<QString>("line");
        // The first member tells whether there are counts; added, updated and refused follow in
        // that order.
        QTest::newRow("counted") << ImportSummary{true, 3, 1, 2} << "Import finished: 3 added, 1 updated, 2 refused.";
        // Without counts the line leaves the numbers out, so it does not claim that nothing was
        // added.
        QTest::newRow("not told") << ImportSummary{} << "Import finished.";
    }
    void importSummaryLine()
    {
        QFETCH(ImportSummary, summary);
        QFETCH(QString, line);
        QCOMPARE(importSummaryText(summary), line);
    }

    void stockTakeLoadsEveryPageByName()
    {
        FakeStore store;
        for (int i = 0; i < 450; ++i)
            store.products << product(QStringLiteral("p%1").arg(i), QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), i);
        StockTakeModel stock;
        stock.setStore(&store);
        QTRY_COMPARE(stock.count(), 450);
        QCOMPARE(store.listQueries.size(), 3);
        for (const ListQuery &query : std::as_const(store.listQueries)) {
            QCOMPARE(query.pageSize, 200);
            QCOMPARE(query.ordering, QStringLiteral("name"));
        }
        QCOMPARE(stock.progressText(), QStringLiteral("0 of 450 counted"));
    }

    void scanningMarksProductsCounted()
    {
        Counting c;
        const int apple = c.rowOf("a");
        c.scan("111");
        QCOMPARE(c.stock.countOf("a"), std::optional<QString>("5"));
        QVERIFY(c.stock.scanText().isEmpty());

        // Typed over, then scanned again: the typed count stays.
        c.stock.setCount(apple, "7");
        c.scan(" 111 ");
        QCOMPARE(c.stock.countOf("a"), std::optional<QString>("7"));
        QCOMPARE(c.stock.data(c.stock.index(apple), StockTakeModel::CountedRole).toString(), QStringLiteral("7"));

        // An unknown code stays in the field to be corrected.
        c.scan("999");
        QCOMPARE(c.stock.error(), QStringLiteral("No product for that barcode"));
        QCOMPARE(c.stock.scanText(), QStringLiteral("999"));

        c.scan("222");
        QVERIFY(c.stock.error().isEmpty());
        QCOMPARE(c.stock.countOf("b"), std::optional<QString>("0"));
        QCOMPARE(c.stock.countOf("c"), std::nullopt);

        // Enter on nothing does nothing.
        c.stock.setScanText("  ");
        c.stock.submitScan();
        QCOMPARE(c.stock.scanText(), QStringLiteral("  "));
    }

    // A scanner types the next code before the last one is answered.
    void scannerKeysAreNeverLost()
    {
        Counting c;
        // From here on lookups wait for answer(), which numbers them from 0 in the order they were
        // asked.
        HeldAnswers<QString, std::optional<Product>> held;
        c.store.heldBarcodes = &held;
        c.stock.setScanText("999");
        c.stock.submitScan();
        // The field empties on submit and not on the answer, so the keys of the next code land in
        // an empty field.
        QCOMPARE(c.stock.scanText(), QString());
        c.stock.setScanText("33");
        QCOMPARE(held.count(), 1);
        held.answer(0, std::nullopt);
        QCOMPARE(c.stock.error(), QStringLiteral("No product for that barcode"));
        // With the field free, an unknown code would be there to correct. Here it is in use, so 33
        // stays and 999 is not put back.
        QCOMPARE(c.stock.scanText(), QStringLiteral("33"));

        // Two codes in a row are looked up in order, each once.
        c.stock.setScanText("333");
        c.stock.submitScan();
        c.stock.setScanText("111");
        c.stock.submitScan();
        // Two lookups so far, 999 and 333. The code 111 is submitted but waits, because one lookup
        // runs at a time.
        QCOMPARE(held.count(), 2);
        held.answer(1, c.store.products[2]);
        // The answer for 333 lets the queue move on to 111, which may take another turn of the
        // event loop.
        QTRY_COMPARE(held.count(), 3);
        QCOMPARE(held.last(), QStringLiteral("111"));
        held.answer(2, c.store.products[0]);
        QTRY_VERIFY(!c.stock.scanning());
        QCOMPARE(c.stock.countOf("c"), std::optional<QString>("2"));
        QCOMPARE(c.stock.countOf("a"), std::optional<QString>("5"));
        QVERIFY(c.stock.error().isEmpty());
    }

    // counts: "id=text"; saved: the setStock calls made, in order.
    void saveCounts_data()
    {
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QString>("failFor");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("all as recorded") << QStringList{"a=5", "b=0", "c=2"} << "" << QStringList{} << "0 counts saved" << "";
        QTest::newRow("one changed") << QStringList{"a=5", "b=4"} << "" << QStringList{"b=4"} << "1 count saved" << "";
        QTest::newRow("table order") << QStringList{"c=1", "a=7.5"} << "" << QStringList{"a=7.5", "c=1"} << "2 counts saved" << "";
        QTest::newRow("emptied or not a number") << QStringList{"a=", "b=lots", "c=3"} << "" << QStringList{"c=3"} << "1 count saved"
                                                 << "";
        QTest::newRow("failure in the middle") << QStringList{"a=7", "b=4", "c=1"} << "b" << QStringList{"a=7"} << ""
                                               << "Server said no";
    }
    void saveCounts()
    {
        QFETCH(QStringList, counts);
        QFETCH(QString, failFor);
        QFETCH(QStringList, saved);
        QFETCH(QString, message);
        QFETCH(QString, error);
        Counting c;
        c.store.failStockFor = failFor;
        for (const QString &count : counts) {
            const QStringList parts = count.split('=');
            c.stock.setCount(c.rowOf(parts[0]), parts[1]);
        }
        const qsizetype loadsBefore = c.store.listQueries.size();
        run(c.stock.saveCounts());
        QCOMPARE(c.store.stockCalls, saved);
        QCOMPARE(c.stock.message(), message);
        QCOMPARE(c.stock.error(), error);
        QVERIFY(!c.stock.saving());
        if (error.isEmpty()) {
            // Read again with the new stock; nothing counted any more.
            QCOMPARE(c.stock.countedCount(), 0);
            QVERIFY(c.store.listQueries.size() > loadsBefore);
            QCOMPARE(c.stock.count(), 3);
            for (const QString &call : saved) {
                const QStringList parts = call.split('=');
                QCOMPARE(c.stock.data(c.stock.index(c.rowOf(parts[0])), StockTakeModel::ExpectedRole).toString(),
                         parts[1]);
            }
        } else {
            // What went through stays; every count stays as typed.
            QCOMPARE(c.store.products[0].stock_qty, 7.0);
            QCOMPARE(c.store.products[2].stock_qty, 2.0);
            for (const QString &count : counts) {
                const QStringList parts = count.split('=');
                QCOMPARE(c.stock.countOf(parts[0]), std::optional<QString>(parts[1]));
            }
        }
    }

    void expenseFormKeepsTypingUntilSaved()
    {
        FakeStore store;
        ExpensesModel page;
        page.setStore(&store);
        ExpenseForm *form = page.form();
        QCOMPARE(json(form->input()), QStringLiteral(R"({"amount":"","category":"rent","payment_method":"cash","title":""})"));

        page.openAdd();
        form->setProperty("title", " Shop rent ");
        QVERIFY(!form->canSubmit()); // no amount yet
        QVERIFY(page.closeAdd());
        page.openAdd();
        QCOMPARE(form->property("title").toString(), QStringLiteral(" Shop rent "));

        form->setProperty("amount", "1,000");
        form->setProperty("category", "Rent ");
        form->setProperty("payment_method", "mpesa");
        QVERIFY(form->canSubmit());
        store.failCreate = QStringLiteral("Amount must be a number.");
        run(page.addExpense());
        QCOMPARE(page.error(), store.failCreate);
        QVERIFY(page.addOpen());

        store.failCreate.clear();
        run(page.addExpense());
        QCOMPARE(store.createdExpenses.size(), 1);
        // Sent exactly as held: nothing trimmed, the amount left as text.
        QCOMPARE(json(store.createdExpenses.first()),
                 QStringLiteral(R"({"amount":"1,000","category":"Rent ","payment_method":"mpesa","title":" Shop rent "})"));
        QVERIFY(page.error().isEmpty());
        QVERIFY(!page.addOpen());
        QCOMPARE(json(form->input()), QStringLiteral(R"({"amount":"","category":"rent","payment_method":"cash","title":""})"));
    }

    void expenseCells_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("exported");
        QTest::newRow("underscores")
            << QVariantMap{{"title", "Rent"}, {"category", "rent"}, {"payment_method", "bank_transfer_x"}, {"amount", "25000"},
                           {"created_at", ""}}
            << QStringList{"Rent", "rent", "bank transfer x", "KES 25,000.00", "—"}
            << QStringList{"Rent", "rent", "bank_transfer_x", "25000", ""};
        QTest::newRow("blanks") << QVariantMap{{"title", "Tea"}, {"amount", "50.5"}}
                                << QStringList{"Tea", "—", "—", "KES 50.50", "—"} << QStringList{"Tea", "", "", "50.5", ""};
    }
    void expenseCells()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, exported);
        ExpensesModel page;
        QStringList cells;
        QStringList exports;
        for (DataColumn *column : page.columnList()) {
            cells << column->displayTextOf(row);
            exports << column->exportTextOf(row);
        }
        QCOMPARE(cells, shown);
        QCOMPARE(exports, exported);
        // A dated expense shows a date, and exports the stamp as it came.
        QVariantMap dated = row;
        dated.insert("created_at", "2026-03-01T09:30:00.000Z");
        QVERIFY(page.column("date")->displayTextOf(dated) != QStringLiteral("—"));
        QCOMPARE(page.column("date")->exportTextOf(dated), QStringLiteral("2026-03-01T09:30:00.000Z"));
    }
};

// There is no GUI application, so the pages have to work with the core event loop alone, which the
// QTRY waits need too.
QTEST_GUILESS_MAIN(tst_BackOffice)
#include "tst_BackOffice.moc"
