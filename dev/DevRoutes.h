#pragma once

namespace tendaro {

// The development screens' routes, in no navigation: "/dev/lists", the shared
// lists and pickers on any of the store's lists. Call before the window opens.
void addDevRoutes();

} // namespace tendaro
