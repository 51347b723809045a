/*
 * Builds scene objects and keeps their component lists, leaving scene-wide work such as creation,
 * activation and queued destruction to World. Each object starts with one Transform at the front
 * of components_, which owns it along with whatever is added later. Adding a component or flipping
 * the active flag changes the object's own state first and then, for a living object, lets World
 * act on it.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(const std::string& objectName) {
    name = objectName;
    // Wired by hand because AddComponent refuses a Transform. transform_ is a plain pointer to
    // what components_ owns, so that entry has to stay in the list.
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform->awoken_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) { return World::Get().NewObject(name, true); }
GameObject* GameObject::CreateDetached(const std::string& name) { return World::Get().NewObject(name, false); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (component->IsTransform()) {
        Debug::LogError("'" + name + "' already has a Transform; a scene object has exactly one.");
        return nullptr;
    }
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    // While activeInHierarchy_ is false, as it is after construction, the component is stored
    // without being activated here.
    if (activeInHierarchy_ && IsAlive()) World::Get().ActivateComponent(*raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (IsAlive()) World::Get().RefreshActivation(*this);
}

Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->IsAlive() && typeName == c->TypeName()) return c.get();
    return nullptr;
}

int GameObject::SendMessage(const std::string& method, const Argument& argument) {
    int received = 0;
    // Receivers may add components; walk a snapshot of handles.
    std::vector<Ref<Component>> receivers;
    for (auto& c : components_) receivers.emplace_back(c.get());
    for (auto& ref : receivers) {
        // A component destroyed by an earlier receiver reads as null and is skipped; one added
        // during the calls is not in the snapshot.
        Component* c = ref.get();
        if (!c) continue;
        const MethodTable::Entry* entry = FindMethod(*c, method);
        if (!entry) continue;
        ++received;
        World::Guard(*c, method.c_str(), [&] { entry->invoke(*c, argument); });
    }
    return received;
}

GameObject* GameObject::Find(const std::string& objectName) {
    for (GameObject* object : World::Get().SceneObjects())
        if (object->activeInHierarchy_ && object->name == objectName) return object;
    return nullptr;
}

void GameObject::Methods(MethodTable& table) { table.Add("SetActive", &GameObject::SetActive); }

void GameObject::OnDestroyRequested() { World::Get().QueueDestroy(*this); }

}  // namespace engine
