/*
 * Ties a zone to one MoneyStack, which ProcessZone asks for banknotes at each call.
 */
#include "game/zones/MoneyZone.h"

#include "engine/core/Log.h"
#include "game/zones/MoneyStack.h"

namespace game {

void MoneyZone::Fields(engine::FieldVisitor& v) {
    Zone::Fields(v);
    v("_moneyStack", _moneyStack);
}

void MoneyZone::Awake() {
    Zone::Awake();
    if (!_moneyStack)
        engine::Debug::LogError("MoneyZone on '" + gameObject()->name +
                                "': no _moneyStack is set; it hands over nothing");
}

void MoneyZone::ProcessZone() {
    // Repeated calls are harmless on an empty stack, which returns at once.
    if (MoneyStack* stack = _moneyStack.get()) stack->PlayerTakesMoney();
}

}  // namespace game
