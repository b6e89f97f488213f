#pragma once

#include <optional>

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace tendaro {

// What the dashboard reads from the server's answers. Every reader is
// lenient: a missing or malformed field counts as 0, an empty list or its
// default name, so one odd answer never blanks the screen.

struct ReportSummary
{
    double sales = 0;
    double expenses = 0;
    double profit = 0;
    double count = 0;
    double average = 0;
    // What discounts took off the sales; nothing from a service that does not say.
    std::optional<double> discounts;
    // What credit notes gave back, and the sales less them; nothing from a
    // service that knows no credit notes.
    std::optional<double> refunds;
    std::optional<double> netSales;

    static ReportSummary from(const QJsonValue &answer);
};

struct ReportDay
{
    QString date; // year-month-day as sent
    QDate day;    // invalid when the text is no date
    double total = 0;
    double count = 0;
};

// One row of a ranked list: products by revenue, expenses by category.
struct ReportRow
{
    QString name;
    double value = 0;
    QString detail;
};

struct PaymentMix
{
    double cash = 0;
    double mpesa = 0;
    double other = 0;
    double credit = 0; // unpaid on credit sales: not collected

    double collected() const { return cash + mpesa + other; }
    static PaymentMix from(const QJsonValue &answer);
};

// The six answers of one request, as the server sent them.
struct ReportAnswers
{
    QJsonValue summary;
    QJsonValue previousSummary;
    QJsonValue salesByDay;
    QJsonValue topProducts;
    QJsonValue expenseCategories;
    QJsonValue paymentMix;
};

// The dashboard's figures, built from one complete set of answers.
struct ReportScreen
{
    ReportSummary summary;
    ReportSummary previous;
    QList<ReportDay> days;
    QList<ReportRow> products;
    QList<ReportRow> expenses;
    PaymentMix mix;

    double salesTotal() const;
    static ReportScreen from(const ReportAnswers &answers);
};

QList<ReportDay> reportDays(const QJsonValue &answer);
QList<ReportRow> topProductRows(const QJsonValue &answer);
QList<ReportRow> expenseCategoryRows(const QJsonValue &answer);

} // namespace tendaro
