#pragma once
// The starting money stack: laid out with the starting money when first enabled; collecting its last
// banknote is the game's first progression step.
#include "game/zones/MoneyStack.h"

namespace game {

class MoneyStackBegin final : public MoneyStack {
    ENGINE_TYPE(MoneyStackBegin)
public:
    void Start() override;
    // Lays `n` banknotes on the stack at once: no flight, no sound.
    void ProduceMoneyBegin(int n);

protected:
    void BeginStackOnly() override;
};

}  // namespace game
