#include "DemoSeed.h"
#include "E2eApp.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/RunTask.h"
#include "syncview/SyncModel.h"

#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::run;

namespace {

const Product *productNamed(TillModel &till, const QString &name)
{
    for (const Product &product : till.search()->products()) {
        if (product.name == name)
            return &product;
    }
    return nullptr;
}

} // namespace

// A sale at the till of a shop whose invoices KRA signs, which KRA then
// refuses: the last-sale panel and the Sync screen say so with KRA's
// reason after the next sync, and the owner sends it again from the Sync
// screen by keyboard, after which the service has it signed.
class tst_E2eKraRefusal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_receipts;

private Q_SLOTS:
    void init()
    {
        ReceiptPrinter::setDefaultFactory([this] { return std::make_unique<PdfReceiptPrinter>(m_receipts.path()); });
    }
    void cleanup() { ReceiptPrinter::setDefaultFactory({}); }

    void aRefusedSaleShowsWhereItWasMadeAndIsSentAgain()
    {
        E2eApp e2e([](service::ServiceConfig &config) {
            service::TestService::fakeKra(config);
            config.etimsPollMilliseconds = 100;
        });
        e2e.seedDemo();
        service::ServiceCore &core = e2e.service().service().core();
        service::seedDemoEtims(core);

        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("openingCashField"));
        e2e.type(QStringLiteral("1,000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Mandazi")), 20000);
        e2e.type(productNamed(*till, QStringLiteral("Mandazi"))->barcode);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(till->cart()->count(), 1);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        QVERIFY(till->lastSale());
        const QString key = till->lastSale()->client_local_id;
        QVERIFY(!e2e.item(QStringLiteral("lastSaleKra"))); // nothing said yet

        // Synced and signed; then KRA's refusal of it, as the outbox keeps one.
        ShopStore *store = e2e.context().shell().shop()->store();
        run(store->sync());
        const QString state
            = QStringLiteral("SELECT d.state FROM etims_documents d JOIN sales s ON s.id = d.document_id "
                             "WHERE d.document_kind = 'sale' AND s.client_local_id = $1");
        QTRY_COMPARE_WITH_TIMEOUT(core.db.value(state, {key}).toString(), QStringLiteral("signed"), 15000);
        const QString saleId
            = core.db.value(QStringLiteral("SELECT id FROM sales WHERE client_local_id = $1"), {key}).toString();
        core.db.exec(QStringLiteral("UPDATE etims_documents SET state = 'refused', result_code = '910', "
                                    "result_message = 'Invalid item classification code' "
                                    "WHERE document_kind = 'sale' AND document_id = $1"),
            {saleId});
        core.db.exec(QStringLiteral("UPDATE sales SET version = $2 WHERE id = $1"), {saleId, core.db.nextVersion()});

        // The next sync brings it to the panel, where the cashier looks.
        e2e.context().shop().syncNow();
        QTRY_COMPARE_WITH_TIMEOUT(
            till->lastSaleKra().value(QStringLiteral("text")).toString(), QStringLiteral("Refused by KRA"), 15000);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSaleKra")));
        QCOMPARE(till->lastSaleKra().value(QStringLiteral("detail")).toString(),
            QStringLiteral("Invalid item classification code (code 910)"));

        // The Sync screen lists it; the owner sends it again with the keyboard.
        e2e.router().navigate(QStringLiteral("/admin/sync"));
        QVERIFY(e2e.waitFor(QStringLiteral("kraRefusal:0")));
        auto *queue = e2e.window()->findChild<SyncModel *>(QStringLiteral("syncQueueModel"));
        QVERIFY(queue);
        QCOMPARE(queue->kraLine(), QStringLiteral("1 refused by KRA"));
        QCOMPARE(e2e.text(QStringLiteral("kraReason")), QStringLiteral("Invalid item classification code (code 910)"));
        QQuickItem *again = e2e.waitFor(QStringLiteral("kraSendAgain"));
        QVERIFY(again);
        again->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!e2e.item(QStringLiteral("kraRefusal:0")));
        QVERIFY2(queue->error().isEmpty(), qPrintable(queue->error()));
        QCOMPARE(queue->kraLine(), QStringLiteral("1 waiting for KRA"));
        // Back in the outbox, KRA signs it anew.
        QTRY_COMPARE_WITH_TIMEOUT(core.db.value(state, {key}).toString(), QStringLiteral("signed"), 15000);
    }
};

QTEST_MAIN(tst_E2eKraRefusal)
#include "tst_E2eKraRefusal.moc"
