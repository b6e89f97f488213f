#include "TillFixture.h"
#include "pos/Receipt.h"

using namespace tendaro;
using namespace tendaro::testing;

namespace {

QStringList receiptTexts(const ReceiptData &receipt)
{
    QStringList texts;
    for (const ReceiptBlock &block : receiptBlocks(receipt))
        texts << block.text;
    return texts;
}

} // namespace

// The buyer's KRA PIN given at the till: checked as KRA writes it, carried
// by the sale and its receipt, and kept on the customer when asked.
class tst_TaxPin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinsAreCheckedAsKraWritesThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pin"); // what the sale gets; "-" when it is refused
        QTest::addColumn<bool>("errorShown"); // while it stands typed
        QTest::newRow("good") << "P051234567X" << "P051234567X" << false;
        QTest::newRow("lower case") << "a012345678z" << "A012345678Z" << false;
        QTest::newRow("spaces around") << "  P051234567X " << "P051234567X" << false;
        QTest::newRow("empty takes it off") << "" << "" << false;
        QTest::newRow("on its way") << "P0512" << "-" << false;
        QTest::newRow("one digit short") << "P05123456X" << "-" << true;
        QTest::newRow("one digit more") << "P0512345678X" << "-" << true;
        QTest::newRow("digit first") << "1051234567X" << "-" << true;
        QTest::newRow("digit last") << "P0512345678" << "-" << true;
        QTest::newRow("letter among the digits") << "P05123A567X" << "-" << true;
        QTest::newRow("space inside") << "P0512 34567X" << "-" << true;
        QTest::newRow("not a Latin letter") << "Ä051234567X" << "-" << true;
    }
    void pinsAreCheckedAsKraWritesThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pin);
        QFETCH(bool, errorShown);
        const std::optional<QString> normalised = TaxPinForm::normalised(typed);
        QCOMPARE(normalised.value_or(QStringLiteral("-")), pin);

        TaxPinForm form;
        QSignalSpy applied(&form, &TaxPinForm::applied);
        form.start({}, {});
        form.setPin(typed);
        QCOMPARE(form.error().isEmpty(), !errorShown);
        QCOMPARE(form.canSubmit(), normalised.has_value());
        QCOMPARE(form.submit(), normalised.has_value());
        QCOMPARE(form.isOpen(), !normalised);
        if (normalised)
            QCOMPARE(applied.first().first().toString(), pin);
    }

    // Given for a chosen customer (kept on their record or not) or for a
    // walk-in sale: the sale and its receipt carry it; only a kept one
    // reaches the record, through the outbox, and the next sale.
    void aPinGoesOnTheSaleAndOnTheCustomerWhenKept_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("keep");
        QTest::newRow("customer, kept") << true << true;
        QTest::newRow("customer, this sale only") << true << false;
        QTest::newRow("walk-in") << false << true;
    }
    void aPinGoesOnTheSaleAndOnTheCustomerWhenKept()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, keep);
        TillFixture f;
        f.product("Tea", "20.00", 10);
        const Customer wanjiru = run(f.store->createCustomer({{"name", "Wanjiru"}, {"phone", "0722000000"}}));
        TillModel &till = f.open();
        if (chosen)
            till.setCustomer(wanjiru.toJson().toVariantMap());
        const int queuedBefore = f.sql("SELECT id FROM outbox WHERE entity = 'customer'").size();

        QVERIFY(till.openTaxPin());
        TaxPinForm &form = *till.taxPinForm();
        QCOMPARE(form.hasCustomer(), chosen);
        QVERIFY(form.saveToCustomer()); // on unless told
        form.setSaveToCustomer(keep);
        form.setPin(QStringLiteral("p051234567x "));
        QVERIFY(form.submit());
        QCOMPARE(till.customerTaxPin(), QStringLiteral("P051234567X"));

        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(till.lastSale()->customer_tax_pin, QStringLiteral("P051234567X"));
        QCOMPARE(f.queuedSale().value("customer_tax_pin").toString(), QStringLiteral("P051234567X"));
        QVERIFY(receiptTexts(*till.receipt()).contains(QStringLiteral("Customer KRA PIN: P051234567X")));

        const bool kept = chosen && keep;
        QTRY_COMPARE(f.sql("SELECT tax_pin FROM customers WHERE client_local_id = $1", {wanjiru.client_local_id})
                         .value(0).value("tax_pin").toString(),
                     kept ? QStringLiteral("P051234567X") : QString());
        const QList<QVariantMap> queued = f.sql("SELECT payload_json FROM outbox WHERE entity = 'customer' ORDER BY id");
        QCOMPARE(queued.size(), queuedBefore + (kept ? 1 : 0));
        if (kept)
            QVERIFY(queued.last().value("payload_json").toString().contains("\"tax_pin\":\"P051234567X\""));

        // The next sale: the customer's PIN if kept, none otherwise.
        QCOMPARE(till.customerTaxPin(), kept ? QStringLiteral("P051234567X") : QString());
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(f.queuedSale(1).value("customer_tax_pin").toString(), kept ? QStringLiteral("P051234567X") : QString());
    }

    // A PIN for one buyer is not the next one's; an empty one takes the
    // customer's off this sale without touching their record.
    void aPinBelongsToItsBuyer()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        const Customer otieno = run(f.store->createCustomer({{"name", "Otieno"}, {"tax_pin", "A012345678Z"}}));
        TillModel &till = f.open();
        QVERIFY(till.openTaxPin());
        till.taxPinForm()->setPin(QStringLiteral("P051234567X"));
        QVERIFY(till.taxPinForm()->submit());
        till.setCustomer(otieno.toJson().toVariantMap());
        QCOMPARE(till.customerTaxPin(), QStringLiteral("A012345678Z"));

        QVERIFY(till.openTaxPin());
        QCOMPARE(till.taxPinForm()->pin(), QStringLiteral("A012345678Z")); // to change or clear
        till.taxPinForm()->setPin({});
        QVERIFY(till.taxPinForm()->submit());
        QCOMPARE(till.customerTaxPin(), QString());
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(till.lastSale()->customer_tax_pin, QString());
        QCOMPARE(f.sql("SELECT tax_pin FROM customers WHERE client_local_id = $1", {otieno.client_local_id})
                     .value(0).value("tax_pin").toString(),
                 QStringLiteral("A012345678Z"));
        QCOMPARE(till.customerTaxPin(), QStringLiteral("A012345678Z"));
    }

    // The record could not take it: the till says so and the sale still carries it.
    void aPinTheRecordRefusedStillGoesOnTheSale()
    {
        TillFixture f;
        f.product("Tea", "20.00", 10);
        TillModel &till = f.open();
        till.setCustomer(QVariantMap{{"id", "gone"}, {"name", "Kamau"}});
        QVERIFY(till.openTaxPin());
        till.taxPinForm()->setPin(QStringLiteral("P051234567X"));
        QVERIFY(till.taxPinForm()->submit());
        QTRY_VERIFY(till.errorText().startsWith(QStringLiteral("The KRA PIN was not saved to the customer")));
        QCOMPARE(till.customer().toMap().value("tax_pin").toString(), QString());
        QCOMPARE(till.customerTaxPin(), QStringLiteral("P051234567X"));
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QCOMPARE(till.lastSale()->customer_tax_pin, QStringLiteral("P051234567X"));
    }
};

QTEST_MAIN(tst_TaxPin)
#include "tst_TaxPin.moc"
