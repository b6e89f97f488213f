#pragma once

#include <QObject>

#include <functional>

namespace tendaro {

// Calls back whenever the application's translators change, for texts a model
// holds (not bindings, which the engine re-evaluates): they are made again in
// the new language. The watch ends with owner.
void onLanguageChange(QObject *owner, std::function<void()> callback);

} // namespace tendaro
