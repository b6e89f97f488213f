/*
 * A requisition as a value type with QML-readable properties, whose lines are kept as untyped
 * JSON.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Requisition
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QJsonArray lines MEMBER lines)

public:
    // Requisition::fromJson initialises these fields by position, so their order matters.
    QString id;
    QString title;
    QString status;
    QJsonArray lines; // exactly as the server sent them

    static Requisition fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Requisition &) const = default;
};

} // namespace tendaro
