/*
 * Claims the player manager's single guidance target in Start and gives it up in TurnOffArrow,
 * which can also be called by name through the method table.
 */
#include "game/presentation/IsNextObject.h"

#include "engine/core/Log.h"
#include "game/player/PlayerManager.h"

namespace game {

void IsNextObject::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_arrowControl", _arrowControl);
}

void IsNextObject::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("TurnOffArrow", &IsNextObject::TurnOffArrow);
}

void IsNextObject::Start() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) {
        engine::Debug::LogError("IsNextObject on '" + gameObject()->name +
                                "': no PlayerManager in the scene; the guidance target is not set");
        return;
    }
    // A target already done (a zone bought before its guide came up) is nothing left to point at.
    engine::Transform* target = _arrowControl.get();
    // activeInHierarchy also rejects a target under a hidden parent. Start runs once, so a target
    // hidden at this moment is not claimed later.
    if (target && target->gameObject()->activeInHierarchy()) player->SetNextObject(target);
}

void IsNextObject::TurnOffArrow() {
    PlayerManager* player = PlayerManager::Instance();
    if (player && player->ObjectToPointAt() == _arrowControl.get()) player->SetNextObject(nullptr);
    // Runs even without a player manager, so the guide goes away in any case.
    gameObject()->SetActive(false);
}

}  // namespace game
