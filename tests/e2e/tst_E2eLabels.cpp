#include "DemoSeed.h"
#include "E2eApp.h"
#include "ServiceCore.h"
#include "backoffice/LabelsModel.h"
#include "backoffice/ProductsModel.h"
#include "pos/Ean13.h"
#include "shell/SaveDialog.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/RunTask.h"
#include "tables/ServerList.h"

#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

const QString kPhone = QStringLiteral("0712345678");
const QString kPassword = QStringLiteral("tendaro-demo");

class FixedSaveDialog final : public SaveDialog
{
public:
    explicit FixedSaveDialog(QString path)
        : m_path(std::move(path))
    {
    }
    QCoro::Task<QString> choosePath(QString, QString) override { co_return m_path; }

private:
    QString m_path;
};

template <typename T> T *named(E2eApp &e2e, const QString &objectName)
{
    return qobject_cast<T *>(e2e.window()->findChild<QObject *>(objectName));
}

} // namespace

// The owner gives the shop's own barcodes to products that have none, on the
// products screen, and finds them on the service after the sync.
class tst_E2eLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesBarcodesThatSync()
    {
        E2eApp e2e;
        QVERIFY(service::seedDemo(e2e.service().service().core(), kPassword));
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signInSettled(kPhone, kPassword));
        AppContext &context = e2e.context();
        ShopStore *store = context.shop().store();
        QVERIFY(store);
        // A code of the shop's own already out there, and three products without one.
        QJsonObject earlier {{"name", "Old shop code"}, {"price", "5"}, {"barcode", "2900000000421"}};
        testing::run(store->createProduct(earlier));
        const QStringList names {
            QStringLiteral("Ladu Kubwa"), QStringLiteral("Vitumbua Pack"), QStringLiteral("Kashata Tray")};
        for (const QString &name : names)
            testing::run(store->createProduct(QJsonObject {{"name", name}, {"price", "10"}}));
        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(
            context.shop().pending() == 0 && context.shop().status() == QLatin1String("idle"), 20000);

        e2e.router().navigate(QStringLiteral("/stock/products"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        auto *products = named<ProductsModel>(e2e, QStringLiteral("productsPage"));
        auto *labels = named<LabelsModel>(e2e, QStringLiteral("labelsModel"));
        QVERIFY(products && labels);
        QTRY_VERIFY(products->list()->total() > 0);

        // Found by the search, chosen with the keyboard: Space on a row.
        products->list()->setSearchInput(QStringLiteral("a"));
        QTRY_COMPARE(products->list()->search(), QStringLiteral("a"));
        QTRY_VERIFY(!products->list()->loading());
        QQuickItem *rows = e2e.waitFor(QStringLiteral("tableRows"));
        QVERIFY(rows);
        rows->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(rows->property("currentIndex").toInt() == 0);
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(labels->selectedCount(), 1);
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(labels->selectedCount(), 0);

        testing::run(labels->selectMatching(products->list()));
        QVERIFY(labels->selectedCount() >= 3);
        QVERIFY(labels->withoutBarcodeCount() >= 3);
        const int without = labels->withoutBarcodeCount();
        e2e.click(e2e.waitFor(QStringLiteral("giveBarcodesButton")));
        QTRY_VERIFY(labels->confirmOpen());
        e2e.click(e2e.waitFor(QStringLiteral("confirmModalAction")));
        QTRY_VERIFY_WITH_TIMEOUT(!labels->confirmOpen() && !labels->busy(), 20000);
        QCOMPARE(labels->error(), QString());
        QCOMPARE(labels->withoutBarcodeCount(), 0);

        context.shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(
            context.shop().pending() == 0 && context.shop().status() == QLatin1String("idle"), 20000);
        auto &db = e2e.service().service().core().db;
        QSet<QString> given;
        for (const QString &name : names) {
            const auto row
                = db.row(QStringLiteral("SELECT barcode FROM products WHERE name = $1 AND deleted_at IS NULL"), {name});
            QVERIFY(row);
            const QString barcode = row->value("barcode").toString();
            QVERIFY2(barcode.startsWith(QLatin1String("29")) && ean13::isValid(barcode), qPrintable(barcode));
            // After the highest code of the shop's own.
            QVERIFY2(barcode > QLatin1String("2900000000421"), qPrintable(barcode));
            given.insert(barcode);
        }
        QCOMPARE(given.size(), names.size());
        // Every barcode of the business still once.
        const auto twice
            = db.row(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT barcode FROM products WHERE barcode <> '' "
                                    "AND deleted_at IS NULL GROUP BY business_id, barcode HAVING COUNT(*) > 1)"),
                {});
        QVERIFY(twice);
        QCOMPARE(twice->value("n").toInt(), 0);
        QCOMPARE(
            int(db.rows(QStringLiteral("SELECT id FROM products WHERE barcode LIKE '29%' AND deleted_at IS NULL"), {})
                    .size()),
            1 + without);
    }
};

QTEST_MAIN(tst_E2eLabels)
#include "tst_E2eLabels.moc"
