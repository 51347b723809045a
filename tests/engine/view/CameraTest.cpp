/*
 * Checks how a camera maps world points to screen pixels and back, how the main camera is chosen,
 * and how the screen settings react to changes. The fixture supplies one tagged camera with a 60
 * degree vertical view, and the expected pixels are worked out by hand from that angle and the
 * 1080 x 1920 screen. Most projection checks read the camera straight after a field or placement
 * changes, without stepping a frame, so they also require that nothing stale is used. The screen
 * tests share the base fixture but need no camera.
 */
#include <cmath>

#include "ViewTestSupport.h"
#include "engine/core/Log.h"
#include "engine/view/Camera.h"

namespace engine::test {

class CameraProjection : public ViewTest {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        ViewTest::SetUp();
        GameObject* object = GameObject::Create("Main Camera");
        object->tag = "MainCamera";
        camera = object->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
    }
    // Half of the 60 degree view is 30 degrees, so the visible half height grows with depth: about
    // 5.77 at depth 10 and 1.15 at depth 2.
    float HalfHeightAt(float depth) const { return depth * std::tan(30.0f * Mathf::Deg2Rad); }
};

// The camera at the origin looking along +Z, on the 1080 x 1920 portrait screen.
TEST_F(CameraProjection, KnownPointsLandWhereTheViewShowsThem) {
    // The half width follows from the aspect ratio: 5.77 * 1080 / 1920 is about 3.25. A point at 2
    // * w is therefore one half width beyond the right edge, at 540 + 2 * 540 = 1620, which shows
    // that results aren't clamped to the screen.
    const float h = HalfHeightAt(10.0f), w = h * 1080.0f / 1920.0f;
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {"centre of view", {0, 0, 10}, {540, 960, 10}},
        {"top edge", {0, h, 10}, {540, 1920, 10}},
        {"bottom left corner", {-w, -h, 10}, {0, 0, 10}},
        {"right edge", {w, 0, 10}, {1080, 960, 10}},
        {"halfway up, nearer", {0, HalfHeightAt(2.0f) / 2, 2}, {540, 1440, 2}},
        {"twice as far off to the right", {2 * w, 0, 10}, {1620, 960, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.05f);
        // Viewport coordinates are the same point in shares of the screen, with the depth left in
        // world units: (540, 1440, 2) becomes (0.5, 0.75, 2).
        ExpectNear(camera->WorldToViewportPoint(c.world), Vector3(c.screen.x / 1080, c.screen.y / 1920, c.screen.z), 0.0001f);
    }
}

TEST_F(CameraProjection, LeftRightUpAndBehind) {
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_LT(camera->WorldToScreenPoint({-1, 0, 10}).x, centre.x);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}).x, centre.x);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}).y, centre.y);
    // At depth -5 the signed half width is about -1.62, so x = 1 projects to roughly 540 - 332 =
    // 208.
    const Vector3 behind = camera->WorldToScreenPoint({1, 0, -5});
    EXPECT_FLOAT_EQ(behind.z, -5.0f);
    // Behind the camera the projection mirrors: a point to the right lands on the left half.
    EXPECT_LT(behind.x, 540.0f);
    // A point at the camera has depth 0, where a plain perspective divide would give infinity or
    // NaN. Only finite results are required, not a particular pixel.
    const Vector3 inPlane = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y)) << inPlane.ToString();
}

TEST_F(CameraProjection, FollowsTheCameraPlacement) {
    camera->transform()->SetPosition({0, 10, -10});
    camera->transform()->LookAt(Vector3::zero);
    // The origin lies on the view axis, so its depth equals its distance from the camera: sqrt(10
    // * 10 + 10 * 10), about 14.14.
    ExpectNear(camera->WorldToScreenPoint(Vector3::zero), {540, 960, std::sqrt(200.0f)});
    // The camera's right is world +X here, and world up tilts toward the top of the screen.
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 540.0f);
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 1}).y, 960.0f);
    // Scaling the camera object must not scale the view. If the scale entered the view transform,
    // the depth would shrink to about 4.71.
    camera->transform()->SetLocalScale({3, 3, 3});
    ExpectNear(camera->WorldToScreenPoint(Vector3::zero), {540, 960, std::sqrt(200.0f)});
}

TEST_F(CameraProjection, ScreenToWorldIsTheInverse) {
    camera->transform()->SetPosition({2, 5, -3});
    camera->transform()->SetRotation(Quaternion::Euler(35, -20, 0));
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        // The z of a screen point is its depth in world units, and it has to survive the round
        // trip as well as the pixel position. The samples mix the centre, a corner and points near
        // the edges at different depths.
        for (Vector3 screen : {Vector3(0, 0, 1), Vector3(540, 960, 7), Vector3(1000, 100, 25), Vector3(13, 1900, 0.5f)}) {
            SCOPED_TRACE((ortho ? "orthographic " : "perspective ") + screen.ToString());
            ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 0.05f);
        }
    }
}

TEST_F(CameraProjection, OrthographicKeepsSizeWithDistance) {
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    // The orthographic size is half the visible height, so y = 5 is the top edge at depth 3 and at
    // depth 300 alike.
    ExpectNear(camera->WorldToScreenPoint({0, 5, 3}), {540, 1920, 3});
    ExpectNear(camera->WorldToScreenPoint({0, 5, 300}), {540, 1920, 300});
}

TEST_F(CameraProjection, MatricesAgreeWithTheProjection) {
    camera->transform()->SetPosition({1, 2, 3});
    camera->transform()->SetRotation(Quaternion::Euler(10, 40, 0));
    const Vector3 world(4, -1, 12);
    const Vector3 eye = camera->worldToCameraMatrix().MultiplyPoint3x4(world);
    EXPECT_LT(eye.z, 0.0f) << "in front is -z in camera space";
    // Camera space looks along -z while WorldToScreenPoint reports positive depth in front.
    // MultiplyPoint includes the perspective divide, so the result runs from -1 to 1 across the
    // view, and (ndc + 1) * 540 turns that into 0 to 1080 pixels.
    const Vector3 ndc = camera->projectionMatrix().MultiplyPoint(eye);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR((ndc.x + 1) * 540, screen.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 960, screen.y, 0.05f);
    ExpectNear(camera->cameraToWorldMatrix().MultiplyPoint3x4(eye), world);
}

TEST_F(CameraProjection, PixelSizeFollowsTheScreen) {
    Screen::SetResolution(1920, 1080, false);
    EXPECT_EQ(camera->pixelWidth(), 1920);
    EXPECT_EQ(camera->pixelHeight(), 1080);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {960, 540, 10});
}

TEST_F(CameraProjection, BadLensIsReportedAndStillProjects) {
    LogCapture log;
    // The object is created detached so that the bad values are in place before Attach, during
    // which the errors checked below must be logged.
    GameObject* object = GameObject::CreateDetached("Broken");
    Camera* broken = object->AddComponent<Camera>();
    broken->fieldOfView = 0.0f;
    broken->farClipPlane = 0.1f;
    World::Get().Attach(object);
    EXPECT_TRUE(log.Contains(LogType::Error, "fieldOfView 0")) << "names the bad field";
    EXPECT_TRUE(log.Contains(LogType::Error, "farClipPlane"));
    const Vector3 p = broken->WorldToScreenPoint({0.001f, 0, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.ToString();
}

TEST_F(CameraProjection, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    GameObject* other = GameObject::Create("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera) << "an untagged camera is not the main one";
    // The choice is made at each lookup: disabling the only tagged camera gives null at once, and
    // tagging the other one afterwards is enough to make it main.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), second);
    camera->SetEnabled(true);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), camera);
    // Two camera components still exist, but the one on the inactive object isn't counted.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

using ScreenTest = ViewTest;

TEST_F(ScreenTest, HeadlessDefaultIsAPortraitPhoneWithoutCutOuts) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));
}

TEST_F(ScreenTest, ResolutionChangeResetsTheSafeAreaAndTurns) {
    // The inset area makes the reset visible. If it were kept, it would still describe a 1080 wide
    // portrait screen after the change to 2560 x 1440.
    Screen::SetSafeArea(Rect(0, 100, 1080, 1700));
    Screen::SetResolution(2560, 1440, true);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2560, 1440));
}

TEST_F(ScreenTest, SafeAreaStaysInsideTheScreen) {
    Screen::SetSafeArea(Rect(0, 80, 1080, 1750));
    EXPECT_EQ(Screen::safeArea(), Rect(0, 80, 1080, 1750));
    LogCapture log;
    Screen::SetSafeArea(Rect(-10, 80, 1200, 1900));
    // The rectangle is cut to the screen rather than refused. Its top edge at 80 + 1900 = 1980
    // comes down to 1920, leaving a height of 1840, and x from -10 to 1190 becomes 0 to 1080.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 80, 1080, 1840));
    EXPECT_TRUE(log.Contains(LogType::Warning, "outside"));
}

TEST_F(ScreenTest, RefusesSizesThatAreNotScreens) {
    LogCapture log;
    const unsigned before = Screen::version();
    Screen::SetResolution(0, 1920, true);
    Screen::SetResolution(1080, -5, true);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    // An unchanged version shows that a refused size doesn't count as a screen change.
    EXPECT_EQ(Screen::version(), before);
    EXPECT_TRUE(log.Contains(LogType::Error, "0 x 1920"));
}

}  // namespace engine::test
