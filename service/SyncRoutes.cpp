#include "ServiceCore.h"

namespace tendaro::service {

void addSyncRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
