#pragma once
// A handle to a scene object that keeps its identity after the object is destroyed.
//
// engine::Ref reads as null once its target is gone, and two dead Refs then compare equal; a pool
// needs to tell its dead items apart (to find and drop them), so its handle compares by the object
// slot it was made from. Reading through it still follows the engine's existence rule.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/Object.h"

namespace util {

template <class T>
class StableRef {
public:
    StableRef() = default;
    StableRef(std::nullptr_t) {}
    StableRef(const T* object)
        : slot_(object ? object->slot() : 0), generation_(object ? object->generation() : 0) {}
    StableRef(const engine::Ref<T>& ref) : StableRef(ref.get()) {}

    // The object while it lives; null once destroyed (or when never set).
    T* get() const { return static_cast<T*>(engine::ObjectTable::Lookup(slot_, generation_)); }
    operator T*() const { return get(); }
    T* operator->() const {
        T* target = get();
        if (!target)
            throw engine::MissingReferenceError(
                "the pooled object behind this handle has been destroyed or was never set");
        return target;
    }
    explicit operator bool() const { return get() != nullptr; }
    // Set to some object, living or not: the pool's test for an absent item.
    bool IsAssigned() const { return slot_ != 0; }

    friend bool operator==(const StableRef& a, const StableRef& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }
    // Like engine::Ref: a destroyed object compares equal to null.
    friend bool operator==(const StableRef& a, std::nullptr_t) { return a.get() == nullptr; }

    std::size_t Hash() const { return (static_cast<std::size_t>(generation_) << 32) ^ slot_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace util

template <class T>
struct std::hash<util::StableRef<T>> {
    std::size_t operator()(const util::StableRef<T>& ref) const noexcept { return ref.Hash(); }
};
