/*
 * Answers payment questions in whole banknotes, dividing an amount from the tuning asset by
 * PerBill at the moment of the call.
 */
#include "game/frame/MoneyManager.h"

#include "engine/core/Log.h"

namespace game {

void MoneyManager::Awake() {
    Singleton<MoneyManager>::Awake();
    if (!IsRegistered()) return;
    if (!_moneyValue) engine::Debug::LogError("MoneyManager on '" + gameObject()->name + "' has no MoneyScriptable set: every payment is 0 banknotes.");
    else if (_moneyValue->PerBill <= 0) engine::Debug::LogError("MoneyScriptable PerBill must be positive: every payment is 0 banknotes.");
}

int MoneyManager::MoneyPerBill() const { return _moneyValue ? _moneyValue->PerBill : 0; }

// The member pointer picks the amount, so the payments share one guard and one division: 35 with
// PerBill 10 gives 3.
int MoneyManager::MoneyToBill(int MoneyScriptable::*amount) const {
    const MoneyScriptable* value = _moneyValue.get();
    if (!value || value->PerBill <= 0) return 0;
    return value->*amount / value->PerBill;
}

}  // namespace game
