/*
 * Folds each byte in by xor, then multiplies, in unsigned arithmetic that wraps by definition.
 */
#include "util/transform/KeyHash.h"

namespace util {

std::int32_t KeyHash(std::string_view key) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : key) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

}  // namespace util
