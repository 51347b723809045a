/*
 * Exercises a camera cut that plays once per object name. CameraDirectControl starts the cut on
 * its first enable, or on SwitchCam when _isStart is set, and stores the object's name plus
 * "SwitchCam" in PlayerPrefs so that it never plays again. While a cut runs the player has no
 * control, and the camera object is active only between the end of the delay and the end of the
 * duration. Time moves only through Frames, 0.25 s a step, so each wait is checked on an exact
 * frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "game/presentation/CameraDirectControl.h"
#include "game/presentation/CameraManager.h"
#include "tests/game/presentation/PresentationTestSupport.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

class CameraDirectControlTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        BuildScene();
    }

    // The camera object starts inactive, so finding it active later can only be the work of a cut.
    void BuildScene() {
        manager_ = GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        camObject_ = GameObject::Create("ReceptionCam");
        camObject_->SetActive(false);
    }

    // An unlockable object (hidden until unlocked) that cuts to camObject_ for 1 s after 0.5 s.
    CameraDirectControl* MakeCut(const std::string& name, bool isStart, bool active) {
        // The object stays detached until its active state and fields are set. Attached earlier,
        // an object with isStart false could enable before _camToDirect and the times are filled
        // in.
        GameObject* object = GameObject::CreateDetached(name);
        object->SetActive(active);
        auto* cut = object->AddComponent<CameraDirectControl>();
        engine::ApplyFields(*cut, {{"_isStart", isStart}, {"_camToDirect", "cam"}, {"_waitDuration", 1.0f}, {"_delay", 0.5f}},
                            {{"cam", camObject_}});
        engine::World::Get().Attach(object);
        return cut;
    }

    CameraManager* manager_ = nullptr;
    GameObject* camObject_ = nullptr;
};

TEST_F(CameraDirectControlTest, CutsWhenFirstEnabledAndStoresItsKey) {
    CameraDirectControl* cut = MakeCut("Reception", false, false);
    // Hidden frames must not store the key, or the unlock below would count as a repeat and play
    // nothing.
    Frames(2);
    EXPECT_TRUE(CanControl()) << "nothing happens while the object is hidden";
    EXPECT_FALSE(PlayerPrefs::HasKey("ReceptionSwitchCam"));

    cut->gameObject()->SetActive(true);  // unlocked
    Frames(1);
    EXPECT_FALSE(CanControl());
    // The key is written as the cut starts, not when it ends.
    EXPECT_EQ(PlayerPrefs::GetInt("ReceptionSwitchCam", 0), 1);
    Frames(2);  // 0.5 s after the cut started
    EXPECT_TRUE(camObject_->activeSelf());
    // Four frames are the 1 s duration, counted from the frame that showed the camera.
    Frames(4);
    EXPECT_FALSE(camObject_->activeSelf());
    EXPECT_TRUE(CanControl());

    cut->gameObject()->SetActive(false);
    cut->gameObject()->SetActive(true);
    // One frame was enough for the first cut to take control, so control kept here means that no
    // second cut began.
    Frames(1);
    EXPECT_TRUE(CanControl()) << "enabled again: no second cut";
}

TEST_F(CameraDirectControlTest, WithIsStartItWaitsForSwitchCamAndCutsOnlyOnce) {
    CameraDirectControl* cut = MakeCut("ER", true, true);
    // The object is enabled throughout these frames; _isStart is what holds the cut back.
    Frames(4);
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(PlayerPrefs::HasKey("ERSwitchCam"));

    cut->SwitchCam();
    // No frame runs between the call and this check: control is lost inside SwitchCam itself.
    EXPECT_FALSE(CanControl());
    EXPECT_TRUE(PlayerPrefs::HasKey("ERSwitchCam"));
    // Six frames make 1.5 s, the 0.5 s delay plus the 1 s duration.
    Frames(6);
    EXPECT_TRUE(CanControl());

    cut->SwitchCam();
    EXPECT_TRUE(CanControl()) << "the key is stored: a second call does nothing";
}

TEST_F(CameraDirectControlTest, UnlockActionsCanCallItByName) {
    CameraDirectControl* cut = MakeCut("Nurses", true, true);
    engine::MethodTable methods;
    cut->Methods(methods);
    const engine::MethodTable::Entry* entry = methods.Find("SwitchCam");
    ASSERT_NE(entry, nullptr);
    // Calling through the table entry has the same effect as a direct SwitchCam. The stored key
    // proves it without running a frame.
    entry->invoke(*cut, engine::Argument{});
    EXPECT_TRUE(PlayerPrefs::HasKey("NursesSwitchCam"));
}

TEST_F(CameraDirectControlTest, TheCutFinishesWhenItsObjectIsHiddenDuringIt) {
    CameraDirectControl* cut = MakeCut("Bed2", true, true);
    cut->SwitchCam();
    // The object is hidden while the delay still runs, before the camera has shown. The cut must
    // not depend on its object staying active, or the player would never get control back.
    cut->gameObject()->SetActive(false);
    Frames(6);
    EXPECT_FALSE(camObject_->activeSelf());
    EXPECT_TRUE(CanControl());
}

TEST_F(CameraDirectControlTest, NoCameraObjectIsReportedAndLeavesTheCutDue) {
    GameObject* object = GameObject::CreateDetached("Broken");
    auto* cut = object->AddComponent<CameraDirectControl>();
    engine::ApplyFields(*cut, {{"_isStart", true}});
    engine::World::Get().Attach(object);
    // Capturing starts after Attach, so the error found below comes from the SwitchCam call.
    engine::LogCapture log;
    cut->SwitchCam();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_camToDirect is not set"));
    EXPECT_TRUE(CanControl());
    EXPECT_FALSE(PlayerPrefs::HasKey("BrokenSwitchCam"));
}

// Stands outside the fixture because the key has to outlive a runtime reset, which takes
// preferences kept in a directory instead of in memory.
TEST(CameraDirectControlRestart, TheCutHappensInTheFirstGameAndNeverAfterARestart) {
    // The seed and the process id keep test processes running at the same time out of each other's
    // directory.
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("present-restart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    RegisterPresentationTypes();

    // Returns whether the player lost control in the first frames of a game.
    auto playOnce = [&] {
        engine::ResetRuntime();
        PlayerPrefs::Open(dataDir);
        auto* player = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        GameObject* cam = GameObject::Create("LobbyCam");
        cam->SetActive(false);
        GameObject* object = GameObject::CreateDetached("Lobby");
        auto* cut = object->AddComponent<CameraDirectControl>();
        // With _isStart left out, the cut starts by itself on the first enable.
        engine::ApplyFields(*cut, {{"_camToDirect", "cam"}, {"_waitDuration", 1.0f}}, {{"cam", cam}});
        engine::World::Get().Attach(object);
        engine::FrameLoop::Get().Step(0.25f);
        const bool locked = !player->CanControl();
        // Control is read before this reset. Closing the preferences afterwards makes the next
        // game open them again from the directory, as a restart would.
        engine::ResetRuntime();
        PlayerPrefs::Close();
        return locked;
    };
    // The order of the two calls matters: the second finds the key that the first one stored.
    EXPECT_TRUE(playOnce()) << "first game: the cut plays";
    EXPECT_FALSE(playOnce()) << "after a restart: the key is stored, no cut";
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace game::test
