#pragma once

#include "ServiceCore.h"

namespace tendaro::service {

inline const QString kDemoPhone = QStringLiteral("0712345678");

// Seeds the demo shops owned by kDemoPhone, once: Amina's Duka, not
// VAT-registered (the first listed), and Mama Njeri Supermarket, VAT-registered;
// returns false when they were already there.
bool seedDemo(ServiceCore &core, const QString &password);

// Points the demo shops without eTIMS settings at the service's fake KRA
// (their own PIN, branch 00, a device serial each), not yet initialised: the
// first invoice or the owner's connection test does that.
void seedDemoEtims(ServiceCore &core);

} // namespace tendaro::service
