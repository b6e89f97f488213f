#include "ServiceCore.h"

namespace tendaro::service {

void addProcurementRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
