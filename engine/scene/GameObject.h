#pragma once
// A scene object: name, layer, tag, active flag, one Transform and a list of components.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object at the scene root.
    static GameObject* Create(const std::string& name = "GameObject");
    // A new object outside the scene: it gets no hooks until attached (templates, objects being loaded).
    static GameObject* CreateDetached(const std::string& name = "GameObject");

    Transform* transform() const { return transform_; }
    int layer = 0;
    std::string tag = "Untagged";

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // In the scene (not a template or an object still being built).
    bool isInScene() const { return inScene_; }
    bool keepAcrossLoads() const { return keepAcrossLoads_; }
    bool CompareTag(const std::string& other) const { return tag == other; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->template SetFrameType<T>();
        AddComponent(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }
    // The same list added to the end of `found`, which keeps its storage.
    template <class T>
    void AppendComponents(std::vector<T*>& found) const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same list added to the end of `found`, which keeps its storage.
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Component* GetComponentByTypeName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the operation `method` on every component of this object that has it.
    // Returns how many components received it.
    int SendMessage(const std::string& method, const Argument& argument = {});

    // The first active object in the scene with this name.
    static GameObject* Find(const std::string& name);

    void Methods(MethodTable& table);

protected:
    void OnDestroyRequested() override;

private:
    friend class World;
    explicit GameObject(const std::string& name);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;
    bool keepAcrossLoads_ = false;
    size_t storeIndex_ = 0;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children())
        if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    AppendComponentsInChildren(found, includeInactive);
    return found;
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) AppendComponents(found);
    for (Transform* child : transform_->children())
        child->gameObject()->AppendComponentsInChildren(found, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// How a Ref field is filled when the file names a scene object.
template <class T>
Object* RefFromGameObject(GameObject* object) {
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
        return object;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        return object->GetComponent<T>();
    } else {
        return nullptr;
    }
}

}  // namespace engine
