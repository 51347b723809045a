/*
 * The tests check an event dispatcher that calls listeners by event name and number of arguments.
 * There is one global dispatcher behind the static KEvent calls, and owners can have one each
 * through KEventExtension. A dispatch made while the same dispatcher is already running is
 * postponed and later run by a KSystem during a frame. Exceptions from listeners end up as
 * warnings, so tests read `calls` for what ran and in which order, and the captured log for what
 * failed.
 */
#include <memory>
#include <stdexcept>

#include "kit/event/KEvent.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Adds nothing to its base, which supplies the identity that a dispatcher is looked up by.
struct Owner : IKEventSource {};

class KEventTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        KEvent::Reset();
    }
    // Listeners capture the fixture or locals of a test, so they are dropped here while the
    // fixture still exists, and the next test starts without them.
    void TearDown() override {
        KEvent::Reset();
        KitTest::TearDown();
    }
    std::vector<std::string> calls;
    // Tests that register a listener twice or remove it keep the returned Callable in a variable
    // and pass that same one again.
    Callable<void()> Recorder(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
};

TEST_F(KEventTest, AListenerOnlyHearsDispatchesOfItsOwnArity) {
    KEvent::AddListener("Hit", Callable<void(int)>([this](int damage) { calls.push_back("one:" + std::to_string(damage)); }));
    KEvent::Dispatch("Hit");
    // Neither call matches the listener's single parameter, and both pass silently instead of
    // failing.
    KEvent::Dispatch("Hit", 1, 2);
    EXPECT_TRUE(calls.empty());
    KEvent::Dispatch("Hit", 7);
    EXPECT_THAT(calls, ElementsAre("one:7"));
}

TEST_F(KEventTest, RegisteringAgainMovesTheListenerToTheEnd) {
    const auto a = Recorder("A"), b = Recorder("B");
    KEvent::AddListener("Go", a);
    KEvent::AddListener("Go", b);
    KEvent::AddListener("Go", a);
    KEvent::Dispatch("Go");
    EXPECT_THAT(calls, ElementsAre("B", "A"));
    // Two and not three: registering A again moved its entry instead of adding another. The 0
    // selects listeners without parameters.
    EXPECT_EQ(KEvent::global().ListenerCount("Go", 0), 2u);
}

TEST_F(KEventTest, RemovingALaterListenerMidDispatchTakesEffectFromTheNextDispatch) {
    const auto later = Recorder("later");
    KEvent::AddListener("Go", Callable<void()>([&] {
        calls.push_back("remover");
        KEvent::RemoveListener("Go", later);
    }));
    KEvent::AddListener("Go", later);
    KEvent::Dispatch("Go");
    // The running dispatch keeps to the listeners it started with, so removing one affects the
    // following dispatch.
    EXPECT_THAT(calls, ElementsAre("remover", "later"));
    calls.clear();
    KEvent::Dispatch("Go");
    EXPECT_THAT(calls, ElementsAre("remover"));
}

TEST_F(KEventTest, ANestedDispatchRunsOnALaterFrameAfterTheOuterOneWithAWarning) {
    KEvent::AddListener("Outer", Callable<void()>([&] {
        calls.push_back("outer-1");
        // The value has to survive until a later frame, after this listener has returned, so the
        // postponed call carries it along.
        KEvent::Dispatch("Inner", std::string("payload"));
        calls.push_back("outer-2");
    }));
    KEvent::AddListener("Inner", Callable<void(const std::string&)>([&](const std::string& v) { calls.push_back("inner:" + v); }));
    // The counter is compared with its value before the dispatch, so the test does not depend on
    // where it stood.
    const int before = KEvent::global().delayCount;
    KEvent::Dispatch("Outer");
    EXPECT_THAT(calls, ElementsAre("outer-1", "outer-2"));
    EXPECT_EQ(KEvent::global().delayCount, before + 1);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], MatchesRegex("\\[KEvent\\] Nested event dispatching [0-9]+ --> delaying: [0-9]+"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("outer-1", "outer-2", "inner:payload"));
    EXPECT_EQ(KEvent::global().delayCount, before);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Callback --> "));
}

TEST_F(KEventTest, APostponedDispatchUsesTheListenersOfTheMomentItWasRequested) {
    const auto late = Recorder("late");
    KEvent::AddListener("Inner", Recorder("early"));
    KEvent::AddListener("Outer", Callable<void()>([&] {
        KEvent::Dispatch("Inner");
        // Added after the inner dispatch was requested, so the postponed run leaves it out, though
        // it has been registered by the time that run happens. The direct dispatch further down
        // reaches both.
        KEvent::AddListener("Inner", late);
    }));
    KEvent::Dispatch("Outer");
    Frames(2);
    EXPECT_THAT(calls, ElementsAre("early"));
    KEvent::Dispatch("Inner");
    EXPECT_THAT(calls, ElementsAre("early", "early", "late"));
}

TEST_F(KEventTest, PostponedDispatchesWaitForAKSystem) {
    KEvent::AddListener("Inner", Recorder("inner"));
    KEvent::AddListener("Outer", Callable<void()>([] { KEvent::Dispatch("Inner"); }));
    // Without a KSystem nothing works off the queue, so three frames pass without a call; the
    // waiting dispatch is kept and runs once a new system exists.
    engine::Object::Destroy(system->gameObject());
    KEvent::Dispatch("Outer");
    Frames(3);
    EXPECT_TRUE(calls.empty());
    engine::GameObject::Create("KSystem")->AddComponent<KSystem>();
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("inner"));
}

TEST_F(KEventTest, TheGuardIsPerDispatcher) {
    Owner owner;
    KEvent::AddListener("Global", Recorder("global"));
    KEventExtension::AddListener(owner, "Local", Callable<void()>([&] {
        calls.push_back("local");
        KEvent::Dispatch("Global");
    }));
    KEventExtension::Dispatch(owner, "Local");
    // The global dispatcher was idle, so its dispatch ran at once even though the owner's was in
    // the middle of one.
    EXPECT_THAT(calls, ElementsAre("local", "global"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KEventTest, ClearEmptiesAnEventAndResetForgetsEveryName) {
    KEvent::AddListener("A", Recorder("a"));
    KEvent::AddListener("A", Callable<void(int)>([this](int) { calls.push_back("a1"); }));
    KEvent::AddListener("B", Recorder("b"));
    KEvent::Clear("A");
    KEvent::Dispatch("A");
    KEvent::Dispatch("A", 1);
    EXPECT_TRUE(calls.empty());
    // Clear removes the listeners of every arity but keeps the name, whereas Reset below drops the
    // names as well.
    EXPECT_TRUE(KEvent::global().HasEvent("A"));
    KEvent::Reset();
    EXPECT_FALSE(KEvent::global().HasEvent("B"));
    KEvent::Dispatch("B");
    EXPECT_TRUE(calls.empty());
}

TEST_F(KEventTest, RemovingFromAnUnknownNameDoesNotCreateIt) {
    KEvent::RemoveListener("Ghost", Recorder("x"));
    EXPECT_FALSE(KEvent::global().HasEvent("Ghost"));
}

TEST_F(KEventTest, AnExtensionDispatchOnASilentOwnerMakesAnEmptyDispatcher) {
    Owner owner;
    // Passing false only looks the dispatcher up; without it, Get creates a missing one.
    EXPECT_EQ(KEvent::Get(owner, false), nullptr);
    KEventExtension::Dispatch(owner, "Anything", 1);
    KEvent::Dispatcher* made = KEvent::Get(owner, false);
    ASSERT_NE(made, nullptr);
    // The dispatch creates the owner's dispatcher but does not enter the event name, as there is
    // no listener for it.
    EXPECT_FALSE(made->HasEvent("Anything"));
    EXPECT_EQ(KEvent::Get(owner), made);
}

TEST_F(KEventTest, OwnersHaveDispatchersOfTheirOwn) {
    Owner first;
    // A copied owner gets an identity of its own, so listeners of the original are not shared with
    // it.
    Owner copy = first;
    KEventExtension::AddListener(first, "Ping", Recorder("first"));
    KEventExtension::Dispatch(copy, "Ping");
    KEvent::Dispatch("Ping");
    EXPECT_TRUE(calls.empty());
    KEventExtension::Dispatch(first, "Ping");
    EXPECT_THAT(calls, ElementsAre("first"));
}

TEST_F(KEventTest, AFailingListenerSkipsTheRestAndLeavesTheDispatcherIdle) {
    KEvent::AddListener("Go", Callable<void()>([] { throw std::runtime_error("listener broke"); }));
    KEvent::AddListener("Go", Recorder("after"));
    KEvent::Dispatch("Go");
    EXPECT_TRUE(calls.empty());
    EXPECT_THAT(Warnings(), ElementsAre("listener broke"));
    // If the dispatcher still counted as running, the dispatch of "Other" would be taken for a
    // nested one and postponed instead of running at once.
    EXPECT_FALSE(KEvent::global().dispatching());
    KEvent::AddListener("Other", Recorder("other"));
    KEvent::Dispatch("Other");
    EXPECT_THAT(calls, ElementsAre("other"));
}

TEST_F(KEventTest, ValuesOfTheWrongTypeFailAtTheListenerWithBothTypesNamed) {
    KEvent::AddListener("Score", Callable<void(int)>([this](int) { calls.push_back("int"); }));
    // The number of arguments matches, so the listener is reached, but a float is not converted to
    // int and the call fails there.
    KEvent::Dispatch("Score", 2.5f);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "KEvent listener expects int as parameter 1 but the dispatch carries float");
}

TEST_F(KEventTest, TextAndThreeValuesReachTheirListeners) {
    std::string seen;
    KEvent::AddListener("Show", Callable<void(const std::string&, std::string, int)>(
                                    [&](const std::string& layer, std::string view, int n) {
                                        seen = layer + "/" + view + "/" + std::to_string(n);
                                    }));
    // The first argument is a plain literal, yet it arrives at a listener that expects a
    // std::string reference.
    KEvent::Dispatch("Show", "MAIN", std::string("Shop"), 3);
    EXPECT_EQ(seen, "MAIN/Shop/3");
}

struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
};

TEST_F(KEventTest, MemberListenersAreFoundAgainByObjectAndFunction) {
    Counter counter;
    KEvent::AddListener("Hit", &counter, &Counter::Hit);
    KEvent::AddListener("Hit", &counter, &Counter::Add);
    KEvent::Dispatch("Hit");
    KEvent::Dispatch("Hit", 5);
    // The call without arguments adds 1 and the one with 5 adds 5. After Hit is removed, only the
    // second kind still counts, giving 6 + 5 = 11.
    EXPECT_EQ(counter.hits, 6);
    KEvent::RemoveListener("Hit", &counter, &Counter::Hit);
    KEvent::Dispatch("Hit");
    KEvent::Dispatch("Hit", 5);
    EXPECT_EQ(counter.hits, 11);
}

TEST_F(KEventTest, PairsRegisterAndUnregisterInOrder) {
    const auto a = Recorder("a"), b = Recorder("b");
    KEvent::AddListeners({{"X", a}, {"X", b}, {"Y", a}});
    KEvent::Dispatch("X");
    KEvent::Dispatch("Y");
    EXPECT_THAT(calls, ElementsAre("a", "b", "a"));
    KEvent::RemoveListeners({{"X", a}, {"Y", a}});
    calls.clear();
    KEvent::Dispatch("X");
    KEvent::Dispatch("Y");
    // Both removals name `a`, so `b` stays on X and Y has no listener left.
    EXPECT_THAT(calls, ElementsAre("b"));
}

TEST_F(KEventTest, AnOwnersDispatcherIsForgottenWithTheOwner) {
    // Compared with null inside the block and not used afterwards, because the owner's end frees
    // the dispatcher it points to.
    KEvent::Dispatcher* made = nullptr;
    std::uint64_t id = 0;
    {
        Owner owner;
        id = owner.eventSourceId();
        made = KEvent::Get(owner);
        EXPECT_NE(made, nullptr);
    }
    Owner next;
    // Ids are not handed out again, so a new owner cannot inherit the dispatcher of one that is
    // gone.
    EXPECT_NE(next.eventSourceId(), id);
    EXPECT_EQ(KEvent::Get(next, false), nullptr);
}

// The owner's end frees its dispatcher; a dispatch already running on it must still finish cleanly (the
// sanitizer build reports the write into freed memory otherwise).
TEST_F(KEventTest, AnOwnerDestroyedByItsOwnListenerLetsTheDispatchFinish) {
    auto owner = std::make_unique<Owner>();
    KEventExtension::AddListener(*owner, "Close", Callable<void()>([&] {
        calls.push_back("close");
        // Destroys the owner in the middle of its own dispatch. The dispatch goes on with the
        // listeners it already holds, so "after" is still called.
        owner.reset();
    }));
    KEventExtension::AddListener(*owner, "Close", Recorder("after"));
    KEventExtension::Dispatch(*owner, "Close");
    EXPECT_THAT(calls, ElementsAre("close", "after"));
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace kit::test
