#pragma once
// Lookups of an interface element's descendants by a slash-separated path of names ("Panel/Title").
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace shell {

class UIComponentUtil {
public:
    // The descendant at `path`, or none; a missing `self` is logged as an error.
    static engine::Transform* FindChild(const engine::Transform* self, const std::string& path);
    static engine::Transform* FindChild(const engine::GameObject* self, const std::string& path);
    static engine::Transform* FindChild(const engine::Component* self, const std::string& path);

    // The component of type T on the descendant at `path`, or none. A missing `self`, or no descendant
    // at the path, is logged as an error naming the type and the path.
    template <class T>
    static T* FindComponent(const engine::Component* self, const std::string& path) {
        return FindComponentFrom<T>(engine::IsAlive(self) ? self->gameObject() : nullptr, path);
    }
    template <class T>
    static T* FindComponent(const engine::GameObject* self, const std::string& path) {
        return FindComponentFrom<T>(self, path);
    }

private:
    template <class T>
    static T* FindComponentFrom(const engine::GameObject* self, const std::string& path) {
        engine::Transform* child = engine::IsAlive(self) ? self->transform()->Find(path) : nullptr;
        if (!child) {
            LogNotFound(TypeNameOf<T>(), path);
            return nullptr;
        }
        return child->gameObject()->GetComponent<T>();
    }

    template <class T>
    static std::string TypeNameOf() {
        if constexpr (requires { T::StaticTypeName(); }) return T::StaticTypeName();
        else return typeid(T).name();
    }

    static void LogNotFound(const std::string& typeName, const std::string& path);
};

}  // namespace shell
