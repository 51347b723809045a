/*
 * Tests how a brain picks one live virtual camera by priority and moves the scene camera to it, by
 * a cut or a blend. Tests change priorities, enabled states or placements, step the frame loop so
 * that the brain can decide, and then read the live camera's name or the scene camera's transform.
 * A listener set up in the fixture records each change of live camera. Creation order matters,
 * because equal priorities go to the camera enabled last.
 */
#include <string>
#include <utility>
#include <vector>

#include "ViewTestSupport.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"
#include "engine/view/VirtualCamera.h"

namespace engine::test {

// A scene camera with a brain, a follow camera on the player and the two shot cameras of the camera
// manager, with the priorities the shots use: 20 live, 19 the nurse holds the view, 1 out of the way.
class VirtualCameras : public ViewTest {
protected:
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* player = nullptr;
    VirtualCamera* follow = nullptr;
    VirtualCamera* shot = nullptr;
    VirtualCamera* nurse = nullptr;
    // Pairs of incoming and outgoing camera names, in the order announced. Names are stored
    // instead of pointers so that an entry stays readable after its camera is gone.
    std::vector<std::pair<std::string, std::string>> changes;

    void SetUp() override {
        ViewTest::SetUp();
        GameObject* main = GameObject::Create("Main Camera");
        main->tag = "MainCamera";
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        // With cuts, one frame is enough to reach the new view. The blend tests choose another
        // style themselves.
        brain->blendStyle = CameraBlendStyle::Cut;
        brain->AddLiveChangedListener([this](VirtualCamera* in, VirtualCamera* out) {
            changes.emplace_back(NameOf(in), NameOf(out));
        });
        player = GameObject::Create("Player");
        follow = Make("FollowCam", 10);
        follow->Follow = Ref<Transform>(player->transform());
        follow->offset = Vector3(0, 12, -8);
        // Both shot cameras start at 1, below the follow camera's 10. The nurse camera is made
        // last, so it wins a tie between the two.
        shot = Make("FirstSpawnCam", 1);
        nurse = Make("FirstNurseCam", 1);
    }
    VirtualCamera* Make(const std::string& name, int priority) {
        GameObject* object = GameObject::Create(name);
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->Priority = priority;
        return vcam;
    }
    // Accepts null because either side of a change can be missing: there is no outgoing camera at
    // the start and no incoming one when all are hidden.
    static std::string NameOf(VirtualCamera* vcam) { return vcam ? vcam->gameObject()->name : "none"; }
    std::string Live() const { return NameOf(brain->ActiveVirtualCamera()); }
};

TEST_F(VirtualCameras, HighestEnabledPriorityIsLive) {
    Frames(1);
    EXPECT_EQ(Live(), "FollowCam");
    shot->Priority = 20;
    EXPECT_EQ(Live(), "FollowCam") << "the brain decides after LateUpdate, not at the assignment";
    Frames(1);
    EXPECT_EQ(Live(), "FirstSpawnCam");
    shot->Priority = 1;
    Frames(1);
    EXPECT_EQ(Live(), "FollowCam");
}

// The first ambulance and the nurse's first patient, as the camera manager drives the priorities.
TEST_F(VirtualCameras, ShotSequenceHandsTheViewOnAndBack) {
    struct Step {
        int shotPriority, nursePriority;
        const char* live;
    } steps[] = {
        {1, 1, "FollowCam"},        // normal play
        {20, 1, "FirstSpawnCam"},   // the ambulance shot goes live
        {1, 19, "FirstNurseCam"},   // the nurse camera holds the view
        {1, 1, "FollowCam"},        // the first pickup drops the nurse camera at once...
        {20, 1, "FirstSpawnCam"},   // ...and the patient shot goes live
        {1, 1, "FollowCam"},        // control returns with the follow camera
    };
    for (const Step& step : steps) {
        shot->Priority = step.shotPriority;
        nurse->Priority = step.nursePriority;
        // Both priorities are set before the frame, so the brain sees only the finished pair.
        // Going from 20 and 1 to 1 and 19 doesn't pass through the follow camera.
        Frames(1);
        EXPECT_EQ(Live(), step.live) << "shot " << step.shotPriority << ", nurse " << step.nursePriority;
    }
}

TEST_F(VirtualCameras, TiesGoToTheOneEnabledMostRecently) {
    // Equals the follow camera's priority, so only the order of enabling can decide.
    shot->Priority = 10;
    Frames(1);
    EXPECT_EQ(Live(), "FirstSpawnCam") << "made after the follow camera";
    follow->SetEnabled(false);
    follow->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Live(), "FollowCam") << "enabled again, so most recent";
    // Wins the tie back without being disabled and enabled again.
    shot->MoveToTopOfPrioritySubqueue();
    Frames(1);
    EXPECT_EQ(Live(), "FirstSpawnCam");
}

// A cut to a camera object of its own: shown for the shot, hidden after it.
TEST_F(VirtualCameras, HidingTheLiveCameraHandsBack) {
    VirtualCamera* cut = Make("UnlockCam", 50);
    Frames(1);
    EXPECT_EQ(Live(), "UnlockCam");
    cut->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(Live(), "FollowCam");
    cut->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Live(), "UnlockCam");
    cut->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Live(), "FollowCam") << "a disabled component counts as hidden too";
    // With the cut camera already disabled, this leaves only the two shot cameras to choose from.
    Object::Destroy(follow->gameObject());
    Frames(1);
    EXPECT_EQ(Live(), "FirstNurseCam") << "of the two left at 1, the one enabled last";
}

TEST_F(VirtualCameras, LiveChangeIsAnnouncedOnceWithBothCameras) {
    Frames(3);
    shot->Priority = 20;
    Frames(3);
    // All three are hidden before the next frame, so a single change to none is announced. Nurse
    // and follow never go live in between, although each would have been next while still active.
    shot->gameObject()->SetActive(false);
    follow->gameObject()->SetActive(false);
    nurse->gameObject()->SetActive(false);
    Frames(2);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"FollowCam", "none"}, {"FirstSpawnCam", "FollowCam"}, {"none", "FirstSpawnCam"}};
    EXPECT_EQ(changes, expected);
}

TEST_F(VirtualCameras, ListenerErrorsAreLoggedAndOthersStillHear) {
    int heard = 0;
    // Registered before the counting listener, so the count shows that the announcement carries on
    // past an exception.
    brain->AddLiveChangedListener([](VirtualCamera*, VirtualCamera*) { throw std::runtime_error("listener broke"); });
    const int token = brain->AddLiveChangedListener([&](VirtualCamera*, VirtualCamera*) { ++heard; });
    LogCapture log;
    Frames(1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains(LogType::Exception, "listener broke"));
    brain->RemoveLiveChangedListener(token);
    shot->Priority = 20;
    Frames(1);
    // The live camera did change here, so a count still at 1 shows that the token removed the
    // right listener.
    EXPECT_EQ(heard, 1);
}

TEST_F(VirtualCameras, LiveCameraPlacesTheSceneCamera) {
    player->transform()->SetPosition({3, 0, 4});
    follow->fieldOfView = 40.0f;
    Frames(1);
    ExpectNear(camera->transform()->position(), {3, 12, -4});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    // The offset turns with the virtual camera.
    follow->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Frames(1);
    // A quarter turn about the y axis carries the offset (0, 12, -8) to (-8, 12, 0), which is then
    // added to the player at (3, 0, 4).
    ExpectNear(camera->transform()->position(), {3 - 8, 12, 4});
    EXPECT_LT(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    // Without a follow target the virtual camera's own placement is used; LookAt turns it.
    shot->Priority = 20;
    shot->transform()->SetPosition({0, 5, -5});
    shot->LookAt = Ref<Transform>(player->transform());
    Frames(1);
    ExpectNear(camera->transform()->position(), {0, 5, -5});
    ExpectNear(camera->transform()->forward(), (Vector3(3, 0, 4) - Vector3(0, 5, -5)).normalized());
}

TEST_F(VirtualCameras, BlendEasesInAndOutAndReachesTheTarget) {
    brain->blendStyle = CameraBlendStyle::EaseInOut;
    brain->blendTime = 1.0f;
    Frames(1);  // the first live camera cuts
    const Vector3 start = camera->transform()->position();
    EXPECT_FALSE(brain->IsBlending());
    shot->transform()->SetPosition(start + Vector3(10, 0, 0));
    shot->Priority = 20;
    struct Sample {
        float at;      // seconds into the blend
        float share;   // of the way, by the ease in-out curve
    } samples[] = {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}};
    FrameLoop::Get().Step(0.0f);  // the change is seen; no time has passed yet
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(Live(), "FirstSpawnCam") << "live from the start of the blend";
    ExpectNear(camera->transform()->position(), start);
    float elapsed = 0.0f;
    for (const Sample& s : samples) {
        // Steps only the time since the previous sample, 0.25 s here, so the blend's own clock
        // lands on each sample time.
        Frames(1, s.at - elapsed);
        elapsed = s.at;
        ExpectNear(camera->transform()->position(), start + Vector3(10 * s.share, 0, 0), 0.001f);
    }
    EXPECT_FALSE(brain->IsBlending());
    // Further frames after the end must neither overshoot nor restart the blend.
    Frames(2);
    ExpectNear(camera->transform()->position(), start + Vector3(10, 0, 0), 0.0001f);
}

TEST_F(VirtualCameras, ChangeDuringABlendStartsFromWhereTheCameraIs) {
    brain->blendStyle = CameraBlendStyle::Linear;
    brain->blendTime = 1.0f;
    Frames(1);
    const Vector3 start = camera->transform()->position();
    shot->transform()->SetPosition(start + Vector3(10, 0, 0));
    shot->Priority = 20;
    Frames(1, 0.0f);
    Frames(5, 0.1f);  // halfway
    const Vector3 halfway = camera->transform()->position();
    ExpectNear(halfway, start + Vector3(5, 0, 0), 0.001f);
    shot->Priority = 1;  // back to the follow camera
    Frames(1, 0.0f);
    // The camera is 5 units along when the target flips. A blend that started from the shot
    // camera's own position would jump to 10 first.
    ExpectNear(camera->transform()->position(), halfway, 0.001f);  // no jump
    // Ten frames of 0.1 s cover a full blendTime counted from the interruption.
    Frames(10, 0.1f);
    ExpectNear(camera->transform()->position(), start, 0.001f);
}

TEST_F(VirtualCameras, NoLiveCameraLeavesTheCameraWhereItIs) {
    follow->gameObject()->SetActive(false);
    shot->gameObject()->SetActive(false);
    nurse->gameObject()->SetActive(false);
    // Placed by hand before any frame has run, so a brain that wrote a default placement would be
    // noticed.
    camera->transform()->SetPosition({7, 7, 7});
    Frames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    ExpectNear(camera->transform()->position(), {7, 7, 7});
}

TEST_F(VirtualCameras, WorksAgainAfterARuntimeReset) {
    Frames(1);
    // The fixture's camera, brain and virtual camera pointers belong to the world before the
    // reset, so the rest of the test uses only objects made after it.
    ResetRuntime();
    EXPECT_TRUE(VirtualCamera::ActiveCameras().empty());
    changes.clear();
    GameObject* main = GameObject::Create("Main Camera");
    main->AddComponent<Camera>();
    auto* fresh = main->AddComponent<CameraBrain>();
    VirtualCamera* only = Make("Only", 5);
    only->transform()->SetPosition({1, 2, 3});
    Frames(1);
    EXPECT_EQ(fresh->ActiveVirtualCamera(), only);
    // The new camera has no MainCamera tag: the brain drives the camera on its own object. The
    // first live camera cuts, so one frame is enough whatever the default blend style is.
    ExpectNear(main->transform()->position(), {1, 2, 3});
}

}  // namespace engine::test
