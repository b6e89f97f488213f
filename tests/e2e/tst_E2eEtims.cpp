#include "E2eApp.h"
#include "DemoSeed.h"
#include "etims/FakeKra.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"
#include "support/QrScan.h"
#include "support/RunTask.h"

#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;
using tendaro::testing::productNamed;
using tendaro::testing::run;

namespace {


} // namespace

// A sale by keys at a till of a shop whose invoices KRA signs, through the
// service and its fake KRA: the receipt at the sale says the invoice
// follows; once synced, signed and pulled, "Print again" prints the signed
// invoice whose QR code reads back as KRA's verification address.
class tst_E2eEtims : public QObject
{
    Q_OBJECT

    QTemporaryDir m_receipts;
    QList<PdfReceiptPrinter *> m_printers;

private Q_SLOTS:
    void init()
    {
        m_printers.clear();
        ReceiptPrinter::setDefaultFactory([this] {
            auto pdf = std::make_unique<PdfReceiptPrinter>(m_receipts.filePath(QString::number(m_printers.size())));
            m_printers << pdf.get();
            return pdf;
        });
    }
    void cleanup() { ReceiptPrinter::setDefaultFactory({}); }

    void aSaleComesBackSignedAndItsReprintCarriesTheQr()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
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
        auto *till = e2e.openShiftByKeys(QStringLiteral("1,000"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(productNamed(*till, QStringLiteral("Mandazi")), 20000);
        e2e.type(productNamed(*till, QStringLiteral("Mandazi"))->barcode);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(till->cart()->count(), 1);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        QVERIFY(till->lastSale());
        const Sale sale = *till->lastSale();

        // The receipt of the sale itself: KRA has not signed yet.
        const auto printed = [this] {
            QList<ReceiptData> all;
            for (const PdfReceiptPrinter *printer : std::as_const(m_printers))
                all << printer->printed();
            return all;
        };
        // Printed at the sale when the till prints by itself, else by the button.
        if (!e2e.item(QStringLiteral("autoPrintBox"))->property("checked").toBool())
            e2e.click(e2e.item(QStringLiteral("printReceiptButton")));
        QTRY_COMPARE(printed().size(), 1);
        QVERIFY(printed().last().etimsEnabled);
        QVERIFY(!printed().last().etims.isSigned());
        QVERIFY(layoutReceipt(printed().last()).texts().contains(QStringLiteral("KRA invoice to follow")));

        // Synced, the service signs it with the fake KRA within seconds.
        ShopStore *store = e2e.context().shell().shop()->store();
        run(store->sync());
        const QString signedState = QStringLiteral(
            "SELECT d.state FROM etims_documents d JOIN sales s ON s.id = d.document_id "
            "WHERE d.document_kind = 'sale' AND s.client_local_id = $1");
        QTRY_COMPARE_WITH_TIMEOUT(core.db.value(signedState, {sale.client_local_id}).toString(),
                                  QStringLiteral("signed"), 15000);
        QCOMPARE(e2e.service().service().fakeKra()->signedCount(), 1);
        const QVariantMap stored = *core.db.row(
            QStringLiteral("SELECT d.* FROM etims_documents d JOIN sales s ON s.id = d.document_id "
                           "WHERE d.document_kind = 'sale' AND s.client_local_id = $1"),
            {sale.client_local_id});
        const QString url = stored.value(QStringLiteral("verification_url")).toString();
        QVERIFY(url.endsWith(stored.value(QStringLiteral("signature")).toString()));

        // The pull brings the signature to the till.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                run(store->sync());
                const std::optional<Sale> here = run(store->findSale(sale.client_local_id));
                return here && here->etims.isSigned();
            }(),
            15000);

        // Print again: the signed invoice with its QR code.
        e2e.click(e2e.item(QStringLiteral("printReceiptButton")));
        QTRY_COMPARE(printed().size(), 2);
        const ReceiptData reprint = printed().last();
        QVERIFY(reprint.etims.isSigned());
        QCOMPARE(reprint.etims.verification_url, url);
        QCOMPARE(reprint.etims.control_unit_id, stored.value(QStringLiteral("control_unit_id")).toString());
        const QStringList texts = layoutReceipt(reprint).texts();
        QVERIFY(!texts.contains(QStringLiteral("KRA invoice to follow")));
        QVERIFY(texts.contains(QStringLiteral("SCU information")));
        const std::optional<QImage> page = testing::pdfPage(m_printers.last()->files().last());
        QVERIFY(page);
        QCOMPARE(testing::scannedQr(*page), QStringList{url});
    }
};

QTEST_MAIN(tst_E2eEtims)
#include "tst_E2eEtims.moc"
