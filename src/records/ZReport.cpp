#include "ZReport.h"

#include "RecordFields.h"
#include "TaxMath.h"

#include <QJsonArray>
#include <QMap>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>

namespace tendaro {

using namespace detail;

namespace {

qint64 cents(const QString &text)
{
    return centsFromText(text).value_or(0);
}

// round-half-up(price × quantity) with the quantity in thousandths.
qint64 timesQuantity(qint64 price, qint64 thousandths)
{
    const qint64 product = price * thousandths;
    const qint64 half = product < 0 ? -500 : 500;
    return (product + half) / 1000;
}

struct LineFigures
{
    qint64 gross = 0;
    qint64 charged = 0;
    qint64 vat = 0;
    VatBand band = VatBand::D;
};

LineFigures figuresOf(const SaleItem &item)
{
    LineFigures line;
    const qint64 quantity = std::llround(item.quantity * 1000);
    const qint64 unit = cents(item.unit_price);
    const qint64 list = item.list_price.isEmpty() ? unit : cents(item.list_price);
    line.band = vatBandFromLetter(item.vat_band).value_or(VatBand::D);
    line.gross = timesQuantity(list, quantity);
    line.charged = item.line_total.isEmpty()
        ? timesQuantity(unit, quantity) - cents(item.discount) - cents(item.cart_share)
        : cents(item.line_total);
    line.vat = item.vat.isEmpty() ? lineTax(line.charged, line.band) : cents(item.vat);
    return line;
}

enum Tender { Cash, MpesaCode, MpesaNoCode, Other };

Tender tenderOf(const QString &method, const QString &reference)
{
    if (method == QLatin1String("cash") || method.isEmpty())
        return Cash;
    if (method == QLatin1String("mpesa"))
        return reference.trimmed().isEmpty() ? MpesaNoCode : MpesaCode;
    return Other;
}

// How the sale's net was paid. Without payments the whole of it went by the
// sale's method; more handed over than the net came back as change, out of
// the cash first; less was paid by the sale's method.
std::array<qint64, 4> tendersOf(const Sale &sale, qint64 net)
{
    std::array<qint64, 4> paid {};
    qint64 sum = 0;
    for (const SalePayment &payment : sale.payments) {
        const qint64 amount = std::max<qint64>(0, cents(payment.amount));
        paid[tenderOf(payment.method, payment.reference)] += amount;
        sum += amount;
    }
    if (sum < net) {
        paid[tenderOf(sale.payment_method, {})] += net - sum;
    } else {
        qint64 change = sum - net;
        for (const Tender from : {Cash, Other, MpesaNoCode, MpesaCode}) {
            const qint64 taken = std::min(change, paid[from]);
            paid[from] -= taken;
            change -= taken;
        }
    }
    return paid;
}

QJsonObject bandJson(const ZBandTotal &band)
{
    return {{QStringLiteral("band"), band.band}, {QStringLiteral("gross"), band.gross},
        {QStringLiteral("taxable"), band.taxable}, {QStringLiteral("vat"), band.vat}};
}

QString money(const QJsonObject &source, const char *key)
{
    return text(source, key, QStringLiteral("0.00"));
}

} // namespace

ZFigures ZFigures::of(const QList<Sale> &sales, const QList<CreditNote> &creditNotes)
{
    ZFigures figures;
    qint64 gross = 0, net = 0, vat = 0, voided = 0;
    std::array<qint64, 5> bandGross {}, bandVat {};
    std::array<bool, 5> bandSold {};
    std::array<qint64, 4> tenders {};
    // Case-folded name -> the name as first seen, count and amount.
    QMap<QString, ZVoidTotal> voids;
    QMap<QString, qint64> voidCents;

    for (const Sale &sale : sales) {
        if (!sale.created_at.isEmpty()) {
            if (figures.first_sale_at.isEmpty() || sale.created_at < figures.first_sale_at)
                figures.first_sale_at = sale.created_at;
            if (sale.created_at > figures.last_sale_at)
                figures.last_sale_at = sale.created_at;
        }
        qint64 saleNet = 0;
        qint64 saleGross = 0;
        qint64 saleVat = 0;
        QList<LineFigures> lines;
        for (const SaleItem &item : sale.items) {
            const LineFigures line = figuresOf(item);
            lines.append(line);
            saleGross += line.gross;
            saleNet += line.charged;
            saleVat += line.vat;
        }
        if (sale.status == QLatin1String("void")) {
            const QString name
                = sale.voided_by.trimmed().isEmpty() ? QStringLiteral("Unknown") : sale.voided_by.trimmed();
            const QString key = name.toCaseFolded();
            ZVoidTotal &entry = voids[key];
            if (entry.name.isEmpty())
                entry.name = name;
            ++entry.count;
            voidCents[key] += saleNet;
            voided += saleNet;
            ++figures.void_count;
            continue;
        }
        ++figures.sale_count;
        gross += saleGross;
        net += saleNet;
        vat += saleVat;
        for (const LineFigures &line : std::as_const(lines)) {
            const int band = int(line.band);
            bandGross[band] += line.charged;
            bandVat[band] += line.vat;
            bandSold[band] = true;
        }
        const std::array<qint64, 4> paid = tendersOf(sale, saleNet);
        for (int i = 0; i < 4; ++i)
            tenders[i] += paid[i];
    }

    // What the credit notes paid back, by how. Whatever the tenders leave
    // of a note's total went back in cash, as a sale without payments was
    // paid by its method; a method the till does not know counts as cash too.
    std::array<qint64, 3> back {}; // cash, M-Pesa, account
    for (const CreditNote &note : creditNotes) {
        const qint64 total = cents(note.total);
        qint64 tendered = 0;
        for (const SalePayment &tender : note.tenders) {
            const qint64 amount = std::max<qint64>(0, cents(tender.amount));
            const int to = tender.method == QLatin1String("mpesa") ? 1
                : tender.method == QLatin1String("account")        ? 2
                                                                   : 0;
            back[to] += amount;
            tendered += amount;
        }
        if (tendered < total)
            back[0] += total - tendered;
        ++figures.refund_count;
    }
    const qint64 refunded = back[0] + back[1] + back[2];

    figures.gross_sales = textFromCents(gross);
    figures.discounts = textFromCents(gross - net);
    figures.net_sales = textFromCents(net - refunded);
    figures.refunds_total = textFromCents(refunded);
    figures.refunds_cash = textFromCents(back[0]);
    figures.refunds_mpesa = textFromCents(back[1]);
    figures.refunds_account = textFromCents(back[2]);
    figures.vat_total = textFromCents(vat);
    for (int band = 0; band < 5; ++band) {
        if (!bandSold[band])
            continue;
        figures.vat_bands.append({QString(vatBandLetter(VatBand(band))), textFromCents(bandGross[band]),
            textFromCents(bandGross[band] - bandVat[band]), textFromCents(bandVat[band])});
    }
    figures.cash = textFromCents(tenders[Cash]);
    figures.mpesa_with_code = textFromCents(tenders[MpesaCode]);
    figures.mpesa_without_code = textFromCents(tenders[MpesaNoCode]);
    figures.other = textFromCents(tenders[Other]);
    figures.voids_total = textFromCents(voided);
    for (auto it = voids.begin(); it != voids.end(); ++it) {
        it->amount = textFromCents(voidCents.value(it.key()));
        figures.voids.append(*it);
    }
    return figures;
}

std::optional<QString> ZReport::cashDifference() const
{
    if (expected_cash.isEmpty() || counted_cash.isEmpty())
        return std::nullopt;
    return textFromCents(cents(counted_cash) - cents(expected_cash));
}

QJsonObject ZReport::toJson() const
{
    QJsonArray bands;
    for (const ZBandTotal &band : figures.vat_bands)
        bands.append(bandJson(band));
    QJsonArray voids;
    for (const ZVoidTotal &entry : figures.voids)
        voids.append(QJsonObject {{QStringLiteral("name"), entry.name}, {QStringLiteral("count"), entry.count},
            {QStringLiteral("amount"), entry.amount}});
    QJsonObject json {
        {QStringLiteral("client_local_id"), client_local_id},
        {QStringLiteral("number"), number},
        {QStringLiteral("sequence"), double(sequence)},
        {QStringLiteral("till_number"), till_number ? QJsonValue(*till_number) : QJsonValue()},
        {QStringLiteral("device_id"), device_id},
        {QStringLiteral("business_day"), business_day},
        {QStringLiteral("issued_at"), issued_at},
        {QStringLiteral("issued_by"), issued_by},
        {QStringLiteral("period_start"), period_start},
        {QStringLiteral("first_sale_at"), figures.first_sale_at},
        {QStringLiteral("last_sale_at"), figures.last_sale_at},
        {QStringLiteral("sale_count"), figures.sale_count},
        {QStringLiteral("gross_sales"), figures.gross_sales},
        {QStringLiteral("discounts"), figures.discounts},
        {QStringLiteral("net_sales"), figures.net_sales},
        {QStringLiteral("vat_total"), figures.vat_total},
        {QStringLiteral("vat_bands"), bands},
        {QStringLiteral("tenders"),
            QJsonObject {{QStringLiteral("cash"), figures.cash},
                {QStringLiteral("mpesa_with_code"), figures.mpesa_with_code},
                {QStringLiteral("mpesa_without_code"), figures.mpesa_without_code},
                {QStringLiteral("other"), figures.other}}},
        {QStringLiteral("void_count"), figures.void_count},
        {QStringLiteral("voids_total"), figures.voids_total},
        {QStringLiteral("voids"), voids},
        {QStringLiteral("refund_count"), figures.refund_count},
        {QStringLiteral("refunds_total"), figures.refunds_total},
        {QStringLiteral("refunds_cash"), figures.refunds_cash},
        {QStringLiteral("refunds_mpesa"), figures.refunds_mpesa},
        {QStringLiteral("refunds_account"), figures.refunds_account},
    };
    const auto put = [&json](const char *key, const QString &value) {
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    };
    put("opening_float", opening_float);
    put("expected_cash", expected_cash);
    put("counted_cash", counted_cash);
    return json;
}

ZReport ZReport::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    ZReport report;
    report.client_local_id = text(source, "client_local_id");
    report.number = text(source, "number");
    report.sequence = qint64(detail::number(source, "sequence"));
    const QJsonValue till = source.value(QLatin1String("till_number"));
    if (till.isDouble() && till.toInt() > 0)
        report.till_number = till.toInt();
    report.device_id = text(source, "device_id");
    report.business_day = text(source, "business_day");
    report.issued_at = text(source, "issued_at");
    report.issued_by = text(source, "issued_by");
    report.period_start = text(source, "period_start");
    ZFigures &f = report.figures;
    f.first_sale_at = text(source, "first_sale_at");
    f.last_sale_at = text(source, "last_sale_at");
    f.sale_count = int(detail::number(source, "sale_count"));
    f.gross_sales = money(source, "gross_sales");
    f.discounts = money(source, "discounts");
    f.net_sales = money(source, "net_sales");
    f.vat_total = money(source, "vat_total");
    for (const QJsonValue &entry : listOrEmpty(source, "vat_bands")) {
        const QJsonObject band = entry.toObject();
        f.vat_bands.append({text(band, "band"), money(band, "gross"), money(band, "taxable"), money(band, "vat")});
    }
    const QJsonObject tenders = source.value(QLatin1String("tenders")).toObject();
    f.cash = money(tenders, "cash");
    f.mpesa_with_code = money(tenders, "mpesa_with_code");
    f.mpesa_without_code = money(tenders, "mpesa_without_code");
    f.other = money(tenders, "other");
    f.void_count = int(detail::number(source, "void_count"));
    f.voids_total = money(source, "voids_total");
    for (const QJsonValue &entry : listOrEmpty(source, "voids")) {
        const QJsonObject person = entry.toObject();
        f.voids.append({text(person, "name"), int(detail::number(person, "count")), money(person, "amount")});
    }
    // None from a till that knew no credit notes.
    f.refund_count = int(detail::number(source, "refund_count"));
    f.refunds_total = money(source, "refunds_total");
    f.refunds_cash = money(source, "refunds_cash");
    f.refunds_mpesa = money(source, "refunds_mpesa");
    f.refunds_account = money(source, "refunds_account");
    report.opening_float = text(source, "opening_float");
    report.expected_cash = text(source, "expected_cash");
    report.counted_cash = text(source, "counted_cash");
    return report;
}

QString zReportNumber(std::optional<int> tillNumber, qint64 sequence)
{
    const QString tail = QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
    if (!tillNumber)
        return QStringLiteral("Z-") + tail;
    return QStringLiteral("Z-%1-%2").arg(*tillNumber, 2, 10, QLatin1Char('0')).arg(tail);
}

QDate businessDayOf(const QDateTime &moment)
{
    return moment.toTimeZone(QTimeZone(3 * 3600)).date();
}

} // namespace tendaro
