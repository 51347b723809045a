// The input components written in a scene file, as a screen would carry them: a snap scroll view of
// cards, a touch-down button, a toggle, an input field and a rich label listed by a UIMono screen whose
// handlers the elements' events reach.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneFile.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "shell/ui/FastButton.h"
#include "shell/ui/SnapScrollView.h"
#include "shell/ui/UIMono.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using engine::Vector2;

// A screen that writes down what its elements tell it.
class ProbeScreen final : public UIMono {
    ENGINE_TYPE(ProbeScreen)
public:
    // Held in a function's static, so the log is reached without a screen instance and outlives
    // the one the scene builds. Whatever an earlier run left in it has to be cleared first.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    // The id is the arg written in the button's onClick entry, 7 in the scene below.
    void OnButtonEvent(int buttonId) override { Heard().push_back("button " + std::to_string(buttonId)); }
    void OnInputFieldEnd(engine::InputField* field) override { Heard().push_back("field " + field->text()); }
    // Records the toggle's own state at the time of the event, so the entry also shows that the
    // state had changed before the handler was called.
    void OnToggleEvent(engine::Toggle* toggle) override { Heard().push_back(std::string("toggle ") + (toggle->isOn() ? "on" : "off")); }
};

// On a 1000 x 2000 screen: the cards' view across the middle (y 800 to 1200), the other elements below.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Screen", "id": "screen", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "ProbeScreen", "fields": {"m_Btn": ["fast"], "m_If": ["name"], "m_TMP": ["title"], "m_Go": ["cards"]}}],
   "children": [
    {"name": "Cards", "id": "cards", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [1000, 400]}},
      {"type": "Image", "fields": {"color": "#20202040"}},
      {"type": "SnapScrollView", "fields": {"content": "cardsContent", "HLG_Contents": "cardsContent", "RTF_Item": "card0",
        "decelerationRate": 0.135, "_snapThreshold": 10, "_snapLimitVelocity": 150, "_snapLimitDuration": 0.25,
        "_curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                            {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}}],
     "children": [
      {"name": "Content", "id": "cardsContent", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                             "sizeDelta": [0, 300], "anchoredPosition": [0, 0]}},
        {"type": "HorizontalLayoutGroup", "fields": {"spacing": 40, "padding": {"left": 200, "right": 200}}}],
       "children": [
        {"name": "Card0", "id": "card0", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 300]}},
                                                        {"type": "Image", "fields": {"color": "#E05050"}}]},
        {"name": "Card1", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 300]}},
                                         {"type": "Image", "fields": {"color": "#50E050"}}]},
        {"name": "Card2", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 300]}},
                                         {"type": "Image", "fields": {"color": "#5050E0"}}]}]}]},
    {"name": "Fast", "id": "fast", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 100], "anchoredPosition": [-300, -500]}},
      {"type": "Image"},
      {"type": "FastButton", "fields": {"onClick": [{"target": "screen", "component": "ProbeScreen", "method": "OnButtonEvent", "arg": 7}]}}]},
    {"name": "Sound", "id": "sound", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [100, 100], "anchoredPosition": [0, -500]}},
      {"type": "Image"},
      {"type": "Toggle", "fields": {"isOn": true, "graphic": "check", "onValueChanged": [
        {"target": "screen", "component": "ProbeScreen", "method": "OnToggleEvent", "arg": "sound"}]}}],
     "children": [{"name": "Check", "id": "check", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [60, 60]}}, {"type": "Image", "fields": {"raycastTarget": false}}]}]},
    {"name": "Name", "id": "name", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [300, 80], "anchoredPosition": [300, -500]}},
      {"type": "Image"},
      {"type": "InputField", "fields": {"characterLimit": 12, "textComponent": "nameText", "placeholder": "nameHint",
        "onEndEdit": [{"target": "screen", "component": "ProbeScreen", "method": "OnInputFieldEnd", "arg": "name"}]}}],
     "children": [
      {"name": "Text", "id": "nameText", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]},
      {"name": "Hint", "id": "nameHint", "components": [{"type": "RectTransform"},
        {"type": "Text", "fields": {"text": "Your name", "raycastTarget": false}}]}]},
    {"name": "Title", "id": "title", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [800, 100], "anchoredPosition": [0, 600]}},
      {"type": "RichText", "fields": {"text": "<b>Cards</b> <color=#FF0000>new</color>", "fontSize": 48, "raycastTarget": false}}]}
  ]}
]})";

// Follows one screen from its JSON text to its handlers: the objects are built and attached, one
// frame runs, the references filled from the file are checked, and then pointer and key input is
// sent at the elements' places. What the handlers received is read back from ProbeScreen::Heard.
TEST_F(UiComponentsTest, ASceneFileScreenOfInputComponentsIsWiredToItsHandlers) {
    // The scene names ProbeScreen as a component type, so the type has to be registered before
    // BuildObjects meets that name.
    engine::TypeRegistry::Get().Add<ProbeScreen>();
    ProbeScreen::Heard().clear();
    for (engine::GameObject* root : engine::BuildObjects(nlohmann::json::parse(kScene), "input screen"))
        engine::World::Get().Attach(root);
    // Lets the new components start and the layout group place the cards before anything is
    // measured or touched.
    Frames(1);
    auto* screen = engine::GameObject::Find("Screen")->GetComponent<ProbeScreen>();
    // Stops the test here if the reference was not filled, since the next line indexes the list.
    // The file lists the button by its id, fast, ahead of the object that carries it.
    ASSERT_EQ(screen->m_Btn.size(), 1u);
    EXPECT_EQ(screen->m_Btn[0]->TypeName(), std::string("FastButton"));
    EXPECT_EQ(screen->m_TMP.at(0)->PlainText(), "Cards new");
    // The scene's fields for ProbeScreen do not mention m_Transform, so this shows that the screen
    // finds its own rectangle.
    EXPECT_EQ(screen->m_Transform.get(), screen->GetComponent<engine::RectTransform>());

    auto* cards = engine::GameObject::Find("Cards")->GetComponent<SnapScrollView>();
    EXPECT_EQ(cards->TotalItemCount(), 3);
    // The same 200 that centres a card: (1000 - 600) / 2. It matches the layout group's left and
    // right padding, so the first and last card can also stop in the middle.
    EXPECT_FLOAT_EQ(cards->padding(), 200.0f);
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // Drag a card's width and a bit to the left, slowly: it snaps to the second card.
    const Vector2 centre{500, 1000};
    // Cards lie 600 + 40 = 640 apart, so a drag of 700 goes 60 past the second card and the snap
    // has to bring it back.
    events->PointerDown(centre);
    Frames(1);
    events->PointerMove(centre + Vector2(-700, 0));
    // The pointer rests for three frames before it is released, so the drag does not end as a fast
    // swipe.
    Frames(3);
    events->PointerUp();
    // Gives the snap time to finish; the position checked below is that of the content at rest.
    Frames(10);
    EXPECT_EQ(cards->ItemIndex(), 1);
    // The content is 200 + 3 x 600 + 2 x 40 + 200 = 2280 wide in a view of 1000, which leaves 1280
    // to scroll. The second card sits at 640 of these, exactly 0.5.
    EXPECT_FLOAT_EQ(cards->horizontalNormalizedPosition(), 0.5f);

    // Touch points are the screen's centre, (500, 1000), plus each element's anchoredPosition:
    // (-300, -500) gives (200, 500) for the button, and the toggle and the field follow at x 500
    // and 800.
    events->PointerDown({200, 500});
    events->PointerUp();
    events->Tap({500, 500});
    events->Tap({800, 500});
    // The tap before gave the field the focus, so the characters go to it. The newline ends the
    // editing and fires onEndEdit; it does not become part of the text, which is heard as Ann.
    for (char32_t c : std::u32string(U"Ann\n")) events->Character(c);
    // One entry per element in the order of the touches, so a handler called twice or a click
    // repeated on release would also fail here. The toggle starts on in the file, hence off after
    // one tap.
    EXPECT_EQ(ProbeScreen::Heard(), (std::vector<std::string>{"button 7", "toggle off", "field Ann"}));
    // The toggle hides its check mark by disabling the Image named as its graphic; the Check
    // object itself can still be found.
    EXPECT_FALSE(engine::GameObject::Find("Check")->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace shell::test
