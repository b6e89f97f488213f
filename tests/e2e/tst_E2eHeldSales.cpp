#include "E2eApp.h"
#include "pos/TillModel.h"

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {
QString focusedName(E2eApp &e2e)
{
    return e2e.focused() ? e2e.focused()->objectName() : QString();
}

// The keyboard is with the named item or one inside it (a list's current row).
bool focusedIn(E2eApp &e2e, const QString &name)
{
    for (QQuickItem *item = e2e.focused(); item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

void scan(E2eApp &e2e, TillModel &till, const QString &name)
{
    for (const Product &product : till.search()->products()) {
        if (product.name == name) {
            e2e.type(product.barcode);
            e2e.press(Qt::Key_Return);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no product %1").arg(name)));
}
} // namespace

// A sale put aside by keys while the next customer is served, then taken
// back: the hold dialog and the held list take the keyboard at once.
class tst_E2eHeldSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdServeTheNextAndResumeByKeys()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        TillModel *till = e2e.openShiftByKeys(QStringLiteral("1000"));
        QVERIFY(till);
        QTRY_VERIFY_WITH_TIMEOUT(!till->search()->products().isEmpty(), 20000);
        scan(e2e, *till, QStringLiteral("Sukari 1kg"));
        QCOMPARE(till->cart()->count(), 1);
        const double held = till->cart()->total();

        // Escape leaves the cart as it was.
        e2e.press(Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(focusedName(e2e), QStringLiteral("holdNameField"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->held()->holdOpen());
        QCOMPARE(till->cart()->count(), 1);

        // The name typed at once goes in; Enter holds.
        e2e.press(Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(focusedName(e2e), QStringLiteral("holdNameField"));
        e2e.type(QStringLiteral("Mama Otieno"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->held()->holdOpen());
        QCOMPARE(till->cart()->count(), 0);
        QTRY_COMPARE(till->held()->count(), 1);
        QTRY_VERIFY(
            e2e.item(QStringLiteral("heldSalesButton")) && e2e.item(QStringLiteral("heldSalesButton"))->isVisible());
        QTRY_COMPARE(focusedName(e2e), QStringLiteral("tillSearchField"));

        // The next customer, then the held sale again: hold this one first.
        scan(e2e, *till, QStringLiteral("Unga wa Ngano 2kg"));
        QCOMPARE(till->cart()->count(), 1);
        e2e.press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(focusedIn(e2e, QStringLiteral("heldSalesList")));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->held()->question().isEmpty());
        // Escape answers the question, not the list.
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(till->held()->question().isEmpty());
        QVERIFY(till->held()->listOpen());
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->held()->question().isEmpty());
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!till->held()->listOpen());
        QCOMPARE(till->cart()->lines().value(0).name, QStringLiteral("Sukari 1kg"));
        QCOMPARE(till->cart()->total(), held);
        QTRY_COMPARE(till->held()->count(), 1);

        // Delete asks, Enter discards; Escape closes the list.
        e2e.press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(focusedIn(e2e, QStringLiteral("heldSalesList")));
        e2e.press(Qt::Key_Delete);
        QTRY_VERIFY(till->held()->questionDanger());
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(till->held()->count(), 0);
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!till->held()->listOpen());
        QTRY_COMPARE(focusedName(e2e), QStringLiteral("tillSearchField"));
        QCOMPARE(till->cart()->count(), 1);
    }
};

QTEST_MAIN(tst_E2eHeldSales)
#include "tst_E2eHeldSales.moc"
