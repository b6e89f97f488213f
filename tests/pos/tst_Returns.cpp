#include "pos/Code128.h"
#include "pos/EscPos.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReturnsModel.h"
#include "pos/SalesModel.h"
#include "records/Error.h"
#include "records/TaxMath.h"
#include "support/RunTask.h"
#include "support/StubShopStore.h"
#include "tables/DataColumn.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

SaleItem line(
    const char *name, double quantity, const char *unit, const char *total, const char *vat, const char *band = "B")
{
    SaleItem item;
    item.name = name;
    item.product_id = item.product_client_local_id = QStringLiteral("prod-") + name;
    item.quantity = quantity;
    item.unit_price = unit;
    item.line_total = total;
    item.vat = vat;
    item.vat_band = band;
    return item;
}

// 03-000127: three of a discounted line, half a kilo of meat, an exempt
// line; paid 500 in cash (change 10) and 310 by M-Pesa.
Sale sale()
{
    Sale record;
    record.id = record.client_local_id = QStringLiteral("sale-a");
    record.receipt_number = QStringLiteral("03-000127");
    record.created_at = QStringLiteral("2026-12-05T06:05:00.000Z");
    record.customer_id = QStringLiteral("cust-1");
    record.customer_name = QStringLiteral("Wanjiru");
    record.items = {line("Sukari 2kg", 3, "100.00", "290.00", "40.00"), line("Nyama", 0.5, "900.00", "450.00", "62.07"),
        line("Unga", 1, "60.00", "60.00", "0.00", "A")};
    record.total = QStringLiteral("800.00");
    record.payments = {{"cash", "500", {}}, {"mpesa", "310", "SLK4H7Q2XP"}};
    return record;
}

// A till's store as far as refunds go, the remainder by RefundMath.
class RefundStore : public StubShopStore
{
public:
    QList<Sale> sales {sale()};
    QList<CreditNote> notes;
    QList<CreditNoteInput> asked;

    std::optional<Sale> saleOf(const QString &key) const
    {
        for (const Sale &known : sales) {
            if (known.receipt_number == key || known.id == key || known.client_local_id == key)
                return known;
        }
        return std::nullopt;
    }
    QCoro::Task<std::optional<Sale>> findSale(QString key) override { co_return saleOf(key); }
    QCoro::Task<QList<ReturnableLine>> returnableLines(QString key) override
    {
        co_return tendaro::returnableLines(*saleOf(key), notes);
    }
    QCoro::Task<QList<CreditNote>> creditNotesOf(QString) override { co_return notes; }
    QCoro::Task<Page<CreditNote>> listCreditNotes(ListQuery) override
    {
        Page<CreditNote> page;
        page.rows = notes;
        co_return page;
    }
    QCoro::Task<CreditNote> createCreditNote(CreditNoteInput input) override
    {
        asked.append(input);
        const Sale of = *saleOf(input.sale_key);
        const QList<ReturnableLine> lines = tendaro::returnableLines(of, notes);
        CreditNote note;
        note.client_local_id = QStringLiteral("cn-%1").arg(notes.size() + 1);
        note.receipt_number = QStringLiteral("03-00013%1").arg(notes.size());
        note.sale_id = of.id;
        note.sale_receipt_number = of.receipt_number;
        qint64 total = 0;
        for (const CreditNoteInput::Line &wanted : input.lines) {
            const std::optional<LineRefund> refund
                = refundOfLine(lines.at(wanted.line), std::llround(wanted.quantity * 1000));
            if (!refund)
                throw Error(
                    QStringLiteral("Only so much of %1 is left to give back.").arg(of.items.at(wanted.line).name));
            CreditNoteItem item;
            item.line = wanted.line;
            item.name = of.items.at(wanted.line).name;
            item.quantity = wanted.quantity;
            item.amount = textFromCents(refund->amount);
            item.vat = textFromCents(refund->vat);
            item.vat_band = of.items.at(wanted.line).vat_band;
            item.restock = wanted.restock;
            note.items.append(item);
            total += refund->amount;
        }
        note.total = textFromCents(total);
        note.tenders = input.tenders;
        note.reason = input.reason;
        note.reason_text = input.reason_text;
        note.cashier = input.cashier;
        note.created_at = QStringLiteral("2026-12-06T07:00:00.000Z");
        notes.append(note);
        co_return note;
    }
};

struct Returns
{
    QTemporaryDir dir;
    RefundStore store;
    ReturnsModel model;
    PdfReceiptPrinter *printer = nullptr;

    explicit Returns(const QString &role = QStringLiteral("manager"), bool mayRefund = true)
    {
        Business business;
        business.name = QStringLiteral("Duka la Mama");
        business.role = role;
        model.setBusiness(business);
        model.setCashier(QStringLiteral("Amina Wanjiku"));
        model.setPermissionCheck(
            [mayRefund](const QString &key) { return key != QLatin1String("refundSale") || mayRefund; });
        auto fake = std::make_unique<PdfReceiptPrinter>(dir.path());
        printer = fake.get();
        model.setPrinter(std::move(fake));
        model.setStore(&store);
    }
    void find(const QString &number = QStringLiteral("03-000127")) { run(model.findNow(number)); }
    QString at(int row, int role) const { return model.data(model.index(row), role).toString(); }
};

} // namespace

class tst_Returns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sale by its number, its lines with what earlier credit notes left;
    // an unknown number and a voided sale say so and show no lines.
    void aSaleIsFoundWithWhatIsStillReturnable()
    {
        Returns r;
        r.store.notes.append(CreditNote::fromJson(QJsonObject {{"items",
            QJsonArray {QJsonObject {{"line", 0}, {"quantity", 2}, {"amount", "193.33"}, {"vat", "26.67"}}}}}));
        r.find(QStringLiteral(" 03-000127 "));
        QVERIFY(r.model.hasSale());
        QCOMPARE(r.model.rowCount(), 3);
        QCOMPARE(r.model.saleTitle(), QStringLiteral("Receipt 03-000127"));
        QCOMPARE(r.at(0, ReturnsModel::ReturnableTextRole), QStringLiteral("Still returnable: 1"));
        QCOMPARE(r.at(1, ReturnsModel::ReturnableTextRole), QStringLiteral("Still returnable: 0.5"));
        // The sale's own tenders, cash first; the change it gave is not its to pay back.
        QCOMPARE(r.model.method(), QStringLiteral("cash"));
        QCOMPARE(r.model.methods().size(), 2);

        r.find(QStringLiteral("03-999999"));
        QVERIFY(!r.model.hasSale());
        QCOMPARE(r.model.rowCount(), 0);
        QCOMPARE(r.model.errorText(), QStringLiteral("No sale has the receipt number 03-999999."));

        r.find();
        QVERIFY(r.model.hasSale());
        r.store.sales.first().status = QStringLiteral("void");
        r.find();
        QVERIFY(!r.model.hasSale());
        QVERIFY(r.model.errorText().contains(QStringLiteral("voided")));
    }

    // What stands between the choice and paying back, one thing at a time.
    void whatIsChosenMustBePayable_data()
    {
        QTest::addColumn<QString>("quantity0");
        QTest::addColumn<QString>("quantity1");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reasonText");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("any");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("total");

        QTest::newRow("nothing chosen") << ""
                                        << ""
                                        << "damaged"
                                        << ""
                                        << "cash" << false << ""
                                        << "Choose how many of each line come back."
                                        << "KES 0.00";
        QTest::newRow("more than was sold") << "4"
                                            << ""
                                            << "damaged"
                                            << ""
                                            << "cash" << false << ""
                                            << "Only 3 of Sukari 2kg is left to give back."
                                            << "KES 0.00";
        QTest::newRow("not a number") << "two"
                                      << ""
                                      << "damaged"
                                      << ""
                                      << "cash" << false << ""
                                      << "Type how many come back, as 1 or 0.5."
                                      << "KES 0.00";
        QTest::newRow("no reason") << "1"
                                   << ""
                                   << ""
                                   << ""
                                   << "cash" << false << ""
                                   << "Choose why the goods come back."
                                   << "KES 96.67";
        QTest::newRow("other without words") << "1"
                                             << ""
                                             << "other"
                                             << "  "
                                             << "cash" << false << ""
                                             << "Say in a few words why the goods come back."
                                             << "KES 96.67";
        QTest::newRow("more than the sale took by M-Pesa") << "3"
                                                           << "0.5"
                                                           << "wrong_item"
                                                           << ""
                                                           << "mpesa" << false << "QWE123"
                                                           << "Only KES 310.00 of what the sale took by M-Pesa is left "
                                                              "to pay back that way; pay back the rest another way."
                                                           << "KES 740.00";
        QTest::newRow("M-Pesa without its code") << "1"
                                                 << ""
                                                 << "expired"
                                                 << ""
                                                 << "mpesa" << false << ""
                                                 << "Type the M-Pesa code of the money sent back."
                                                 << "KES 96.67";
        QTest::newRow("a kg line, by any way") << ""
                                               << "0,25"
                                               << "other"
                                               << "Too fatty"
                                               << "account" << true << ""
                                               << ""
                                               << "KES 225.00";
        QTest::newRow("payable") << "2"
                                 << ""
                                 << "changed_mind"
                                 << ""
                                 << "cash" << false << ""
                                 << ""
                                 << "KES 193.33";
    }

    void whatIsChosenMustBePayable()
    {
        QFETCH(QString, quantity0);
        QFETCH(QString, quantity1);
        QFETCH(QString, reason);
        QFETCH(QString, reasonText);
        QFETCH(QString, method);
        QFETCH(bool, any);
        QFETCH(QString, code);
        Returns r;
        r.find();
        r.model.setQuantity(0, quantity0);
        r.model.setQuantity(1, quantity1);
        r.model.setReason(reason);
        r.model.setReasonText(reasonText);
        r.model.setAnyMethod(any);
        r.model.setMethod(method);
        r.model.setMpesaCode(code);
        QTEST(r.model.problem(), "problem");
        QTEST(r.model.totalText(), "total");
        QCOMPARE(r.model.canSubmit(), r.model.problem().isEmpty());
    }

    // Paying back asks the store for the lines chosen, restock as ticked and
    // one tender of the total; the credit note prints, and the sale found
    // again has that much less to give back. The last of a line gives back
    // exactly what is left of its total.
    void payingBackSavesPrintsAndLowersWhatIsLeft()
    {
        Returns r;
        r.find();
        r.model.setQuantity(0, QStringLiteral("1"));
        r.model.setQuantity(2, QStringLiteral("1"));
        r.model.setRestock(2, false);
        r.model.setReason(QStringLiteral("damaged"));
        QSignalSpy saved(&r.model, &ReturnsModel::creditNoteSaved);
        run(r.model.payBackNow());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(r.store.asked.size(), 1);
        QTRY_COMPARE(r.printer->printed().size(), 1);
        const CreditNoteInput &asked = r.store.asked.first();
        QCOMPARE(asked.sale_key, QStringLiteral("sale-a"));
        QCOMPARE(asked.lines.size(), 2);
        QVERIFY(asked.lines.at(0).restock);
        QCOMPARE(asked.lines.at(1).line, 2);
        QVERIFY(!asked.lines.at(1).restock);
        QCOMPARE(asked.tenders, (QList<SalePayment> {{"cash", "156.67", {}}}));
        QCOMPARE(asked.cashier, QStringLiteral("Amina Wanjiku"));
        QCOMPARE(r.model.doneText(), QStringLiteral("Credit note 03-000130: KES 156.67 paid back by Cash."));
        QVERIFY(!r.model.hasSale());
        const QStringList paper = layoutReceipt(r.printer->printed().first()).texts();
        QVERIFY(paper.contains(QStringLiteral("CREDIT NOTE")));
        QVERIFY(paper.contains(QStringLiteral("For receipt #03-000127")));

        r.find();
        QCOMPARE(r.at(0, ReturnsModel::ReturnableTextRole), QStringLiteral("Still returnable: 2"));
        QCOMPARE(r.at(2, ReturnsModel::ReturnableTextRole), QStringLiteral("All given back"));
        QVERIFY(!r.model.data(r.model.index(2), ReturnsModel::ReturnableRole).toBool());
        r.model.returnAll(0);
        QCOMPARE(r.at(0, ReturnsModel::QuantityRole), QStringLiteral("2"));
        QCOMPARE(r.at(0, ReturnsModel::AmountTextRole), QStringLiteral("KES 193.33"));
    }

    // A refusal from the store stays on the screen with the choice as it was.
    void aRefusedCreditNoteKeepsTheChoice()
    {
        Returns r;
        r.find();
        r.model.setQuantity(0, QStringLiteral("3"));
        r.model.setReason(QStringLiteral("damaged"));
        // Another till took two meanwhile, and this one has not heard.
        r.store.notes.append(CreditNote::fromJson(QJsonObject {{"items",
            QJsonArray {QJsonObject {{"line", 0}, {"quantity", 2}, {"amount", "193.33"}, {"vat", "26.67"}}}}}));
        run(r.model.payBackNow());
        QVERIFY(r.model.hasSale());
        QCOMPARE(r.model.errorText(), QStringLiteral("Only so much of Sukari 2kg is left to give back."));
        QCOMPARE(r.at(0, ReturnsModel::QuantityRole), QStringLiteral("3"));
        QTest::qWait(100);
        QVERIFY(r.printer->printed().isEmpty());
    }

    // The Sales list's credit notes tab: each note by its number, the sale it
    // gave back against (what the returns screen opens), how and why.
    void theSalesListShowsCreditNotes()
    {
        Returns r;
        r.find();
        r.model.setQuantity(1, QStringLiteral("0.25"));
        r.model.setReason(QStringLiteral("other"));
        r.model.setReasonText(QStringLiteral("Too fatty"));
        r.model.setMethod(QStringLiteral("mpesa"));
        r.model.setMpesaCode(QStringLiteral("qwe123"));
        run(r.model.payBackNow());
        QCOMPARE(r.store.notes.size(), 1);
        QCOMPARE(r.store.notes.first().tenders.first().reference, QStringLiteral("QWE123"));

        SalesModel sales;
        sales.setStore(&r.store);
        sales.setShowingCreditNotes(true);
        const QVariantMap row = r.store.notes.first().toJson().toVariantMap();
        QStringList cells;
        for (DataColumn *column : sales.creditNoteColumnList()) {
            if (column->key() != QLatin1String("time"))
                cells << column->displayTextOf(row);
        }
        QCOMPARE(cells, (QStringList {"03-000130", "03-000127", "0.25", "KES 225.00", "M-Pesa", "Other: Too fatty"}));
        QCOMPARE(SalesModel::saleKeyOfCreditNote(row), QStringLiteral("03-000127"));

        // What the sale took by M-Pesa less what went back that way is what may still go back by it.
        r.find();
        r.model.setQuantity(0, QStringLiteral("1"));
        r.model.setReason(QStringLiteral("damaged"));
        r.model.setMethod(QStringLiteral("mpesa"));
        r.model.setMpesaCode(QStringLiteral("ASD456"));
        QVERIFY(r.model.problem().startsWith(QStringLiteral("Only KES 85.00 of what the sale took by M-Pesa")));
        r.model.setMethod(QStringLiteral("cash"));
        QVERIFY(r.model.canSubmit());
    }

    // Who may: the refund key, or the owner whatever the answer says.
    void onlyThoseWithTheRefundKeyPayBack_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a manager with the key") << "manager" << true << true;
        QTest::newRow("a sales rep without it") << "sales_rep" << false << false;
        QTest::newRow("the owner") << "owner" << false << true;
    }

    void onlyThoseWithTheRefundKeyPayBack()
    {
        QFETCH(QString, role);
        QFETCH(bool, key);
        QFETCH(bool, allowed);
        Returns r(role, key);
        r.find();
        r.model.setQuantity(0, QStringLiteral("1"));
        r.model.setReason(QStringLiteral("damaged"));
        QCOMPARE(r.model.allowed(), allowed);
        QCOMPARE(r.model.canSubmit(), allowed);
        QCOMPARE(r.model.notAllowedText().isEmpty(), allowed);
        run(r.model.payBackNow());
        QCOMPARE(r.store.asked.size(), allowed ? 1 : 0);
    }

    // The credit note's paper: its own number, the sale it corrects, what
    // each line gave back, how it was paid back and why; VAT as given back.
    void aCreditNotePrintsAsOne()
    {
        CreditNote note;
        note.receipt_number = QStringLiteral("03-000131");
        note.sale_receipt_number = QStringLiteral("03-000127");
        note.items = {CreditNoteItem::fromJson(QJsonObject {{"line", 0}, {"name", "Sukari 2kg"}, {"quantity", 1},
            {"amount", "96.67"}, {"vat", "13.33"}, {"vat_band", "B"}})};
        note.tenders = {{"mpesa", "96.67", "QWE123"}};
        note.reason = QStringLiteral("price_error");
        note.total = QStringLiteral("96.67");
        ReceiptShop shop;
        shop.businessName = QStringLiteral("Duka la Mama");
        shop.vatRegistered = true;
        const ReceiptData receipt = receiptFor(note, shop);
        const QStringList texts = layoutReceipt(receipt).texts();
        for (const char *expected : {"CREDIT NOTE", "Credit note #03-000131", "For receipt #03-000127", "96.67 B",
                 "PAID BACK (KES)", "M-Pesa code QWE123", "Reason: Price error", "13.33"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!texts.contains(QStringLiteral("Receipt #03-000131")));
        QCOMPARE(receipt.vatSummary().value(0).vat, 1333);
        // No barcode: scanning a credit note finds no sale.
        const ReceiptLayout layout = layoutReceipt(receipt);
        QVERIFY(std::none_of(layout.items.cbegin(), layout.items.cend(),
            [](const ReceiptLayout::Item &item) { return item.kind == ReceiptLayout::Item::Bars; }));
    }

    // Every symbol is 11 modules of three bars and three spaces (the stop 13)
    // and no two alike; a text reads back from its modules, check symbol and all.
    void code128ReadsBack()
    {
        QSet<QString> seen;
        for (int value = 0; value < 106; ++value) {
            const QString modules = code128::symbolModules(value);
            QCOMPARE(modules.size(), 11);
            QVERIFY(modules.startsWith(QLatin1Char('1')) && modules.endsWith(QLatin1Char('0')));
            QCOMPARE(modules.count(QStringLiteral("10")), 3);
            seen.insert(modules);
        }
        QCOMPARE(seen.size(), 106);
        QCOMPARE(code128::symbolModules(106), QStringLiteral("1100011101011"));
        const QString text = QStringLiteral("03-000127");
        const QString modules = code128::modules(text);
        QCOMPARE(modules.size(), 11 * (text.size() + 2) + 13);
        QVERIFY(modules.endsWith(QStringLiteral("1100011101011")));
        QHash<QString, int> values;
        for (int value = 0; value < 103; ++value)
            values.insert(code128::symbolModules(value), value);
        QString read;
        int check = 104;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            const int value = values.value(modules.mid(11 * i, 11), -1);
            read += QChar(char16_t(value + 32));
            check += value * int(i);
        }
        QCOMPARE(read, text);
        QCOMPARE(values.value(modules.mid(11 * (text.size() + 1), 11)), check % 103);
        QVERIFY(code128::modules(QStringLiteral("03-0001é")).isEmpty());
    }

    // A numbered sale's receipt carries its number as a barcode on paper and
    // as the printer's own Code 128 command; an unnumbered one has none.
    void aNumberedReceiptCarriesItsBarcode()
    {
        ReceiptData receipt = receiptFor(sale(), ReceiptShop());
        const ReceiptLayout layout = layoutReceipt(receipt);
        const auto bars = std::find_if(layout.items.cbegin(), layout.items.cend(),
            [](const ReceiptLayout::Item &item) { return item.kind == ReceiptLayout::Item::Bars; });
        QVERIFY(bars != layout.items.cend());
        QCOMPARE(bars->text, code128::modules(QStringLiteral("03-000127")));
        QVERIFY(bars->rect.width() <= ReceiptLayout::pxFromMm(ReceiptLayout::kBlockWidthMm));
        const QByteArray stream = escpos::receipt(receipt, {});
        QVERIFY(stream.contains(QByteArray("\x1dk\x49\x0b{B03-000127", 15)));

        receipt.receiptNumbered = false;
        QVERIFY(!escpos::receipt(receipt, {}).contains(QByteArray("\x1dk", 2)));
    }
};

QTEST_MAIN(tst_Returns)
#include "tst_Returns.moc"
