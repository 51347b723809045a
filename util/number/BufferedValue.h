#pragma once
// A value with a change flag: writing a different value raises the flag, Confirm lowers it.
//
//   BufferedValue<int> coins(0);            // IsChanged() is true at first
//   if (coins.IsChanged()) Show(coins.Confirm());
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Format.h"

namespace util {

template <class T>
class BufferedValue {
public:
    explicit BufferedValue(T value) : value(std::move(value)) {}

    const T& Value() const { return value; }
    // Equal to the stored value (NaN counting as equal to NaN): nothing happens.
    void SetValue(T newValue) {
        if (Same(newValue, value)) return;
        value = std::move(newValue);
        IsChanged_ = true;
    }
    bool IsChanged() const { return IsChanged_; }
    T Confirm() {
        IsChanged_ = false;
        return value;
    }
    // "value, True" / "value, False"
    std::string ToString() const { return engine::Format("{0}, {1}", value, IsChanged_); }

private:
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }
    T value;
    bool IsChanged_ = true;
};

}  // namespace util
