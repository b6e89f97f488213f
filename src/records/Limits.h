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

// The largest amount of money (KES) and the largest quantity the service takes
// anywhere; a sale line's total and a sale's total are held to the same amount.
inline constexpr double kMaxAmount = 1'000'000'000;
inline constexpr double kMaxQuantity = 1'000'000;
// The same in thousandths, as the till's cart holds quantities.
inline constexpr long long kMaxMilli = 1'000'000'000;

} // namespace tendaro
