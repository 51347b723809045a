// Bringing the physics world up to the scene: only what changed is looked at again, and queries see
// every change however it came (a parent moved, a body added, a collider reparented).
#include "PhysicsTestSupport.h"

namespace engine::test {

// The twenty crates stand at z = 10, clear of the ray that FirstHitAlongX casts along the x axis,
// so in this scene it can meet only the bed.
class Sync : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 0; i < 20; ++i) Box("Crate", {static_cast<float>(i) * 3.0f, 0.0f, 10.0f}, {1, 1, 1});
        ward = GameObject::Create("Ward");
        bed = Box("Bed", {0.0f, 0.0f, 0.0f}, {1, 1, 1});
        bed->transform()->SetParent(ward->transform());
        // The bed was parented at the origin, so it rides along to x = 3; its near face at 2.5
        // gives the "Bed@25" of the first test.
        ward->transform()->SetPosition({3.0f, 0.0f, 0.0f});
        Steps(1);
        // Read after the step, so the syncs spent on building the scene are not counted.
        before = PhysicsWorld::Get().colliderSyncs();
    }
    uint64_t SyncsSinceSetUp() const { return PhysicsWorld::Get().colliderSyncs() - before; }
    std::string FirstHitAlongX() {
        RaycastHit hit;
        if (!Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit)) return "nothing";
        // Tenths of a unit, rounded, so 2.5 prints as 25 and small float errors do not matter.
        return hit.collider->gameObject()->name + "@" + std::to_string(static_cast<int>(std::round(hit.point.x * 10)));
    }
    GameObject* ward = nullptr;
    GameObject* bed = nullptr;
    uint64_t before = 0;
};

TEST_F(Sync, StepsAndQueriesPassUnchangedCollidersBy) {
    Steps(3);
    Physics::OverlapSphere({0.0f, 0.0f, 10.0f}, 1.0f);
    EXPECT_EQ(FirstHitAlongX(), "Bed@25");
    EXPECT_EQ(SyncsSinceSetUp(), 0u);

    GameObject* crate = GameObject::Find("Crate");
    crate->transform()->SetPosition({0.0f, 0.0f, 20.0f});
    // The first query takes in the move; the later ones and the step find nothing new.
    for (int i = 0; i < 5; ++i) Physics::OverlapSphere({0.0f, 0.0f, 20.0f}, 1.0f);
    Steps(1);
    EXPECT_EQ(SyncsSinceSetUp(), 1u) << "only the moved crate, once";
}

TEST_F(Sync, QueriesSeeAParentMovedSinceTheStep) {
    ward->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(FirstHitAlongX(), "Bed@45");
    // The bed grows to 3 wide around x = 5, so its near face is at 5 - 1.5 = 3.5.
    ward->transform()->SetLocalScale({3.0f, 1.0f, 1.0f});
    EXPECT_EQ(FirstHitAlongX(), "Bed@35");
}

TEST_F(Sync, QueriesSeeAColliderMovedToAnotherParent) {
    GameObject* other = GameObject::Create("OtherWard");
    other->transform()->SetPosition({7.0f, 0.0f, 0.0f});
    // false keeps the local position, not the world one: the bed jumps to x = 7, near face 6.5.
    bed->transform()->SetParent(other->transform(), false);
    EXPECT_EQ(FirstHitAlongX(), "Bed@65");
}

TEST_F(Sync, QueriesSeeABodyTakingTheColliderOver) {
    ward->AddComponent<Rigidbody>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Vector3::right, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.rigidbody(), ward->GetComponent<Rigidbody>());
    ward->GetComponent<Rigidbody>()->SetPosition({8.0f, 0.0f, 0.0f});
    EXPECT_EQ(FirstHitAlongX(), "Bed@75");
}

TEST_F(Sync, SyncTransformsPicksUpFieldsWrittenByCode) {
    bed->GetComponent<BoxCollider>()->size = {3.0f, 1.0f, 1.0f};
    Physics::SyncTransforms();
    EXPECT_EQ(FirstHitAlongX(), "Bed@15");
}

TEST_F(Sync, StepPicksUpFieldsWrittenByCode) {
    // The box moves to x = 4 while the transform stays at 3, so the near face is at 3.5.
    bed->GetComponent<BoxCollider>()->center = {1.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_EQ(FirstHitAlongX(), "Bed@35");
}

}  // namespace engine::test
