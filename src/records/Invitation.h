/*
 * A plain value record of an invitation, identified by id and addressed by phone number, with its
 * role and status kept as text.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Invitation
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString phone_number MEMBER phone_number)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString status MEMBER status)

public:
    QString id;
    QString phone_number;
    QString role;
    QString status;

    static Invitation fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Invitation &) const = default;
};

} // namespace tendaro
