#pragma once

#include "records/Business.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The business's settings as typed on the general settings page, against
// the business they were loaded from. Fields keep the wire names; the two
// discount limits are the whole percent a manager and a sales rep may give.
class BusinessSettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The general settings own their form")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString phone_number MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY changed)
    Q_PROPERTY(QString tax_pin MEMBER m_taxPin NOTIFY changed)
    Q_PROPERTY(bool vat_registered READ vatRegistered WRITE setVatRegistered NOTIFY changed)
    Q_PROPERTY(bool share_held_sales READ shareHeldSales WRITE setShareHeldSales NOTIFY changed)
    Q_PROPERTY(QString default_vat_band READ defaultVatBand WRITE setDefaultVatBand NOTIFY changed)
    Q_PROPERTY(QString mpesa_till MEMBER m_till NOTIFY changed)
    Q_PROPERTY(QString mpesa_paybill MEMBER m_paybill NOTIFY changed)
    Q_PROPERTY(QString manager_limit MEMBER m_managerLimit NOTIFY changed)
    Q_PROPERTY(QString sales_rep_limit MEMBER m_salesRepLimit NOTIFY changed)
    // The scale labels the till reads: on or off, and the rules as maps
    // {prefix, item_digits, value, decimals, symbology} with the wire's names.
    Q_PROPERTY(bool scale_enabled READ scaleEnabled WRITE setScaleEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList scale_rules READ scaleRules NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)

public:
    explicit BusinessSettingsForm(QObject *parent = nullptr);

    // The percent a role may give when the business answers none.
    static int defaultLimit(const QString &role);
    static int limitOf(const Business &business, const QString &role);

    const Business &loaded() const { return m_loaded; }
    bool hasBusiness() const { return !m_loaded.id.isEmpty(); }
    // Every field as the business has it; what was typed is dropped.
    void load(const Business &business);
    Q_INVOKABLE void revert() { load(m_loaded); }

    bool vatRegistered() const { return m_vatRegistered; }
    void setVatRegistered(bool registered);
    QString defaultVatBand() const { return m_band; }
    bool shareHeldSales() const { return m_shareHeld; }
    void setShareHeldSales(bool share);
    void setDefaultVatBand(const QString &band);

    // What updateBusiness gets: only the fields that differ from the loaded
    // business, trimmed; a limit as a number when it reads as one, else as
    // typed, for the service to say what is wrong with it.
    QJsonObject changes() const;
    bool dirty() const { return !changes().isEmpty(); }

    void setField(const char *name, const QVariant &value) { setProperty(name, value); }

    bool scaleEnabled() const { return m_scale.enabled; }
    void setScaleEnabled(bool enabled);
    QVariantList scaleRules() const;
    // A new rule on the next free prefix: 20, 5-digit item codes, weight, EAN-13.
    Q_INVOKABLE void addScaleRule();
    Q_INVOKABLE void removeScaleRule(int row);
    // One field of a rule by its wire name; a weight takes 3 decimals, a price 2.
    Q_INVOKABLE void setScaleRule(int row, const QString &field, const QVariant &value);

Q_SIGNALS:
    void changed();

private:
    Business m_loaded;
    QString m_name;
    QString m_phone;
    QString m_address;
    QString m_taxPin;
    bool m_vatRegistered = false;
    QString m_band;
    bool m_bandChosen = false;
    bool m_shareHeld = false;
    QString m_till;
    QString m_paybill;
    QString m_managerLimit;
    QString m_salesRepLimit;
    ScaleBarcodes m_scale;
};

} // namespace tendaro
