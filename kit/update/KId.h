#pragma once
// The key a delayed call or a tween is registered under: a callable (by its identity), an object, or a
// text. Engine objects are keyed by their handle, so a new object at a freed address is another key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "kit/update/Callable.h"

namespace kit {

class KId {
public:
    KId() = default;
    KId(const detail::CallableBase& callable);
    KId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    KId(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    KId(T* object) {
        if (!object) return;
        if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<T>>) {
            kind_ = Kind::Object;
            slot_ = object->slot();
            generation_ = object->generation();
        } else {
            kind_ = Kind::Pointer;
            pointer_ = static_cast<const void*>(object);
        }
    }

    bool empty() const { return kind_ == Kind::None; }
    // For log lines: the callback's description, the object's name, or the text.
    std::string ToString() const;
    std::size_t Hash() const;
    friend bool operator==(const KId& a, const KId& b);

private:
    enum class Kind : std::uint8_t { None, Callable, Object, Pointer, Text };
    Kind kind_ = Kind::None;
    // A callable key keeps its callable (as a delegate key keeps its target) so it can describe itself.
    detail::CallableBase callable_;
    CallableId callableId_;
    std::uint32_t slot_ = 0;        // engine objects: their handle
    std::uint32_t generation_ = 0;
    const void* pointer_ = nullptr;
    std::string text_;
};

struct KIdHash {
    std::size_t operator()(const KId& id) const { return id.Hash(); }
};

}  // namespace kit
