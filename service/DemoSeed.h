#pragma once

#include "ServiceCore.h"

namespace tendaro::service {

inline const QString kDemoPhone = QStringLiteral("0712345678");

// Seeds a demo shop owned by kDemoPhone, once; returns false when it was already there.
bool seedDemo(ServiceCore &core, const QString &password);

} // namespace tendaro::service
