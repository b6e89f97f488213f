#include "HeldCart.h"

#include <QJsonDocument>

namespace tendaro {

HeldCart HeldCart::fromJson(const QJsonValue &source)
{
    const QJsonObject o = source.toObject();
    HeldCart cart;
    cart.id = o.value(QLatin1String("id")).toString();
    cart.name = o.value(QLatin1String("name")).toString();
    cart.till_device = o.value(QLatin1String("till_device")).toString();
    cart.held_by = o.value(QLatin1String("held_by")).toString();
    cart.held_at = o.value(QLatin1String("held_at")).toString();
    const QJsonValue body = o.value(QLatin1String("body"));
    // The service may send the body as the text it keeps.
    cart.body = body.isString() ? QJsonDocument::fromJson(body.toString().toUtf8()).object() : body.toObject();
    cart.version = o.value(QLatin1String("version")).toInteger();
    return cart;
}

QJsonObject HeldCart::toJson() const
{
    return {{QLatin1String("id"), id}, {QLatin1String("name"), name}, {QLatin1String("till_device"), till_device},
        {QLatin1String("held_by"), held_by}, {QLatin1String("held_at"), held_at}, {QLatin1String("body"), body},
        {QLatin1String("version"), version}};
}

} // namespace tendaro
