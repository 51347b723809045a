/*
 * Remembers an unlock across restarts as one number; FullUnlock only writes the mark, and the
 * scene changes when Awake next reads it.
 */
#include "game/zones/UnlockTest.h"

#include "engine/prefs/PlayerPrefs.h"

namespace game {

void UnlockTest::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_unlock", _unlock);
    v("_unlockZone", _unlockZone);
}

void UnlockTest::Methods(engine::MethodTable& m) { m.Add("FullUnlock", &UnlockTest::FullUnlock); }

void UnlockTest::Awake() {
    const std::string& key = gameObject()->name;
    if (!engine::PlayerPrefs::HasKey(key)) {
        // This 0 unlocks nothing, but ProgressionManager::Start activates the object once its key
        // exists.
        engine::PlayerPrefs::SetInt(key, 0);
        return;
    }
    if (engine::PlayerPrefs::GetInt(key) != 1) return;
    if (engine::GameObject* unlock = _unlock.get()) unlock->SetActive(true);
    if (engine::GameObject* zone = _unlockZone.get()) zone->SetActive(false);
}

void UnlockTest::FullUnlock() { engine::PlayerPrefs::SetInt(gameObject()->name, 1); }

}  // namespace game
