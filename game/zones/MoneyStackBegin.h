#pragma once
// The starting money stack: laid out with the starting money when first enabled (with what is left of
// it, once the player has begun collecting); collecting its last banknote is the game's first
// progression step.
#include "game/zones/MoneyStack.h"

namespace game {

class MoneyStackBegin final : public MoneyStack {
    ENGINE_TYPE(MoneyStackBegin)
public:
    // Lays `n` more banknotes on the stack at once: no flight, no sound.
    void ProduceMoneyBegin(int n);

protected:
    // The starting money until the stored count says what is left of it.
    int DefaultCount() const override;
    void BeginStackOnly() override;
};

}  // namespace game
