#pragma once

#include "EtimsStatus.h"
#include "LocalIds.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

struct SaleItem
{
    Q_GADGET
    Q_PROPERTY(QString product_id MEMBER product_id)
    Q_PROPERTY(QString product_client_local_id MEMBER product_client_local_id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double quantity MEMBER quantity)
    Q_PROPERTY(QString unit_price MEMBER unit_price)
    Q_PROPERTY(QString list_price MEMBER list_price)
    Q_PROPERTY(QString vat_band MEMBER vat_band)
    Q_PROPERTY(QString discount MEMBER discount)
    Q_PROPERTY(QString cart_share MEMBER cart_share)
    Q_PROPERTY(QString discount_reason MEMBER discount_reason)
    Q_PROPERTY(QString line_total MEMBER line_total)
    Q_PROPERTY(QString vat MEMBER vat)

public:
    // The product's id as the till knew it when selling: the server's when
    // known, else the till's.
    QString product_id;
    QString product_client_local_id;
    QString name;
    double quantity = 0;
    QString unit_price = QStringLiteral("0"); // charged per unit: the override when one was given
    // Empty on a line from a peer that knows no prices, discounts or bands:
    // the list price is then the unit price, nothing was off, the band is D.
    QString list_price = {}; // the product's price when sold
    QString vat_band = {}; // "A" to "E"
    QString discount = {}; // off the line by its own discount
    QString cart_share = {}; // its share of the cart's discount
    QString discount_reason = {};
    QString line_total = {}; // quantity × unit price − discount − cart share
    QString vat = {}; // the VAT inside line_total

    static SaleItem fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Texts are compared as written: a unit_price of "10" differs from "10.00", though both mean
    // the same price.
    bool operator==(const SaleItem &) const = default;
};

struct SalePayment
{
    Q_GADGET
    Q_PROPERTY(QString method MEMBER method)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString reference MEMBER reference)

public:
    QString method = QStringLiteral("cash");
    QString amount = QStringLiteral("0");
    QString reference = {}; // the M-Pesa confirmation code, when the cashier kept it

    static SalePayment fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const SalePayment &) const = default;
};

struct Sale : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QVariant server_id READ serverIdValue)
    Q_PROPERTY(QVariant customer_id READ customerIdValue)
    Q_PROPERTY(QString customer_name MEMBER customer_name)
    Q_PROPERTY(QList<tendaro::SaleItem> items MEMBER items)
    Q_PROPERTY(QList<tendaro::SalePayment> payments MEMBER payments)
    Q_PROPERTY(QString payment_method MEMBER payment_method)
    Q_PROPERTY(QString total MEMBER total)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(QString receipt_number MEMBER receipt_number)
    Q_PROPERTY(QString discount MEMBER discount)
    Q_PROPERTY(QString discount_reason MEMBER discount_reason)
    Q_PROPERTY(QString customer_tax_pin MEMBER customer_tax_pin)
    Q_PROPERTY(QString voided_by MEMBER voided_by)
    Q_PROPERTY(tendaro::EtimsStatus etims MEMBER etims)

public:
    std::optional<QString> customer_id; // nothing for a walk-in sale
    QString customer_name;
    QList<SaleItem> items;
    QList<SalePayment> payments;
    QString payment_method;
    QString total = QStringLiteral("0");
    QString status = QStringLiteral("completed"); // "completed" or "void"
    QString created_at;
    // The till's own short number, "03-000127": till number and sequence.
    // Empty for a sale from a peer that numbers none.
    QString receipt_number = {};
    QString discount = {}; // the cart discount, already shared over the lines
    QString discount_reason = {};
    QString customer_tax_pin = {}; // the customer's KRA PIN as given at the sale
    QString voided_by = {}; // who voided it, when void
    EtimsStatus etims = {}; // KRA's invoice of it, as the service last said

    static Sale fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Wraps the optional customer_id in a QVariant, a form QML can read.
    QVariant customerIdValue() const;

    // Takes in the LocalIds base too. Lists compare in order, so the same items in another order
    // make an unequal sale.
    bool operator==(const Sale &) const = default;
};

} // namespace tendaro
