#include "game/zones/ZoneCollider.h"

namespace game {

// Whatever collider it is: the physics layers decide who may reach a zone trigger.
void ZoneCollider::OnTriggerEnter(engine::Collider&) { _isPlayerHere = true; }
void ZoneCollider::OnTriggerExit(engine::Collider&) { _isPlayerHere = false; }

}  // namespace game
