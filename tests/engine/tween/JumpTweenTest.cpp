/*
 * Checks jump tweens, which carry a transform along an eased straight line while adding parabolic
 * hops to its height. Tween::Jump starts one and returns a handle, and the frame loop then
 * advances it by scaled time until it lands, completes and goes inactive. The tests step frames of
 * known length and compare positions with the formula worked out by hand. Others end, pause or
 * chain tweens through the handle, or take the target or the whole runtime away beneath them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Register.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

class JumpTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        // Comes after the reset and before any tween is made, so each test starts with the tween
        // types in place.
        RegisterTweenTypes();
        box = GameObject::Create("Box")->transform();
    }
    void TearDown() override { ResetRuntime(); }
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
    // The jump of the carried stack: 4 units along x, 2 high, one hop, one second, quadratic ease-out.
    Tween StandardJump() { return Tween::Jump(box, {4, 0, 0}, 2.0f, 1, 1.0f).SetEase(Ease::OutQuad); }

    // Owned by the runtime, so it dangles after a reset or once its object has been destroyed and
    // freed.
    Transform* box = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Easing shapes only the line, while the hop follows plain time. At frame 3, u is 0.3, so x is 4 *
// (1 - 0.49) = 2.04 and y is 8 * 0.3 * 0.7 = 1.68. The factor 8 is four times the jump power of 2,
// which puts the top of 2 at u = 0.5.
TEST_F(JumpTweenTest, FollowsTheEasedLineAndOneParabolaFrameByFrame) {
    int completions = 0;
    Tween tween = StandardJump().OnComplete([&] { ++completions; });
    ExpectNear(box->position(), {0, 0, 0});
    for (int frame = 1; frame <= 9; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        const float u = frame / 10.0f;
        ExpectNear(box->position(), {4 * (1 - (1 - u) * (1 - u)), 8 * u * (1 - u), 0});
        EXPECT_TRUE(tween.IsActive());
        EXPECT_TRUE(tween.IsPlaying());
    }
    EXPECT_EQ(completions, 0);
    Frames(1);
    // Compared exactly, unlike the frames before: the last frame must put the box on the end point
    // itself, with no rounding left over.
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(completions, 1);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
}

TEST_F(JumpTweenTest, PeaksAtJumpPowerHalfwayThroughOneJump) {
    // The handle is dropped at once, and the tween runs on without it.
    StandardJump();
    Frames(5);
    // Halfway: the ease-out line has covered three quarters, and the hop is at its top.
    ExpectNear(box->position(), {3, 2, 0});
}

TEST_F(JumpTweenTest, SeveralJumpsAndADifferentEndHeight) {
    box->SetPosition({0, 1, 0});
    // The height is the line from 1 to 3 plus the hop, and two jumps in one second give each hop
    // half a second. At 0.25 s the line is at (0.5, 1.5, 0.5) and the first hop adds its full 1.
    // At 0.5 s the hop adds nothing, which leaves (1, 2, 1).
    Tween::Jump(box, {2, 3, 2}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    struct Step {
        // Frames to run since the previous step, not since the start.
        int frames;
        Vector3 expected;
    };
    // Frames of 0.125 s: quarter points are the tops of the hops and the landing between them.
    const Step steps[] = {{2, {0.5f, 1.5f + 1, 0.5f}}, {2, {1, 2, 1}}, {2, {1.5f, 2.5f + 1, 1.5f}}, {2, {2, 3, 2}}};
    for (const Step& s : steps) {
        Frames(s.frames, 0.125f);
        ExpectNear(box->position(), s.expected);
    }
}

TEST_F(JumpTweenTest, KillWithoutCompletingLeavesTheTransformWhereItIs) {
    int completions = 0;
    Tween tween = StandardJump().OnComplete([&] { ++completions; });
    Frames(3);
    const Vector3 there = box->position();
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    // Long enough for the jump to have finished had it still been running, so a tween that was
    // merely hidden from its handle would show up here.
    Frames(10);
    EXPECT_EQ(box->position(), there);
    EXPECT_EQ(completions, 0);
    tween.Kill();  // a second kill is harmless
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(JumpTweenTest, KillWithCompletingLandsAndReports) {
    int completions = 0;
    Tween tween = StandardJump().OnComplete([&] { ++completions; });
    Frames(2);
    // Completing moves the box to the end and runs the callback inside this call, without waiting
    // for a frame. The second kill finds a finished tween and must not report again.
    tween.Kill(true);
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    EXPECT_EQ(completions, 1);
}

TEST_F(JumpTweenTest, DestroyedTargetStopsTheTweenQuietly) {
    LogCapture log;
    int completions = 0;
    Tween tween = StandardJump().OnComplete([&] { ++completions; });
    Frames(2);
    Object::Destroy(box->gameObject());
    // The handle goes inactive with the Destroy call, before any frame frees the object. From here
    // on box must not be used.
    EXPECT_FALSE(tween.IsActive());
    Frames(12);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0u);
    // Completing a tween whose target is gone must neither move anything nor report a completion.
    tween.Kill(true);
    EXPECT_EQ(completions, 0);
}

TEST_F(JumpTweenTest, RunsOnTheScaledClock) {
    StandardJump();
    // Set after the jump was made, so the scale has to be read as the tween advances. Ten frames
    // of 0.1 s at half speed make 0.5 s, the top of the hop, and a scale of 0 then holds it there.
    Time::timeScale = 0.5f;
    Frames(10);
    ExpectNear(box->position(), {3, 2, 0});
    Time::timeScale = 0.0f;
    Frames(10);
    ExpectNear(box->position(), {3, 2, 0});
}

TEST_F(JumpTweenTest, PauseHoldsAndPlayResumes) {
    Tween tween = StandardJump();
    Frames(2);
    tween.Pause();
    const Vector3 there = box->position();
    Frames(5);
    EXPECT_EQ(box->position(), there);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    // Two frames before the pause and seven after make 0.9 s, so the tween is still active. The
    // next frame completes the second, which shows that the five paused frames did not count.
    Frames(7);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
}

TEST_F(JumpTweenTest, SnappingKeepsWholeUnits) {
    Tween tween = Tween::Jump(box, {4, 0, 0}, 2.0f, 1, 1.0f, true).SetEase(Ease::OutQuad);
    // The checks run after every frame up to the landing. A value equals its own rounding only
    // when it is whole, so any fraction along the way fails.
    while (tween.IsActive()) {
        Frames(1);
        const Vector3 p = box->position();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
}

TEST_F(JumpTweenTest, ZeroDurationLandsInTheNextFrame) {
    Tween tween = Tween::Jump(box, {1, 0, 1}, 3.0f, 1, 0.0f);
    // Even with no time to run, the jump does not land inside the call that makes it, so the
    // caller can still attach an ease or a callback.
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(box->position(), Vector3(1, 0, 1));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(JumpTweenTest, BadArgumentsAreLoggedAndGiveAnEmptyHandle) {
    struct Case {
        const char* what;
        Transform* target;
        Vector3 end;
        int jumps;
        float duration;
        const char* message;
    };
    const Case cases[] = {
        {"no target", nullptr, {1, 0, 0}, 1, 1.0f, "no target"},
        {"no jumps", box, {1, 0, 0}, 0, 1.0f, "number of jumps"},
        {"negative duration", box, {1, 0, 0}, 1, -1.0f, "duration"},
        {"NaN duration", box, {1, 0, 0}, 1, NAN, "duration"},
        {"NaN end", box, {NAN, 0, 0}, 1, 1.0f, "end position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, so an error logged by one case cannot satisfy the check of
        // another.
        LogCapture log;
        Tween tween = Tween::Jump(c.target, c.end, 1.0f, c.jumps, c.duration);
        EXPECT_TRUE(log.Contains(LogType::Error, c.message));
        EXPECT_FALSE(tween.IsActive());
        // Callers chain these calls without looking at the result first, so they have to work on
        // an empty handle too.
        tween.SetEase(Ease::InQuad).OnComplete([] {}).Kill(true);
    }
    // Shows that no rejected jump runs on behind its empty handle, since four of the five cases
    // name the box as target.
    Frames(3);
    EXPECT_EQ(box->position(), Vector3(0, 0, 0));
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0.0f);
}

TEST_F(JumpTweenTest, FailingCallbackIsLoggedAndOthersCarryOn) {
    LogCapture log;
    GameObject* other = GameObject::Create("Other");
    StandardJump().OnComplete([] { throw std::runtime_error("callback broke"); });
    Tween::Jump(other->transform(), {0, 0, 8}, 1.0f, 1, 2.0f).SetEase(Ease::Linear);
    // The first jump ends and throws in frame 10, and five more frames follow. After 1.5 of 2 s
    // the other box has covered three quarters of its 8 units, z = 6, and its height is 4 * 0.75 *
    // 0.25 = 0.75.
    Frames(15);
    EXPECT_TRUE(log.Contains(LogType::Exception, "callback broke"));
    ExpectNear(other->transform()->position(), {0, 0.75f, 6});  // three quarters through its hop
}

TEST_F(JumpTweenTest, CompletionCanChainTheNextJump) {
    // Captured by reference and filled in by the callback, so it has to outlive the first jump.
    Tween second;
    StandardJump().OnComplete([&] { second = Tween::Jump(box, {4, 0, 4}, 1.0f, 1, 0.5f).SetEase(Ease::Linear); });
    Frames(10);
    EXPECT_TRUE(second.IsActive());
    // The second jump was made during the tenth frame and has not moved the box yet. It gets its
    // full 0.5 s from the five frames that follow.
    EXPECT_EQ(box->position(), Vector3(4, 0, 0));
    Frames(5);
    EXPECT_EQ(box->position(), Vector3(4, 0, 4));
    EXPECT_FALSE(second.IsActive());
}

// A tween made in the middle of a frame runs from the next frame on, for its full duration.
class JumpOnFirstUpdate : public Component {
    ENGINE_TYPE(JumpOnFirstUpdate)
public:
    Tween tween;
    void Update() override {
        // A jump power of 0 leaves a plain line upwards, so the height alone shows how much time
        // the tween has had.
        if (!started) tween = Tween::Jump(transform(), {0, 5, 0}, 0.0f, 1, 1.0f).SetEase(Ease::Linear);
        started = true;
    }
    bool started = false;
};

TEST_F(JumpTweenTest, MadeDuringAFrameStartsWithTheNextOne) {
    auto* jumper = box->gameObject()->AddComponent<JumpOnFirstUpdate>();
    Frames(1);
    ASSERT_TRUE(jumper->tween.IsActive());
    EXPECT_EQ(box->position(), Vector3(0, 0, 0));
    // The frame that made the tween gives it no time. Nine more make 0.9 s, hence 4.5 of 5 units,
    // and it lands in the tenth.
    Frames(9);
    ExpectNear(box->position(), {0, 4.5f, 0});
    EXPECT_TRUE(jumper->tween.IsActive());
    Frames(1);
    EXPECT_FALSE(jumper->tween.IsActive());
    EXPECT_EQ(box->position(), Vector3(0, 5, 0));
}

TEST_F(JumpTweenTest, SurvivesARuntimeReset) {
    Tween old = StandardJump();
    Frames(2);
    // Destroys the box as well, so the test goes on with a new object. The old handle can still be
    // asked and reads inactive. The tween types are not registered a second time, and the new jump
    // must run all the same.
    ResetRuntime();
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Transform* fresh = GameObject::Create("Fresh")->transform();
    Tween::Jump(fresh, {0, 0, 2}, 1.0f, 1, 0.5f).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_EQ(fresh->position(), Vector3(0, 0, 2));
}

}  // namespace
}  // namespace engine
