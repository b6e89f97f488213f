#include "CatalogueRules.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace tendaro {

namespace {

QString translated(const char *text) { return QCoreApplication::translate("CatalogueRules", text); }

enum class StockLevel { Out, Low, InStock };

StockLevel stockLevel(double stockQty, double minStockLevel)
{
    if (stockQty <= 0)
        return StockLevel::Out;
    if (minStockLevel > 0 && stockQty <= minStockLevel)
        return StockLevel::Low;
    return StockLevel::InStock;
}

StockLevel stockLevel(const QVariantMap &product)
{
    return stockLevel(product.value(QStringLiteral("stock_qty")).toDouble(), product.value(QStringLiteral("min_stock_level")).toDouble());
}

// The wire's payment methods as the list shows them; others read as sent.
constexpr const char *kPaymentMethods[][2] = {
    {"cash", QT_TRANSLATE_NOOP("CatalogueRules", "cash")},
    {"mpesa", QT_TRANSLATE_NOOP("CatalogueRules", "mpesa")},
};

} // namespace

QString listStockStatus(double stockQty, double minStockLevel)
{
    // The tone follows the level, not these words, so they may be translated.
    switch (stockLevel(stockQty, minStockLevel)) {
    case StockLevel::Out:
        return QCoreApplication::translate("CatalogueRules", "Out");
    case StockLevel::Low:
        return QCoreApplication::translate("CatalogueRules", "Low");
    case StockLevel::InStock:
        break;
    }
    return QCoreApplication::translate("CatalogueRules", "In stock");
}

QString listStockStatus(const QVariantMap &product)
{
    // A key missing from the map reads as 0, so a product without stock_qty comes out as "Out".
    return listStockStatus(product.value(QStringLiteral("stock_qty")).toDouble(),
                           product.value(QStringLiteral("min_stock_level")).toDouble());
}

QString listStockTone(const QVariantMap &product)
{
    // As the till's tiles show it.
    switch (stockLevel(product)) {
    case StockLevel::Out:
        return QStringLiteral("error");
    case StockLevel::Low:
        return QStringLiteral("warning");
    case StockLevel::InStock:
        break;
    }
    return QStringLiteral("success");
}

QString quantityText(double quantity)
{
    if (!std::isfinite(quantity))
        return QStringLiteral("0");
    // Up to three decimals, without trailing zeros: stock is counted in
    // pieces, kilograms or litres, never finer.
    QString text = QString::number(quantity, 'f', 3);
    // "2.500" becomes "2.5". "100.000" becomes "100.", since the point stops the loop before it
    // reaches the zeros of the whole number.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // -0.0001 is rounded to "-0.000" and cut down to "-0", which would look like a negative stock.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString stockText(const QVariantMap &product)
{
    QString unit = product.value(QStringLiteral("unit")).toString();
    if (unit.isEmpty())
        unit = QStringLiteral("pcs");
    return quantityText(product.value(QStringLiteral("stock_qty")).toDouble()) + QLatin1Char(' ') + unit;
}

std::optional<double> countValue(const QString &text)
{
    bool ok = false;
    // The C locale takes the point as the decimal sign whatever the user's own locale is, so "2.5"
    // reads the same everywhere.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "inf" and "nan" parse without an error, so they need a test of their own.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString countsSavedText(int saved)
{
    // Two texts rather than a %n plural: the English stays right where no
    // catalogue is loaded (tests, and the window before the language is set).
    return saved == 1 ? QCoreApplication::translate("CatalogueRules", "1 count saved")
                      : QCoreApplication::translate("CatalogueRules", "%1 counts saved").arg(saved);
}

QString importSummaryText(const ImportSummary &summary)
{
    if (!summary.counted)
        return QCoreApplication::translate("CatalogueRules", "Import finished.");
    return QCoreApplication::translate("CatalogueRules", "Import finished: %1 added, %2 updated, %3 refused.")
        .arg(summary.added)
        .arg(summary.updated)
        .arg(summary.refused);
}

QString paymentMethodText(const QString &method)
{
    if (method.isEmpty())
        return emptyDash();
    for (const auto &[wire, shown] : kPaymentMethods) {
        if (method == QLatin1String(wire))
            return translated(shown);
    }
    QString text = method;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace tendaro
