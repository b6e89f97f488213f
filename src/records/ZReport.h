#pragma once

#include "CreditNote.h"
#include "Sale.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

// One VAT band of a day's sales: what the lines took, the VAT inside it and
// the rest, which is the taxable amount.
struct ZBandTotal
{
    QString band; // "A" to "E"
    QString gross = QStringLiteral("0.00");
    QString taxable = QStringLiteral("0.00");
    QString vat = QStringLiteral("0.00");

    bool operator==(const ZBandTotal &) const = default;
};

// The sales one person voided.
struct ZVoidTotal
{
    QString name; // "Unknown" when the sale does not say
    int count = 0;
    QString amount = QStringLiteral("0.00");

    bool operator==(const ZVoidTotal &) const = default;
};

// What a day's sales add up to, to the cent: voided sales are left out of
// the sales and counted by who voided them.
struct ZFigures
{
    int sale_count = 0;
    QString gross_sales = QStringLiteral("0.00"); // at list prices
    QString discounts = QStringLiteral("0.00"); // line, override and cart discounts
    QString net_sales = QStringLiteral("0.00"); // what was charged less what was given back
    QString vat_total = QStringLiteral("0.00");
    QList<ZBandTotal> vat_bands; // the bands that sold, in band order
    // How the net was paid: cash kept (change given back is not), M-Pesa
    // with and without a confirmation code, anything else.
    QString cash = QStringLiteral("0.00");
    QString mpesa_with_code = QStringLiteral("0.00");
    QString mpesa_without_code = QStringLiteral("0.00");
    QString other = QStringLiteral("0.00");
    int void_count = 0;
    QString voids_total = QStringLiteral("0.00");
    QList<ZVoidTotal> voids; // by name
    QString first_sale_at; // the first and last sale's time, ISO; empty when none
    QString last_sale_at;
    // The credit notes of the period and how they paid back: cash out of
    // the drawer, M-Pesa from the shop's phone, off a customer's account.
    int refund_count = 0;
    QString refunds_total = QStringLiteral("0.00");
    QString refunds_cash = QStringLiteral("0.00");
    QString refunds_mpesa = QStringLiteral("0.00");
    QString refunds_account = QStringLiteral("0.00");

    // The figures of these sales, less these credit notes. A line from a
    // till that knew no prices, discounts or bands counts at its unit price,
    // nothing off, band D.
    static ZFigures of(const QList<Sale> &sales, const QList<CreditNote> &creditNotes = {});

    bool operator==(const ZFigures &) const = default;
};

// An X report (the day so far, kept nowhere) or a Z report (the day closed,
// numbered and never changed), as printed and as sent to the service.
struct ZReport
{
    QString client_local_id; // empty for an X report
    QString number; // "Z-03-0007"; "Z-0007" from a till without a number; empty for an X report
    qint64 sequence = 0;
    std::optional<int> till_number;
    QString device_id;
    QString business_day; // YYYY-MM-DD, Kenyan time, of the issue
    QString issued_at; // ISO UTC
    QString issued_by;
    QString period_start; // the previous Z's issue; empty for the first
    ZFigures figures;
    // From the shift(s) the till closed; empty when it knows none.
    QString opening_float;
    QString expected_cash;
    QString counted_cash;

    bool isZ() const { return !number.isEmpty(); }
    // counted − expected, when both are known.
    std::optional<QString> cashDifference() const;

    static ZReport fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const ZReport &) const = default;
};

// The cash side of a day as the till knows it from the shift it closed (or
// the one still open, for an X report): money texts, empty when unknown.
struct ZCash
{
    QString opening_float;
    QString expected_cash;
    QString counted_cash;
};

// A Z report as the till keeps it: how often it was printed, and whether
// it still waits to be sent to the service.
struct StoredZReport
{
    ZReport report;
    int prints = 0;
    bool waiting = false;
};

// "Z-03-0007": the till's number in two digits at least and the sequence
// in four; "Z-0007" without a till number.
QString zReportNumber(std::optional<int> tillNumber, qint64 sequence);
// The shop's day of a moment: its date in Kenyan time (UTC+3, no summer time).
QDate businessDayOf(const QDateTime &moment);

} // namespace tendaro
