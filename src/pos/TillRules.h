#pragma once

#include "records/Product.h"
#include "records/TaxMath.h"
#include "shell/Formatting.h"
#include "shell/Tone.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tendaro::till {


// An amount as the cashier typed it: the whole text, blanks around it
// ignored, must be a number; empty and anything else (1,000 included) is 0.
double readAmount(const QString &text);
// The amount left as a plain decimal the amount field reads back within a
// hundredth of a cent: "9.97", "10.00".
QString prefillText(double value);

// "TE" for tea, "GT" for green tea leaves, "?" for no name.
QString initialsOf(const QString &name);
// 0, 1 or 2: primary, secondary or information, fixed per name.
int toneOf(const QString &name);

// "ok", "low" or "out".
QString stockStatus(const Product &product);
// Its pill's tone: Success, Warning or Error.
Tone::Value stockTone(const Product &product);
// "In stock · 12 pcs", "Low · 3 kg", "Out · 0 pcs"; no count for an
// untracked product.
QString stockBadge(const Product &product);

// Cents as "KES 1,234.50" and as "1,234.50", in the screens' language.
QString kesText(qint64 cents);
QString amountText(qint64 cents);
// A percent in hundredths as the cashier reads it: 1000 "10", 1250 "12.5".
QString percentText(qint64 hundredths);
// A discount as the cart shows it: "−10 %", "−KES 5.00"; empty for none.
QString discountBadge(const Discount &discount);

// A quantity in thousandths: with a unit to three decimals ("0.750 kg"),
// without as a count ("2", "1.5"); in the screens' language.
QString quantityText(qint64 milli, const QString &unit = {});

// "1 item", "3 items".
QString itemCountText(int count);

// "09:05" for a moment of today (local time), "5 Dec, 09:05" otherwise,
// empty for a missing or unreadable timestamp; in the screens' language.
QString timeLabel(const QString &iso, const QDateTime &now);
// "09:05" in local time, in the screens' language; empty when unreadable.
QString timeOfDay(const QString &iso);

// A typed shift amount with its commas and blanks removed, when what is left
// is digits with at most two decimals ("2000." too); nothing otherwise.
std::optional<QString> cleanShiftAmount(const QString &text);

struct DifferenceLine
{
    QString text; // "Balanced", "Over by KES 20.00", "Short by KES 50.00"
    Tone::Value tone = Tone::Plain; // Success, Info or Error
    QString icon; // balanced, over or short: "check_circle", "trending_up", "trending_down"
};
DifferenceLine differenceLine(double difference);

// Labels of payment methods: in the shift summary unknown methods keep
// their own text; on the receipt their first letter goes up.
// The English label of a known method (context "TillRules"), else null.
const char *methodLabelSource(const QString &method);
QString shiftMethodLabel(const QString &method);
QString receiptMethodLabel(const QString &method);

} // namespace tendaro::till
