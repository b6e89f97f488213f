#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tendaro {

// Money in this file is whole cents and quantities whole thousandths, so that
// a basket's lines, bands and total add up exactly; no step uses a double.

// The VAT bands as KRA prints their letters.
enum class VatBand { A, B, C, D, E }; // exempt, 16 %, zero-rated, non-VAT, 8 %

QChar vatBandLetter(VatBand band);
// A to E in either case, blanks around ignored; anything else is nullopt.
std::optional<VatBand> vatBandFromLetter(QStringView letter);
// The rate in whole percent: 16 for B, 8 for E, 0 for the others.
int vatRatePercent(VatBand band);

// The VAT inside a tax-inclusive line total: total × rate / (100 + rate),
// halves rounded away from zero.
qint64 lineTax(qint64 lineTotal, VatBand band);

// A discount off a line or off the whole cart. A percent is in hundredths of
// a percent (1250 is 12.5 %) and is held to 0–100 %: more takes the whole
// amount, less than nothing takes nothing. An amount is in cents and never
// takes more than what it is taken from, so nothing goes below zero.
struct Discount
{
    enum class Kind { None, Percent, Amount };
    Kind kind = Kind::None;
    qint64 value = 0;

    static Discount percent(qint64 hundredths) { return {Kind::Percent, hundredths}; }
    static Discount amount(qint64 cents) { return {Kind::Amount, cents}; }

    // What it takes off `base` cents: a percent rounded half up, both held to [0, base].
    qint64 off(qint64 base) const;
};

struct BasketLine
{
    qint64 unitPrice = 0; // the list price, cents, tax-inclusive
    qint64 quantity = 1000; // thousandths: 500 is half a kilo
    VatBand band = VatBand::B;
    std::optional<qint64> priceOverride; // the price charged instead of the list price
    Discount discount;
};

struct PricedLine
{
    qint64 listTotal = 0; // unit price × quantity, rounded half up, before anything off
    qint64 lineDiscount = 0; // off by the override and the line's own discount
    qint64 cartShare = 0; // its share of the cart discount
    qint64 total = 0; // listTotal - lineDiscount - cartShare, never negative
    qint64 tax = 0; // lineTax(total, band)
};

struct BandTotal
{
    VatBand band = VatBand::B;
    qint64 gross = 0; // the lines' totals
    qint64 taxable = 0; // gross less vat
    qint64 vat = 0; // the sum of the lines' tax
};

struct BasketTotals
{
    QList<PricedLine> lines; // in the order of the basket
    QList<BandTotal> bands; // the bands that have lines, in band order
    qint64 listTotal = 0;
    qint64 lineDiscounts = 0;
    qint64 cartDiscount = 0;
    qint64 total = 0;
    qint64 vat = 0;
};

// unit price × quantity in thousandths, in cents rounded half up: what a
// line comes to before anything is taken off it.
qint64 lineAmount(qint64 unitCents, qint64 thousandths);

// Shares `discount` cents out over lines in proportion to their totals by the
// largest remainder: each line gets the whole cents of its share, and the cents
// left over go one each to the lines with the largest fractions, the earlier
// line first among equal fractions. The shares add up to the discount (held to
// [0, sum of the totals]) and no share is larger than its line.
QList<qint64> spreadDiscount(const QList<qint64> &lineTotals, qint64 discount);

// Prices a basket: each line's override and discount, then the cart's
// discount (a percent of the discounted lines' sum) spread over the lines,
// then each line's tax and the totals per band.
BasketTotals priceBasket(const QList<BasketLine> &lines, Discount cartDiscount = {});

// A decimal text ("1234.50", "0.5", "-3") in cents, blanks around ignored;
// digits past the second decimal rounded half away from zero. Empty or
// anything that is not such a number (exponents, thousand separators, more
// than 15 whole digits) is nullopt.
std::optional<qint64> centsFromText(QStringView text);
// The same in thousandths, for quantities ("0.5" is 500).
std::optional<qint64> thousandthsFromText(QStringView text);
// Cents as a decimal text with two decimals: 123450 is "1234.50", -5 "-0.05".
QString textFromCents(qint64 cents);

namespace detail {
// floor(a × b / c) and its remainder for a, b ≥ 0 and c > 0 when the product
// may not fit in 64 bits; the result must. Exposed for its test.
struct QuotientRemainder
{
    qint64 quotient;
    qint64 remainder;
};
QuotientRemainder mulDiv(qint64 a, qint64 b, qint64 c);
QuotientRemainder mulDivPortable(qint64 a, qint64 b, qint64 c);
} // namespace detail

} // namespace tendaro
