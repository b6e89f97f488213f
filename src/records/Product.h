#pragma once

#include "LocalIds.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Product : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QVariant server_id READ serverIdValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString cost_price MEMBER cost_price)
    Q_PROPERTY(double stock_qty MEMBER stock_qty)
    Q_PROPERTY(double min_stock_level MEMBER min_stock_level)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(QString barcode MEMBER barcode)
    Q_PROPERTY(QString sku MEMBER sku)
    Q_PROPERTY(bool is_trackable MEMBER is_trackable)
    Q_PROPERTY(bool is_active MEMBER is_active)
    Q_PROPERTY(QString vat_band MEMBER vat_band)
    Q_PROPERTY(QString updated_at MEMBER updated_at)

public:
    QString name;
    QString description;
    QString category; // the category's name, not its id
    QString price = QStringLiteral("0");
    QString cost_price = QStringLiteral("0");
    double stock_qty = 0;
    double min_stock_level = 0;
    QString unit = QStringLiteral("pcs");
    QString barcode;
    QString sku;
    bool is_trackable = true;
    bool is_active = true;
    // A product from a till or service that knows no bands carries no VAT,
    // as before bands were kept.
    QString vat_band = QStringLiteral("D");
    QString updated_at;

    static Product fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Sold by measure (its unit is kg, g, l or m, in any case): the till
    // takes its quantity to three decimals instead of whole pieces.
    bool soldByMeasure() const;

    // The defaulted comparison covers the LocalIds base too, so products with equal fields but
    // different ids are unequal.
    bool operator==(const Product &) const = default;
};

} // namespace tendaro
