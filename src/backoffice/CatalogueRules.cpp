#include "CatalogueRules.h"

#include <QLocale>

#include <cmath>

namespace tendaro {

QString listStockStatus(double stockQty, double minStockLevel)
{
    if (stockQty <= 0)
        return QStringLiteral("Out");
    if (minStockLevel > 0 && stockQty <= minStockLevel)
        return QStringLiteral("Low");
    return QStringLiteral("In stock");
}

QString listStockStatus(const QVariantMap &product)
{
    return listStockStatus(product.value(QStringLiteral("stock_qty")).toDouble(),
                           product.value(QStringLiteral("min_stock_level")).toDouble());
}

QString listStockTone(const QVariantMap &product)
{
    const QString status = listStockStatus(product);
    // As the till's tiles show it.
    return status == QLatin1String("Out") ? QStringLiteral("error") : status == QLatin1String("Low") ? QStringLiteral("warning")
                                                                                                    : QStringLiteral("success");
}

QString quantityText(double quantity)
{
    if (!std::isfinite(quantity))
        return QStringLiteral("0");
    // Up to three decimals, without trailing zeros: stock is counted in
    // pieces, kilograms or litres, never finer.
    QString text = QString::number(quantity, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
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
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString countsSavedText(int saved)
{
    return saved == 1 ? QStringLiteral("1 count saved") : QStringLiteral("%1 counts saved").arg(saved);
}

QString importSummaryText(const ImportSummary &summary)
{
    if (!summary.counted)
        return QStringLiteral("Import finished.");
    return QStringLiteral("Import finished: %1 added, %2 updated, %3 refused.")
        .arg(summary.added)
        .arg(summary.updated)
        .arg(summary.refused);
}

QString paymentMethodText(const QString &method)
{
    if (method.isEmpty())
        return emptyDash();
    QString text = method;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace tendaro
