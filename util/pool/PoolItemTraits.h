#pragma once
// What a pool needs to know of its item type: what an absent item is, whether an item takes part in
// its own pooling, and how an untyped object is read as an item. Provided for raw pointers,
// shared pointers and StableRef (scene objects); specialise it for another handle type.
#include <any>
#include <memory>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "util/pool/IPoolBase.h"
#include "util/pool/StableRef.h"

namespace util {

template <class T>
struct PoolItemTraits;

namespace detail {

template <class X>
IPoolObject* AsPoolObject(X* item) {
    if (!item) return nullptr;
    if constexpr (std::is_base_of_v<IPoolObject, X>) {
        return item;
    } else if constexpr (std::is_polymorphic_v<X>) {
        return dynamic_cast<IPoolObject*>(item);
    } else {
        return nullptr;
    }
}

// An IPoolObject* handed over by an item that knows only its pooling interface.
template <class X>
X* FromPoolObject(const std::any& object) {
    if constexpr (std::is_polymorphic_v<X>) {
        if (const auto* poolObject = std::any_cast<IPoolObject*>(&object)) return dynamic_cast<X*>(*poolObject);
    }
    return nullptr;
}

}  // namespace detail

template <class X>
struct PoolItemTraits<X*> {
    static bool IsTrueNull(X* item) { return item == nullptr; }
    static IPoolObject* AsPoolObject(X* item) { return detail::AsPoolObject(item); }
    static bool FromObject(const std::any& object, X*& out) {
        if (const auto* typed = std::any_cast<X*>(&object)) {
            out = *typed;
            return true;
        }
        out = detail::FromPoolObject<X>(object);
        return out != nullptr;
    }
};

template <class X>
struct PoolItemTraits<std::shared_ptr<X>> {
    static bool IsTrueNull(const std::shared_ptr<X>& item) { return item == nullptr; }
    static IPoolObject* AsPoolObject(const std::shared_ptr<X>& item) { return detail::AsPoolObject(item.get()); }
    static bool FromObject(const std::any& object, std::shared_ptr<X>& out) {
        if (const auto* typed = std::any_cast<std::shared_ptr<X>>(&object)) {
            out = *typed;
            return true;
        }
        return false;
    }
};

// Scene objects: absent means never set; a destroyed object is still a present item (the pool base
// only tests for absence), but it can no longer hear hooks, so it is no IPoolObject any more.
template <class X>
struct PoolItemTraits<StableRef<X>> {
    static bool IsTrueNull(const StableRef<X>& item) { return !item.IsAssigned(); }
    static IPoolObject* AsPoolObject(const StableRef<X>& item) { return detail::AsPoolObject(item.get()); }
    static bool FromObject(const std::any& object, StableRef<X>& out) {
        if (const auto* typed = std::any_cast<StableRef<X>>(&object)) {
            out = *typed;
        } else if (const auto* pointer = std::any_cast<X*>(&object)) {
            out = *pointer;
        } else if (const auto* ref = std::any_cast<engine::Ref<X>>(&object)) {
            out = *ref;
        } else if (X* fromInterface = detail::FromPoolObject<X>(object)) {
            out = fromInterface;
        } else if (const auto* base = std::any_cast<engine::Object*>(&object)) {
            out = dynamic_cast<X*>(*base);
        } else if (const auto* component = std::any_cast<engine::Component*>(&object)) {
            out = dynamic_cast<X*>(*component);
        } else {
            return false;
        }
        return out.IsAssigned();
    }
};

}  // namespace util
