// The click bounce and the link button, driven through a button's click as code and scene files bind them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/OpenURL.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "shell/ui/SimpleClickAnimation.h"
#include "shell/ui/SimpleOpenURLBtn.h"
#include "shell/ui/UISimpleRotation.h"
#include "tests/CaseNames.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using engine::Vector3;

// Binds `method` of `target` to the button's click with the button as its argument.
void Bind(engine::Button& button, engine::Component& target, const std::string& method) {
    // The argument is a reference to the pressed button itself, so a handler bound to several
    // buttons can tell which one was clicked. The link cases rely on this.
    engine::Argument argument;
    argument.value = engine::RefBase(&button);
    button.onClick.calls.push_back({engine::Ref<engine::Object>(&target), method, argument});
}

class ClickAnimationTest : public UiComponentsTest {
protected:
    // The local scale is 2 rather than 1, so a bounce that wrote the bare curve value instead of
    // multiplying the initial scale would be caught: at the peak the scale must be about 2.4, not
    // 1.2. One frame runs before any click, so the component is already going when a case presses
    // the button.
    void SetUp() override {
        UiComponentsTest::SetUp();
        engine::RectTransform* rect = Element("Bouncy", canvas);
        rect->transform()->SetLocalScale({2, 2, 2});
        button = rect->gameObject()->AddComponent<engine::Button>();
        bounce = rect->gameObject()->AddComponent<SimpleClickAnimation>();
        Bind(*button, *bounce, "OnClickButton");
        Frames(1);
    }
    // Reads x alone as a shorthand while the bounce is under way. The cases that check the resting
    // scale compare the whole vector.
    float Scale() const { return bounce->transform()->localScale().x; }

    engine::Button* button = nullptr;
    SimpleClickAnimation* bounce = nullptr;
};

TEST_F(ClickAnimationTest, BasicCurveRisesToItsPeakAndReturnsToOne) {
    // The peak lies off centre, at about 0.298 of the course. The samples at 0.1 and 0.7 therefore
    // fall on the rising and the falling side, and both must stay above 1.
    const auto& curve = SimpleClickAnimation::BasicCurve;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.2984212f), 1.200003f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_GT(curve.Evaluate(0.1f), 1.0f);
    EXPECT_GT(curve.Evaluate(0.7f), 1.0f);
}

TEST_F(ClickAnimationTest, AClickScalesAlongTheCurveEachFrameAndEndsOnTheInitialScaleExactly) {
    const auto& curve = SimpleClickAnimation::BasicCurve;
    button->Press();
    // No frame has run since the press, so the click itself must apply the first curve sample: 2 x
    // 1 = 2.
    EXPECT_FLOAT_EQ(Scale(), 2.0f * curve.Evaluate(0.0f));
    // 0.0625 s frames over 0.25 s: a quarter of the course each.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        Frames(1);
        EXPECT_FLOAT_EQ(Scale(), 2.0f * curve.Evaluate(t)) << "at " << t;
    }
    // The fourth frame completes the course, 4 x 0.0625 s = 0.25 s.
    Frames(1);
    EXPECT_EQ(Scale(), 2.0f);  // exactly, not the curve's near-1 at the end
    // Further frames must not touch the scale once the bounce is over, on any of the three axes.
    Frames(2);
    EXPECT_EQ(bounce->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(ClickAnimationTest, ASecondClickRestartsTheBounce) {
    const auto& curve = SimpleClickAnimation::BasicCurve;
    button->Press();
    // Two frames bring the first bounce to half of its course, so the second click lands while the
    // scale is away from 2.
    Frames(2);
    button->Press();
    Frames(1);
    // A restarted bounce is at a quarter of the course here, while one that ran on would be at
    // three quarters. The factor is still 2: taking the half-bounced scale as the new initial one
    // would make each quick click build on the last.
    EXPECT_FLOAT_EQ(Scale(), 2.0f * curve.Evaluate(0.25f));
}

TEST_F(ClickAnimationTest, DisablingStopsTheBounceAndEnablingRestoresTheScale) {
    button->Press();
    Frames(1);
    bounce->SetEnabled(false);
    // The scale reached after one frame is kept while the component is disabled. The three frames
    // that follow would otherwise finish the course. It is enabling that puts the initial scale
    // back, without waiting for a frame.
    const float held = Scale();
    Frames(3);
    EXPECT_FLOAT_EQ(Scale(), held);
    bounce->SetEnabled(true);
    EXPECT_EQ(bounce->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(ClickAnimationTest, AnInactiveObjectDoesNotBounce) {
    bounce->gameObject()->SetActive(false);
    // The handler is called directly, because the button sits on the same inactive object and the
    // case is about the handler's own answer, not the button's.
    bounce->OnClickButton(button);
    Frames(1);
    EXPECT_EQ(bounce->transform()->localScale(), Vector3(2, 2, 2));
}

// The link button with an opener program that records the addresses it is handed.
class LinkButtonTest : public UiComponentsTest {
protected:
    // Sets up a stand-alone opener script and two buttons bound to the same handler of one link
    // component. The folder name carries the process id, so test processes running side by side do
    // not share a record.
    void SetUp() override {
        UiComponentsTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("link-button-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        record_ = dir_ / "opened.txt";
        const auto script = dir_ / "opener.sh";
        // The script appends its first argument as one line to the record, so several openings
        // would show as several lines. The temporary stream closes at the end of this statement,
        // which puts the whole script on disk before it can be run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_.string() << "'\n";
        // The script is started as a program, so it needs the execute permission that a newly
        // written file lacks.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        engine::URLOpener::SetProgram(script.string());

        engine::GameObject* object = Element("Link", canvas)->gameObject();
        own = object->AddComponent<engine::Button>();
        link = object->AddComponent<SimpleOpenURLBtn>();
        // The component compares the clicked button with this one. Both buttons call the same
        // method, and just the argument differs, so a click on the other button reaches the
        // handler and must be turned away there.
        link->_button = own;
        other = Element("Other", canvas)->gameObject()->AddComponent<engine::Button>();
        Bind(*own, *link, "OnClickButton_OpenUrlEvent");
        Bind(*other, *link, "OnClickButton_OpenUrlEvent");
    }
    // The opener setting is changed before the folder goes, so that it does not keep naming a
    // deleted script.
    void TearDown() override {
        engine::URLOpener::SetProgram("");
        std::filesystem::remove_all(dir_);
        UiComponentsTest::TearDown();
    }
    std::vector<std::string> Opened() const {
        // Openers run as separate processes. Without this wait the record could be read before the
        // script has written to it.
        engine::URLOpener::WaitForOpeners();
        std::vector<std::string> lines;
        // If nothing was opened the file does not exist. The stream then fails at once, the loop
        // body is not entered, and the result is an empty list.
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir_, record_;
    engine::Button* own = nullptr;
    engine::Button* other = nullptr;
    SimpleOpenURLBtn* link = nullptr;
};

// One click and its outcome. A null error is itself an expectation: the case then requires that no
// error at all was logged.
struct LinkCase {
    const char* name;
    std::string url;
    bool clickOwnButton;
    std::vector<std::string> opened;
    const char* error;  // a fragment of the error logged, or null for none
};

// GoogleTest finds this overload by argument type and shows the case's name in its messages
// instead of the raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkButtonCases : public LinkButtonTest, public ::testing::WithParamInterface<LinkCase> {};

// An empty address and a foreign button are quiet, but a refused scheme is logged. The refused
// case clicks the link's own button, so the refusal can come from the address alone.
const LinkCase kLinks[] = {
    {"own button opens the address", "https://example.com/store", true, {"https://example.com/store"}, nullptr},
    {"another button opens nothing", "https://example.com/store", false, {}, nullptr},
    {"empty address opens nothing", "", true, {}, nullptr},
    {"file address is refused", "file:///etc/passwd", true, {}, "Refused to open \"file:///etc/passwd\""},
};

TEST_P(LinkButtonCases, OpensOnlyItsOwnNonEmptyWebAddress) {
    const LinkCase& c = GetParam();
    // The address is set after the fixture has bound the buttons, so the handler has to read it at
    // the time of the click.
    link->_url = c.url;
    (c.clickOwnButton ? own : other)->Press();
    EXPECT_EQ(Opened(), c.opened);
    if (c.error) EXPECT_TRUE(log.Contains(engine::LogType::Error, c.error));
    else EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkButtonCases, ::testing::ValuesIn(kLinks), tests::ByName{});

}  // namespace
}  // namespace shell::test

namespace shell::test {
namespace {

// A screen written as a scene file: one button bound to both a link and a bounce, a spinner, a pulse and
// a fitter, each with its fields from the file.
constexpr const char* kScene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Store", "id": "store", "components": [
      {"type": "RectTransform"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "store", "component": "SimpleOpenURLBtn", "method": "OnClickButton_OpenUrlEvent", "arg": "store"},
        {"target": "store", "component": "SimpleClickAnimation", "method": "OnClickButton", "arg": "store"}]}},
      {"type": "SimpleOpenURLBtn", "fields": {"_url": "https://example.com/store", "_button": "store"}},
      {"type": "SimpleClickAnimation", "fields": {"_duration": 0.5}}]},
    {"name": "Spinner", "components": [{"type": "RectTransform"},
      {"type": "UISimpleRotation", "fields": {"_rotationSpeed": -90}}]},
    {"name": "Pulse", "components": [{"type": "RectTransform"}, {"type": "UISimpleScaler", "fields": {
      "_minScale": 1, "_maxScale": 1.2, "_scalingDuration": 1,
      "_scaleCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                               {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}}}]},
    {"name": "TopBar", "components": [{"type": "RectTransform"},
      {"type": "SafeAreaFitter", "fields": {"isOuter": true, "type": 1}}]},
    {"name": "Fit", "components": [{"type": "RectTransform"}, {"type": "UISimpleRectMatchScaler"}]},
    {"name": "Base", "components": [{"type": "UIBase"}]}]}
]})";

TEST_F(LinkButtonTest, ASceneFileBindsTheComponentsToAButtonAndSetsTheirFields) {
    // The safe area is set before the objects are attached, because the fitter in the scene
    // applies it as part of its creation.
    engine::Screen::SetSafeArea(engine::Rect(0, 0, 1000, 1800));
    for (engine::GameObject* root : engine::BuildObjects(nlohmann::json::parse(kScene), "ui screen"))
        engine::World::Get().Attach(root);
    engine::GameObject* store = engine::GameObject::Find("Store");
    // One press runs both bindings of the scene's button: the link's, seen in the record, and the
    // bounce's, seen in the scale after the next frame.
    store->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.com/store"});
    // One frame of 0.0625 s is an eighth of the 0.5 s duration given in the file. That is still
    // before the curve's peak, so the scale must be above 1.
    Frames(1);
    EXPECT_GT(store->transform()->localScale().x, 1.0f) << "bouncing";
    Frames(1, 1.0f);
    // The two frames add up to 1.0625 s. At -90 degrees a second that is -95.625, which wraps to
    // 264.375.
    EXPECT_NEAR(engine::GameObject::Find("Spinner")->GetComponent<UISimpleRotation>()->angle(), 360.0f - 90.0f * 1.0625f, 0.01f);
    // The safe area ends at 1800 on a screen 2000 high, so the outer fitter's strip at the top
    // begins at 0.9.
    EXPECT_NEAR(engine::GameObject::Find("TopBar")->GetComponent<engine::RectTransform>()->anchorMin().y, 0.9f, 1e-5f);
    // The rectangle fitter logs an error when it lacks a parent or a rectangle, so a count of zero
    // also covers the Fit object.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST(UiSceneFile, ANumberOutsideItsRangeIsRefusedNamingTheField) {
    // This case has no fixture to prepare the type registry, so it registers both the shell's and
    // the engine's types before building.
    RegisterUiTypes();
    engine::RegisterUiTypes();
    std::string scene = kScene;
    // The 21 characters are the quoted key, the colon, the space and the digit. The search text
    // must match the scene's spacing: if it is not found, replace throws and the case fails before
    // anything is built.
    scene.replace(scene.find("\"_scalingDuration\": 1"), 21, "\"_scalingDuration\": 0");
    try {
        engine::BuildObjects(nlohmann::json::parse(scene), "ui screen");
        FAIL() << "a pulse of no length was accepted";
    } catch (const engine::AssetError& error) {
        // The message must name the offending field, so that whoever edits the scene file can find
        // it.
        EXPECT_NE(std::string(error.what()).find("_scalingDuration"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace shell::test
