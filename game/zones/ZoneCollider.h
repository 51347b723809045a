#pragma once
// A zone's presence detector: any collider entering its trigger sets the flag, any leaving clears it.
// The physics layers are what keep colliders other than the player's away from zone triggers.
#include "engine/scene/Component.h"

namespace game {

class ZoneCollider final : public engine::Component {
    ENGINE_TYPE(ZoneCollider)
public:
    bool IsPlayerHere() const { return _isPlayerHere; }
    void PlayerNotHere() { _isPlayerHere = false; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool _isPlayerHere = false;
};

}  // namespace game
