#include "BusinessSettingsForm.h"

#include "records/VatBand.h"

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
    return changes;
}

} // namespace tendaro
