#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct PurchaseOrder
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(QString supplier_id MEMBER supplier_id)
    Q_PROPERTY(QString supplier_name MEMBER supplier_name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString sourcing MEMBER sourcing)
    Q_PROPERTY(QJsonArray lines MEMBER lines)

public:
    QString id;
    QString number;
    QString supplier_id;
    QString supplier_name;
    QString status;
    QString sourcing;
    QJsonArray lines; // exactly as the server sent them

    static PurchaseOrder fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const PurchaseOrder &) const = default;
};

// The sourcing of a purchase order unless a screen chooses another.
inline constexpr char kDirectPurchase[] = "DIRECT_PURCHASE";

} // namespace tendaro
