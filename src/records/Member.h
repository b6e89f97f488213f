#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Member
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone_number MEMBER phone_number)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool has_pin MEMBER has_pin)

public:
    QString id;
    QString name;
    QString phone_number;
    QString role;
    QString status;
    // Whether the member may take a till over by PIN; never the PIN itself.
    bool has_pin = false;

    static Member fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Member &) const = default;
};

} // namespace tendaro
