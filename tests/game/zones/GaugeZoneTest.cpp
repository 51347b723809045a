/*
 * Steps a gauge zone through simulated frames and checks when it fills, when it acts and when the
 * player counts as inside. A test builds the player and managers with a stand time, then the zone,
 * then runs frames and reads the fill level and the counters of a small gauge subclass. The
 * expected course is to stand longer than the stand time, fill by frame time over gauge time, and
 * act in the frame after the gauge is full. Other tests disturb that course by teleporting,
 * disabling the zone or leaving out its collider.
 */
#include <cmath>

#include "game/zones/GaugeZone.h"
#include "tests/game/zones/ZoneTestSupport.h"

namespace game::test {
namespace {

// The smallest gauge zone: counts its actions; whether it may fill is up to the test.
class CountingGauge : public GaugeZone {
    ENGINE_TYPE(CountingGauge)
public:
    int actions = 0;
    int leaves = 0;
    bool canProcess = true;

protected:
    bool CanProcessGauge() override { return canProcess; }
    void PerformGaugeAction() override { ++actions; }
    void PlayerLeavesZone() override { ++leaves; }
};

class GaugeZoneTest : public ZoneTest {
protected:
    // The player stands at the origin; the gauge zone is built there after it.
    CountingGauge* MakeGauge(const Vector3& at, float maxTime, bool hideWholeZone = false) {
        GameObject* image = GameObject::Create("GaugeImage");
        auto* fill = image->AddComponent<engine::Image>();
        fill->SetFillAmount(0.0f);
        GameObject* canvas = GameObject::Create("GaugeCanvas");
        canvas->AddComponent<engine::Canvas>();
        // The texts "image" and "canvas" in the first list are keys that the second list resolves
        // to the two objects made above, so the spelling in both lists must match.
        return MakeZone<CountingGauge>("Gauge", at,
                                       {{"GAUGE_MAX_TIME", maxTime}, {"_gauge", "image"}, {"_gaugeCanvas", "canvas"}},
                                       {{"image", image}, {"canvas", canvas}}, hideWholeZone);
    }
    // Samples the level after each frame, so 4 frames give 4 values. The zone keeps its state, and
    // the caller can step on from there.
    std::vector<float> FillsOver(CountingGauge* gauge, int frames, float dt) {
        std::vector<float> fills;
        for (int i = 0; i < frames; ++i) {
            Frames(1, dt);
            fills.push_back(gauge->GaugeFill());
        }
        return fills;
    }
};

TEST_F(GaugeZoneTest, FillsInFourProcessedFramesAndActsInTheFifth) {
    MakePlayerAndManagers(Vector3::zero, 0.4f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 2.0f);
    // A frame adds 0.5 / 2 = 0.25, from the first one on, because 0.5 s already exceeds the 0.4 s
    // stand time. These steps are exact in binary, so plain equality holds; the tests with 0.1 s
    // frames need a tolerance.
    EXPECT_THAT(FillsOver(gauge, 4, 0.5f), ::testing::ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(gauge->isGaugeFilled());
    EXPECT_EQ(gauge->actions, 0);
    Frames(1, 0.5f);
    EXPECT_EQ(gauge->actions, 1);
}

TEST_F(GaugeZoneTest, NothingFillsBeforeThePlayerMayActivate) {
    MakePlayerAndManagers(Vector3::zero, 0.3f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 1.0f);
    Frames(3, 0.1f);  // 0.3 s stood: not more than the stand time
    EXPECT_FLOAT_EQ(gauge->GaugeFill(), 0.0f);
    EXPECT_EQ(gauge->leaves, 3) << "the leave step runs in every frame the condition fails";
    Frames(1, 0.1f);
    EXPECT_NEAR(gauge->GaugeFill(), 0.1f, 1e-6f);
}

TEST_F(GaugeZoneTest, AGaugeThatMayNotFillKeepsItsLevel) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 1.0f);
    Frames(4, 0.1f);
    gauge->canProcess = false;
    // The player stays inside during these 5 blocked frames. Their 0.5 s must not be credited
    // later, so the next permitted frame adds just 0.1.
    Frames(5, 0.1f);
    EXPECT_NEAR(gauge->GaugeFill(), 0.4f, 1e-6f);
    gauge->canProcess = true;
    Frames(1, 0.1f);
    EXPECT_NEAR(gauge->GaugeFill(), 0.5f, 1e-6f);
}

TEST_F(GaugeZoneTest, AFullGaugeWaitsThroughTheAbsenceAndActsOnTheReturn) {
    MakePlayerAndManagers(Vector3::zero, 0.15f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 0.5f);
    Frames(6, 0.1f);  // active from the second frame, full in the sixth
    ASSERT_TRUE(gauge->isGaugeFilled());
    ASSERT_EQ(gauge->actions, 0);
    Teleport(player, Vector3(10.0f, 0.0f, 0.0f));
    Frames(3, 0.1f);
    EXPECT_FALSE(gauge->IsPlayerInside());
    EXPECT_FLOAT_EQ(gauge->GaugeFill(), 1.0f);
    Teleport(player, Vector3::zero);
    // The stand time starts over after the absence: 0.1 s is too short, and 0.2 s in the following
    // frame passes 0.15 s.
    Frames(1, 0.1f);
    EXPECT_EQ(gauge->actions, 0) << "back inside but not yet stood long enough";
    Frames(1, 0.1f);
    EXPECT_EQ(gauge->actions, 1);
}

TEST_F(GaugeZoneTest, ADisabledZoneIgnoresThePlayerUntilSomeoneEntersAgain) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 10.0f);
    Frames(2, 0.1f);
    // Two frames of 0.1 s on a 10 s gauge give about 0.02, far from full, so any later filling
    // would show as a change.
    const float level = gauge->GaugeFill();
    gauge->DisableZone();
    EXPECT_FALSE(gauge->IsPlayerInside());
    EXPECT_FALSE(gauge->zoneObject()->activeSelf());
    Frames(3, 0.1f);
    gauge->EnableZone();  // the trigger never left: no new enter, the flag stays clear
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(gauge->GaugeFill(), level);
    Teleport(player, Vector3(10.0f, 0.0f, 0.0f));
    Frames(1, 0.1f);
    Teleport(player, Vector3::zero);
    Frames(2, 0.1f);
    EXPECT_TRUE(gauge->IsPlayerInside());
    EXPECT_GT(gauge->GaugeFill(), level);
}

TEST_F(GaugeZoneTest, AnyColliderLeavingClearsTheFlag) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 10.0f);
    // The cart has to start overlapping the zone, otherwise moving it away would not count as
    // leaving.
    GameObject* cart = GameObject::CreateDetached("Cart");
    cart->AddComponent<engine::Rigidbody>()->isKinematic = true;
    cart->AddComponent<engine::BoxCollider>()->size = Vector3(0.2f, 0.2f, 0.2f);
    cart->transform()->SetPosition(Vector3(0.6f, 0.0f, 0.6f));
    Attach(cart);
    Frames(1, 0.1f);
    ASSERT_TRUE(gauge->IsPlayerInside());
    cart->GetComponent<engine::Rigidbody>()->SetPosition(Vector3(10.0f, 0.0f, 10.0f));
    Frames(1, 0.1f);
    EXPECT_FALSE(gauge->IsPlayerInside()) << "the player is still inside, but a leave clears the flag";
}

TEST_F(GaugeZoneTest, AGaugeTimeOfZeroIsReportedAndFillsAtOnce) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    // The capture must exist before the zone is built, because the bad gauge time is reported
    // during the build.
    engine::LogCapture log;
    CountingGauge* gauge = MakeGauge(Vector3::zero, 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "CountingGauge on 'Gauge': GAUGE_MAX_TIME must be a positive"));
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(gauge->GaugeFill(), 1.0f);
    EXPECT_TRUE(gauge->isGaugeFilled());
    // Even with an instant fill, the action still comes one frame after the gauge is full.
    Frames(1, 0.1f);
    EXPECT_EQ(gauge->actions, 1);
}

TEST_F(GaugeZoneTest, DisablingTheZoneHidesItsGaugeCanvas) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    CountingGauge* gauge = MakeGauge(Vector3::zero, 1.0f);
    auto* canvas = engine::GameObject::Find("GaugeCanvas")->GetComponent<engine::Canvas>();
    gauge->DisableZone();
    EXPECT_FALSE(canvas->enabled());
    gauge->EnableZone();
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(gauge->zoneObject()->activeSelf());
}

TEST_F(GaugeZoneTest, AZoneWithoutColliderIsReportedAndNeverProcesses) {
    MakePlayerAndManagers(Vector3::zero, 0.05f);
    engine::LogCapture log;
    GameObject* object = GameObject::CreateDetached("Lonely");
    auto* gauge = object->AddComponent<CountingGauge>();
    Attach(object);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "CountingGauge on 'Lonely': no _zoneCollider"));
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(gauge->GaugeFill(), 0.0f);
    // Without a collider the condition fails in each of the 3 frames, so the leave step runs 3
    // times.
    EXPECT_EQ(gauge->leaves, 3);
}

}  // namespace
}  // namespace game::test
