/*
 * Steps animators through frames of fixed length and checks the normalized time, current state,
 * transition and root motion that each evaluation leaves behind. The tests build an animator from
 * inline controller JSON, give it commands such as Play, CrossFade or SetTrigger, run frames, then
 * read the state info back. A state is entered at time 0 and first advances in the following
 * frame, which is why many frame counts are written as 1 + n. Expected values follow from that: n
 * frames times dt, divided by the state's length. Time::timeScale is shared by the whole process,
 * so the test that changes it also puts it back.
 */
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Time.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

// Idle loops; "getOnBed" leads to a non-looping GetOnBed state of the given length.
std::string GetOnBedController(float length, bool loop = false) {
    // Names no default state, so playback begins in Idle, the first one listed. Nothing leads to
    // Fast, so a test reaches it only through Play. std::to_string writes six decimals, so 1.2f
    // becomes 1.200000, which is valid JSON.
    return R"({"parameters": [{"name": "getOnBed", "type": "trigger"}, {"name": "mult", "type": "float", "default": 1}],
      "layers": [{"states": [
        {"name": "Idle", "length": 1, "loop": true,
         "transitions": [{"to": "GetOnBed", "conditions": [{"parameter": "getOnBed", "mode": "if"}]}]},
        {"name": "GetOnBed", "length": )" +
           std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") + R"(},
        {"name": "Fast", "length": 1, "speed": 2, "speedParameter": "mult"}]}]})";
}

// Both values are in seconds: the length of the GetOnBed state and the length of one frame.
struct ThreeQuarterCase {
    float length;
    float dt;
};

// Joins the animation fixture with gtest's parameter interface, so each case gets the same set-up
// as the plain AnimTest tests.
class ThreeQuarterTime : public AnimTest, public ::testing::WithParamInterface<ThreeQuarterCase> {};

// A patient finishes getting into bed when its state reaches 75 %: frame by frame, that happens in the
// first evaluation at which 0.75 * length seconds have passed in the state, not a frame earlier or later.
TEST_P(ThreeQuarterTime, AStateReachesThreeQuartersAfterThreeQuartersOfItsLength) {
    const auto [length, dt] = GetParam();
    Animator* animator = MakeAnimator(GetOnBedController(length));
    auto* patient = animator->gameObject()->AddComponent<UpdateHook>();
    int frame = 0;
    int finishedAt = -1;
    bool gettingOnBed = false;
    // The hook shares frame with the loop below through its reference capture. It runs before the
    // animator is evaluated in the same step, so the time it reads is the one left by the previous
    // frame.
    patient->onUpdate = [&] {
        // The trigger is set from inside Update, not before the step, to show that the evaluation
        // later in that frame already sees it.
        if (frame == 1) {
            animator->SetTrigger("getOnBed");
            gettingOnBed = true;
        } else if (gettingOnBed && animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 0.75f) {
            // Clearing the flag makes this a one-time record, so later frames past 75 % cannot
            // overwrite finishedAt.
            gettingOnBed = false;
            finishedAt = frame;
        }
    };
    int reachedAt = -1;
    // The upper bound ends the test if the state never gets there. When the state does, frame is
    // incremented once more before the condition stops the loop, so it is already reachedAt + 1
    // afterwards.
    for (frame = 1; frame < 2000 && reachedAt < 0; ++frame) {
        FrameLoop::Get().Step(dt);
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        if (frame == 1) {
            // Asserted rather than expected, because the counting below is meaningless unless the
            // state was entered in frame 1.
            ASSERT_TRUE(info.IsName("GetOnBed")) << "the trigger set in Update is taken in the same frame";
            EXPECT_EQ(info.normalizedTime, 0.0f);
        }
        if (info.IsName("GetOnBed") && info.normalizedTime >= 0.75f) reachedAt = frame;
    }
    // The state entered in frame 1 and advanced by dt in each later frame.
    int expectedFrames = 0;
    while (expectedFrames * static_cast<double>(dt) < 0.75 * length) ++expectedFrames;
    // One is subtracted for the entry frame, which adds no time. With a length of 2 s at 1/64 s
    // per frame, 1.5 s take 96 frames, so reachedAt is 97. With 1.2 s at 1/32 s, 0.9 s are 28.8
    // frames, so the 29th advance is the first to reach it.
    EXPECT_EQ(reachedAt - 1, expectedFrames);
    // Runs the hook once more with frame at reachedAt + 1, the first Update that can see the time
    // found by the loop.
    FrameLoop::Get().Step(dt);
    EXPECT_EQ(finishedAt, reachedAt + 1) << "game code reading it in Update sees it the next frame";
}

// The cases mix frame lengths that are exact in binary, 1/64 and 1/32, with ones that are not,
// such as 1/60, 0.02 and 0.1, where the summed time is subject to rounding.
INSTANTIATE_TEST_SUITE_P(Cases, ThreeQuarterTime,
                         ::testing::Values(ThreeQuarterCase{2.0f, 1.0f / 64}, ThreeQuarterCase{1.2f, 1.0f / 32},
                                           ThreeQuarterCase{0.8f, 1.0f / 60}, ThreeQuarterCase{1.5f, 0.02f},
                                           ThreeQuarterCase{0.5f, 0.1f}),
                         [](const auto& info) {  // "1_dot_2s_at_32fps"
                             // gtest allows only letters, digits and underscores here, so the
                             // length is spelled out. The frame rate is rounded because 1 / 0.02f
                             // need not come out as exactly 50.
                             return tests::Spelled(info.param.length) + "s_at_" +
                                    std::to_string(std::lround(1.0f / info.param.dt)) + "fps";
                         });

TEST_F(AnimTest, NormalizedTimeKeepsGrowingPastOneForLoopingAndNonLoopingStates) {
    for (bool loop : {false, true}) {
        Animator* animator = MakeAnimator(GetOnBedController(0.5f, loop), loop ? "Looping" : "Once");
        animator->Play("GetOnBed");
        Frames(1 + 40, 1.0f / 32);  // the entry frame, then 1.25 s
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName("GetOnBed"));
        // 1.25 s in a state of 0.5 s is 2.5 passes. The whole part counts completed passes and is
        // not wrapped away, even for the looping state.
        EXPECT_FLOAT_EQ(info.normalizedTime, 2.5f) << (loop ? "looping" : "non-looping");
        EXPECT_EQ(info.loop, loop);
        EXPECT_FLOAT_EQ(info.length, 0.5f);
    }
}

TEST_F(AnimTest, PlayTakesEffectAtTheNextEvaluationAndStartsAtTheGivenTime) {
    Animator* animator = MakeAnimator(GetOnBedController(2.0f));
    Frames(3, 0.25f);
    animator->Play("GetOnBed");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "not before the evaluation";
    Frames(1, 0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.GetOnBed"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    Frames(1, 0.25f);
    // One frame of 0.25 s in a state of 2 s adds 0.125.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);

    // The third argument is a normalized time, so 0.5 means halfway, one second in. The evaluation
    // that applies it adds no frame time, which is why exactly 0.5 is read afterwards.
    animator->Play("GetOnBed", 0, 0.5f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f)
        << "playing the same state restarts it";
    // Here the frame does count: 0.5 + 0.25 / 2 = 0.625.
    animator->Play("GetOnBed", 0, Animator::kKeepTime);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.625f) << "kKeepTime goes on";

    // Neither call can be carried out, since there is no such state and layer 0 is the only layer.
    // Each must leave a warning and keep the current state playing. The capture is created first
    // so that it covers both calls and the frame after them.
    LogCapture log;
    animator->Play("Nowhere");
    animator->Play("Idle", 3);
    Frames(1, 0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GetOnBed"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "State 'Nowhere' could not be found"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Invalid Layer Index '3'"));
}

TEST_F(AnimTest, CrossFadeSwitchesByNameAtOnceOrOverItsDuration) {
    Animator* animator = MakeAnimator(GetOnBedController(2.0f));
    animator->CrossFade("GetOnBed", 0.0f, 0);
    Frames(1, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GetOnBed")) << "a fade of length 0 switches at once";
    EXPECT_FALSE(animator->IsInTransition(0));

    // A quarter of GetOnBed's 2 s: 0.5 s.
    animator->CrossFade("Idle", 0.25f, 0);
    // The first evaluation only starts the fade: the destination is entered at 0 and no fade time
    // has passed.
    Frames(1, 0.125f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GetOnBed")) << "the source plays on during the fade";
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Three frames are 0.375 s, which is 0.75 of the 0.5 s fade and 0.375 of Idle's 1 s.
    Frames(3, 0.125f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.375f);
    // The fourth advance completes 0.5 s. Idle becomes the current state and keeps the time it
    // gathered while fading in, so it stands at 0.5 instead of starting over.
    Frames(1, 0.125f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).name.empty());

    // 0.25 s counted from the first frame the destination plays.
    animator->CrossFadeInFixedTime("GetOnBed", 0.25f, 0);
    // The first frame starts the fade and the second brings it to 0.125 s. The third reaches 0.25
    // s and ends it, with GetOnBed at 0.25 / 2 = 0.125.
    Frames(2, 0.125f);
    EXPECT_TRUE(animator->IsInTransition(0));
    Frames(1, 0.125f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GetOnBed"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
}

TEST_F(AnimTest, SpeedScalesTheAnimatorAndTheState) {
    Animator* animator = MakeAnimator(GetOnBedController(1.0f));
    animator->Play("Fast");
    // Four advances of 0.125 s at state speed 2 and a multiplier of 1 give 1.0.
    Frames(1 + 4, 0.125f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << "state speed 2";
    animator->SetFloat("mult", 0.5f);
    animator->speed = 3.0f;
    // Animator speed, state speed and speed parameter multiply: 0.25 s * 3 * 2 * 0.5 adds 0.75 to
    // the 1.0 from before.
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.75f);
    // The reported speed is the state's 2 times the parameter's 0.5. The animator's own factor of
    // 3 is not part of it.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speed, 1.0f);
    animator->speed = -1.0f;
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.75f) << "a negative speed stands still";
    Time::timeScale = 0.0f;
    // Back to a normal speed, so that only the time scale can be what holds the state still.
    animator->speed = 1.0f;
    Frames(2, 0.125f);
    // Restored before the check, so the value does not leak into later tests whatever the check
    // finds.
    Time::timeScale = 1.0f;
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.75f) << "paused time stops animators";
}

TEST_F(AnimTest, DisablingForgetsTheStateUnlessAskedToKeepIt) {
    Animator* animator = MakeAnimator(GetOnBedController(2.0f));
    animator->SetFloat("mult", 4.0f);
    animator->Play("GetOnBed");
    Frames(3, 0.1f);
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    // No frame has run since the object was switched back on, so the reset must show at once, for
    // the state as well as for the parameter's default of 1.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "a pooled object starts over";
    EXPECT_EQ(animator->GetFloat("mult"), 1.0f);

    animator->keepAnimatorStateOnDisable = true;
    animator->Play("GetOnBed");
    animator->SetFloat("mult", 4.0f);
    Frames(3, 0.1f);
    animator->SetEnabled(false);
    // Only the two advances before disabling count, 0.2 s of 2 s. If these frames counted too, the
    // time read below would be higher than 0.1.
    Frames(2, 0.1f);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GetOnBed"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f)
        << "a disabled animator does not advance";
    EXPECT_EQ(animator->GetFloat("mult"), 4.0f);
}

TEST_F(AnimTest, AControllerSetOrChangedLaterIsPickedUpAndAnUnloadedOneIsDropped) {
    GameObject* object = GameObject::Create("Late");
    auto* animator = object->AddComponent<Animator>();
    EXPECT_EQ(animator->Describe(), "no controller");
    animator->runtimeAnimatorController = Controller(GetOnBedController(2.0f), "Late");
    // Read before any frame has run: asking for the state is enough to pick up the new controller.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Frames(2, 0.25f);
    EXPECT_EQ(animator->Describe(), "Base Layer: Idle 0.250");
    animator->Play("GetOnBed");
    Frames(1, 0.25f);
    animator->CrossFade("Idle", 0.5f);
    // The fade lasts half of GetOnBed's 2 s, so 1 s. Its first frame only starts it and the second
    // adds 0.25 s, hence 25 %. GetOnBed has advanced in both frames, 0.5 s of 2 s.
    Frames(2, 0.25f);
    EXPECT_EQ(animator->Describe(), "Base Layer: GetOnBed 0.250 -> Idle 0.250 (25%)");

    // Replacing the controller in the middle of a fade drops the old states and starts in the new
    // default state.
    animator->runtimeAnimatorController =
        Controller(R"({"layers": [{"states": [{"name": "Other", "length": 1}]}]})", "Other");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Other"));
    Resources::UnloadAll();
    LogCapture log;
    Frames(1, 0.25f);
    EXPECT_EQ(animator->Describe(), "no controller");
    animator->SetFloat("mult", 1.0f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Animator is not playing an AnimatorController"));
}

TEST_F(AnimTest, AnimatorsAdvanceAgainAfterTheRuntimeIsReset) {
    Animator* first = MakeAnimator(GetOnBedController(2.0f), "First");
    Frames(1, 0.1f);
    EXPECT_EQ(AnimationSystem::animatorCount(), 1u);
    (void)first;
    // The pointer first must not be used from here on. The new animator below has to register
    // itself again to be advanced.
    ResetRuntime();
    EXPECT_EQ(AnimationSystem::animatorCount(), 0u);
    Animator* second = MakeAnimator(GetOnBedController(2.0f), "Second");
    Frames(3, 0.25f);
    // Nothing was triggered, so this is Idle with its length of 1 s: two advances of 0.25 s.
    EXPECT_FLOAT_EQ(second->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimTest, LayersKeepTheirOwnStatesAndWeights) {
    Animator* animator = MakeAnimator(R"({"layers": [
        {"states": [{"name": "Idle", "length": 1, "loop": true}]},
        {"name": "Face", "weight": 0.3, "states": [{"name": "Neutral", "length": 2, "loop": true}, {"name": "Smile", "length": 4}]}]})");
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->GetLayerIndex("Face"), 1);
    EXPECT_EQ(animator->GetLayerName(1), "Face");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.3f);
    // Weights are limited to 1, so 5 is stored as 1.
    animator->SetLayerWeight(1, 5.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
    animator->Play("Smile");  // layer -1: the first layer that has it
    // Both layers run on the same frames: 1 s is a quarter of Smile's 4 s and one full pass of
    // Idle.
    Frames(1 + 2, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Face.Smile"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_TRUE(animator->HasState(1, "Neutral"));
    EXPECT_FALSE(animator->HasState(0, "Neutral"));
}

TEST_F(AnimTest, RootMotionMovesTheObjectOnlyWhenAppliedAndTheStateHasIt) {
    Animator* animator = MakeAnimator(R"({"layers": [{"states": [
        {"name": "Walk", "length": 1, "loop": true, "rootMotion": true, "rootVelocity": [0, 0, 2]},
        {"name": "Stand", "length": 1, "rootVelocity": [0, 0, 2]}]}]})");
    Transform* body = animator->transform();
    // A quarter turn about Y points the object's forward, +Z, along +X, so motion applied in world
    // space would show up on the wrong axis.
    body->SetRotation(Quaternion::Euler(0, 90, 0));
    Frames(1 + 4, 0.25f);
    EXPECT_EQ(body->position(), Vector3::zero) << "applyRootMotion off";
    animator->applyRootMotion = true;
    // Two frames of 0.25 s at 2 m/s give 1 m. The frames that ran while the flag was off are not
    // made up for.
    Frames(2, 0.25f);
    EXPECT_EQ(body->position(), Vector3(1, 0, 0)) << "2 m/s along the object's own forward, turned to +X";
    // Stand has a root velocity but no rootMotion flag, and the velocity alone must not move the
    // object.
    animator->Play("Stand");
    Frames(3, 0.25f);
    EXPECT_EQ(body->position(), Vector3(1, 0, 0)) << "a state without root motion stays put";
}

}  // namespace
}  // namespace engine::test
