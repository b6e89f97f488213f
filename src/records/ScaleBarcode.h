#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tendaro {

// How a shop's scale prints its labels: a barcode that starts with the
// rule's two-digit prefix (20 to 28; 29 is the shop's own internal codes),
// then the item code, then the weight or the price, then the check digit.
// An EAN-13 label has 13 digits; a UPC-A label has 12, its number system 2
// the prefix's first digit (a scanner may send it as 13 with a leading 0).
struct ScaleRule
{
    enum class Value { Weight, Price };
    enum class Symbology { Ean13, UpcA };

    QString prefix = QStringLiteral("20");
    int item_digits = 5; // 4 to 6
    Value value = Value::Weight;
    // Weight: 3 (grams of a kilo); price: 0 to 2.
    int decimals = 3;
    Symbology symbology = Symbology::Ean13;

    int length() const { return symbology == Symbology::Ean13 ? 13 : 12; }
    // The digits of the weight or the price.
    int valueDigits() const { return length() - 3 - item_digits; }

    // Keys: prefix, item_digits, value ("weight", "price"), decimals,
    // symbology ("ean13", "upca").
    static ScaleRule fromJson(const QJsonValue &source);
    QJsonObject toJson() const;
    bool operator==(const ScaleRule &) const = default;
};

// The business's scale labels: read at the till only while enabled.
struct ScaleBarcodes
{
    bool enabled = false;
    QList<ScaleRule> rules;

    static ScaleBarcodes fromJson(const QJsonValue &source);
    QJsonObject toJson() const;
    bool operator==(const ScaleBarcodes &) const = default;
};

// What is wrong with the setting as given ({"enabled": …, "rules": [...]}),
// by field ("scale_barcodes.rules.1.prefix"); empty when it is good.
struct ScaleRuleProblem
{
    QString field;
    QString message;
};
QList<ScaleRuleProblem> scaleBarcodesProblems(const QJsonValue &given);

// The last digit of an EAN-13 or UPC-A code computed from the digits before
// it (weights 3 and 1 from the right); nothing when they are not all digits.
std::optional<int> checkDigitOf(QStringView digitsBeforeCheck);

struct ScaleLabel
{
    enum class Status { NoRule, Read, BadCheckDigit };
    Status status = Status::NoRule;
    ScaleRule rule;
    QString itemCode; // as printed, leading zeros and all
    // Weight: thousandths of the product's unit; price: cents.
    qint64 value = 0;
};

// The first enabled rule whose prefix and length the code has. A code that
// fits no rule is Status::NoRule and goes to the plain barcode lookup.
ScaleLabel readScaleLabel(const ScaleBarcodes &settings, QStringView code);

// The quantity in thousandths a read label gives of a product priced
// `unitCents` a unit (kg, or g: a weight in grams then counts 1000 a gram).
// A price label gives the quantity whose line amount, rounded half up to the
// cent, is the label's price exactly: the one nearest price / unit price.
// Nothing when no quantity in thousandths comes to that price (the scale
// holds another price) or the product has no price.
std::optional<qint64> labelQuantity(const ScaleLabel &label, qint64 unitCents, const QString &unit);

// The barcodes an item code may be kept as: itself, then with any number
// of leading zeros up to six digits, fewest first ("0123": "0123", "123",
// "00123", "000123").
QStringList itemCodeForms(const QString &itemCode);

} // namespace tendaro
