#include "ServiceCore.h"

namespace tendaro::service {

void addExpenseRoutes(Router &, ServiceCore &) {}

} // namespace tendaro::service
