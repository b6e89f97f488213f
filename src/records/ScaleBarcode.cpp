#include "ScaleBarcode.h"

#include "TaxMath.h"

#include <QJsonArray>

namespace tendaro {

namespace {

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number)) || number < -1e9 || number > 1e9)
        return std::nullopt;
    return int(number);
}

constexpr qsizetype kLongestItemCode = 6;

qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

ScaleRule ScaleRule::fromJson(const QJsonValue &source)
{
    const QJsonObject object = source.toObject();
    ScaleRule rule;
    rule.prefix = object.value(QLatin1String("prefix")).toString(rule.prefix);
    rule.item_digits = wholeNumber(object.value(QLatin1String("item_digits"))).value_or(rule.item_digits);
    rule.value
        = object.value(QLatin1String("value")).toString() == QLatin1String("price") ? Value::Price : Value::Weight;
    rule.decimals = wholeNumber(object.value(QLatin1String("decimals"))).value_or(rule.value == Value::Price ? 2 : 3);
    rule.symbology = object.value(QLatin1String("symbology")).toString() == QLatin1String("upca") ? Symbology::UpcA
                                                                                                  : Symbology::Ean13;
    return rule;
}

QJsonObject ScaleRule::toJson() const
{
    return {{QStringLiteral("prefix"), prefix}, {QStringLiteral("item_digits"), item_digits},
        {QStringLiteral("value"), value == Value::Price ? QStringLiteral("price") : QStringLiteral("weight")},
        {QStringLiteral("decimals"), decimals},
        {QStringLiteral("symbology"), symbology == Symbology::UpcA ? QStringLiteral("upca") : QStringLiteral("ean13")}};
}

ScaleBarcodes ScaleBarcodes::fromJson(const QJsonValue &source)
{
    const QJsonObject object = source.toObject();
    ScaleBarcodes settings;
    settings.enabled = object.value(QLatin1String("enabled")).toBool(false);
    for (const QJsonValue &rule : object.value(QLatin1String("rules")).toArray())
        settings.rules.append(ScaleRule::fromJson(rule));
    return settings;
}

QJsonObject ScaleBarcodes::toJson() const
{
    QJsonArray list;
    for (const ScaleRule &rule : rules)
        list.append(rule.toJson());
    return {{QStringLiteral("enabled"), enabled}, {QStringLiteral("rules"), list}};
}

QList<ScaleRuleProblem> scaleBarcodesProblems(const QJsonValue &given)
{
    const QString base = QStringLiteral("scale_barcodes");
    QList<ScaleRuleProblem> problems;
    if (!given.isObject())
        return {{base, QStringLiteral("Give {\"enabled\": true, \"rules\": [...]}.")}};
    const QJsonObject object = given.toObject();
    if (object.contains(QLatin1String("enabled")) && !object.value(QLatin1String("enabled")).isBool())
        problems.append({base + QStringLiteral(".enabled"), QStringLiteral("Give true or false.")});
    const QJsonValue rules = object.value(QLatin1String("rules"));
    if (!rules.isUndefined() && !rules.isArray()) {
        problems.append({base + QStringLiteral(".rules"), QStringLiteral("Give a list of rules.")});
        return problems;
    }
    const QJsonArray list = rules.toArray();
    if (list.size() > 9)
        problems.append(
            {base + QStringLiteral(".rules"), QStringLiteral("Give at most 9 rules, one for each prefix.")});
    QStringList prefixes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString at = base + QStringLiteral(".rules.%1.").arg(i);
        const QJsonObject rule = list.at(i).toObject();
        const QString prefix = rule.value(QLatin1String("prefix")).toString();
        if (prefix.size() != 2 || !allDigits(prefix) || prefix < QLatin1String("20") || prefix > QLatin1String("28"))
            problems.append({at + QStringLiteral("prefix"),
                QStringLiteral("A prefix is two digits from 20 to 28; 29 is kept for the shop's own barcodes.")});
        else if (prefixes.contains(prefix))
            problems.append(
                {at + QStringLiteral("prefix"), QStringLiteral("Another rule has the prefix %1.").arg(prefix)});
        prefixes << prefix;
        const std::optional<int> digits = wholeNumber(rule.value(QLatin1String("item_digits")));
        if (!digits || *digits < 4 || *digits > 6)
            problems.append({at + QStringLiteral("item_digits"), QStringLiteral("An item code is 4 to 6 digits.")});
        const QString value = rule.value(QLatin1String("value")).toString();
        if (value != QLatin1String("weight") && value != QLatin1String("price"))
            problems.append(
                {at + QStringLiteral("value"), QStringLiteral("The label holds a \"weight\" or a \"price\".")});
        const std::optional<int> decimals = wholeNumber(rule.value(QLatin1String("decimals")));
        if (value == QLatin1String("weight") && decimals != 3)
            problems.append(
                {at + QStringLiteral("decimals"), QStringLiteral("A weight is in grams: 3 decimals of a kilo.")});
        else if (value == QLatin1String("price") && (!decimals || *decimals < 0 || *decimals > 2))
            problems.append({at + QStringLiteral("decimals"), QStringLiteral("A price has 0 to 2 decimals.")});
        const QString symbology = rule.value(QLatin1String("symbology")).toString();
        if (symbology != QLatin1String("ean13") && symbology != QLatin1String("upca"))
            problems.append({at + QStringLiteral("symbology"), QStringLiteral("A label is \"ean13\" or \"upca\".")});
    }
    return problems;
}

std::optional<int> checkDigitOf(QStringView digits)
{
    if (!allDigits(digits))
        return std::nullopt;
    int sum = 0;
    bool three = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - '0') * (three ? 3 : 1);
        three = !three;
    }
    return (10 - sum % 10) % 10;
}

ScaleLabel readScaleLabel(const ScaleBarcodes &settings, QStringView code)
{
    ScaleLabel label;
    if (!settings.enabled || !allDigits(code))
        return label;
    for (const ScaleRule &rule : settings.rules) {
        QStringView digits = code;
        // A UPC-A code read as EAN-13 comes with a 0 in front.
        if (rule.symbology == ScaleRule::Symbology::UpcA && digits.size() == 13 && digits.front() == QLatin1Char('0'))
            digits = digits.mid(1);
        if (digits.size() != rule.length() || !digits.startsWith(rule.prefix) || rule.valueDigits() < 1)
            continue;
        label.rule = rule;
        const std::optional<int> check = checkDigitOf(digits.first(digits.size() - 1));
        if (!check || *check != digits.back().unicode() - '0') {
            label.status = ScaleLabel::Status::BadCheckDigit;
            return label;
        }
        label.status = ScaleLabel::Status::Read;
        label.itemCode = digits.mid(2, rule.item_digits).toString();
        const qint64 value = digits.mid(2 + rule.item_digits, rule.valueDigits()).toLongLong();
        label.value = rule.value == ScaleRule::Value::Weight ? value * powerOfTen(3 - std::min(rule.decimals, 3))
                                                             : value * powerOfTen(2 - std::clamp(rule.decimals, 0, 2));
        return label;
    }
    return label;
}

std::optional<qint64> labelQuantity(const ScaleLabel &label, qint64 unitCents, const QString &unit)
{
    if (label.status != ScaleLabel::Status::Read)
        return std::nullopt;
    if (label.rule.value == ScaleRule::Value::Weight) {
        const bool grams = unit.trimmed().compare(QLatin1String("g"), Qt::CaseInsensitive) == 0;
        return label.value > 0 ? std::optional<qint64>(grams ? label.value * 1000 : label.value) : std::nullopt;
    }
    if (unitCents <= 0 || label.value <= 0)
        return std::nullopt;
    // price × 1000 / unit, rounded half up, and its neighbours: one of them
    // hits the price whenever any does.
    const qint64 nearest = (label.value * 2000 + unitCents) / (2 * unitCents);
    std::optional<qint64> best;
    for (qint64 milli : {nearest, nearest - 1, nearest + 1}) {
        if (milli > 0 && lineAmount(unitCents, milli) == label.value && !best)
            best = milli;
    }
    return best;
}

QStringList itemCodeForms(const QString &itemCode)
{
    QString bare = itemCode;
    while (bare.size() > 1 && bare.front() == QLatin1Char('0'))
        bare.remove(0, 1);
    QStringList forms {itemCode};
    for (qsizetype length = bare.size(); length <= kLongestItemCode; ++length) {
        const QString form = bare.rightJustified(length, QLatin1Char('0'));
        if (form != itemCode)
            forms << form;
    }
    return forms;
}

} // namespace tendaro
