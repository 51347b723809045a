#pragma once
// Hands its money stack's banknotes to the player while the player is inside (no stand time needed).
#include "game/zones/MoneyStack.h"
#include "game/zones/Zone.h"

namespace game {


class MoneyZone final : public Zone {
    ENGINE_TYPE(MoneyZone)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    MoneyStack* moneyStack() const { return _moneyStack.get(); }

protected:
    void ProcessZone() override;

private:
    engine::Ref<MoneyStack> _moneyStack;
};

}  // namespace game
