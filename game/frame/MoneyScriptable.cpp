/*
 * Exposes the money amounts to the field visitor under their own names and checks that they can be
 * turned into banknotes.
 */
#include "game/frame/MoneyScriptable.h"

namespace game {

void MoneyScriptable::Fields(engine::FieldVisitor& v) {
    v("PerBill", PerBill);
    v("Reception", Reception);
    v("Basic", Basic);
    v("ER_Min", ER_Min);
    v("ER_Max", ER_Max);
    v("StartMoney", StartMoney);
}

std::string MoneyScriptable::Validate() const {
    // This test must stay first, because the loop below divides by PerBill.
    if (PerBill <= 0) return "PerBill: must be a positive amount, got " + std::to_string(PerBill);
    const std::pair<const char*, int> payments[] = {
        {"Reception", Reception}, {"Basic", Basic}, {"ER_Min", ER_Min}, {"ER_Max", ER_Max}, {"StartMoney", StartMoney}};
    // The limit applies to the truncated count: with PerBill 10, an amount of 100009 gives 10000
    // and passes, while 100010 gives 10001 and is refused.
    for (const auto& [name, amount] : payments)
        if (amount / PerBill > kMaxBillsPerPayment)
            return std::string(name) + ": " + std::to_string(amount) + " is " + std::to_string(amount / PerBill) +
                   " banknotes of " + std::to_string(PerBill) + "; a payment is at most " +
                   std::to_string(kMaxBillsPerPayment) + " banknotes";
    return {};
}

}  // namespace game
