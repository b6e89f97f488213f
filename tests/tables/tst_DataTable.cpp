#include "ListFixture.h"
#include "support/TsCatalogue.h"
#include "platform/Clock.h"
#include "tables/DataTable.h"
#include "shell/DelayTimer.h"
#include "shell/SaveDialog.h"
#include "tables/ServerList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// Answers with a fixed path (or a cancel), and remembers the names it was offered.
class FixedSaveDialog final : public SaveDialog
{
public:
    QString path;
    QStringList offered;
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        offered << fileName;
        co_return QString(path); // a copy: the dialog keeps its answer
    }
};

QList<DataColumn *> productColumns(QObject *parent)
{
    auto *name = new DataColumn(QStringLiteral("name"), QStringLiteral("Name"), parent);
    name->setSortKey(QStringLiteral("name"));
    auto *price = new DataColumn(QStringLiteral("price"), QStringLiteral("Price"), parent);
    price->setSortKey(QStringLiteral("price"));
    price->setRenderFunction([](const QVariantMap &row) { return QStringLiteral("KES ") + row.value("price").toString(); });
    auto *category = new DataColumn(QStringLiteral("category"), QStringLiteral("Category"), parent);
    auto *actions = new DataColumn(QStringLiteral("actions"), QStringLiteral("Actions"), parent);
    return {name, price, category, actions};
}

} // namespace

class tst_DataTable : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        ServerList list;
        ManualDelayTimer *timer = new ManualDelayTimer(&list);
        MemoryList memory;
        DataTable table;

        explicit Fixture(int rows)
        {
            memory.rows = itemRows(rows);
            list.setSearchTimer(timer);
            table.setTitle(QStringLiteral("Products"));
            table.setFilename(QStringLiteral("tendaro-products"));
            table.setColumns(productColumns(&table));
            table.setServer(&list);
            list.setListOperation(memory.operation());
            settle();
        }
        void search(const QString &text)
        {
            table.setSearchText(text);
            timer->fire();
            settle();
        }
    };

private Q_SLOTS:
    void sortButtonsCycleThroughTheFirstOrdering()
    {
        Fixture f(5);
        QCOMPARE(f.table.sortStates(), (QStringList{"none", "none", "", ""}));
        QStringList seen;
        for (int click = 0; click < 3; ++click) {
            f.table.toggleSort(0);
            seen << f.list.ordering();
        }
        QCOMPARE(seen, (QStringList{"name", "-name", ""}));

        // Only the first field of a composite ordering shows.
        f.list.setOrdering(QStringLiteral("-price,name"));
        QCOMPARE(f.table.sortStates(), (QStringList{"none", "descending", "", ""}));
        QCOMPARE(f.table.sortOrders(), (QVariantList{int(DataColumn::Unsorted), int(DataColumn::Descending),
                                                     int(DataColumn::NotSortable), int(DataColumn::NotSortable)}));
        f.list.setOrdering(QStringLiteral("name"));
        QCOMPARE(f.table.sortOrders().first().toInt(), int(DataColumn::Ascending));
        f.list.setOrdering(QStringLiteral("-price,name"));
        f.table.toggleSort(1);
        QCOMPARE(f.list.ordering(), QString());
        f.table.toggleSort(2); // no sort key: nothing happens
        QCOMPARE(f.list.ordering(), QString());
    }

    void pagerPages_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("two pages") << 1 << 2 << QList<int>{1, 2};
        QTest::newRow("first of ten") << 1 << 10 << QList<int>{1, 2, 0, 10};
        QTest::newRow("middle") << 5 << 10 << QList<int>{1, 0, 4, 5, 6, 0, 10};
        QTest::newRow("a gap of one page") << 3 << 10 << QList<int>{1, 2, 3, 4, 0, 10};
        QTest::newRow("last") << 10 << 10 << QList<int>{1, 0, 9, 10};
        QTest::newRow("one page") << 1 << 1 << QList<int>{1};
    }

    void pagerPages()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(QList<int>, pages);
        QCOMPARE(DataTable::pagerPages(current, count), pages);
    }

    void footerAndRange_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<QString>("range");
        QTest::newRow("no rows") << 0 << 25 << 1 << false << false << QString::fromUtf8("0–0 of 0");
        QTest::newRow("one page") << 12 << 25 << 1 << true << false << QString::fromUtf8("1–12 of 12");
        QTest::newRow("second of two") << 30 << 25 << 2 << true << true << QString::fromUtf8("26–30 of 30");
        QTest::newRow("grouped") << 1500 << 200 << 6 << true << true << QString::fromUtf8("1,001–1,200 of 1,500");
    }

    void footerAndRange()
    {
        QFETCH(int, rows);
        QFETCH(int, pageSize);
        QFETCH(int, page);
        Fixture f(rows);
        f.table.setPageSize(pageSize);
        f.table.setPage(page);
        settle();
        QTEST(f.table.footerVisible(), "footer");
        QTEST(f.table.pagerVisible(), "pager");
        QTEST(f.table.rangeText(), "range");
    }

    // The footer's words follow the language as soon as it changes.
    void footerInKiswahili()
    {
        testing::TsCatalogue sw(QStringLiteral("sw"));
        QVERIFY(!sw.isEmpty());
        Fixture f(30);
        f.table.setTitle(QStringLiteral("Bidhaa"));
        f.table.setPage(2);
        settle();
        QSignalSpy state(&f.table, &DataTable::stateChanged);
        QSignalSpy inputs(&f.table, &DataTable::inputsChanged);

        QCoreApplication::installTranslator(&sw);
        QVERIFY(!state.isEmpty());
        QVERIFY(!inputs.isEmpty());
        QCOMPARE(f.table.rangeText(), QString::fromUtf8("26–30 kati ya 30"));
        QCOMPARE(f.table.countLine(), QStringLiteral("Jumla 30"));
        QCOMPARE(f.table.searchLabel(), QStringLiteral("Tafuta bidhaa"));

        QCoreApplication::removeTranslator(&sw);
        QCOMPARE(f.table.rangeText(), QString::fromUtf8("26–30 of 30"));
    }

    void countLineAndEmptyTexts()
    {
        HeldPages held;
        ServerList list;
        auto *timer = new ManualDelayTimer(&list);
        list.setSearchTimer(timer);
        DataTable table;
        table.setColumns(productColumns(&table));
        table.setServer(&list);
        list.setListOperation(heldOperation(held));
        settle();
        QCOMPARE(table.countLine(), QStringLiteral("Loading…"));
        QCOMPARE(table.emptyText(), QStringLiteral("Loading…"));
        QVERIFY(!table.exportEnabled());

        held.answer(0, pageOf(itemRows(25), 1, 25, 1234));
        QCOMPARE(table.countLine(), QStringLiteral("1,234 total"));
        QCOMPARE(table.emptyText(), QString());
        QVERIFY(table.exportEnabled());
        // While a new page loads, the old rows and total stay.
        table.setPage(2);
        settle();
        QVERIFY(table.loading());
        QCOMPARE(table.countLine(), QStringLiteral("1,234 total"));
        QCOMPARE(table.model()->count(), 25);

        table.setSearchText(QStringLiteral("zz"));
        QCOMPARE(table.countLine(), QStringLiteral("1,234 found"));
        timer->fire();
        settle();
        held.answer(held.count() - 1, pageOf({}, 1, 25, 0));
        QCOMPARE(table.countLine(), QStringLiteral("0 found"));
        QCOMPARE(table.emptyText(), QStringLiteral("Nothing matches that search."));
        QVERIFY(!table.footerVisible());
        QVERIFY(!table.exportEnabled()); // an empty page cannot be exported

        table.setSearchText(QString());
        timer->fire();
        settle();
        held.answer(held.count() - 1, pageOf({}, 1, 25, 0));
        QCOMPARE(table.emptyText(), QStringLiteral("No rows yet."));
        table.setEmpty(QStringLiteral("No suppliers yet."));
        QCOMPARE(table.emptyText(), QStringLiteral("No suppliers yet."));
    }

    void rowsInMemorySearchWithoutDelay()
    {
        DataTable table;
        const QList<DataColumn *> columns = productColumns(&table);
        columns[2]->setSearchFunction([](const QVariantMap &row) { return row.value("category").toString() + " shelf"; });
        table.setColumns(columns);
        table.setRowMaps(itemRows(3));
        QCOMPARE(table.countLine(), QStringLiteral("3 of 3"));
        QVERIFY(!table.footerVisible());

        table.setSearchText(QStringLiteral("  ITEM 002 "));
        QCOMPARE(table.model()->count(), 1);
        QCOMPARE(table.countLine(), QStringLiteral("1 of 3"));
        table.setSearchText(QStringLiteral("drinks shelf"));
        QCOMPARE(table.model()->count(), 2);
        // What a column exports is searched when it has no search text of its own.
        table.setSearchText(QStringLiteral("30.00"));
        QCOMPARE(table.model()->count(), 1);
        table.setSearchText(QStringLiteral("nothing like it"));
        QCOMPARE(table.emptyText(), QStringLiteral("Nothing matches that search."));
        table.setSearchText(QString());
        QCOMPARE(table.model()->count(), 3);
        QCOMPARE(table.model()->data(table.model()->index(0), RowsModel::CellsRole).toStringList(),
                 (QStringList{"Item 001", "KES 10.00", "Drinks", ""}));
    }

    void tableOfTextLeavesOutActionsAndWritesNothingAsEmpty()
    {
        DataTable table;
        QList<DataColumn *> columns = productColumns(&table);
        auto *stock = new DataColumn(QStringLiteral("stock"), QStringLiteral("Stock"), &table);
        stock->setExportFunction([](const QVariantMap &row) { return row.value("stock"); });
        columns.insert(2, stock);
        table.setColumns(columns);
        const QList<QVariantMap> rows{{{"name", "Sugar 2kg"}, {"price", "250.00"}, {"stock", 12.5}, {"category", "Dry"}},
                                      {{"name", "Salt"}, {"price", QVariant()}, {"stock", QVariant()}}};
        const TextTable text = table.textTable(rows);
        QCOMPARE(text.size(), 3);
        QCOMPARE(text[0], (QStringList{"Name", "Price", "Stock", "Category"}));
        // Values as exportValue gives them: no KES, no formatting.
        QCOMPARE(text[1], (QStringList{"Sugar 2kg", "250.00", "12.5", "Dry"}));
        QCOMPARE(text[2], (QStringList{"Salt", "", "", ""}));
    }

    void exportReadsEveryRowOfTheQueryAndNamesTheFileAfterTheUtcDate()
    {
        QTemporaryDir dir;
        FixedSaveDialog dialog;
        SaveDialog::setInstance(&dialog);
        // 01:00 on 12 December 2026 in Nairobi is still the 11th in UTC.
        FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(1, 0), QTimeZone(3 * 3600)));
        Clock::setInstance(&clock);

        Fixture f(450);
        f.search(QStringLiteral("item"));
        f.list.setOrdering(QStringLiteral("-price"));
        settle();
        dialog.path = dir.filePath(QStringLiteral("chosen.docx"));
        const qsizetype askedBefore = f.memory.asked.size();
        QStringList progress;
        connect(&f.table, &DataTable::exportChanged, this, [&] {
            if (!f.table.exportProgress().isEmpty() && progress.value(progress.size() - 1) != f.table.exportProgress())
                progress << f.table.exportProgress();
        });
        QSignalSpy finished(&f.table, &DataTable::exportFinished);
        f.table.exportTo(QStringLiteral("docx"));
        QVERIFY(f.table.exporting());
        QVERIFY(!f.table.exportEnabled());
        QVERIFY(finished.wait(10000));
        QVERIFY(!f.table.exporting());
        QVERIFY(f.table.exportEnabled());

        QCOMPARE(dialog.offered, QStringList{"tendaro-products-2026-12-11.docx"});
        QCOMPARE(finished.first().at(0).toString(), dialog.path);
        QVERIFY(QFile::exists(dialog.path));
        // Pages of 200 with the list's search and ordering, the list left as it was.
        const QList<ListQuery> asked = f.memory.asked.mid(askedBefore);
        QCOMPARE(asked.size(), 3);
        for (const ListQuery &q : asked) {
            QCOMPARE(q.pageSize, 200);
            QCOMPARE(q.search, QStringLiteral("item"));
            QCOMPARE(q.ordering, QStringLiteral("-price"));
        }
        QCOMPARE(f.list.pageSize(), 25);
        QVERIFY(progress.contains(QStringLiteral("Exporting 200 of 450 rows")));
        QVERIFY(progress.contains(QStringLiteral("Exporting 450 of 450 rows")));
        QCOMPARE(run(f.table.exportRows()).size(), 450);

        Clock::setInstance(nullptr);
        SaveDialog::setInstance(nullptr);
    }

    void exportStopsAtTenThousandRows()
    {
        Fixture f(10050);
        const QList<QVariantMap> rows = run(f.table.exportRows());
        QCOMPARE(rows.size(), 10000);
    }

    void cancelledOrFailedExportLeavesNoFile()
    {
        QTemporaryDir dir;
        FixedSaveDialog dialog;
        SaveDialog::setInstance(&dialog);
        dialog.path = dir.filePath(QStringLiteral("products.xlsx"));

        HeldPages held;
        ServerList list;
        DataTable table;
        table.setColumns(productColumns(&table));
        table.setServer(&list);
        list.setListOperation(heldOperation(held));
        settle();
        held.answer(0, pageOf(itemRows(25), 1, 25, 400));

        // Cancelled while the second page is read.
        QSignalSpy failed(&table, &DataTable::exportFailed);
        QSignalSpy finished(&table, &DataTable::exportFinished);
        table.exportTo(QStringLiteral("xlsx"));
        QCOMPARE(held.count(), 2);
        held.answer(1, pageOf(itemRows(200), 1, 200, 400));
        QCOMPARE(table.exportProgress(), QStringLiteral("Exporting 200 of 400 rows"));
        table.cancelExport();
        held.answer(2, pageOf(itemRows(200), 2, 200, 400));
        QTRY_VERIFY(!table.exporting());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(table.exportError().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());

        // A page that fails says why; the buttons work again.
        table.exportTo(QStringLiteral("xlsx"));
        held.fail(held.count() - 1, QStringLiteral("The server did not answer in time"));
        QTRY_VERIFY(!table.exporting());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(table.exportError(), QStringLiteral("The server did not answer in time"));
        QVERIFY(table.exportEnabled());
        QVERIFY(QDir(dir.path()).isEmpty());

        // So does a file that cannot be written.
        dialog.path = dir.filePath(QStringLiteral("missing/products.xlsx"));
        table.exportTo(QStringLiteral("xlsx"));
        held.answer(held.count() - 1, pageOf(itemRows(20), 1, 200, 20));
        QTRY_VERIFY(!table.exporting());
        QCOMPARE(failed.count(), 2);
        QVERIFY(table.exportError().startsWith(QStringLiteral("Could not save products.xlsx")));

        // Cancelling the save dialog is no failure.
        dialog.path.clear();
        table.exportTo(QStringLiteral("pdf"));
        QTRY_VERIFY(!table.exporting());
        QCOMPARE(failed.count(), 2);
        QVERIFY(table.exportError().isEmpty());
        SaveDialog::setInstance(nullptr);
    }
};

QTEST_MAIN(tst_DataTable)
#include "tst_DataTable.moc"
