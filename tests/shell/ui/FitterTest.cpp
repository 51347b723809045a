// The rectangle fitter, the safe-area fitter, the rotator and the pulsing scaler.
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/scene/World.h"
#include "engine/view/SimulatedNotch.h"
#include "shell/ui/SafeAreaFitter.h"
#include "shell/ui/UISimpleRectMatchScaler.h"
#include "shell/ui/UISimpleRotation.h"
#include "shell/ui/UISimpleScaler.h"
#include "tests/CaseNames.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using engine::Vector2;
using Mode = UISimpleRectMatchScaler::EMatchMode;

// ---- rectangle match scaler

struct MatchCase {
    const char* name;
    Mode mode;
    Vector2 parent;
    Vector2 own;
    float scale;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

// Expand compares overshoots as differences in units, own minus parent, not as ratios. For 500 x
// 400 in 400 x 300 both are 100, and the tie goes to width: 400 / 500 = 0.8, where the height
// would give 0.75. For 100 x 50 they are -300 and -250, so height is the larger: 300 / 50 = 6,
// although the element then becomes 600 wide in a parent of 400.
const MatchCase kMatches[] = {
    {"width fits the parents width", Mode::Width, {400, 300}, {200, 100}, 2.0f},
    {"height fits the parents height", Mode::Height, {400, 300}, {200, 100}, 3.0f},
    {"expand by width when the width overshoots more", Mode::Expand, {400, 300}, {800, 400}, 0.5f},
    {"expand by height when the height overshoots more", Mode::Expand, {400, 300}, {500, 600}, 0.5f},
    {"expand by width on an equal overshoot", Mode::Expand, {400, 300}, {500, 400}, 0.8f},
    {"expand grows a small element by its height", Mode::Expand, {400, 300}, {100, 50}, 6.0f},
    {"unknown mode keeps scale one", static_cast<Mode>(7), {400, 300}, {100, 50}, 1.0f},
};

// The shared fixture is not itself parameterised, so the parameter comes in through
// WithParamInterface; the other parameterised suites here do the same.
class RectMatchCases : public UiComponentsTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(RectMatchCases, TheElementIsScaledEvenlyWhenFirstEnabled) {
    const MatchCase& c = GetParam();
    engine::RectTransform* parent = Element("Parent", canvas, c.parent);
    engine::RectTransform* own = Element("Own", parent->gameObject(), c.own);
    // The mode is set after AddComponent but before the first frame, because the scaler reads it
    // and computes its scale on that frame.
    own->gameObject()->AddComponent<UISimpleRectMatchScaler>()->_matchMode = c.mode;
    Frames(1);
    const engine::Vector3 scale = own->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, c.scale);
    EXPECT_FLOAT_EQ(scale.y, c.scale);
    EXPECT_FLOAT_EQ(scale.z, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Modes, RectMatchCases, ::testing::ValuesIn(kMatches), tests::ByName{});

using RectMatchErrors = UiComponentsTest;

// Each object breaks one precondition of the scaler. The expected message ends in the object's own
// name, so an error logged for an earlier case cannot satisfy a later one.
TEST_F(RectMatchErrors, WhatCannotBeFittedIsLoggedNamingTheObjectAndLeftAsItIs) {
    struct Case {
        const char* what;
        engine::GameObject* object;
        const char* error;
    };
    engine::GameObject* noParent = engine::GameObject::Create("NoParent");
    noParent->AddComponent<engine::RectTransform>();
    engine::GameObject* plainParent = engine::GameObject::Create("PlainParent");
    engine::GameObject* underPlain = Element("UnderPlain", plainParent)->gameObject();
    engine::GameObject* noRect = engine::GameObject::Create("NoRect");
    // The canvas has a rectangle, so the parent is in order here and only the object's own missing
    // rectangle can be the cause.
    noRect->transform()->SetParent(canvas->transform(), false);
    engine::GameObject* flat = Element("Flat", canvas, {100, 0})->gameObject();
    const Case cases[] = {
        {"no parent", noParent, "부모를 찾을 수 없습니다. object: NoParent"},
        {"parent without a rectangle", underPlain, "부모의 RectTransform 을 찾을 수 없습니다. object: UnderPlain"},
        {"no rectangle of its own", noRect, "RectTransform 을 찾을 수 없습니다. object: NoRect"},
        {"no height to fit", flat, "크기가 0 인 RectTransform 은 맞출 수 없습니다. object: Flat"},
    };
    for (const Case& c : cases) {
        // Height mode makes the flat element's zero height the divisor: 300 / 0 has no usable
        // result, so the scaler has to refuse it and keep scale 1.
        c.object->AddComponent<UISimpleRectMatchScaler>()->_matchMode = Mode::Height;
        Frames(1);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("[UISimpleRectMatchScaler.Start] ") + c.error))
            << c.what;
        EXPECT_EQ(c.object->transform()->localScale().x, 1.0f) << c.what;
    }
}

// ---- rotator

struct RotationCase {
    const char* name;
    float speed;
    float frameTime;
    std::vector<float> angles;  // after each frame
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

// An angle wraps only once it passes a full turn, so 270 + 90 stays 360 and the next step, 450,
// becomes 90. Backwards, 0 - 90 becomes 270. With 1000 degrees a frame several turns must go at
// once: 1000 - 720 = 280, then 1280 - 1080 = 200. With -1000 it is -1000 + 1080 = 80.
const RotationCase kRotations[] = {
    {"backwards wraps to 270", -90.0f, 1.0f, {270, 180, 90, 0, 270}},
    {"forwards keeps 360 then wraps", 90.0f, 1.0f, {90, 180, 270, 360, 90}},
    {"small steps", 30.0f, 0.5f, {15, 30, 45}},
    {"more than a turn a frame stays within one turn", 1000.0f, 1.0f, {280, 200, 120}},
    {"more than a turn backwards stays within one turn", -1000.0f, 1.0f, {80, 160, 240}},
};

class RotationCases : public UiComponentsTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationCases, TheAngleAdvancesAndWrapsIntoOneTurnAboutTheViewAxis) {
    const RotationCase& c = GetParam();
    auto* rotation = Element("Spinner", canvas)->gameObject()->AddComponent<UISimpleRotation>();
    rotation->SetRotationSpeed(c.speed);
    // The angles build on each other: every pass runs one more frame on the same spinner, so an
    // error in one step carries into those after it.
    for (float expected : c.angles) {
        Frames(1, c.frameTime);
        EXPECT_NEAR(rotation->angle(), expected, 0.001f);
        const engine::Vector3 euler = rotation->transform()->localEulerAngles();
        EXPECT_NEAR(euler.x, 0.0f, 0.01f);
        EXPECT_NEAR(euler.y, 0.0f, 0.01f);
        // Compares directions, not numbers, since a transform may report 360 as 0 or a hair under
        // 360. Adding 720 keeps the fmod argument positive; 0 against 360 gives 360, then 0 apart.
        // The fmin takes the shorter way round, so 359.999 against 0 counts as 0.001.
        const float apart = std::fmod(euler.z - expected + 720.0f, 360.0f);
        EXPECT_LT(std::fmin(apart, 360.0f - apart), 0.01f) << "turned to " << euler.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RotationCases, ::testing::ValuesIn(kRotations), tests::ByName{});

// ---- pulsing scaler

class PulseTest : public UiComponentsTest {
protected:
    // Builds a scaler whose numbers can be read off directly: with a straight curve and a duration
    // of one second, a quarter-second frame advances the factor by a quarter of the span between
    // minimum and maximum.
    UISimpleScaler* Pulse(float minScale, float maxScale) {
        engine::RectTransform* rect = Element("Pulse", canvas);
        // A starting scale other than 1 shows whether the factor multiplies the element's own
        // scale or replaces it. It has to be set before the scaler is added and started.
        rect->transform()->SetLocalScale({2, 2, 2});
        auto* scaler = rect->gameObject()->AddComponent<UISimpleScaler>();
        scaler->_scaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        scaler->_minScale = minScale;
        scaler->_maxScale = maxScale;
        scaler->_scalingDuration = 1.0f;
        return scaler;
    }
    // The current factor and the local scale after each of `count` quarter-second frames.
    static std::vector<float> Factors(UISimpleScaler& scaler, int count) {
        std::vector<float> factors;
        for (int i = 0; i < count; ++i) {
            Frames(1, 0.25f);
            // The factor always applies to the original scale of 2. Multiplying the current scale
            // instead would compound from frame to frame and fail here by the third frame.
            EXPECT_FLOAT_EQ(scaler.transform()->localScale().x, 2.0f * scaler.curScale());
            factors.push_back(scaler.curScale());
        }
        return factors;
    }
};

void ExpectFactors(const std::vector<float>& actual, const std::vector<float>& expected) {
    // An assertion rather than an expectation, because the loop below indexes both vectors by the
    // first one's size.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i;
}

TEST_F(PulseTest, GrowsFromTheMinimumToTheMaximumEachDurationThenStartsAgain) {
    UISimpleScaler* scaler = Pulse(1.0f, 1.2f);
    // The first frame shows the curve's start, 1.0, and the fifth its end, 1.2. The sixth is
    // already a quarter into the next round, 1.05, so the minimum is not shown again between
    // rounds.
    ExpectFactors(Factors(*scaler, 9), {1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.05f, 1.1f, 1.15f, 1.2f});
}

TEST_F(PulseTest, TheSpanIsTakenAtStartSoALaterMaximumChangesNothingAndALaterMinimumShifts) {
    UISimpleScaler* scaler = Pulse(1.0f, 1.2f);
    Frames(1, 0.25f);  // started: span 0.2
    scaler->SetMaxScale(5.0f);
    ExpectFactors(Factors(*scaler, 2), {1.05f, 1.1f});
    scaler->SetMinScale(2.0f);
    EXPECT_FLOAT_EQ(scaler->MinScale(), 2.0f);
    // The factor is the current minimum plus the stored span times the progress: 2.0 + 0.2 x 0.75
    // = 2.15, then 2.0 + 0.2 = 2.2. The maximum of 5 set above plays no part.
    ExpectFactors(Factors(*scaler, 2), {2.15f, 2.2f});
}

// ---- safe-area fitter

struct SafeAreaCase {
    const char* name;
    bool isOuter;
    // A set of edge flags: Left | Top and Vertical | Horizontal are valid values, so it is an int
    // and not a single enumerator.
    int type;
    Vector2 min;
    Vector2 max;
};

// The 1000 x 2000 screen with the safe area (100, 200, 800, 1500): L 0.1, R 0.9, B 0.1, T 0.85.
void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

// An inner fitter moves just the chosen edges in to the safe area and leaves the others at 0 or 1.
// An outer one fills the strip between the screen's edge and the safe area, so Left with Top meets
// in the corner, 0 to 0.1 by 0.85 to 1. With both opposite edges chosen, outer gives the same span
// as inner, and with none chosen both cover the whole screen.
const SafeAreaCase kSafeAreas[] = {
    {"inner top follows only the top", false, SafeAreaFitter::Top, {0, 0}, {1, 0.85f}},
    {"outer top covers the strip above", true, SafeAreaFitter::Top, {0, 0.85f}, {1, 1}},
    {"inner bottom", false, SafeAreaFitter::Bottom, {0, 0.1f}, {1, 1}},
    {"outer bottom covers the strip below", true, SafeAreaFitter::Bottom, {0, 0}, {1, 0.1f}},
    {"inner vertical", false, SafeAreaFitter::Vertical, {0, 0.1f}, {1, 0.85f}},
    {"outer vertical spans the safe height", true, SafeAreaFitter::Vertical, {0, 0.1f}, {1, 0.85f}},
    {"inner left", false, SafeAreaFitter::Left, {0.1f, 0}, {1, 1}},
    {"outer left covers the strip on the left", true, SafeAreaFitter::Left, {0, 0}, {0.1f, 1}},
    {"outer right covers the strip on the right", true, SafeAreaFitter::Right, {0.9f, 0}, {1, 1}},
    {"inner horizontal", false, SafeAreaFitter::Horizontal, {0.1f, 0}, {0.9f, 1}},
    {"inner all edges", false, SafeAreaFitter::Vertical | SafeAreaFitter::Horizontal, {0.1f, 0.1f}, {0.9f, 0.85f}},
    {"outer left and top", true, SafeAreaFitter::Left | SafeAreaFitter::Top, {0, 0.85f}, {0.1f, 1}},
    {"inner none", false, SafeAreaFitter::None, {0, 0}, {1, 1}},
    {"outer none", true, SafeAreaFitter::None, {0, 0}, {1, 1}},
};

class SafeAreaCases : public UiComponentsTest, public ::testing::WithParamInterface<SafeAreaCase> {};

// The anchors are quotients in single precision, such as 1700 / 2000, so they are compared within
// a small tolerance.
void ExpectAnchors(const engine::RectTransform& rect, Vector2 min, Vector2 max) {
    EXPECT_NEAR(rect.anchorMin().x, min.x, 1e-5f);
    EXPECT_NEAR(rect.anchorMin().y, min.y, 1e-5f);
    EXPECT_NEAR(rect.anchorMax().x, max.x, 1e-5f);
    EXPECT_NEAR(rect.anchorMax().y, max.y, 1e-5f);
}

TEST_P(SafeAreaCases, TheAnchorsFollowTheSafeAreaOnTheChosenEdges) {
    const SafeAreaCase& c = GetParam();
    // Must come before Attach: no frame runs in this test, so the anchors checked are those the
    // fitter sets in its creation step.
    engine::Screen::SetSafeArea(engine::Rect(100, 200, 800, 1500));
    // Built detached so that its fields are set before its creation step, as a scene file does.
    engine::GameObject* object = engine::GameObject::CreateDetached("Fitter");
    auto* rect = object->AddComponent<engine::RectTransform>();
    auto* fitter = object->AddComponent<SafeAreaFitter>();
    fitter->isOuter = c.isOuter;
    fitter->type = c.type;
    object->transform()->SetParent(canvas->transform(), false);
    engine::World::Get().Attach(object);
    ExpectAnchors(*rect, c.min, c.max);
}

INSTANTIATE_TEST_SUITE_P(Edges, SafeAreaCases, ::testing::ValuesIn(kSafeAreas), tests::ByName{});

using SafeAreaFollow = UiComponentsTest;

TEST_F(SafeAreaFollow, AChangedSafeAreaIsAppliedAfterTheFrameAndAnUnchangedOneIsLeftAlone) {
    engine::RectTransform* rect = Element("Fitter", canvas);
    auto* fitter = rect->gameObject()->AddComponent<SafeAreaFitter>();  // Vertical, inner
    ExpectAnchors(*rect, {0, 0}, {1, 1});
    // The fitter remembers the area it last applied, here the whole screen, and compares against
    // it to notice a change.
    EXPECT_EQ(fitter->lastSafeArea, engine::Rect(0, 0, 1000, 2000));

    // The new anchors are 100 / 2000 = 0.05 at the bottom and (100 + 1700) / 2000 = 0.9 at the
    // top.
    engine::Screen::SetSafeArea(engine::Rect(0, 100, 1000, 1700));
    Frames(1);
    ExpectAnchors(*rect, {0, 0.05f}, {1, 0.9f});

    // Nothing changed on the screen: anchors set by other code stay.
    rect->SetAnchorMin({0.3f, 0.3f});
    // The safe area still equals the remembered one, so the fitter must not write on this frame;
    // if it did, the minimum would return to (0, 0.05).
    Frames(1);
    ExpectAnchors(*rect, {0.3f, 0.3f}, {1, 0.9f});
}

}  // namespace
}  // namespace shell::test

namespace shell::test {
namespace {

// ---- the windowed host's simulated notch, and fitters under it

struct NotchCase {
    const char* name;
    int width, height;
    engine::Rect safeArea, notch;
    float cornerRadius;
};

// Rectangles are x, y, width, height with y counted from the bottom. In portrait the notch is
// centred, 151 + 238 + 151 = 540, and touches the top, 925 + 35 = 960; the safe area ends at 40 +
// 868 = 908, leaving 52. In landscape the 52 is kept on the left and on the right, 52 + 856 + 52 =
// 960, with 23 at the bottom and nothing at the top.
const NotchCase kNotches[] = {
    // 540 x 960: a notch 238 wide and 35 deep on the top edge, 52 kept clear above, 40 below.
    {"PortraitNotchOnTop", 540, 960, {0, 40, 540, 868}, {151, 925, 238, 35}, 56},
    // On its side, the notch moves to the left edge and both sides keep clear of it.
    {"LandscapeNotchOnTheLeft", 960, 540, {52, 23, 856, 517}, {0, 151, 35, 238}, 56},
    {"NoScreenNoCutOuts", 0, 960, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
};

class SimulatedNotchCases : public UiComponentsTest, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(SimulatedNotchCases, CutsOutTheNotchAndKeepsTheSafeAreaClear) {
    const NotchCase& c = GetParam();
    const engine::SimulatedNotch cut = engine::SimulatedNotch::For(c.width, c.height);
    EXPECT_EQ(cut.safeArea, c.safeArea) << cut.safeArea.ToString();
    EXPECT_EQ(cut.notch, c.notch) << cut.notch.ToString();
    EXPECT_EQ(cut.cornerRadius, c.cornerRadius);
    // With no screen both rectangles are empty, so whether they overlap says nothing.
    if (c.width <= 0) return;
    // The notch lies outside the safe area, on the screen's edge.
    EXPECT_FALSE(cut.safeArea.Overlaps(cut.notch));
}

INSTANTIATE_TEST_SUITE_P(Notch, SimulatedNotchCases, ::testing::ValuesIn(kNotches), tests::ByName());

struct UnderNotchCase {
    const char* name;
    bool isOuter;
    int type;
    Vector2 anchorMin, anchorMax;
};

// Under the portrait notch of 540 x 960: the safe area runs from 40 / 960 to 908 / 960.
const UnderNotchCase kUnderNotch[] = {
    {"TopBarStopsUnderTheNotch", false, SafeAreaFitter::Top, {0, 0}, {1, 908.0f / 960.0f}},
    {"BothBarsInside", false, SafeAreaFitter::Vertical, {0, 40.0f / 960.0f}, {1, 908.0f / 960.0f}},
    {"TheNotchStripAboveIt", true, SafeAreaFitter::Top, {0, 908.0f / 960.0f}, {1, 1}},
    {"TheHomeBarStripBelow", true, SafeAreaFitter::Bottom, {0, 0}, {1, 40.0f / 960.0f}},
};

class FitterUnderNotch : public UiComponentsTest, public ::testing::WithParamInterface<UnderNotchCase> {};

// Puts a fitter under the simulated notch, then takes the notch away, checking that the anchors
// follow in both directions.
TEST_P(FitterUnderNotch, AnchorsFollowTheSimulatedSafeAreaAndLeaveWithIt) {
    const UnderNotchCase& c = GetParam();
    // The resolution goes first because setting it resets the safe area to the full screen, which
    // the last part of this test relies on. In the other order the notch's area would be lost.
    engine::Screen::SetResolution(540, 960, false);
    engine::RectTransform* bar = Element("Bar", canvas);
    auto* fitter = bar->gameObject()->AddComponent<SafeAreaFitter>();
    fitter->isOuter = c.isOuter;
    fitter->type = c.type;
    // Changed only after the fitter's fields are set. The fitter has already applied its defaults
    // when it was added, and it is the changed area that makes it lay out again with the new edges
    // on the next frame.
    engine::Screen::SetSafeArea(engine::SimulatedNotch::For(540, 960).safeArea);
    Frames(1);
    EXPECT_NEAR(bar->anchorMin().x, c.anchorMin.x, 1e-6f);
    EXPECT_NEAR(bar->anchorMin().y, c.anchorMin.y, 1e-6f);
    EXPECT_NEAR(bar->anchorMax().x, c.anchorMax.x, 1e-6f);
    EXPECT_NEAR(bar->anchorMax().y, c.anchorMax.y, 1e-6f);
    // A screen without cut-outs again: inner fitters span it all, outer strips shrink to nothing.
    engine::Screen::SetResolution(540, 960, false);
    Frames(1);
    // An outer strip without a cut-out has both anchors on the same screen edge, 0 for the bottom
    // strip and 1 for the top one, and so no height. Inner fitters go back to 0 and 1.
    const float edge = c.type == SafeAreaFitter::Bottom ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(bar->anchorMin().y, c.isOuter ? edge : 0.0f);
    EXPECT_FLOAT_EQ(bar->anchorMax().y, c.isOuter ? edge : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Notch, FitterUnderNotch, ::testing::ValuesIn(kUnderNotch), tests::ByName());

}  // namespace
}  // namespace shell::test
