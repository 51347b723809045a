#pragma once
// Money tuning data, in units of currency. Payments become banknotes by integer division by PerBill.
#include "engine/assets/Resources.h"

namespace game {

class MoneyScriptable final : public engine::ScriptableObject {
public:
    static constexpr const char* StaticTypeName() { return "MoneyScriptable"; }
    const char* TypeName() const override { return StaticTypeName(); }

    int PerBill = 10;
    int Reception = 20;
    int Basic = 30;
    int ER_Min = 50;
    int ER_Max = 100;
    int StartMoney = 100;

    // Each banknote is a scene object that flies or is laid out one by one, so a payment is bounded.
    static constexpr int kMaxBillsPerPayment = 10000;

    void Fields(engine::FieldVisitor& v) override;
    // Every banknote count divides by PerBill, so it must be positive; no payment is more banknotes
    // than kMaxBillsPerPayment.
    std::string Validate() const override;
};

}  // namespace game
