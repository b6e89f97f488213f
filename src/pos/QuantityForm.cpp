#include "QuantityForm.h"

#include "CartModel.h"
#include "TillRules.h"
#include "records/LanguageNotice.h"
#include "records/Limits.h"
#include "records/TaxMath.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tendaro {

QuantityForm::QuantityForm(CartModel &cart, QObject *parent)
    : QObject(parent)
    , m_cart(cart)
{
    reannounceOnLanguageChange(this, &QuantityForm::changed);
}

QuantityForm::Reading QuantityForm::read(const QString &text, bool byMeasure, const QString &name)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]*)(?:[.,]([0-9]*))?\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    if (text.trimmed().isEmpty())
        return {};
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return {std::nullopt, QCoreApplication::translate("QuantityForm", "Give a number, such as 0.75.")};
    const QString fraction = match.captured(2);
    if (fraction.size() > 3)
        return {std::nullopt, QCoreApplication::translate("QuantityForm", "Give at most 3 decimals, such as 0.750.")};
    const QString whole = match.captured(1).isEmpty() ? QStringLiteral("0") : match.captured(1);
    const qint64 most = kMaxMilli / 1000;
    // Past the largest quantity however many digits follow.
    if (whole.size() > 10 || whole.toLongLong() > most
        || whole.toLongLong() * 1000 + fraction.leftJustified(3, QLatin1Char('0')).toLongLong() > kMaxMilli)
        return {std::nullopt,
            QCoreApplication::translate("QuantityForm", "A quantity is at most %1.")
                .arg(formatCount(double(most), displayLocale()))};
    const qint64 milli = whole.toLongLong() * 1000 + fraction.leftJustified(3, QLatin1Char('0')).toLongLong();
    if (!byMeasure && milli % 1000 != 0)
        return {std::nullopt,
            QCoreApplication::translate("QuantityForm", "%1 is sold in whole pieces: give a whole number.").arg(name)};
    return {milli, {}};
}

QString QuantityForm::title() const
{
    return m_adding ? tr("Weigh %1").arg(m_product.name) : tr("Quantity of %1").arg(m_product.name);
}

QString QuantityForm::description() const
{
    if (m_byMeasure)
        return tr("Sold by %1, up to 3 decimals: 0.75 or 0,75.").arg(unit())
            + (m_adding ? QString() : QLatin1Char(' ') + tr("0 takes the line out."));
    return tr("Whole pieces. 0 takes the line out.");
}

QString QuantityForm::label() const
{
    return m_byMeasure ? tr("Quantity in %1").arg(unit()) : tr("Quantity");
}

void QuantityForm::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

QString QuantityForm::error() const
{
    return m_open ? read(m_text, m_byMeasure, m_product.name).error : QString();
}

QString QuantityForm::amountText() const
{
    const std::optional<qint64> milli = m_open ? read(m_text, m_byMeasure, m_product.name).milli : std::nullopt;
    return milli ? till::kesText(lineAmount(m_listCents, *milli)) : QString();
}

bool QuantityForm::canSubmit() const
{
    return m_open && read(m_text, m_byMeasure, m_product.name).milli.has_value();
}

bool QuantityForm::startLine(int row)
{
    if (row < 0 || row >= m_cart.count())
        return false;
    const CartLine &line = m_cart.lines().at(row);
    m_adding = false;
    m_key = line.key;
    m_product = Product();
    m_product.name = line.name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : line.name;
    m_product.unit = line.by_measure ? line.unit : QStringLiteral("pcs");
    m_byMeasure = line.by_measure;
    m_listCents = line.list_cents;
    m_text = line.by_measure ? QString::number(double(line.milli) / 1000, 'f', 3) : QString::number(line.milli / 1000);
    m_open = true;
    Q_EMIT changed();
    return true;
}

void QuantityForm::startAdd(const Product &product)
{
    m_adding = true;
    m_key = product.id;
    m_product = product;
    m_byMeasure = product.soldByMeasure();
    m_listCents = centsFromText(product.price).value_or(0);
    m_text.clear();
    m_open = true;
    Q_EMIT changed();
}

bool QuantityForm::submit()
{
    const std::optional<qint64> milli = m_open ? read(m_text, m_byMeasure, m_product.name).milli : std::nullopt;
    if (!milli)
        return false;
    const bool adding = m_adding;
    const Product product = m_product;
    const QString key = m_key;
    dismiss();
    if (adding) {
        if (*milli > 0) {
            m_cart.add(product, *milli);
            Q_EMIT added();
        }
        return true;
    }
    for (int row = 0; row < m_cart.count(); ++row) {
        if (m_cart.lines().at(row).key == key) {
            m_cart.setQuantity(row, *milli);
            break;
        }
    }
    return true;
}

void QuantityForm::dismiss()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT changed();
    Q_EMIT closed();
}

} // namespace tendaro
