#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

struct Business
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString phone_number MEMBER phone_number)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool vat_registered MEMBER vat_registered)
    Q_PROPERTY(QString default_vat_band MEMBER default_vat_band)

public:
    QString id;
    QString name = QStringLiteral("Business");
    QString phone_number;
    QString currency = QStringLiteral("KES");
    QString email;
    bool vat_registered = false;
    QString default_vat_band = QStringLiteral("D");

    static Business fromJson(const QJsonValue &source);
    QJsonObject toJson() const;

    bool operator==(const Business &) const = default;
};

} // namespace tendaro
