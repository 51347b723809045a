/*
 * Steps tweens through simulated frames and checks the values and events they report. A tween's
 * first frame reports `from` with no time gone; later frames add their own time, at most 0.05 s
 * each, until `to` is reported and onComplete runs. KTween::Update uses the callback itself as the
 * id, so the same callback reaches the same tween again. The queue is static and shared by the
 * tests, hence the clearing around each one.
 */
#include <stdexcept>

#include "kit/tween/KTween.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

class KTweenTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        KTween::Clear();
    }
    void TearDown() override {
        // Clears while the fixture still exists, because tweens left over hold lambdas that write
        // into its vectors.
        KTween::Clear();
        KitTest::TearDown();
    }
    std::vector<float> values;
    std::vector<std::string> events;
    // Kept as one object since each wrapping of a lambda gets a new identity; Kill and a second
    // Update find the tween only through this callable or its copies.
    Callable<void(float)> onUpdate = [this](float v) { values.push_back(v); };
};

TEST_F(KTweenTest, TheDefaultsRunFromZeroToOneOverThreeTenthsOfASecond) {
    auto tween = KTween::Update(onUpdate);
    tween->onComplete = [this] { events.push_back("complete"); };
    Frames(12, 1.0f / 32.0f);  // exact frame times: 0.3 s is passed in the tenth frame after the first
    ASSERT_EQ(values.size(), 11u);
    EXPECT_EQ(values.front(), 0.0f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_FLOAT_EQ(values[1], (1.0f / 32.0f) / 0.3f);
    EXPECT_THAT(events, ElementsAre("complete"));
}

TEST_F(KTweenTest, ADurationOfZeroReportsFromThenToAndCompletes) {
    auto tween = KTween::Update(onUpdate, 0.0f, 5.0f, 9.0f);
    tween->onComplete = [this] { events.push_back("complete"); };
    Frames(4);
    EXPECT_THAT(values, ElementsAre(5.0f, 9.0f));
    EXPECT_THAT(events, ElementsAre("complete"));
}

TEST_F(KTweenTest, ADelayedTweenStartsInTheFrameItsRemainingDelayFallsBelowTheFrameTime) {
    auto tween = KTween::Update(onUpdate, 1.0f);
    tween->delay = 1.0f;
    Frames(64, 1.0f / 64.0f);  // the delay is worn down to exactly 0
    EXPECT_TRUE(values.empty());
    // In frame 64 the remaining delay equals the frame time, which is not below it, so it drops to
    // 0 without a start. Now 0 is below 1/64 and the tween starts.
    Frames(1, 1.0f / 64.0f);
    EXPECT_THAT(values, ElementsAre(0.0f));  // the first frame reports `from`, with no carried-over time
}

TEST_F(KTweenTest, ALongFrameAdvancesARunningTweenByOnlyFiftyMilliseconds) {
    KTween::Update(onUpdate, 1.0f);
    Frames(2, 0.5f);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[1], 0.05f);
}

TEST_F(KTweenTest, StartRunsOnceBeforeTheFirstValue) {
    auto tween = KTween::Update(onUpdate, 0.1f);
    tween->onStart = [this] { events.push_back("start:" + std::to_string(values.size())); };
    Frames(10);
    EXPECT_THAT(events, ElementsAre("start:0"));
    EXPECT_EQ(values.front(), 0.0f);
}

TEST_F(KTweenTest, KillBetweenFramesStopsWithoutCompleting) {
    auto tween = KTween::Update(onUpdate, 1.0f);
    tween->onComplete = [this] { events.push_back("complete"); };
    Frames(3);
    KTween::Kill(onUpdate);
    Frames(3);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tween->status, KTween::Status::Die);
    EXPECT_EQ(KTween::Get(KId(onUpdate), false), nullptr);
}

TEST_F(KTweenTest, KillInsideTheLastUpdateStillCompletes) {
    // Declared before the assignment so that the lambda can capture its own callable and kill by
    // that identity.
    Callable<void(float)> killer;
    killer = [&](float v) {
        values.push_back(v);
        if (v == 1.0f) KTween::Kill(killer);
    };
    auto tween = KTween::Update(killer, 0.0f);
    tween->onComplete = [this] { events.push_back("complete"); };
    Frames(3);
    EXPECT_THAT(values, ElementsAre(0.0f, 1.0f));
    EXPECT_THAT(events, ElementsAre("complete"));
}

TEST_F(KTweenTest, UpdatingAgainWithTheSameCallbackChangesTheRunningTweenInPlace) {
    auto first = KTween::Update(onUpdate, 1.0f, 0.0f, 1.0f);
    Frames(1, 0.05f);
    Frames(1, 0.05f);
    // The new duration and range apply at once but tweenTime stays at 0.05 s. The next frame makes
    // it 0.1 s, and 10 * 0.1 / 2 gives 0.5.
    auto second = KTween::Update(onUpdate, 2.0f, 0.0f, 10.0f);
    EXPECT_EQ(first, second);
    EXPECT_FLOAT_EQ(second->tweenTime, 0.05f);
    EXPECT_EQ(second->status, KTween::Status::Update);
    Frames(1, 0.05f);
    EXPECT_FLOAT_EQ(values.back(), 10.0f * 0.1f / 2.0f);
    EXPECT_EQ(KTween::QueueLength(), 1u);
}

TEST_F(KTweenTest, GetFindsOrMakesTweensByAnyId) {
    // False asks for a lookup only; without it a missing tween is made and queued under the id.
    EXPECT_EQ(KTween::Get("fade", false), nullptr);
    auto tween = KTween::Get("fade");
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->status, KTween::Status::New);
    EXPECT_EQ(KTween::Get("fade"), tween);
    tween->onUpdate = onUpdate;
    tween->duration = 0.0f;
    tween->from = 3.0f;
    tween->to = 4.0f;
    Frames(2);
    EXPECT_THAT(values, ElementsAre(3.0f, 4.0f));
}

float Square(float from, float to, float progress) { return from + (to - from) * progress * progress; }

TEST_F(KTweenTest, ACustomEaseShapesTheValues) {
    auto tween = KTween::Update(onUpdate, 0.5f, 0.0f, 100.0f);
    tween->ease = &Square;
    Frames(1, 0.05f);
    // The first frame spent no time, so these five give 0.25 s of 0.5 s. Progress 0.5 squared is
    // 0.25, a quarter of the way to 100.
    Frames(5, 0.05f);
    EXPECT_NEAR(values.back(), 100.0f * 0.25f, 1e-3f);
    EXPECT_EQ(KTween::Ease::Linear(2.0f, 4.0f, 1.5f), 5.0f);  // not clamped
}

TEST_F(KTweenTest, AFailingCallbackEndsThePassAndTheOthersRunNextFrame) {
    const Callable<void(float)> bad = [](float) { throw std::runtime_error("bar broke"); };
    KTween::Update(bad, 1.0f);
    KTween::Update(onUpdate, 1.0f);
    Frames(1);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "bar broke"));
    KTween::Kill(bad);
    // With the failing tween killed, the pass gets through to the second one, whose first frame
    // still lies ahead, so it reports `from`.
    Frames(1);
    EXPECT_THAT(values, ElementsAre(0.0f));
}

TEST_F(KTweenTest, DeadTweensAreSweptAndTheQueueCompacted) {
    std::vector<Callable<void(float)>> callbacks;
    for (int i = 0; i < 4; ++i) {
        // A new callable each round gives four ids; one shared callable would update a single
        // tween in place.
        callbacks.emplace_back([](float) {});
        KTween::Update(callbacks.back(), 0.0f);
    }
    Frames(2);  // all complete in the second frame
    Frames(1);  // swept
    EXPECT_EQ(KTween::QueueLength(), 0u);
}

TEST_F(KTweenTest, ClearingFromInsideAPassStopsEveryTweenSafely) {
    // The clearing happens in the first pass, while the second tween is still waiting for its
    // turn, so that one reports no value.
    KTween::Update([](float) { KTween::Clear(); }, 1.0f);
    KTween::Update(onUpdate, 1.0f);
    Frames(3);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(KTween::QueueLength(), 0u);
}

TEST_F(KTweenTest, AnAbsentCallbackMakesNoTween) {
    EXPECT_EQ(KTween::Update(Callable<void(float)>()), nullptr);
    EXPECT_EQ(KTween::QueueLength(), 0u);
    EXPECT_THAT(Warnings(), ElementsAre("KTween: onUpdate should not be null!"));
}

}  // namespace
}  // namespace kit::test
