#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// What a status, a figure or a message says, named once: the model says
// the tone and Theme gives its colours, so no view reads a colour from text.
namespace Tone {
Q_NAMESPACE
QML_ELEMENT

enum Value { Plain, Info, Success, Warning, Error };
Q_ENUM_NS(Value)

} // namespace Tone

} // namespace tendaro
