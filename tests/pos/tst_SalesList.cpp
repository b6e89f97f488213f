#include "TillFixture.h"

#include "platform/Clock.h"
#include "support/StubShopStore.h"

#include "pos/SalesModel.h"
#include "shell/SaveDialog.h"
#include "shell/Tone.h"
#include "store/LocalDatabase.h"
#include "tables/DataColumn.h"
#include "tables/ServerList.h"

#include <QFile>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

SaleItem line(const char *name, double quantity, const char *unit)
{
    SaleItem item;
    item.name = name;
    item.product_id = item.product_client_local_id = QStringLiteral("prod-") + name;
    item.quantity = quantity;
    item.unit_price = unit;
    return item;
}

Sale sale(const char *key, const char *number, const char *at, const QList<SaleItem> &items, const char *total)
{
    Sale record;
    record.id = record.client_local_id = key;
    record.receipt_number = number;
    record.created_at = QDateTime(QDate(2026, 12, 5), QTime::fromString(at)).toUTC().toString(Qt::ISODateWithMs);
    record.items = items;
    record.total = total;
    record.payments = {{"cash", total, {}}};
    record.payment_method = "cash";
    return record;
}

struct SavesTo final : SaveDialog
{
    QString path;
    QString offered;
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        offered = fileName;
        co_return QString(path); // a copy: the task would move from the member
    }
};

// The list over a till's own database: two sales with receipt numbers, one
// of them voided, and one an older till made before it numbered any.
struct SalesFixture : TillFixture
{
    SalesModel sales;

    // kra: the business has eTIMS on and the service's word came back on
    // three of four sales (one from before: none).
    explicit SalesFixture(bool kra = false)
    {
        LocalDatabase db(bridge, address);
        if (kra) {
            const auto withState = [](Sale record, const char *state, const char *message = "") {
                record.etims = EtimsStatus::fromJson(
                    QJsonObject {{"state", state}, {"code", *message ? "910" : ""}, {"message", message}});
                return record;
            };
            db.insertSale("b1",
                withState(sale("sale-s", "03-000201", "11:00:00", {line("Chai", 1, "50.00")}, "50.00"), "signed"));
            db.insertSale("b1",
                withState(sale("sale-w", "03-000202", "11:10:00", {line("Chai", 1, "50.00")}, "50.00"), "waiting"));
            db.insertSale("b1",
                withState(sale("sale-r", "03-000203", "11:20:00", {line("Chai", 1, "50.00")}, "50.00"), "refused",
                    "Invalid item classification code"));
        }
        Sale sugar = sale("sale-a", "03-000127", "09:05:00",
            {line("Sukari 1kg", 2, "150.00"), line("Paraffin 1L", 1, "520.00")}, "810.00");
        sugar.customer_name = "Wanjiru";
        sugar.customer_tax_pin = "A012345678Z";
        sugar.discount = "10.00";
        sugar.payments = {{"cash", "500", {}}, {"mpesa", "310", "SLK4H7Q2XP"}};
        db.insertSale("b1", sugar);
        Sale voided = sale("sale-b", "03-000128", "10:15:00", {line("Mandazi", 3, "10.00")}, "30.00");
        voided.status = "void";
        voided.voided_by = "Amina Wanjiku";
        db.insertSale("b1", voided);
        db.insertSale("b1",
            sale("sale-c-00000000-0000-4000-8000-000000000001", "", "08:00:00", {line("Mkate", 1, "65.00")}, "65.00"));
        Business business;
        business.name = "Duka la Mama";
        business.tax_pin = "P051234567X";
        business.vat_registered = true;
        business.etims_enabled = kra;
        sales.setBusiness(business);
        sales.preview()->setSettings(&settings);
        auto pdf = std::make_unique<PdfReceiptPrinter>(dir.filePath("reprints"));
        printer = pdf.get();
        sales.preview()->setPrinter(std::move(pdf));
        sales.setStore(store.get());
    }

    QList<ListRow> rows() { return sales.list()->rows()->rows(); }
    QStringList column(const QString &key)
    {
        DataColumn *shown = nullptr;
        for (DataColumn *c : sales.columnList())
            shown = c->key() == key ? c : shown;
        QStringList cells;
        for (const ListRow &row : rows())
            cells << shown->displayTextOf(row.map());
        return cells;
    }
    void search(const QString &text)
    {
        sales.list()->setSearchInput(text);
        QTRY_COMPARE(sales.list()->search(), text);
        QTRY_VERIFY(!sales.list()->loading());
    }
};

// A store online with the service's shift: what voiding asks of it.
struct ShiftStore final : StubShopStore
{
    std::optional<Shift> shift;
    QCoro::Task<std::optional<Shift>> currentShift() override { co_return shift; }
    QCoro::Task<QList<CreditNote>> creditNotesOf(QString) override { co_return {}; }
};

QDateTime onTheSalesDay(const char *time)
{
    return QDateTime(QDate(2026, 12, 5), QTime::fromString(time)).toUTC();
}

} // namespace

// The sales list over a real till database: what each row says, finding a
// sale by its receipt number, and its receipt opened to print again.
class tst_SalesList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSaleShowsByItsReceiptNumber()
    {
        SalesFixture f;
        QTRY_COMPARE(f.rows().size(), 3);
        QCOMPARE(f.column("receipt"),
            QStringList({"03-000128", "03-000127", "sale-c-00000000-0000-4000-8000-000000000001"})); // newest first
        QCOMPARE(f.column("customer"), QStringList({"Walk-in", "Wanjiru", "Walk-in"}));
        QCOMPARE(f.column("items"), QStringList({"3", "3", "1"}));
        QCOMPARE(f.column("discount"), QStringList({"—", "KES 10.00", "—"}));
        QCOMPARE(f.column("total"), QStringList({"KES 30.00", "KES 810.00", "KES 65.00"}));
        QCOMPARE(f.column("payment"), QStringList({"Cash", "Cash + M-Pesa", "Cash"}));
        QCOMPARE(f.column("status"), QStringList({"Void", "Completed", "Completed"}));
        DataColumn *status = f.sales.columnList().last();
        QCOMPARE(status->toneOf(f.rows().at(0).map()), int(Tone::Error));
        QCOMPARE(status->toneOf(f.rows().at(1).map()), int(Tone::Success));
    }

    void aSaleIsFoundByReceiptNumberCustomerOrProduct_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("whole number") << "03-000127" << QStringList {"03-000127"};
        QTest::newRow("its sequence as read out") << "127" << QStringList {"03-000127"};
        QTest::newRow("the till's numbers") << "03-" << QStringList {"03-000128", "03-000127"};
        QTest::newRow("customer") << "wanjiru" << QStringList {"03-000127"};
        QTest::newRow("product") << "Mandazi" << QStringList {"03-000128"};
        QTest::newRow("an unnumbered sale by its id")
            << "sale-c" << QStringList {"sale-c-00000000-0000-4000-8000-000000000001"};
        QTest::newRow("nothing") << "04-000127" << QStringList {};
    }

    void aSaleIsFoundByReceiptNumberCustomerOrProduct()
    {
        QFETCH(QString, search);
        SalesFixture f;
        QTRY_COMPARE(f.rows().size(), 3);
        f.search(search);
        QTEST(f.column("receipt"), "found");
    }

    // A business with eTIMS on has a KRA column: each sale's state in calm
    // words, a refusal with KRA's reason in an export and on its receipt, and
    // nothing for a sale the service said nothing of. Without eTIMS, no column.
    void eachSaleSaysWhereItsKraInvoiceStands()
    {
        SalesFixture plain;
        QTRY_COMPARE(plain.rows().size(), 3);
        QVERIFY(!plain.sales.kraShown());
        for (DataColumn *c : plain.sales.columnList())
            QVERIFY(c->key() != QLatin1String("kra"));

        SalesFixture f(true);
        QTRY_COMPARE(f.rows().size(), 6);
        QVERIFY(f.sales.kraShown());
        QCOMPARE(f.column("receipt").mid(0, 4), QStringList({"03-000203", "03-000202", "03-000201", "03-000128"}));
        QCOMPARE(f.column("kra").mid(0, 4),
            QStringList({"Refused by KRA: Invalid item classification code (code 910)", "Waiting for KRA",
                "Signed by KRA", ""}));
        const QVariantMap refused = SalesModel::kraLookOf(f.rows().first().map());
        QCOMPARE(refused.value("text").toString(), QStringLiteral("Refused by KRA"));
        QCOMPARE(refused.value("tone").toInt(), int(Tone::Error));
        QCOMPARE(SalesModel::kraLookOf(f.rows().at(1).map()).value("tone").toInt(), int(Tone::Info));
        QCOMPARE(SalesModel::kraLookOf(f.rows().at(2).map()).value("tone").toInt(), int(Tone::Success));
        QVERIFY(SalesModel::kraLookOf(f.rows().at(3).map()).value("text").toString().isEmpty());

        f.sales.openSale(f.rows().first().map());
        QCOMPARE(f.sales.preview()->kra().value("detail").toString(),
            QStringLiteral("Invalid item classification code (code 910)"));

        // The credit notes' tab has its column too.
        bool notesHaveIt = false;
        for (DataColumn *c : f.sales.creditNoteColumnList())
            notesHaveIt = notesHaveIt || c->key() == QLatin1String("kra");
        QVERIFY(notesHaveIt);
        // Turned off, the columns go.
        QSignalSpy columns(&f.sales, &SalesModel::columnsChanged);
        f.sales.setBusiness(Business {});
        QCOMPARE(columns.size(), 1);
        QCOMPARE(f.sales.columnList().size(), plain.sales.columnList().size());
        // The others take back their widths.
        for (qsizetype i = 0; i < f.sales.columnList().size(); ++i)
            QCOMPARE(f.sales.columnList().at(i)->width(), plain.sales.columnList().at(i)->width());
    }

    void aRowOpensItsReceiptToPrintAgainOrSave()
    {
        SalesFixture f;
        f.search("03-000127");
        QCOMPARE(f.rows().size(), 1);
        ReceiptPreview &preview = *f.sales.preview();
        QVERIFY(!preview.isOpen());
        f.sales.openSale(f.rows().first().map());
        QVERIFY(preview.isOpen());
        QCOMPARE(preview.sale()->client_local_id, QStringLiteral("sale-a")); // the sale itself, for what comes next
        QCOMPARE(preview.title(), QStringLiteral("Receipt 03-000127"));
        const QStringList texts = preview.texts();
        QCOMPARE(texts.first(), QStringLiteral("COPY"));
        QCOMPARE(texts.last(), QStringLiteral("COPY"));
        for (const char *text : {"KRA PIN: P051234567X", "Receipt #03-000127", "Customer KRA PIN: A012345678Z",
                 "300.00 D", "Cart discount", "−10.00", "810.00", "VAT summary", "M-Pesa code SLK4H7Q2XP"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QVERIFY(!texts.join('|').contains("Served by")); // nobody is kept as having served

        preview.reprint();
        QCOMPARE(f.printer->printed().size(), 1);
        QVERIFY(f.printer->printed().first().copy);
        QCOMPARE(f.printer->printed().first().number, QStringLiteral("03-000127"));

        // Saved where the dialog says, under a name made of the number.
        SavesTo dialog;
        dialog.path = f.dir.filePath("kept.pdf");
        SaveDialog::setInstance(&dialog);
        const auto restore = qScopeGuard([] { SaveDialog::setInstance(nullptr); });
        run(preview.savePdfNow());
        QCOMPARE(dialog.offered, QStringLiteral("receipt-03-000127.pdf"));
        QCOMPARE(preview.saveMessage(), QStringLiteral("Saved kept.pdf"));
        QFile pdf(dialog.path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF-"));

        preview.close();
        QVERIFY(!preview.isOpen());
        QVERIFY(preview.texts().isEmpty());
    }

    // Offline the till knows no shift: a sale of its own day is the open one's.
    void onlyASaleOfTheOpenShiftWithNothingGivenBackIsOfferedForVoiding_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("givenBack");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the same day") << "03-000127" << onTheSalesDay("18:00:00") << false << true;
        QTest::newRow("a day later") << "03-000127" << onTheSalesDay("18:00:00").addDays(1) << false << false;
        QTest::newRow("already void") << "03-000128" << onTheSalesDay("18:00:00") << false << false;
        QTest::newRow("goods given back") << "03-000127" << onTheSalesDay("18:00:00") << true << false;
    }
    void onlyASaleOfTheOpenShiftWithNothingGivenBackIsOfferedForVoiding()
    {
        QFETCH(QString, receipt);
        QFETCH(QDateTime, now);
        FixedClock clock(now);
        Clock::setInstance(&clock);
        const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
        SalesFixture f;
        QFETCH(bool, givenBack);
        if (givenBack) {
            CreditNote note;
            note.client_local_id = "cn-1";
            note.sale_client_local_id = "sale-a";
            note.total = "150.00";
            CreditNoteItem item;
            item.line = 0;
            item.name = "Sukari 1kg";
            item.quantity = 1;
            item.amount = "150.00";
            note.items = {item};
            QVERIFY(LocalDatabase(f.bridge, f.address).insertCreditNote("b1", note, "sale-a"));
        }
        f.search(receipt);
        f.sales.openSale(f.rows().first().map());
        SaleVoid &voiding = *f.sales.voiding();
        QFETCH(bool, offered);
        QTRY_COMPARE_WITH_TIMEOUT(voiding.offered(), offered, 200);
        QTest::qWait(20); // nothing late turns it round
        QCOMPARE(voiding.offered(), offered);
        voiding.begin();
        QCOMPARE(voiding.isOpen(), offered);
        f.sales.preview()->close();
        if (!offered)
            QVERIFY(!voiding.offered());
    }

    // Online the service's open shift decides: a sale from before it opened
    // belongs to a shift already closed.
    void aSaleFromBeforeTheShiftOpenedIsNotOffered_data()
    {
        QTest::addColumn<QString>("openedAt");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("offered");
        QTest::newRow("opened before the sale") << "2026-12-05T05:00:00.000Z" << "open" << true;
        QTest::newRow("opened after the sale") << "2026-12-05T07:00:00.000Z" << "open" << false;
        QTest::newRow("no shift open") << "2026-12-05T05:00:00.000Z" << "closed" << false;
    }
    void aSaleFromBeforeTheShiftOpenedIsNotOffered()
    {
        QFETCH(QString, openedAt);
        ShiftStore store;
        store.shift = Shift{};
        store.shift->id = "shift-1";
        QFETCH(QString, status);
        store.shift->status = status;
        store.shift->opened_at = openedAt;
        SaleVoid voiding;
        voiding.setStore(&store);
        Sale sold = sale("sale-a", "03-000127", "09:05:00", {line("Chai", 1, "50.00")}, "50.00");
        sold.created_at = "2026-12-05T06:05:00.000Z";
        run(voiding.consider(sold));
        QTEST(voiding.offered(), "offered");
    }

    // A cashier without the right asks a manager, gives a reason and
    // confirms; the sale, its stock and the log change in one go.
    void aVoidNeedsTheRightAReasonAndAConfirmation()
    {
        FixedClock clock(onTheSalesDay("18:00:00"));
        Clock::setInstance(&clock);
        const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
        SalesFixture f;
        f.store->setActor(LocalShopStore::Actor{"m-2", "Baraka Otieno"});
        QStringList asked;
        f.sales.voiding()->setPermissionCheck([&asked](const QString &key) {
            asked << key;
            return false;
        });
        f.search("03-000127");
        f.sales.openSale(f.rows().first().map());
        SaleVoid &voiding = *f.sales.voiding();
        QTRY_VERIFY(voiding.offered());
        voiding.begin();
        QVERIFY(voiding.isOpen());
        QCOMPARE(voiding.title(), QStringLiteral("Void receipt 03-000127?"));
        QVERIFY(voiding.needsApproval());
        QVERIFY(asked.contains("voidSale"));
        voiding.setReason("Customer changed their mind");
        QVERIFY(!run(voiding.confirmNow()));
        QCOMPARE(voiding.error(), QStringLiteral("Your role cannot void sales. Ask a manager or the owner."));

        voiding.approveOnce();
        QVERIFY(voiding.allowed());
        voiding.setReason("   ");
        QVERIFY(!run(voiding.confirmNow()));
        QCOMPARE(voiding.error(), QStringLiteral("Say why the sale is voided."));
        QCOMPARE(f.sql("SELECT status FROM sales WHERE client_local_id = 'sale-a'").value(0).value("status").toString(),
                 QStringLiteral("completed"));

        QSignalSpy voided(&voiding, &SaleVoid::voided);
        voiding.setReason(" Customer changed  their mind ");
        QVERIFY(run(voiding.confirmNow()));
        QCOMPARE(voided.value(0).value(0).toString(), QStringLiteral("Receipt 03-000127 is void."));
        QVERIFY(!voiding.isOpen());
        QVERIFY(!f.sales.preview()->isOpen());
        const QVariantMap row = f.sql("SELECT status, voided_by FROM sales WHERE client_local_id = 'sale-a'").value(0);
        QCOMPARE(row.value("status").toString(), QStringLiteral("void"));
        QCOMPARE(row.value("voided_by").toString(), QStringLiteral("Baraka Otieno"));
        const QList<QVariantMap> log = f.sql("SELECT * FROM activity_log WHERE action = 'void'");
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().value("amount").toString(), QStringLiteral("810.00"));
        QCOMPARE(log.first().value("subject").toString(), QStringLiteral("sale-a"));
        QCOMPARE(log.first().value("member_id").toString(), QStringLiteral("m-2"));
        QCOMPARE(QJsonDocument::fromJson(log.first().value("details_json").toByteArray()).object().value("reason"),
                 QJsonValue("Customer changed their mind"));
        QCOMPARE(f.sql("SELECT COUNT(*) AS n FROM outbox WHERE entity = 'activity'").value(0).value("n").toInt(), 1);
        // The list reads it again and shows it void; the approval is spent.
        QTRY_COMPARE(f.column("status"), QStringList{"Void"});
        QVERIFY(!voiding.allowed());
    }
};

QTEST_MAIN(tst_SalesList)
#include "tst_SalesList.moc"
