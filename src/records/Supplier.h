/*
 * Declares the supplier record, which adds contact details, a status and a code to the LocalIds
 * base and converts to and from JSON.
 */
#pragma once

#include "LocalIds.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Supplier : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QVariant server_id READ serverIdValue)
    Q_PROPERTY(QString legal_name MEMBER legal_name)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString code MEMBER code)

public:
    QString legal_name;
    QString phone;
    QString email;
    QString status;
    QString code;

    static Supplier fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Includes the LocalIds base, so two suppliers with equal details but different ids are
    // unequal.
    bool operator==(const Supplier &) const = default;
};

} // namespace tendaro
