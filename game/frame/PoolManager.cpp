/*
 * Fills its pools by copying templates at creation, then lends copies out and takes them back. No
 * list of lent objects is kept: the active state alone tells a free one from one in use. Pools and
 * their configuration entries are matched by index.
 */
#include "game/frame/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace game {

using engine::GameObject;
using engine::World;

void PoolManager::Awake() {
    Singleton<PoolManager>::Awake();
    // A duplicate on its way out makes no pools of its own.
    if (IsRegistered()) InitPools();
}

void PoolManager::InitPools() {
    for (const ObjectToPool& entry : _poolsToCreate) {
        // The pool is added before the template check, so an entry without a template still takes
        // its slot and later indexes keep matching _poolsToCreate.
        Pool& pool = _pools.emplace_back();
        GameObject* templ = entry.Object.get();
        if (!templ) {
            engine::Debug::LogError("PoolManager: a pool entry has no template object");
            continue;
        }
        pool.PoolID = templ->name;
        for (int i = 0; i < entry.Amount; ++i) {
            GameObject* copy = World::Get().Instantiate(*templ, _poolParent.get());
            // Being inactive is what makes the copy available to GetObject.
            copy->SetActive(false);
            pool.AddToPool(copy);
        }
    }
}

GameObject* PoolManager::GetObject(const std::string& poolID) {
    int index = -1;
    for (size_t i = 0; i < _pools.size(); ++i) {
        Pool& pool = _pools[i];
        if (pool.PoolID != poolID) continue;
        for (auto& ref : pool.Objects) {
            GameObject* object = ref.get();
            if (object && !object->activeInHierarchy()) {
                object->transform()->SetParent(nullptr, true);
                object->SetActive(true);
                return object;
            }
        }
        // Reached when this pool has nothing free. The search goes on, so among pools with the
        // same id the last one grows.
        index = static_cast<int>(i);
    }
    if (index < 0 || !_poolsToCreate[static_cast<size_t>(index)].Object) {
        engine::Debug::LogError("PoolManager.GetObject: no pool has the id '" + poolID + "'");
        return nullptr;
    }
    GameObject* grown = World::Get().Instantiate(*_poolsToCreate[static_cast<size_t>(index)].Object);
    grown->SetActive(true);
    _pools[static_cast<size_t>(index)].AddToPool(grown);
    return grown;
}

void PoolManager::ReturnObject(GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    // Keeps the world placement while changing parent.
    obj->transform()->SetParent(_poolParent.get(), true);
}

}  // namespace game
