#include "ProductForm.h"

#include "CatalogueRules.h"

namespace tendaro {

ProductForm::ProductForm(QObject *parent) : QObject(parent) { reset(); }

void ProductForm::reset()
{
    m_name.clear();
    m_price.clear();
    m_costPrice.clear();
    m_stockQty = QStringLiteral("0");
    m_barcode.clear();
    m_category.clear();
    m_unit = QStringLiteral("pcs");
    m_vatBand = m_defaultVatBand;
    Q_EMIT changed();
}

void ProductForm::setDefaultVatBand(const QString &band)
{
    if (band == m_defaultVatBand)
        return;
    const bool untouched = m_vatBand == m_defaultVatBand;
    m_defaultVatBand = band;
    if (untouched) {
        m_vatBand = band;
        Q_EMIT changed();
    }
}

QString ProductForm::problem() const
{
    if (!m_stockQty.trimmed().isEmpty() && !countValue(m_stockQty))
        return tr("Stock must be a number.");
    return {};
}

QJsonObject ProductForm::input() const
{
    const auto orZero = [](const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; };
    return {
        {QStringLiteral("name"), m_name},
        {QStringLiteral("price"), orZero(m_price)},
        {QStringLiteral("cost_price"), orZero(m_costPrice)},
        {QStringLiteral("stock_qty"), countValue(m_stockQty).value_or(0)},
        {QStringLiteral("barcode"), m_barcode},
        {QStringLiteral("category"), m_category},
        {QStringLiteral("unit"), m_unit},
        {QStringLiteral("vat_band"), m_vatBand},
    };
}

} // namespace tendaro
