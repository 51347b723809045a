/*
 * Keeps the progression as one number, opens the scene groups it has reached and animates a bar
 * and a text toward it. Points from the starting stack and from paid zones enter through
 * AddProgression, which sets the level, opens groups through UnlockCheck, stores the total and
 * starts the display. Start sends the stored total down the same path, so a restart opens the
 * reached groups again.
 */
#include "game/zones/ProgressionManager.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/player/PlayerManager.h"
#include "game/zones/UnlockTest.h"

namespace game {

using engine::PlayerPrefs;

void ProgressionManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_beginMoneyStack", _beginMoneyStack);
    v("_unlocks", _unlocks);
    v("_currentProgression", _currentProgression);
    v("_fill", _fill);
    v("_percentage", _percentage);
    v("_unlockTests", _unlockTests);
}

void ProgressionManager::Methods(engine::MethodTable& m) {
    m.Add("AddProgression", &ProgressionManager::AddProgression);
}

int ProgressionManager::LevelOf(int progression) {
    if (progression < 0) return -1;
    if (progression < 20) return 0;
    if (progression < 50) return 1;
    return 2;
}

void ProgressionManager::Start() {
    if (PlayerPrefs::HasKey(PROGRESSION_KEY)) {
        // AddProgression adds to the field, so this relies on the field still holding its default
        // 0: a stored 35 gives 0 + 35 = 35, level 1, and opens groups 0 and 1.
        AddProgression(PlayerPrefs::GetInt(PROGRESSION_KEY));
        if (PlayerManager* player = PlayerManager::Instance()) player->SetNextObject(nullptr);
    } else {
        // A new game starts one point below level 0, so nothing opens yet; the single point from
        // the starting stack makes 0 and opens group 0.
        _currentProgression = -1;
        Display(static_cast<float>(_currentProgression));
    }
    for (const auto& test : _unlockTests) {
        if (!test) continue;
        engine::GameObject* object = test->gameObject();
        // UnlockTest::Awake writes this key at its first run, so even a stored 0 means the object
        // has been awake before.
        if (PlayerPrefs::HasKey(object->name)) object->SetActive(true);
    }
}

void ProgressionManager::AddProgression(int value) {
    const int before = _currentProgression;
    _currentProgression += value;
    _progressLevel = LevelOf(_currentProgression);
    UnlockCheck(_progressLevel);
    PlayerPrefs::SetInt(PROGRESSION_KEY, _currentProgression);
    if (gameObject()->activeInHierarchy()) StartCoroutine(ShowProgression(before, _currentProgression));
}

void ProgressionManager::UnlockCheck(int level) {
    if (level < 0) return;
    if (engine::GameObject* begin = _beginMoneyStack.get()) begin->SetActive(false);
    // Counts from 0 so that a jump past a level, such as a restored 60, opens groups 0, 1 and 2 in
    // turn.
    for (int i = 0; i <= level; ++i) {
        if (i >= static_cast<int>(_unlocks.size())) {
            engine::Debug::LogError("ProgressionManager on '" + gameObject()->name +
                                    "': _unlocks has no group for level " + std::to_string(i) +
                                    "; nothing opens for it");
            break;
        }
        UnlockArray& group = _unlocks[static_cast<size_t>(i)];
        if (group.IsUnlocked) continue;
        for (const auto& member : group.Array)
            if (member) member->SetActive(true);
        group.IsUnlocked = true;
        if (!group.UnlockActions.empty()) group.UnlockActions.Invoke();
    }
}

std::vector<int> ProgressionManager::GroupsOpened() const {
    std::vector<int> opened;
    for (size_t i = 0; i < _unlocks.size(); ++i)
        if (_unlocks[i].IsUnlocked) opened.push_back(static_cast<int>(i));
    return opened;
}

// The bar and the text count up from the old value to the new one with a cubic ease-out.
engine::Routine ProgressionManager::ShowProgression(int from, int to) {
    // Converted before the loop: g++ 12 at -O2 computed the ease from the int parameters inside the
    // loop as if the eased factor were 0 (the display then never moved until the end).
    const float start = static_cast<float>(from);
    const float span = static_cast<float>(to - from);
    const float duration = DISPLAY_TIME;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float u = elapsed / duration;
        // Halfway, u = 0.5 gives a factor of 1 - 0.125 = 0.875, so a change from 0 to 40 already
        // shows 35.
        Display(start + span * (1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u)));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The loop ends without drawing u = 1, so the exact value is set here.
    Display(static_cast<float>(to));
}

void ProgressionManager::Display(float value) {
    if (engine::Image* fill = _fill.get()) fill->SetFillAmount(value / 100.0f);
    if (engine::Text* text = _percentage.get())
        text->SetText(std::to_string(engine::Mathf::RoundToInt(value)) + "/100");
}

}  // namespace game
