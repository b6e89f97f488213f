#pragma once

#include "ScaleBarcode.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

namespace tendaro {

struct Business
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone_number MEMBER phone_number)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool vat_registered MEMBER vat_registered)
    Q_PROPERTY(QString default_vat_band MEMBER default_vat_band)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString tax_pin MEMBER tax_pin)
    Q_PROPERTY(QString mpesa_till MEMBER mpesa_till)
    Q_PROPERTY(QString mpesa_paybill MEMBER mpesa_paybill)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(bool etims_enabled MEMBER etims_enabled)
    Q_PROPERTY(QString etims_pending_text MEMBER etims_pending_text)
    Q_PROPERTY(bool share_held_sales MEMBER share_held_sales)

public:
    QString id;
    QString name = QStringLiteral("Business");
    QString phone_number;
    QString currency = QStringLiteral("KES");
    QString email;
    bool vat_registered = false;
    QString default_vat_band = QStringLiteral("D");
    QString address = {};
    QString tax_pin = {}; // the business's KRA PIN
    QString mpesa_till = {}; // the M-Pesa till (Buy Goods) number printed on receipts
    QString mpesa_paybill = {}; // or its paybill number
    QString role = {}; // the signed-in user's role here: "owner", "manager", "sales_rep"
    // The service signs this business's sales with KRA (eTIMS), and what a
    // receipt printed before the signature says instead; empty: the till's own words.
    bool etims_enabled = false;
    QString etims_pending_text = {};
    // The largest discount, in whole percent, each role may give; a role not
    // listed may give none, and the owner any.
    QMap<QString, int> discount_limits = {};
    // How the till reads the labels of the shop's scale; off unless set.
    ScaleBarcodes scale_barcodes = {};
    // The shop's tills share their held sales through the service.
    bool share_held_sales = false;

    // The largest percent the signed-in user's role may give.
    int discountLimit() const { return discountLimit(role); }
    int discountLimit(const QString &role) const;

    static Business fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Business &) const = default;
};

} // namespace tendaro
