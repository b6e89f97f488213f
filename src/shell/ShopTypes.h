#pragma once

#include "store/ShopProvider.h"
#include "store/ShopStore.h"

#include <QtQml/qqml.h>

namespace tendaro {

// The shop context and its store as the views reach them (Shell.shop,
// Shell.shop.store): known to QML by their properties, never made there.
// The context is named so that its sync status reads ShopProvider.Syncing.
struct ShopProviderForeign
{
    Q_GADGET
    QML_FOREIGN(tendaro::ShopProvider)
    QML_NAMED_ELEMENT(ShopProvider)
    QML_UNCREATABLE("The application owns the shop context")
};

struct ShopStoreForeign
{
    Q_GADGET
    QML_FOREIGN(tendaro::ShopStore)
    QML_ANONYMOUS
};

} // namespace tendaro
