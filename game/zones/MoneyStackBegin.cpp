#include "game/zones/MoneyStackBegin.h"

#include "game/frame/MoneyManager.h"
#include "game/zones/Feedback.h"
#include "game/zones/FlyingBill.h"
#include "game/zones/ProgressionManager.h"

namespace game {

void MoneyStackBegin::Start() {
    const MoneyManager* money = MoneyManager::Instance();
    ProduceMoneyBegin(money ? money->StartMoney() : 0);
}

void MoneyStackBegin::ProduceMoneyBegin(int n) {
    for (int i = 0; i < n; ++i) {
        FlyingBill bill;
        engine::GameObject* placed = bill.Release();
        if (!placed) return;  // no banknote pool: nothing to lay out
        placed->transform()->SetPosition(_nextSlot);
        AddToStack(placed);
        NextSlot();
    }
}

void MoneyStackBegin::BeginStackOnly() {
    if (ProgressionManager* progression = ProgressionManager::Instance()) progression->AddProgression(1);
    feedback::TurnOffMarker(*gameObject());
}

}  // namespace game
