/*
 * An expense as a value record, with its identity in the LocalIds base and its details in its own
 * members.
 */
#pragma once

#include "LocalIds.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Expense : LocalIds
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString client_local_id MEMBER client_local_id)
    Q_PROPERTY(QVariant server_id READ serverIdValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString payment_method MEMBER payment_method)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString created_at MEMBER created_at)

public:
    QString title;
    QString description;
    QString category;
    QString payment_method;
    // The same default fromJson uses, so a new expense already reads as a number.
    QString amount = QStringLiteral("0");
    QString created_at;

    static Expense fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    // Compares the LocalIds base as well as the members shown here.
    bool operator==(const Expense &) const = default;
};

} // namespace tendaro
