#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tendaro {

// A cart put aside at the till, to be sold later: its lines and discounts in
// `body` as the till wrote them, with who held it, where and when.
struct HeldCart
{
    QString id;
    QString name; // as the cashier typed it; may be empty
    QString till_device; // the till that held it
    QString held_by; // the member or account that held it, by name
    QString held_at; // ISO time
    QJsonObject body;
    qint64 version = 0; // the service's, once it has the cart
    bool shared = false; // came down from the service: another till may take it too
    bool here = true; // held on this till

    static HeldCart fromJson(const QJsonValue &source);
    QJsonObject toJson() const;
};

} // namespace tendaro
