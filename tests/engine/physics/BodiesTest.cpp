/*
 * Checks which Rigidbody a collider counts towards and where its shape lies on the XZ floor plane
 * that the physics works in. The tests build objects with the PhysicsTest helpers, then drive a
 * body step by step and read its transform, or ask about the scene directly with a ray, bounds or
 * attachedRigidbody(). The Shadows cases send the same two rays at a list of shapes, each given as
 * a build function and the two coordinates where the rays must land.
 */
#include "PhysicsTestSupport.h"
#include "tests/CaseNames.h"

namespace engine::test {

using Bodies = PhysicsTest;

TEST_F(Bodies, CollidersBelongToTheNearestBodyAbove) {
    GameObject* wall = Box("Wall", {3.0f, 0.0f, 0.0f}, {1, 1, 1});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(player->transform());
    auto* handCollider = hand->AddComponent<SphereCollider>();
    EXPECT_EQ(wall->GetComponent<Collider>()->attachedRigidbody(), nullptr) << "no body: static";
    EXPECT_EQ(player->GetComponent<Collider>()->attachedRigidbody(), BodyOf(player));
    EXPECT_EQ(handCollider->attachedRigidbody(), BodyOf(player)) << "a child collider joins its parent's body";

    // No step runs between this call and the check, so the loss of the body must show at once.
    BodyOf(player)->SetEnabled(false);
    EXPECT_EQ(handCollider->attachedRigidbody(), nullptr) << "without its body it is static";
}

TEST_F(Bodies, ChildColliderMovesWithTheBodyAndStopsItAtWalls) {
    Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 10.0f});  // near face at 2.9
    GameObject* cart = GameObject::Create("Cart");
    // The wall touches a collider that sits 1.0 ahead of the body. Without rotation the offset
    // stays along x, which both expected positions rely on.
    cart->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    GameObject* front = GameObject::Create("Front");
    front->transform()->SetParent(cart->transform());
    front->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
    front->AddComponent<BoxCollider>()->size = Vector3(0.4f, 1.0f, 0.4f);
    // Asks for 40 * 0.2 = 8 units where only 1.7 are free, so the cart is still pressing on the
    // wall at the end.
    for (int i = 0; i < 40; ++i) {
        BodyOf(cart)->MovePosition(cart->transform()->position() + Vector3(0.2f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(cart->transform()->position().x, 2.9f - 0.2f - 1.0f, 0.05f) << "the front part hit the wall";
    EXPECT_NEAR(front->transform()->position().x, 2.9f - 0.2f, 0.05f) << "and moved along with the body";
}

TEST_F(Bodies, StaticColliderMovedByCodeMovesInTheWorld) {
    GameObject* wall = Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 10.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    // Puts the wall into the simulation at its old place first, so the next line moves an existing
    // static shape.
    Steps(1);
    wall->transform()->SetPosition({1.5f, 0.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() + Vector3(0.2f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(player->transform()->position().x, 1.4f - 0.5f, 0.05f);
}

TEST_F(Bodies, ParentOfAStaticColliderMovesIt) {
    GameObject* furniture = GameObject::Create("Furniture");
    GameObject* leg = Box("Leg", {0.0f, 0.0f, 0.0f}, {1, 1, 1});
    leg->transform()->SetParent(furniture->transform());
    furniture->transform()->SetPosition({4.0f, 0.0f, 0.0f});
    // A quarter turn leaves the 1 x 1 footprint as it was, so the near face is at 4 - 0.5 = 3.5.
    // The ray must find it without a step.
    furniture->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_EQ(hit.collider, leg->GetComponent<Collider>());
}

// Each shape, placed at the origin, seen by a ray along +x from x = -10 (and along +z from z = -10).
struct ShapeCase {
    const char* name;
    std::function<void(GameObject*)> build;
    float nearX;  // where the shadow begins along x
    float nearZ;  // and along z
};

class Shadows : public Bodies, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shadows, RaysMeetTheShapeOnTheFloor) {
    const ShapeCase c = GetParam();
    GameObject* object = GameObject::Create(c.name);
    c.build(object);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10.0f, 0.0f, 0.0f}, Vector3::right, hit));
    // The rays travel towards positive x and z, so they meet the low side of the shape first and
    // the expected values are negative.
    EXPECT_NEAR(hit.point.x, c.nearX, 0.02f);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -10.0f}, Vector3::forward, hit));
    EXPECT_NEAR(hit.point.z, c.nearZ, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Shadows,
    ::testing::Values(
        ShapeCase{"box", [](GameObject* o) { o->AddComponent<BoxCollider>()->size = {4, 1, 1}; }, -2.0f, -0.5f},
        ShapeCase{"boxTurned",
                  [](GameObject* o) {
                      // Swaps the footprint to 1 along x and 4 along z, hence -0.5 and -2.
                      o->transform()->SetEulerAngles({0, 90, 0});
                      o->AddComponent<BoxCollider>()->size = {4, 1, 1};
                  },
                  -0.5f, -2.0f},
        ShapeCase{"boxScaledWithCenter",
                  [](GameObject* o) {
                      // The box spans 0.5 - 1 = -0.5 to 1.5 along x, because the scale acts on
                      // both center and size.
                      o->transform()->SetLocalScale({2, 1, 1});
                      auto* box = o->AddComponent<BoxCollider>();
                      box->center = {0.25f, 0, 0};  // local: scaled to 0.5 in the world
                      box->size = {1, 1, 1};       // 2 wide in the world
                  },
                  -0.5f, -0.5f},
        ShapeCase{"boxTippedOver",  // a model laid down by -90 about X: its local Y now runs along world Z
                  [](GameObject* o) {
                      o->transform()->SetEulerAngles({-90, 0, 0});
                      o->AddComponent<BoxCollider>()->size = {1, 3, 0.2f};
                  },
                  -0.5f, -1.5f},
        ShapeCase{"sphereScaled",
                  [](GameObject* o) {
                      // A sphere stays round: the largest scale, here the one along Y, sets the
                      // radius in every direction, 0.5 * 3 = 1.5.
                      o->transform()->SetLocalScale({1, 3, 1});
                      o->AddComponent<SphereCollider>()->radius = 0.5f;
                  },
                  -1.5f, -1.5f},
        ShapeCase{"capsuleStanding", [](GameObject* o) { o->AddComponent<CapsuleCollider>(); }, -0.5f, -0.5f},
        ShapeCase{"capsuleLyingAlongX",
                  [](GameObject* o) {
                      // Height counts the round ends, so 4 reaches 2 each way. The radius is left
                      // at its default, which gives the 0.5 along z.
                      auto* capsule = o->AddComponent<CapsuleCollider>();
                      capsule->direction = 0;
                      capsule->height = 4.0f;
                  },
                  -2.0f, -0.5f},
        ShapeCase{"capsuleTurnedOntoItsSide",
                  [](GameObject* o) {
                      // Turning about Z lays the capsule's local Y along world X, so half of
                      // height 3 shows there.
                      o->transform()->SetEulerAngles({0, 0, 90});
                      o->AddComponent<CapsuleCollider>()->height = 3.0f;
                  },
                  -1.5f, -0.5f}),
    tests::ByName());

TEST_F(Bodies, BadCapsuleAxisIsReportedOnce) {
    LogCapture log;
    GameObject* object = GameObject::Create("Odd");
    // The valid axes are 0, 1 and 2. The bad value stays set through three steps, yet the error
    // may be logged only once.
    object->AddComponent<CapsuleCollider>()->direction = 5;
    Steps(3);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "direction 5"));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({-10.0f, 0.0f, 0.0f}, Vector3::right, hit)) << "still a standing capsule";
}

TEST_F(Bodies, BoundsFollowTheShape) {
    GameObject* object = GameObject::Create("Crate");
    object->transform()->SetPosition({1, 2, 3});
    object->transform()->SetEulerAngles({0, 90, 0});
    auto* box = object->AddComponent<BoxCollider>();
    box->size = {4, 1, 2};
    // Read without a step. The quarter turn swaps the 4 and the 2, while the height of 1 stays.
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 4.0f, 1e-4f);
}

}  // namespace engine::test
