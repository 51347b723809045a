#pragma once
// Text is UTF-8 in the code; operations that count or convert characters the way the original
// platform did work on UTF-16 code units. Malformed input never fails: an invalid UTF-8 sequence
// or a lone surrogate becomes U+FFFD.
#include <string>
#include <string_view>

namespace util {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace util
