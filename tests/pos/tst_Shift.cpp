#include "TillFixture.h"
#include "records/Error.h"
#include "support/StubShopStore.h"

#include <QCoroSignal>

#include <QJsonArray>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Carries the one signal that held checks wait on. One emission resumes the checks waiting at that
// moment; a later check that is held needs another one.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

Shift shiftFrom(const QJsonObject &json) { return Shift::fromJson(json); }

// Shifts as the server keeps them, with checks that can be held back.
class ShiftStore : public StubShopStore
{
public:
    // Says what a check finds: a shift, nothing, or a failure when it throws. By default no shift
    // is open.
    std::function<std::optional<Shift>()> current = [] { return std::nullopt; };
    // Has no default. A test that submits a close with a valid count must set it first, since
    // calling an empty std::function throws.
    std::function<Shift(QString, QString, QString)> close;
    // Read when a check starts, so setting it back to false lets new checks through but does not
    // free those already waiting.
    bool holdChecks = false;
    Gate gate;
    int checks = 0;
    QStringList opened; // amount|note
    QStringList closed; // id|amount|note
    // When not empty, openShift() fails with this text and records nothing.
    QString refuseOpen;

    // Gives the till a single product, the one that addByKeyHint(1) puts into the cart.
    QCoro::Task<Page<Product>> listProducts(ListQuery) override
    {
        Product tea;
        tea.id = tea.client_local_id = QStringLiteral("prod-1");
        tea.name = QStringLiteral("Tea");
        tea.price = QStringLiteral("20.00");
        co_return Page<Product>{{tea}, {}};
    }
    QCoro::Task<Sale> createSale(SaleInput) override
    {
        Sale sale;
        sale.id = sale.client_local_id = QStringLiteral("sale-1");
        co_return sale;
    }
    QCoro::Task<std::optional<Shift>> currentShift() override
    {
        // Counted before the wait, so held checks are included.
        ++checks;
        if (holdChecks)
            co_await qCoro(&gate, &Gate::released);
        // Read after the wait: a held check reports what current gives when it is released, not
        // when it was asked. onlyTheLatestCheckCounts() depends on this.
        co_return current();
    }
    QCoro::Task<Shift> openShift(QString amount, QString note) override
    {
        if (!refuseOpen.isEmpty())
            throw Error(refuseOpen);
        opened << amount + '|' + note;
        co_return shiftFrom({{"id", "sh-1"}, {"user_name", "Amina"}, {"opening_float", amount}, {"opened_at", nowIso()}});
    }
    QCoro::Task<Shift> closeShift(QString id, QString amount, QString note) override
    {
        // Recorded before close() runs, so the arguments are kept even if that function throws.
        closed << id + '|' + amount + '|' + note;
        co_return close(id, amount, note);
    }
};

// Cash 1,200 and M-Pesa 800 make the 2,000 of sales. The expected cash is deliberately not the
// opening 1,000 plus 1,200: seeing 1,500.00 in the dialog shows that the server's figure is used
// rather than a sum.
const QJsonObject kOpenShift{{"id", "sh-1"},
                             {"user_name", "Amina Wanjiku"},
                             {"opened_at", "2026-12-06T06:05:00.000Z"},
                             {"opening_float", "1000.00"},
                             {"sale_count", 7},
                             {"sales_total", "2000.00"},
                             {"expected_cash", "1500.00"},
                             {"payments", QJsonObject{{"cash", "1200.00"}, {"mpesa", "800.00"}, {"card", "0.00"}}}};

// Flattens the summary rows into one string each, so order and indent can be compared at once:
// "---" for a separator, two blanks before an indented row, then label and amount.
QStringList labels(const QVariantList &summary)
{
    QStringList list;
    for (const QVariant &row : summary) {
        const QVariantMap map = row.toMap();
        list << (map.value("separator").toBool() ? QStringLiteral("---")
                                                 : (map.value("indent").toBool() ? QStringLiteral("  ") : QString())
                                                       + map.value("label").toString() + ' ' + map.value("amount").toString());
    }
    return list;
}

} // namespace

// The shift check, the gate's opening form and the close-shift dialog.
class tst_Shift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paymentMethodsKeepTheServersOrder_data()
    {
        QTest::addColumn<QJsonValue>("order");
        QTest::addColumn<QStringList>("methods");
        QTest::newRow("the server's list") << QJsonValue(QJsonArray{"mpesa", "other", "cash"}) << QStringList{"mpesa", "other", "cash"};
        // A service that sends no list: by name, as before.
        QTest::newRow("no list") << QJsonValue() << QStringList{"cash", "mpesa", "other"};
        // Names the list misses follow; names it has twice or without an amount are left out.
        QTest::newRow("a partial list") << QJsonValue(QJsonArray{"other", "other", "card", 7}) << QStringList{"other", "cash", "mpesa"};
    }
    // In the partial list "other" is taken once, "card" has no amount and 7 is not a name, so only
    // "other" remains; the methods left over follow by name, cash and then mpesa.
    void paymentMethodsKeepTheServersOrder()
    {
        QFETCH(QJsonValue, order);
        QFETCH(QStringList, methods);
        QJsonObject json = kOpenShift;
        json["payments"] = QJsonObject{{"other", "5.00"}, {"cash", "1200.00"}, {"mpesa", "800.00"}};
        // A default QJsonValue is null, so for the "no list" row the key is left out entirely
        // instead of being sent as null.
        if (!order.isUndefined() && !order.isNull())
            json["payment_methods"] = order;
        const Shift shift = Shift::fromJson(json);
        QCOMPARE(shift.paymentMethods(), methods);
        // As the till keeps it between runs.
        QCOMPARE(Shift::fromJson(shift.toJson()).paymentMethods(), methods);
    }

    void theCheckDecidesWhetherTheTillIsUsable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<ShiftModel::Status>("state");
        QTest::newRow("a shift") << "shift" << "open" << true << ShiftModel::Open;
        QTest::newRow("nothing") << "none" << "none" << false << ShiftModel::None;
        QTest::newRow("no connection") << "offline" << "offline" << true << ShiftModel::Offline;
        QTest::newRow("another failure") << "failure" << "error" << false << ShiftModel::Failed;
    }
    void theCheckDecidesWhetherTheTillIsUsable()
    {
        QFETCH(QString, answer);
        QFETCH(QString, status);
        QFETCH(bool, usable);
        TillFixture f;
        ShiftStore store;
        store.current = [answer]() -> std::optional<Shift> {
            if (answer == "offline")
                throw NeedsConnectionError();
            if (answer == "failure")
                throw Error("Server error");
            return answer == "shift" ? std::optional<Shift>(shiftFrom(kOpenShift)) : std::nullopt;
        };
        TillModel &till = f.open(&store);
        ShiftModel &shift = *till.shift();
        QCOMPARE(shift.status(), status);
        QTEST(shift.state(), "state");
        QCOMPARE(shift.usable(), usable);
        QCOMPARE(shift.gateVisible(), status == "none" || status == "error");
        QCOMPARE(shift.checkError(), status == "error" ? QStringLiteral("Server error") : QString());
        // A cart may be built under the gate; it sells only when usable.
        till.search()->addByKeyHint(1);
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.checkout()->canCharge(), usable);
        QCOMPARE(till.handleKey(Qt::Key_F8, Qt::NoModifier, {}, false), usable);
    }

    void onlyTheLatestCheckCounts()
    {
        TillFixture f;
        ShiftStore store;
        store.holdChecks = true;
        TillModel &till = f.open(&store);
        ShiftModel &shift = *till.shift();
        QCOMPARE(shift.status(), QStringLiteral("loading"));
        QCOMPARE(shift.state(), ShiftModel::Loading);
        QVERIFY(!till.handleKey(Qt::Key_F8, Qt::NoModifier, {}, false));
        store.holdChecks = false;
        store.current = [] { return std::optional<Shift>(shiftFrom(kOpenShift)); };
        shift.check();
        QTRY_COMPARE(shift.status(), QStringLiteral("open"));
        store.current = [] { return std::nullopt; };
        Q_EMIT store.gate.released(); // the first check answers last
        QTest::qWait(20);
        QCOMPARE(shift.status(), QStringLiteral("open"));
        QCOMPARE(store.checks, 2);
    }

    void openingCashRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused with the hint
        // The separator is removed before sending, while "2000.5" in the next row goes out as
        // typed, without padding.
        QTest::newRow("thousands separator") << "2,000" << "2000";
        QTest::newRow("decimals") << "2000.5" << "2000.5";
        // An empty drawer is a valid start; only blank, negative, non-numeric or over-precise
        // input is turned down.
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("three decimals") << "2000.505" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("words") << "abc" << "";
    }
    void openingCashRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        TillFixture f;
        ShiftStore store;
        TillModel &till = f.open(&store);
        ShiftModel &shift = *till.shift();
        QCOMPARE(shift.status(), QStringLiteral("none"));
        QCOMPARE(shift.gateSubtitle(), QStringLiteral("Duka la Mama"));
        QCOMPARE(shift.cashierName(), QStringLiteral("Amina Wanjiku"));
        QVERIFY(!shift.canOpen()); // blank
        QSignalSpy opened(&shift, &ShiftModel::opened);
        QSignalSpy focus(&till, &TillModel::focusSearchRequested);
        shift.setOpeningCash(typed);
        shift.setOpeningNote("  Float from the safe ");
        // True even for "abc": the button needs only some text, and the amount itself is judged in
        // submitOpen().
        QVERIFY(shift.canOpen());
        shift.submitOpen();
        // Refused amounts stop in the form, so the store is never asked and there is nothing to
        // wait for.
        if (sent.isEmpty()) {
            QCOMPARE(shift.formError(), QString::fromUtf8(ShiftModel::kOpeningHint));
            QCOMPARE(shift.status(), QStringLiteral("none"));
            QVERIFY(store.opened.isEmpty());
            return;
        }
        QTRY_COMPARE(shift.status(), QStringLiteral("open"));
        // The note is sent without its outer blanks.
        QCOMPARE(store.opened, QStringList{sent + "|Float from the safe"});
        QCOMPARE(opened.size(), 1);
        // After opening, the cashier can go straight to the product search.
        QCOMPARE(focus.size(), 1);
        QVERIFY(!shift.gateVisible());
    }

    void aRefusedOpeningKeepsWhatWasTyped()
    {
        TillFixture f;
        ShiftStore store;
        store.refuseOpen = "You already have a shift open. Close it before opening another.";
        TillModel &till = f.open(&store);
        ShiftModel &shift = *till.shift();
        shift.setOpeningCash("2000");
        shift.submitOpen();
        // Waits for the end of the attempt, since the status is "none" both before and after it
        // and could not show that.
        QTRY_VERIFY(!shift.opening());
        QCOMPARE(shift.formError(), store.refuseOpen);
        QCOMPARE(shift.openingCash(), QStringLiteral("2000"));
        QCOMPARE(shift.status(), QStringLiteral("none"));
    }

    void closingTheShift()
    {
        TillFixture f;
        ShiftStore store;
        store.current = [] { return std::optional<Shift>(shiftFrom(kOpenShift)); };
        store.close = [](QString, QString amount, QString note) {
            QJsonObject closed = kOpenShift;
            closed.insert("status", "closed");
            closed.insert("closed_at", "2026-12-06T15:30:00.000Z");
            closed.insert("closing_cash", amount + ".00");
            closed.insert("cash_difference", "-50.00");
            closed.insert("closing_notes", note);
            return shiftFrom(closed);
        };
        TillModel &till = f.open(&store);
        QCOMPARE(till.shift()->status(), QStringLiteral("open"));
        QCOMPARE(till.shift()->userName(), QStringLiteral("Amina Wanjiku"));
        till.search()->addByKeyHint(1);
        run(till.chargeNow());
        QVERIFY(till.lastSaleVisible());

        CloseShiftForm &form = *till.closeForm();
        store.holdChecks = true;
        till.openCloseShift();
        QVERIFY(form.isOpen());
        QCOMPARE(form.description(), QStringLiteral("Loading the shift totals…"));
        QVERIFY(form.summary().isEmpty());
        QVERIFY(!till.handleKey(Qt::Key_F8, Qt::NoModifier, {}, false)); // the dialog has the keys
        store.holdChecks = false;
        Q_EMIT store.gate.released();
        QTRY_VERIFY(form.hasFigures());
        QVERIFY(form.description().startsWith(QStringLiteral("Amina Wanjiku · opened ")));
        QCOMPARE(labels(form.summary()), QStringList({"Sales (7) KES 2,000.00", "  Cash KES 1,200.00", "  M-Pesa KES 800.00", "---",
                                                      "Opening cash KES 1,000.00", "Cash sales KES 1,200.00",
                                                      "Expected in drawer KES 1,500.00"}));
        QVERIFY(!form.cartWarningVisible());
        QVERIFY(!form.canSubmit());
        QCOMPARE(form.differenceText(), QString());
        const QList<std::pair<QString, QString>> lines{{"1500", "Balanced"},
                                                       {"1,520", "Over by KES 20.00"},
                                                       {"1450", "Short by KES 50.00"},
                                                       {"1500.004", ""},
                                                       {"abc", ""}};
        for (const auto &[counted, line] : lines) {
            form.setCounted(counted);
            QCOMPARE(form.differenceText(), line);
        }
        form.submit();
        QCOMPARE(form.error(), QString::fromUtf8(CloseShiftForm::kCountedHint));
        QVERIFY(store.closed.isEmpty());
        form.setCounted("1450");
        form.setNote(" Paid KES 200 for airtime ");
        form.submit();
        QTRY_VERIFY(form.closed());
        QCOMPARE(store.closed, QStringList{"sh-1|1450|Paid KES 200 for airtime"});
        QCOMPARE(form.title(), QStringLiteral("Shift closed"));
        QVERIFY(form.description().contains(QStringLiteral(" · closed ")));
        QCOMPARE(labels(form.summary()).last(), QStringLiteral("Counted KES 1,450.00"));
        QCOMPARE(form.differenceText(), QStringLiteral("Short by KES 50.00"));
        QCOMPARE(form.cancelText(), QStringLiteral("Done"));
        QVERIFY(!form.cartWarningVisible());

        form.dismiss();
        QVERIFY(!form.isOpen());
        QCOMPARE(till.shift()->status(), QStringLiteral("none"));
        QVERIFY(till.shift()->gateVisible());
        QVERIFY(!till.lastSaleVisible());
    }

    void heldSalesAreKeptOrDiscardedAsTheCashierSays_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("left");
        QTest::newRow("kept") << 0 << 1;
        QTest::newRow("discarded") << 1 << 0;
    }
    void heldSalesAreKeptOrDiscardedAsTheCashierSays()
    {
        QFETCH(int, choice);
        QFETCH(int, left);
        TillFixture f;
        ShiftStore store;
        store.current = [] { return std::optional<Shift>(shiftFrom(kOpenShift)); };
        store.close = [](QString, QString, QString) {
            QJsonObject closed = kOpenShift;
            closed.insert("status", "closed");
            return shiftFrom(closed);
        };
        TillModel &till = f.open(&store);
        till.search()->addByKeyHint(1);
        QVERIFY(run(till.held()->hold(QStringLiteral("Mama Otieno"))));
        CloseShiftForm &form = *till.closeForm();
        till.openCloseShift();
        QTRY_VERIFY(form.hasFigures());
        QVERIFY(form.heldChoiceVisible());
        const QVariantMap held = form.heldSales().value(0).toMap();
        QCOMPARE(held.value("title").toString(), QStringLiteral("Mama Otieno"));
        QCOMPARE(held.value("total").toString(), QStringLiteral("KES 20.00"));
        QCOMPARE(form.heldText(), QStringLiteral("Held on this till: Mama Otieno KES 20.00"));
        form.setCounted("1500");
        // Counted, but not yet said what becomes of the held sale.
        QVERIFY(!form.canSubmit());
        form.setHeldChoice(choice);
        QVERIFY(form.canSubmit());
        form.submit();
        QTRY_VERIFY(form.closed());
        QTRY_COMPARE(till.held()->count(), left);
    }

    void theDifferenceIgnoresLessThanHalfACent()
    {
        TillFixture f;
        ShiftStore store;
        store.current = [] {
            QJsonObject shift = kOpenShift;
            shift.insert("expected_cash", "1500.004");
            return std::optional<Shift>(shiftFrom(shift));
        };
        store.close = [](QString, QString, QString) {
            QJsonObject closed = kOpenShift;
            closed.insert("status", "closed");
            closed.insert("cash_difference", "0.00");
            return shiftFrom(closed);
        };
        TillModel &till = f.open(&store);
        till.search()->addByKeyHint(1); // a cart left uncharged
        till.search()->addByKeyHint(1);
        till.openCloseShift();
        QTRY_VERIFY(till.closeForm()->hasFigures());
        QVERIFY(till.closeForm()->cartWarningVisible());
        till.closeForm()->setCounted("1500");
        QCOMPARE(till.closeForm()->differenceText(), QStringLiteral("Balanced"));
        QCOMPARE(till.closeForm()->differenceTone(), Tone::Success);
        till.closeForm()->dismiss(); // before closing: just closes
        QCOMPARE(till.shift()->status(), QStringLiteral("open"));
        till.openCloseShift();
        QTRY_VERIFY(till.closeForm()->hasFigures());
        QCOMPARE(till.closeForm()->counted(), QString()); // a fresh start
        till.closeForm()->setCounted("1500");
        till.closeForm()->submit();
        QTRY_VERIFY(till.closeForm()->closed());
        till.closeForm()->dismiss();
        QCOMPARE(till.shift()->status(), QStringLiteral("none"));
        QCOMPARE(till.cart()->itemCount(), 2); // the cart stays under the gate
    }

    // Cash paid back shows under the cash sales, and the expected cash is
    // the service's, already less it; the X/Z cash is that same figure.
    void cashRefundsShowAsTheServiceCountsThem()
    {
        TillFixture f;
        ShiftStore store;
        store.current = [] {
            QJsonObject shift = kOpenShift;
            shift.insert("cash_refunds", "120.00");
            shift.insert("expected_cash", "2080.00");
            return std::optional<Shift>(shiftFrom(shift));
        };
        TillModel &till = f.open(&store);
        till.openCloseShift();
        CloseShiftForm &form = *till.closeForm();
        QTRY_VERIFY(form.hasFigures());
        QCOMPARE(labels(form.summary()).mid(4), QStringList({"Opening cash KES 1,000.00", "Cash sales KES 1,200.00",
                                                     "Cash refunds KES -120.00", "Expected in drawer KES 2,080.00"}));
        QCOMPARE(form.cash().value("expected_cash").toString(), QStringLiteral("2080.00"));
        form.setCounted("2080");
        QCOMPARE(form.differenceText(), QStringLiteral("Balanced"));
        QCOMPARE(Shift::fromJson(store.current()->toJson()).cash_refunds, std::optional<QString>("120.00"));
    }

    void figuresThatCannotBeLoadedStopTheClose()
    {
        TillFixture f;
        ShiftStore store;
        store.current = [] { return std::optional<Shift>(shiftFrom(kOpenShift)); };
        TillModel &till = f.open(&store);
        // Changed only after the till has opened, so the first check finds a shift and the
        // dialog's own check fails.
        store.current = []() -> std::optional<Shift> { throw Error("The server did not answer in time"); };
        till.openCloseShift();
        CloseShiftForm &form = *till.closeForm();
        QTRY_COMPARE(form.error(), QStringLiteral("The server did not answer in time"));
        // The description stays at its loading text, as no figures ever came.
        QCOMPARE(form.description(), QStringLiteral("Loading the shift totals…"));
        form.setCounted("1500");
        // A valid count is not enough: without the figures there is nothing to compare it with.
        QVERIFY(!form.canSubmit());
        form.dismiss();
        QVERIFY(!form.isOpen());
        // The dialog's failure stays in the dialog; the till keeps its open shift and does not
        // fall to "error".
        QCOMPARE(till.shift()->status(), QStringLiteral("open"));
    }
};

QTEST_MAIN(tst_Shift)
#include "tst_Shift.moc"
