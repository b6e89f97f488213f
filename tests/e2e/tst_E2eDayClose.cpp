#include "E2eApp.h"
#include "platform/SqlBridge.h"
#include "pos/ReceiptPrinter.h"
#include "pos/TillModel.h"
#include "reports/ZReportPrint.h"
#include "reports/ZReportsModel.h"
#include "session/LegalAcceptance.h"
#include "store/ShopProvider.h"

#include <QScopeGuard>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

class RecordingPrinter final : public ZReportPrinter
{
public:
    explicit RecordingPrinter(QList<QStringList> &printed)
        : m_printed(printed)
    {
    }
    void print(const QList<ZPrintLine> &lines, const QString &, std::function<void(QString)> done) override
    {
        m_printed.append(zReportTexts(lines));
        done({});
    }

private:
    QList<QStringList> &m_printed;
};

} // namespace

// The end of a day at the till, by keyboard: the X report after a sale, the
// last shift closed, the day closed with its Z, printed and sent.
class tst_E2eDayClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDayClosesByKeyboard()
    {
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        QList<QStringList> printed;
        ZReportPrinter::setFactory([&printed] { return std::make_unique<RecordingPrinter>(printed); });
        const auto restore = qScopeGuard([] {
            ReceiptPrinter::setDefaultFactory({});
            ZReportPrinter::setFactory({});
        });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QVERIFY(e2e.acceptLegal());
        QVERIFY(e2e.waitFor(QStringLiteral("openingCashField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("openingCashField"));
        e2e.type(QStringLiteral("2,000"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.item(QStringLiteral("shiftGate")), 10000);
        QQuickItem *screen = e2e.item(QStringLiteral("tillScreen"));
        auto *till = qvariant_cast<TillModel *>(screen->property("model"));
        auto *day = screen->findChild<ZReportsModel *>(QStringLiteral("tillDayReports"));
        QVERIFY(till && day);
        QTRY_COMPARE_WITH_TIMEOUT(till->search()->products().size(), 41, 20000);
        QString barcode;
        for (const Product &product : till->search()->products())
            if (product.name == QLatin1String("Sukari 1kg"))
                barcode = product.barcode;

        // A sale of 165.00 in cash, then the day so far: nothing is issued.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("tillSearchField"));
        e2e.type(barcode);
        e2e.press(Qt::Key_Return);
        e2e.press(Qt::Key_F9);
        QVERIFY(e2e.waitFor(QStringLiteral("lastSalePanel")));
        e2e.press(Qt::Key_F10);
        QVERIFY(e2e.waitFor(QStringLiteral("zReportPaper")));
        QTRY_VERIFY(day->shown().has_value());
        QCOMPARE(day->stage(), ZReportsModel::ShowingX);
        QCOMPARE(day->shown()->figures.net_sales, QStringLiteral("165.00"));
        QCOMPARE(day->shown()->opening_float, QStringLiteral("2000.00"));
        e2e.press(Qt::Key_Escape);
        QTRY_COMPARE(day->stage(), ZReportsModel::Closed);

        // The last shift of the day, counted against the service's figures
        // once the sale has reached it, and closed; then the day.
        e2e.context().shop().syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(
            e2e.context().shop().status() == QLatin1String("idle") && e2e.context().shop().pending() == 0, 20000);
        e2e.click(e2e.item(QStringLiteral("shiftButton")));
        QTRY_VERIFY_WITH_TIMEOUT(e2e.item(QStringLiteral("countedCashField")), 10000);
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("countedCashField"));
        e2e.type(QStringLiteral("2,165"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(till->closeForm()->closed(), 10000);
        QVERIFY(e2e.tabTo(QStringLiteral("closeDayButton")));
        e2e.press(Qt::Key_Space);
        QTRY_COMPARE(day->stage(), ZReportsModel::ClosingDay);
        QTRY_VERIFY(day->canSubmit());
        QCOMPARE(day->shown()->counted_cash, QStringLiteral("2165.00"));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(day->stage(), ZReportsModel::ShowingZ);
        QVERIFY(day->shown()->isZ());
        const QString number = day->shown()->number;

        // Printed from the dialog: the VAT summary read back from the paper.
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(printed.size(), 1);
        const QStringList paper = printed.first();
        QVERIFY2(paper.contains(QStringLiteral("Z REPORT ") + number), qPrintable(paper.join(" | ")));
        for (const QString &line : {QStringLiteral("Net sales (KES)  165.00"), QStringLiteral("VAT summary"),
                 QStringLiteral("D Non-VAT  165.00"), QStringLiteral("Cash  165.00"),
                 QStringLiteral("Expected cash  2,165.00"), QStringLiteral("Counted cash  2,165.00"),
                 QStringLiteral("Difference  0.00")})
            QVERIFY2(paper.contains(line), qPrintable(line + " not in " + paper.join(" | ")));
        QVERIFY(!paper.contains(QStringLiteral("COPY")));
        e2e.press(Qt::Key_Escape);
        QTRY_COMPARE(day->stage(), ZReportsModel::Closed);
        QVERIFY(e2e.waitFor(QStringLiteral("shiftGate")));

        // The sync takes it to the service, once.
        QTRY_VERIFY_WITH_TIMEOUT(
            e2e.context().shop().status() == QLatin1String("idle") && e2e.context().shop().pending() == 0, 20000);
        SqlBridge reader(e2e.service().dataDir());
        const QString db = reader.load(QStringLiteral("sqlite:tendaro-service.db"));
        const QList<QVariantMap> kept = reader.select(db, QStringLiteral("SELECT number, net_cents FROM z_reports"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().value(QStringLiteral("number")).toString(), number);
        QCOMPARE(kept.first().value(QStringLiteral("net_cents")).toLongLong(), 16500);
    }
};

QTEST_MAIN(tst_E2eDayClose)
#include "tst_E2eDayClose.moc"
