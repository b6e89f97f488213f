/*
 * Holds the records of a sale, its item lines and its tenders, and moves them to and from JSON
 * through the fromJson and toJson pairs. A Sale keeps its items and payments by value, so changing
 * a copy leaves the source as it was. Unit prices, tender amounts and totals are decimal text,
 * while a quantity is a double.
 */
#pragma once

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

public:
    // The product's id as the till knew it when selling: the server's when
    // known, else the till's.
    QString product_id;
    QString product_client_local_id;
    QString name;
    double quantity = 0;
    QString unit_price = QStringLiteral("0");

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

// The QVariant properties have a getter and no setter, so QML can read them but not assign them;
// C++ code sets customer_id directly.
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

public:
    std::optional<QString> customer_id; // nothing for a walk-in sale
    QString customer_name;
    QList<SaleItem> items;
    QList<SalePayment> payments;
    QString payment_method;
    QString total = QStringLiteral("0");
    QString status = QStringLiteral("completed"); // "completed" or "void"
    QString created_at;

    static Sale fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Wraps the optional customer_id in a QVariant, a form QML can read.
    QVariant customerIdValue() const;

    // Takes in the LocalIds base too. Lists compare in order, so the same items in another order
    // make an unequal sale.
    bool operator==(const Sale &) const = default;
};

} // namespace tendaro
