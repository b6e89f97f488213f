/*
 * A value type of four text fields, exposed to QML as properties.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Rfq
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString token MEMBER token)

public:
    // Rfq::fromJson fills these by position, so keep the order in step with it.
    QString id;
    QString title;
    QString status;
    QString token;

    static Rfq fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Rfq &) const = default;
};

} // namespace tendaro
