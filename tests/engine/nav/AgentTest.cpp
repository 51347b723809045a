// Agents: walking around furniture, the position couplings the game relies on, stopping, path states,
// avoidance between agents and what a bad set-up gives.
#include <algorithm>
#include <cmath>

#include "NavTestSupport.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/nav/NavWorld.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

// Moves its body the way the game's walkers do: every physics step, a smooth damp toward the agent's
// next position (0.1 s), with the agent's own position updates off.
class SmoothFollower : public Component {
    ENGINE_TYPE(SmoothFollower)
public:
    // Must be set before the first physics step, since FixedUpdate reads it without a null check;
    // the test below does so right after AddComponent.
    NavMeshAgent* agent = nullptr;
    // SmoothDamp takes this by reference and updates it, so it has to persist between steps; a
    // fresh zero each time would lose the built-up speed and make the body lag.
    Vector3 velocity;
    void FixedUpdate() override {
        transform()->SetPosition(
            Vector3::SmoothDamp(transform()->position(), agent->nextPosition(), velocity, 0.1f, Mathf::Infinity, Time::deltaTime));
    }
};

// Base fixture, also for the crossing, priority and crowd tests further down. Wall and ClosedRoom
// add boxes but no ground, so each test calls Floor() itself.
class Agents : public NavTest {
protected:
    // A wall across the middle of the floor, 12 m long: the way from z < 0 to z > 0 goes round its ends.
    void Wall() { Box("Wall", Vector3(0, 0.5f, 0), Vector3(12, 1, 0.4f)); }
    // A closed room around (6, 6): reachable from nowhere else.
    void ClosedRoom() {
        // The wall centres lie 1.7 m from (6, 6) and are 0.4 m thick, so the room is 3 m wide
        // inside (4.5 to 7.5). Each wall is 3.8 m long (4.1 to 7.9), which makes them overlap at
        // the corners and leaves no gap to slip through.
        Box("North", Vector3(6, 0.5f, 7.7f), Vector3(3.8f, 1, 0.4f));
        Box("South", Vector3(6, 0.5f, 4.3f), Vector3(3.8f, 1, 0.4f));
        Box("West", Vector3(4.3f, 0.5f, 6), Vector3(0.4f, 1, 3.8f));
        Box("East", Vector3(7.7f, 0.5f, 6), Vector3(0.4f, 1, 3.8f));
    }
    // The distance alone would not do: after a warp or a ResetPath the agent has no path and
    // reports 0 remaining, which must not count as an arrival.
    bool Arrived(NavMeshAgent* agent) { return !agent->pathPending() && agent->hasPath() && agent->remainingDistance() < 0.05f; }
};

TEST_F(Agents, WalkAroundAnObstacleToTheirDestination) {
    Floor();
    Wall();
    NavMeshAgent* agent = Agent("Patient", Vector3(0, 0, -4));
    const Vector3 goal(0, 0, 4);
    ASSERT_TRUE(agent->SetDestination(goal));
    // The path is not there right after SetDestination, so the corner checks below have to wait
    // for the navigation step that plans it.
    ASSERT_TRUE(RunUntil([&] { return !agent->pathPending(); }, 30));

    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const NavMeshPath path = agent->path();
    ASSERT_GE(path.corners.size(), 3u) << "start, a turn at the wall's end, the goal";
    EXPECT_LT(FlatDistance(path.corners.front(), agent->nextPosition()), 0.01f);
    EXPECT_LT(FlatDistance(path.corners.back(), goal), 0.01f);
    // The 12 m wall is centred on x = 0 and so ends at x = -6 and x = 6. The absolute value
    // accepts a route round either end.
    EXPECT_TRUE(std::any_of(path.corners.begin(), path.corners.end(), [](const Vector3& c) { return std::abs(c.x) >= 6.0f; }))
        << "a corner lies beyond the end of the wall";
    // From (0, -4) to the wall's end at (6, 0) is about 7.2 m, and as much again to the goal,
    // which gives 14.4 m even before the agent's radius widens the turn.
    EXPECT_GT(agent->remainingDistance(), 14.0f) << "round the wall, not through it (8 m)";
    EXPECT_NEAR(agent->remainingDistance(), path.Length(), 1e-3f);

    bool throughTheWall = false;
    ASSERT_TRUE(RunUntil([&] {
        const Vector3 p = agent->transform()->position();
        // The tested strip is the wall's own thickness (0.2 m each side of z = 0) but stops 0.1 m
        // short of its ends, so brushing round the corner does not count. The flag is sticky
        // because the condition runs again and again during the walk.
        throughTheWall = throughTheWall || (std::abs(p.x) < 5.9f && std::abs(p.z) < 0.2f);
        return Arrived(agent);
    }));
    EXPECT_FALSE(throughTheWall);
    EXPECT_LT(FlatDistance(agent->transform()->position(), goal), 0.06f) << "updatePosition on: the body is there";
    EXPECT_EQ(agent->destination(), agent->path().corners.back());
}

TEST_F(Agents, WithUpdatePositionOffOnlyNextPositionAdvances) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-4, 0, 0));
    // Both couplings go off before the walk starts, so the transform is left untouched and the
    // checks below can compare it for exact equality.
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    ASSERT_TRUE(agent->SetDestination(Vector3(4, 0, 0)));
    Frames(30);

    // It started at x = -4, so this asks for more than 2 m in 30 frames, which is one second.
    EXPECT_GT(agent->nextPosition().x, -2.0f) << "the simulated position walked";
    EXPECT_GT(agent->velocity().magnitude(), 1.0f);
    EXPECT_EQ(agent->transform()->position(), Vector3(-4, 0, 0)) << "the body did not move";
    EXPECT_EQ(agent->transform()->rotation(), Quaternion::identity);

    // The body being elsewhere does not drag the uncoupled agent back.
    const float before = agent->nextPosition().x;
    // The body still stands at the start, over 2 m behind; a coupled agent would be pulled back to
    // it here.
    Frames(5);
    EXPECT_GT(agent->nextPosition().x, before);

    // No frame runs between this call and the check, so the snap has to happen inside the setter.
    agent->SetUpdatePosition(true);
    EXPECT_EQ(agent->transform()->position(), agent->nextPosition()) << "coupling again snaps the body to the agent";
}

TEST_F(Agents, GameStyleBodyFollowsBySmoothDampAndArrives) {
    Floor();
    Wall();
    NavMeshAgent* agent = Agent("Nurse", Vector3(2, 0, -3));
    // The follower now writes the transform. With the coupling left on, the agent would write it
    // too and the damping would not be what is tested.
    agent->SetUpdatePosition(false);
    auto* body = agent->gameObject()->AddComponent<SmoothFollower>();
    body->agent = agent;
    const Vector3 bed(-2, 0, 3);
    ASSERT_TRUE(agent->SetDestination(bed));
    // The game's arrival test: squared distance from the body to the target below 0.05.
    EXPECT_TRUE(RunUntil([&] { return Vector3::SqrDistance(agent->transform()->position(), bed) < 0.05f; }));
}

TEST_F(Agents, IsStoppedBrakesAndHoldsUntilResumed) {
    Floor();
    NavMeshAgent* agent = Agent("Nurse", Vector3(-6, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(6, 0, 0)));
    // Lets the agent pick up speed first, so that the stop has something to brake.
    Frames(20);
    agent->SetIsStopped(true);
    EXPECT_TRUE(agent->isStopped());
    Frames(30);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
    // Sampled after a full second of braking; taken at the moment of the stop, it would include
    // the braking distance and the comparison below would fail.
    const Vector3 held = agent->nextPosition();
    Frames(15);
    EXPECT_LT(Vector3::Distance(agent->nextPosition(), held), 0.01f);
    EXPECT_TRUE(agent->hasPath()) << "stopping keeps the path";
    // The whole way is 12 m, so a good part of it is still ahead: the agent stands because it was
    // stopped, not because it arrived.
    EXPECT_GT(agent->remainingDistance(), 3.0f);

    agent->SetIsStopped(false);
    EXPECT_TRUE(RunUntil([&] { return Arrived(agent); }));
}

TEST_F(Agents, PathIsPendingUntilTheNextNavigationStep) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-2, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(2, 0, 0)));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity) << "unknown while pending";
    Frames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // The 4 m between start and goal, less the little the agent may already have walked in that
    // same frame.
    EXPECT_NEAR(agent->remainingDistance(), 4.0f, 0.2f);
}

TEST_F(Agents, UnreachableDestinationGivesAPartialPathToTheClosestPoint) {
    Floor();
    ClosedRoom();
    NavMeshAgent* agent = Agent("Patient", Vector3(-4, 0, -4));
    const Vector3 insideRoom(6, 0, 6);
    ASSERT_TRUE(agent->SetDestination(insideRoom)) << "the point is on the mesh, only not reachable";
    ASSERT_TRUE(RunUntil([&] { return !agent->pathPending(); }, 60));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(agent->hasPath());
    // The outer faces of the walls stand 1.9 m from the room's centre, which is the goal, so a
    // path ending outside is at least that far from it.
    EXPECT_GT(FlatDistance(agent->path().corners.back(), insideRoom), 1.8f) << "ends outside the room's walls";

    NavMeshPath path;
    // The static query returns true for a partial path as well; a caller who needs to get all the
    // way there has to look at the status.
    EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-4, 0, -4), insideRoom, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);

    // The remaining distance is measured to the end of the partial path, not to the requested
    // goal, so it runs down to zero outside the room.
    ASSERT_TRUE(RunUntil([&] { return agent->remainingDistance() < 0.05f; }));
    EXPECT_GT(FlatDistance(agent->transform()->position(), insideRoom), 1.8f);
}

TEST_F(Agents, DestinationOffTheMeshIsRefusedAndInvalid) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(0, 0, 0));
    // A good destination first, and a few frames of walking, so that the refused one has a path to
    // drop and a moving agent to halt.
    ASSERT_TRUE(agent->SetDestination(Vector3(3, 0, 0)));
    Frames(5);
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination(Vector3(50, 0, 50)));
    EXPECT_TRUE(log.Contains(LogType::Warning, "not on the navigation mesh"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "'Patient'"));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->path().corners.empty());
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
    Frames(30);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f) << "the old path was dropped: it halts";

    // A good destination afterwards clears the state.
    EXPECT_TRUE(agent->SetDestination(Vector3(-3, 0, 0)));
    Frames(1);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(Agents, AgentFarOffTheMeshIsNotPlacedAndSaysSoOnce) {
    Floor();
    LogCapture log;
    NavMeshAgent* agent = Agent("Lost", Vector3(40, 0, 40));
    // Ten frames give a warning repeated at each step the chance to show up; the count below must
    // still be one.
    Frames(10);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "'Lost' could not be placed on the navigation mesh"));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vector3(0, 0, 0)));
    EXPECT_TRUE(log.Contains(LogType::Error, "placed on a navigation mesh"));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    // An agent without a place on the mesh reports an infinite destination, so code reading it
    // must be ready for a value that is not a position.
    EXPECT_TRUE(std::isinf(agent->destination().x));
    EXPECT_EQ(agent->nextPosition(), Vector3(40, 0, 40));

    // Carried onto the floor, it is placed at the next step.
    agent->transform()->SetPosition(Vector3(1, 0, 1));
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination(Vector3(0, 0, 0)));
}

TEST_F(Agents, WithoutAnySurfaceTheSceneSaysSoOnceAndNothingBreaks) {
    LogCapture log;
    NavMeshAgent* agent = Agent("Patient", Vector3::zero);
    Frames(10);
    // Counted before SetDestination is tried, because that call logs an error of its own.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "no active NavMeshSurface"));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vector3::one));
    EXPECT_TRUE(log.Contains(LogType::Error, "there is no navigation mesh"));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent->Warp(Vector3::one));

    // A floor arriving later is picked up.
    Floor();
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(Agents, InactiveAgentCannotBeSentAnywhere) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3::zero);
    agent->SetEnabled(false);
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination(Vector3::one));
    EXPECT_TRUE(log.Contains(LogType::Error, "active and enabled"));
    EXPECT_FALSE(agent->isOnNavMesh());
}

// One pair of walks. In HeadOn the lines run 5 cm apart, so the two do not meet exactly centre to
// centre; in RightAngle both lines cross at the origin, 5 m from either start, so agents of equal
// speed get there together.
struct CrossingCase {
    const char* name;
    Vector3 startA, goalA, startB, goalB;
};

class Crossing : public Agents, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossing, AgentsAvoidEachOtherAndBothArrive) {
    const CrossingCase& c = GetParam();
    Floor();
    NavMeshAgent* a = Agent("A", c.startA);
    NavMeshAgent* b = Agent("B", c.startB);
    ASSERT_TRUE(a->SetDestination(c.goalA));
    ASSERT_TRUE(b->SetDestination(c.goalB));
    float closest = Mathf::Infinity;
    ASSERT_TRUE(RunUntil([&] {
        // Keeps the smallest gap seen over the whole walk. It starts at infinity so that the first
        // sample always replaces it.
        closest = std::min(closest, FlatDistance(a->nextPosition(), b->nextPosition()));
        return Arrived(a) && Arrived(b);
    }));
    EXPECT_GT(closest, 0.5f) << "they kept (nearly) their two radii apart";
}

INSTANTIATE_TEST_SUITE_P(Cases, Crossing,
                         ::testing::Values(CrossingCase{"HeadOn", {-5, 0, 0}, {5, 0, 0}, {5, 0, 0.05f}, {-5, 0, 0.05f}},
                                           CrossingCase{"RightAngle", {-5, 0, 0}, {5, 0, 0}, {0, 0, -5}, {0, 0, 5}}),
                         tests::ByName());

// How far each of two agents walking head-on leaves the straight line between its start and goal.
struct Swerve {
    // Both are the largest sideways distance seen so far, in metres, not the last one, so an agent
    // that returns to its line still shows that it left it.
    float a = 0.0f;
    float b = 0.0f;
};

class Priorities : public Agents {
protected:
    // Plays one complete meeting in a scene of its own and returns the result by value, as the
    // agents do not outlive the reset at the end. The checks are EXPECT rather than ASSERT because
    // gtest's ASSERT macros need a function returning void.
    Swerve HeadOn(int priorityA, int priorityB) {
        Floor();
        NavMeshAgent* a = Agent("A", Vector3(-6, 0, 0));
        NavMeshAgent* b = Agent("B", Vector3(6, 0, 0.05f));
        a->avoidancePriority = priorityA;
        b->avoidancePriority = priorityB;
        EXPECT_TRUE(a->SetDestination(Vector3(6, 0, 0)));
        EXPECT_TRUE(b->SetDestination(Vector3(-6, 0, 0.05f)));
        Swerve swerve;
        EXPECT_TRUE(RunUntil([&] {
            swerve.a = std::max(swerve.a, std::abs(a->nextPosition().z));
            // B walks along z = 0.05, so that offset is taken off first; otherwise it would appear
            // to swerve by 5 cm while walking dead straight.
            swerve.b = std::max(swerve.b, std::abs(b->nextPosition().z - 0.05f));
            return Arrived(a) && Arrived(b);
        }));
        // Clears the scene so that HeadOn can be called twice in one test without the first pair
        // of agents and its floor still being there.
        ResetRuntime();
        return swerve;
    }
};

// The lower number is the more important one. Running it both ways round shows that the priority
// decides, and not the side an agent starts from or the order in which the two are created.
TEST_F(Priorities, TheLessImportantAgentGivesWay) {
    const Swerve aImportant = HeadOn(30, 70);  // a walking-in patient meets one walking out
    EXPECT_LT(aImportant.a, 0.05f) << "A (30) kept its line";
    EXPECT_GT(aImportant.b, 0.3f) << "B (70) stepped aside";
    const Swerve bImportant = HeadOn(70, 30);
    EXPECT_GT(bImportant.a, 0.3f) << "the same with the roles swapped";
    EXPECT_LT(bImportant.b, 0.05f);
}

TEST_F(Priorities, EqualPrioritiesShareTheWay) {
    const Swerve same = HeadOn(50, 50);
    EXPECT_GT(same.a, 0.1f);
    // Together with the check above, B must have left its line by more than 5 cm as well, so
    // neither of them did all the avoiding.
    EXPECT_NEAR(same.a, same.b, 0.05f);
}

TEST_F(Agents, WarpMovesTheAgentAndDropsItsPath) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-3, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(3, 0, 0)));
    Frames(5);
    ASSERT_TRUE(agent->Warp(Vector3(2, 0, -4)));
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(2, 0, -4)), 0.01f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), Vector3(2, 0, -4)), 0.01f);
    EXPECT_FALSE(agent->hasPath());
    // Without a path after a warp the distance is 0, whereas it is infinite while a path is
    // pending or after a refused destination.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);

    LogCapture log;
    EXPECT_FALSE(agent->Warp(Vector3(60, 0, 0)));
    EXPECT_TRUE(log.Contains(LogType::Warning, "cannot warp"));
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(2, 0, -4)), 0.01f) << "a failed warp leaves it where it was";
}

// A loading scene places and sends its first patient, then shows the furniture of its stored unlocks:
// the mesh is built once, at the first navigation step, with that furniture in it.
TEST_F(Agents, AgentsPlacedWhileTheSceneLoadsWaitForItsOneBuild) {
    // The navigation world is reached through a global accessor and may have built before, so the
    // test compares differences and not the absolute count.
    const int builtBefore = NavWorld::Get().buildCount();
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-5, 0, 0));
    ASSERT_TRUE(agent->Warp(Vector3(-5, 0, 1)));
    // Accepted although no mesh has been built yet: the request is kept as pending and planned
    // after the first build.
    ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, 1)));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // Created inactive and shown after the destination was set, so a path planned too early would
    // lead straight through it.
    GameObject* desk = Box("Desk", Vector3(0, 0.5f, 1), Vector3(1, 1, 6), false);
    desk->SetActive(true);

    Frames(1);
    EXPECT_EQ(NavWorld::Get().buildCount() - builtBefore, 1);
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(-5, 0, 1)), 0.05f);
    ASSERT_TRUE(RunUntil([&] { return !agent->pathPending(); }));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The desk reaches from z = -2 to z = 4, 3 m to either side of the walk. Going round it takes
    // about 5.4 + 1 + 5.4 = 11.8 m against 10 m straight.
    EXPECT_GT(agent->remainingDistance(), 10.5f) << "the way goes round the desk";
    ASSERT_TRUE(RunUntil([&] { return FlatDistance(agent->nextPosition(), Vector3(5, 0, 1)) < 0.1f; }));
    EXPECT_EQ(NavWorld::Get().buildCount() - builtBefore, 1);
}

TEST_F(Agents, ResetPathDropsThePathAndTheAgentHalts) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-5, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, 0)));
    Frames(15);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // Dropping a path on purpose leaves the status complete, unlike a refused destination, which
    // makes it invalid. The destination falls back to the agent's own position.
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->destination(), agent->nextPosition());
    Frames(30);
    EXPECT_LT(agent->velocity().magnitude(), 0.05f);
}

TEST_F(Agents, UpdateRotationTurnsTowardTheWalkAtAngularSpeed) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-5, 0, 0));
    agent->angularSpeed = 90.0f;
    ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, 0)));  // +X: a quarter turn from the start facing (+Z)
    float firstTurn = 0.0f;
    // The path has to be planned before the agent can turn, so this steps frame by frame and keeps
    // the first rotation that is not zero, giving up after ten frames.
    for (int i = 0; i < 10 && firstTurn == 0.0f; ++i) {
        Frames(1);
        firstTurn = Quaternion::Angle(Quaternion::identity, agent->transform()->rotation());
    }
    EXPECT_GT(firstTurn, 0.0f);
    // At 90 degrees a second and 30 frames a second this allows 3 degrees for one frame; the 0.01
    // absorbs rounding.
    EXPECT_LE(firstTurn, 90.0f * kFrame + 0.01f) << "no faster than angularSpeed";
    // A second and a half is enough for 135 degrees at this rate, more than the quarter turn
    // needed.
    Frames(45);
    EXPECT_LT(Vector3::Angle(agent->transform()->forward(), Vector3::right), 2.0f);

    // Off: the rotation stays as the game leaves it.
    agent->SetUpdateRotation(false);
    agent->transform()->SetRotation(Quaternion::identity);
    agent->SetDestination(Vector3(-5, 0, 0));
    Frames(30);
    EXPECT_EQ(agent->transform()->rotation(), Quaternion::identity);
}

TEST_F(Agents, SpeedAndScaledTimeSetHowFarTheyGo) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-8, 0, 0));
    agent->speed = 2.0f;
    // Reaches 2 m/s in 0.02 s, less than a frame, so the distance walked is practically speed
    // times time: 2 m in the first second, from x = -8 to x = -6.
    agent->acceleration = 100.0f;
    ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 0)));
    Frames(30);  // one second
    EXPECT_NEAR(agent->nextPosition().x, -6.0f, 0.15f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 0.05f);

    Time::timeScale = 0.0f;
    const Vector3 paused = agent->nextPosition();
    Frames(30);
    EXPECT_EQ(agent->nextPosition(), paused) << "no scaled time, no walking";

    Time::timeScale = 2.0f;
    Frames(15);  // half a real second, one scaled second
    // Half a real second at double time scale is again one scaled second, so another 2 m from x =
    // -6.
    EXPECT_NEAR(agent->nextPosition().x, -4.0f, 0.15f);
}

TEST_F(Agents, StoppingDistanceStopsShortOfTheGoal) {
    Floor();
    NavMeshAgent* agent = Agent("Nurse", Vector3(-5, 0, 0));
    agent->stoppingDistance = 1.5f;
    ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, 0)));
    // A fixed time instead of Arrived(), which wants less than 0.05 m remaining and would not come
    // true for an agent halting 1.5 m short.
    Frames(150);
    EXPECT_LT(agent->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.2f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(Agents, RebuildKeepsAgentsWalkingAndReplansAroundNewFurniture) {
    Floor();
    // Inactive for now, so the first mesh does not contain it and the first path leads straight
    // across.
    GameObject* wall = Box("NewWard", Vector3(0, 0.5f, 0), Vector3(12, 1, 0.4f), /*active=*/false);
    NavMeshAgent* agent = Agent("Patient", Vector3(0, 0, -4));
    const Vector3 goal(0, 0, 4);
    ASSERT_TRUE(agent->SetDestination(goal));
    Frames(10);
    ASSERT_LT(agent->remainingDistance(), 8.0f) << "straight across at first";

    const Vector3 before = agent->nextPosition();
    wall->SetActive(true);  // an unlock zone opens a ward across the way
    Frames(1);
    EXPECT_LT(FlatDistance(agent->nextPosition(), before), 0.3f) << "went on from where it stood";
    ASSERT_TRUE(RunUntil([&] { return !agent->pathPending(); }, 30));
    EXPECT_TRUE(agent->hasPath()) << "the destination survived the rebuild";
    // Holds wherever the agent stood when the wall appeared: even from right at its middle it is 6
    // m to the end and another 7.2 m to the goal.
    EXPECT_GT(agent->remainingDistance(), 12.0f) << "now round the new wall";
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }));
    EXPECT_LT(FlatDistance(agent->transform()->position(), goal), 0.06f);
}

TEST_F(Agents, TransformMovedByOtherCodeDragsACoupledAgentOverTheMesh) {
    Floor();
    Box("Desk", Vector3(3, 0.5f, 0), Vector3(2, 1, 2));
    NavMeshAgent* agent = Agent("Patient", Vector3(0, 0, 0));
    // Gives the agent a step at its starting place before other code moves the transform.
    Frames(1);
    agent->transform()->SetPosition(Vector3(0.5f, 0, 1));
    Frames(1);
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(0.5f, 0, 1)), 0.01f);

    // Pushed into the desk (which with the radius reaches z = 1.3), it stops on the desk's edge
    // nearest to where it was pushed, not inside.
    agent->transform()->SetPosition(Vector3(2.6f, 0, 0.8f));
    // The desk covers x from 2 to 4 and z from -1 to 1, and the 0.3 m radius pushes its edges out
    // to x = 1.7 and z = 1.3. From (2.6, 0.8) the side edge is 0.9 m away and the front edge 0.5
    // m, so the agent ends at z = 1.3 with x unchanged.
    Frames(1);
    EXPECT_NEAR(agent->nextPosition().z, 1.3f, 0.05f);
    EXPECT_NEAR(agent->nextPosition().x, 2.6f, 0.05f);
    EXPECT_EQ(agent->transform()->position(), agent->nextPosition());
}

TEST_F(Agents, SetNextPositionSlidesOverTheMeshAndStopsAtWalls) {
    Floor();
    Wall();
    NavMeshAgent* agent = Agent("Patient", Vector3(0, 0, -2));
    agent->SetUpdatePosition(false);
    agent->SetNextPosition(Vector3(0, 0, -1));
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(0, 0, -1)), 0.01f);
    agent->SetNextPosition(Vector3(0, 0, 1));
    // The wall's near face is at z = -0.2 and the 0.3 m radius keeps the agent's centre at about
    // -0.5. The move takes effect in the call itself; no frame runs in this test.
    EXPECT_LT(agent->nextPosition().z, -0.45f) << "held at the wall";
    EXPECT_EQ(agent->transform()->position(), Vector3(0, 0, -2));
}

struct LeaveCase {
    const char* name;
    // True destroys the blocker's whole object, false merely disables its agent; either way it has
    // to leave the crowd.
    bool destroy;
};

class LeavingTheCrowd : public Agents, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // How far the walker strays from its straight line over five seconds.
    float Stray(NavMeshAgent* walker) {
        // Measured from z = 0, so the walker's start and goal must both lie on that line. It steps
        // 150 frames at 30 a second.
        float stray = 0.0f;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            stray = std::max(stray, std::abs(walker->nextPosition().z));
        }
        return stray;
    }
};

TEST_P(LeavingTheCrowd, AnAgentThatLeftNoLongerStandsInTheWay) {
    Floor();
    NavMeshAgent* blocker = Agent("Blocker", Vector3(0, 0, 0));
    NavMeshAgent* walker = Agent("Walker", Vector3(-4, 0, 0));
    ASSERT_TRUE(walker->SetDestination(Vector3(4, 0, 0)));
    // The first walk proves that the blocker really is in the way; without it the straight second
    // walk would show nothing.
    EXPECT_GT(Stray(walker), 0.2f) << "walked round the standing agent";

    // Both go back to where they began, since the blocker may have been nudged from its place. The
    // warp drops the walker's path, which is why a destination is set again below.
    walker->Warp(Vector3(-4, 0, 0));
    blocker->Warp(Vector3(0, 0, 0));
    if (GetParam().destroy) Object::Destroy(blocker->gameObject());
    else blocker->SetEnabled(false);
    ASSERT_TRUE(walker->SetDestination(Vector3(4, 0, 0)));
    EXPECT_LT(Stray(walker), 0.05f) << "straight through once it left";
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingTheCrowd, ::testing::Values(LeaveCase{"Disabled", false}, LeaveCase{"Destroyed", true}),
                         tests::ByName());

TEST_F(Agents, ReEnablingPlacesTheAgentWhereItsTransformIs) {
    Floor();
    NavMeshAgent* agent = Agent("Patient", Vector3(-3, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3(3, 0, 0)));
    Frames(10);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Moved while disabled: the agent must pick up the new place from its transform when it is
    // enabled, at once and without a frame in between.
    agent->transform()->SetPosition(Vector3(2, 0, 5));
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(FlatDistance(agent->nextPosition(), Vector3(2, 0, 5)), 0.01f);
    EXPECT_FALSE(agent->hasPath()) << "disabling dropped the path";
}

TEST_F(Agents, ManyAgentsBeyondTheFirstCrowdAllWalk) {
    Floor(40, 40);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        // Ten columns and ten rows 4 m apart, from -18 to 18 on the 40 m floor. Agent 37, for
        // example, is in column 7 and row 3, so it stands at (10, -6). Each walks 1.5 m, which
        // leaves 2.5 m to the next start, so neighbours do not block one another.
        const float x = -18.0f + static_cast<float>(i % 10) * 4.0f, z = -18.0f + static_cast<float>(i / 10) * 4.0f;
        agents.push_back(Agent("A" + std::to_string(i), Vector3(x, 0, z)));
        ASSERT_TRUE(agents.back()->SetDestination(Vector3(x + 1.5f, 0, z))) << i;
    }
    // Checked before any frame has run, so a difference here comes from adding agents and not from
    // walking.
    for (NavMeshAgent* a : agents)
        EXPECT_LT(FlatDistance(a->nextPosition(), a->transform()->position()), 0.01f)
            << a->gameObject()->name << " kept its place when the crowd grew";
    ASSERT_TRUE(RunUntil([&] { return std::all_of(agents.begin(), agents.end(), [&](NavMeshAgent* a) { return Arrived(a); }); }));
}

// A modifier volume gives the floor under it an area of its own: an agent without that area in its mask
// walks round it and never sets foot on it; an agent with every area walks straight over it and can stop
// in the middle of it.
TEST_F(Agents, AreaLeftOutOfTheMaskIsWalkedRoundOthersCrossIt) {
    constexpr int kBedArea = 3;
    Floor();
    GameObject* bed = GameObject::Create("Bed");
    auto* volume = bed->AddComponent<NavMeshModifierVolume>();
    volume->size = Vector3(1.2f, 1.0f, 4.0f);
    volume->center = Vector3(0, 0.5f, 0);
    volume->area = kBedArea;
    NavMeshAgent* staff = Agent("Staff", Vector3(-3, 0, 0));
    // The area is a bit number in the mask: clearing bit 3 takes this one area away and leaves the
    // others allowed. The patient below keeps its default mask.
    staff->areaMask = ~(1 << kBedArea);
    NavMeshAgent* patient = Agent("Patient", Vector3(-3, 0, 1));
    // The straight line along z = 0 leads through the middle of the volume, so the staff agent has
    // to make a detour.
    ASSERT_TRUE(staff->SetDestination(Vector3(3, 0, 0)));
    ASSERT_TRUE(patient->SetDestination(Vector3(0, 0, 1)));
    bool staffOnTheBed = false;
    ASSERT_TRUE(RunUntil([&] {
        const Vector3 p = staff->transform()->position();
        // The volume reaches 0.6 m in x and 2 m in z from the origin. The test strip is 5 cm
        // smaller on each side, so walking along the very edge is allowed.
        staffOnTheBed = staffOnTheBed || (std::abs(p.x) < 0.55f && std::abs(p.z) < 1.95f);
        return Arrived(staff) && Arrived(patient);
    }));
    EXPECT_FALSE(staffOnTheBed);
    EXPECT_LT(FlatDistance(staff->transform()->position(), Vector3(3, 0, 0)), 0.06f);
    EXPECT_LT(FlatDistance(patient->transform()->position(), Vector3(0, 0, 1)), 0.06f) << "in the middle of the bed";
}

}  // namespace
}  // namespace engine::test
