/*
 * Awake makes the switch once and does not retry, so _receptionZone must be set by then; otherwise
 * an error is logged and the zone stays unchanged.
 */
#include "game/hospital/UnlockReceptionAI.h"

#include "engine/core/Log.h"
#include "game/hospital/ReceptionZone.h"

namespace game {

void UnlockReceptionAI::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_receptionZone", _receptionZone);
}

void UnlockReceptionAI::Awake() {
    if (ReceptionZone* zone = _receptionZone.get()) {
        zone->UnlockReceptionAI();
    } else {
        engine::Debug::LogError("UnlockReceptionAI on '" + gameObject()->name + "': no _receptionZone is set");
    }
}

}  // namespace game
