#pragma once
// Component and asset types by name, for scene files and templates. Each library registers its own
// types through one function (RegisterSceneTypes, game::RegisterFrameTypes, ...) that hosts call.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Methods.h"

namespace engine {

class TypeRegistry {
public:
    static TypeRegistry& Get();

    using Factory = std::function<std::unique_ptr<Object>()>;

    template <class T>
    void Add() {
        factories_[T::StaticTypeName()] = [] {
            auto object = std::make_unique<T>();
            if constexpr (std::is_base_of_v<Component, T>) object->template SetFrameType<T>();
            return std::unique_ptr<Object>(std::move(object));
        };
    }
    bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
    // Null for an unknown name.
    std::unique_ptr<Object> Create(const std::string& typeName) const;
    std::unique_ptr<Component> CreateComponent(const std::string& typeName) const;
    std::vector<std::string> Names() const;

    // The operations callable by name of this object's type, built once per type.
    const MethodTable& MethodsOf(Object& object);

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, MethodTable, std::less<>> methods_;
};

}  // namespace engine
