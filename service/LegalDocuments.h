#pragma once

#include "ServiceCore.h"

namespace tendaro::service {

// Puts the first versions of the terms and the privacy policy in place when missing.
void ensureLegalDocuments(ServiceCore &core);

// Publishes the next version of a document; returns its number.
int publishLegalDocument(ServiceCore &core, const QString &kind, const QString &content, const QString &summary,
                         const QString &effectiveDate, bool requiresAcceptance);

} // namespace tendaro::service
