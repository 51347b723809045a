/*
 * Sizes pool storage and words the pool's log lines, keeping no state between calls.
 */
#include "util/pool/PoolSupport.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace util::pool_support {

int OptimalCapacity(long long count) {
    if (count < 4) return 4;
    if (count >= kLimit) return kLimit;
    // Doubling in long long cannot overflow: a count of 5 gives 8, and one just under kLimit
    // reaches 2^31, which is then cut to kLimit.
    long long size = 4;
    while (size < count) size <<= 1;
    return size > kLimit ? kLimit : static_cast<int>(size);
}

void LogAboveLimit(long long requested) {
    engine::Debug::Log(
        engine::Format("{0} : {1} greater than {2}({3}/{4})", "Resize", "capacity", "Limit", requested, kLimit));
}

void LogGuardedError(const std::exception& error) { engine::Debug::LogException(error); }

void LogGuardedUnknownError() { engine::Debug::LogException("PoolBase : an item hook failed with an unknown error"); }

}  // namespace util::pool_support
