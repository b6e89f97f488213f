#include "ShopStore.h"

namespace tendaro {

ShopStore::~ShopStore() = default;

} // namespace tendaro
