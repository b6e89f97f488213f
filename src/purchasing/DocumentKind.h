#pragma once

#include "tables/Columns.h"
#include "PurchasingRules.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QList>
#include <QVariantMap>

namespace tendaro {

class ShopStore;

// The reason a supplier suspended from the terminal carries.
inline constexpr char kSupplierSuspendReason[] = "Suspended from the terminal";

// What one kind of purchasing document brings to its screen: the list it
// reads and its columns, the create dialog's fields and what it sends, and
// what a row's button sends. The screen model reads it instead of asking
// the kind at every turn.
// The texts are in English, marked for lupdate; the screen model translates
// them in the "DocumentKind" context.
struct DocumentKind
{
    Q_DECLARE_TR_FUNCTIONS(DocumentKind)

public:
    const char *listOperation;
    const char *tableTitle;
    const char *emptyText;
    // The export's file name without its extension.
    const char *exportStem;
    QList<ColumnSpec> (*columns)();
    // The create dialog's fields by wire name, as it opens.
    QVariantMap (*startingForm)();
    // The dialog cannot be sent yet.
    bool (*incomplete)(const QVariantMap &form);
    QCoro::Task<> (*create)(ShopStore &store, QVariantMap form);
    QCoro::Task<> (*act)(ShopStore &store, QString action, QVariantMap row);
    // "suspend" asks first.
    bool confirmsSuspend = false;
};

const DocumentKind &documentKind(ProcurementKind kind);

} // namespace tendaro
