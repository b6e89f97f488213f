#include "backoffice/CatalogueRules.h"
#include "backoffice/ProductsModel.h"
#include "purchasing/ProcurementModel.h"
#include "shell/Tone.h"
#include "tables/DataColumn.h"
#include "team/MembersModel.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <vector>

using namespace tendaro;

// The back office, purchasing and team screens with their Kiswahili
// catalogues installed, as a shop that chose Kiswahili sees them.
class tst_OfficeKiswahili : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<QTranslator>> m_translators;

    void speakKiswahili()
    {
        for (const auto &translator : m_translators)
            QVERIFY(QCoreApplication::installTranslator(translator.get()));
    }
    void speakEnglish()
    {
        for (const auto &translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *name : {"backoffice", "purchasing", "team"}) {
            auto translator = std::make_unique<QTranslator>();
            const QString file = QStringLiteral(TENDARO_QM_DIR "/%1_sw.qm").arg(QLatin1String(name));
            QVERIFY2(translator->load(file), qPrintable(file));
            m_translators.push_back(std::move(translator));
        }
    }
    void init() { speakKiswahili(); }
    void cleanup() { speakEnglish(); }

    // Screens already open read again when the shop changes its language, and back.
    void followsTheLanguage()
    {
        speakEnglish();
        ProductsModel products;
        ProcurementModel orders;
        orders.setKind(QStringLiteral("orders"));
        orders.setPermissionCheck([](const QString &) { return true; });
        MembersModel members;
        QCOMPARE(products.column("price")->header(), QStringLiteral("Price"));

        speakKiswahili();
        QCOMPARE(products.column("price")->header(), QStringLiteral("Bei"));
        QCOMPARE(orders.tableTitle(), QStringLiteral("Orodha ya maagizo"));
        QCOMPARE(orders.columns().at(1)->header(), QStringLiteral("Msambazaji"));
        QCOMPARE(orders.actions().first().label, QStringLiteral("Wasilisha"));
        QCOMPARE(orders.confirmMessages().value("pending").toMap().value("actionText"), QVariant(QStringLiteral("Simamisha")));
        QCOMPARE(members.memberColumns().at(2)->header(), QStringLiteral("Jukumu"));
        QCOMPARE(members.invitationColumns().at(0)->header(), QStringLiteral("Simu"));
        QCOMPARE(members.memberColumns().last()->actions().first().toMap().value("label"), QVariant(QStringLiteral("Mfanye meneja")));

        speakEnglish();
        QCOMPARE(products.column("price")->header(), QStringLiteral("Price"));
        QCOMPARE(orders.columns().at(1)->header(), QStringLiteral("Supplier"));
        QCOMPARE(members.memberColumns().at(2)->header(), QStringLiteral("Role"));
    }

    // The pill's colour follows the stock, not its words, so it survives the translation.
    void stockStatus_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("tone");
        QTest::newRow("out") << 0.0 << 5.0 << "Imeisha" << int(Tone::Error);
        QTest::newRow("low") << 3.0 << 5.0 << "Chini" << int(Tone::Warning);
        QTest::newRow("in stock") << 9.0 << 5.0 << "Ipo" << int(Tone::Success);
    }
    void stockStatus()
    {
        QFETCH(double, stock);
        QFETCH(double, minimum);
        QFETCH(QString, status);
        ProductsModel page;
        const QVariantMap row{{"id", "p1"}, {"name", "Chai"}, {"stock_qty", stock}, {"min_stock_level", minimum}};
        QCOMPARE(page.column("status")->header(), QStringLiteral("Hali"));
        QCOMPARE(page.column("status")->displayTextOf(row), status);
        QTEST(page.column("status")->toneOf(row), "tone");
    }

    void countsSaved()
    {
        QCOMPARE(countsSavedText(1), QStringLiteral("Hesabu 1 imehifadhiwa"));
        QCOMPARE(countsSavedText(3), QStringLiteral("Hesabu 3 zimehifadhiwa"));
        QCOMPARE(paymentMethodText(QStringLiteral("cash")), QStringLiteral("pesa taslimu"));
        QCOMPARE(paymentMethodText(QStringLiteral("bank_transfer")), QStringLiteral("bank transfer"));
    }

    // Labels change; the ids the buttons send do not.
    void orderScreen()
    {
        ProcurementModel orders;
        orders.setKind(QStringLiteral("orders"));
        orders.setPermissionCheck([](const QString &) { return true; });
        QCOMPARE(orders.tableTitle(), QStringLiteral("Orodha ya maagizo"));
        QCOMPARE(orders.emptyText(), QStringLiteral("Bado hakuna maagizo ya ununuzi."));
        QCOMPARE(orders.exportStem(), QStringLiteral("tendaro-maagizo"));
        QCOMPARE(orders.columns().at(1)->header(), QStringLiteral("Msambazaji"));
        QCOMPARE(orders.cellText(QStringLiteral("sourcing"), {{"sourcing", "DIRECT_PURCHASE"}}), QStringLiteral("UNUNUZI WA MOJA KWA MOJA"));
        const QList<RowAction> actions = orders.actions();
        QCOMPARE(actions.size(), 7);
        QCOMPARE(actions.at(1), (RowAction{QStringLiteral("decide"), QStringLiteral("Amua"), QStringLiteral("default")}));
        QCOMPARE(actions.last(), (RowAction{QStringLiteral("receive"), QStringLiteral("Pokea"), QStringLiteral("primary")}));
    }

    void memberRoles()
    {
        MembersModel model;
        const QVariantMap member{{"id", "m"}, {"name", "Amina"}, {"phone_number", "0711"}, {"role", "sales_rep"}, {"status", "active"}};
        QCOMPARE(model.memberColumns().at(2)->header(), QStringLiteral("Jukumu"));
        QCOMPARE(model.memberColumns().at(2)->displayTextOf(member), QStringLiteral("muuzaji"));
        QVariantMap other = member;
        other.insert(QStringLiteral("role"), QStringLiteral("stock_keeper"));
        QCOMPARE(model.memberColumns().at(2)->displayTextOf(other), QStringLiteral("stock keeper"));
    }
};

QTEST_GUILESS_MAIN(tst_OfficeKiswahili)
#include "tst_OfficeKiswahili.moc"
