#pragma once

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// What a status, a figure or a message says, named once: the model says
// the tone and Theme gives its colours, so no view reads a colour from text.
namespace Tone {
Q_NAMESPACE
QML_ELEMENT

enum Value { Plain, Info, Success, Warning, Error };
Q_ENUM_NS(Value)

// The tone a word of a lower layer or of the server names ("warning",
// "error" …); any other word gives the fallback.
inline Value fromName(QStringView name, Value fallback = Plain)
{
    struct Named
    {
        const char16_t *name;
        Value tone;
    };
    static constexpr Named kNames[]
        = {{u"plain", Plain}, {u"info", Info}, {u"success", Success}, {u"warning", Warning}, {u"error", Error}};
    for (const Named &named : kNames)
        if (name == QStringView(named.name))
            return named.tone;
    return fallback;
}

} // namespace Tone

} // namespace tendaro
