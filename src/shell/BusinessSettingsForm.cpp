#include "BusinessSettingsForm.h"

#include "records/VatBand.h"

#include <algorithm>

namespace tendaro {

namespace {

const QString kManager = QStringLiteral("manager");
const QString kSalesRep = QStringLiteral("sales_rep");

} // namespace

BusinessSettingsForm::BusinessSettingsForm(QObject *parent)
    : QObject(parent)
{
    load(Business {});
}

int BusinessSettingsForm::defaultLimit(const QString &role)
{
    if (role == kManager)
        return 20;
    return role == kSalesRep ? 5 : 0;
}

int BusinessSettingsForm::limitOf(const Business &business, const QString &role)
{
    return business.discount_limits.value(role, defaultLimit(role));
}

void BusinessSettingsForm::load(const Business &business)
{
    m_loaded = business;
    m_name = business.name;
    m_phone = business.phone_number;
    m_address = business.address;
    m_taxPin = business.tax_pin;
    m_vatRegistered = business.vat_registered;
    m_band = business.default_vat_band;
    m_bandChosen = false;
    m_till = business.mpesa_till;
    m_paybill = business.mpesa_paybill;
    m_managerLimit = QString::number(limitOf(business, kManager));
    m_salesRepLimit = QString::number(limitOf(business, kSalesRep));
    m_scale = business.scale_barcodes;
    m_shareHeld = business.share_held_sales;
    Q_EMIT changed();
}

void BusinessSettingsForm::setShareHeldSales(bool share)
{
    if (share == m_shareHeld)
        return;
    m_shareHeld = share;
    Q_EMIT changed();
}

void BusinessSettingsForm::setVatRegistered(bool registered)
{
    if (registered == m_vatRegistered)
        return;
    m_vatRegistered = registered;
    // A band nobody chose follows the registration, as the service's does.
    if (!m_bandChosen && m_band == tendaro::defaultVatBand(!registered))
        m_band = tendaro::defaultVatBand(registered);
    Q_EMIT changed();
}

void BusinessSettingsForm::setDefaultVatBand(const QString &band)
{
    const QString letter = parseVatBand(band).value_or(m_band);
    m_bandChosen = true;
    if (letter == m_band)
        return;
    m_band = letter;
    Q_EMIT changed();
}

QJsonObject BusinessSettingsForm::changes() const
{
    QJsonObject changes;
    const auto text = [&changes](const char *key, const QString &typed, const QString &was) {
        if (typed.trimmed() != was)
            changes.insert(QLatin1String(key), typed.trimmed());
    };
    text("name", m_name, m_loaded.name);
    text("phone_number", m_phone, m_loaded.phone_number);
    text("address", m_address, m_loaded.address);
    text("tax_pin", m_taxPin.toUpper(), m_loaded.tax_pin.toUpper());
    if (m_vatRegistered != m_loaded.vat_registered)
        changes.insert(QStringLiteral("vat_registered"), m_vatRegistered);
    // Sent only when chosen here: left alone, the service's default keeps
    // following the registration.
    if (m_bandChosen && m_band != m_loaded.default_vat_band)
        changes.insert(QStringLiteral("default_vat_band"), m_band);
    text("mpesa_till", m_till, m_loaded.mpesa_till);
    text("mpesa_paybill", m_paybill, m_loaded.mpesa_paybill);
    if (m_shareHeld != m_loaded.share_held_sales)
        changes.insert(QStringLiteral("share_held_sales"), m_shareHeld);

    QJsonObject limits;
    for (const auto &[role, typed] : {std::pair {kManager, m_managerLimit}, std::pair {kSalesRep, m_salesRepLimit}}) {
        const QString given = typed.trimmed();
        if (given == QString::number(limitOf(m_loaded, role)))
            continue;
        bool whole = false;
        const int percent = given.toInt(&whole);
        limits.insert(role, whole ? QJsonValue(percent) : QJsonValue(given));
    }
    if (!limits.isEmpty())
        changes.insert(QStringLiteral("discount_limits"), limits);
    if (m_scale != m_loaded.scale_barcodes)
        changes.insert(QStringLiteral("scale_barcodes"), m_scale.toJson());
    return changes;
}

void BusinessSettingsForm::setScaleEnabled(bool enabled)
{
    if (enabled == m_scale.enabled)
        return;
    m_scale.enabled = enabled;
    // Switched on with nothing to read: the usual weight label to start from.
    if (enabled && m_scale.rules.isEmpty())
        m_scale.rules.append(ScaleRule {});
    Q_EMIT changed();
}

QVariantList BusinessSettingsForm::scaleRules() const
{
    QVariantList rules;
    for (const ScaleRule &rule : m_scale.rules)
        rules.append(rule.toJson().toVariantMap());
    return rules;
}

void BusinessSettingsForm::addScaleRule()
{
    ScaleRule rule;
    for (int prefix = 20; prefix <= 28; ++prefix) {
        const QString text = QString::number(prefix);
        if (std::none_of(m_scale.rules.cbegin(), m_scale.rules.cend(), [&text](const ScaleRule &r) { return r.prefix == text; })) {
            rule.prefix = text;
            break;
        }
    }
    m_scale.rules.append(rule);
    Q_EMIT changed();
}

void BusinessSettingsForm::removeScaleRule(int row)
{
    if (row < 0 || row >= m_scale.rules.size())
        return;
    m_scale.rules.removeAt(row);
    Q_EMIT changed();
}

void BusinessSettingsForm::setScaleRule(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_scale.rules.size())
        return;
    ScaleRule &rule = m_scale.rules[row];
    if (field == QLatin1String("prefix")) {
        rule.prefix = value.toString().trimmed();
    } else if (field == QLatin1String("item_digits")) {
        rule.item_digits = value.toInt();
    } else if (field == QLatin1String("value")) {
        rule.value = value.toString() == QLatin1String("price") ? ScaleRule::Value::Price : ScaleRule::Value::Weight;
        rule.decimals = rule.value == ScaleRule::Value::Price ? 2 : 3;
    } else if (field == QLatin1String("decimals")) {
        rule.decimals = value.toInt();
    } else if (field == QLatin1String("symbology")) {
        rule.symbology = value.toString() == QLatin1String("upca") ? ScaleRule::Symbology::UpcA : ScaleRule::Symbology::Ean13;
    }
    Q_EMIT changed();
}

} // namespace tendaro
