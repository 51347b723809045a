/*
 * Checks that physics components keep their settings on the two ways of making them without code:
 * loading from scene JSON and copying a template. Both tests compare the fields one by one and
 * then check that the new components really work together, by a raycast in the first and by the
 * collider's attached body in the second.
 */
#include "PhysicsTestSupport.h"
#include "engine/assets/SceneFile.h"

namespace engine::test {

using Scenes = PhysicsTest;

TEST_F(Scenes, PhysicsComponentsLoadFromASceneFile) {
    // Numbers without a decimal point, such as drag 1, must load into float fields, and
    // constraints comes as the plain number 112, which has to make freezeRotation() true.
    const auto document = nlohmann::json::parse(R"({"objects": [
        {"name": "Player", "position": [1, 0, 2], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 2.5, "drag": 1, "constraints": 112}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "direction": 1,
                                                   "center": [0, 0.9, 0]}}]},
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 3]}},
            {"type": "SphereCollider", "enabled": false, "fields": {"radius": 4}}]}]})");
    std::vector<GameObject*> roots = BuildObjects(document, "test scene");
    // The roots come back in document order, Player then Zone, and are attached here so that the
    // ray below can find them.
    for (GameObject* root : roots) World::Get().Attach(root);

    Rigidbody* body = roots[0]->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FLOAT_EQ(body->mass, 2.5f);
    EXPECT_FLOAT_EQ(body->drag, 1.0f);
    EXPECT_TRUE(body->freezeRotation());
    auto* capsule = roots[0]->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->center, Vector3(0, 0.9f, 0));
    auto* box = roots[1]->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vector3(2, 1, 3));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.0f, 0.0f, -10.0f}, Vector3::forward, hit, 100.0f, Physics::AllLayers));
    // The sphere of radius 4 would be met first, at z of about -3.87. The box face is at -1.5,
    // which gives the distance 8.5.
    EXPECT_EQ(hit.collider, box) << "the disabled sphere is not in the world";
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(Scenes, CopiesKeepEverySceneSetField) {
    // A detached template stays out of the world; only its copy goes in.
    GameObject* original = GameObject::CreateDetached("Template");
    auto* body = original->AddComponent<Rigidbody>();
    body->mass = 3.0f;
    body->angularDrag = 0.5f;
    body->constraints = RigidbodyConstraints::FreezePositionX;
    body->interpolation = RigidbodyInterpolation::Interpolate;
    auto* sphere = original->AddComponent<SphereCollider>();
    sphere->radius = 0.75f;
    sphere->isTrigger = true;
    sphere->center = {0, 1, 0};

    GameObject* copy = World::Get().Instantiate(*original);
    auto* copiedBody = copy->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(copiedBody->mass, 3.0f);
    EXPECT_FLOAT_EQ(copiedBody->angularDrag, 0.5f);
    EXPECT_EQ(copiedBody->constraints, RigidbodyConstraints::FreezePositionX);
    EXPECT_EQ(copiedBody->interpolation, RigidbodyInterpolation::Interpolate);
    auto* copiedSphere = copy->GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(copiedSphere->radius, 0.75f);
    EXPECT_TRUE(copiedSphere->isTrigger);
    EXPECT_EQ(copiedSphere->center, Vector3(0, 1, 0));
    // The link must lead to the copy's own body, not back to the template's.
    EXPECT_EQ(copiedSphere->attachedRigidbody(), copiedBody);
    // The template was never placed in the world, so the test destroys it itself.
    Object::Destroy(original);
}

}  // namespace engine::test
