#pragma once
// A stable 128-bit hash (FNV-1a) written as 32 lower-case hexadecimal digits: names of cached files.
#include <string>
#include <string_view>

namespace kit {

std::string Hash128Hex(std::string_view text);

}  // namespace kit
