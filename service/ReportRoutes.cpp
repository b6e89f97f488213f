#include "ServiceCore.h"

namespace tendaro::service {

void addReportRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
