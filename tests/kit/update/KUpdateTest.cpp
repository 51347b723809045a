/*
 * Registers callbacks in the KUpdate queues and checks when, in what order and how often frames
 * run them. The frames reach the queues through the KSystem component, which the fixture holds as
 * `system`; without one the registrations stay but nothing calls them. A queue runs by ascending
 * priority, then by order of registration, and a callback drops out when it is removed, ran as
 * once, threw or lost its target. Registering the same callable twice does not double it.
 */
#include <stdexcept>

#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

class KUpdateTest : public KitTest {
protected:
    std::vector<std::string> calls;
    Callable<void()> Recorder(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
};

TEST_F(KUpdateTest, LowerPriorityRunsFirstAndTiesKeepRegistrationOrder) {
    const auto f = Recorder("f"), g = Recorder("g"), h = Recorder("h");
    KUpdate::OnUpdate(f, 5);
    KUpdate::OnUpdate(g, 1);
    Frames(1);
    KUpdate::OnUpdate(h, 1);
    // Pass 1 gave g, f. The new h ties with g at 1 and goes behind it, so pass 2 gives g, h, f.
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("g", "f", "g", "h", "f"));
}

TEST_F(KUpdateTest, OnceRunsOnceAndADelayedRegistrationFirstRunsInPassDelayPlusOne) {
    const auto once = Recorder("once");
    const auto later = Recorder("later");
    KUpdate::OnUpdate(once, 0, true);
    KUpdate::OnUpdate(later, 0, false, 2);
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("once"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("once"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("once", "later"));
    EXPECT_FALSE(KUpdate::updateQueue().Contains(once));
}

TEST_F(KUpdateTest, RegisteringTheSameCallbackAgainAnswersItsIdAndKeepsItsPriority) {
    const auto f = Recorder("f"), g = Recorder("g");
    const int id = KUpdate::OnUpdate(f, 10);
    KUpdate::OnUpdate(g, 5);
    // Both the priority 0 and the once flag are ignored: f still runs behind g at 5, and runs
    // again in the second frame.
    EXPECT_EQ(KUpdate::OnUpdate(f, 0, true), id);
    Frames(2);
    EXPECT_THAT(calls, ElementsAre("g", "f", "g", "f"));
}

TEST_F(KUpdateTest, IdsComeFromOneCounterAcrossTheQueues) {
    const int a = KUpdate::OnUpdate(Recorder("a"));
    const int b = KUpdate::OnLateFrame(Recorder("b"));
    const int c = KUpdate::OnPhysicsStep(Recorder("c"));
    // One counter keeps an id from meaning different registrations in two queues. Ids of 1 or more
    // stay apart from -1, the answer to a refused callback.
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
}

TEST_F(KUpdateTest, AFailingCallbackIsLoggedAndNeverCalledAgain) {
    int failures = 0;
    const Callable<void()> bad = [&failures] {
        ++failures;
        throw std::runtime_error("gauge broke");
    };
    const auto good = Recorder("good");
    KUpdate::OnUpdate(bad);
    KUpdate::OnUpdate(good);
    // The failing callback stands first, yet "good" runs in all three frames, so the exception
    // does not end the pass.
    Frames(3);
    EXPECT_EQ(failures, 1);
    EXPECT_THAT(calls, ElementsAre("good", "good", "good"));
    EXPECT_THAT(Warnings(), ElementsAre("gauge broke"));
}

TEST_F(KUpdateTest, AbsentCallbacksAreRefusedWithAWarning) {
    EXPECT_EQ(KUpdate::OnUpdate(Callable<void()>()), -1);
    EXPECT_FALSE(KUpdate::RemoveUpdate(Callable<void()>()));
    EXPECT_THAT(Warnings(), ElementsAre("callback should not be null!", "callback should not be null!"));
}

TEST_F(KUpdateTest, RegistrationsAddedDuringAPassRunInThatPassAfterTheOthers) {
    const auto added = Recorder("added");
    const Callable<void()> adder = [&] {
        calls.push_back("adder");
        // In the second pass this call finds `added` already registered and changes nothing, so it
        // does not run twice.
        KUpdate::OnUpdate(added, -100);
    };
    KUpdate::OnUpdate(adder);
    KUpdate::OnUpdate(Recorder("second"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("adder", "second", "added"));
    calls.clear();
    Frames(1);  // sorted in now: priority -100 first
    EXPECT_THAT(calls, ElementsAre("added", "adder", "second"));
}

TEST_F(KUpdateTest, RemovingDuringAPassStopsLaterRegistrationsAndItselfSafely) {
    Callable<void()> self;
    const auto victim = Recorder("victim");
    self = [&] {
        calls.push_back("self");
        // The victim stands behind `self` in the queue, so it is removed before its turn in the
        // first pass.
        KUpdate::RemoveUpdate(victim);
        KUpdate::RemoveUpdate(self);
    };
    KUpdate::OnUpdate(self);
    KUpdate::OnUpdate(victim);
    Frames(3);
    EXPECT_THAT(calls, ElementsAre("self"));
    EXPECT_EQ(KUpdate::updateQueue().Count(), 0u);
}

TEST_F(KUpdateTest, RemoveByIdFindsTheRegistrationOnce) {
    const int id = KUpdate::OnUpdate(Recorder("f"));
    EXPECT_TRUE(KUpdate::updateQueue().Remove(id));
    EXPECT_FALSE(KUpdate::updateQueue().Remove(id));
    EXPECT_FALSE(KUpdate::updateQueue().Remove(987654));
    Frames(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(KUpdateTest, LateFrameAndPhysicsStepQueuesFollowTheirHooks) {
    KUpdate::OnUpdate(Recorder("update"));
    KUpdate::OnLateFrame(Recorder("late"));
    KUpdate::OnPhysicsStep(Recorder("physics"));
    Frames(1, 0.02f);  // exactly one physics step
    EXPECT_THAT(calls, ElementsAre("physics", "update", "late"));
}

TEST_F(KUpdateTest, NothingRunsWithoutAKSystem) {
    engine::Object::Destroy(system->gameObject());
    Frames(1);
    EXPECT_EQ(KSystem::api(), nullptr);
    KUpdate::OnUpdate(Recorder("f"));
    Frames(3);
    EXPECT_TRUE(calls.empty());
    // The queue outlives the component: the callback registered without a KSystem is picked up by
    // the new one.
    engine::GameObject::Create("Again")->AddComponent<KSystem>();
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("f"));
}

struct Spinner : engine::Component {
    ENGINE_TYPE(Spinner)
public:
    int spins = 0;
    void Spin() { ++spins; }
};

TEST_F(KUpdateTest, ACallbackOfADestroyedComponentIsDroppedWithAWarning) {
    auto* spinner = engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
    KUpdate::OnUpdate(Callable<void()>(spinner, &Spinner::Spin));
    Frames(1);
    EXPECT_EQ(spinner->spins, 1);
    engine::Object::Destroy(spinner->gameObject());
    // The first of these frames finds the target gone and drops the registration; the second has
    // nothing left to report, hence one warning.
    Frames(2);
    EXPECT_EQ(KUpdate::updateQueue().Count(), 0u);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], ::testing::HasSubstr("has been destroyed"));
}

TEST_F(KUpdateTest, ASecondKSystemRemovesItselfWithAWarning) {
    auto* second = engine::GameObject::Create("Second")->AddComponent<KSystem>();
    // The component took itself out during AddComponent, so the returned pointer already refers to
    // a dead one.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(KSystem::api(), system);
    EXPECT_THAT(Warnings(), ElementsAre("Multiple KSystem instance exist!"));
    KUpdate::OnUpdate(Recorder("f"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("f"));  // driven once, by the first instance only
    EXPECT_TRUE(system->gameObject()->keepAcrossLoads());
}

// Counts before it first yields, so starting it counts once immediately and each further frame
// adds one. It never ends by itself, and `count` must stay valid until it is stopped.
engine::Routine CountFrames(int* count) {
    while (true) {
        ++*count;
        co_await engine::NextFrame();
    }
}

TEST_F(KUpdateTest, KSystemRunsAndStopsRoutinesForCodeWithoutAComponent) {
    int count = 0;
    KSystem::StartRoutine("Count", CountFrames(&count));
    EXPECT_EQ(count, 1);
    Frames(2);
    EXPECT_EQ(count, 3);
    KSystem::StopRoutine("Count");
    Frames(2);
    EXPECT_EQ(count, 3);
    // Starting again counts immediately, from 3 to 4; stopped by its handle before a frame runs,
    // it adds no more.
    auto handle = KSystem::StartRoutine(CountFrames(&count));
    KSystem::StopRoutine(handle);
    Frames(1);
    EXPECT_EQ(count, 4);
}

TEST_F(KUpdateTest, StartingARoutineWithoutAKSystemWarnsAndStartsNothing) {
    engine::Object::Destroy(system->gameObject());
    int count = 0;
    // Calling CountFrames runs none of its body; the count stays 0 because nothing starts the
    // routine.
    EXPECT_FALSE(KSystem::StartRoutine(CountFrames(&count)).IsValid());
    EXPECT_EQ(count, 0);
    EXPECT_THAT(Warnings(), ElementsAre("KSystem instance not found: the routine is not started!"));
}

}  // namespace
}  // namespace kit::test
