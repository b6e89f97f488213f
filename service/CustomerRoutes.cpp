#include "ServiceCore.h"

namespace tendaro::service {

void addCustomerRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
