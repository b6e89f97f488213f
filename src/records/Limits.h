#pragma once

namespace tendaro {

// Shared limits of lists and lookups.
inline constexpr int kMaxPageSize = 200; // requests never ask for more
inline constexpr int kDefaultPageSize = 25;
inline constexpr int kDefaultLookupLimit = 10;
inline constexpr int kMaxLookupLimit = 25;
inline constexpr int kLookupMinChars = 2; // typed before a picker searches
inline constexpr int kFetchAllPageSize = 200;
inline constexpr int kFetchAllCap = 10000;

} // namespace tendaro
