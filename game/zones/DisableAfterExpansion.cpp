/*
 * Switches the referenced object off in Awake, and does nothing when no reference is set.
 */
#include "game/zones/DisableAfterExpansion.h"

namespace game {

void DisableAfterExpansion::Awake() {
    if (engine::GameObject* target = _toBeDisabled.get()) target->SetActive(false);
}

}  // namespace game
