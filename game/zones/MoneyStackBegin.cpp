/*
 * Gives the starting stack its opening amount and turns its last collected banknote into one
 * progression point.
 */
#include "game/zones/MoneyStackBegin.h"

#include "game/frame/MoneyManager.h"
#include "game/zones/Feedback.h"
#include "game/zones/ProgressionManager.h"

namespace game {

int MoneyStackBegin::DefaultCount() const {
    const MoneyManager* money = MoneyManager::Instance();
    return money ? money->StartMoney() : 0;
}

void MoneyStackBegin::ProduceMoneyBegin(int n) {
    if (n < 1) return;
    Owe(n);
    // LayOut stores nothing by itself, so without Owe these banknotes would be gone after a
    // restart.
    LayOut(n);
}

void MoneyStackBegin::BeginStackOnly() {
    if (ProgressionManager* progression = ProgressionManager::Instance()) progression->AddProgression(1);
    feedback::TurnOffMarker(*gameObject());
}

}  // namespace game
