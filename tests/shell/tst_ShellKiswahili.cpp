#include "support/TsCatalogue.h"

#include "shell/Navigation.h"
#include "shell/NavigationState.h"
#include "shell/PathResolver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace tendaro;

namespace {

QStringList shownTitles(const QVariantList &tree)
{
    QStringList titles;
    for (const QVariant &entry : tree) {
        const QVariantMap map = entry.toMap();
        titles << map.value(QStringLiteral("title")).toString();
        titles << shownTitles(map.value(QStringLiteral("childs")).toList());
    }
    return titles;
}

QStringList foundPaths(const QVariantList &results)
{
    QStringList paths;
    for (const QVariant &result : results)
        paths << result.toMap().value(QStringLiteral("path")).toString();
    return paths;
}

} // namespace

class tst_ShellKiswahili : public QObject
{
    Q_OBJECT

    testing::TsCatalogue m_sw{QStringLiteral("sw")};

private Q_SLOTS:
    void initTestCase() { QVERIFY(!m_sw.isEmpty()); }
    void cleanup() { QCoreApplication::removeTranslator(&m_sw); }

    // A title left out of the catalogue would stay English in the sidebar,
    // the search and the window title.
    void everyNavigationAndRouteTitleHasKiswahili()
    {
        QStringList titles;
        for (const NavEntry &entry : flattenForSearch(navigationTree()))
            titles << entry.title;
        for (const NavEntry &group : navigationTree())
            titles << group.title;
        for (const RouteInfo &route : routeTable()) {
            if (!route.title.isEmpty())
                titles << route.title;
        }
        for (const QString &title : std::as_const(titles))
            QVERIFY2(!m_sw.translate("Navigation", title.toUtf8().constData()).isEmpty(), qPrintable(title));
    }

    void theTreeFollowsTheLanguageAtOnce()
    {
        NavigationState navigation;
        QVERIFY(shownTitles(navigation.tree()).contains(QStringLiteral("Products")));
        QSignalSpy changed(&navigation, &NavigationState::treeChanged);

        QCoreApplication::installTranslator(&m_sw);
        QCOMPARE(changed.count(), 1);
        const QStringList swahili = shownTitles(navigation.tree());
        QVERIFY(swahili.contains(QStringLiteral("Bidhaa")));
        QVERIFY(swahili.contains(QStringLiteral("Hesabu ya stoki")));
        QVERIFY(!swahili.contains(QStringLiteral("Products")));

        QCoreApplication::removeTranslator(&m_sw);
        QCOMPARE(changed.count(), 2);
        QVERIFY(shownTitles(navigation.tree()).contains(QStringLiteral("Products")));
    }

    void searchFindsTheShownTitleAndTheEnglishOne_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("marked");
        QTest::newRow("Kiswahili") << "hesabu" << "/stock/count" << "Hesabu ya stoki" << "Hesabu";
        QTest::newRow("English, shown in Kiswahili") << "stock take" << "/stock/count" << "Hesabu ya stoki" << "";
        QTest::newRow("English word of a group's page") << "suppliers" << "/stores/suppliers" << "Wasambazaji" << "";
    }

    void searchFindsTheShownTitleAndTheEnglishOne()
    {
        QFETCH(QString, query);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QFETCH(QString, marked);
        NavigationState navigation;
        QCoreApplication::installTranslator(&m_sw);

        const QVariantList results = navigation.search(query);
        QVERIFY2(!results.isEmpty(), qPrintable(query));
        QCOMPARE(foundPaths(results).first(), path);
        const QVariantMap best = results.first().toMap();
        QCOMPARE(best.value(QStringLiteral("title")).toString(), shown);
        QString markedText;
        for (const QVariant &piece : best.value(QStringLiteral("pieces")).toList()) {
            if (piece.toMap().value(QStringLiteral("marked")).toBool())
                markedText += piece.toMap().value(QStringLiteral("text")).toString();
        }
        QCOMPARE(markedText, marked);
        // Found once, whichever way it matched.
        QCOMPARE(foundPaths(results).count(path), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ShellKiswahili)
#include "tst_ShellKiswahili.moc"
