#pragma once
// The parts of PoolBase that do not depend on the item type.
#include <exception>

namespace util::pool_support {

inline constexpr int kLimit = 2147483591;  // 2^31 - 57: the largest capacity a pool may have

// 4 below 4, Limit from Limit on, otherwise the next power of two, never above Limit.
int OptimalCapacity(long long count);

// The information line of a refused growth beyond Limit.
void LogAboveLimit(long long requested);

// For the guarded steps: an error is logged as an exception and the pool carries on.
void LogGuardedError(const std::exception& error);
void LogGuardedUnknownError();

}  // namespace util::pool_support
