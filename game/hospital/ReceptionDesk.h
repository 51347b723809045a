#pragma once
// The reception desk: pays a fixed number of banknotes onto its stack at each check-in, and opens the
// reception when its object first becomes active.
#include "engine/scene/GameObject.h"
#include "game/zones/MoneyStack.h"

namespace game {

class ReceptionDesk : public engine::Component {
    ENGINE_TYPE(ReceptionDesk)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The check-in payment flies from the patient onto the desk's stack.
    void PayMoney(engine::Transform* patient);
    int money() const { return _money; }
    MoneyStack* moneyStack() const { return _moneyStack.get(); }

private:
    engine::Ref<MoneyStack> _moneyStack;
    int _money = 0;
};

}  // namespace game
