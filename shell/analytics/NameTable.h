#pragma once
// An enumeration's names as a table indexed by its value; a value past the table reads as "".
#include <array>
#include <cstddef>

namespace shell::analytics_names {

template <std::size_t N, class Enum>
const char* Lookup(const std::array<const char*, N>& names, Enum value) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "";
}

}  // namespace shell::analytics_names
