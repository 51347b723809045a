/*
 * Follows the camera shots frame by frame. CameraManager starts a shot by raising a virtual
 * camera's priority or by activating a camera object, and the brain then makes the strongest
 * active camera live. A shot takes the player's control inside the call, waits out its delay,
 * holds the view for its duration and then steps back. The ambulance shot differs at the end: it
 * passes the view to the nurse camera and keeps the player frozen until a later shot releases
 * both. Each frame is 0.25 s, so the tests look one frame before and exactly on each change.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/host/Snapshot.h"
#include "game/presentation/CameraManager.h"
#include "tests/game/presentation/PresentationTestSupport.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::VirtualCamera;

// The scene of the camera shots: a follow camera on the player at 10, both shot cameras out of the way.
class CameraShotTest : public PresentationTest {
protected:
    // The shot cameras start at the idle priority, which has to stay below the follow camera's 10
    // for the player's view to win between shots. The last frame lets the brain pick a live camera
    // before a test reads it.
    void SetUp() override {
        PresentationTest::SetUp();
        sceneCamera_ = MakeSceneCamera();
        brain_ = sceneCamera_->GetComponent<engine::CameraBrain>();
        follow_ = MakeVirtualCamera("PlayerFollowCam", 10);
        spawnCam_ = MakeVirtualCamera("FirstSpawnCam", CameraManager::IDLE_PRIORITY);
        nurseCam_ = MakeVirtualCamera("FirstNurseCam", CameraManager::IDLE_PRIORITY);
        manager_ = Make<CameraManager>("CameraManager",
                                       {{"_cam", "scene"}, {"_firstSpawnCam", "spawn"}, {"_firstNurseCam", "nurse"}},
                                       {{"scene", sceneCamera_->gameObject()},
                                        {"spawn", spawnCam_->gameObject()},
                                        {"nurse", nurseCam_->gameObject()}});
        patient_ = GameObject::Create("Patient")->transform();
        Frames(1);
    }

    // Gives an empty name when no camera is live, so a failed comparison prints a readable value
    // and nothing dereferences null.
    std::string Live() const {
        const VirtualCamera* live = brain_->ActiveVirtualCamera();
        return live ? live->gameObject()->name : "";
    }

    engine::Camera* sceneCamera_ = nullptr;
    engine::CameraBrain* brain_ = nullptr;
    VirtualCamera* follow_ = nullptr;
    VirtualCamera* spawnCam_ = nullptr;
    VirtualCamera* nurseCam_ = nullptr;
    CameraManager* manager_ = nullptr;
    engine::Transform* patient_ = nullptr;
};

TEST_F(CameraShotTest, TheFollowCameraIsLiveWhileNoShotRuns) {
    EXPECT_EQ(manager_->Cam(), sceneCamera_);
    EXPECT_EQ(Live(), "PlayerFollowCam");
    EXPECT_TRUE(CanControl());
}

TEST_F(CameraShotTest, FirstSpawnFreezesAtOnceGoesLiveAfterTheDelayAndGivesControlBack) {
    // The numbers are the duration and then the delay: live at 1 s, over at 1 + 2.5 = 3.5 s.
    manager_->SetFirstSpawn(patient_, 2.5f, 1.0f);
    EXPECT_FALSE(CanControl()) << "the player is frozen inside the call";
    EXPECT_EQ(spawnCam_->Follow.get(), patient_);

    // Three frames stop one short of the delay, so going live too early would show here.
    Frames(3);  // 0.75 s
    EXPECT_EQ(spawnCam_->Priority, CameraManager::IDLE_PRIORITY);
    EXPECT_EQ(Live(), "PlayerFollowCam");
    Frames(1);  // 1 s
    EXPECT_EQ(spawnCam_->Priority, CameraManager::SHOT_PRIORITY);
    EXPECT_EQ(Live(), "FirstSpawnCam");
    EXPECT_FALSE(CanControl());

    // Four frames have passed already; nine more reach 3.25 s, the last frame on which the shot
    // still holds.
    Frames(9);  // 3.25 s
    EXPECT_EQ(Live(), "FirstSpawnCam");
    EXPECT_FALSE(CanControl());
    Frames(1);  // 3.5 s
    EXPECT_EQ(spawnCam_->Priority, CameraManager::IDLE_PRIORITY);
    EXPECT_EQ(Live(), "PlayerFollowCam");
    EXPECT_TRUE(CanControl());
}

TEST_F(CameraShotTest, FirstSpawnDropsAHeldNurseCameraBeforeItsDelay) {
    // Setting the priority by hand gives the state an ambulance shot leaves behind, without
    // playing one.
    nurseCam_->Priority = CameraManager::NURSE_PRIORITY;
    Frames(1);
    ASSERT_EQ(Live(), "FirstNurseCam");

    manager_->SetFirstSpawn(patient_, 2.5f, 1.0f);
    // The nurse camera is dropped inside the call. If it waited for the delay, the view would stay
    // on the nurse for another second.
    EXPECT_EQ(nurseCam_->Priority, CameraManager::IDLE_PRIORITY);
    Frames(1);
    EXPECT_EQ(Live(), "PlayerFollowCam") << "the view is the player's until the delay is over";
}

TEST_F(CameraShotTest, FirstAmbulanceHandsTheViewToTheNurseAndKeepsControl) {
    GameObject* ambulance = GameObject::Create("Ambulance");
    // Live after 0.5 s and held for 3 s, so the handover falls on 3.5 s, the fourteenth frame.
    manager_->SetFirstAmbulance(ambulance->transform(), 3.0f, 0.5f, nullptr);
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(spawnCam_->Follow.get(), ambulance->transform());

    Frames(2);  // 0.5 s
    EXPECT_EQ(Live(), "FirstSpawnCam");
    Frames(11);  // 3.25 s
    EXPECT_EQ(Live(), "FirstSpawnCam");
    Frames(1);  // 3.5 s
    EXPECT_EQ(spawnCam_->Priority, CameraManager::IDLE_PRIORITY);
    // The spawn camera drops and the nurse camera rises on the same frame, so the view doesn't
    // fall back to the player in between.
    EXPECT_EQ(nurseCam_->Priority, CameraManager::NURSE_PRIORITY);
    EXPECT_EQ(Live(), "FirstNurseCam");
    EXPECT_FALSE(CanControl());

    // Ten more seconds pass to show that no timer ends the nurse's hold.
    Frames(40);
    EXPECT_EQ(Live(), "FirstNurseCam") << "the nurse camera holds the view until the first pickup";
    EXPECT_FALSE(CanControl());

    // The nurse brings the first emergency patient: a zero delay goes live on the next frame.
    manager_->SetFirstSpawn(patient_, 7.5f, 0.0f);
    EXPECT_EQ(nurseCam_->Priority, CameraManager::IDLE_PRIORITY);
    // Even with a zero delay the priority isn't raised inside the call; that takes the next frame.
    EXPECT_EQ(spawnCam_->Priority, CameraManager::IDLE_PRIORITY);
    Frames(1);
    EXPECT_EQ(Live(), "FirstSpawnCam");
    EXPECT_EQ(spawnCam_->Follow.get(), patient_);
    // The 7.5 s run from the frame the camera went live, which is 30 frames: still locked after
    // 29, released on the next.
    Frames(29);  // 7.25 s after going live
    EXPECT_FALSE(CanControl());
    Frames(1);
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(Live(), "PlayerFollowCam");
}

TEST_F(CameraShotTest, SwitchCamShowsTheCameraObjectForItsDurationThenHidesIt) {
    // At 15 this camera beats the follow camera's 10 as soon as its object is active. While
    // inactive it can't go live, so the cut needs only to show and hide the object and leaves
    // priorities alone.
    VirtualCamera* cut = MakeVirtualCamera("UnlockCam", 15);
    cut->gameObject()->SetActive(false);
    manager_->TriggerSwitchCam(cut->gameObject(), 1.0f, 0.5f);
    EXPECT_FALSE(CanControl());
    Frames(1);
    EXPECT_FALSE(cut->gameObject()->activeSelf());
    Frames(1);  // 0.5 s
    EXPECT_TRUE(cut->gameObject()->activeSelf());
    EXPECT_EQ(Live(), "UnlockCam");
    // Five frames in, at 1.25 s, the cut is still on; it ends at 0.5 + 1 = 1.5 s.
    Frames(3);
    EXPECT_FALSE(CanControl());
    Frames(1);  // 1.5 s
    EXPECT_FALSE(cut->gameObject()->activeSelf());
    EXPECT_EQ(Live(), "PlayerFollowCam");
    EXPECT_TRUE(CanControl());
}

TEST_F(CameraShotTest, OverlappingShotsLetTheLastWriteWin) {
    // The ambulance shot never gives control back; a cut that ends after it does.
    VirtualCamera* cut = MakeVirtualCamera("UnlockCam", 15);
    cut->gameObject()->SetActive(false);
    // Both shots have no delay and go live on the first frame, so the ambulance shot ends on frame
    // 5 (1.25 s) and the cut on frame 9 (2.25 s).
    manager_->SetFirstAmbulance(GameObject::Create("Ambulance")->transform(), 1.0f, 0.0f, nullptr);
    manager_->TriggerSwitchCam(cut->gameObject(), 2.0f, 0.0f);
    Frames(5);  // 1.25 s: the ambulance shot is over, the cut still runs
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(nurseCam_->Priority, CameraManager::NURSE_PRIORITY);
    Frames(4);  // 2.25 s
    // Control is one on/off state, not a count of running shots, so the end of the cut releases
    // the player although the nurse camera still has the view.
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(Live(), "FirstNurseCam");
}

TEST_F(CameraShotTest, TheSnapshotNamesTheLiveCamera) {
    RegisterPresentationSnapshot();
    EXPECT_EQ(engine::Snapshot::Take()["camera"]["live"], "PlayerFollowCam");
    manager_->SetFirstSpawn(patient_, 1.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(engine::Snapshot::Take()["camera"]["live"], "FirstSpawnCam");
    // The shot went live one frame after the call and lasts 1 s, so these four frames end it.
    Frames(4);
    EXPECT_EQ(engine::Snapshot::Take()["camera"]["live"], "PlayerFollowCam");
    // This test registered the snapshot section, so it also clears it and later tests don't
    // inherit it.
    engine::Snapshot::ClearSections();
}

TEST(CameraManagerSetup, MissingShotCameraIsReportedAndTheShotSkipped) {
    engine::ResetRuntime();
    engine::PlayerPrefs::OpenInMemory();
    auto* player = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    // The capture must exist before the manager does: adding the component to a live object is
    // what reports the empty camera fields.
    engine::LogCapture log;
    auto* manager = GameObject::Create("CameraManager")->AddComponent<CameraManager>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_firstSpawnCam is not set"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_cam is not set"));
    // Each skipped shot logs an error with its own method name. The target is valid in both calls,
    // so only the unset cameras can be the cause.
    manager->SetFirstSpawn(GameObject::Create("Patient")->transform(), 1.0f, 0.0f);
    manager->SetFirstAmbulance(GameObject::Create("Ambulance")->transform(), 1.0f, 0.0f, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SetFirstSpawn"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SetFirstAmbulance"));
    EXPECT_TRUE(player->CanControl()) << "a skipped shot must not lock the player out";
    // The same order as the fixture's teardown: the runtime goes first, then the preferences.
    engine::ResetRuntime();
    engine::PlayerPrefs::Close();
}

}  // namespace
}  // namespace game::test
