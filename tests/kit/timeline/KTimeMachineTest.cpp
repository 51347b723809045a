/*
 * Runs a KTimeMachine through simulated frames and checks which nodes fire, in what order and
 * where the clock ends. AddNamed makes nodes that write their name into `fired`, so the order of
 * that list is the order of firing. A test adds its nodes, calls Play and then advances frames,
 * because the clock moves only while the machine plays. A node fires in the frame that brings the
 * clock up to its time or past it.
 */
#include <functional>
#include <stdexcept>

#include "kit/timeline/KTimeMachine.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kPastWarning = "Adding a node into the past (triggerTime < _currentTime) - it might never be triggered!";

class KTimeMachineTest : public KitTest {
protected:
    std::vector<std::string> fired;
    // Declared after `fired` and so destroyed before it, since the nodes inside hold lambdas that
    // write to that vector.
    KTimeMachine machine;

    void AddNamed(float time, const std::string& name) {
        machine.Add(time, Callable<void()>([this, name] { fired.push_back(name); }));
    }
    // Frames of 1/8 s (exact in binary, so the clock lands on whole times) until the clock reaches `time`.
    void PlayUntil(float time) {
        while (machine.currentTime() < time) Frames(1, 0.125f);
    }
};

TEST_F(KTimeMachineTest, ANodeFiresOnceInTheFrameTheClockReachesIt) {
    AddNamed(0.5f, "half");
    machine.Play();
    Frames(4, 0.1f);
    EXPECT_TRUE(fired.empty());
    Frames(1, 0.1f);
    EXPECT_THAT(fired, ElementsAre("half"));
    Frames(10, 0.1f);
    EXPECT_THAT(fired, ElementsAre("half"));
    EXPECT_TRUE(machine.isPlaying());
    EXPECT_NEAR(machine.currentTime(), 1.5f, 1e-4f);
}

TEST_F(KTimeMachineTest, NodesFireInTimeOrderWhateverTheOrderOfAdding) {
    AddNamed(2.0f, "2");
    AddNamed(1.0f, "1");
    AddNamed(3.0f, "3");
    machine.Play();
    PlayUntil(3.0f);
    EXPECT_THAT(fired, ElementsAre("1", "2", "3"));
}

TEST_F(KTimeMachineTest, ALongFrameFiresEveryNodeItPassesInOrder) {
    AddNamed(0.3f, "c");
    AddNamed(0.1f, "a");
    AddNamed(0.2f, "b");
    machine.Play();
    Frames(1, 0.5f);
    EXPECT_THAT(fired, ElementsAre("a", "b", "c"));
}

TEST_F(KTimeMachineTest, PauseKeepsTheClockAndStopReplaysEveryNode) {
    AddNamed(0.2f, "a");
    AddNamed(0.6f, "b");
    machine.Play();
    // Three frames pass "a" at 0.2 s. The ten paused frames would add a full second and so pass
    // "b"; after the second Play, four more frames bring the clock to 0.7 s, past 0.6 s.
    Frames(3, 0.1f);
    machine.Pause();
    Frames(10, 0.1f);
    EXPECT_NEAR(machine.currentTime(), 0.3f, 1e-4f);
    machine.Play();
    Frames(4, 0.1f);
    EXPECT_THAT(fired, ElementsAre("a", "b"));
    // Stop rewinds the machine but keeps its nodes, so seven frames from 0 s fire both again.
    machine.Stop();
    EXPECT_EQ(machine.currentTime(), 0.0f);
    machine.Play();
    Frames(7, 0.1f);
    EXPECT_THAT(fired, ElementsAre("a", "b", "a", "b"));
}

TEST_F(KTimeMachineTest, StopAndClearEmptiesTheMachine) {
    AddNamed(0.1f, "a");
    machine.Play();
    machine.StopAndClear();
    EXPECT_EQ(machine.nodeCount(), 0u);
    machine.Play();
    Frames(5, 0.1f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(KTimeMachineTest, SeekPassesNodesWithoutFiringThem) {
    AddNamed(1.0f, "1");
    AddNamed(2.0f, "2");
    AddNamed(3.0f, "3");
    // Seeking to exactly 2 s counts the node at 2 s as passed. Seven frames then end at 2.875 s
    // and the eighth lands on 3 s.
    machine.Seek(2.0f);
    machine.Play();
    Frames(7, 0.125f);
    EXPECT_TRUE(fired.empty());
    Frames(1, 0.125f);
    EXPECT_THAT(fired, ElementsAre("3"));
}

TEST_F(KTimeMachineTest, SeekingBackMakesLaterNodesFireAgain) {
    AddNamed(1.0f, "1");
    AddNamed(2.0f, "2");
    AddNamed(3.0f, "3");
    machine.Play();
    PlayUntil(5.0f);
    fired.clear();
    // The machine is still playing, so no second Play is needed. The node at 1 s stays behind the
    // clock.
    machine.Seek(1.5f);
    PlayUntil(3.0f);
    EXPECT_THAT(fired, ElementsAre("2", "3"));
}

TEST_F(KTimeMachineTest, AddingIntoThePastWarnsAndMovesTheCursorOverPassedNodes) {
    struct Case {
        float added;
        std::vector<std::string> expected;
    };
    // At 5 s with nodes at 1, 2, 3 and 7 s: a node at 4 s fires at the next step; one at 2.5 s sorts in
    // before the cursor (never fires) and pushes the 3 s node back under it (fires a second time).
    const std::vector<Case> cases = {{4.0f, {"new"}}, {2.5f, {"3"}}};
    for (const auto& c : cases) {
        machine.StopAndClear();
        for (float t : {1.0f, 2.0f, 3.0f, 7.0f}) AddNamed(t, std::to_string(static_cast<int>(t)));
        machine.Play();
        PlayUntil(5.0f);
        fired.clear();
        log.Clear();
        // Three nodes have fired, so the cursor stands at index 3. Sorting in 4 s gives 1, 2, 3,
        // 4, 7 with the new node at index 3; sorting in 2.5 s gives 1, 2, 2.5, 3, 7 with the old 3
        // s node there.
        AddNamed(c.added, "new");
        EXPECT_THAT(Warnings(), ElementsAre(kPastWarning));
        Frames(1, 0.1f);
        EXPECT_EQ(fired, c.expected) << "added at " << c.added;
    }
}

TEST_F(KTimeMachineTest, AddingAtTheCurrentTimeCountsAsThePast) {
    machine.Play();
    Frames(5, 0.1f);
    machine.Add(machine.currentTime(), Callable<void()>([] {}));
    EXPECT_THAT(Warnings(), ElementsAre(kPastWarning));
}

TEST_F(KTimeMachineTest, AFailingActionIsLoggedAndTheNextNodeStillFires) {
    machine.Add(0.1f, Callable<void()>([] { throw std::runtime_error("cue missing"); }));
    AddNamed(0.2f, "next");
    machine.Play();
    // One step passes both nodes, so the failure at 0.1 s must be caught per node for the second
    // to be reached.
    Frames(1, 0.3f);
    EXPECT_THAT(fired, ElementsAre("next"));
    EXPECT_THAT(Warnings(), ElementsAre("cue missing"));
}

TEST_F(KTimeMachineTest, ANodeThatMovesItsMachineEndsTheStepWhereItPutTheMachine) {
    struct Case {
        const char* name;
        float at;  // the time of the node that moves the machine
        std::function<void(KTimeMachine&)> move;
        std::vector<std::string> firstStep;
        float clockAfter;
        std::vector<std::string> nextStep;  // after Play and a frame of 0.6 s
    };
    // Beside the moving node: nodes at 0 s (except when the mover is at 0 s itself) and 0.75 s. One frame
    // of 1 s passes them all; nothing before the mover may fire twice, and a rewound machine replays fully.
    const std::vector<Case> cases = {
        {"Stop", 0.5f, [](KTimeMachine& m) { m.Stop(); }, {"0", "move"}, 0.0f, {"0", "move"}},
        {"Stop at 0 s", 0.0f, [](KTimeMachine& m) { m.Stop(); }, {"move"}, 0.0f, {"move"}},
        {"StopAndClear", 0.5f, [this](KTimeMachine& m) {
             // The mover drops its own node while that node is running, so only the one added next
             // is left for the following step.
             m.StopAndClear();
             AddNamed(0.0f, "added");
         }, {"0", "move"}, 0.0f, {"added"}},
        {"Seek back", 0.5f, [](KTimeMachine& m) { m.Seek(0.25f); }, {"0", "move"}, 0.25f, {"move"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine.StopAndClear();
        fired.clear();
        if (c.at > 0.0f) AddNamed(0.0f, "0");
        machine.Add(c.at, Callable<void()>([this, &c] {
            fired.push_back("move");
            c.move(machine);
        }));
        AddNamed(0.75f, "0.75");
        machine.Play();
        Frames(1, 1.0f);
        EXPECT_EQ(fired, c.firstStep);
        EXPECT_EQ(machine.currentTime(), c.clockAfter);
        fired.clear();
        machine.Play();
        // After the seek to 0.25 s this frame aims for 0.85 s, but the mover at 0.5 s seeks back
        // again, which keeps the node at 0.75 s out once more.
        Frames(1, 0.6f);
        EXPECT_EQ(fired, c.nextStep);
    }
}

// Throws from Trigger itself and not from an action handed to Add, so the catch has to sit around
// the machine's call to the node.
struct FailingNode : KTimeMachine::TimeNode {
    using TimeNode::TimeNode;
    void Trigger() override { throw std::runtime_error("custom node broke"); }
};

TEST_F(KTimeMachineTest, AFailingNodeOfItsOwnKindDoesNotStopTheMachine) {
    machine.Add(std::make_shared<FailingNode>(0.1f));
    AddNamed(0.5f, "later");
    machine.Play();
    Frames(6, 0.1f);
    EXPECT_THAT(fired, ElementsAre("later"));
    EXPECT_THAT(Warnings(), ElementsAre("custom node broke"));
}

TEST_F(KTimeMachineTest, ActionsWithArgumentsGetTheValuesCapturedAtAdd) {
    std::string text = "first";
    machine.Add(0.1f, Callable<void(std::string, int)>([this](std::string s, int n) { fired.push_back(s + std::to_string(n)); }),
                text, 1);
    text = "second";
    machine.Add(0.2f, [this](int a, int b, int c, int d, int e) { fired.push_back(std::to_string(a + b + c + d + e)); }, 1, 2, 3,
                4, 5);
    machine.Play();
    Frames(1, 0.3f);
    EXPECT_THAT(fired, ElementsAre("first1", "15"));
}

TEST_F(KTimeMachineTest, PlayAndPauseKeepOneRegistration) {
    machine.Play();
    machine.Play();
    EXPECT_EQ(KUpdate::updateQueue().Count(), 1u);
    machine.Pause();
    EXPECT_EQ(KUpdate::updateQueue().Count(), 0u);
    {
        // The destructor takes the registration out of the queue; otherwise the queue would keep a
        // callback into a machine that is gone.
        KTimeMachine scoped;
        scoped.Play();
        EXPECT_EQ(KUpdate::updateQueue().Count(), 1u);
    }
    EXPECT_EQ(KUpdate::updateQueue().Count(), 0u);
}

TEST_F(KTimeMachineTest, TheClockFollowsScaledTime) {
    machine.Play();
    engine::Time::timeScale = 0.5f;
    Frames(4, 0.1f);
    // timeScale is static, so it is put back for whatever runs next.
    engine::Time::timeScale = 1.0f;
    EXPECT_NEAR(machine.currentTime(), 0.2f, 1e-4f);
}

}  // namespace
}  // namespace kit::test
