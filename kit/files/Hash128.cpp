/*
 * Folds a text byte by byte into an unsigned 128-bit number, wrapping on overflow, and prints it
 * at fixed width.
 */
#include "kit/files/Hash128.h"

#include <cstdint>

namespace kit {

std::string Hash128Hex(std::string_view text) {
    using u128 = unsigned __int128;
    // The FNV-1a 128-bit parameters.
    const u128 offset = (static_cast<u128>(0x6c62272e07bb0142ull) << 64) | 0x62b821756295c58dull;
    const u128 prime = (static_cast<u128>(1) << 88) | 0x13bu;
    u128 hash = offset;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= prime;
    }
    static const char* digits = "0123456789abcdef";
    std::string hex(32, '0');
    // Fills from the right, lowest four bits first, so a small value keeps its leading zeros.
    for (int i = 31; i >= 0; --i) {
        hex[static_cast<size_t>(i)] = digits[static_cast<unsigned>(hash & 0xfu)];
        hash >>= 4;
    }
    return hex;
}

}  // namespace kit
