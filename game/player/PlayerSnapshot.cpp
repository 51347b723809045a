/*
 * Builds the "player" section of the engine's snapshot from PlayerManager and its player. The
 * section function is registered as a callback and reads the state when called, changing nothing.
 */
#include "engine/host/Snapshot.h"
#include "engine/scene/GameObject.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/Register.h"

namespace game {

namespace {
nlohmann::json PlayerSection() {
    const PlayerManager* manager = PlayerManager::Instance();
    // Without a manager the whole section is null; without a player only the position is, while
    // the zone flag reads false and the timer 0.
    if (!manager) return nullptr;
    const PlayerControl* player = manager->Player();
    nlohmann::json position = nullptr;
    if (player) {
        const engine::Vector3 p = player->transform()->position();
        position = {p.x, p.y, p.z};
    }
    const engine::Transform* target = manager->ObjectToPointAt();
    return {
        {"money", manager->TotalMoney()},
        {"position", position},
        {"canActivateZone", player ? player->CanActivateZone() : false},
        {"canControl", manager->CanControl()},
        {"standTimer", player ? player->standTimer() : 0.0f},
        {"guidanceTarget", target ? nlohmann::json(target->gameObject()->name) : nlohmann::json(nullptr)},
    };
}
}  // namespace

void RegisterPlayerSnapshot() { engine::Snapshot::RegisterSection("player", PlayerSection); }

}  // namespace game
