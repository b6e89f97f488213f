#include "pos/CategoryFieldModel.h"
#include "pos/LookupPickerModel.h"
#include "pos/LookupRule.h"
#include "pos/PickerKinds.h"
#include "shell/DelayTimer.h"
#include "shell/Tone.h"
#include "support/HeldAnswers.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

using HeldLookups = HeldAnswers<QString, QVariantList>;

// Ids follow the position in the list: the first name gets c1, the second c2. A test can therefore
// tell from the id alone which row was chosen.
QVariantList customers(const QStringList &names)
{
    QVariantList list;
    int id = 0;
    for (const QString &name : names)
        list << QVariantMap{{"id", QStringLiteral("c%1").arg(++id)}, {"name", name}, {"phone", "0700000000"}};
    return list;
}

} // namespace

class tst_Pickers : public QObject
{
    Q_OBJECT

private:
    // A customer picker wired to a timer fired by hand and to lookups answered by hand. The lookup
    // lambda keeps a pointer to this object, so a Picker must stay where it was built and not be
    // copied or moved.
    struct Picker
    {
        LookupPickerModel model;
        // Has to come after model, because members are built in the order they are declared and
        // the timer is given the model's address.
        ManualDelayTimer *timer = new ManualDelayTimer(&model);
        HeldLookups held;

        Picker()
        {
            model.setKind(QStringLiteral("customer"));
            model.setTimer(timer);
            // The text is moved into held.ask(), so held.request(i) gives back exactly what the
            // model asked for.
            model.setLookup([this](QString text) { return held.ask(std::move(text)); });
        }
        void type(const QString &text)
        {
            model.edit(text);
        }
    };

private Q_SLOTS:
    // Steps: a text typed into the field, or "!" for the quiet time passing.
    void lookupRule_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The texts that must reach the lookup, in order; an empty list means it is never called.
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("one character asks nothing") << QStringList{"a", "!"} << QStringList{};
        QTest::newRow("two characters after the quiet time") << QStringList{"a", "ab", "!"} << QStringList{"ab"};
        // There is no "!" step, so the timer never fires and the valid text "ab" stays waiting.
        QTest::newRow("nothing before the quiet time") << QStringList{"ab"} << QStringList{};
        // The second text replaces the first one while it waits, so one firing makes one request.
        QTest::newRow("ab then abc within the wait asks only abc") << QStringList{"ab", "abc", "!"} << QStringList{"abc"};
        QTest::newRow("trimmed before asking") << QStringList{"  ab  ", "!"} << QStringList{"ab"};
        // Both later texts trim to "ab", which was already asked, so the second firing adds
        // nothing.
        QTest::newRow("blanks at the ends are no change") << QStringList{"ab", "!", "ab ", " ab", "!"} << QStringList{"ab"};
        // Falling under two characters must cancel the waiting "ab"; otherwise the firing would
        // still ask for it.
        QTest::newRow("back under two drops the wait") << QStringList{"ab", "a", "!"} << QStringList{};
        // Only an unchanged text is skipped. When "ab" comes back after "abc" it is asked again,
        // so three firings give three requests.
        QTest::newRow("each quiet text once") << QStringList{"ab", "!", "abc", "!", "ab", "!"}
                                                << QStringList{"ab", "abc", "ab"};
    }

    void lookupRule()
    {
        QFETCH(QStringList, steps);
        Picker p;
        for (const QString &step : steps) {
            if (step == QLatin1String("!"))
                p.timer->fire();
            else
                p.type(step);
        }
        // No request is answered in this test; the list is read straight from what was asked.
        QStringList asked;
        for (int i = 0; i < p.held.count(); ++i)
            asked << p.held.request(i);
        QTEST(asked, "requests");
        // Either the interval is still 0 or it is the rule's own constant; any other value would
        // mean the model had picked a delay of its own.
        QCOMPARE(p.timer->interval() == 0 || p.timer->interval() == LookupRule::kQuietMs, true);
    }

    void answersForAnOldTextAreDroppedAndOldItemsStayWhileLoading()
    {
        Picker p;
        p.type(QStringLiteral("ma"));
        p.timer->fire();
        p.type(QStringLiteral("mam"));
        p.timer->fire();
        // Both lookups are now open at once: index 0 is for "ma" and index 1 for "mam".
        QCOMPARE(p.held.count(), 2);
        // The newer lookup is answered first, with one item. The older answer carries two, so a
        // count of 1 afterwards shows that it was dropped.
        p.held.answer(1, customers({"Mama Njeri"}));
        p.held.answer(0, customers({"Mama Njeri", "Maina Kamau"})); // for "ma": too late
        QCOMPARE(p.model.entries()->count(), 1);
        QVERIFY(!p.model.loading());

        // A new text loads; the last answer's items stay meanwhile.
        p.type(QStringLiteral("mama"));
        // Loading begins with the typing, before the timer fires and before any lookup is made.
        QVERIFY(p.model.loading());
        QCOMPARE(p.model.entries()->count(), 1);
        // With old items still on show there is no "Searching…" text; that message appears in
        // listMessages(), where the list is empty.
        QCOMPARE(p.model.message(), QString());
        p.timer->fire();
        p.held.answer(2, customers({"Mama Njeri", "Mama Mboga"}));
        QCOMPARE(p.model.entries()->count(), 2);
    }

    void anAnswerOvertakenForTheSameTextIsDropped()
    {
        Picker p;
        p.type(QStringLiteral("ab"));
        p.timer->fire();
        p.type(QStringLiteral("abc"));
        p.type(QStringLiteral("ab"));
        p.timer->fire();
        QCOMPARE(p.held.count(), 2);
        p.held.answer(1, customers({"Abdi Hassan"}));
        p.held.answer(0, customers({"Abdi Hassan", "Abla Otieno"})); // asked earlier: stale
        QCOMPARE(p.model.entries()->count(), 1);
        QVERIFY(!p.model.loading());
    }

    void listMessages()
    {
        Picker p;
        p.model.openList();
        QVERIFY(!p.model.listVisible()); // nothing typed, nothing to say
        p.type(QStringLiteral("m"));
        QCOMPARE(p.model.message(), QStringLiteral("Type at least 2 characters"));
        QVERIFY(p.model.listVisible());
        p.type(QStringLiteral("mx"));
        QCOMPARE(p.model.message(), QStringLiteral("Searching…"));
        p.timer->fire();
        p.held.answer(0, {});
        QCOMPARE(p.model.message(), QStringLiteral("No matches"));
        QCOMPARE(p.model.messageTone(), Tone::Plain);
        p.type(QStringLiteral("mxy"));
        p.timer->fire();
        p.held.fail(1, QStringLiteral("offline"));
        QCOMPARE(p.model.message(), QStringLiteral("Search failed. Check the connection."));
        QCOMPARE(p.model.messageTone(), Tone::Error);
        QCOMPARE(p.model.entries()->count(), 0);
        // Typing again retries.
        p.type(QStringLiteral("ma"));
        QCOMPARE(p.model.message(), QStringLiteral("Searching…"));
        p.timer->fire();
        p.held.answer(2, customers({"Mama Njeri"}));
        QCOMPARE(p.model.message(), QString());
        QCOMPARE(p.model.entries()->labelAt(0), QStringLiteral("Mama Njeri"));
    }

    void keyboardChoosesAndEscapeLeavesTheChoice()
    {
        Picker p;
        QSignalSpy changed(&p.model, &LookupPickerModel::selectionChanged);
        p.type(QStringLiteral("ma"));
        p.timer->fire();
        p.held.answer(0, customers({"Mama Njeri", "Maina Kamau", "Mary Wambui"}));
        // The first item is highlighted as soon as the answer arrives, so Enter could choose it
        // without an arrow key.
        QCOMPARE(p.model.highlighted(), 0);
        QVERIFY(p.model.handleKey(Qt::Key_Down));
        QVERIFY(p.model.handleKey(Qt::Key_Down));
        QVERIFY(p.model.handleKey(Qt::Key_Down)); // wraps
        // Three items: the highlight goes 0, 1, 2 and back to 0. Key_Up from 0 then lands on 2.
        QCOMPARE(p.model.highlighted(), 0);
        QVERIFY(p.model.handleKey(Qt::Key_Up)); // wraps back
        QCOMPARE(p.model.highlighted(), 2);
        QVERIFY(p.model.handleKey(Qt::Key_Return));
        QCOMPARE(changed.count(), 1);
        // Index 2 is Mary Wambui, the third name given to customers(), hence c3.
        QCOMPARE(p.model.selected().toMap().value("id").toString(), QStringLiteral("c3"));
        // Choosing empties the search text while the input shows the chosen name, so the two
        // differ from here on.
        QCOMPARE(p.model.searchText(), QString());
        QCOMPARE(p.model.inputText(), QStringLiteral("Mary Wambui"));
        QVERIFY(!p.model.isOpen());
        QVERIFY(p.model.clearVisible());
        QVERIFY(!p.model.handleKey(Qt::Key_Return)); // closed: Enter is the screen's

        // Typing and closing without choosing keeps the choice and empties the search.
        p.type(QStringLiteral("Mary Wambuix"));
        QVERIFY(p.model.handleKey(Qt::Key_Escape));
        QCOMPARE(p.model.inputText(), QStringLiteral("Mary Wambui"));
        // Neither the extra typing nor Escape touched the choice, so the signal count is still 1.
        QCOMPARE(changed.count(), 1);

        // Emptying the input clears the choice; so does the clear button.
        p.type(QString());
        QCOMPARE(changed.count(), 2);
        QVERIFY(!p.model.selected().isValid());
        p.model.setSelected(customers({"Mama Njeri"}).first());
        p.model.clear();
        // Setting a choice from code and then clearing it add one signal between them, from 2 to
        // 3.
        QCOMPARE(changed.count(), 3);
        QVERIFY(!p.model.clearVisible());
    }

    void details_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("key");
        // Parts of the detail are joined with " · ", and the balance is formatted from its text:
        // "1500" becomes KES 1,500.00.
        QTest::newRow("customer owing") << "customer"
                                        << QVariantMap{{"id", "c1"}, {"name", "Mama Njeri"}, {"phone", "0701234567"}, {"balance", "1500"}}
                                        << "Mama Njeri" << "0701234567 · Owes KES 1,500.00" << "c1";
        // A zero balance leaves out the whole debt part, separator included.
        QTest::newRow("customer owing nothing") << "customer"
                                                << QVariantMap{{"id", "c2"}, {"name", "Juma"}, {"phone", "0711"}, {"balance", "0.00"}}
                                                << "Juma" << "0711" << "c2";
        // An empty balance is treated as unknown, not as a debt, and the phone key is missing
        // altogether; with no parts left the detail is empty.
        QTest::newRow("customer, balance unknown, no phone") << "customer"
                                                             << QVariantMap{{"id", "c3"}, {"name", "Akinyi"}, {"balance", ""}}
                                                             << "Akinyi" << "" << "c3";
        // The quantity loses its empty fraction, so 12.0 reads "12".
        QTest::newRow("product") << "product"
                                 << QVariantMap{{"id", "p1"}, {"name", "Sugar 2kg"}, {"price", "250"}, {"stock_qty", 12.0},
                                                {"unit", "bag"}, {"sku", "SUG-2"}}
                                 << "Sugar 2kg" << "KES 250.00 · 12 bag · SUG-2" << "p1";
        // An empty unit falls back to "pcs", an empty SKU is dropped without a trailing separator,
        // and 2.5 keeps its fraction.
        QTest::newRow("product without unit or sku") << "product"
                                                     << QVariantMap{{"id", "p2"}, {"name", "Eggs"}, {"price", "15.5"},
                                                                    {"stock_qty", 2.5}, {"unit", ""}, {"sku", ""}}
                                                     << "Eggs" << "KES 15.50 · 2.5 pcs" << "p2";
        // The server's id wins over the local one as the key, and the status is shown in lower
        // case.
        QTest::newRow("supplier with server id") << "supplier"
                                                 << QVariantMap{{"id", "sup-local"}, {"server_id", "s9"}, {"legal_name", "Bidco Africa Ltd"},
                                                                {"code", "SUP-0001"}, {"phone", "0709876543"}, {"status", "APPROVED"}}
                                                 << "Bidco Africa Ltd" << "SUP-0001 · 0709876543 · approved" << "s9";
        // With a null server_id the key falls back to the local id; the empty code and phone leave
        // only the status.
        QTest::newRow("supplier made offline") << "supplier"
                                               << QVariantMap{{"id", "sup-local"}, {"server_id", QVariant()}, {"legal_name", "Soko"},
                                                              {"code", ""}, {"phone", ""}, {"status", "draft"}}
                                               << "Soko" << "draft" << "sup-local";
        QTest::newRow("category") << "category" << QVariantMap{{"id", "k1"}, {"name", "Drinks"}} << "Drinks" << "" << "k1";
    }

    void details()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, item);
        const PickerFunctions functions = pickerFunctions(kind);
        QTEST(functions.label(item), "label");
        // A kind may have no detail function. It must be tested before the call, since calling an
        // empty std::function throws.
        QTEST(functions.detail ? functions.detail(item) : QString(), "detail");
        QTEST(functions.key(item), "key");
    }

    void placeholders()
    {
        QCOMPARE(pickerPlaceholder(QStringLiteral("customer")), QStringLiteral("Type a customer name or phone"));
        QCOMPARE(pickerPlaceholder(QStringLiteral("product")), QStringLiteral("Type a product name, SKU or barcode"));
        QCOMPARE(pickerPlaceholder(QStringLiteral("supplier")), QStringLiteral("Type a supplier name or code"));
    }

    void categoryFieldOffersOnlyWhatIsNotTypedYet()
    {
        CategoryFieldModel field;
        auto *timer = new ManualDelayTimer(&field);
        field.setTimer(timer);
        HeldLookups held;
        field.setLookup([&held](QString text) { return held.ask(std::move(text)); });
        QSignalSpy edited(&field, &CategoryFieldModel::textEdited);

        field.edit(QStringLiteral("Drinks"));
        QVERIFY(!field.listVisible()); // nothing to offer yet, and no message either
        timer->fire();
        held.answer(0, QVariantList{QVariantMap{{"id", "k1"}, {"name", "Drinks"}},
                                    QVariantMap{{"id", "k2"}, {"name", "Drinks and snacks"}}});
        // Two names came back, but "Drinks" equals the typed text and is left out, so one remains.
        QCOMPARE(field.entries()->count(), 1);
        QCOMPARE(field.entries()->labelAt(0), QStringLiteral("Drinks and snacks"));
        QVERIFY(field.listVisible());

        // Enter keeps the typed text until a name is highlighted.
        QVERIFY(!field.handleKey(Qt::Key_Return));
        // Unlike the customer picker, nothing is highlighted at first. Enter is refused until this
        // key moves onto the name.
        QVERIFY(field.handleKey(Qt::Key_Down));
        QVERIFY(field.handleKey(Qt::Key_Return));
        QCOMPARE(field.text(), QStringLiteral("Drinks and snacks"));
        // One signal for the typed "Drinks" and one for the chosen name; choosing counts as an
        // edit.
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.last().first().toString(), QStringLiteral("Drinks and snacks"));
        QVERIFY(!field.listVisible());

        // A value set by the screen is not searched.
        field.setText(QStringLiteral("Household"));
        // Still the single request for "Drinks", and the signal count below stays at 2: setText()
        // neither asks nor reports an edit.
        QCOMPARE(held.count(), 1);
        QCOMPARE(edited.count(), 2);
    }
};

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(tst_Pickers)
#include "tst_Pickers.moc"
