#pragma once
// The stable 32-bit hash that keyed tables of the utility framework use for their text keys
// (FNV-1a over the key's UTF-8 bytes): the same on every run and platform. Keys that hash alike are one
// entry of such a table.
#include <cstdint>
#include <string_view>

namespace util {

std::int32_t KeyHash(std::string_view key);

}  // namespace util
