/*
 * Checks the path component on objects in a running scene, where points are given in the object's
 * local space and answers come back in world space. SetPoints or scene file fields supply the
 * points, and each query reflects the object's transform at that moment, so moving, turning or
 * scaling it changes the next answer. Points that form no path do not throw here: the component
 * logs an error and acts as a path of zero length at the object's position.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/path/PathCreator.h"
#include "engine/path/Register.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class PathCreatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the types are registered into the fresh runtime that the
        // case will use.
        ResetRuntime();
        RegisterPathTypes();
    }
    void TearDown() override { ResetRuntime(); }

    // A straight path of length 10 along local +z.
    PathCreator* MakeStraight(const std::string& name = "Path") {
        GameObject* object = GameObject::Create(name);
        auto* creator = object->AddComponent<PathCreator>();
        creator->SetPoints({{0, 0, 0}, {0, 0, 3}, {0, 0, 7}, {0, 0, 10}}, false);
        return creator;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PathCreatorTest, RegisteredForSceneFiles) { EXPECT_TRUE(TypeRegistry::Get().Has("PathCreator")); }

TEST_F(PathCreatorTest, LocalPointsAnswerInWorldSpace) {
    PathCreator* path = MakeStraight();
    Transform* t = path->transform();
    t->SetPosition({5, 1, 0});
    t->SetRotation(Quaternion::Euler(0, 90, 0));  // local +z becomes world +x
    EXPECT_NEAR(path->length(), 10.0f, 1e-4f);
    // Local (0, 0, 4) turns into (4, 0, 0), and the position adds (5, 1, 0) to give (9, 1, 0).
    // Distance 40 is clamped to 10 and so ends at x = 15.
    ExpectNear(path->GetPointAtDistance(4, EndOfPathInstruction::Stop), {9, 1, 0});
    ExpectNear(path->GetPointAtDistance(40, EndOfPathInstruction::Stop), {15, 1, 0});
    ExpectNear(path->GetDirectionAtDistance(4, EndOfPathInstruction::Stop), {1, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(path->GetRotationAtDistance(4, EndOfPathInstruction::Stop), t->rotation()), 0, 0.1f);
    // The query point is in world space too. The path runs along x at height 1 from x = 5, so x =
    // 8 is 3 along it.
    ExpectNear(path->GetClosestPointOnPath({8, 0, 3}), {8, 1, 0});
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({8, 0, 3}), 3.0f, 1e-3f);
}

TEST_F(PathCreatorTest, FollowsTheObjectAndItsScale) {
    PathCreator* path = MakeStraight();
    ExpectNear(path->GetPointAtDistance(10, EndOfPathInstruction::Stop), {0, 0, 10});
    path->transform()->SetPosition({0, 0, -10});
    ExpectNear(path->GetPointAtDistance(10, EndOfPathInstruction::Stop), {0, 0, 0});
    path->transform()->SetLocalScale({1, 1, 2});
    EXPECT_NEAR(path->length(), 20.0f, 1e-3f);
    // Distances are world units, after scaling: 10 is half of the 20 now, local z = 5, which lands
    // at -10 + 5 * 2 = 0. Taken as a local distance it would land at z = 10.
    ExpectNear(path->GetPointAtDistance(10, EndOfPathInstruction::Stop), {0, 0, 0});
    // The point set changes as well.
    path->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    // The scale of 2 is still set but acts on z, and the new points run along x, so the length is
    // 3.
    EXPECT_NEAR(path->length(), 3.0f, 1e-3f);
}

TEST_F(PathCreatorTest, AnchorsOnlyWithAutomaticControlPoints) {
    GameObject* object = GameObject::Create("Path");
    auto* path = object->AddComponent<PathCreator>();
    // The last argument makes the points anchors, with the control points worked out from them.
    // Three anchors give two segments; as plain control points, three would be refused, as in the
    // next case.
    path->SetPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false, true);
    EXPECT_NEAR(path->length(), 20.0f, 1e-3f);
    ExpectNear(path->GetPointAtDistance(15, EndOfPathInstruction::Stop), {15, 0, 0});
    ASSERT_TRUE(path->bezierPath().has_value());
    EXPECT_EQ(path->bezierPath()->NumSegments(), 2);
}

TEST_F(PathCreatorTest, InvalidPointsReadAsTheObjectsPositionWithOneError) {
    LogCapture log;
    GameObject* object = GameObject::Create("BrokenPath");
    object->transform()->SetPosition({4, 0, 2});
    auto* path = object->AddComponent<PathCreator>();
    path->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
    EXPECT_EQ(path->length(), 0.0f);
    ExpectNear(path->GetPointAtDistance(3), {4, 0, 2});
    // The object is moved after the failure to show that the fallback follows it instead of
    // keeping the position it had at first.
    object->transform()->SetPosition({1, 0, 1});
    ExpectNear(path->GetClosestPointOnPath({9, 9, 9}), {1, 0, 1});
    EXPECT_FALSE(path->bezierPath().has_value());
    // Several queries have run on the bad points by now, yet the error is logged once and not on
    // each query. It has to name the object and the count received.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "BrokenPath"));
    EXPECT_TRUE(log.Contains(LogType::Error, "got 3"));
    // Fixed points build a real path again.
    path->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    EXPECT_NEAR(path->length(), 3.0f, 1e-3f);
}

TEST_F(PathCreatorTest, FieldsAsASceneFileSetsThem) {
    auto* path = GameObject::Create("Road")->AddComponent<PathCreator>();
    // The keys carry a leading underscore, unlike the accessors used below. The spacing arrives as
    // a double and must be rounded to the nearest float for the exact comparison to hold.
    ApplyFields(*path, {{"_points", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}},
                        {"_isClosed", false},
                        {"_autoControlPoints", true},
                        {"_vertexSpacing", 0.05}});
    EXPECT_EQ(path->points().size(), 3u);
    EXPECT_EQ(path->vertexSpacing(), 0.05f);
    ExpectNear(path->GetPointAtDistance(0), {0, 0, 0});
    ExpectNear(path->GetPointAtDistance(100, EndOfPathInstruction::Stop), {10, 0, 10});
    // The legs on either side of the middle anchor are both 10 long and mirror each other, so that
    // anchor sits at half the length however the corner is rounded. The tolerance is one vertex
    // spacing.
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({0, 0, 10}), path->length() / 2, 0.05f);
}

TEST_F(PathCreatorTest, ClonesCarryThePoints) {
    PathCreator* original = MakeStraight();
    original->transform()->SetPosition({2, 0, 0});
    GameObject* copy = World::Get().Instantiate(*original->gameObject());
    auto* cloned = copy->GetComponent<PathCreator>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NEAR(cloned->length(), 10.0f, 1e-4f);
    // The expected x of 2 comes from the copied transform and the z of 5 from the copied points,
    // so both must have been carried over.
    ExpectNear(cloned->GetPointAtDistance(5, EndOfPathInstruction::Stop), {2, 0, 5});
}

// How a vehicle drives a path: distance grows by speed x frame time and the transform takes the
// path's point and rotation there, stopping at the end.
TEST_F(PathCreatorTest, DrivingAlongStopsAtTheEnd) {
    PathCreator* path = MakeStraight();
    GameObject* car = GameObject::Create("Car");
    float travelled = 0;
    // Forty frames at 0.5 each ask for a distance of 20 on a path of 10. The end is reached about
    // halfway, and the remaining frames must hold the car there, still facing along the path.
    for (int frame = 0; frame < 40; ++frame) {
        FrameLoop::Get().Step(0.1f);
        travelled += 5.0f * 0.1f;
        car->transform()->SetPositionAndRotation(path->GetPointAtDistance(travelled, EndOfPathInstruction::Stop),
                                                 path->GetRotationAtDistance(travelled, EndOfPathInstruction::Stop));
    }
    ExpectNear(car->transform()->position(), {0, 0, 10});
    ExpectNear(car->transform()->forward(), {0, 0, 1});
}

}  // namespace
}  // namespace engine
