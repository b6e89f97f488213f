#include "ServiceCore.h"

namespace tendaro::service {

void addLegalRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
