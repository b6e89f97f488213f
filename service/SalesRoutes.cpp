#include "ServiceCore.h"

namespace tendaro::service {

void addSalesRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
