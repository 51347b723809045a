// The button that clicks on touch-down, at most once every half second of real time.
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "shell/ui/FastButton.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

// Drives the button through a real event system: each test presses or taps one point over it, and
// a listener added in SetUp counts the clicks that come out. The event system has no frame of its
// own to wait for, so a click shows in the counter as soon as the press returns, and only Frames
// moves the clock between presses.
class FastButtonTest : public UiComponentsTest {
protected:
    void SetUp() override {
        UiComponentsTest::SetUp();
        engine::GameObject* object = Element("Fast", canvas)->gameObject();
        object->AddComponent<engine::Image>();
        button = object->AddComponent<FastButton>();
        button->AddClickListener([this] { ++clicks; });
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    static constexpr engine::Vector2 kOnIt{500, 1000};

    FastButton* button = nullptr;
    engine::EventSystem* events = nullptr;
    int clicks = 0;
};

TEST_F(FastButtonTest, TouchDownsCloserThanHalfASecondClickOnce) {
    struct Case {
        const char* name;
        int frames;  // between the two downs
        float dt;
        int clicks;
    };
    // The gap is frames times dt: 6 x 0.05 = 0.3 s, 12 x 0.05 = 0.6 s. The boundary case uses 4 x
    // 0.125, which floating point holds exactly, so it proves that a gap of just 0.5 s already
    // clicks.
    const Case cases[] = {
        {"0.3 s apart", 6, 0.05f, 1},
        {"0.6 s apart", 12, 0.05f, 2},
        {"exactly 0.5 s apart", 4, 0.125f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(20);  // well past the last click of the case before
        clicks = 0;
        const double first = engine::Time::realtimeSinceStartupAsDouble;
        EXPECT_TRUE(events->PointerDown(kOnIt));
        EXPECT_EQ(clicks, 1) << "the click comes with the touch-down";
        events->PointerUp();
        EXPECT_EQ(clicks, 1) << "the release does not click";
        Frames(c.frames, c.dt);
        events->PointerDown(kOnIt);
        events->PointerUp();
        EXPECT_EQ(clicks, c.clicks);
        // No frame runs after the second press, so the clock still reads its time. A refused press
        // must leave sec at the first click; otherwise rapid tapping would keep pushing the next
        // click away.
        EXPECT_EQ(button->sec, c.clicks == 2 ? engine::Time::realtimeSinceStartupAsDouble : first) << "the time of the last click";
    }
}

// Both taps fall in the same frame. Had the ignored tap stored its time, the second would come 0 s
// later and be refused.
TEST_F(FastButtonTest, ANonInteractableButtonNeitherClicksNorStartsTheHalfSecond) {
    button->interactable = false;
    events->Tap(kOnIt);
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    events->Tap(kOnIt);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace shell::test
