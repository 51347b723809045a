#pragma once
// Turns the money tuning data into banknote counts.
#include "game/frame/MoneyScriptable.h"
#include "game/frame/Singleton.h"

namespace game {

class MoneyManager final : public Singleton<MoneyManager> {
    ENGINE_TYPE(MoneyManager)
public:
    void Fields(engine::FieldVisitor& v) override { v("_moneyValue", _moneyValue); }
    void Awake() override;

    int MoneyPerBill() const;
    int ReceptionMoney() const { return MoneyToBill(&MoneyScriptable::Reception); }
    int BasicMoney() const { return MoneyToBill(&MoneyScriptable::Basic); }
    int ERMinMoney() const { return MoneyToBill(&MoneyScriptable::ER_Min); }
    int ERMaxMoney() const { return MoneyToBill(&MoneyScriptable::ER_Max); }
    int StartMoney() const { return MoneyToBill(&MoneyScriptable::StartMoney); }

private:
    // Truncates toward zero; a missing or invalid asset gives no banknotes rather than a division by zero.
    int MoneyToBill(int MoneyScriptable::*amount) const;

    engine::Ref<MoneyScriptable> _moneyValue;
};

}  // namespace game
