#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The ways a customer pays, as charts and mixes colour them: the model says
// which, and Theme gives its colour.
namespace PaymentMethod {
Q_NAMESPACE
QML_ELEMENT

enum Value { Cash, Mpesa, Other };
Q_ENUM_NS(Value)

} // namespace PaymentMethod

} // namespace tendaro
