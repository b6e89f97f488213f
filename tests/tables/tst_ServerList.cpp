#include "ListFixture.h"
#include "shell/DelayTimer.h"
#include "tables/ServerList.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

class tst_ServerList : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        ServerList list;
        ManualDelayTimer *timer = new ManualDelayTimer(&list);
        HeldPages held;

        Fixture()
        {
            list.setSearchTimer(timer);
            list.setListOperation(heldOperation(held));
            settle();
        }
        void answerLast(const QList<QVariantMap> &rows, int total = -1)
        {
            const ListQuery &q = held.last();
            held.answer(held.count() - 1, pageOf(rows, q.page, q.pageSize, total));
        }
    };

private Q_SLOTS:
    void typingSearchesOnceAfterTheQuietTimeFromPageOne()
    {
        Fixture f;
        f.answerLast(itemRows(25), 100);
        f.list.setPage(3);
        settle();
        f.answerLast(itemRows(25), 100);
        QCOMPARE(f.held.count(), 2);

        // Three letters, then two more, each before the wait is over.
        for (const char *text : {"s", "su", "sug", "suga", "sugar"})
            f.list.setSearchInput(QString::fromLatin1(text));
        QCOMPARE(f.list.searchInput(), QStringLiteral("sugar"));
        QCOMPARE(f.timer->starts(), 5);
        QCOMPARE(f.timer->interval(), ServerList::kSearchDelayMs);
        settle();
        QCOMPARE(f.held.count(), 2);
        QCOMPARE(f.list.page(), 3);

        QVERIFY(f.timer->fire());
        settle();
        QCOMPARE(f.held.count(), 3);
        QCOMPARE(f.held.last().search, QStringLiteral("sugar"));
        QCOMPARE(f.held.last().page, 1);

        // Blanks around the text are not searched.
        f.list.setSearchInput(QStringLiteral("  sugar 2kg "));
        f.timer->fire();
        settle();
        QCOMPARE(f.held.last().search, QStringLiteral("sugar 2kg"));
    }

    void pageCountsAsOneUnderOtherFilters()
    {
        Fixture f;
        const QVariantMap drinks{{"category", "Drinks"}};
        const QVariantMap snacks{{"category", "Snacks"}};
        f.list.setFilters(drinks);
        f.list.setPage(4);
        settle();
        QCOMPARE(f.held.last().page, 4);
        QCOMPARE(f.held.last().filters.value("category").toString(), QStringLiteral("Drinks"));

        // New filters ask for page 1; the old ones, not paged meanwhile, for page 4 again.
        f.list.setFilters(snacks);
        settle();
        QCOMPARE(f.held.last().page, 1);
        QCOMPARE(f.held.last().filters.value("category").toString(), QStringLiteral("Snacks"));
        f.list.setFilters(drinks);
        settle();
        QCOMPARE(f.held.last().page, 4);

        // Paging under other filters makes the way back start at page 1.
        f.list.setFilters(snacks);
        f.list.setPage(2);
        settle();
        QCOMPARE(f.held.last().page, 2);
        f.list.setFilters(drinks);
        settle();
        QCOMPARE(f.held.last().page, 1);

        // Equal content is no change.
        const int asked = f.held.count();
        f.list.setFilters(QVariantMap{{"category", "Drinks"}});
        settle();
        QCOMPARE(f.held.count(), asked);
    }

    void pageSizeAndOrderingStartAtPageOne()
    {
        Fixture f;
        f.list.setPage(3);
        f.list.setOrdering(QStringLiteral("-price"));
        settle();
        QCOMPARE(f.held.last().page, 1);
        QCOMPARE(f.held.last().ordering, QStringLiteral("-price"));
        f.list.setPage(0);
        QCOMPARE(f.list.page(), 1);
        f.list.setPage(5);
        f.list.setPageSize(100);
        settle();
        QCOMPARE(f.held.last().page, 1);
        QCOMPARE(f.held.last().pageSize, 100);
        // Changes made together ask once.
        const int asked = f.held.count();
        f.list.setOrdering(QStringLiteral("name"));
        f.list.setPage(2);
        settle();
        QCOMPARE(f.held.count(), asked + 1);
    }

    void onlyTheAnswerToTheCurrentQueryIsKept()
    {
        Fixture f;
        f.list.setPage(2);
        settle();
        QCOMPARE(f.held.count(), 2); // page 1 at the start, then page 2
        QVERIFY(f.list.loading());

        // Page 2 answers first; page 1's late answer is dropped.
        f.held.answer(1, pageOf(itemRows(3), 2));
        QVERIFY(!f.list.loading());
        f.held.answer(0, pageOf(itemRows(7), 1));
        QCOMPARE(f.list.rows()->count(), 3);
        QCOMPARE(f.list.meta().page, 2);

        // An answer to an older query does not end the loading of the current one.
        f.list.setPage(3);
        settle();
        f.list.setPage(4);
        settle();
        f.held.answer(2, pageOf(itemRows(5), 3));
        QVERIFY(f.list.loading());
        QCOMPARE(f.list.rows()->count(), 3);
        f.held.answer(3, pageOf(itemRows(4), 4));
        QVERIFY(!f.list.loading());
        QCOMPARE(f.list.rows()->count(), 4);
    }

    void failedPageKeepsTheRowsItHad()
    {
        Fixture f;
        QSignalSpy loading(&f.list, &ServerList::loadingChanged);
        f.answerLast(itemRows(25), 60);
        QCOMPARE(f.list.total(), 60);
        f.list.setPage(2);
        settle();
        QVERIFY(f.list.loading());
        f.held.fail(1, QStringLiteral("The server did not answer in time"));
        QVERIFY(!f.list.loading());
        QCOMPARE(f.list.error(), QStringLiteral("The server did not answer in time"));
        QCOMPARE(f.list.rows()->count(), 25);
        QCOMPARE(f.list.total(), 60);
        QCOMPARE(f.list.meta().page, 1);
        QVERIFY(loading.count() >= 3);

        // reload asks the same query again and clears the error on success.
        f.list.reload();
        settle();
        QCOMPARE(f.held.count(), 3);
        QCOMPARE(f.held.last().page, 2);
        f.answerLast(itemRows(10), 60);
        QVERIFY(f.list.error().isEmpty());
        QCOMPARE(f.list.rows()->count(), 10);
    }

    void aNewSourceAsksAgainAndFetchPageLeavesTheListAlone()
    {
        Fixture f;
        f.answerLast(itemRows(2));
        MemoryList memory{itemRows(450), {}};
        f.list.setListOperation(memory.operation());
        settle();
        QCOMPARE(memory.asked.size(), 1);
        QCOMPARE(f.list.total(), 450);

        f.list.setSearchInput(QStringLiteral("item"));
        f.timer->fire();
        settle();
        const Page<QVariantMap> page = run(f.list.fetchPage(2, 200));
        QCOMPARE(memory.asked.last().page, 2);
        QCOMPARE(memory.asked.last().pageSize, 200);
        QCOMPARE(memory.asked.last().search, QStringLiteral("item"));
        QCOMPARE(f.list.page(), 1);
        QCOMPARE(f.list.pageSize(), 25);
        QVERIFY(!page.rows.isEmpty());
    }

    void searchTimerStopsWithTheList()
    {
        auto *list = new ServerList;
        auto *timer = new ManualDelayTimer;
        list->setSearchTimer(timer);
        list->setSearchInput(QStringLiteral("milk"));
        QVERIFY(timer->isActive());
        delete list;
        QVERIFY(!timer->isActive());
        delete timer;
    }
};

QTEST_GUILESS_MAIN(tst_ServerList)
#include "tst_ServerList.moc"
