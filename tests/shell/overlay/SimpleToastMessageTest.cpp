/*
 * Shows toasts through the static calls, steps frames of 1/64 s and reads position, opacity and
 * text from the view's objects. A toast rises from 0 to 50 while fading in, holds, then rises to
 * 120 while fading out, and its callback is recorded at the end or when another toast replaces it.
 * Settings and template are written before the first call that needs them, since that call sets up
 * the view. The remaining cases cover set-up, fonts, empty messages, reuse of the view and
 * failures to load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/look/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "shell/overlay/SimpleToastMessage.h"
#include "shell/overlay/SimpleToastMessageView.h"
#include "tests/CaseNames.h"
#include "tests/shell/overlay/OverlayFixture.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;

// Both tangents are 1, so the value equals the time and progress is simply frame / 16 in either
// moving stage.
const char* kLinear = R"({"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                   {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]})";

// A toast view whose alignment sits at (10, 20), with an item moving along `curve`.
std::string View(const std::string& curve = kLinear) {
    // The curve is pasted in as raw JSON. The id item serves _itemView, _canvasGroup and _rtfSelf
    // alike, so motion and fade act on the one object that ItemPosition and ItemAlpha read.
    return R"({"type": "GameObject", "object": {"name": "SimpleToastMessageView",
  "components": [{"type": "SimpleToastMessageView", "fields": {"_rtfAlign": "align", "_itemView": "item"}}],
  "children": [{"name": "Align", "id": "align",
    "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [10, 20]}}],
    "children": [{"name": "Item", "id": "item", "components": [
      {"type": "RectTransform", "fields": {}},
      {"type": "CanvasGroup", "fields": {"alpha": 0}},
      {"type": "SimpleToastMessageItemView", "fields": {"_imageBg": "bg", "_tmpMessage": "message",
        "_canvasGroup": "item", "_rtfSelf": "item", "_curve": )" + curve + R"(}}],
      "children": [
        {"name": "Bg", "id": "bg", "components": [{"type": "Image", "fields": {"sprite": "asset:Sprites/Square"}}]},
        {"name": "Message", "id": "message", "components": [{"type": "Text", "fields": {"font": "Fonts/Template"}}]}]}]}]}})";
}

// Names no background picture, and refers to the material Materials/Outline, which therefore has
// to be written as well.
const char* kSettings = R"({"type": "SimpleToastMessageSettings", "fields": {"_bgColor": [0.2, 0.3, 0.4, 0.5],
  "_posOffset": [5, -7], "_fontAsset": "Fonts/Toast", "_fontMaterial": "asset:Materials/Outline"}})";

class ToastTest : public OverlayFixture {
protected:
    // Has to come before the first toast with text. Missing settings are looked for again at the
    // next call, but a view that could not be made is not.
    void Standard(const std::string& curve = kLinear) {
        Asset("Marrowind/SimpleToastMessageSettings", kSettings);
        Asset("Materials/Outline", R"({"type": "Material", "fields": {"color": [1, 1, 0, 1]}})");
        Asset("SimpleToastMessageView", View(curve));
    }
    // Null when no live object has the name. The helpers below dereference the result, so they
    // need a view that has been made.
    static engine::GameObject* Part(const std::string& name) {
        for (auto* object : engine::World::Get().SceneObjects())
            if (object->IsAlive() && object->name == name) return object;
        return nullptr;
    }
    // Relative to the alignment object, so the offset from the settings does not show up in the
    // expected heights.
    static engine::Vector2 ItemPosition() { return Part("Item")->GetComponent<engine::RectTransform>()->anchoredPosition(); }
    static float ItemAlpha() { return Part("Item")->GetComponent<engine::CanvasGroup>()->alpha(); }
    static engine::Text& Message() { return *Part("Message")->GetComponent<engine::Text>(); }
    SimpleToastMessage::DoneCallback Answer(const std::string& name) {
        return [this, name] { answered.push_back(name); };
    }
    std::vector<std::string> answered;
};

struct Moment {
    int frame;  // frames after the first toast
    // From 0 to 50 while rising in, and from 50 to 120 while rising out.
    float y;
    float alpha;
    // All answers up to this frame, in order.
    std::vector<std::string> answered;
};
struct ToastCase {
    std::string name;
    std::string curve;
    int secondAt;  // frame of a second toast, or -1
    // Must be in rising frame order. The runner stops only when all of them have been used, and it
    // does not go back to a frame it has passed.
    std::vector<Moment> moments;
    std::string finalText;
};
void PrintTo(const ToastCase& c, std::ostream* os) { *os << c.name; }

class ToastSequence : public ToastTest, public ::testing::WithParamInterface<ToastCase> {};

// The second toast is shown before the moments of its frame are checked, so a moment at that frame
// already sees the item back at 0 and the first toast answered.
TEST_P(ToastSequence, RisesInHoldsAndRisesOut) {
    Standard(GetParam().curve);
    const ToastCase& c = GetParam();
    SimpleToastMessage::Show("first", Answer("first"));
    size_t next = 0;
    for (int frame = 0; next < c.moments.size(); ++frame) {
        if (frame == c.secondAt) SimpleToastMessage::Show("second", Answer("second"));
        while (next < c.moments.size() && c.moments[next].frame == frame) {
            const Moment& m = c.moments[next++];
            SCOPED_TRACE("after frame " + std::to_string(frame));
            EXPECT_NEAR(ItemPosition().x, 0.0f, 1e-4f);
            EXPECT_NEAR(ItemPosition().y, m.y, 1e-3f);
            EXPECT_NEAR(ItemAlpha(), m.alpha, 1e-5f);
            EXPECT_EQ(answered, m.answered);
        }
        Frames(1);
    }
    // The text is left in place when a toast has faded out; only the opacity hides it.
    EXPECT_EQ(Message().text, c.finalText);
    EXPECT_TRUE(Errors().empty());
}

// Frames of 1/64 s: rising takes 16 frames, the hold 128, so the whole toast is 160 frames (2.5 s).
const char* kOvershoot = R"({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                      {"time": 0.5, "value": 1.5, "inTangent": 0, "outTangent": 0},
                                      {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]})";
// Unlimited, a value of -1 would put the item at -50 on the way in; the expected height is 0. The
// end point is still reached when a stage finishes, so frame 16 is at 50 although the curve says
// -1.
const char* kBelow = R"({"keys": [{"time": 0, "value": -1, "inTangent": 0, "outTangent": 0},
                                  {"time": 1, "value": -1, "inTangent": 0, "outTangent": 0}]})";

INSTANTIATE_TEST_SUITE_P(
    Toast, ToastSequence,
    ::testing::Values(
        ToastCase{"one toast",
                  kLinear,
                  -1,
                  {{0, 0.0f, 0.0f, {}},
                   {8, 25.0f, 0.5f, {}},
                   {16, 50.0f, 1.0f, {}},
                   {80, 50.0f, 1.0f, {}},
                   {143, 50.0f, 1.0f, {}},
                   {144, 50.0f, 1.0f, {}},
                   {152, 85.0f, 0.5f, {}},
                   {159, 50.0f + 70.0f * 15 / 16, 1.0f / 16, {}},
                   {160, 120.0f, 0.0f, {"first"}}},
                  "first"},
        ToastCase{"a toast shown while another holds replaces it at once and runs its full two and a half seconds",
                  kLinear,
                  80,
                  {{79, 50.0f, 1.0f, {}},
                   {80, 0.0f, 0.0f, {"first"}},
                   {96, 50.0f, 1.0f, {"first"}},
                   {232, 85.0f, 0.5f, {"first"}},
                   {239, 50.0f + 70.0f * 15 / 16, 1.0f / 16, {"first"}},
                   {240, 120.0f, 0.0f, {"first", "second"}}},
                  "second"},
        ToastCase{"a toast shown while another rises out replaces it at once",
                  kLinear,
                  150,
                  {{150, 0.0f, 0.0f, {"first"}}, {158, 25.0f, 0.5f, {"first"}}, {310, 120.0f, 0.0f, {"first", "second"}}},
                  "second"},
        ToastCase{"a curve beyond one holds the toast at its end point",
                  kOvershoot,
                  -1,
                  {{8, 50.0f, 0.5f, {}}, {152, 120.0f, 0.5f, {}}, {160, 120.0f, 0.0f, {"first"}}},
                  "first"},
        ToastCase{"a curve below zero holds the toast at its start point while it fades",
                  kBelow,
                  -1,
                  {{8, 0.0f, 0.5f, {}}, {16, 50.0f, 1.0f, {}}, {152, 50.0f, 0.5f, {}}, {160, 120.0f, 0.0f, {"first"}}},
                  "first"}),
    tests::ByName());

TEST_F(ToastTest, InitPlacesTheAlignmentOnceAndDressesTheItem) {
    Standard();
    SimpleToastMessage::Show("hello");
    auto* align = Part("Align")->GetComponent<engine::RectTransform>();
    // The settings' offset is added to the template position: 10 + 5 and 20 - 7.
    EXPECT_EQ(align->anchoredPosition(), engine::Vector2(15, 13));
    auto* background = Part("Bg")->GetComponent<engine::Image>();
    EXPECT_EQ(background->color, engine::Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(background->sprite.get()->name, "Square");  // no picture in the settings: the template's stays
    EXPECT_EQ(Message().font, "Fonts/Toast");
    ASSERT_NE(Message().fontMaterial.get(), nullptr);
    EXPECT_EQ(Message().fontMaterial.get()->name, "Outline");

    // A second Init (as after settings were loaded again) starts from the template position, not from the moved one.
    auto* view = SimpleToastMessage::View();
    ASSERT_NE(view, nullptr);
    view->Init({1, 1}, nullptr, engine::Color::white, "", nullptr);
    // 10 + 1 and 20 + 1. Starting from the moved position would give (16, 14).
    EXPECT_EQ(align->anchoredPosition(), engine::Vector2(11, 21));
}

TEST_F(ToastTest, SetFontChangesTheMessageFont) {
    Standard();
    Asset("Materials/Shadow", R"({"type": "Material", "fields": {"color": [0, 0, 0, 1]}})");
    const auto* shadow = engine::Resources::Load<engine::Material>("Materials/Shadow");
    // No toast has been shown yet, so SetFont itself has to make the view.
    SimpleToastMessage::SetFont("Fonts/Other", shadow);
    EXPECT_EQ(Message().font, "Fonts/Other");
    // Compares pointers: the text refers to the loaded asset itself.
    EXPECT_EQ(Message().fontMaterial.get(), shadow);
    // An empty name and a null material are applied as they are; they do not mean that the old
    // values are kept.
    SimpleToastMessage::SetFont("", nullptr);
    EXPECT_EQ(Message().font, "");
    EXPECT_EQ(Message().fontMaterial.get(), nullptr);
}

TEST_F(ToastTest, AnEmptyMessageDoesNothing) {
    SimpleToastMessage::Show("", Answer("empty"));  // not even the set-up: nothing is missing yet
    EXPECT_TRUE(Errors().empty());
    Standard();
    SimpleToastMessage::Show("", Answer("empty"));
    // All files are there by now, so the absence of a view shows that the empty message stopped
    // before the set-up.
    EXPECT_EQ(LiveObjects(), 0u);
    SimpleToastMessage::Show("shown");
    Frames(8);
    // The toast that is fading in goes on undisturbed: its text stays and its opacity is the 8/16
    // of an uninterrupted fade.
    SimpleToastMessage::Show("", Answer("empty"));
    EXPECT_EQ(Message().text, "shown");
    EXPECT_NEAR(ItemAlpha(), 0.5f, 1e-5f);
    // An empty message is dropped without an answer, so a caller must not wait for its callback.
    EXPECT_TRUE(answered.empty());
}

TEST_F(ToastTest, OneViewServesEveryToastAndIsKeptAcrossSceneLoads) {
    Standard();
    SimpleToastMessage::Show("one");
    SimpleToastMessage::Show("two");
    SimpleToastMessage::SetFont("", nullptr);
    // SetFont uses the same view as the toasts and does not add another.
    EXPECT_EQ(LiveObjects(), 1u);
    EXPECT_TRUE(Part("SimpleToastMessageView(Clone)")->keepAcrossLoads());
}

TEST_F(ToastTest, ADestroyedViewIsMadeAgain) {
    Standard();
    SimpleToastMessage::Show("one");
    engine::Object::Destroy(Part("SimpleToastMessageView(Clone)"));
    EXPECT_EQ(LiveObjects(), 0u);
    // A view that was made and later destroyed is replaced, whereas one that could not be made at
    // all is given up on.
    SimpleToastMessage::Show("two");
    EXPECT_EQ(LiveObjects(), 1u);
    EXPECT_EQ(Message().text, "two");
}

TEST_F(ToastTest, MissingSettingsAreLoggedAndTriedAgain) {
    Asset("SimpleToastMessageView", View());
    SimpleToastMessage::Show("one");
    SimpleToastMessage::SetFont("", nullptr);
    EXPECT_THAT(Errors(), ElementsAre("[SimpleToastMessage.Init] 셋팅 파일을 로드하지 못했습니다.",
                                      "[SimpleToastMessage.Init] 셋팅 파일을 로드하지 못했습니다."));
    // Without settings no view is made, even though the template is there. The loading overlay
    // differs: it goes on with defaults.
    EXPECT_EQ(LiveObjects(), 0u);
    Asset("Marrowind/SimpleToastMessageSettings", kSettings);
    Asset("Materials/Outline", R"({"type": "Material", "fields": {}})");
    // The earlier failures are not remembered, so this toast appears as soon as the files exist.
    SimpleToastMessage::Show("two");
    EXPECT_EQ(Message().text, "two");
}

struct ViewFailureCase {
    std::string name;
    std::string view;  // empty: none
};
void PrintTo(const ViewFailureCase& c, std::ostream* os) { *os << c.name; }

class ToastViewFailure : public ToastTest, public ::testing::WithParamInterface<ViewFailureCase> {};

// The settings are valid here, so what fails is the view. The failure is remembered, and the later
// calls return without trying or logging again.
TEST_P(ToastViewFailure, IsLoggedOnceAndLaterToastsAreDropped) {
    Asset("Marrowind/SimpleToastMessageSettings", R"({"type": "SimpleToastMessageSettings", "fields": {}})");
    if (!GetParam().view.empty()) Asset("SimpleToastMessageView", GetParam().view);
    SimpleToastMessage::Show("one", Answer("one"));
    SimpleToastMessage::Show("two", Answer("two"));
    SimpleToastMessage::SetFont("", nullptr);
    // Longer than the 160 frames of a whole toast, so an answer that was merely late would show
    // up.
    Frames(200);
    EXPECT_THAT(Errors(), ElementsAre("[SimpleToastMessage.Init] 토스트 팝업 프리팹을 로드하지 못했습니다."));
    // Dropped toasts are not answered, unlike a loading overlay that cannot be shown, which
    // answers at once.
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(LiveObjects(), 0u);
}

// A missing template and one that lacks the view component lead to the same message here.
INSTANTIATE_TEST_SUITE_P(
    Toast, ToastViewFailure,
    ::testing::Values(ViewFailureCase{"no template", ""},
                      ViewFailureCase{"template without the view",
                                      R"({"type": "GameObject", "object": {"name": "Plain", "components": [{"type": "Image"}]}})"}),
    tests::ByName());

// Parts are looked up by name, so the shipped template must keep its objects called Item and
// Message.
TEST_F(ToastTest, ShippedSettingsAndTemplateShowAToast) {
    UseShippedAssets();
    SimpleToastMessage::Show("저장되었습니다", Answer("toast"));
    Frames(16);
    // Compared exactly, without a tolerance, since a finished stage leaves the item on its end
    // point.
    EXPECT_EQ(ItemPosition(), engine::Vector2(0, 50));
    EXPECT_EQ(ItemAlpha(), 1.0f);
    EXPECT_EQ(Message().text, "저장되었습니다");
    // The 128 frames of the hold and the 16 of rising out, which end the toast at frame 160.
    Frames(144);
    EXPECT_THAT(answered, ElementsAre("toast"));
    EXPECT_EQ(ItemAlpha(), 0.0f);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace shell::test
