#include "E2eApp.h"
#include "mpesa/FakeDaraja.h"
#include "mpesa/MpesaRoutes.h"
#include "pos/TillModel.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

// A sale by keys paid by the customer's phone: the service's fake M-Pesa
// takes the request and pays it, the row fills itself, and the sale carries
// M-Pesa's code and takes its payment.
class tst_E2eMpesa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saleByKeysPaidFromTheCustomersPhone()
    {
        E2eApp e2e([](service::ServiceConfig &config) {
            config.mpesaFake = true;
            config.mpesaQuerySeconds = 5;
        });
        e2e.seedDemo();
        // Both demo shops, the duka where the till opens too, take M-Pesa at a till number.
        service::ServiceCore &core = e2e.service().service().core();
        QCOMPARE(service::mpesa::seedDemoSettings(core), 2);
        e2e.service().service().fakeDaraja()->script({0, 300, true, 1, 0});

        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("openingCashField"));
        e2e.type(QStringLiteral("1000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        auto *till = qvariant_cast<TillModel *>(e2e.item(QStringLiteral("tillScreen"))->property("model"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(!till->search()->products().isEmpty(), 20000);
        for (const Product &product : till->search()->products()) {
            if (product.name == QLatin1String("Sukari 1kg")) {
                e2e.type(product.barcode);
                e2e.press(Qt::Key_Return);
            }
        }
        QCOMPARE(till->cart()->count(), 1);

        // Ctrl+M makes the lone row M-Pesa and asks for the phone; Escape backs out.
        e2e.press(Qt::Key_M, Qt::ControlModifier);
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("mpesaPhoneField"));
        QCOMPARE(till->payments()->rows().first().method, QStringLiteral("mpesa"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->mpesa()->phoneOpen());
        QVERIFY(till->payments()->rows().first().mpesaState.isEmpty());

        e2e.press(Qt::Key_M, Qt::ControlModifier);
        QTRY_COMPARE(e2e.focused() ? e2e.focused()->objectName() : QString(), QStringLiteral("mpesaPhoneField"));
        e2e.type(QStringLiteral("0712 345 678"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(till->payments()->rows().first().mpesaState, QStringLiteral("waiting"), 10000);
        QVERIFY(e2e.item(QStringLiteral("mpesaCancel0")));
        QVERIFY(!till->checkout()->canCharge());

        QTRY_COMPARE_WITH_TIMEOUT(till->payments()->rows().first().mpesaState, QStringLiteral("paid"), 15000);
        const PaymentRow paid = till->payments()->rows().first();
        QVERIFY(!paid.reference.isEmpty());
        QCOMPARE(paid.amount, QStringLiteral("165.00"));
        QVERIFY(e2e.item(QStringLiteral("mpesaVerified0")));
        QCOMPARE(e2e.text(QStringLiteral("mpesaCodeField0")), paid.reference);

        e2e.press(Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QCOMPARE(till->receipt()->tenders.value(0).reference, paid.reference);
        const QString saleKey = till->lastSale()->client_local_id;
        const std::optional<QVariantMap> payment = core.db.row(
            QStringLiteral("SELECT claimed_by_sale FROM mpesa_payments WHERE trans_id = $1"), {paid.reference});
        QVERIFY(payment);
        QCOMPARE(payment->value(QStringLiteral("claimed_by_sale")).toString(), saleKey);
    }
};

QTEST_MAIN(tst_E2eMpesa)
#include "tst_E2eMpesa.moc"
