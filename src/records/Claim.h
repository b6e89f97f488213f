/*
 * A plain value record of a claim against a purchase order, convertible from and to JSON.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Claim
{
    // Q_GADGET gives a value type properties without QObject, so claims can still be copied and
    // compared.
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString purchase_order_id MEMBER purchase_order_id)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString quantity MEMBER quantity)
    Q_PROPERTY(QString status MEMBER status)

public:
    QString id;
    QString purchase_order_id;
    QString reason;
    QString quantity; // text, unlike every other quantity
    QString status;

    static Claim fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Claim &) const = default;
};

} // namespace tendaro
