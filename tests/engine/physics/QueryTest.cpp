/*
 * Checks what Physics::Raycast and OverlapSphere report about a small fixed scene: two unit boxes
 * in a row along x, the farther one on its own layer. Queries look at the floor plane only, so
 * heights do not decide what is hit, though they do count in the distance and the hit point. No
 * test here runs a step; each query has to see the objects as they stand at the call.
 */
#include "PhysicsTestSupport.h"

namespace engine::test {

using ::testing::ElementsAre;

class Queries : public PhysicsTest {
protected:
    void SetUp() override {
        // Has to come first, because it resets the runtime and would take the boxes with it.
        PhysicsTest::SetUp();
        // Near covers x from 2.5 to 3.5 and Far from 5.5 to 6.5; the expected distances below come
        // from these faces.
        near = Box("Near", {3.0f, 0.0f, 0.0f}, {1, 1, 1});
        far = Box("Far", {6.0f, 0.0f, 0.0f}, {1, 1, 1});
        // A layer apart from Near's, so that the mask 1u << 9 picks out this box alone.
        far->layer = 9;
    }
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

TEST_F(Queries, RaycastHitsTheNearestCollider) {
    RaycastHit hit;
    // The box tops are at 0.5, so this ray at height 1 would pass over them in full 3D.
    ASSERT_TRUE(Physics::Raycast({0.0f, 1.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_EQ(hit.transform(), near->transform());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.point.y, 1.0f) << "at the ray's own height";
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(Queries, RaycastKeepsToTheLayerMask) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, 1u << 9, hit));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, 1u << 4, hit));
}

TEST_F(Queries, RaycastStopsAtItsDistance) {
    RaycastHit hit;
    // The face is at 2.5: a limit of 2.4 falls just short and 2.6 just reaches it.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 2.4f, Physics::AllLayers, hit));
    EXPECT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 2.6f, Physics::AllLayers, hit));
}

TEST_F(Queries, SlopingRayMeasuresAlongItself) {
    RaycastHit hit;
    // The direction has length sqrt(2) and need not be normalized. Covering 2.5 along the floor
    // takes 2.5 * sqrt(2) along the ray and drops it from 10 to 7.5.
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3(1.0f, -1.0f, 0.0f), 100.0f, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 2.5f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(hit.point.y, 7.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2.5f, 10.0f, 0.0f}, Vector3::down, 100.0f, Physics::AllLayers, hit))
        << "a vertical ray has no path over the floor";
}

TEST_F(Queries, RayStartingInsideAColliderPassesIt) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
}

TEST_F(Queries, TriggersAreHitUnlessTheQueryIgnoresThem) {
    // Covers x from 0.75 to 1.25, in front of Near, so it is the first hit unless triggers are
    // ignored.
    Zone("Zone", {1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Zone");
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "Near");
}

TEST_F(Queries, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    // The overload without a mask leaves out layer 2, so the ray goes on to Far.
    near->layer = 2;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Far");
}

TEST_F(Queries, SeeTheSceneAsItIsNow) {
    GameObject* late = Box("Late", {1.5f, 0.0f, 0.0f}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject(), late) << "enabled since the last step";
    late->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject(), near) << "moved away since";
    // From here on the pointer is no longer used, only Far is compared.
    Object::Destroy(near);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject(), far) << "destroyed counts at once";
}

TEST_F(Queries, OverlapSphereFindsWhatTheCircleTouchesInIdOrder) {
    GameObject* capsule = GameObject::Create("Capsule");
    capsule->transform()->SetPosition({4.5f, 0.0f, 2.0f});
    auto* c = capsule->AddComponent<CapsuleCollider>();
    c->direction = 2;  // lying along z: three pieces on the floor, one collider
    c->height = 4.0f;
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* col : found) out.push_back(col->gameObject()->name);
        return out;
    };
    // Near and Far are each 1.0 from the centre, just within 1.05. The capsule runs from z = 0 to
    // 4 and touches the centre itself, so a radius of 0.4 finds it alone. A duplicate from its
    // three pieces would fail the match.
    const std::vector<Collider*> all = Physics::OverlapSphere({4.5f, 0.0f, 0.0f}, 1.05f);
    EXPECT_THAT(names(all), ::testing::UnorderedElementsAre("Near", "Far", "Capsule"));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); }));
    EXPECT_THAT(names(Physics::OverlapSphere({4.5f, 0.0f, 0.0f}, 1.05f, 1u << 9)), ElementsAre("Far"));
    EXPECT_THAT(names(Physics::OverlapSphere({4.5f, 0.0f, 0.0f}, 0.4f)), ElementsAre("Capsule"));
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, -5.0f}, 1.0f).empty());
}

TEST_F(Queries, BadInputIsReported) {
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({Mathf::Infinity, 0, 0}, Vector3::right, 10.0f, Physics::AllLayers, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, std::nanf("")).empty());
    // Layers run from 0 to 31, one bit each in a 32-bit mask. Each of the three bad calls must log
    // one error and otherwise do nothing.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_EQ(log.Count(LogType::Error), 3u);
    EXPECT_TRUE(log.Contains(LogType::Error, "layer 32"));
}

}  // namespace engine::test
