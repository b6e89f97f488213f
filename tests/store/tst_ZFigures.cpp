#include "records/ZReport.h"

#include <QJsonDocument>
#include <QTest>

using namespace tendaro;

namespace {

SaleItem line(const QString &band, double quantity, const QString &list, const QString &unit, const QString &discount,
    const QString &share, const QString &total, const QString &vat)
{
    SaleItem item;
    item.name = QStringLiteral("Item");
    item.quantity = quantity;
    item.list_price = list;
    item.unit_price = unit;
    item.vat_band = band;
    item.discount = discount;
    item.cart_share = share;
    item.line_total = total;
    item.vat = vat;
    return item;
}

// A line from a till that knew no prices, discounts or bands.
SaleItem plain(double quantity, const QString &unit)
{
    SaleItem item;
    item.name = QStringLiteral("Item");
    item.quantity = quantity;
    item.unit_price = unit;
    return item;
}

Sale sale(QList<SaleItem> items, QList<SalePayment> payments, const QString &method = QStringLiteral("cash"))
{
    Sale s;
    s.items = std::move(items);
    s.payments = std::move(payments);
    s.payment_method = method;
    return s;
}

Sale voided(const QString &by, SaleItem item)
{
    Sale s = sale({std::move(item)}, {});
    s.status = QStringLiteral("void");
    s.voided_by = by;
    return s;
}

CreditNote refund(const QString &total, QList<SalePayment> tenders)
{
    CreditNote note;
    note.total = total;
    note.tenders = std::move(tenders);
    return note;
}

} // namespace

class tst_ZFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDayOfMixedSalesAddsUpToTheCent()
    {
        const QList<Sale> day {
            // A line discount, paid in cash with change.
            sale({line("B", 2, "50.00", "50.00", "5.00", "", "95.00", "13.10")}, {{"cash", "100.00"}}),
            // Half a kilo at a price ending in 9 (99.995 rounds up) and a
            // zero-rated line sharing a cart discount of 15.00; M-Pesa with a code.
            sale({line("E", 0.5, "199.99", "199.99", "", "10.00", "90.00", "6.67"),
                     line("C", 1, "50.00", "50.00", "", "5.00", "45.00", "0.00")},
                {{"mpesa", "135.00", "QK7A1B2C3D"}}),
            // A price override on an exempt line, M-Pesa without a code and no payment rows.
            sale({line("A", 1, "80.00", "70.00", "", "", "70.00", "0.00")}, {}, "mpesa"),
            // From a till that knows no bands.
            sale({plain(3, "20.00")}, {}),
            // Split three ways.
            sale({line("B", 1, "60.00", "60.00", "", "", "60.00", "8.28")},
                {{"cash", "20.00"}, {"mpesa", "30.00", "QK7A1B2C3E"}, {"card", "10.00"}}),
            voided("Amina", plain(2, "20.00")),
            voided("Baraka", plain(1, "30.00")),
            voided("amina", plain(1, "5.00")),
            voided("", plain(1, "10.00")),
        };
        const ZFigures f = ZFigures::of(day);
        QCOMPARE(f.sale_count, 5);
        QCOMPARE(f.gross_sales, QStringLiteral("450.00"));
        QCOMPARE(f.discounts, QStringLiteral("30.00"));
        QCOMPARE(f.net_sales, QStringLiteral("420.00"));
        QCOMPARE(f.vat_total, QStringLiteral("28.05"));
        const QList<ZBandTotal> bands {{"A", "70.00", "70.00", "0.00"}, {"B", "155.00", "133.62", "21.38"},
            {"C", "45.00", "45.00", "0.00"}, {"D", "60.00", "60.00", "0.00"}, {"E", "90.00", "83.33", "6.67"}};
        QCOMPARE(f.vat_bands, bands);
        QCOMPARE(f.cash, QStringLiteral("175.00"));
        QCOMPARE(f.mpesa_with_code, QStringLiteral("165.00"));
        QCOMPARE(f.mpesa_without_code, QStringLiteral("70.00"));
        QCOMPARE(f.other, QStringLiteral("10.00"));
        QCOMPARE(f.void_count, 4);
        QCOMPARE(f.voids_total, QStringLiteral("85.00"));
        const QList<ZVoidTotal> voids {{"Amina", 2, "45.00"}, {"Baraka", 1, "30.00"}, {"Unknown", 1, "10.00"}};
        QCOMPARE(f.voids, voids);
    }

    // A line that carries no total or VAT of its own is worked out: the
    // unit price less its discounts, and the VAT of its band.
    void linesWithoutTheirOwnFigures_data()
    {
        QTest::addColumn<SaleItem>("item");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("vat");

        QTest::newRow("half a cent rounds up") << line("B", 0.5, "0.05", "0.05", "", "", "", "") << "0.03"
                                               << "0.03"
                                               << "0.00";
        QTest::newRow("standard VAT worked out") << line("B", 1, "116.00", "116.00", "", "", "", "") << "116.00"
                                                 << "116.00"
                                                 << "16.00";
        QTest::newRow("discount and share off") << line("E", 2, "54.00", "54.00", "4.00", "2.00", "", "") << "108.00"
                                                << "102.00"
                                                << "7.56";
        QTest::newRow("override below list") << line("B", 3, "10.00", "9.00", "", "", "", "") << "30.00"
                                             << "27.00"
                                             << "3.72";
        QTest::newRow("no band is non-VAT") << plain(1, "116.00") << "116.00"
                                            << "116.00"
                                            << "0.00";
    }
    void linesWithoutTheirOwnFigures()
    {
        QFETCH(SaleItem, item);
        QFETCH(QString, gross);
        QFETCH(QString, net);
        QFETCH(QString, vat);
        const ZFigures f = ZFigures::of({sale({item}, {})});
        QCOMPARE(f.gross_sales, gross);
        QCOMPARE(f.net_sales, net);
        QCOMPARE(f.vat_total, vat);
        QCOMPARE(f.vat_bands.value(0).vat, vat);
    }

    void tenders_data()
    {
        QTest::addColumn<QList<SalePayment>>("payments");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("expected"); // cash, M-Pesa with code, without, other

        QTest::newRow("change comes out of the cash") << QList<SalePayment> {{"mpesa", "60.00", "QK1"},
            {"cash", "100.00"}} << "cash" << QStringList {"40.00", "60.00", "0.00", "0.00"};
        QTest::newRow("short split: the rest by the sale's method")
            << QList<SalePayment> {{"card", "30.00"}} << "mpesa" << QStringList {"0.00", "0.00", "70.00", "30.00"};
        QTest::newRow("no rows: all by the method")
            << QList<SalePayment> {} << "bank" << QStringList {"0.00", "0.00", "0.00", "100.00"};
    }
    void tenders()
    {
        QFETCH(QList<SalePayment>, payments);
        QFETCH(QString, method);
        QFETCH(QStringList, expected);
        const ZFigures f = ZFigures::of({sale({plain(1, "100.00")}, payments, method)});
        QCOMPARE((QStringList {f.cash, f.mpesa_with_code, f.mpesa_without_code, f.other}), expected);
    }

    // Credit notes come off the net by how they paid back; what was sold,
    // the discounts and the sales' tenders stay as they were.
    void refunds_data()
    {
        QTest::addColumn<QList<CreditNote>>("notes");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QStringList>("back"); // total, cash, M-Pesa, account

        QTest::newRow("none") << QList<CreditNote> {} << "190.00" << QStringList {"0.00", "0.00", "0.00", "0.00"};
        QTest::newRow("one tender each") << QList<CreditNote> {refund("30.00", {{"cash", "30.00"}}),
            refund("12.50", {{"mpesa", "12.50", "QK9"}}), refund("0.05", {{"account", "0.05"}})}
                                         << "147.45" << QStringList {"42.55", "30.00", "12.50", "0.05"};
        QTest::newRow("split, and no tenders means cash")
            << QList<CreditNote> {refund("40.00", {{"cash", "15.00"}, {"account", "25.00"}}), refund("9.99", {})}
            << "140.01" << QStringList {"49.99", "24.99", "0.00", "25.00"};
        QTest::newRow("everything given back")
            << QList<CreditNote> {refund("190.00", {{"cash", "100.00"}, {"mpesa", "90.00", "QK8"}})} << "0.00"
            << QStringList {"190.00", "100.00", "90.00", "0.00"};
    }
    void refunds()
    {
        QFETCH(QList<CreditNote>, notes);
        QFETCH(QString, net);
        QFETCH(QStringList, back);
        const ZFigures f = ZFigures::of(
            {sale({line("B", 2, "100.00", "100.00", "10.00", "", "190.00", "26.21")}, {{"cash", "200.00"}})}, notes);
        QCOMPARE(f.refund_count, int(notes.size()));
        QCOMPARE(f.net_sales, net);
        QCOMPARE((QStringList {f.refunds_total, f.refunds_cash, f.refunds_mpesa, f.refunds_account}), back);
        QCOMPARE(f.gross_sales, QStringLiteral("200.00"));
        QCOMPARE(f.discounts, QStringLiteral("10.00"));
        QCOMPARE(f.vat_total, QStringLiteral("26.21"));
        QCOMPARE(f.cash, QStringLiteral("190.00"));

        // Written and read back; a Z from a till that knew no refunds reads as none.
        ZReport report;
        report.figures = f;
        QCOMPARE(ZReport::fromJson(report.toJson()).figures, f);
        QJsonObject old = report.toJson();
        for (const char *key : {"refund_count", "refunds_total", "refunds_cash", "refunds_mpesa", "refunds_account"})
            old.remove(QLatin1String(key));
        const ZFigures read = ZReport::fromJson(old).figures;
        QCOMPARE(read.refund_count, 0);
        QCOMPARE(read.refunds_total, QStringLiteral("0.00"));
        QCOMPARE(read.net_sales, net);
    }

    void readsBackWhatItWrites()
    {
        ZReport report;
        report.client_local_id = "z-1";
        report.number = zReportNumber(3, 7);
        report.sequence = 7;
        report.till_number = 3;
        report.device_id = "d-1";
        report.business_day = "2027-01-03";
        report.issued_at = "2027-01-03T18:00:00.000Z";
        report.issued_by = "Amina";
        report.figures = ZFigures::of({sale({line("B", 1, "116.00", "100.00", "", "", "100.00", "13.79")}, {}),
            voided("Baraka", plain(1, "5.00"))});
        report.opening_float = "2000.00";
        report.expected_cash = "2100.00";
        report.counted_cash = "2090.00";
        const QJsonObject json = report.toJson();
        QCOMPARE(ZReport::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object()), report);
        QCOMPARE(report.number, QStringLiteral("Z-03-0007"));
        QCOMPARE(zReportNumber(std::nullopt, 12), QStringLiteral("Z-0012"));
        QCOMPARE(zReportNumber(112, 10001), QStringLiteral("Z-112-10001"));
        QCOMPARE(report.cashDifference(), std::optional<QString>("-10.00"));
    }
};

QTEST_GUILESS_MAIN(tst_ZFigures)
#include "tst_ZFigures.moc"
