/*
 * Declares the user record, a plain set of texts that converts to and from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct User
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString full_name MEMBER full_name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)

public:
    // User::fromJson fills these members by position. They are all QString, so reordering them or
    // adding one in between would shift values into the wrong fields without a compile error.
    QString id;
    QString name; // same as full_name
    QString full_name;
    QString phone;
    QString email;
    QString role;
    QString avatarUrl;

    static User fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const User &) const = default;
};

} // namespace tendaro
