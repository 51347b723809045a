/*
 * Steps the engine's frame loop by hand with chosen frame times and checks the rates, listener
 * calls and on-screen text that follow. A frame of dt seconds counts as a rate of 1/dt, so the
 * times are picked to give exact values such as 4 or 8. The meter is used through static members,
 * so a test calls Init first and the fixture clears what a previous test left. Once the averaging
 * window is full, the average decides when listeners are told and replaces the current rate in the
 * first label. The last test drives the overlay without a meter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Overlay.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/view/Screen.h"
#include "util/wait/FrameHelper.h"

namespace {

using ::testing::ElementsAre;
using engine::Overlay;
using util::FrameHelper;

class FrameHelperTest : public ::testing::Test {
protected:
    // Clearing before each test as well as after it keeps out state left by tests that do not use
    // this fixture.
    void SetUp() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
        FrameHelper::RemoveallOnChangeFrameListeners();
        FrameHelper::Visible = false;
    }
    void TearDown() override {
        FrameHelper::RemoveallOnChangeFrameListeners();
        FrameHelper::Visible = false;
        engine::Screen::ResetToDefaults();
        engine::ResetRuntime();
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    // Counts every match by name, where Find returns one object, so a second meter would show up
    // as 2.
    static int MeterObjects() {
        int count = 0;
        for (engine::GameObject* object : engine::World::Get().SceneObjects())
            if (object->name == "[FrameHelper]") ++count;
        return count;
    }
};

TEST_F(FrameHelperTest, InitCreatesOneMeterKeptAcrossLoads) {
    FrameHelper::Init();
    // The second call asks for a window of 5 but has to reuse the object made by the first.
    FrameHelper::Init(true, 5);
    ASSERT_EQ(MeterObjects(), 1);
    engine::GameObject* meter = engine::GameObject::Find("[FrameHelper]");
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->keepAcrossLoads());
    EXPECT_NE(meter->GetComponent<FrameHelper::_Comp>(), nullptr);
}

TEST_F(FrameHelperTest, MeasuresTheRateMinimumAndMaximumOnTheUnscaledClock) {
    FrameHelper::Init();
    // Before the first frame the minimum is the largest float, so the first rate lowers it; Clear
    // below puts it at 300 instead.
    EXPECT_EQ(FrameHelper::MinFPS(), std::numeric_limits<float>::max());
    engine::Time::timeScale = 0.0f;  // the meter reads the unscaled frame time
    Frames(1, 0.25f);
    Frames(1, 0.125f);
    Frames(1, 0.5f);
    // The rates were 1/0.25 = 4, 1/0.125 = 8 and 1/0.5 = 2: the last is both current and lowest,
    // and the 8 stays as maximum.
    EXPECT_EQ(FrameHelper::FPS(), 2.0f);
    EXPECT_EQ(FrameHelper::MinFPS(), 2.0f);
    EXPECT_EQ(FrameHelper::MaxFPS(), 8.0f);
    EXPECT_FALSE(FrameHelper::ValidAvgFPS());
    FrameHelper::Clear();
    EXPECT_EQ(FrameHelper::FPS(), 0.0f);
    EXPECT_EQ(FrameHelper::MaxFPS(), 0.0f);
    EXPECT_EQ(FrameHelper::MinFPS(), 300.0f);
}

TEST_F(FrameHelperTest, AFrameThatTookNoTimeIsNotMeasured) {
    FrameHelper::Init();
    Frames(1, 0.25f);
    // A rate of 1/0 would be infinite and stick as the maximum, so this frame leaves the figures
    // at 4.
    Frames(1, 0.0f);
    EXPECT_EQ(FrameHelper::FPS(), 4.0f);
    EXPECT_EQ(FrameHelper::MaxFPS(), 4.0f);
}

TEST_F(FrameHelperTest, TheAverageBecomesValidAfterOneWindowAndStartsTheExtremesAfresh) {
    FrameHelper::Init(true, 8);
    std::vector<float> heard;
    FrameHelper::AddOnChangeFrameListener([&heard](float avg) { heard.push_back(avg); });
    // The sum is divided by the full window even while slots are empty, 7 * 4 / 8 = 3.5, so the
    // average reads too low until ValidAvgFPS is true.
    Frames(7, 0.25f);
    EXPECT_FALSE(FrameHelper::ValidAvgFPS());
    EXPECT_EQ(FrameHelper::AvgFPS(), 3.5f);  // 7 of 8 slots hold 4
    Frames(1, 0.25f);
    EXPECT_TRUE(FrameHelper::ValidAvgFPS());
    EXPECT_EQ(FrameHelper::AvgFPS(), 4.0f);
    EXPECT_EQ(FrameHelper::OldAvgFPS(), 4.0f);
    EXPECT_EQ(FrameHelper::MinFPS(), 300.0f);
    EXPECT_EQ(FrameHelper::MaxFPS(), 0.0f);
    // Filling the window sets the value that later changes are measured from; it is not itself
    // reported as a change.
    EXPECT_TRUE(heard.empty());

    Frames(1, 0.125f);  // one slot of 8: the average moves by half
    EXPECT_EQ(FrameHelper::AvgFPS(), 4.5f);
    EXPECT_TRUE(heard.empty());
    // Both extremes are 8 because they restarted when the window filled, so this is the one frame
    // they have seen.
    EXPECT_EQ(FrameHelper::MaxFPS(), 8.0f);
    EXPECT_EQ(FrameHelper::MinFPS(), 8.0f);
    Frames(1, 0.125f);  // a whole frame per second since last told
    EXPECT_THAT(heard, ElementsAre(5.0f));
    // The average goes to 5.5 and then 6. The first is half a frame from the reported 5 and stays
    // silent; the second is a whole one away.
    Frames(2, 0.125f);
    EXPECT_THAT(heard, ElementsAre(5.0f, 6.0f));
}

TEST_F(FrameHelperTest, ListenersAreGuardedAndRemovedByToken) {
    FrameHelper::Init(true, 1);
    int calls = 0;
    // Registered ahead of the counting listener, so the count also shows that an exception does
    // not stop the listeners after it.
    FrameHelper::AddOnChangeFrameListener([](float) { throw std::runtime_error("listener failed"); });
    const int counted = FrameHelper::AddOnChangeFrameListener([&calls](float) { ++calls; });
    Frames(1, 0.25f);  // the window of one is filled at once
    engine::LogCapture log;
    Frames(1, 0.125f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "listener failed"));
    FrameHelper::RemoveOnChangeFrameListener(counted);
    // The average drops from 8 to 4, enough to be told, so the unchanged count is due to the
    // removal.
    Frames(1, 0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameHelperTest, ANewMeterAfterAResetMeasuresFromScratch) {
    FrameHelper::Init();
    Frames(2, 0.125f);
    // The reset removes the meter object; the next Init must build another and drop the old
    // maximum of 8.
    engine::ResetRuntime();
    EXPECT_EQ(MeterObjects(), 0);
    FrameHelper::Init();
    EXPECT_EQ(MeterObjects(), 1);
    EXPECT_EQ(FrameHelper::MaxFPS(), 0.0f);
    Frames(1, 0.5f);
    EXPECT_EQ(FrameHelper::MaxFPS(), 2.0f);
}

// ---- on screen ----

TEST_F(FrameHelperTest, DrawsThreeLabelsOnlyWhileVisible) {
    FrameHelper::Init();
    Frames(1, 0.25f);
    EXPECT_TRUE(Overlay::Lines().empty());
    FrameHelper::Visible = true;
    // The new rate is also the minimum, while the 4 of the first frame remains the maximum.
    Frames(1, 4.0f);  // a quarter frame per second: halves round to even
    const auto& lines = Overlay::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "0.2 FPS");
    EXPECT_EQ(lines[1].text, "0.2 FPS (MIN)");
    EXPECT_EQ(lines[2].text, "4 FPS (MAX)");
    EXPECT_EQ(lines[0].color, engine::Color(0, 0, 0, 1));
    EXPECT_EQ(lines[1].color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(lines[2].color, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(lines[0].fontSize, 30);
    EXPECT_FLOAT_EQ(lines[0].area.x, 15);
    EXPECT_FLOAT_EQ(lines[0].area.y, 15);
    EXPECT_FLOAT_EQ(lines[0].area.width, 108);
    EXPECT_FLOAT_EQ(lines[0].area.height, 38.4f);
    // Offsets are shares of the screen height: 1920 * 0.0225 = 43.2 puts the second label at 58.2,
    // and twice that puts the third at 101.4.
    EXPECT_FLOAT_EQ(lines[1].area.y, 15 + 1920 * 0.0225f);
    EXPECT_FLOAT_EQ(lines[2].area.y, 15 + 1920 * 0.045f);
}

TEST_F(FrameHelperTest, TheAverageLineAndTheTopInset) {
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1080, 1800));
    FrameHelper::Init(true, 2);
    FrameHelper::Visible = true;
    // Two frames fill the window of 2, so the first label shows the average. The same fill
    // restarts the minimum, hence 300 below and not 4.
    Frames(2, 0.25f);
    const auto& lines = Overlay::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "4 FPS (AVG)");
    EXPECT_EQ(lines[1].text, "300 FPS (MIN)");
    EXPECT_EQ(lines[0].color, engine::Color(1, 0.92156863f, 0.015686275f, 1));
    // The safe area starts at 0 and is 1800 high, which leaves 120 above it; the first label sits
    // 15 below that, at 135.
    EXPECT_FLOAT_EQ(lines[0].area.y, 1920 - 0 - 1800 + 15);
}

// ---- the overlay itself ----

TEST(OverlayTest, LinesBelongToTheFrameTheyWereQueuedIn) {
    engine::ResetRuntime();
    Overlay::Text(1, 2, "hello", engine::Color::white);
    Overlay::Label(engine::Rect(0, 0, 10, 10), "boxed", engine::Color::red, 12);
    ASSERT_EQ(Overlay::Lines().size(), 2u);
    // Text takes a point, which is kept as a rectangle without size.
    EXPECT_EQ(Overlay::Lines()[0].area, engine::Rect(1, 2, 0, 0));
    EXPECT_EQ(Overlay::Lines()[1].fontSize, 12);
    engine::FrameLoop::Get().Step(0.1f);
    EXPECT_TRUE(Overlay::Lines().empty());
    Overlay::Text(0, 0, "again", engine::Color::white);
    // Starting a frame empties the queue even without a step of the loop.
    Overlay::BeginFrame();
    EXPECT_TRUE(Overlay::Lines().empty());
    engine::ResetRuntime();
}

}  // namespace
