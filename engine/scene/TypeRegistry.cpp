/*
 * Creates objects and components from their type names and hands out each type's table of
 * operations callable by name. One registry is shared by all callers: the two create functions
 * look up the registered factories, while MethodsOf fills a table on first use and then reuses it.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/scene/GameObject.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

std::unique_ptr<Object> TypeRegistry::Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& typeName) const {
    auto object = Create(typeName);
    // Ownership moves to the new pointer only when the cast succeeds; a registered type that is
    // not a component is freed with object, and the caller gets null.
    if (auto* component = dynamic_cast<Component*>(object.get())) {
        object.release();
        return std::unique_ptr<Component>(component);
    }
    return nullptr;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, factory] : factories_) names.push_back(name);
    return names;
}

const MethodTable& TypeRegistry::MethodsOf(Object& object) {
    // Looked up by view: a type's name is not copied for each call.
    std::string_view key;
    if (auto* component = dynamic_cast<Component*>(&object)) key = component->TypeName();
    else if (dynamic_cast<GameObject*>(&object)) key = "GameObject";
    else key = typeid(object).name();
    auto it = methods_.find(key);
    if (it != methods_.end()) return it->second;
    // Map entries stay put when others are inserted, so references returned earlier remain valid.
    MethodTable& table = methods_[std::string(key)];
    if (auto* component = dynamic_cast<Component*>(&object)) component->Methods(table);
    else if (auto* gameObject = dynamic_cast<GameObject*>(&object)) gameObject->Methods(table);
    return table;
}

}  // namespace engine
