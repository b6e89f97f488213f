#pragma once

#include "LocalIds.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Customer : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QVariant server_id READ serverIdValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString tax_pin MEMBER tax_pin)
    Q_PROPERTY(bool is_credit_allowed MEMBER is_credit_allowed)
    Q_PROPERTY(QString credit_limit MEMBER credit_limit)
    Q_PROPERTY(QString balance MEMBER balance)

public:
    QString name;
    QString phone;
    QString email;
    QString address = {};
    QString tax_pin = {}; // the customer's KRA PIN, printed on their receipts
    bool is_credit_allowed = false;
    QString credit_limit = QStringLiteral("0");
    QString balance; // what the customer owes; empty when unknown

    static Customer fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // The defaulted comparison includes the LocalIds base, so customers alike in every other field
    // still differ when that part differs.
    bool operator==(const Customer &) const = default;
};

} // namespace tendaro
