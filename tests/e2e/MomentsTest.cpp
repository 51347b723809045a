// The hospital's moments as the app watches them: the first joystick touch, levels reached, unlocks,
// over a fresh game played by the bot and a restart on the same data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameMoments.h"
#include "tests/e2e/HospitalRun.h"

namespace e2e {
namespace {

class Moments : public HospitalRun {
protected:
    std::vector<std::string> seen;
    // The sink is put in place before the first frame of each run (a run starts with an empty one).
    std::function<void(int)> Record() {
        return [this](int frame) {
            if (frame != 0) return;
            auto& sink = app::GameMoments::sink();
            sink.firstTap = [this] { seen.push_back("tap"); };
            sink.levelStart = [this](int stage) { seen.push_back("start " + std::to_string(stage)); };
            sink.levelComplete = [this](int stage) { seen.push_back("complete " + std::to_string(stage)); };
            sink.unlock = [this](const std::string& zone, int order) { seen.push_back("unlock " + std::to_string(order) + " " + zone); };
        };
    }
};

TEST_F(Moments, AFreshGameReportsItsTapLevelsAndUnlocksInOrderAndARestartNoOldUnlock) {
    const RunPlan plan{.frames = Frames(450.0f, RunPlan{.dt = 0.05f}), .dt = 0.05f};
    Run(plan, Record());
    ASSERT_FALSE(seen.empty());

    EXPECT_EQ(std::count(seen.begin(), seen.end(), "tap"), 1);
    const auto firstLevel = std::find_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("start", 0) == 0; });
    ASSERT_NE(firstLevel, seen.end());
    EXPECT_EQ(*firstLevel, "start 1");
    int unlocks = 0;
    bool completed = false;
    for (const std::string& s : seen) {
        if (s.rfind("unlock ", 0) == 0) {
            ++unlocks;
            EXPECT_EQ(s.rfind("unlock " + std::to_string(unlocks) + " ", 0), 0u) << s;
        }
        if (s == "complete 1") completed = true;
        if (s == "start 2") {
            EXPECT_TRUE(completed) << "level 2 started before level 1 was complete";
        }
    }
    EXPECT_GE(unlocks, 6);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "start 2"), seen.end()) << "seven and a half minutes reach the second level";
    EXPECT_LT(std::find(seen.begin(), seen.end(), "tap"), std::find_if(seen.begin(), seen.end(), [](const std::string& s) {
                  return s.rfind("unlock", 0) == 0;
              })) << "the first unlock needs the joystick";

    seen.clear();
    Run({.frames = 5, .bot = false}, Record());
    for (const std::string& s : seen) EXPECT_NE(s.rfind("unlock", 0), 0u) << "a paid zone reported again: " << s;
}

}  // namespace
}  // namespace e2e
