// The interface's event dispatcher: which element hears what of a press, a drag and a release, the
// drag's velocity, a disabled dispatcher, and the toggle and the input field driven through it.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// Writes down every event it hears, prefixed with its object's name.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public ISelectHandler {
    ENGINE_TYPE(Recorder)
public:
    // Must be set before the first event arrives, since Note writes through it without a check;
    // Record does this.
    std::vector<std::string>* log = nullptr;
    // Taken from drag and end events only, so it keeps the value of the latest of these after the
    // gesture is over.
    Vector2 lastVelocity;
    void Note(const std::string& what) { log->push_back(gameObject()->name + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& data) override {
        lastVelocity = data.velocity;
        Note("drag");
    }
    void OnEndDrag(PointerEventData& data) override {
        lastVelocity = data.velocity;
        Note("end");
    }
    void OnSelect() override { Note("select"); }
    void OnDeselect() override { Note("deselect"); }
    // The cast keeps a single byte, so the note is readable for ASCII characters only.
    void OnCharacter(char32_t c) override { Note(std::string("char ") + static_cast<char>(c)); }
};

using Log = std::vector<std::string>;

class EventSystemTest : public UiTest {
protected:
    // The dispatcher made here is the first one, so it is what EventSystem::current() returns in
    // the tests until it is destroyed.
    void SetUp() override {
        UiTest::SetUp();
        canvas = OverlayCanvas();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // A picture of `size` at the screen's centre (540, 960) under `parent`.
    RectTransform* Picture(const std::string& name, GameObject* parent, Vector2 size = {400, 400}) {
        RectTransform* rect = Element(name, parent, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, size);
        rect->gameObject()->AddComponent<Image>();
        return rect;
    }
    // Every recorder writes to the fixture's one log, so the order of events between different
    // elements can be checked, not just the order within one.
    Recorder* Record(GameObject* object) {
        auto* recorder = object->AddComponent<Recorder>();
        recorder->log = &log;
        return recorder;
    }

    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    Log log;
    static constexpr Vector2 kCentre{540, 960};
};

TEST_F(EventSystemTest, GesturesReachTheTopmostHandlerFromTheElementHitUpward) {
    // Panel (recorder) > Card (picture, no handler) > Badge (picture, recorder); the press on the badge
    // is the badge's, one on the card outside the badge goes up to the panel.
    RectTransform* panel = Picture("Panel", canvas->gameObject(), {800, 800});
    Record(panel->gameObject());
    RectTransform* card = Picture("Card", panel->gameObject(), {400, 400});
    RectTransform* badge = Picture("Badge", card->gameObject(), {100, 100});
    Record(badge->gameObject());

    // One gesture: a press at `down`, the moves in turn, then a release at the last position.
    // `heard` is the complete log, so an extra event fails the case as much as a missing one.
    struct Case {
        const char* name;
        Vector2 down;
        std::vector<Vector2> moves;
        Log heard;
    };
    // The card reaches 200 to each side of the centre and the badge 50, so 150 to the right is on
    // the card but clear of the badge.
    const Vector2 onCard = kCentre + Vector2(150, 0);
    // A move of 9 stays a tap while one of 30 starts a drag. The move that crosses the threshold
    // gives both begin and drag, later ones only drag, and on release up comes before end. In the
    // last case the pointer ends 505 above the centre, beyond the panel's half height of 400.
    const std::vector<Case> cases = {
        {"a tap on the badge", kCentre, {}, {"Badge.select", "Badge.down", "Badge.up", "Badge.click"}},
        {"a tap on the card is the panel's", onCard, {}, {"Panel.select", "Panel.down", "Panel.up", "Panel.click"}},
        {"a wobble under the drag threshold still clicks", kCentre, {kCentre + Vector2(9, 0)},
         {"Badge.select", "Badge.down", "Badge.up", "Badge.click"}},
        {"a drag cancels the click", kCentre, {kCentre + Vector2(30, 0), kCentre + Vector2(60, 0)},
         {"Badge.select", "Badge.down", "Badge.begin", "Badge.drag", "Badge.drag", "Badge.up", "Badge.end"}},
        {"released off the element: no click", onCard, {onCard + Vector2(5, 500)},
         {"Panel.select", "Panel.down", "Panel.begin", "Panel.drag", "Panel.up", "Panel.end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an element still selected from the case before would not be selected anew
        // and its select event would be missing. It comes before the log is cleared so that
        // whatever the deselection writes is not counted.
        events->SetSelectedGameObject(nullptr);
        log.clear();
        EXPECT_TRUE(events->PointerDown(c.down));
        for (Vector2 move : c.moves) events->PointerMove(move);
        events->PointerUp();
        EXPECT_EQ(log, c.heard);
    }
}

// Press and drag may belong to different elements. The button takes the press, so the list hears
// neither down nor up, yet it gets the selection and the whole drag because the button handles
// neither.
TEST_F(EventSystemTest, AButtonPressedAndThenDraggedAsPartOfAScrollingParentIsReleasedWithoutAClick) {
    RectTransform* list = Picture("List", canvas->gameObject(), {800, 800});
    Record(list->gameObject());
    log.clear();
    RectTransform* item = Picture("Item", list->gameObject(), {200, 200});
    int clicks = 0;
    item->gameObject()->AddComponent<Button>()->AddClickListener([&] { ++clicks; });
    events->PointerDown(kCentre);
    events->PointerMove(kCentre + Vector2(50, 0));
    events->PointerUp();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Log{"List.select", "List.begin", "List.drag", "List.end"})) << "the drag goes to the nearest drag handler above";
    // A plain tap afterwards clicks once, which shows that the cancelled press leaves nothing
    // behind in the dispatcher.
    EXPECT_TRUE(events->Tap(kCentre));
    EXPECT_EQ(clicks, 1);
}

// The result of PointerDown tells the caller whether the interface took the press or the game may
// use it. Each press is released even when it was not taken, so that the next one starts a fresh
// gesture.
TEST_F(EventSystemTest, APressOnNothingOrOnAPlainPictureIsNotTakenAndAButtonIsEvenWhenItCannotBeClicked) {
    Picture("Plain", canvas->gameObject());
    EXPECT_FALSE(events->PointerDown({10, 10})) << "nothing there";
    events->PointerUp();
    EXPECT_FALSE(events->PointerDown(kCentre)) << "a picture without handlers lets the game have the finger";
    events->PointerUp();
    RectTransform* top = Picture("Top", canvas->gameObject(), {100, 100});
    Button* button = top->gameObject()->AddComponent<Button>();
    // A button that cannot be clicked still takes the press, so a touch on it does not fall
    // through to the game.
    button->interactable = false;
    EXPECT_TRUE(events->PointerDown(kCentre));
    events->PointerUp();
}

// Velocity is measured per frame, not per move event. The two moves in the first frame add up to
// (100, -20) in 0.1 seconds, which makes (1000, -200) a second.
TEST_F(EventSystemTest, TheDragVelocityIsThePointersMoveOverTheLastFrame) {
    Recorder* recorder = Record(Picture("Surface", canvas->gameObject())->gameObject());
    events->PointerDown(kCentre);
    Frames(1, 0.1f);
    events->PointerMove(kCentre + Vector2(50, 0));
    events->PointerMove(kCentre + Vector2(100, -20));
    Frames(1, 0.1f);
    // This move only delivers the velocity of the frame just finished; its own 10 units belong to
    // the next frame and must not show in the value yet.
    events->PointerMove(kCentre + Vector2(110, -20));
    ExpectNear(recorder->lastVelocity, {1000, -200}, 0.5f);
    // The first of these frames still holds the 10 units moved above. The second has no movement,
    // so the velocity is back to zero when the release reports it.
    Frames(1, 0.1f);
    Frames(1, 0.1f);  // the finger rests
    events->PointerUp();
    ExpectNear(recorder->lastVelocity, {0, 0}, 0.5f);
}

// A way of switching the dispatcher off. The plain function pointer accepts only lambdas that
// capture nothing, so each gets the dispatcher as its argument.
struct Disabling {
    const char* name;
    void (*apply)(EventSystem&);
};

TEST_F(EventSystemTest, ADisabledDispatcherDeliversNothingAndAGestureUnderWayEndsWithoutAClick) {
    Record(Picture("Target", canvas->gameObject())->gameObject());
    const Disabling ways[] = {
        {"component disabled", [](EventSystem& e) { e.SetEnabled(false); }},
        {"object inactive", [](EventSystem& e) { e.gameObject()->SetActive(false); }},
    };
    for (const Disabling& way : ways) {
        SCOPED_TRACE(way.name);
        // Both switches are turned back on whichever was used, because the pass before leaves its
        // own one off.
        events->gameObject()->SetActive(true);
        events->SetEnabled(true);
        events->SetSelectedGameObject(nullptr);
        log.clear();
        // Disabled in the middle of a drag: the element is let go, no click.
        events->PointerDown(kCentre);
        events->PointerMove(kCentre + Vector2(40, 0));
        // No release is sent before the log is checked: switching off must itself deliver up and
        // end, at once and without a click.
        way.apply(*events);
        EXPECT_EQ(log, (Log{"Target.select", "Target.down", "Target.begin", "Target.drag", "Target.up", "Target.end"}));
        log.clear();
        // From here every kind of input is tried and must reach nobody, even the typed character,
        // although the target is still selected.
        EXPECT_FALSE(events->PointerDown(kCentre));
        events->PointerMove(kCentre + Vector2(40, 0));
        events->PointerUp();
        events->Character(U'a');
        EXPECT_FALSE(events->Tap(kCentre));
        EXPECT_EQ(events->currentSelectedGameObject()->name, "Target") << "the selection stays for later";
        // The message is built only when the check fails, so front() is not called on an empty
        // log.
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(EventSystem::current(), events) << "disabled, it is still the current one";
    }
}

TEST_F(EventSystemTest, TheFirstDispatcherIsCurrentUntilDestroyedAndOneIsMadeWhenThereIsNone) {
    EventSystem* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), events);
    Object::Destroy(events->gameObject());
    // No frame is run in between: the next dispatcher takes over as soon as the current one is
    // destroyed.
    EXPECT_EQ(EventSystem::current(), second);
    Object::Destroy(second->gameObject());
    Frames(1);
    EXPECT_EQ(EventSystem::current(), nullptr);
    EventSystem* made = EventSystem::Ensure();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(EventSystem::current(), made);
    // A second call returns the dispatcher already there instead of making another.
    EXPECT_EQ(EventSystem::Ensure(), made);
}

TEST_F(EventSystemTest, AToggleFlipsOnEachClickAndNotifiesOnlyChanges) {
    RectTransform* box = Picture("Box", canvas->gameObject());
    RectTransform* mark = Picture("Mark", box->gameObject(), {50, 50});
    // The mark covers the centre, where the taps land, so it is taken out of hit testing and the
    // box behind it is hit.
    mark->gameObject()->GetComponent<Image>()->raycastTarget = false;
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = Ref<Graphic>(mark->gameObject()->GetComponent<Image>());
    Log heard;
    toggle->AddValueChangedListener([&](bool on) { heard.push_back(on ? "on" : "off"); });

    // The steps share one toggle and build on each other, so their order matters. `heard` is
    // everything the listener got since the start, not just in this step.
    struct Step {
        const char* name;
        void (*act)(Toggle&, EventSystem&);
        bool on;
        Log heard;
    };
    // The toggle starts on, which is why the first tap turns it off. The silent change to off adds
    // nothing to the list, but it does change the value, so the last step is a real change and
    // brings the third entry, "on".
    const Step steps[] = {
        {"a tap turns it off", [](Toggle&, EventSystem& e) { e.Tap(kCentre); }, false, {"off"}},
        {"a tap turns it on again", [](Toggle&, EventSystem& e) { e.Tap(kCentre); }, true, {"off", "on"}},
        {"setting the same value tells nobody", [](Toggle& t, EventSystem&) { t.SetIsOn(true); }, true, {"off", "on"}},
        {"without notice", [](Toggle& t, EventSystem&) { t.SetIsOnWithoutNotify(false); }, false, {"off", "on"}},
        {"not interactable: a tap does nothing",
         [](Toggle& t, EventSystem& e) {
             t.interactable = false;
             e.Tap(kCentre);
             // Restored so that the steps that follow start from a toggle that can be used.
             t.interactable = true;
         },
         false, {"off", "on"}},
        {"code sets it", [](Toggle& t, EventSystem&) { t.SetIsOn(true); }, true, {"off", "on", "on"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*toggle, *events);
        EXPECT_EQ(toggle->isOn(), step.on);
        // Checked after every step, including the silent one: the mark follows the value even when
        // no listener is told.
        EXPECT_EQ(mark->gameObject()->GetComponent<Image>()->enabled(), step.on) << "the check mark shows the value";
        EXPECT_EQ(heard, step.heard);
    }
}

// Each case runs one whole edit on the same field: typing before it is selected, a tap to focus
// it, the text, the end of the edit, and typing after it. The label has to show the text, and the
// hint shows only while the text is empty.
TEST_F(EventSystemTest, AnInputFieldTakesTypedTextAndEndsItsEditOnReturnOrAPressElsewhere) {
    RectTransform* fieldRect = Picture("Field", canvas->gameObject(), {400, 100});
    RectTransform* labelRect = Element("Label", fieldRect->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    Text* label = labelRect->gameObject()->AddComponent<Text>();
    label->raycastTarget = false;
    RectTransform* hintRect = Element("Hint", fieldRect->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    Text* hint = hintRect->gameObject()->AddComponent<Text>();
    hint->raycastTarget = false;
    InputField* field = fieldRect->gameObject()->AddComponent<InputField>();
    field->textComponent = Ref<Text>(label);
    field->placeholder = Ref<Graphic>(hint);
    std::vector<std::string> ended;
    field->AddEndEditListener([&](const std::string& text) { ended.push_back(text); });
    // Far outside the field, which spans 340 to 740 across and 910 to 1010 up.
    const Vector2 elsewhere{10, 10};

    struct Case {
        const char* name;
        // Zero means no limit: the first case types four characters with it.
        int limit;
        // One element per code point, so each is sent as a single Character call; the newline
        // stands for Return.
        std::u32string typed;
        bool pressElsewhere;  // instead of Return at the end
        std::string text;
    };
    // In the second case the text grows to three characters, the two backspaces remove the last
    // two whole, and "!" makes it "x!". In UTF-8 those two take two and three bytes, so removing
    // bytes would leave broken text. The limit likewise lets three characters through although
    // they take six bytes.
    const Case cases[] = {
        {"letters then Return", 0, U"ab c\n", false, "ab c"},
        {"Backspace takes a whole character", 0, U"x\u00e9\u4e2d\b\b!\n", false, "x!"},
        {"Backspace on nothing", 0, U"\b\ba\n", false, "a"},
        {"control characters are ignored", 0, U"a\u0007\tb\u0085\n", false, "ab"},
        {"the limit counts characters", 3, U"\u00e9\u00e9\u00e9\u00e9\n", false, "\u00e9\u00e9\u00e9"},
        {"a press elsewhere ends the edit", 0, U"hi", true, "hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->characterLimit = c.limit;
        // Empties the field left filled by the case before, which also brings the hint back. The
        // list of ended edits is cleared after it, so only this case's edit is counted.
        field->SetText("");
        ended.clear();
        EXPECT_TRUE(hint->enabled());
        events->Character(U'z');
        EXPECT_EQ(field->text(), "") << "not selected: typing goes nowhere";
        EXPECT_TRUE(events->Tap(kCentre));
        EXPECT_TRUE(field->isFocused());
        for (char32_t ch : c.typed) events->Character(ch);
        // The tap hits nothing, which takes the selection from the field and so ends its edit as
        // Return does.
        if (c.pressElsewhere) events->Tap(elsewhere);
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(field->text(), c.text);
        // Comparing with a one-element list also catches an edit that is reported twice, as by
        // Return and then again by the loss of selection.
        EXPECT_EQ(ended, std::vector<std::string>{c.text}) << "one end of the edit, with the text";
        EXPECT_EQ(label->text, c.text);
        EXPECT_FALSE(hint->enabled());
        events->Character(U'q');
        EXPECT_EQ(field->text(), c.text) << "after the edit, typing goes nowhere";
    }
    field->interactable = false;
    events->Tap(kCentre);
    events->Character(U'q');
    EXPECT_FALSE(field->isFocused());
    // "hi" is left from the last case: a field that is not interactable takes no focus, so the
    // typed character changes nothing.
    EXPECT_EQ(field->text(), "hi");
}

}  // namespace
}  // namespace engine::test
