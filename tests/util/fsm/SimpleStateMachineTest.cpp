/*
 * Drives a state machine through its whole life with states that write down each hook call, so a
 * case can compare the exact order of calls. The fixture owns the states, the table of pointers to
 * them and the machine, while the runtime holds the owner component that routines run on. A case
 * calls Init first, then changes, updates or releases, and checks the journal, the current state
 * and the log. Later cases cover states that ask for a change themselves, and coroutines started
 * from a state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "util/fsm/SimpleStateMachine.h"

namespace {

using ::testing::ElementsAre;
using engine::LogType;
using util::SimpleState;
using util::SimpleStateMachine;

// The order matters: error messages show a key as its number, so Run must stay 3 and None 0. None
// is also the default key, given while there is no current state.
enum class Mode { None, Idle, Walk, Run };

std::string Name(Mode mode) {
    switch (mode) {
        case Mode::None: return "None";
        case Mode::Idle: return "Idle";
        case Mode::Walk: return "Walk";
        case Mode::Run: return "Run";
    }
    // Reached by a value outside the enumeration, and there to give the function a result on that
    // path.
    return "?";
}

// Adds nothing to a plain component: the machine just needs a living one to run routines on.
class Owner : public engine::Component {
    ENGINE_TYPE(Owner)
};

// Writes each hook into a journal: "Idle._Start(None, 5)".
class JournalState : public SimpleState<Mode> {
public:
    // Keeps a reference, so the journal must outlive the state; several states share one journal,
    // which is what shows their calls in order.
    JournalState(Mode key, std::vector<std::string>& journal) : key_(key), journal_(journal) {}
    Mode StateKey() const override { return key_; }

    // Runs inside _Start after the entry is written, so whatever it sets off appears later in the
    // journal.
    std::function<void()> onStart;
    using SimpleState::ChangeState;
    using SimpleState::ReleaseRoutine;
    using SimpleState::StartRoutine;
    using SimpleState::StopRoutine;
    using SimpleState::SwapRoutine;

protected:
    void _Init(std::any param) override { Log("_Init(" + Text(param) + ")"); }
    void _Release() override { Log("_Release"); }
    void _Start(Mode previous, std::any param) override {
        Log("_Start(" + Name(previous) + ", " + Text(param) + ")");
        if (onStart) onStart();
    }
    void _Finish(Mode next) override { Log("_Finish(" + Name(next) + ")"); }
    void _Update() override { Log("_Update"); }

private:
    static std::string Text(const std::any& param) {
        // The pointer form of any_cast gives null on another type instead of throwing. An int
        // prints as its number, an empty parameter as "-", anything else as "?".
        if (const int* number = std::any_cast<int>(&param)) return std::to_string(*number);
        return param.has_value() ? "?" : "-";
    }
    void Log(const std::string& what) { journal_.push_back(Name(key_) + "." + what); }
    Mode key_;
    std::vector<std::string>& journal_;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
        // Run and None are left out on purpose, so that cases can ask for keys the table does not
        // have.
        states = {{Mode::Idle, &idle}, {Mode::Walk, &walk}};
    }
    void TearDown() override { engine::ResetRuntime(); }
    // Clears the _Release and _Init entries that Init causes, so the case sees just what it does
    // itself.
    void InitMachine() {
        machine.Init(&states, owner, 5);
        journal.clear();
    }

    // Must stay above the states: members are initialised in the order they are declared, and both
    // states bind to it.
    std::vector<std::string> journal;
    JournalState idle{Mode::Idle, journal};
    JournalState walk{Mode::Walk, journal};
    SimpleStateMachine<Mode>::StateSet states;
    SimpleStateMachine<Mode> machine;
    Owner* owner = nullptr;
};

TEST_F(StateMachineTest, ChangeBeforeInitIsReportedAndChangesNothing) {
    engine::LogCapture log;
    machine.ChangeState(Mode::Idle);
    EXPECT_TRUE(log.Contains(LogType::Error, "[SimpleFSM.SimpleStateMachine.ChangeState] 사용할 상태가 하나도 없습니다."));
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateMachineTest, InitReleasesThenInitialisesEveryStateAndEntersNone) {
    machine.Init(&states, owner, 5);
    // Each state is released right before its own _Init, rather than all of them being released
    // first. The 5 given to Init reaches both.
    EXPECT_THAT(journal, ElementsAre("Idle._Release", "Idle._Init(5)", "Walk._Release", "Walk._Init(5)"));
    EXPECT_TRUE(machine.IsInited());
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_EQ(machine.CurrentStateKey(), Mode::None);
}

TEST_F(StateMachineTest, ChangesFinishTheOldStateBeforeStartingTheNewOne) {
    InitMachine();
    machine.ChangeState(Mode::Idle);
    EXPECT_THAT(journal, ElementsAre("Idle._Start(None, -)"));  // the default key, and no _Finish
    journal.clear();
    machine.ChangeState(Mode::Walk, 7);
    EXPECT_THAT(journal, ElementsAre("Idle._Finish(Walk)", "Walk._Start(Idle, 7)"));
    EXPECT_EQ(machine.CurrentState(), &walk);
    EXPECT_EQ(machine.CurrentStateKey(), Mode::Walk);
    journal.clear();
    // Changing to the state already current is not skipped: it finishes and starts again, with its
    // own key as both next and previous.
    machine.ChangeState(Mode::Walk);
    EXPECT_THAT(journal, ElementsAre("Walk._Finish(Walk)", "Walk._Start(Walk, -)"));
    journal.clear();
    machine.Update();
    EXPECT_THAT(journal, ElementsAre("Walk._Update"));
}

TEST_F(StateMachineTest, HooksReceiveTheStatesOwnKeysNotTheTableKeys) {
    states = {{Mode::Idle, &idle}, {Mode::Run, &walk}};  // Walk filed under Run
    InitMachine();
    machine.ChangeState(Mode::Idle);
    // The lookup uses the table key Run, but the hooks get what StateKey returns, so Idle is told
    // that Walk comes next.
    machine.ChangeState(Mode::Run);
    EXPECT_THAT(journal, ElementsAre("Idle._Start(None, -)", "Idle._Finish(Walk)", "Walk._Start(Idle, -)"));
}

TEST_F(StateMachineTest, MissingAndAbsentStatesAreReportedWithTheirKey) {
    // An entry that holds null is a different fault from a key without an entry, and each has its
    // own message below.
    states[Mode::Run] = nullptr;
    machine.Init(&states, owner, 0);  // the absent entry is skipped
    // Made before the capture begins, so the log holds nothing but the two failed changes.
    machine.ChangeState(Mode::Idle);
    engine::LogCapture log;
    machine.ChangeState(Mode::Run);
    machine.ChangeState(Mode::None);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].condition,
              "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태가 정상이 아닙니다. 변경할 상태: 3");
    EXPECT_EQ(log.entries()[1].condition,
              "[SimpleFSM.SimpleStateMachine.ChangeState] 변경할 상태를 찾을 수 없습니다. 변경할 상태: 0");
    EXPECT_EQ(machine.CurrentState(), &idle);  // a failed change keeps the current state
    machine.Release();                          // and the absent entry is skipped here too
}

TEST_F(StateMachineTest, StringKeysAppearAsTheyAre) {
    // Overrides the key alone and relies on the base for all hooks.
    struct Named final : SimpleState<std::string> {
        std::string StateKey() const override { return "Open"; }
    } open;
    SimpleStateMachine<std::string> doors;
    SimpleStateMachine<std::string>::StateSet set{{"Open", &open}};
    doors.Init(&set, owner, {});
    engine::LogCapture log;
    doors.ChangeState("Shut");
    // A string key is written as text, where an enumeration key is written as its number.
    EXPECT_TRUE(log.Contains(LogType::Error, "변경할 상태를 찾을 수 없습니다. 변경할 상태: Shut"));
    doors.ChangeState("Open");
    EXPECT_EQ(doors.CurrentStateKey(), "Open");
}

TEST_F(StateMachineTest, ReleaseFinishesNothingAndEmptiesTheTable) {
    InitMachine();
    machine.ChangeState(Mode::Idle);
    journal.clear();
    machine.Release();
    // The current state gets _Release like the others, but no _Finish.
    EXPECT_THAT(journal, ElementsAre("Idle._Release", "Walk._Release"));
    EXPECT_FALSE(machine.IsInited());
    EXPECT_EQ(machine.CurrentStateKey(), Mode::None);
    // This is the case's own table: the machine works on it through the pointer given to Init, and
    // releasing clears it.
    EXPECT_TRUE(states.empty());
    journal.clear();
    idle.ChangeState(Mode::Walk);  // released: the request goes nowhere
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateMachineTest, InitWithoutTableOrOwnerIsReportedAndTakesNothing) {
    engine::LogCapture log;
    machine.Init(nullptr, owner, {});
    EXPECT_TRUE(log.Contains(LogType::Error, "[SimpleFSM.SimpleStateMachine.Init] 사용할 상태가 하나도 없습니다."));
    machine.Init(&states, nullptr, {});
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "[SimpleFSM.SimpleStateMachine.Init] coroutineOwner 가 없습니다. 상태 내부에서 코루틴을 "
                             "사용하지 못할 수 있습니다."));
    EXPECT_FALSE(machine.IsInited());
    // A refused Init leaves the table full and calls no hook, so a later Init could still use it.
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(journal.empty());
    idle.ChangeState(Mode::Walk);  // never initialised: nothing happens
    EXPECT_EQ(machine.CurrentState(), nullptr);
    // Destroys the component alone and steps no frame; the owner must count as gone straight away.
    engine::Object::Destroy(owner);
    machine.Init(&states, owner, {});  // a destroyed owner counts as none
    EXPECT_FALSE(machine.IsInited());
}

TEST_F(StateMachineTest, StatesChangeStateThroughTheMachineAndNestedChangesRunAtOnce) {
    InitMachine();
    // Asks for another change while the machine is still inside its own ChangeState.
    idle.onStart = [this] { idle.ChangeState(Mode::Walk, 1); };
    machine.ChangeState(Mode::Idle);
    EXPECT_THAT(journal, ElementsAre("Idle._Start(None, -)", "Idle._Finish(Walk)", "Walk._Start(Idle, 1)"));
    // The nested change completes before the outer call returns, and the outer call must not put
    // Idle back as the current state.
    EXPECT_EQ(machine.CurrentState(), &walk);
}

TEST_F(StateMachineTest, AStateOutlivingItsMachineAsksNothingOfIt) {
    JournalState orphan(Mode::Run, journal);
    {
        // Ends with the inner scope while the state it was given lives on.
        SimpleStateMachine<Mode> shortLived;
        SimpleStateMachine<Mode>::StateSet set{{Mode::Run, &orphan}};
        shortLived.Init(&set, owner, {});
    }
    journal.clear();
    // The request must neither reach the machine that is gone nor write anything to the journal.
    orphan.ChangeState(Mode::Run);
    EXPECT_TRUE(journal.empty());
}

// ---- routines ----

engine::Routine CountFrames(int& frames) {
    // Never ends by itself, so a count that stops growing means the routine was stopped. The count
    // includes the first run up to the wait, and the counter must outlive the routine.
    while (true) {
        ++frames;
        co_await engine::NextFrame();
    }
}

TEST_F(StateMachineTest, RoutinesRunOnTheOwnerAndCanBeSwappedAndReleased) {
    InitMachine();
    int first = 0, second = 0;
    engine::RoutineHandle handle = idle.StartRoutine(CountFrames(first));
    EXPECT_TRUE(handle.IsRunning());
    // Starting runs the routine to its first wait at once, before any frame is stepped.
    EXPECT_EQ(first, 1);
    // Stops the first routine and starts the second in the same handle. The second counts 1 here
    // and 2 after the step, while the first stays at 1.
    idle.SwapRoutine(handle, CountFrames(second));
    engine::FrameLoop::Get().Step(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Swapping in an empty routine stops the old one and leaves the handle empty.
    idle.SwapRoutine(handle, engine::Routine());
    EXPECT_FALSE(handle.IsValid());
    engine::FrameLoop::Get().Step(0.1f);
    EXPECT_EQ(second, 2);

    handle = idle.StartRoutine(CountFrames(first));
    idle.ReleaseRoutine(handle);
    EXPECT_FALSE(handle.IsValid());
    engine::FrameLoop::Get().Step(0.1f);
    // The restart counted once, from 1 to 2, and the step after the release added nothing.
    EXPECT_EQ(first, 2);

    handle = idle.StartRoutine(CountFrames(first));
    idle.StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(StateMachineTest, RoutinesNeedALivingOwner) {
    InitMachine();
    engine::Object::Destroy(owner->gameObject());
    int frames = 0;
    engine::RoutineHandle handle;
    engine::LogCapture log;
    // Refused before the body runs, which is why the count is still 0 at the end.
    EXPECT_FALSE(idle.StartRoutine(CountFrames(frames)).IsValid());
    idle.SwapRoutine(handle, CountFrames(frames));
    ASSERT_EQ(log.entries().size(), 2u);
    // Each refused call logs one error under its own operation's name.
    EXPECT_EQ(log.entries()[0].condition, "[SimpleFSM.SimpleState.StartCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
    EXPECT_EQ(log.entries()[1].condition, "[SimpleFSM.SimpleState.SwapCoroutine] 코루틴을 사용할 수 있는 상태가 아닙니다.");
    EXPECT_EQ(frames, 0);
}

}  // namespace
