#pragma once

#include "records/ImportFile.h"
#include "shell/Formatting.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tendaro {

// The product list's stock status: "Out" at or below nothing; "Low" at or
// below a minimum level the product has (0 is none); else "In stock".
// Whether the product is tracked plays no part here, unlike on the till.
QString listStockStatus(double stockQty, double minStockLevel);
QString listStockStatus(const QVariantMap &product);
// The pill's colour for that status: "error", "warning" or "success".
QString listStockTone(const QVariantMap &product);

// A quantity as people write it: 12, 2.5, -3.
QString quantityText(double quantity);
// "12 kg"; "pcs" for a product without a unit.
QString stockText(const QVariantMap &product);

// A count typed on the stock take as a number; nothing for an empty text or
// one that is not a number.
std::optional<double> countValue(const QString &text);

// "1 count saved", "3 counts saved".
QString countsSavedText(int saved);

// The line after an import: what it added, updated and refused.
QString importSummaryText(const ImportSummary &summary);

// The payment method as the expense list shows it: "_" read as a space, "—" for none.
QString paymentMethodText(const QString &method);

} // namespace tendaro
