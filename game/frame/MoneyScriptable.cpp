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
    if (PerBill <= 0) return "PerBill: must be a positive amount, got " + std::to_string(PerBill);
    return {};
}

}  // namespace game
