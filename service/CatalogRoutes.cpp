#include "ServiceCore.h"

namespace tendaro::service {

void addCatalogRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
