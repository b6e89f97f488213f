#include "TillRules.h"

#include "records/Conversions.h"

#include <QCoreApplication>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tendaro::till {

namespace {

// Tries the form with milliseconds first, then plain ISO. Text without an offset is taken as local
// time; text ending in Z is shifted to the local zone. Failure gives an invalid QDateTime, which
// callers must test.
QDateTime readLocal(const QString &iso)
{
    if (iso.trimmed().isEmpty())
        return {};
    QDateTime moment = QDateTime::fromString(iso.trimmed(), Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

} // namespace


double readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString prefillText(double value)
{
    // Four decimals keep the reading within the coverage margin; trailing
    // zeros past the cents go.
    const double rounded = std::round(value * 10000) / 10000;
    QString text = QString::number(rounded, 'f', 4);
    // Stops once two decimals are left: "9.9700" becomes "9.97", while "12.3456" ends in no zero
    // and stays.
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

QString initialsOf(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

int toneOf(const QString &name)
{
    int sum = 0;
    // The sum depends on case: "Tea" adds up to 282 and gives 0, "tea" to 314 and gives 2.
    // Changing either modulus would move existing names to other tones.
    for (const QChar c : name)
        sum = (sum + c.unicode()) % 997;
    return sum % 3;
}

QString stockStatus(const Product &product)
{
    if (!product.is_trackable)
        return QStringLiteral("ok");
    if (product.stock_qty <= 0)
        return QStringLiteral("out");
    // A minimum of 0 turns this warning off. Reaching the minimum is already low: 5 left with a
    // minimum of 5.
    if (product.min_stock_level > 0 && product.stock_qty <= product.min_stock_level)
        return QStringLiteral("low");
    return QStringLiteral("ok");
}

Tone::Value stockTone(const Product &product)
{
    const QString status = stockStatus(product);
    return status == QLatin1String("out") ? Tone::Error : status == QLatin1String("low") ? Tone::Warning : Tone::Success;
}

QString stockBadge(const Product &product)
{
    const QString status = stockStatus(product);
    QString text = status == QLatin1String("out")   ? QCoreApplication::translate("TillRules", "Out")
                   : status == QLatin1String("low") ? QCoreApplication::translate("TillRules", "Low")
                                                     : QCoreApplication::translate("TillRules", "In stock");
    if (product.is_trackable) {
        const QString unit = product.unit.trimmed().isEmpty() ? QCoreApplication::translate("TillRules", "pcs") : product.unit;
        text += QStringLiteral(" · ") + toText(QJsonValue(product.stock_qty)) + QLatin1Char(' ') + unit;
    }
    return text;
}

QString kesText(qint64 cents) { return formatKes(double(cents) / 100.0, displayLocale()); }

QString amountText(qint64 cents) { return formatAmount(double(cents) / 100.0, displayLocale()); }

QString percentText(qint64 hundredths)
{
    const int decimals = hundredths % 100 == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
    return displayLocale().toString(double(hundredths) / 100.0, 'f', decimals);
}

QString discountBadge(const Discount &discount)
{
    switch (discount.kind) {
    case Discount::Kind::Percent:
        return QCoreApplication::translate("TillRules", "−%1 %").arg(percentText(discount.value));
    case Discount::Kind::Amount:
        return QChar(0x2212) + kesText(discount.value);
    case Discount::Kind::None:
        break;
    }
    return {};
}

QString quantityText(qint64 milli, const QString &unit)
{
    const QLocale locale = displayLocale();
    if (unit.isEmpty())
        return formatCount(double(milli) / 1000, locale);
    return QStringLiteral("%1 %2").arg(locale.toString(double(milli) / 1000, 'f', 3), unit);
}

QString itemCountText(int count)
{
    return QCoreApplication::translate("TillRules", "%n item(s)", nullptr, count);
}

QString timeLabel(const QString &iso, const QDateTime &now)
{
    const QDateTime moment = readLocal(iso);
    if (!moment.isValid())
        return {};
    const QLocale &locale = displayLocale();
    const QString time = locale.toString(moment.time(), QStringLiteral("HH:mm"));
    if (moment.date() == now.toLocalTime().date())
        return time;
    return locale.toString(moment.date().day()) + QLatin1Char(' ')
           + locale.monthName(moment.date().month(), QLocale::ShortFormat)
           + (locale.language() == QLocale::Arabic ? QStringLiteral("\u060C ") : QStringLiteral(", ")) + time;
}

QString timeOfDay(const QString &iso)
{
    const QDateTime moment = readLocal(iso);
    return moment.isValid() ? displayLocale().toString(moment.time(), QStringLiteral("HH:mm")) : QString();
}

std::optional<QString> cleanShiftAmount(const QString &text)
{
    static const QRegularExpression drop(QStringLiteral("[,\\s]"));
    static const QRegularExpression valid(QStringLiteral("^[0-9]+(\\.[0-9]{0,2})?$"));
    QString cleaned = text;
    cleaned.remove(drop);
    // Commas were dropped wherever they stood, so "1,2,3" passes as "123". Empty text, a minus, a
    // leading point or a third decimal gives nullopt.
    if (!valid.match(cleaned).hasMatch())
        return std::nullopt;
    return cleaned;
}

DifferenceLine differenceLine(double difference)
{
    if (std::fabs(difference) < 0.005)
        return {QCoreApplication::translate("TillRules", "Balanced"), Tone::Success, QStringLiteral("check_circle")};
    if (difference > 0)
        return {QCoreApplication::translate("TillRules", "Over by %1").arg(formatKes(difference, displayLocale())), Tone::Info, QStringLiteral("trending_up")};
    return {QCoreApplication::translate("TillRules", "Short by %1").arg(formatKes(-difference, displayLocale())), Tone::Error, QStringLiteral("trending_down")};
}

const char *methodLabelSource(const QString &method)
{
    static const QHash<QString, const char *> labels{{QStringLiteral("cash"), QT_TRANSLATE_NOOP("TillRules", "Cash")},
                                                     {QStringLiteral("mpesa"), QT_TRANSLATE_NOOP("TillRules", "M-Pesa")},
                                                     {QStringLiteral("card"), QT_TRANSLATE_NOOP("TillRules", "Card")},
                                                     {QStringLiteral("bank"), QT_TRANSLATE_NOOP("TillRules", "Bank")},
                                                     {QStringLiteral("other"), QT_TRANSLATE_NOOP("TillRules", "Other")}};
    return labels.value(method, nullptr);
}

QString shiftMethodLabel(const QString &method)
{
    const char *label = methodLabelSource(method);
    return label ? QCoreApplication::translate("TillRules", label) : method;
}

QString receiptMethodLabel(const QString &method)
{
    if (QStringList{"cash", "mpesa", "card", "bank"}.contains(method))
        return QString::fromUtf8(methodLabelSource(method));
    return method.left(1).toUpper() + method.mid(1);
}

} // namespace tendaro::till
