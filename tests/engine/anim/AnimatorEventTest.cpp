/*
 * Tests when an Animator fires the events of its states, in what order, and which object receives
 * them. Each case plays a state of one shared controller for a known number of frames and compares
 * the relay's journal, or the captured log where an event cannot be delivered. The frame that
 * enters a state shows its start time and fires nothing; later frames fire the events whose times
 * they pass.
 */
#include "AnimTestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Walk stands first and is the state an animator starts in when no test calls Play. Its events are
// listed out of time order to test the sorting, and Vanish and Die each hold two events at the
// same time to test what follows a receiver that removes its object.
const char* kEvents = R"({"layers": [{"states": [
    {"name": "Walk", "length": 1, "loop": true, "events": [
      {"time": 0.75, "function": "Say", "argument": "right"},
      {"time": 0.25, "function": "Say", "argument": "left"},
      {"time": 0.5, "function": "Hit"}]},
    {"name": "GetUp", "length": 1, "events": [{"time": 0, "function": "Count", "argument": 1}, {"time": 1, "function": "Count", "argument": 2}]},
    {"name": "Silent", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Nobody"}]},
    {"name": "Mixed", "length": 1, "events": [
      {"time": 0.1, "function": "Scale", "argument": 3},
      {"time": 0.2, "function": "Count", "argument": 2.0},
      {"time": 0.3, "function": "Count"},
      {"time": 0.4, "function": "Count", "argument": "many"},
      {"time": 0.5, "function": "Scale", "argument": 1.5}]},
    {"name": "Vanish", "length": 1, "events": [{"time": 0.5, "function": "HideSelf"}, {"time": 0.5, "function": "Hit"}]},
    {"name": "Die", "length": 1, "events": [{"time": 0.5, "function": "DestroySelf"}, {"time": 0.5, "function": "Hit"}]}]}]})";

TEST_F(AnimTest, EventsFireOncePerCycleInTimeOrderOnTheRelay) {
    MakeAnimator(kEvents);
    Frames(1 + 20, 0.1f);  // two cycles of Walk
    EXPECT_THAT(journal(), ElementsAre("Say(left)", "Hit", "Say(right)", "Say(left)", "Hit", "Say(right)"));
}

TEST_F(AnimTest, ALongFrameFiresEveryCycleItPassesInOrder) {
    MakeAnimator(kEvents);
    Frames(1, 0.1f);
    // The end of a step counts as passed: the third cycle's Hit lies at exactly 2.5 and fires,
    // while its Say(right) at 2.75 does not.
    Frames(1, 2.5f);  // 0 -> 2.5: cycles 0, 1 and half of 2
    EXPECT_THAT(journal(),
                ElementsAre("Say(left)", "Hit", "Say(right)", "Say(left)", "Hit", "Say(right)", "Say(left)", "Hit"));
}

TEST_F(AnimTest, ANonLoopingStateFiresItsEventsOnceIncludingAtItsStartAndEnd) {
    Animator* animator = MakeAnimator(kEvents);
    animator->Play("GetUp");
    Frames(1, 0.25f);
    EXPECT_TRUE(journal().empty()) << "the entry evaluation shows the start time only";
    // The event at time 0 fires with the first step that advances the state, so it is late by one
    // frame but not lost.
    Frames(1, 0.25f);
    EXPECT_THAT(journal(), ElementsAre("Count(1)"));
    // Time runs on to 3.25 lengths, yet the event at the end, 1.0, fires once because the state
    // does not loop.
    Frames(12, 0.25f);
    EXPECT_THAT(journal(), ElementsAre("Count(1)", "Count(2)"));
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f);
}

TEST_F(AnimTest, AnEventWithoutAReceiverIsAnErrorNamingTheEventAndTheState) {
    Animator* animator = MakeAnimator(kEvents);
    animator->Play("Silent");
    LogCapture log;
    // Six steps reach 0.6 s and pass the event at 0.5 s once, hence a single error.
    Frames(1 + 6, 0.1f);
    EXPECT_TRUE(log.Contains(LogType::Error, "AnimationEvent 'Nobody' on state 'Silent' has no receiver on 'Body'"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(AnimTest, EventArgumentsAreConvertedToWhatTheReceiverTakes) {
    Animator* animator = MakeAnimator(kEvents);
    animator->Play("Mixed");
    LogCapture log;
    Frames(1 + 6, 0.1f);
    // The whole number 3 becomes a float, 2.0 becomes an int and a missing argument becomes 0. The
    // string "many" is refused with an error and its call skipped, but the later Scale event still
    // fires.
    EXPECT_THAT(journal(), ElementsAre("Scale(3.00)", "Count(2)", "Count(0)", "Scale(1.50)"));
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "AnimationEvent 'Count' on state 'Mixed': EventRelay.Count on 'Body' takes an int, "
                             "the event gives a string"));
}

TEST_F(AnimTest, AReceiverThatDeactivatesTheObjectEndsTheEvaluation) {
    Animator* animator = MakeAnimator(kEvents);
    animator->Play("Vanish");
    Frames(1 + 6, 0.1f);
    // Hit has the same time as HideSelf but comes after it, so it is dropped once the object is
    // inactive.
    EXPECT_THAT(journal(), ElementsAre("HideSelf"));
    EXPECT_FALSE(animator->gameObject()->activeInHierarchy());
    animator->gameObject()->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) << "back from the pool in the default state";
}

TEST_F(AnimTest, AReceiverThatDestroysTheObjectEndsTheEvaluation) {
    Animator* animator = MakeAnimator(kEvents);
    // The raw pointer must not be used after the object is destroyed; the Ref turns null and can
    // be checked.
    Ref<Animator> handle(animator);
    animator->Play("Die");
    Frames(1 + 6, 0.1f);
    EXPECT_THAT(journal(), ElementsAre("DestroySelf"));
    EXPECT_EQ(handle.get(), nullptr);
    // The frame loop has to keep running with the animator gone.
    Frames(2, 0.1f);
}

TEST_F(AnimTest, EventsReachTheComponentsOfTheAnimatorsOwnObjectOnly) {
    // The patient: the animator sits on the model, a child of the object that carries the game logic.
    GameObject* patient = GameObject::Create("Patient");
    patient->AddComponent<EventRelay>();
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetParent(patient->transform());
    auto* animator = model->AddComponent<Animator>();
    // Set up by hand, because MakeAnimator would put a relay on the animator's own object, and
    // this case needs it to start without one.
    animator->runtimeAnimatorController = Controller(kEvents, "Model");
    EXPECT_EQ(patient->GetComponentInChildren<Animator>(), animator);
    LogCapture log;
    Frames(1 + 3, 0.1f);
    // Walk has passed Say(left) at 0.25 s. The parent's relay writes to the same journal, so an
    // empty one shows that it was not called.
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "AnimationEvent 'Say' on state 'Walk' has no receiver on 'Model'"));
    model->AddComponent<EventRelay>();
    Frames(3, 0.1f);
    // From 0.3 to 0.6 s only Hit is passed. A single entry means the model's relay got it and the
    // parent's did not.
    EXPECT_THAT(journal(), ElementsAre("Hit"));
}

TEST_F(AnimTest, BothStatesOfATransitionFireTheirEvents) {
    Animator* animator = MakeAnimator(kEvents);
    animator->Play("Walk", 0, 0.4f);
    Frames(1, 0.1f);
    animator->CrossFadeInFixedTime("GetUp", 0.5f);
    // Four steps take Walk from 0.4 to 0.8, past Hit at 0.5 and Say(right) at 0.75, while GetUp
    // fires its event at 0 after its entry frame. The fade lasts 0.5 s, so it is still under way.
    Frames(1 + 3, 0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_THAT(journal(), ElementsAre("Hit", "Count(1)", "Say(right)"));
}

}  // namespace
}  // namespace engine::test
