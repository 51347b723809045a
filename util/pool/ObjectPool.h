#pragma once
// A pool of scene components: clones a template component's scene object under a parent, names each
// clone exactly like the template, and deactivates the scene object of every returned item. A handed
// out item is not activated by the pool; the caller activates it.
//
//   ObjectPool<Bullet> pool(bulletTemplate, poolParent->transform(), 8);
//   StableRef<Bullet> bullet = pool.Get();
//   bullet->gameObject()->SetActive(true);
//   ...
//   pool.Return(bullet);
//
// Items are StableRef handles: a clone destroyed behind the pool's back stays an item of the pool
// (the base only tests for absence) until it is terminated, which then finds nothing left to destroy.
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "util/pool/PoolBase.h"

namespace util {

template <class T>
class ObjectPool final : public PoolBase<StableRef<T>> {
    static_assert(std::is_base_of_v<engine::Component, T>, "ObjectPool items are scene components");
    static_assert(std::is_base_of_v<IPoolObject, T>, "ObjectPool items implement IPoolObject");
    using Base = PoolBase<StableRef<T>>;

public:
    using Item = StableRef<T>;
    using Generator = typename Base::Generator;
    using Initializer = std::function<void(T*)>;

    // When true (from construction on), a returned item's scene object is deactivated.
    bool InactiveObject = true;

    // Makes items with the given generator; destroys them with the pool's own terminator.
    ObjectPool(T* origin, Generator generator, int capacity)
        : Base(Item(origin), std::move(generator), &ObjectPool::Terminator, capacity) {
        this->FinishConstruction();
    }
    // Clones the template's scene object under initParent.
    ObjectPool(T* origin, engine::Transform* initParent, int capacity)
        : ObjectPool(origin, initParent, Initializer(), capacity) {}
    // As above, then calls initializer on each clone, before the pool's own generation hooks.
    ObjectPool(T* origin, engine::Transform* initParent, Initializer initializer, int capacity)
        : Base(Item(origin), Cloner(initParent, std::move(initializer)), &ObjectPool::Terminator, capacity) {
        this->FinishConstruction();
    }

protected:
    void OnReturn(const Item& item) override {
        T* live = item.get();
        if (live && InactiveObject && engine::IsAlive(live->gameObject())) live->gameObject()->SetActive(false);
    }

private:
    static void Terminator(Item item) {
        T* live = item.get();
        if (live && engine::IsAlive(live->gameObject())) engine::Object::Destroy(live->gameObject());
    }

    // The clone's component that stands where the template component stands among the T components
    // of its object (an object may carry several).
    static T* Counterpart(const engine::GameObject& source, const T* component, const engine::GameObject& clone) {
        const std::vector<T*> sourceComponents = source.GetComponents<T>();
        const std::vector<T*> cloneComponents = clone.GetComponents<T>();
        for (size_t i = 0; i < sourceComponents.size() && i < cloneComponents.size(); ++i)
            if (sourceComponents[i] == component) return cloneComponents[i];
        return clone.GetComponent<T>();
    }

    static Generator Cloner(engine::Transform* initParent, Initializer initializer) {
        const engine::Ref<engine::Transform> parent(initParent);
        const bool hasParent = initParent != nullptr;
        return [parent, hasParent, initializer = std::move(initializer)](Item origin) -> Item {
            T* component = origin.get();
            if (!component || !engine::IsAlive(component->gameObject()))
                throw std::runtime_error("ObjectPool : the template is missing or has been destroyed");
            engine::Transform* under = parent.get();
            if (hasParent && !under)
                throw std::runtime_error("ObjectPool : the parent for new items has been destroyed");
            engine::GameObject& source = *component->gameObject();
            engine::GameObject* clone = engine::World::Get().Instantiate(source, under);
            if (!clone) return Item();
            clone->name = source.name;
            T* item = Counterpart(source, component, *clone);
            if (item && initializer) initializer(item);
            return Item(item);
        };
    }
};

}  // namespace util
