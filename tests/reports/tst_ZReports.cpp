#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "api/SessionStorage.h"
#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/NetworkState.h"
#include "platform/SecretStore.h"
#include "platform/SqlBridge.h"
#include "pos/EscPos.h"
#include "reports/ZReportPrint.h"
#include "reports/ZReportsModel.h"
#include "shell/SaveDialog.h"
#include "store/LocalShopStore.h"
#include "support/RunTask.h"
#include "support/TsCatalogue.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// A till offline over its own database file.
struct Till
{
    QTemporaryDir dir;
    SqlBridge bridge {dir.path()};
    MemoryKeyValueSettings settings;
    MemorySecretStore secrets;
    SessionStorage session {settings, secrets};
    ApiClient client {session, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    ApiCatalogue api {client};
    ManualNetworkState network {false};
    QString address;
    std::unique_ptr<LocalShopStore> store;

    Till()
    {
        session.setCurrentBusinessId(QStringLiteral("b1"));
        address = LocalShopStore::openDatabase(bridge);
        store = std::make_unique<LocalShopStore>(bridge, address, api, network);
    }
    void sell(const QString &price, const QString &method)
    {
        SaleInput input;
        input.items = {SaleItem {"", "", "Sukari 1kg", 1, price}};
        input.payment_method = method;
        run(store->createSale(input));
    }
};

Business shop()
{
    Business business;
    business.name = QStringLiteral("Duka la Amina");
    business.address = QStringLiteral("Moi Avenue, Nairobi");
    business.tax_pin = QStringLiteral("P051234567X");
    return business;
}

// Keeps the lines of every print.
class RecordingPrinter final : public ZReportPrinter
{
public:
    explicit RecordingPrinter(QList<QList<ZPrintLine>> &printed)
        : m_printed(printed)
    {
    }
    void print(const QList<ZPrintLine> &lines, const QString &, std::function<void(QString)> done) override
    {
        m_printed.append(lines);
        done({});
    }

private:
    QList<QList<ZPrintLine>> &m_printed;
};

// Saves where the test says.
class FixedSaveDialog final : public SaveDialog
{
public:
    explicit FixedSaveDialog(QString path)
        : m_path(std::move(path))
    {
    }
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        proposed = fileName;
        co_return m_path;
    }
    QString proposed;

private:
    QString m_path;
};

// The printed text of an ESC/POS line, its commands taken out.
QByteArray printedText(const QByteArray &line)
{
    QByteArray text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b' || line[i] == '\x1d')
            i += i + 1 < line.size() && line[i + 1] == '@' ? 1 : 2;
        else
            text += line[i];
    }
    return text;
}

} // namespace

class tst_ZReports : public QObject
{
    Q_OBJECT

    FixedClock m_clock {QDateTime(QDate(2027, 1, 3), QTime(15, 0), Qt::UTC)};

private Q_SLOTS:
    void initTestCase() { installEnglishPlurals(); }
    void init() { Clock::setInstance(&m_clock); }
    void cleanup()
    {
        ZReportPrinter::setFactory({});
        Clock::setInstance(nullptr);
    }

    // Closing the day shows the figures first and issues nothing until asked;
    // the Z then prints once as the original and after that as a copy.
    void closingTheDayIssuesOneZThatPrintsAsACopyAfterTheFirstTime()
    {
        Till till;
        till.sell("116.00", "cash");
        till.sell("50.00", "mpesa");
        QList<QList<ZPrintLine>> printed;
        ZReportPrinter::setFactory([&printed] { return std::make_unique<RecordingPrinter>(printed); });

        ZReportsModel model;
        model.setStore(till.store.get());
        model.setBusiness(shop());
        model.setCashier(QStringLiteral("Amina"));
        QSignalSpy closed(&model, &ZReportsModel::dayClosed);

        model.startCloseDay({{"opening_float", "2000"}, {"expected_cash", "2116"}, {"counted_cash", "2110"}});
        QCOMPARE(model.stage(), ZReportsModel::ClosingDay);
        QTRY_VERIFY(model.shown().has_value());
        QCOMPARE(model.submitText(), QStringLiteral("Issue Z report"));
        QVERIFY(!model.canSavePdf());
        QVERIFY(run(till.store->listZReports()).isEmpty());

        model.submit();
        QTRY_COMPARE(model.stage(), ZReportsModel::ShowingZ);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(model.previewTitle(), QStringLiteral("Z report Z-0001"));
        QCOMPARE(model.shown()->counted_cash, QStringLiteral("2110"));
        QTRY_COMPARE(model.rows().size(), 1);
        QCOMPARE(model.rows().value(0).toMap().value("printText").toString(), QStringLiteral("Print"));

        // The same day once more: refused in the dialog, nothing issued.
        model.startCloseDay({});
        QTRY_VERIFY(model.shown().has_value());
        model.submit();
        QTRY_VERIFY(!model.previewError().isEmpty());
        QVERIFY(model.previewError().contains("Z-0001"));
        QCOMPARE(run(till.store->listZReports()).size(), 1);
        model.closePreview();

        model.showZ(0);
        QCOMPARE(model.submitText(), QStringLiteral("Print"));
        model.submit();
        QTRY_COMPARE(model.previewNotice(), QStringLiteral("Sent to the printer."));
        QCOMPARE(model.submitText(), QStringLiteral("Reprint"));
        model.closePreview();
        model.printRow(0);
        QTRY_COMPARE(model.listNotice(), QStringLiteral("Z-0001 sent to the printer."));
        QTRY_COMPARE(model.rows().value(0).toMap().value("printed").toString(), QStringLiteral("Printed 2 times"));
        QCOMPARE(printed.size(), 2);
        const QStringList first = zReportTexts(printed[0]);
        QCOMPARE(first.first(), QStringLiteral("Duka la Amina"));
        QVERIFY(first.contains("KRA PIN: P051234567X"));
        QVERIFY(first.contains("Net sales (KES)  166.00"));
        QCOMPARE(zReportTexts(printed[1]).first(), QStringLiteral("COPY"));

        // An X prints the day so far and counts nothing.
        model.showX({});
        QTRY_VERIFY(model.shown().has_value());
        QCOMPARE(model.shown()->figures.sale_count, 0);
        model.submit();
        QTRY_COMPARE(printed.size(), 3);
        QVERIFY(zReportTexts(printed[2]).contains("X REPORT"));
        QCOMPARE(run(till.store->listZReports()).value(0).prints, 2);
    }

    // A PDF of a Z is one more output of it: the next print says COPY.
    void aZSavedAsAPdfCountsAsPrinted()
    {
        Till till;
        till.sell("100.00", "cash");
        run(till.store->issueZReport({}, "Amina"));
        QTemporaryDir dir;
        FixedSaveDialog dialog(dir.filePath("z.pdf"));
        SaveDialog::setInstance(&dialog);
        const auto restore = qScopeGuard([] { SaveDialog::setInstance(nullptr); });

        ZReportsModel model;
        model.setStore(till.store.get());
        model.setBusiness(shop());
        model.refresh();
        QTRY_COMPARE(model.rows().size(), 1);
        model.showZ(0);
        model.savePdf();
        QTRY_COMPARE(model.previewNotice(), QStringLiteral("Saved as a PDF."));
        QCOMPARE(dialog.proposed, QStringLiteral("tendaro-z-0001.pdf"));
        QVERIFY(QFileInfo(dir.filePath("z.pdf")).size() > 1000);
        QCOMPARE(run(till.store->listZReports()).value(0).prints, 1);
        QCOMPARE(model.submitText(), QStringLiteral("Reprint"));
    }

    void theLinesSayWhatTheDayWas()
    {
        ZReport z;
        z.number = zReportNumber(3, 7);
        z.sequence = 7;
        z.till_number = 3;
        z.business_day = "2027-01-03";
        z.issued_at = "2027-01-03T15:00:00.000Z";
        z.issued_by = "Amina";
        Sale sale;
        SaleItem item;
        item.quantity = 1;
        item.unit_price = "116.00";
        item.vat_band = "B";
        sale.items = {item};
        Sale voided = sale;
        voided.status = "void";
        voided.voided_by = "Baraka";
        z.figures = ZFigures::of({sale, voided});
        z.opening_float = "2000.00";
        z.expected_cash = "2116.00";
        z.counted_cash = "2100.00";

        const QStringList original = zReportTexts(zReportLines(z, {"Duka la Amina", {}, {}, "P051234567X"}, false));
        for (const QString &expected : {QStringLiteral("Duka la Amina"), QStringLiteral("KRA PIN: P051234567X"),
                 QStringLiteral("Z REPORT Z-03-0007"), QStringLiteral("Day closed: 03 Jan 2027"),
                 QStringLiteral("Till 03"), QStringLiteral("Net sales (KES)  116.00"),
                 QStringLiteral("B VAT 16%  116.00"), QStringLiteral("Taxable  100.00"), QStringLiteral("VAT  16.00"),
                 QStringLiteral("Voids (1)  116.00"), QStringLiteral("Baraka (1)  116.00"),
                 QStringLiteral("Difference  -16.00")})
            QVERIFY2(original.contains(expected), qPrintable(expected + " not in " + original.join(" | ")));
        QVERIFY(!original.contains("COPY"));

        const QList<ZPrintLine> copy = zReportLines(z, {"Duka la Amina", {}, {}, {}}, true);
        QCOMPARE(copy.first().text, QStringLiteral("COPY"));
        ZReport x = z;
        x.number.clear();
        const QStringList xTexts = zReportTexts(zReportLines(x, {}, true));
        QVERIFY(!xTexts.contains("COPY")); // an X is never a copy of anything
        QVERIFY(xTexts.contains("X REPORT"));
        QVERIFY(!xTexts.join('\n').contains("Counted cash"));

        // On a 42-column roll every printed line fits, and the paper is cut.
        const QByteArray bytes = zReportEscPos(copy, escpos::kNarrowColumns);
        QVERIFY(bytes.endsWith(escpos::feedAndCut()));
        QVERIFY(bytes.contains("COPY"));
        QVERIFY(bytes.contains("B VAT 16%"));
        for (const QByteArray &line : bytes.split('\n'))
            QVERIFY2(printedText(line).size() <= escpos::kNarrowColumns, printedText(line).constData());

        QTemporaryDir dir;
        const QString file = dir.filePath("z.pdf");
        QVERIFY(saveZReportPdf(file, copy));
        QVERIFY(QFileInfo(file).size() > 1000);
    }

    // A day with credit notes says what went back and how, before the net;
    // a day without prints no refund lines at all.
    void refundsPrintBeforeTheNet()
    {
        Sale sale;
        SaleItem item;
        item.quantity = 2;
        item.unit_price = "100.00";
        sale.items = {item};
        CreditNote cash;
        cash.total = "60.00";
        cash.tenders = {{"cash", "60.00"}};
        CreditNote account;
        account.total = "25.00";
        account.tenders = {{"account", "25.00"}};
        ZReport x;
        x.figures = ZFigures::of({sale}, {cash, account});
        const QStringList texts = zReportTexts(zReportLines(x, {}, false));
        const qsizetype refunds = texts.indexOf("Refunds (2)  85.00");
        QVERIFY2(refunds > 0, qPrintable(texts.join(" | ")));
        QCOMPARE(texts.mid(refunds + 1, 3),
            (QStringList {"Cash paid back  60.00", "To customers' accounts  25.00", "Net sales (KES)  115.00"}));

        x.figures = ZFigures::of({sale});
        const QString plain = zReportTexts(zReportLines(x, {}, false)).join('\n');
        QVERIFY(!plain.contains("Refunds"));
        QVERIFY(!plain.contains("paid back"));
        QVERIFY(plain.contains("Net sales (KES)  200.00"));
    }
};

QTEST_MAIN(tst_ZReports)
#include "tst_ZReports.moc"
