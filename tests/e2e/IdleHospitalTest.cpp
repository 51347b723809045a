// The finished hospital left alone for hours of game time, at several frame times and seeds, with nobody
// at the joystick and with the bot playing, and after S was held (time 20x) for twenty minutes: every flow
// stays alive (patients admitted, fetched from the ambulance, treated and paying), no bed holds its patient
// for long, the healed patients get out instead of crowding at the exit (so the pools stop growing), the
// game's rules hold throughout and nothing is logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "tests/e2e/FlowWatch.h"
#include "tests/e2e/HospitalRun.h"
#include "tests/e2e/Invariants.h"

namespace e2e {
namespace {

struct IdleCase {
    int seed;
    int framesPerSecond;
    bool bot;            // the bot plays; otherwise nobody is at the joystick
    float minutes = 120.0f;
    float heldSMinutes = 0.0f;  // S is held (time 20x) for this much game time at the start
};

std::string CaseName(const IdleCase& c) {
    return std::string(c.bot ? "Bot" : "Idle") + "_Seed" + std::to_string(c.seed) + "_Fps" +
           std::to_string(c.framesPerSecond) + (c.heldSMinutes > 0.0f ? "_HeldS" : "");
}

void PrintTo(const IdleCase& c, std::ostream* out) {
    *out << CaseName(c) << " (" << c.minutes << " min, S held " << c.heldSMinutes << " min)";
}

class IdleHospital : public HospitalRun, public ::testing::WithParamInterface<IdleCase> {
protected:
    static constexpr float kCheckInterval = 0.1f;
};

TEST_P(IdleHospital, EveryFlowStaysAlive) {
    StoreFinishedHospital();
    const IdleCase c = GetParam();
    const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
    const float heldFor = 60.0f * c.heldSMinutes;
    // Time 20x runs each frame twenty times as long.
    const int frames = static_cast<int>(heldFor / (20.0f * dt) + (60.0f * c.minutes - heldFor) / dt + 0.5f);
    FlowWatch flows;
    Invariants invariants;
    engine::LogCapture log;
    bool holding = false;
    float played = 0.0f, nextCheck = 0.0f;
    Run({.frames = frames, .dt = dt, .seed = c.seed, .bot = c.bot}, [&](int frame) {
        const bool hold = engine::Time::time < heldFor;
        if (hold != holding) engine::Input::SetKeyState(engine::KeyCode::S, hold);
        holding = hold;
        played = engine::Time::time;
        // The rules are checked ten times a game second: with thousands of banknotes piling up on the stacks
        // a check in each of a million frames would cost more than the game.
        if (played >= nextCheck) {
            nextCheck = played + kCheckInterval;
            invariants.Check(frame);
        }
        flows.Observe();
        // A stalled hospital stays stalled: no need to play the rest.
        if (!flows.ok() || !invariants.ok()) engine::Application::Quit();
    });
    engine::Application::ClearQuitRequest();
    if (holding) engine::Input::SetKeyState(engine::KeyCode::S, false);
    EXPECT_TRUE(flows.ok()) << flows.failure();
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");
    EXPECT_GE(played, 60.0f * c.minutes - 1.0f) << "the whole time was played";
    std::printf("[ flows ] %s\n", flows.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(Finished, IdleHospital,
                         ::testing::Values(IdleCase{1, 20, false}, IdleCase{2, 20, false}, IdleCase{3, 20, false},
                                           IdleCase{1, 60, false}, IdleCase{2, 60, false}, IdleCase{1, 144, false},
                                           IdleCase{1, 20, true}, IdleCase{2, 60, true},
                                           IdleCase{2, 60, false, 30.0f, 20.0f}, IdleCase{3, 20, false, 30.0f, 20.0f},
                                           IdleCase{3, 60, true, 30.0f, 20.0f}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace e2e
