/*
 * Follows list handling from rows in memory to server answers: search, ordering and paging through
 * queryRows, short lookups, fetching page after page, and turning a ListQuery into request
 * parameters and a response body into rows with a PageMeta. The local tests run on a small Row
 * type, with kRows for the order and search cases and numberedRows() where only the amount
 * matters. rowText and kSortKeys tell the generic functions what to search and sort by. The
 * fixtures are constant, so tests do not affect one another.
 */
#include "records/ListHelpers.h"
#include "records/Product.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tendaro;

using QueryParameters = QList<QPair<QString, QString>>;

namespace {

struct Row
{
    QString name;
    // A QVariant so that a row can have no price, which an int could not tell from 0.
    QVariant price;
    QString barcode;
};

// Deliberately not in name order, with a tie on price and an empty barcode.
const QList<Row> kRows {
    {QStringLiteral("Sugar 2kg"), 250, QStringLiteral("600")},
    {QStringLiteral("bread"), 60, QString()},
    {QStringLiteral("Apple juice"), 120, QStringLiteral("100")},
    {QStringLiteral("Tea 500g"), 120, QStringLiteral("300")},
    {QStringLiteral("Écrevisse"), QVariant(), QStringLiteral("200")},
};

// Maps the names allowed in an ordering to the value to compare. A name not listed here counts as
// unknown, which makes queryRows leave the order alone.
const SortKeys<Row> kSortKeys {
    {QStringLiteral("name"), [](const Row &row) { return QVariant(row.name); }},
    {QStringLiteral("price"), [](const Row &row) { return row.price; }},
    {QStringLiteral("barcode"), [](const Row &row) { return QVariant(row.barcode); }},
};

// Joins name and barcode, so a search can hit either. The price is left out: searching "600" finds
// a barcode, but a price of 250 cannot be found.
QString rowText(const Row &row)
{
    return row.name + QLatin1Char(' ') + row.barcode;
}

QStringList names(const QList<Row> &rows)
{
    QStringList result;
    for (const Row &row : rows)
        result.append(row.name);
    return result;
}

Page<Row> query(const ListQuery &listQuery)
{
    return queryRows(kRows, listQuery, rowText, kSortKeys);
}

// The numbers are not padded with zeros, so "Item 10" sorts before "Item 2" by plain characters.
// Tests on order rely on that difference.
QList<Row> numberedRows(int count)
{
    QList<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("Item %1").arg(i), i, QString()});
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(PageMeta)

namespace QTest {
// QCOMPARE uses this to print both sides when they differ. It has to be a specialisation in
// namespace QTest, declared before the first comparison of a PageMeta. QCOMPARE frees the result
// with delete[], hence the copy made by qstrdup.
template <> char *toString(const PageMeta &meta)
{
    return qstrdup(QStringLiteral("page %1 size %2 total %3 pages %4 next %5 previous %6")
                       .arg(meta.page)
                       .arg(meta.page_size)
                       .arg(meta.total)
                       .arg(meta.total_pages)
                       .arg(meta.has_next)
                       .arg(meta.has_previous)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class tst_ListHelpers : public QObject
{
    Q_OBJECT

private slots:
    void matchesSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("expected");

        // A search of blanks holds no words, so there is nothing that could fail to match and the
        // row is kept.
        QTest::newRow("no words") << "Tea"
                                  << "   " << true;
        // Splitting at blanks and tabs gives "tea" and "green"; both must occur somewhere in the
        // text, in whatever order.
        QTest::newRow("words in any order and case, blanks around") << "Green Tea 500g"
                                                                    << "  tea \t  GREEN " << true;
        QTest::newRow("substring") << "Kimbo cooking fat"
                                   << "cook" << true;
        QTest::newRow("one word missing") << "Green Tea"
                                          << "tea black" << false;
        QTest::newRow("text lower-cased too") << "MAZIWA"
                                              << "maziwa" << true;
    }
    void matchesSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(bool, expected);
        QCOMPARE(tendaro::matchesSearch(text, search), expected);
    }

    // The results are compared for equality with -1, 0 and 1, so a function returning some other
    // negative or positive number would fail.
    void compareValues_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("expected");

        QTest::newRow("identical") << QVariant("Tea") << QVariant("Tea") << 0;
        // A run of digits counts as one number: 2 is less than 10. By characters, "1" comes before
        // "2" and the order would be reversed.
        QTest::newRow("digit runs by value") << QVariant("item 2") << QVariant("item 10") << -1;
        QTest::newRow("digit runs by value, reversed") << QVariant("item 10") << QVariant("item 2") << 1;
        QTest::newRow("case ignored") << QVariant("apple") << QVariant("APPLE") << 0;
        QTest::newRow("letters before case") << QVariant("apple") << QVariant("Banana") << -1;
        QTest::newRow("accent ignored") << QVariant("é") << QVariant("e") << 0;
        QTest::newRow("accented word") << QVariant("Écrevisse") << QVariant("ecrevisse") << 0;
        QTest::newRow("accent sorts with its letter") << QVariant("École") << QVariant("Fanta") << -1;
        QTest::newRow("accent after the letter before") << QVariant("Écrevisse") << QVariant("Dawa") << 1;
        QTest::newRow("numbers") << QVariant(2) << QVariant(10.5) << -1;
        QTest::newRow("equal numbers") << QVariant(120) << QVariant(120.0) << 0;
        // With one side being text, both are compared as text, again with digit runs by value: 5
        // is before 10. Plain characters would put "5" after "1".
        QTest::newRow("number against text is natural text") << QVariant(5) << QVariant("10 kg") << -1;
        // Empty text, null and absent form one group that sorts behind real values and is equal
        // within itself, as the last row shows.
        QTest::newRow("empty text last") << QVariant("") << QVariant("a") << 1;
        QTest::newRow("null last") << QVariant("a") << QVariant::fromValue(nullptr) << -1;
        // An absent value must not be read as 0, or this pair would be a tie.
        QTest::newRow("absent last, even against 0") << QVariant() << QVariant(0) << 1;
        QTest::newRow("both empty") << QVariant() << QVariant("") << 0;
    }
    void compareValues()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, expected);
        QCOMPARE(tendaro::compareValues(a, b), expected);
    }

    void ordering_data()
    {
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<QStringList>("expected");

        const QStringList unsorted = names(kRows);
        QTest::newRow("none keeps order") << "" << unsorted;
        QTest::newRow("name, accents and case ignored")
            << "name" << QStringList {"Apple juice", "bread", "Écrevisse", "Sugar 2kg", "Tea 500g"};
        QTest::newRow("descending name") << " -name "
                                         << QStringList {"Tea 500g", "Sugar 2kg", "Écrevisse", "bread", "Apple juice"};
        // The minus reverses the whole comparison, so the missing price moves from last to first.
        // Then come 250, the two rows at 120 in rising name order, since that key has no minus,
        // and 60.
        QTest::newRow("-price,name: tie broken by name, empty first when descending")
            << "-price,name" << QStringList {"Écrevisse", "Sugar 2kg", "Apple juice", "Tea 500g", "bread"};
        // Both rows at 120 keep their order from kRows, Apple juice before Tea, which takes a
        // stable sort.
        QTest::newRow("price: stable on ties, empty last")
            << "price" << QStringList {"bread", "Apple juice", "Tea 500g", "Sugar 2kg", "Écrevisse"};
        // Empty parts and blanks around a name are ignored, leaving "barcode": 100, 200, 300, 600,
        // then bread with none.
        QTest::newRow("empty parts dropped")
            << ",, barcode ," << QStringList {"Apple juice", "Écrevisse", "Tea 500g", "Sugar 2kg", "bread"};
        // One unknown name cancels the whole ordering; the valid "price" in front of it is not
        // applied either.
        QTest::newRow("one unknown key leaves order") << "price,colour" << unsorted;
        QTest::newRow("unknown descending key leaves order") << "-colour" << unsorted;
        QTest::newRow("bare minus is an unknown key") << "-" << unsorted;
    }
    void ordering()
    {
        QFETCH(QString, ordering);
        QFETCH(QStringList, expected);
        ListQuery listQuery;
        listQuery.ordering = ordering;
        QCOMPARE(names(query(listQuery).rows), expected);
    }

    void paging_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QStringList>("expectedRows");
        QTest::addColumn<PageMeta>("expectedMeta");

        // Page and size both 0 mean no paging. The meta then reports one page whose size is the
        // number of rows.
        QTest::newRow("no paging: everything on one page")
            << 5 << 0 << 0 << QStringList {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5"}
            << PageMeta {1, 5, 5, 1, false, false};
        // Without rows there are 0 pages, yet the page number stays 1.
        QTest::newRow("no paging, no rows") << 0 << 0 << 0 << QStringList() << PageMeta {1, 0, 0, 0, false, false};
        // Pages are rounded up: 5 rows at 2 per page make 3.
        QTest::newRow("first page") << 5 << 1 << 2 << QStringList {"Item 1", "Item 2"}
                                    << PageMeta {1, 2, 5, 3, true, false};
        QTest::newRow("middle page") << 5 << 2 << 2 << QStringList {"Item 3", "Item 4"}
                                     << PageMeta {2, 2, 5, 3, true, true};
        QTest::newRow("short last page") << 5 << 3 << 2 << QStringList {"Item 5"} << PageMeta {3, 2, 5, 3, false, true};
        QTest::newRow("exact last page") << 4 << 2 << 2 << QStringList {"Item 3", "Item 4"}
                                         << PageMeta {2, 2, 4, 2, false, true};
        // A page past the end is not pulled back to the last one: it stays 9, has no rows and
        // reports a previous page but no next.
        QTest::newRow("beyond the end") << 5 << 9 << 2 << QStringList() << PageMeta {9, 2, 5, 3, false, true};
        QTest::newRow("page 0 with a size is page 1")
            << 5 << 0 << 2 << QStringList {"Item 1", "Item 2"} << PageMeta {1, 2, 5, 3, true, false};
        QTest::newRow("negative page is page 1")
            << 5 << -3 << 2 << QStringList {"Item 1", "Item 2"} << PageMeta {1, 2, 5, 3, true, false};
        // A page number alone switches paging on with a size of 25, so page 2 of 30 rows holds 26
        // to 30.
        QTest::newRow("page without size uses 25")
            << 30 << 2 << 0 << QStringList {"Item 26", "Item 27", "Item 28", "Item 29", "Item 30"}
            << PageMeta {2, 25, 30, 2, false, true};
        // Only a size of 0 means "not given". A negative one is raised to 1, so page 2 holds just
        // the second row and there are 5 pages.
        QTest::newRow("negative size is 1")
            << 5 << 2 << -4 << QStringList {"Item 2"} << PageMeta {2, 1, 5, 5, true, true};
        QTest::newRow("empty list, paged") << 0 << 1 << 10 << QStringList() << PageMeta {1, 10, 0, 0, false, false};
    }
    void paging()
    {
        QFETCH(int, rowCount);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(QStringList, expectedRows);
        QFETCH(PageMeta, expectedMeta);

        ListQuery listQuery;
        listQuery.page = page;
        listQuery.pageSize = pageSize;
        const Page<Row> result = queryRows(numberedRows(rowCount), listQuery, rowText, kSortKeys);
        QCOMPARE(names(result.rows), expectedRows);
        QCOMPARE(result.meta, expectedMeta);
    }

    void pageSizeClampedTo200()
    {
        ListQuery listQuery;
        listQuery.page = 1;
        listQuery.pageSize = 500;
        const Page<Row> result = queryRows(numberedRows(450), listQuery, rowText, kSortKeys);
        QCOMPARE(result.rows.size(), 200);
        // The size in the meta is the clamped one, and the page count follows from it: 450 / 200
        // rounds up to 3.
        QCOMPARE(result.meta, (PageMeta {1, 200, 450, 3, true, false}));
    }

    void searchThenSortThenPage()
    {
        ListQuery listQuery;
        listQuery.search = QStringLiteral("  00 ");
        listQuery.ordering = QStringLiteral("-name");
        listQuery.page = 1;
        listQuery.pageSize = 2;
        // "00" is in the barcodes of four rows and in "Tea 500g".
        const Page<Row> result = query(listQuery);
        // The order of the steps shows in the numbers. Bread drops out in the search, the other
        // four sort downwards as Tea, Sugar, Écrevisse, Apple, and the page takes two. The total
        // of 4 counts rows after the search but before paging.
        QCOMPARE(names(result.rows), (QStringList {"Tea 500g", "Sugar 2kg"}));
        QCOMPARE(result.meta, (PageMeta {1, 2, 4, 2, true, false}));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");

        // Empty text matches all rows, so the limit of 3 cuts the list after sorting by label.
        QTest::newRow("empty text: first rows in label order")
            << "" << 3 << QStringList {"Apple juice", "bread", "Écrevisse"};
        // Trimmed, the text is "a". Apple juice starts with it; bread, Sugar and Tea merely
        // contain it and follow in label order. Écrevisse has no "a" and drops out.
        QTest::newRow("label prefix first, then other matches")
            << "  A " << 10 << QStringList {"Apple juice", "bread", "Sugar 2kg", "Tea 500g"};
        QTest::newRow("search text beyond the label") << "600" << 10 << QStringList {"Sugar 2kg"};
        // The limit is raised to at least 1, so 0 means neither "no rows" nor "no limit".
        QTest::newRow("limit 0 gives one row") << "" << 0 << QStringList {"Apple juice"};
        QTest::newRow("no match") << "coffee" << 10 << QStringList();
    }
    void lookup()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        const auto label = [](const Row &row) { return row.name; };
        QCOMPARE(names(lookupRows(kRows, text, label, rowText, limit)), expected);
    }

    void lookupLimits()
    {
        const QList<Row> rows = numberedRows(40);
        const auto label = [](const Row &row) { return row.name; };
        const QList<Row> capped = lookupRows(rows, QStringLiteral("item"), label, rowText, 100);
        // All 40 rows match and 100 are asked for, but a lookup is capped at 25.
        QCOMPARE(capped.size(), 25);
        // Natural order: Item 2 comes before Item 10.
        QCOMPARE(names(capped.mid(0, 3)), (QStringList {"Item 1", "Item 2", "Item 3"}));
        // Leaving the limit out uses kDefaultLookupLimit; 40 rows are enough for that limit to be
        // what ends the list.
        QCOMPARE(lookupRows(rows, QString(), label, rowText).size(), kDefaultLookupLimit);
    }

    // The three labels are equal once case is ignored, so the result can only keep this order if
    // the sort is stable.
    void lookupKeepsOriginalOrderOnEqualLabels()
    {
        const QList<Row> rows {{QStringLiteral("Cola"), 1, QStringLiteral("a")},
            {QStringLiteral("cola"), 2, QStringLiteral("b")}, {QStringLiteral("COLA"), 3, QStringLiteral("c")}};
        const auto label = [](const Row &row) { return row.name; };
        QCOMPARE(names(lookupRows(rows, QStringLiteral("co"), label, rowText)), (QStringList {"Cola", "cola", "COLA"}));
    }

    void fetchAllPages_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<int>("expectedCalls");

        // Pages hold 200 rows, so 450 take calls of 200, 200 and 50.
        QTest::newRow("three pages") << 450 << 10000 << 450 << 3;
        // The first page is full but reports no next one, so there must be no extra call that
        // would bring back nothing.
        QTest::newRow("exactly one page") << 200 << 10000 << 200 << 1;
        QTest::newRow("empty list") << 0 << 10000 << 0 << 1;
        // The second call brings the total to 400, and the surplus is cut off to leave 250.
        QTest::newRow("cap cuts a page") << 450 << 250 << 250 << 2;
        // The cap is reached exactly after one page, so fetching stops although more rows are
        // available.
        QTest::newRow("cap on a page boundary") << 450 << 200 << 200 << 1;
    }
    void fetchAllPages()
    {
        QFETCH(int, available);
        QFETCH(int, cap);
        QFETCH(int, expectedRows);
        QFETCH(int, expectedCalls);

        const QList<Row> rows = numberedRows(available);
        QList<ListQuery> calls;
        // The lambda is a coroutine that captures by reference, so rows, calls and the lambda
        // itself must outlive the task; waitFor below blocks until it is done. The query is taken
        // by value, so the coroutine keeps its own copy.
        const auto list = [&](ListQuery listQuery) -> QCoro::Task<Page<Row>> {
            calls.append(listQuery);
            co_return queryRows(rows, listQuery, rowText, kSortKeys);
        };
        ListQuery filters;
        filters.search = QStringLiteral("item");
        // Row has no such field and queryRows leaves it aside, so no rows are lost. It is here to
        // show that filters reach each call unchanged.
        filters.filters.insert(QStringLiteral("low_stock"), true);

        const QList<Row> result = QCoro::waitFor(tendaro::fetchAllPages(list, filters, cap));
        QCOMPARE(result.size(), expectedRows);
        // The name of the last row shows that the pages were joined in order and that a cap cuts
        // the end, not the start. The condition is needed because last() must not be called on an
        // empty list.
        if (expectedRows > 0)
            QCOMPARE(result.last().name, QStringLiteral("Item %1").arg(expectedRows));
        QCOMPARE(calls.size(), expectedCalls);
        // Pages must be requested from 1 upwards without gaps, at the full size of 200 even when
        // the cap needs fewer, and with the caller's search and filters.
        for (qsizetype i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].page, int(i + 1));
            QCOMPARE(calls[i].pageSize, 200);
            QCOMPARE(calls[i].search, filters.search);
            QCOMPARE(calls[i].filters, filters.filters);
        }
    }

    void fetchAllPagesStopsOnEmptyPage()
    {
        // A server that always claims more must not keep the loop going.
        int calls = 0;
        const auto list = [&](ListQuery listQuery) -> QCoro::Task<Page<Row>> {
            ++calls;
            Page<Row> page;
            // Page 1 has three rows and later pages have none, while has_next stays true
            // throughout. The empty second page has to end the loop, hence two calls.
            if (listQuery.page == 1)
                page.rows = numberedRows(3);
            page.meta.has_next = true;
            co_return page;
        };
        QCOMPARE(QCoro::waitFor(tendaro::fetchAllPages(list)).size(), 3);
        QCOMPARE(calls, 2);
    }

    void emptyPageMeta()
    {
        QCOMPARE(tendaro::emptyPageMeta(), (PageMeta {1, 25, 0, 0, false, false}));
        QCOMPARE(tendaro::emptyPageMeta(50), (PageMeta {1, 50, 0, 0, false, false}));
    }

    void queryParameters_data()
    {
        QTest::addColumn<ListQuery>("listQuery");
        QTest::addColumn<QueryParameters>("expected");

        ListQuery full;
        full.page = 2;
        full.pageSize = 50;
        full.search = QStringLiteral("  green tea ");
        full.ordering = QStringLiteral("-price,name");
        // Each kind of filter value is present. True and 0 are sent as "true" and "0"; false,
        // empty text and null are left out. The filters come in key order, as QJsonObject sorts
        // them, after the four fixed parameters.
        full.filters
            = QJsonObject {{QStringLiteral("low_stock"), true}, {QStringLiteral("category"), QStringLiteral("Drinks")},
                {QStringLiteral("has_balance"), false}, {QStringLiteral("status"), QString()},
                {QStringLiteral("supplier_id"), QJsonValue::Null}, {QStringLiteral("min"), 0}};
        QTest::newRow("everything") << full
                                    << QueryParameters {{"page", "2"}, {"page_size", "50"}, {"search", "green tea"},
                                           {"ordering", "-price,name"}, {"category", "Drinks"}, {"low_stock", "true"},
                                           {"min", "0"}};
        QTest::newRow("nothing") << ListQuery() << QueryParameters();

        ListQuery large;
        large.pageSize = 500;
        large.search = QStringLiteral("   ");
        // The cap of 200 applies to what is sent too. No page is set, so no "page" parameter
        // appears.
        QTest::newRow("size capped, blank search left out") << large << QueryParameters {{"page_size", "200"}};
    }
    void queryParameters()
    {
        QFETCH(ListQuery, listQuery);
        QFETCH(QueryParameters, expected);
        QCOMPARE(listQueryParameters(listQuery), expected);
    }

    void serverPageMeta_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<PageMeta>("expected");

        QTest::newRow("meta as given") << QByteArray(
            R"({"data":[1,2],"meta":{"page":2,"page_size":2,"total":9,"total_pages":5,"has_next":true,"has_previous":true}})")
                                       << 0 << 0 << PageMeta {2, 2, 9, 5, true, true};
        // The page arrives as text and is read as a number. 45 / 20 rounds up to 3 pages, and page
        // 2 of 3 has neighbours on both sides.
        QTest::newRow("pages worked out from total")
            << QByteArray(R"({"data":[1,2],"meta":{"page":"2","page_size":20,"total":45}})") << 0 << 0
            << PageMeta {2, 20, 45, 3, true, true};
        // Page 1 of 5 would have a next page and no previous one; both given flags say the
        // opposite and are kept. The number 1 reads as true.
        QTest::newRow("flags from meta win")
            << QByteArray(R"({"data":[1],"meta":{"page":1,"page_size":1,"total":5,"has_next":false,"has_previous":1}})")
            << 0 << 0 << PageMeta {1, 1, 5, 5, false, true};
        // Page and size come from the query, the total from the three rows received. That makes
        // one page, but page 2 still reports a previous one.
        QTest::newRow("no meta: from query and rows")
            << QByteArray(R"({"results":[1,2,3]})") << 2 << 3 << PageMeta {2, 3, 3, 1, false, true};
        // With no size given either, the number of rows serves as the page size.
        QTest::newRow("bare list, nothing in query")
            << QByteArray("[1,2,3]") << 0 << 0 << PageMeta {1, 3, 3, 1, false, false};
        // The 0 in the meta takes precedence over the 3 in the query and is then raised to 1.
        QTest::newRow("page 0 reads as 1") << QByteArray(R"({"data":[],"meta":{"page":0,"page_size":10,"total":0}})")
                                           << 3 << 0 << PageMeta {1, 10, 0, 0, false, false};
        QTest::newRow("nothing at all") << QByteArray(R"({"data":[]})") << 0 << 0
                                        << PageMeta {1, 0, 0, 0, false, false};
        // The key is present, so its value is used: unreadable text gives 0, and the count is not
        // worked out from the total, which would give 1.
        QTest::newRow("unreadable total pages") << QByteArray(R"({"data":[1],"meta":{"total_pages":"many"}})") << 0 << 0
                                                << PageMeta {1, 1, 1, 0, false, false};
        // Null counts as missing here, so the query's page 4 applies. Passing it straight to
        // toNumber would give 0 instead.
        QTest::newRow("null falls back to the query")
            << QByteArray(R"({"data":[1],"meta":{"page":null}})") << 4 << 0 << PageMeta {4, 1, 1, 1, false, true};
    }
    void serverPageMeta()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(PageMeta, expected);

        // The brackets let a bare list and an object pass through the same parsing; at(0) unwraps
        // the body.
        const QJsonValue answer = QJsonDocument::fromJson("[" + body + "]").array().at(0);
        ListQuery listQuery;
        listQuery.page = page;
        listQuery.pageSize = pageSize;
        QCOMPARE(pageMetaFromBody(answer, listQuery, extractList(answer).size()), expected);
    }

    void serverPageRows()
    {
        const QJsonValue answer = QJsonDocument::fromJson(
            R"({"data":[{"id":1,"name":"Tea"},{"client_local_id":"prod-2","name":"Bread"}],
                                          "meta":{"page":1,"page_size":2,"total":3}})")
                                      .object();
        ListQuery listQuery;
        listQuery.page = 1;
        listQuery.pageSize = 2;
        const Page<Product> page = pageFromBody<Product>(answer, listQuery);
        QCOMPARE(page.rows.size(), 2);
        // The server's numeric id becomes text. The second row has no "id", so its client_local_id
        // takes that place.
        QCOMPARE(page.rows[0].id, QStringLiteral("1"));
        QCOMPARE(page.rows[1].id, QStringLiteral("prod-2"));
        // The total of 3 comes from the meta, not from the two rows received: 3 / 2 rounds up to 2
        // pages, so a next one exists.
        QCOMPARE(page.meta, (PageMeta {1, 2, 3, 2, true, false}));
    }
};

QTEST_GUILESS_MAIN(tst_ListHelpers)
#include "tst_ListHelpers.moc"
