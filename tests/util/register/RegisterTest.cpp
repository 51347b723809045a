/*
 * Takes a scene document through its whole path: the utility types are registered, objects are
 * built from JSON and attached to the world, and the transformer described there then moves the
 * door. Registration comes before the build because the document names its component types by
 * string. The runtime is reset at both ends of the test, since registry, world and frame loop are
 * shared instances reached through Get().
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneFile.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "util/register/Register.h"
#include "util/transform/SimpleTransformer2.h"

namespace {

TEST(RegisterUtilTypesTest, ATransformerComesFromASceneFileWithItsMarkersAndCurves) {
    engine::ResetRuntime();
    util::RegisterUtilTypes();
    EXPECT_TRUE(engine::TypeRegistry::Get().Has("SimpleTransformer2"));
    EXPECT_TRUE(engine::TypeRegistry::Get().Has("SimpleTransformInfo"));

    const auto document = nlohmann::json::parse(R"({"objects": [
        {"name": "Door", "position": [0, 0, 0]},
        {"name": "Open", "position": [0, 0, 4],
         "components": [{"type": "SimpleTransformInfo", "fields": {"Key": "Open"}}]},
        {"name": "Animator",
         "components": [{"type": "SimpleTransformer2", "fields": {
             "_infos": ["Open"],
             "_curves": [{"Key": "Ease", "Curve": {"keys": [
                 {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                 {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}]}}]}
    ]})");
    for (engine::GameObject* root : engine::BuildObjects(document, "test scene")) engine::World::Get().Attach(root);

    auto* transformer = engine::GameObject::Find("Animator")->GetComponent<util::SimpleTransformer2>();
    engine::Transform* door = engine::GameObject::Find("Door")->transform();
    ASSERT_NE(transformer, nullptr);
    bool done = false;
    // The door starts from where it stands, (0, 0, 0), and "Open" is the Key of the marker at z 4.
    // The ease reads 0.5 at half time, hence z 2 after the first step.
    transformer->Change(door, util::EOption::Position, 1.0f, "Open", "Ease", [&done] { done = true; });
    engine::FrameLoop::Get().Step(0.5f);
    EXPECT_NEAR(door->position().z, 2.0f, 1e-4f);  // an ease in and out is halfway at half time
    engine::FrameLoop::Get().Step(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(door->position(), engine::Vector3(0, 0, 4));
    engine::ResetRuntime();
}

}  // namespace
