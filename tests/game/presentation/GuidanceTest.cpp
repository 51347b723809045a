/*
 * Tests how the player is guided to a current target: an arrow shows while the target is out of
 * view, a marker on the target shows while it is in view, guides set and release that target, and
 * labels turn with the camera. The player's next object links these parts: a test sets it directly
 * or through a guide, frames run, and the arrow and marker are then read. The base fixture
 * supplies the player; the fixtures here add an orthographic camera, the arrow and, for the buying
 * order, two zones with their guides.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/presentation/ArrowControl.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/IsNextObject.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/ObjectArrowControl.h"
#include "tests/CaseNames.h"
#include "tests/game/presentation/PresentationTestSupport.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// An orthographic scene camera that shows one world unit as one pixel: a point (x, y, 0) lands on the
// 1080 x 1920 screen at (540 + x, 960 + y).
class GuidanceTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        cam_ = MakeSceneCamera();
        cam_->orthographic = true;
        cam_->orthographicSize = 960.0f;
        cam_->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        Make<CameraManager>("CameraManager", {{"_cam", "cam"}}, {{"cam", cam_->gameObject()}});

        // The control sits on the origin and the graphic is its child, so hiding the graphic
        // leaves the control active and able to show it again. The field is applied while the
        // origin is still detached, because attaching runs Awake.
        GameObject* origin = GameObject::CreateDetached("ArrowOrigin");
        GameObject* graphic = GameObject::Create("Arrow");
        graphic->transform()->SetParent(origin->transform(), false);
        arrow_ = graphic->transform();
        arrowControl_ = origin->AddComponent<ArrowControl>();
        engine::ApplyFields(*arrowControl_, {{"_arrow", "arrow"}}, {{"arrow", graphic}});
        engine::World::Get().Attach(origin);
    }

    // A guidance target with its marker (shown or hidden to begin with).
    ObjectArrowControl* MakeTarget(const std::string& name, const Vector3& position, bool markerOn) {
        // The marker graphic hangs under the target, so it moves with it. Its starting state is
        // set before the target is attached; tests choose the opposite of what they expect, so
        // that a change can be seen.
        GameObject* object = GameObject::CreateDetached(name);
        object->transform()->SetPosition(position);
        GameObject* markerGraphic = GameObject::Create(name + "Marker");
        markerGraphic->transform()->SetParent(object->transform(), false);
        markerGraphic->SetActive(markerOn);
        auto* marker = object->AddComponent<ObjectArrowControl>();
        engine::ApplyFields(*marker, {{"_arrow", "marker"}}, {{"marker", markerGraphic}});
        engine::World::Get().Attach(object);
        return marker;
    }

    // Reads the graphic's own flag, not that of its parents.
    bool ArrowShown() const { return arrow_->gameObject()->activeSelf(); }

    engine::Camera* cam_ = nullptr;
    engine::Transform* arrow_ = nullptr;
    ArrowControl* arrowControl_ = nullptr;
};

// One placement of origin and target with the expected arrow. The angle is the direction from
// origin to target less 90 degrees, since an unturned arrow points up: a target to the right lies
// at 0 degrees and gives -90.
struct EdgeCase {
    const char* name;
    Vector3 origin;        // the arrow's origin in the world
    Vector3 target;        // the target in the world
    float angleDeg;        // the arrow's turn about z
    float x, y;            // the arrow's local position
};

class ArrowEdgeTest : public GuidanceTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ArrowEdgeTest, OffScreenTheArrowTurnsTowardTheTargetAndSlidesTowardTheEdge) {
    const EdgeCase& c = GetParam();
    // Moving the origin must not shift the expected local position: the arrow's offset is measured
    // from the origin, not from the screen centre.
    arrowControl_->transform()->SetPosition(c.origin);
    // The marker starts on, so finding it off after the frame proves that the arrow's control hid
    // it.
    ObjectArrowControl* marker = MakeTarget("Target", c.target, true);
    player_->SetNextObject(marker->transform());
    Frames(1);

    EXPECT_TRUE(ArrowShown());
    EXPECT_FALSE(marker->IsArrowOn()) << "the marker hides while the arrow shows";
    // The raw angle is compared without wrapping, so a target straight below must give -180; +180
    // would fail although it is the same turn.
    EXPECT_NEAR(arrowControl_->angleDeg(), c.angleDeg, 1e-3f);
    // The turn is checked through the rotated up vector, because a quaternion and its negative
    // describe the same rotation and comparing components could fail on equal turns.
    const Vector3 expectedUp = engine::Quaternion::Euler(0.0f, 0.0f, c.angleDeg) * Vector3::up;
    const Vector3 up = arrow_->localRotation() * Vector3::up;
    EXPECT_NEAR(up.x, expectedUp.x, 1e-4f);
    EXPECT_NEAR(up.y, expectedUp.y, 1e-4f);
    EXPECT_NEAR(arrow_->localPosition().x, c.x, 1e-2f);
    EXPECT_NEAR(arrow_->localPosition().y, c.y, 1e-2f);
    EXPECT_EQ(arrow_->localPosition().z, 0.0f);
}

// The expected offset is a tenth of the distance along the direction to the target, with its
// length capped at 200. (1000, 1500) gives (100, 150), about 180 long and so uncapped. (3000,
// 4000) is 5000 away, which would give 500, so the cap leaves (120, 160), not 200 on each axis. In
// the last case origin and target differ by (1500, 0), hence 150 and 0 despite the shifted origin.
INSTANTIATE_TEST_SUITE_P(
    Placement, ArrowEdgeTest,
    ::testing::Values(
        EdgeCase{"Right1500", {0, 0, 0}, {1500, 0, 0}, -90.0f, 150.0f, 0.0f},
        EdgeCase{"Right3000CapsAt200", {0, 0, 0}, {3000, 0, 0}, -90.0f, 200.0f, 0.0f},
        EdgeCase{"Left1500", {0, 0, 0}, {-1500, 0, 0}, 90.0f, -150.0f, 0.0f},
        EdgeCase{"Above3000", {0, 0, 0}, {0, 3000, 0}, 0.0f, 0.0f, 200.0f},
        EdgeCase{"Below1200", {0, 0, 0}, {0, -1200, 0}, -180.0f, 0.0f, -120.0f},
        EdgeCase{"Diagonal", {0, 0, 0}, {1000, 1500, 0}, 56.30993f - 90.0f, 100.0f, 150.0f},
        EdgeCase{"FarDiagonalCapped", {0, 0, 0}, {3000, 4000, 0}, 53.13010f - 90.0f, 120.0f, 160.0f},
        EdgeCase{"OriginOffCentre", {200, -300, 0}, {1700, -300, 0}, -90.0f, 150.0f, 0.0f}),
    tests::ByName());

TEST_F(GuidanceTest, OnScreenTheMarkerShowsAndTheArrowHides) {
    // The target lands at pixel (640, 1060), inside the screen. Its marker starts off, so the
    // frame has to turn it on.
    ObjectArrowControl* marker = MakeTarget("Bed", Vector3(100.0f, 100.0f, 0.0f), false);
    player_->SetNextObject(marker->transform());
    Frames(1);
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(marker->IsArrowOn());

    // x = 2000 lands at pixel 2540, beyond the width of 1080, so arrow and marker must swap back
    // without the target being set again.
    marker->transform()->SetPosition(Vector3(2000.0f, 0.0f, 0.0f));  // walks out of view
    Frames(1);
    EXPECT_TRUE(ArrowShown());
    EXPECT_FALSE(marker->IsArrowOn());
}

TEST(ArrowScreenTest, TheScreenRectangleIncludesItsEdgesAndIgnoresDepth) {
    struct Case {
        Vector3 point;
        bool off;
    };
    // Points exactly on 0, 1080 or 1920 count as on screen, while a hundredth of a pixel beyond is
    // off. The point with depth -50 shows that z plays no part in the decision.
    const Case cases[] = {
        {{0, 0, 5}, false},          {{1080, 1920, 5}, false},  {{540, 960, -50}, false},
        {{1080.01f, 5, 5}, true},    {{-0.01f, 5, 5}, true},    {{5, 1920.01f, 5}, true},
        {{5, -0.01f, 5}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrowControl::IsOffScreen(c.point, 1080, 1920), c.off)
            << "(" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")";
    }
}

// Follows from the depth being ignored: the target lies on the camera's axis, so its sideways
// offset is zero and it projects to the middle of the screen even from behind.
TEST_F(GuidanceTest, ATargetBehindTheCameraThatProjectsOntoTheScreenCountsAsOnScreen) {
    cam_->orthographic = false;
    cam_->transform()->SetPosition(Vector3::zero);
    ObjectArrowControl* marker = MakeTarget("Behind", Vector3(0.0f, 0.0f, -10.0f), false);
    player_->SetNextObject(marker->transform());
    Frames(1);
    EXPECT_LT(arrowControl_->objScreenPos().z, 0.0f) << "the target is behind the camera";
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(marker->IsArrowOn());
}

TEST_F(GuidanceTest, WithNoTargetTheArrowHidesAndNoMarkerChanges) {
    // Both markers start opposite to what guidance would give them: the one out of view is on, the
    // one in view is off. Any update made without a target would flip one of them.
    ObjectArrowControl* shown = MakeTarget("Shown", Vector3(3000.0f, 0.0f, 0.0f), true);
    ObjectArrowControl* hidden = MakeTarget("Hidden", Vector3(0.0f, 0.0f, 0.0f), false);
    // Switched on by hand, so that the frame has something to hide.
    arrow_->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(shown->IsArrowOn());
    EXPECT_FALSE(hidden->IsArrowOn());

    // A target that is destroyed reads as none.
    player_->SetNextObject(shown->transform());
    // The arrow must be showing before the target is destroyed, or finding it hidden afterwards
    // would prove nothing.
    Frames(1);
    ASSERT_TRUE(ArrowShown());
    engine::Object::Destroy(shown->gameObject());
    Frames(1);
    EXPECT_FALSE(ArrowShown());
}

TEST_F(GuidanceTest, ATargetWithoutAMarkerIsReportedOnceAndStillGuided) {
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetPosition(Vector3(3000.0f, 0.0f, 0.0f));
    player_->SetNextObject(bare->transform());
    engine::LogCapture log;
    // Three frames with the same target must log one error, not three, while the arrow goes on
    // working without a marker.
    Frames(3);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "'Bare' has no ObjectArrowControl"));
    EXPECT_TRUE(ArrowShown());
}

TEST_F(GuidanceTest, MarkerTurnsOnAndOffOnlyWhenItsStateChanges) {
    ObjectArrowControl* marker = MakeTarget("Stack", Vector3::zero, false);
    // Repeats a call in a state it already has, off while off and on while on, to check that this
    // neither toggles the marker nor needs a matching number of calls. No frame runs, so each call
    // must take effect at once.
    marker->TurnOffArrow();
    EXPECT_FALSE(marker->IsArrowOn());
    marker->TurnOnArrow();
    marker->TurnOnArrow();
    EXPECT_TRUE(marker->IsArrowOn());
    marker->TurnOffArrow();
    EXPECT_FALSE(marker->IsArrowOn());
}

TEST_F(GuidanceTest, IsNextObjectPointsAtItsTargetWhenFirstEnabledAndTurnsOffOnRequest) {
    ObjectArrowControl* target = MakeTarget("Reception", Vector3::zero, false);
    GameObject* object = GameObject::CreateDetached("ReceptionGuide");
    // Attached while inactive: the first frame must leave the player without a target, and
    // enabling the guide later sets it.
    object->SetActive(false);
    auto* next = object->AddComponent<IsNextObject>();
    engine::ApplyFields(*next, {{"_arrowControl", "target"}}, {{"target", target->gameObject()}});
    engine::World::Get().Attach(object);
    Frames(1);
    EXPECT_EQ(player_->ObjectToPointAt(), nullptr);

    object->SetActive(true);
    Frames(1);
    EXPECT_EQ(player_->ObjectToPointAt(), target->transform());

    // Releases the target at once, without a frame, and also deactivates the guide's own object.
    next->TurnOffArrow();
    EXPECT_EQ(player_->ObjectToPointAt(), nullptr);
    EXPECT_FALSE(object->activeSelf());
}

// The level's two guides: the reception's, live from the start, and the first bed's, shown when the
// reception is bought. Buying a zone does what a paid unlock zone does: it hides the zone, shows what
// it unlocks and runs its actions (the zone's guide turns off).
class GuideOrderTest : public GuidanceTest {
protected:
    void SetUp() override {
        GuidanceTest::SetUp();
        // The zones lie 3000 units to either side, both out of view, so the arrow is expected to
        // show whichever of them is the target.
        reception_ = MakeTarget("ReceptionZone", Vector3(3000.0f, 0.0f, 0.0f), false)->gameObject();
        bed_ = MakeTarget("BedZone", Vector3(-3000.0f, 0.0f, 0.0f), false)->gameObject();
        receptionGuide_ = MakeGuide("ReceptionGuide", reception_, true);
        bedGuide_ = MakeGuide("BedGuide", bed_, false);
        // Lets the reception's guide set its target before a test body starts.
        Frames(1);
    }

    IsNextObject* MakeGuide(const std::string& name, GameObject* target, bool shown) {
        GameObject* object = GameObject::CreateDetached(name);
        object->SetActive(shown);
        auto* guide = object->AddComponent<IsNextObject>();
        engine::ApplyFields(*guide, {{"_arrowControl", "target"}}, {{"target", target}});
        engine::World::Get().Attach(object);
        return guide;
    }

    void Buy(GameObject* zone) {
        // The zone is hidden before any guide changes, so a guide shown for a zone already bought
        // finds that zone inactive. The bed's guide is shown before the reception's is turned off,
        // and that release must not cost the bed its place as target.
        zone->SetActive(false);
        if (zone == reception_) {
            bedGuide_->gameObject()->SetActive(true);
            receptionGuide_->TurnOffArrow();
        } else {
            bedGuide_->TurnOffArrow();
        }
        Frames(1);
    }

    // Gives an empty name when there is no target, so tests can compare by name without a null
    // check.
    std::string Target() const {
        const engine::Transform* target = player_->ObjectToPointAt();
        return target ? target->gameObject()->name : "";
    }

    GameObject* reception_ = nullptr;
    GameObject* bed_ = nullptr;
    IsNextObject* receptionGuide_ = nullptr;
    IsNextObject* bedGuide_ = nullptr;
};

struct BuyOrder {
    const char* name;
    bool bedFirst;
    const char* targetBetween;  // the guidance once the first zone is bought
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BuyOrder. Without it a failing case would be printed as raw bytes.
void PrintTo(const BuyOrder& order, std::ostream* os) { *os << order.name; }

class GuideOrderCaseTest : public GuideOrderTest, public ::testing::WithParamInterface<BuyOrder> {};

TEST_P(GuideOrderCaseTest, TheArrowOnlyEverPointsAtAZoneStillToBuy) {
    const BuyOrder& order = GetParam();
    GameObject* first = order.bedFirst ? bed_ : reception_;
    GameObject* second = order.bedFirst ? reception_ : bed_;
    ASSERT_EQ(Target(), "ReceptionZone");

    // With the bed first, its guide has not been shown yet, so turning it off must leave the
    // reception as target.
    Buy(first);
    EXPECT_EQ(Target(), order.targetBetween);
    EXPECT_TRUE(ArrowShown());

    // With the reception second, this shows the bed's guide although the bed zone is already
    // hidden; that guide must not claim the target, which ends up empty.
    Buy(second);
    EXPECT_EQ(Target(), "") << "nothing is left to guide to";
    EXPECT_FALSE(ArrowShown());
}

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Orders, GuideOrderCaseTest,
                         ::testing::Values(BuyOrder{"ReceptionFirst", false, "BedZone"},
                                           BuyOrder{"BedFirst", true, "ReceptionZone"}),
                         [](const ::testing::TestParamInfo<BuyOrder>& info) { return std::string(info.param.name); });

// A guide shown only after its zone was bought (a restart brings it back that way) leaves the guidance
// where it is.
TEST_F(GuideOrderTest, AGuideShownAfterItsZoneIsDoneKeepsTheCurrentTarget) {
    bed_->SetActive(false);
    bedGuide_->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Target(), "ReceptionZone");
}

// A zone hidden while it is the target (paid, or closed by anything else) is no target any more.
TEST_F(GuideOrderTest, ATargetHiddenWhileGuidedReadsAsNone) {
    // The reception's guide is still on and the bed's was never shown, so nothing replaces the
    // hidden target.
    reception_->SetActive(false);
    Frames(1);
    EXPECT_EQ(Target(), "");
    EXPECT_FALSE(ArrowShown());
}

// Labels face their cameras in the first frame and keep doing so when the camera or the object they
// hang on turns (a label that skipped its turn while nothing changed must notice either).
TEST_F(GuidanceTest, LabelsFaceTheirCameras) {
    cam_->transform()->SetRotation(engine::Quaternion::Euler(50.0f, 30.0f, 0.0f));
    GameObject* carrier = GameObject::Create("Carrier");
    auto* label = GameObject::Create("Label")->AddComponent<LookAtCam>();
    auto* mainLabel = GameObject::Create("MainLabel")->AddComponent<LookAtCamera>();
    label->transform()->SetParent(carrier->transform(), false);
    mainLabel->transform()->SetParent(carrier->transform(), false);
    auto expectFacing = [&](const char* when) {
        // Facing means sharing the camera's forward direction, not pointing at its position, so
        // where a label stands does not matter.
        const Vector3 want = cam_->transform()->forward();
        for (const engine::Component* c : {static_cast<engine::Component*>(label), static_cast<engine::Component*>(mainLabel)}) {
            const Vector3 got = c->transform()->forward();
            EXPECT_NEAR(got.x, want.x, 1e-5f) << when;
            EXPECT_NEAR(got.y, want.y, 1e-5f) << when;
            EXPECT_NEAR(got.z, want.z, 1e-5f) << when;
        }
    };
    Frames(1);
    expectFacing("first frame");
    Frames(2);
    expectFacing("nothing moved");
    // The camera stays still here; the labels' world rotation changes through their parent alone,
    // so a check on the camera's rotation by itself would miss it.
    carrier->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 20.0f));
    Frames(1);
    expectFacing("after the carrier turned");
    cam_->transform()->SetRotation(engine::Quaternion::Euler(35.0f, -60.0f, 0.0f));
    Frames(1);
    expectFacing("after the camera turned");
}

}  // namespace
}  // namespace game::test
