#pragma once

#include "LookupRule.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace tendaro {

class ShopStore;

// How a picker names an item: its identity (two items with equal keys are
// the same item), the text that stands for it, and a smaller second line.
struct PickerFunctions
{
    std::function<QString(const QVariantMap &)> key;
    std::function<QString(const QVariantMap &)> label;
    std::function<QString(const QVariantMap &)> detail;
};

// "customer", "product", "supplier" or "category"; empty functions for another kind.
PickerFunctions pickerFunctions(const QString &kind);
QString pickerPlaceholder(const QString &kind);

// The store's lookup for the kind. limit 0 keeps the store's default; status
// filters suppliers.
LookupRule::Lookup pickerLookup(const QString &kind, ShopStore *store, int limit, const QString &status);

// The details, also used by the till: parts joined by " · ", empty ones left out.
QString customerDetail(const QVariantMap &customer);
QString productDetail(const QVariantMap &product);
QString supplierDetail(const QVariantMap &supplier);

} // namespace tendaro
