// Building the mesh from the scene: floors, carving obstacles, rebuilds, and what a bad scene gives.
#include <nlohmann/json.hpp>

#include <cmath>

#include "NavTestSupport.h"
#include "engine/assets/SceneFile.h"
#include "engine/scene/World.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// Is the point walkable (the mesh has a point within 5 cm of it)?
bool Walkable(const Vector3& p) {
    // The hit itself is dropped; the small reach is what makes this a test of the point. A wide
    // one would slide off an obstacle to the nearest free spot, as the 2 m sample in the first
    // case does on purpose.
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.05f);
}

// Adds nothing to NavTest, which resets the runtime before and after each case; the empty class
// gives these cases their own suite name.
class MeshBuild : public NavTest {};

TEST_F(MeshBuild, FloorMinusObstaclesAndTheAgentRadius) {
    Floor(10, 10);
    // The desk spans -1 to 1 in x and z. Grown by the agent radius of 0.3 it blocks up to 1.3, so
    // 1.15 is refused though it lies clear of the desk, and 1.5 is free. The floor ends at 5 and
    // loses the same 0.3, so the mesh stops at 4.7 and 4.85 is refused.
    Box("Desk", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_GT(NavMesh::lastBuildStats().polygons, 0);
    EXPECT_EQ(NavMesh::lastBuildStats().obstacles, 1);

    EXPECT_TRUE(Walkable(Vector3(3, 0, 3)));
    EXPECT_FALSE(Walkable(Vector3(0, 0, 0))) << "inside the desk";
    EXPECT_FALSE(Walkable(Vector3(1.15f, 0, 0))) << "closer to the desk than the agent radius";
    EXPECT_TRUE(Walkable(Vector3(1.5f, 0, 0)));
    EXPECT_FALSE(Walkable(Vector3(4.85f, 0, 0))) << "closer to the floor's edge than the agent radius";

    NavMeshHit hit;
    // Sampling 0.2 off centre makes the +x side the nearest: 1.1 m to x = 1.3, against 1.3 m to
    // either z side. That is why checking x alone is enough below, where 1.25 leaves 5 cm of slack
    // for the grid.
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0.2f, 0, 0), hit, 2.0f));
    EXPECT_GE(std::abs(hit.position.x), 1.25f) << "the nearest walkable point lies outside desk plus radius";
    EXPECT_NEAR(hit.position.y, 0.0f, 0.06f);
}

// One obstacle with its transform and two probe points on the floor. The name also becomes the
// name of the GameObject.
struct ObstacleCase {
    const char* name;
    NavMeshObstacleShape shape;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Vector3 blocked;   // a point the obstacle covers
    Vector3 free;      // a point it would cover if it were not turned, scaled or lifted
};

// WithParamInterface is used because NavTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class ObstacleShapes : public NavTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleShapes, CarveTheirWorldFootprint) {
    const ObstacleCase& c = GetParam();
    Floor(12, 12);
    GameObject* object = GameObject::Create(c.name);
    object->transform()->SetPosition(c.position);
    object->transform()->SetEulerAngles(c.euler);
    object->transform()->SetLocalScale(c.scale);
    auto* obstacle = object->AddComponent<NavMeshObstacle>();
    obstacle->shape = c.shape;
    // Both sets of dimensions are filled in whatever the shape, so mixing them up shows. A capsule
    // that used size would reach 4 * 2 / 2 = 4 m from its centre and cover the pillar's free
    // point, which is 1.6 m away.
    obstacle->size = Vector3(4, 1, 1);
    obstacle->radius = 0.5f;
    obstacle->height = 1.0f;
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(Walkable(c.blocked));
    EXPECT_TRUE(Walkable(c.free));
}

// The probes allow for the 0.3 agent radius. The turned bench blocks x up to 0.5 + 0.3 = 0.8, so
// 1.7 is free there and blocked along z. The scaled box blocks z up to 1.5 + 0.3 = 1.8; unscaled
// it would stop at 0.8 and leave 1.3 free. The pillar blocks x up to 2 + 1 + 0.3 = 3.3; unscaled
// it would stop at 2.8 and leave 2.9 free.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObstacleShapes,
    ::testing::Values(
        // A 4 x 1 bench turned 90 degrees lies along Z.
        ObstacleCase{"TurnedBox", NavMeshObstacleShape::Box, {0, 0.5f, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1.7f}, {1.7f, 0, 0}},
        // Scale stretches the box: 4 x 1 scaled by 1 x 1 x 3 is 4 x 3.
        ObstacleCase{"ScaledBox", NavMeshObstacleShape::Box, {0, 0.5f, 0}, {0, 0, 0}, {1, 1, 3}, {0, 0, 1.3f}, {0, 0, 2.3f}},
        // A pillar of radius 0.5 scaled by 2 is a metre wide each way.
        ObstacleCase{"Pillar", NavMeshObstacleShape::Capsule, {2, 0.5f, 2}, {0, 0, 0}, {2, 1, 2}, {2.9f, 0, 2}, {3.6f, 0, 2}}),
    tests::ByName());

TEST_F(MeshBuild, ShelfHigherThanTheAgentOnlyBlocksWhenItHangsLow) {
    Floor(10, 10);
    // The positions are box centres, so the undersides are at 1.5 - 0.5 = 1 m and 3.5 - 0.5 = 3 m.
    // Both shelves hang clear of the floor, and the gap below each one decides whether it carves.
    Box("LowShelf", Vector3(-2, 1.5f, 0), Vector3(1, 1, 1));   // 1 m of headroom: blocks a 2 m agent
    Box("HighShelf", Vector3(2, 3.5f, 0), Vector3(1, 1, 1));   // 3 m of headroom
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(Walkable(Vector3(-2, 0, 0)));
    EXPECT_TRUE(Walkable(Vector3(2, 0, 0)));
}

TEST_F(MeshBuild, OnlyActiveEnabledCarvingObstaclesCount) {
    Floor(10, 10);
    // Three separate switches keep an obstacle out of the mesh: an inactive object, carving turned
    // off and a disabled component. The boxes stand 3 m apart, so a failed check points to one
    // switch.
    Box("Hidden", Vector3(-3, 0.5f, 0), Vector3(1, 1, 1), /*active=*/false);
    Box("Ghost", Vector3(0, 0.5f, 0), Vector3(1, 1, 1))->GetComponent<NavMeshObstacle>()->carving = false;
    Box("Off", Vector3(3, 0.5f, 0), Vector3(1, 1, 1))->GetComponent<NavMeshObstacle>()->SetEnabled(false);
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(Walkable(Vector3(-3, 0, 0)));
    EXPECT_TRUE(Walkable(Vector3(0, 0, 0)));
    EXPECT_TRUE(Walkable(Vector3(3, 0, 0)));
}

TEST_F(MeshBuild, SeveralSurfacesMakeOneMesh) {
    // The floors cover x from -12 to -8 and from 8 to 12. The origin lies in the gap, so a build
    // that filled the common bounds of all surfaces would fail the last check.
    Floor(4, 4, Vector3(-10, 0, 0));
    Floor(4, 4, Vector3(10, 0, 0));
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(Walkable(Vector3(-10, 0, 0)));
    EXPECT_TRUE(Walkable(Vector3(10, 0, 0)));
    EXPECT_FALSE(Walkable(Vector3(0, 0, 0)));
}

TEST_F(MeshBuild, SurfaceOfDefaultSizeIsTheObjectsScaledFootprint) {
    GameObject* floor = GameObject::Create("Ground");
    floor->transform()->SetLocalScale(Vector3(6, 1, 6));
    // The size is left at its default, and the scale of 6 must give a floor from -3 to 3. Less the
    // 0.3 radius the mesh reaches 2.7, so 2.5 is inside and 3.5 is off the floor.
    floor->AddComponent<NavMeshSurface>()->agentRadius = 0.3f;
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(Walkable(Vector3(2.5f, 0, 2.5f)));
    EXPECT_FALSE(Walkable(Vector3(3.5f, 0, 0)));
}

TEST_F(MeshBuild, RaisedFloorPutsTheMeshAtItsHeight) {
    Floor(6, 6, Vector3(0, 1.25f, 0));
    ASSERT_TRUE(NavMesh::Build());
    NavMeshHit hit;
    // The reach of 0.5 m is shorter than the 1.25 m lift, and the height check allows 6 cm, so a
    // mesh left at ground level cannot pass.
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 1.25f, 0), hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 1.25f, 0.06f);
}

// ---- what a bad scene gives ----

TEST_F(MeshBuild, NoSurfaceIsAnErrorAndNoMesh) {
    // The capture has to exist before Build runs, or the error would be missed.
    LogCapture log;
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_TRUE(log.Contains(LogType::Error, "no active NavMeshSurface"));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero, hit, 10.0f));
    NavMeshPath path;
    // Queries without a mesh report failure through their return value, and the path's status
    // reads PathInvalid, so a caller that looks at the status alone also learns of it.
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3::zero, Vector3::one, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

// Input for one refused build. The fragment is a short piece of the expected message, so the rest
// of the wording may change without breaking the case.
struct BadBuildCase {
    const char* name;
    std::vector<NavFloor> floors;
    std::vector<NavBlock> blocks;
    NavBuildSettings settings;
    const char* fragment;
};

// Takes half the side length: Square(5) is a 10 by 10 m floor at height 0. The corners go round
// the edge in order.
NavFloor Square(float half) {
    return NavFloor{{Vector3(-half, 0, -half), Vector3(-half, 0, half), Vector3(half, 0, half), Vector3(half, 0, -half)}};
}

// Sets the two values the cases vary and leaves the other settings at their defaults.
NavBuildSettings With(float radius, float cell) {
    NavBuildSettings s;
    s.agentRadius = radius;
    s.cellSize = cell;
    return s;
}

// Needs no NavTest base, because BuildNavMesh gets floors, blocks and settings as arguments and
// these cases place nothing in a scene.
class BadBuilds : public ::testing::TestWithParam<BadBuildCase> {};

TEST_P(BadBuilds, FailWithTheReason) {
    const BadBuildCase& c = GetParam();
    NavBuildResult result = BuildNavMesh(c.floors, c.blocks, c.settings);
    // A refused build returns normally, with a null mesh and the reason in error; callers have to
    // check the mesh before using it.
    EXPECT_EQ(result.mesh, nullptr);
    EXPECT_THAT(result.error, HasSubstr(c.fragment));
}

// Each case spoils one thing and keeps the rest usable, so the message can be tied to its cause.
// FlatLine has all four corners at x = 0 and so no width. AgentWiderThanTheRoom has 1 m from
// centre to edge against a radius of 2. The block in AllFurniture reaches 4 m out over a floor
// that ends at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuilds,
    ::testing::Values(
        BadBuildCase{"NoFloor", {}, {}, With(0.3f, 0.1f), "no walkable floor"},
        BadBuildCase{"FlatLine", {NavFloor{{Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(0, 0, 3)}}}, {},
                     With(0.3f, 0.1f), "no area"},
        BadBuildCase{"ZeroCell", {Square(5)}, {}, With(0.3f, 0.0f), "cell size"},
        BadBuildCase{"NegativeRadius", {Square(5)}, {}, With(-1.0f, 0.1f), "radius"},
        BadBuildCase{"NotANumber", {NavFloor{{Vector3(NAN, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, 0)}}},
                     {}, With(0.3f, 0.1f), "finite"},
        BadBuildCase{"AgentWiderThanTheRoom", {Square(1)}, {}, With(2.0f, 0.1f), "nothing is walkable"},
        BadBuildCase{"AllFurniture", {Square(3)}, {NavBlock{{{-4, -4}, {-4, 4}, {4, 4}, {4, -4}}, 0, 1}}, With(0.3f, 0.1f),
                     "nothing is walkable"}),
    tests::ByName());

TEST_F(MeshBuild, HugeFloorGetsACoarserGridInsteadOfALongBuild) {
    // The floor is 120 m wide, which at 0.1 m would take 1200 cells a side. The cell size must
    // grow until the grid fits the limit; a large floor costs precision instead of failing.
    NavBuildResult result = BuildNavMesh({Square(60)}, {}, With(0.3f, 0.1f));
    ASSERT_NE(result.mesh, nullptr) << result.error;
    EXPECT_LE(result.stats.gridWidth, kMaxNavGridSide + 1);
    EXPECT_GT(result.stats.cellSize, 0.1f);
}

// ---- rebuilding ----

TEST_F(MeshBuild, ShowingFurnitureMarksTheMeshOutOfDateAndTheNextStepRebuilds) {
    Floor(10, 10);
    GameObject* bed = Box("Bed", Vector3(0, 0.5f, 0), Vector3(2, 1, 2), /*active=*/false);
    Frames(1);
    ASSERT_TRUE(NavMesh::IsBuilt()) << "a surface gets its mesh in the first frame";
    EXPECT_TRUE(Walkable(Vector3::zero));

    // Activating the bed just marks the mesh; the rebuild waits for the next step. Until then
    // queries are answered from the old mesh, so the flag has to be checked before Frames.
    bed->SetActive(true);  // an unlock zone shows the new bed
    EXPECT_TRUE(NavMesh::IsOutOfDate());
    Frames(1);
    EXPECT_FALSE(NavMesh::IsOutOfDate());
    EXPECT_FALSE(Walkable(Vector3::zero));

    // The other direction matters as well: hiding the bed must give back the floor it had carved
    // away.
    bed->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Walkable(Vector3::zero));
}

TEST_F(MeshBuild, WithoutAutoRebuildTheGameRebuildsWhenItChoosesTo) {
    // The flag is static and outlives the case, which is why TearDown sets it back to true.
    NavMesh::autoRebuild = false;
    Floor(10, 10);
    ASSERT_TRUE(NavMesh::Build());
    Box("Bed", Vector3(0, 0.5f, 0), Vector3(2, 1, 2));
    Frames(3);
    EXPECT_TRUE(NavMesh::IsOutOfDate());
    // After three frames the old mesh still answers, so the origin reads as walkable with the bed
    // standing on it. Code that turns off the automatic rebuild has to expect this until it calls
    // Build.
    EXPECT_TRUE(Walkable(Vector3::zero));
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::IsOutOfDate());
    EXPECT_FALSE(Walkable(Vector3::zero));
}

TEST_F(MeshBuild, DestroyingTheSurfaceDropsTheMesh) {
    NavMeshSurface* surface = Floor(10, 10);
    ASSERT_TRUE(NavMesh::Build());
    Object::Destroy(surface->gameObject());
    // The step after Destroy is part of the case; nothing is claimed about the mesh between the
    // two calls.
    Frames(1);
    EXPECT_FALSE(NavMesh::IsBuilt());
}

TEST_F(MeshBuild, ClearDropsTheMeshUntilSomethingBuildsAgain) {
    Floor(10, 10);
    NavMeshAgent* agent = Agent("Walker", Vector3(1, 0, 1));
    Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());
    // Automatic rebuilding is still on here, so it is the explicit Clear that holds the build back
    // over the next three frames.
    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::IsBuilt());
    Frames(3);
    EXPECT_FALSE(NavMesh::IsBuilt()) << "an explicit Clear is not undone by the automatic build";
    EXPECT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(NavMesh::Build());
    // No frame runs between Build and this check: the agent counts as on the mesh as soon as one
    // exists again.
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(MeshBuild, SurfaceGoneBeforeTheFirstFrameLeavesNothingPending) {
    Floor(10, 10);
    Agent("Walker", Vector3::zero);
    // The reset comes before any frame, while the new floor and agent are still waiting for their
    // first build. The capture starts after it, so it sees just what the later frames log.
    ResetRuntime();
    LogCapture log;
    Frames(3);
    EXPECT_EQ(log.entries().size(), 0u) << "no build was attempted for a scene that is gone";
    EXPECT_FALSE(NavMesh::IsBuilt());

    // Nor does an earlier scene without a floor keep the next one from reporting its own problem.
    Agent("Lonely", Vector3::zero);
    // This frame uses up the error for the first scene. The log is then cleared, so the final
    // check passes only if the reset also lets the error be reported again.
    Frames(1);
    ResetRuntime();
    log.Clear();
    Agent("Lonely", Vector3::zero);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogType::Error, "no active NavMeshSurface"));
}

TEST_F(MeshBuild, ResetRuntimeLeavesNoMeshAndTheNextCaseStartsClean) {
    Floor(10, 10);
    NavMeshAgent* agent = Agent("Walker", Vector3(1, 0, 1));
    // The destination is accepted before any frame has run. Two frames later the agent is reset in
    // mid-route, and its pointer must not be used after that.
    ASSERT_TRUE(agent->SetDestination(Vector3(3, 0, 3)));
    Frames(2);
    ResetRuntime();
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_EQ(World::Get().FindObjectsOfType<NavMeshAgent>().size(), 0u);

    Floor(10, 10);
    NavMeshAgent* again = Agent("Again", Vector3(-1, 0, -1));
    ASSERT_TRUE(again->SetDestination(Vector3(2, 0, -1)));
    // hasPath is asked first, so that a distance read without a path cannot count as arrival. The
    // default limit of 900 steps at 1/30 s gives the agent 30 seconds for 3 m.
    ASSERT_TRUE(RunUntil([&] { return again->hasPath() && again->remainingDistance() < 0.05f; }));
}

// ---- scene files ----

TEST_F(MeshBuild, ComponentsAndTheirFieldsLoadFromASceneFile) {
    // Enum fields are stored as numbers: shape 0 has to load as Capsule, which is checked below.
    const auto document = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "components": [{"type": "NavMeshSurface", "fields": {
            "size": [12, 0, 8], "center": [1, 0, 0], "agentRadius": 0.25, "agentHeight": 1.8,
            "agentMaxClimb": 0.3, "cellSize": 0.15}}]},
        {"name": "Pillar", "position": [3, 0.5, 0], "components": [{"type": "NavMeshObstacle", "fields": {
            "shape": 0, "radius": 0.4, "height": 1, "carving": true}}]},
        {"name": "Nurse", "position": [-3, 0, 0], "components": [{"type": "NavMeshAgent", "fields": {
            "speed": 2.5, "angularSpeed": 360, "acceleration": 12, "stoppingDistance": 0.1,
            "radius": 0.35, "height": 1.7, "avoidancePriority": 20}}]}
    ]})");
    // The built roots are attached to the World here, before the Find calls look them up by name.
    for (GameObject* root : BuildObjects(document, "nav-scene")) World::Get().Attach(root);

    auto* surface = GameObject::Find("Ground")->GetComponent<NavMeshSurface>();
    EXPECT_EQ(surface->size, Vector3(12, 0, 8));
    EXPECT_EQ(surface->center, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(surface->agentRadius, 0.25f);
    EXPECT_FLOAT_EQ(surface->agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(surface->agentMaxClimb, 0.3f);
    EXPECT_FLOAT_EQ(surface->cellSize, 0.15f);
    auto* pillar = GameObject::Find("Pillar")->GetComponent<NavMeshObstacle>();
    EXPECT_EQ(pillar->shape, NavMeshObstacleShape::Capsule);
    EXPECT_FLOAT_EQ(pillar->radius, 0.4f);
    auto* nurse = GameObject::Find("Nurse")->GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(nurse->speed, 2.5f);
    EXPECT_FLOAT_EQ(nurse->angularSpeed, 360.0f);
    EXPECT_FLOAT_EQ(nurse->acceleration, 12.0f);
    EXPECT_FLOAT_EQ(nurse->stoppingDistance, 0.1f);
    EXPECT_FLOAT_EQ(nurse->radius, 0.35f);
    EXPECT_FLOAT_EQ(nurse->height, 1.7f);
    EXPECT_EQ(nurse->avoidancePriority, 20);

    Frames(1);
    ASSERT_TRUE(NavMesh::IsBuilt());
    EXPECT_TRUE(nurse->isOnNavMesh());
    EXPECT_FALSE(Walkable(Vector3(3, 0, 0)));
    // With centre 1 and size 12 the floor runs from x = -5 to 7, and the mesh to 6.75 after the
    // 0.25 radius. Had the centre been ignored, the floor would end at 6 and this point would be
    // off it.
    EXPECT_TRUE(Walkable(Vector3(6.5f, 0, 3.5f))) << "the floor is centred one metre to the right";
}

}  // namespace
}  // namespace engine::test
