// Where the picture is drawn from while the follow camera shows the player: the floor fills the view
// and the player stays well inside it, wherever he walks in a floor about as deep as the view.
#include <gtest/gtest.h>

#include "engine/loop/Runtime.h"
#include "engine/render/Framing.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"
#include "engine/view/Screen.h"

namespace engine {
namespace {

// A floor of 28 by 24 metres and a follow camera 20 metres back along a view tilted 56 degrees down:
// the view reaches about 29 metres along the ground, a little more than the floor's depth.
class Framing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        Screen::SetResolution(540, 960, false);
        GameObject* main = GameObject::Create("Main Camera");
        camera = main->AddComponent<Camera>();
        camera->fieldOfView = 55.0f;
        brain = main->AddComponent<CameraBrain>();
        brain->blendStyle = CameraBlendStyle::Cut;
        player = GameObject::Create("Doctor");
        player->tag = "Player";
        GameObject* follow = GameObject::Create("PlayerCam");
        follow->transform()->SetRotation(Quaternion::Euler(56.0f, 0.0f, 0.0f));
        auto* vcam = follow->AddComponent<VirtualCamera>();
        vcam->Follow = Ref<Transform>(player->transform());
        vcam->offset = Vector3(0, 0, -20.0f);
        vcam->fieldOfView = 55.0f;
        floor.any = true;
        floor.min = Vector3(-14, 0, -10);
        floor.max = Vector3(14, 0, 14);
    }
    void TearDown() override {
        ResetRuntime();
        Screen::ResetToDefaults();
    }
    // Three seconds standing at `at` facing `yaw`; then the picture's eye.
    Vector3 Settle(const Vector3& at, float yaw) {
        player->transform()->SetPosition(at);
        player->transform()->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        Vector3 offset;
        for (int i = 0; i < 90; ++i) {
            brain->ManualUpdate(1.0f / 30.0f);
            offset = framing.Update(*camera, floor, 1.0f / 30.0f);
        }
        return camera->transform()->position() + offset;
    }
    // Where a floor point shows in the picture drawn from `eye` (0 bottom, 1 top).
    float Row(const Vector3& eye, const Vector3& point) {
        const Vector3 from = camera->transform()->position();
        camera->transform()->SetPosition(eye);
        const float row = camera->WorldToViewportPoint(point).y;
        camera->transform()->SetPosition(from);
        return row;
    }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* player = nullptr;
    FloorBounds floor;
    PictureFraming framing;
};

TEST_F(Framing, TheFloorFillsThePictureAndThePlayerStaysWellInside) {
    // Where the floor can fill the picture it does: its far edge near the top (the band above it lies
    // under the interface), its near edge at the bottom, its sides at the sides. By a wall facing it
    // the player stays well inside, and the ground beyond the wall takes no more than a little band.
    constexpr float kFar = PictureFraming::kFloorFarRow - 0.02f, kNear = PictureFraming::kFloorNearRow + 0.02f;
    struct Case {
        const char* where;
        Vector3 at;
        float yaw;
        float farRow, nearRow;  // the floor's far edge at least this high, its near edge at most
    };
    const Case cases[] = {
        {"in the middle facing north", Vector3(0, 0, 2), 0.0f, kFar, kNear},
        {"halfway north facing north", Vector3(0, 0, 5), 0.0f, kFar, kNear},
        {"halfway south facing south", Vector3(0, 0, -5), 180.0f, kFar, kNear},
        {"in the west facing west", Vector3(-10, 0, 2), 270.0f, kFar, kNear},
        {"in the east facing east", Vector3(10, 0, 0), 90.0f, kFar, kNear},
        {"by the north wall facing it", Vector3(0, 0, 12), 0.0f, 0.74f, kNear},
        {"by the south wall facing it", Vector3(0, 0, -8), 180.0f, kFar, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Vector3 eye = Settle(c.at, c.yaw);
        const float player = Row(eye, c.at);
        EXPECT_GE(player, PictureFraming::kPlayerLowRow - 0.02f);
        EXPECT_LE(player, PictureFraming::kPlayerHighRow + 0.02f);
        EXPECT_GE(Row(eye, Vector3(eye.x, 0, floor.max.z)), c.farRow) << "ground above the far wall";
        EXPECT_LE(Row(eye, Vector3(eye.x, 0, floor.min.z)), c.nearRow) << "ground below the near wall";
        // The sides: where the middle row of the picture meets the floor, the floor reaches both edges.
        camera->transform()->SetPosition(eye);
        const Vector3 left = camera->ViewportToWorldPoint(Vector3(0, 0.5f, 1)) - eye, right = camera->ViewportToWorldPoint(Vector3(1, 0.5f, 1)) - eye;
        EXPECT_GE(eye.x + left.x * (-eye.y / left.y), floor.min.x - 0.1f) << "ground beside the west wall";
        EXPECT_LE(eye.x + right.x * (-eye.y / right.y), floor.max.x + 0.1f) << "ground beside the east wall";
    }
}

TEST_F(Framing, ACameraShotIsDrawnFromWhereItIs) {
    Settle(Vector3(0, 0, 12), 0.0f);
    GameObject* shotObject = GameObject::Create("WardCam");
    shotObject->transform()->SetPosition(Vector3(-5, 12.5f, 0.5f));
    shotObject->transform()->SetRotation(Quaternion::Euler(52.0f, 0.0f, 0.0f));
    auto* shot = shotObject->AddComponent<VirtualCamera>();
    shot->Priority = 15;
    Vector3 offset;
    for (int i = 0; i < 60; ++i) {
        brain->ManualUpdate(1.0f / 30.0f);
        offset = framing.Update(*camera, floor, 1.0f / 30.0f);
    }
    EXPECT_LT(offset.magnitude(), 1e-3f);
}

}  // namespace
}  // namespace engine
