#pragma once
// The key a delayed call or a tween is registered under: a callable (by its identity), an object, or a
// text. Engine objects are keyed by their handle, so a new object at a freed address is another key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "kit/update/Callable.h"

namespace kit {

class KId {
public:
    KId() = default;
    KId(const detail::CallableBase& callable);
    KId(std::string text) : value_(std::move(text)) {}
    KId(const char* text) : value_(std::string(text ? text : "")) {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    KId(T* object) {
        if (!object) return;
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<T>>) {
            value_ = ObjectKey{object->slot(), object->generation()};
        } else {
            value_ = static_cast<const void*>(object);
        }
    }

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    // For log lines: the callback's description, the object's name, or the text.
    std::string ToString() const;
    std::size_t Hash() const;
    friend bool operator==(const KId& a, const KId& b);

private:
    struct ObjectKey {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        friend bool operator==(const ObjectKey&, const ObjectKey&) = default;
    };
    // Keeps the callable (as a delegate key keeps its target) so the key can describe itself.
    struct CallableKey {
        detail::CallableBase callable;
        CallableId id;
    };
    std::variant<std::monostate, CallableKey, ObjectKey, const void*, std::string> value_;
};

struct KIdHash {
    std::size_t operator()(const KId& id) const { return id.Hash(); }
};

}  // namespace kit
