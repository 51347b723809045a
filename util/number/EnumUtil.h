#pragma once
// Random values of an enumeration. C++ cannot list an enumeration's values, so each enumeration used
// here declares them once, in the order it lists them (ascending by value):
//
//   template <> struct util::EnumValues<Fruit> {
//       static constexpr const char* name = "Fruit";
//       static constexpr std::array values{Fruit::Apple, Fruit::Pear};
//   };
//   Fruit f = EnumUtil::GetRandomValue<Fruit>();
//
// Draws come from the engine's shared random source.
#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"

namespace util {

template <class T>
struct EnumValues;

namespace enum_util_support {
// "[EnumUtil.GetRandomValue] 해당 enum 은 값이 하나도 없습니다. enum: " followed by the name, as an error.
void LogNoValue(const char* enumName);
}  // namespace enum_util_support

class EnumUtil {
public:
    // A value drawn uniformly; the zero value, with an error, when the enumeration has none.
    template <class T>
    static T GetRandomValue() {
        static_assert(std::is_enum_v<T>, "EnumUtil works on enumerations");
        const auto& values = EnumValues<T>::values;
        if (std::size(values) == 0) return Fail<T>();
        return values[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(std::size(values))))];
    }

    // Up to 20 draws for a value other than ignoreValue; the zero value, with an error, after that.
    template <class T>
    static T GetRandomValueWithIgnoreValue(T ignoreValue) {
        const T ignored[] = {ignoreValue};
        return DrawAvoiding<T>(std::span<const T>(ignored));
    }

    // Up to 20 draws for a value not in the list (an empty list takes the first draw).
    template <class T>
    static T GetRandomValueWithIgnoreValues(std::span<const T> ignoreValues) {
        return DrawAvoiding<T>(ignoreValues);
    }
    template <class T>
    static T GetRandomValueWithIgnoreValues(const std::vector<T>& ignoreValues) {
        return DrawAvoiding<T>(std::span<const T>(ignoreValues));
    }

private:
    static constexpr int kDraws = 20;

    template <class T>
    static T Fail() {
        enum_util_support::LogNoValue(EnumValues<T>::name);
        return static_cast<T>(0);
    }

    template <class T>
    static T DrawAvoiding(std::span<const T> ignored) {
        static_assert(std::is_enum_v<T>, "EnumUtil works on enumerations");
        const auto& values = EnumValues<T>::values;
        if (std::size(values) == 0) return Fail<T>();
        for (int draw = 0; draw < kDraws; ++draw) {
            const T value = values[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(std::size(values))))];
            if (std::find(ignored.begin(), ignored.end(), value) == ignored.end()) return value;
        }
        return Fail<T>();
    }
};

}  // namespace util
