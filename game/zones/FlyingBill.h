#pragma once
// A pooled banknote carried by a flight routine. When the routine is stopped before the banknote lands
// (its component's object hidden or destroyed), the banknote goes back to the pool instead of hanging
// in the air for good.
#include "engine/scene/GameObject.h"
#include "game/frame/Constants.h"
#include "game/frame/PoolManager.h"

namespace game {

class FlyingBill {
public:
    // Takes a banknote from the pool "Money"; null when there is no pool manager (then nothing shows).
    FlyingBill() {
        if (PoolManager* pool = PoolManager::Instance()) _bill = pool->GetObject(PoolID::Money);
    }
    // Takes an object that is already out of the pool (a banknote leaving a stack).
    explicit FlyingBill(engine::GameObject* bill) : _bill(bill) {}
    FlyingBill(const FlyingBill&) = delete;
    FlyingBill& operator=(const FlyingBill&) = delete;
    ~FlyingBill() {
        if (_inAir) ReturnToPool();
    }

    engine::GameObject* get() const { return _bill.get(); }
    void SetPosition(const engine::Vector3& position) const {
        if (engine::GameObject* bill = _bill.get()) bill->transform()->SetPosition(position);
    }
    // Landed somewhere that keeps it: the flight no longer owns it.
    engine::GameObject* Release() {
        _inAir = false;
        return _bill.get();
    }
    void ReturnToPool() {
        _inAir = false;
        PoolManager* pool = PoolManager::Instance();
        if (engine::GameObject* bill = _bill.get(); bill && pool) pool->ReturnObject(bill);
    }

private:
    engine::Ref<engine::GameObject> _bill;
    bool _inAir = true;
};

}  // namespace game
