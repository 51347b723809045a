#pragma once
// The hospital's moments as the app reports them, watched from outside the game (the game never
// includes the shell): the first touch of the joystick, each progression level reached, each unlock
// zone paid. A GameMoments component rides along in the hospital scene and looks once a frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {
class UnlockZone;
}

namespace app {

struct MomentSink {
    std::function<void()> firstTap;
    // Stages count from 1: progression level 0 is stage 1.
    std::function<void(int stage)> levelStart;
    std::function<void(int stage)> levelComplete;
    // `zone` is the zone's stored name ("Unlock_Reception"); `order` counts every unlock of the game so
    // far (1 for the first one ever paid).
    std::function<void(const std::string& zone, int order)> unlock;
};

class GameMoments final : public engine::Component {
    ENGINE_TYPE(GameMoments)
public:
    static MomentSink& sink();
    // Puts a watcher into every scene that has a progression (the hospital) when it loads.
    static void WatchLoadedScenes();

    void Update() override;

private:
    void LookAtTheLevel();
    void LookAtTheUnlocks();

    bool tapped_ = false;
    int stage_ = 0;                 // 0: not seen yet
    // Each unlock zone with whether it was paid when last looked at. Only a change to paid is an
    // unlock: a zone first seen paid was paid in an earlier run, or has not read its stored state yet.
    struct WatchedZone {
        engine::Ref<game::UnlockZone> zone;
        bool paid = false;
    };
    bool zonesFound_ = false;
    std::vector<WatchedZone> zones_;
};

}  // namespace app
