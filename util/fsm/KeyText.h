#pragma once
// The text form of a state key, for messages: strings as they are, numbers and enumerations as their
// number, any type with ToString() (member) or a ToString(key) found next to its type by its text.
#include <string>
#include <type_traits>
#include <utility>

namespace util {

namespace detail {
template <class T>
concept HasMemberToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFreeToString = requires(const T& t) {
    { ToString(t) } -> std::convertible_to<std::string>;
};
}  // namespace detail

template <class TKey>
std::string KeyText(const TKey& key) {
    if constexpr (std::is_convertible_v<const TKey&, std::string>) {
        return std::string(key);
    } else if constexpr (detail::HasMemberToString<TKey>) {
        return key.ToString();
    } else if constexpr (detail::HasFreeToString<TKey>) {
        return ToString(key);
    } else if constexpr (std::is_enum_v<TKey>) {
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<TKey>>(key)));
    } else if constexpr (std::is_same_v<TKey, bool>) {
        return key ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<TKey>) {
        return std::to_string(key);
    } else {
        static_assert(sizeof(TKey) == 0, "give the key type a ToString()");
    }
}

}  // namespace util
