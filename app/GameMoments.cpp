/*
 * Polls the running scene once a frame and turns changes in its state into calls on one
 * process-wide set of callbacks. A scene-loaded handler adds the watching component, which then
 * compares joystick, progression level and zones with what it remembered from the frame before.
 * The callbacks may be empty, so each is tested before it is called.
 */
#include "app/GameMoments.h"

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/UnlockZone.h"

namespace app {


MomentSink& GameMoments::sink() {
    static MomentSink sink;
    return sink;
}

void GameMoments::WatchLoadedScenes() {
    engine::SceneManager::AddSceneLoadedHandler([](const engine::SceneInfo&) {
        if (!engine::World::Get().FindObjectOfType<game::ProgressionManager>(true)) return;
        // A watcher that is still alive is kept, so a further scene load does not add a second one
        // that would report everything twice.
        if (engine::World::Get().FindObjectOfType<GameMoments>(true)) return;
        engine::GameObject::Create("GameMoments")->AddComponent<GameMoments>();
    });
}

void GameMoments::Update() {
    if (!tapped_ && engine::Input::joystickDirection().sqrMagnitude() > 0.0f) {
        tapped_ = true;
        if (sink().firstTap) sink().firstTap();
    }
    LookAtTheLevel();
    LookAtTheUnlocks();
}

void GameMoments::LookAtTheLevel() {
    const game::ProgressionManager* progression = game::ProgressionManager::Instance();
    if (!progression || progression->ProgressLevel() < 0) return;
    const int stage = progression->ProgressLevel() + 1;
    if (stage == stage_) return;
    // A jump over several levels completes each one passed: from stage 1 to stage 4 it reports 1,
    // 2 and 3 complete, then 4 started. On the first look stage_ is 0, so just the start is
    // reported.
    if (stage_ > 0 && sink().levelComplete)
        for (int done = stage_; done < stage; ++done) sink().levelComplete(done);
    if (sink().levelStart) sink().levelStart(stage);
    stage_ = stage;
}

void GameMoments::LookAtTheUnlocks() {
    // The zones are found once: scanning the whole scene every frame cost more than the game's frame.
    if (!zonesFound_) {
        zonesFound_ = true;
        for (game::UnlockZone* zone : engine::World::Get().FindObjectsOfType<game::UnlockZone>(true))
            zones_.push_back({zone, zone->IsPaid()});
    }
    for (WatchedZone& watched : zones_) {
        const game::UnlockZone* zone = watched.zone.get();
        if (!zone) continue;
        const bool paid = zone->IsPaid();
        const bool wasPaid = watched.paid;
        // Stored before the sink is tested, so an unlock that happens with no listener is dropped
        // and not reported later.
        watched.paid = paid;
        if (wasPaid || !paid || !sink().unlock) continue;
        // Every unlock of the game so far, this run's and the earlier ones: a paid zone's stored
        // remainder ("<zone>neededLeft") is 0.
        int order = 0;
        for (const WatchedZone& other : zones_)
            if (other.zone)
                order += engine::PlayerPrefs::HasKey(other.zone->nameKey() + "neededLeft") &&
                         engine::PlayerPrefs::GetInt(other.zone->nameKey() + "neededLeft") == 0;
        sink().unlock(zone->nameKey(), order);
    }
}

}  // namespace app
