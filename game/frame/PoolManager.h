#pragma once
// Reusable scene objects lent out by pool id. Objects are made at scene start and never destroyed in
// play; a pool grows by one whenever it has nothing free. A free object is one that is not active in
// the hierarchy.
#include <string>
#include <vector>

#include "engine/scene/FieldRanges.h"
#include "game/frame/Singleton.h"

namespace game {

struct ObjectToPool {
    engine::Ref<engine::GameObject> Object;  // the template; its name is the pool id
    int Amount = 0;
    void Fields(engine::FieldVisitor& v) {
        v("Object", Object);
        v("Amount", Amount, engine::kObjectCountRange);
    }
};

struct Pool {
    std::string PoolID;
    std::vector<engine::Ref<engine::GameObject>> Objects;
    void AddToPool(engine::GameObject* obj) { Objects.emplace_back(obj); }
};

class PoolManager final : public Singleton<PoolManager> {
    ENGINE_TYPE(PoolManager)
public:
    void Fields(engine::FieldVisitor& v) override {
        v("_poolsToCreate", _poolsToCreate);
        v("_poolParent", _poolParent);
    }
    void Awake() override;

    // A free object of the pool, active and at the scene root, or a new one if none is free.
    // An id that names no pool is logged and answers null.
    engine::GameObject* GetObject(const std::string& poolID);
    // Takes any object back: inactive, under the pool parent, at the world placement it had.
    void ReturnObject(engine::GameObject* obj);

    const std::vector<Pool>& pools() const { return _pools; }

private:
    void InitPools();

    std::vector<ObjectToPool> _poolsToCreate;
    engine::Ref<engine::Transform> _poolParent;
    std::vector<Pool> _pools;
};

}  // namespace game
