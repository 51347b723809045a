#include "app/GameMoments.h"

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/UnlockZone.h"

namespace app {

namespace {
// A zone's place in the scene: names repeat (every ward has its "Bed1"), paths do not.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::Transform* t = object.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}
}  // namespace

MomentSink& GameMoments::sink() {
    static MomentSink sink;
    return sink;
}

void GameMoments::WatchLoadedScenes() {
    engine::SceneManager::AddSceneLoadedHandler([](const engine::SceneInfo&) {
        if (!engine::World::Get().FindObjectOfType<game::ProgressionManager>(true)) return;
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
    if (stage_ > 0 && sink().levelComplete)
        for (int done = stage_; done < stage; ++done) sink().levelComplete(done);
    if (sink().levelStart) sink().levelStart(stage);
    stage_ = stage;
}

void GameMoments::LookAtTheUnlocks() {
    const auto zones = engine::World::Get().FindObjectsOfType<game::UnlockZone>(true);
    for (game::UnlockZone* zone : zones) {
        const bool paid = zone->IsPaid();
        auto [it, first] = paid_.emplace(PathOf(*zone->gameObject()), paid);
        const bool wasPaid = it->second;
        it->second = paid;
        if (first || wasPaid || !paid || !sink().unlock) continue;
        // Every unlock of the game so far, this run's and the earlier ones: a paid zone's stored
        // remainder ("<zone>neededLeft") is 0.
        int order = 0;
        for (const game::UnlockZone* other : zones)
            order += engine::PlayerPrefs::HasKey(other->nameKey() + "neededLeft") &&
                     engine::PlayerPrefs::GetInt(other->nameKey() + "neededLeft") == 0;
        sink().unlock(zone->nameKey(), order);
    }
}

}  // namespace app
