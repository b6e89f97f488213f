#include "DemoSeed.h"
#include "E2eApp.h"
#include "ServiceCore.h"
#include "backoffice/OpenFileDialog.h"
#include "backoffice/ProductsModel.h"
#include "backoffice/StockTakeModel.h"
#include "backoffice/ExpensesModel.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/PermissionsProvider.h"
#include "tables/ServerList.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

// Has to be the number of the owner that seedDemo() creates, since the login uses it.
const QString kPhone = QStringLiteral("0712345678");
const QString kPassword = QStringLiteral("tendaro-demo");

// Answers at once with a fixed path in place of a system file dialog, which the test could not
// operate. The arguments are ignored.
class FixedOpenDialog final : public OpenFileDialog
{
public:
    explicit FixedOpenDialog(QString path) : m_path(std::move(path)) {}
    QCoro::Task<QString> choosePath(QString, QString) override { co_return m_path; }

private:
    QString m_path;
};

// findChild() walks the object tree and not the drawn items, so it also finds page objects that
// E2eApp::item() cannot. Null if the name is missing or the type differs.
template <typename T> T *named(E2eApp &e2e, const QString &objectName)
{
    return qobject_cast<T *>(e2e.window()->findChild<QObject *>(objectName));
}

} // namespace

// The demo shop's owner at the desk: adds a product, imports a price list,
// counts two products by scanning, records the rent, and finds it all on
// the service after the till has synchronised.
class tst_E2eBackOffice : public QObject
{
    Q_OBJECT

private:
    void typeInto(E2eApp &e2e, const QString &objectName, const QString &text)
    {
        QQuickItem *field = e2e.waitFor(objectName);
        QVERIFY2(field, qPrintable(objectName));
        field->forceActiveFocus(Qt::TabFocusReason);
        // Selects what the field holds, so typing replaces it. Otherwise a 6 typed into a stock
        // field showing 0 would be added to the 0.
        e2e.press(Qt::Key_A, Qt::ControlModifier);
        e2e.type(text);
    }

private Q_SLOTS:
    void deskWork()
    {
        E2eApp e2e;
        QVERIFY(service::seedDemo(e2e.service().service().core(), kPassword));
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        testing::run(context.auth().login(kPhone, kPassword));
        QVERIFY2(context.auth().isAuthenticated(), qPrintable(context.auth().errorMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(context.businesses().ready(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(context.permissions().ready(), 10000);
        LegalAcceptance *legal = context.shell().legal();
        QTRY_VERIFY_WITH_TIMEOUT(legal->isOpen(), 10000);
        while (legal->isOpen()) {
            legal->setAgreed(true);
            testing::run(legal->acceptCurrent());
        }
        QObject *legalDialog = e2e.window()->findChild<QObject *>(QStringLiteral("legalAcceptanceDialog"));
        QTRY_VERIFY(!legalDialog->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(context.shop().lastSyncedAt().has_value() && context.shop().status() == QLatin1String("idle"),
                                 20000);

        // A product by keyboard; Enter in the last field adds it.
        e2e.router().navigate(QStringLiteral("/stock/products"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        QVERIFY(e2e.waitFor(QStringLiteral("productsScreen")));
        auto *products = named<ProductsModel>(e2e, QStringLiteral("productsPage"));
        QVERIFY(products);
        QTRY_VERIFY(products->list()->total() > 0);
        e2e.click(e2e.waitFor(QStringLiteral("addProductButton")));
        QVERIFY(e2e.waitFor(QStringLiteral("productNameField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("productNameField"));
        e2e.type(QStringLiteral("Chai Masala 100g"));
        typeInto(e2e, QStringLiteral("productPriceField"), QStringLiteral("120"));
        typeInto(e2e, QStringLiteral("productStockField"), QStringLiteral("6"));
        typeInto(e2e, QStringLiteral("productBarcodeField"), QStringLiteral("6001111000017"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!products->addOpen());
        QVERIFY(products->error().isEmpty());
        // Gone, not only closing: its backdrop takes clicks until then.
        QObject *addDialog = e2e.window()->findChild<QObject *>(QStringLiteral("addProductDialog"));
        QVERIFY(addDialog);
        QTRY_VERIFY(!addDialog->property("visible").toBool());

        // A supplier's price list; the line without a name is refused.
        QTemporaryDir folder;
        const QString csvPath = folder.filePath(QStringLiteral("supplier.csv"));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("name,price,stock_qty,barcode\nKaimati Pack,20,40,6001111000024\nSamosa Tray,30,25,6001111000031\n,5,1,\n");
        csv.close();
        FixedOpenDialog dialog(csvPath);
        OpenFileDialog::setInstance(&dialog);
        e2e.click(e2e.item(QStringLiteral("importButton")));
        QTRY_VERIFY2(!products->importMessage().isEmpty() || !products->error().isEmpty(), "the import did not start");
        QVERIFY2(products->error().isEmpty(), qPrintable(products->error()));
        QTRY_COMPARE(e2e.text(QStringLiteral("importMessage")), QStringLiteral("Import finished: 2 added, 0 updated, 1 refused."));
        OpenFileDialog::setInstance(nullptr);

        // Two products scanned, then counted over.
        e2e.router().navigate(QStringLiteral("/stock/count"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/count")));
        QVERIFY(e2e.waitFor(QStringLiteral("stockTakeScreen")));
        auto *stock = named<StockTakeModel>(e2e, QStringLiteral("stockTake"));
        QVERIFY(stock);
        QTRY_VERIFY(!stock->loading() && stock->count() > 3);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("scanField"));
        e2e.type(QStringLiteral("6001111000017"));
        e2e.press(Qt::Key_Return);
        e2e.type(QStringLiteral("6001111000024"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(stock->countedCount(), 2);
        QVERIFY(stock->error().isEmpty());
        QCOMPARE(e2e.text(QStringLiteral("scanField")), QString());
        auto *rows = e2e.item(QStringLiteral("stockTakeRows"));
        for (const auto &[name, counted] : {std::pair{"Chai Masala 100g", "9"}, std::pair{"Kaimati Pack", "35"}}) {
            int row = -1;
            for (int i = 0; i < stock->count(); ++i) {
                if (stock->data(stock->index(i), StockTakeModel::NameRole).toString() == QLatin1String(name))
                    row = i;
            }
            QVERIFY(row >= 0);
            QMetaObject::invokeMethod(rows, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* ListView.Center */));
            const QString field = QStringLiteral("count:%1").arg(row);
            QVERIFY(e2e.waitFor(field));
            e2e.click(e2e.item(field));
            e2e.press(Qt::Key_A, Qt::ControlModifier);
            e2e.type(QString::fromLatin1(counted));
            QCOMPARE(stock->countOf(stock->idAt(row)), std::optional<QString>(QString::fromLatin1(counted)));
        }
        e2e.click(e2e.item(QStringLiteral("saveCountsButton")));
        QTRY_COMPARE(e2e.text(QStringLiteral("stockTakeMessage")), QStringLiteral("2 counts saved"));
        QTRY_VERIFY(!stock->saving());
        QCOMPARE(stock->countedCount(), 0);

        // The rent, paid by M-Pesa.
        e2e.router().navigate(QStringLiteral("/admin/expenses"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/admin/expenses")));
        QVERIFY(e2e.waitFor(QStringLiteral("expensesScreen")));
        auto *expenses = named<ExpensesModel>(e2e, QStringLiteral("expensesPage"));
        QVERIFY(expenses);
        e2e.click(e2e.waitFor(QStringLiteral("addExpenseButton")));
        QVERIFY(e2e.waitFor(QStringLiteral("expenseTitleField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("expenseTitleField"));
        e2e.type(QStringLiteral("Shop rent March"));
        e2e.click(e2e.item(QStringLiteral("paymentMethod:mpesa")));
        typeInto(e2e, QStringLiteral("expenseAmountField"), QStringLiteral("15000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!expenses->addOpen());
        QVERIFY(expenses->error().isEmpty());
        QTRY_VERIFY(!e2e.window()->findChild<QObject *>(QStringLiteral("addExpenseDialog"))->property("visible").toBool());
        QTRY_VERIFY(expenses->list()->total() > 0);

        // Everything reaches the service.
        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(context.shop().pending() == 0 && context.shop().status() == QLatin1String("idle"), 20000);
        auto &db = e2e.service().service().core().db;
        const auto productRow = [&db](const char *name) {
            return db.row(QStringLiteral("SELECT * FROM products WHERE name = $1 AND deleted_at IS NULL"), {QString::fromLatin1(name)});
        };
        const auto chai = productRow("Chai Masala 100g");
        QVERIFY(chai);
        QCOMPARE(chai->value("price_cents").toInt(), 12000);
        QCOMPARE(chai->value("stock_qty").toDouble(), 9.0);
        QCOMPARE(chai->value("unit").toString(), QStringLiteral("pcs"));
        QCOMPARE(chai->value("barcode").toString(), QStringLiteral("6001111000017"));
        QCOMPARE(productRow("Kaimati Pack")->value("stock_qty").toDouble(), 35.0);
        QCOMPARE(productRow("Samosa Tray")->value("stock_qty").toDouble(), 25.0);
        const auto rent = db.row(QStringLiteral("SELECT * FROM expenses WHERE title = $1"), {QStringLiteral("Shop rent March")});
        QVERIFY(rent);
        QCOMPARE(rent->value("amount_cents").toInt(), 1500000);
        QCOMPARE(rent->value("payment_method").toString(), QStringLiteral("mpesa"));
        QCOMPARE(rent->value("category").toString(), QStringLiteral("rent"));
    }
};

// Needs a full GUI application, since a real window is shown and receives the events.
QTEST_MAIN(tst_E2eBackOffice)
#include "tst_E2eBackOffice.moc"
