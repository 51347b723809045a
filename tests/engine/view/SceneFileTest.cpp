/*
 * Loads a small scene from JSON text and checks that camera components get their fields, that a
 * reference by object id resolves, and that one frame lets the virtual camera drive the scene
 * camera.
 */
#include <nlohmann/json.hpp>

#include "ViewTestSupport.h"
#include "engine/assets/SceneFile.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"
#include "engine/view/VirtualCamera.h"

namespace engine::test {

using ViewSceneFile = ViewTest;

TEST_F(ViewSceneFile, CamerasLoadFromAScene) {
    const auto document = nlohmann::json::parse(R"({"objects": [
        {"name": "Player", "id": "player", "position": [2, 0, 1]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fields": {"fieldOfView": 45, "nearClipPlane": 0.5}},
            {"type": "CameraBrain", "fields": {"blendStyle": 0, "blendTime": 0.5}}]},
        {"name": "FollowCam", "rotation": [0, 0, 0], "components": [
            {"type": "VirtualCamera", "fields": {"Priority": 15, "Follow": "player", "offset": [0, 10, -6]}}]}
    ]})");
    // The built roots take part in the frame loop once they are attached to the world. The frame
    // after that is what lets the brain pick its live camera and place the scene camera.
    for (GameObject* root : BuildObjects(document, "test scene")) World::Get().Attach(root);
    Frames(1);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->nearClipPlane, 0.5f);
    auto* brain = main->gameObject()->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->blendStyle, CameraBlendStyle::Cut);
    ASSERT_NE(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera()->Priority, 15);
    // The player at (2, 0, 1) plus the offset (0, 10, -6) gives this position, so it also proves
    // that "player" was resolved to the right object.
    ExpectNear(main->transform()->position(), {2, 10, -5});
    EXPECT_FLOAT_EQ(main->fieldOfView, 60.0f) << "the virtual camera's lens";
}

}  // namespace engine::test
