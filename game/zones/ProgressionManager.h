#pragma once
// The progression (stored under "Progression") and the groups of scene objects it opens by level:
// below 0 level -1, 0 to 19 level 0, 20 to 49 level 1, 50 and more level 2.
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/frame/Singleton.h"
#include "game/zones/UnlockArray.h"
#include "game/zones/UnlockTest.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {


class ProgressionManager final : public Singleton<ProgressionManager> {
    ENGINE_TYPE(ProgressionManager)
public:
    static constexpr const char* PROGRESSION_KEY = "Progression";
    static constexpr float DISPLAY_TIME = 0.25f;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Start() override;

    // Adds progression, opens the groups up to the new level, stores it.
    void AddProgression(int value);

    int CurrentProgression() const { return _currentProgression; }
    int ProgressLevel() const { return _progressLevel; }
    static int LevelOf(int progression);
    const std::vector<UnlockArray>& unlocks() const { return _unlocks; }
    // Indexes of the groups opened in this run.
    std::vector<int> GroupsOpened() const;

private:
    void UnlockCheck(int level);
    engine::Routine ShowProgression(int from, int to);
    void Display(float value);

    engine::Ref<engine::GameObject> _beginMoneyStack;
    std::vector<UnlockArray> _unlocks;
    int _progressLevel = -1;
    int _currentProgression = 0;
    engine::Ref<engine::Image> _fill;
    engine::Ref<engine::Text> _percentage;
    std::vector<engine::Ref<UnlockTest>> _unlockTests;
};

}  // namespace game
