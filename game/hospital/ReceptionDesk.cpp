/*
 * Links check-ins to the money stack and the patient flow. Awake reads the payment from the
 * MoneyManager once and keeps it in _money for each later PayMoney, so both managers must exist
 * before this object wakes.
 */
#include "game/hospital/ReceptionDesk.h"

#include "engine/core/Log.h"
#include "game/frame/MoneyManager.h"
#include "game/hospital/PatientManager.h"
#include "game/zones/MoneyStack.h"

namespace game {

void ReceptionDesk::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_moneyStack", _moneyStack);
}

void ReceptionDesk::Awake() {
    const std::string where = "ReceptionDesk on '" + gameObject()->name + "': ";
    if (const MoneyManager* money = MoneyManager::Instance()) {
        // A copy, not a live link: a later change of the manager's value does not reach this desk.
        _money = money->ReceptionMoney();
    } else {
        engine::Debug::LogError(where + "created before the MoneyManager; check-ins pay nothing");
    }
    if (!_moneyStack) engine::Debug::LogError(where + "no _moneyStack is set; check-ins pay nothing");
    PatientManager* patients = PatientManager::Instance();
    if (!patients) {
        engine::Debug::LogError(where + "created before the PatientManager; the reception does not open");
        return;
    }
    // The test keeps a reception that is already open from being unlocked a second time.
    if (!patients->UnlockedReception()) patients->UnlockReception();
}

void ReceptionDesk::PayMoney(engine::Transform* patient) {
    if (MoneyStack* stack = _moneyStack.get()) stack->ProduceMoney(_money, patient);
}

}  // namespace game
