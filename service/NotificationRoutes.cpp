#include "ServiceCore.h"

namespace tendaro::service {

void addNotificationRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
