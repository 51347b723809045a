/*
 * Checks when an animator leaves a state: by triggers, typed conditions, Any State transitions,
 * exit times and the rules for a transition already in progress. Each test loads a small
 * controller from inline JSON, sets parameters, runs a counted number of frames and reads the
 * current state's name. Parameters are looked at when a frame is evaluated, so a change shows only
 * after the next Frames call. Transitions without a duration finish in the evaluation that takes
 * them, while those with one leave the source state current until the fade ends.
 */
#include "AnimTestSupport.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

// During a fade this still gives the source state, because the destination becomes current only
// when the fade is over.
std::string CurrentName(Animator* animator) { return animator->GetCurrentAnimatorStateInfo(0).name; }

// Both transitions out of Idle wait for the same trigger, so only their order can decide between
// them. A also leads on to B by that trigger, which would expose a trigger that outlives its first
// use.
const char* kChain = R"({"parameters": [{"name": "go", "type": "trigger"}],
  "layers": [{"states": [
    {"name": "Idle", "length": 1, "loop": true, "transitions": [
      {"to": "A", "conditions": [{"parameter": "go", "mode": "if"}]},
      {"to": "B", "conditions": [{"parameter": "go", "mode": "if"}]}]},
    {"name": "A", "length": 1, "loop": true, "transitions": [{"to": "B", "conditions": [{"parameter": "go", "mode": "if"}]}]},
    {"name": "B", "length": 1, "loop": true}]}]})";

TEST_F(AnimTest, ATriggerTakesOneTransitionAndIsConsumedByIt) {
    Animator* animator = MakeAnimator(kChain);
    animator->SetTrigger("go");
    Frames(1, 0.1f);
    EXPECT_EQ(CurrentName(animator), "A") << "the first transition in file order wins";
    // Five more evaluations give a leftover trigger every chance to move A on to B.
    Frames(5, 0.1f);
    EXPECT_EQ(CurrentName(animator), "A") << "the trigger was used up by the first transition";
    animator->SetTrigger("go");
    Frames(1, 0.1f);
    EXPECT_EQ(CurrentName(animator), "B");

    Animator* other = MakeAnimator(kChain, "Other");
    other->SetTrigger("go");
    // Withdrawn before any evaluation has seen it, so the trigger has no effect.
    other->ResetTrigger("go");
    Frames(1, 0.1f);
    EXPECT_EQ(CurrentName(other), "Idle");
}

TEST_F(AnimTest, ATriggerStaysSetUntilATransitionUsesIt) {
    Animator* animator = MakeAnimator(R"({"parameters": [{"name": "treatmentFinished", "type": "trigger"}],
      "layers": [{"states": [
        {"name": "Treat", "length": 1, "transitions": [
          {"to": "Done", "hasExitTime": true, "exitTime": 1, "conditions": [{"parameter": "treatmentFinished", "mode": "if"}]}]},
        {"name": "Done", "length": 1, "transitions": [{"to": "Treat", "conditions": [{"parameter": "treatmentFinished", "mode": "if"}]}]}]}]})");
    animator->SetTrigger("treatmentFinished");
    // The trigger is set from the start, but after three advances Treat is only at 0.75, short of
    // its exit time of 1.
    Frames(1 + 3, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Treat") << "the exit time holds the transition back";
    // The fourth advance reaches 1.0. The trigger, still waiting, now lets the transition through.
    Frames(1, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Done");
    // The way back from Done has no exit time, so a trigger that was still set would lead to Treat
    // in the very next frame.
    Frames(3, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Done") << "consumed: it does not lead straight back";
}

// One parameter, one condition on it and the expected outcome.
struct ConditionCase {
    const char* type;
    const char* mode;
    const char* threshold;  // JSON, or empty
    // Held as a float for every type: cast to int for an int parameter, and compared with 0 for a
    // bool.
    float value;
    bool taken;
};

// Gives each condition case the animation fixture.
class Conditions : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Conditions, DecideWhetherTheTransitionIsTaken) {
    const ConditionCase& c = GetParam();
    // Puts the condition together as JSON text. The threshold is pasted in unquoted so that it is
    // read as a number, as in {"parameter": "p", "mode": "greater", "threshold": 0.5}, and the key
    // is left out for the bool modes.
    std::string condition = std::string(R"({"parameter": "p", "mode": ")") + c.mode + "\"";
    if (*c.threshold) condition += std::string(R"(, "threshold": )") + c.threshold;
    condition += "}";
    Animator* animator = MakeAnimator(std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"("}],
      "layers": [{"states": [{"name": "Idle", "length": 1, "loop": true, "transitions": [{"to": "Target", "conditions": [)" +
                                      condition + R"(]}]}, {"name": "Target", "length": 1}]}]})");
    // Copied into a std::string so that == compares the text and not two pointers.
    const std::string type = c.type;
    if (type == "float")
        animator->SetFloat("p", c.value);
    else if (type == "int")
        animator->SetInteger("p", static_cast<int>(c.value));
    else
        animator->SetBool("p", c.value != 0.0f);
    // One frame is enough, because the transition has neither a duration nor an exit time.
    Frames(1, 0.1f);
    EXPECT_EQ(CurrentName(animator), c.taken ? "Target" : "Idle");
}

// Each mode appears once with a value that passes and once with one that fails. For greater and
// less the failing value equals the threshold, which pins both comparisons down as strict.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conditions,
    ::testing::Values(ConditionCase{"float", "greater", "0.5", 0.6f, true}, ConditionCase{"float", "greater", "0.5", 0.5f, false},
                      ConditionCase{"float", "less", "0.1", 0.05f, true}, ConditionCase{"float", "less", "0.1", 0.1f, false},
                      ConditionCase{"int", "equals", "2", 2, true}, ConditionCase{"int", "equals", "2", 3, false},
                      ConditionCase{"int", "notEquals", "2", 3, true}, ConditionCase{"int", "notEquals", "2", 2, false},
                      ConditionCase{"int", "greater", "1", 2, true}, ConditionCase{"int", "greater", "1", 1, false},
                      ConditionCase{"int", "less", "1", 0, true}, ConditionCase{"int", "less", "1", 1, false},
                      ConditionCase{"bool", "if", "", 1, true}, ConditionCase{"bool", "if", "", 0, false},
                      ConditionCase{"bool", "ifNot", "", 0, true}, ConditionCase{"bool", "ifNot", "", 1, false}),
    [](const auto& info) {  // "float_greater_0_dot_5_at_0_dot_6"
        const ConditionCase& c = info.param;
        // Leaving out an empty threshold keeps the bool names short. They stay unique, as gtest
        // requires, through the mode and the value at the end.
        const std::string threshold = *c.threshold ? "_" + tests::Spelled(c.threshold) : "";
        return tests::CaseName(std::string(c.type) + " " + c.mode) + threshold + "_at_" + tests::Spelled(c.value);
    });

TEST_F(AnimTest, EveryConditionOfATransitionMustHold) {
    Animator* animator =
        MakeAnimator(R"({"parameters": [{"name": "open", "type": "bool"}, {"name": "moveSpeed", "type": "float"}],
      "layers": [{"states": [{"name": "Idle", "length": 1, "loop": true, "transitions": [{"to": "Walk", "conditions": [
          {"parameter": "open", "mode": "if"}, {"parameter": "moveSpeed", "mode": "greater", "threshold": 0.1}]}]},
        {"name": "Walk", "length": 1, "loop": true}]}]})");
    // Only one of the two conditions holds, and two evaluations must not be enough to leave Idle.
    animator->SetFloat("moveSpeed", 1.0f);
    Frames(2, 0.1f);
    EXPECT_EQ(CurrentName(animator), "Idle");
    animator->SetBool("open", true);
    Frames(1, 0.1f);
    EXPECT_EQ(CurrentName(animator), "Walk");
}

// Hurt must not restart itself, while Walk leaves canTransitionToSelf out and so gets the default,
// which allows it. The only transition that takes time is Idle to Walk, with 1 s, which gives the
// interruption test a fade to break into.
const char* kAnyState = R"({"parameters": [{"name": "hurt", "type": "bool"}, {"name": "restart", "type": "bool"},
                                           {"name": "fall", "type": "trigger"}, {"name": "walk", "type": "bool"}],
  "layers": [{"states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Walk", "duration": 1, "conditions": [{"parameter": "walk", "mode": "if"}]}]},
    {"name": "Walk", "length": 1, "loop": true},
    {"name": "Hurt", "length": 1},
    {"name": "Fall", "length": 1}],
   "anyStateTransitions": [
    {"to": "Hurt", "canTransitionToSelf": false, "conditions": [{"parameter": "hurt", "mode": "if"}]},
    {"to": "Walk", "conditions": [{"parameter": "restart", "mode": "if"}]},
    {"to": "Fall", "conditions": [{"parameter": "fall", "mode": "if"}]}]}]})";

TEST_F(AnimTest, AnyStateTransitionsLeaveWhateverStatePlays) {
    Animator* animator = MakeAnimator(kAnyState);
    animator->Play("Walk");
    Frames(2, 0.25f);
    animator->SetBool("hurt", true);
    Frames(1, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Hurt");
    // Hurt was entered at 0 in the frame before, so two frames of 0.25 s bring it to 0.5. A
    // restart would have put it back to 0.
    Frames(2, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Hurt");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f)
        << "without canTransitionToSelf the state is not restarted while the condition holds";

    // Has to be cleared first: the transition to Hurt is listed ahead of the one to Walk and would
    // otherwise keep winning.
    animator->SetBool("hurt", false);
    animator->SetBool("restart", true);
    // Three frames would bring Walk to 0.5 if it were entered only once.
    Frames(3, 0.25f);
    EXPECT_EQ(CurrentName(animator), "Walk");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f)
        << "with canTransitionToSelf it re-enters in every evaluation while the condition holds";
}

TEST_F(AnimTest, AnAnyStateTransitionInterruptsARunningTransition) {
    Animator* animator = MakeAnimator(kAnyState);
    animator->SetBool("walk", true);
    // The first frame starts the fade to Walk and the second brings it to a quarter of its 1 s, so
    // it is well under way.
    Frames(2, 0.25f);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->SetTrigger("fall");
    // The transition to Fall has no duration, so this evaluation both drops the fade and completes
    // the switch.
    Frames(1, 0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(CurrentName(animator), "Fall");
}

TEST_F(AnimTest, AStateTransitionWaitsForTheRunningTransitionToEnd) {
    // Both transitions depend on the same bool, which is not used up like a trigger. Only the
    // running fade can therefore keep Walk from moving on to Run.
    Animator* animator = MakeAnimator(R"({"parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"states": [
        {"name": "Idle", "length": 1, "loop": true, "transitions": [
          {"to": "Walk", "duration": 0.5, "offset": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "Walk", "length": 2, "loop": true, "transitions": [{"to": "Run", "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "Run", "length": 1, "loop": true}]}]})");
    animator->SetBool("go", true);
    Frames(1, 0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f) << "the transition's offset";
    // 0.25 s of the 0.5 s fade have passed.
    Frames(1, 0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
    // The fade reaches 0.5 s and ends. Walk becomes current and its own transition is taken in the
    // same evaluation, so Walk is never seen as the current state between frames.
    Frames(1, 0.25f);
    EXPECT_FALSE(animator->IsInTransition(0)) << "Walk's own transition is checked once it is the current state";
    EXPECT_EQ(CurrentName(animator), "Run");
}

TEST_F(AnimTest, ExitTimesOfNonLoopingStatesHoldFromThenOn) {
    Animator* animator = MakeAnimator(R"({"parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"states": [
        {"name": "GetUp", "length": 0.5, "transitions": [{"to": "Walk", "hasExitTime": true}]},
        {"name": "Walk", "length": 1, "loop": true},
        {"name": "Wave", "length": 1, "transitions": [
          {"to": "Walk", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]}]}]}]})");
    // Three advances are 0.375 s of 0.5 s. GetUp gives no exitTime, and the next frame shows that
    // the default is 1.
    Frames(1 + 3, 0.125f);
    EXPECT_EQ(CurrentName(animator), "GetUp");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    Frames(1, 0.125f);
    EXPECT_EQ(CurrentName(animator), "Walk") << "exit time 1: left in the evaluation that reaches the end";
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    animator->Play("Wave");
    // Wave runs to 1.5, far beyond its exit time of 0.5, but stays because go is still false.
    Frames(1 + 12, 0.125f);
    EXPECT_EQ(CurrentName(animator), "Wave");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
    animator->SetBool("go", true);
    Frames(1, 0.125f);
    EXPECT_EQ(CurrentName(animator), "Walk") << "past its exit time the condition alone decides";
}

TEST_F(AnimTest, ExitTimesOfLoopingStatesComeOncePerCycle) {
    Animator* animator = MakeAnimator(R"({"parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"states": [
        {"name": "Lie", "length": 1, "loop": true, "transitions": [
          {"to": "Sit", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "Sit", "length": 1}]}]})");
    Frames(1 + 5, 0.125f);  // 0.625: this cycle's 0.5 is behind
    animator->SetBool("go", true);
    // Six frames lead from 0.625 through the end of the cycle to 1.375. The condition holds all
    // the while, but unlike in a non-looping state, the exit time already passed does not count
    // any more.
    Frames(6, 0.125f);
    EXPECT_EQ(CurrentName(animator), "Lie");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.375f);
    // 1.375 + 0.125 = 1.5, which is 0.5 within the second cycle.
    Frames(1, 0.125f);
    EXPECT_EQ(CurrentName(animator), "Sit") << "taken as the next cycle passes 0.5";
}

}  // namespace
}  // namespace engine::test
