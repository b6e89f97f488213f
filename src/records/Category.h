/*
 * A plain value record of a category, convertible from and to JSON, with its fields readable as Qt
 * properties.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Category
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString name;

    static Category fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Category &) const = default;
};

} // namespace tendaro
