/*
 * Checks the currency counter both inside a complete screen and on its own. The screen is built
 * from JSON, where the button's onClick calls Add on the counter, the counter tells the display,
 * and the display has the effector fly icons before its label counts up. The counter therefore
 * holds the new balance at once, while the label follows over the next frames. The table tests at
 * the end drive the counter directly and check its limits and how often it tells a listener.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/SceneFile.h"
#include "engine/ui/Button.h"
#include "shell/hud/CounterCurrencyHUD.h"
#include "tests/CaseNames.h"
#include "tests/shell/hud/HudTestSupport.h"

namespace shell::test {
namespace {

// The coin counter of a screen written as a scene file: a button raises the counter, the display flies
// icons from the button into its own icon and counts up.
constexpr const char* kScene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Spread", "id": "spread", "components": [{"type": "RectTransform"}]},
    {"name": "Absorb", "id": "absorb", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [400, 800]}}]},
    {"name": "Effector", "id": "fx", "components": [{"type": "RectTransform"}, {"type": "CurrencyEffector",
      "fields": {"_particleCount": 20, "_particleOrigin": "coin", "_spread_CenterPoint": "spread",
                 "_absorb_CenterPoint": "absorb"}}]},
    {"name": "Coins", "id": "coins", "components": [{"type": "CurrencyCounter", "fields": {"_value": 100}}]},
    {"name": "CoinHUD", "components": [{"type": "RectTransform"}, {"type": "CounterCurrencyHUD",
      "fields": {"_fx": "fx", "_counter": "coins", "_valueTMP": "label"}}], "children": [
      {"name": "Label", "id": "label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "AddButton", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [-200, -500]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": "coins", "component": "CurrencyCounter", "method": "Add", "arg": 10}]}}]}]},
  {"name": "Coin", "id": "coin", "active": false, "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [40, 40]}}, {"type": "Image"}, {"type": "CanvasGroup"},
    {"type": "CurrencyParticle", "fields": {"_rectTransform": "coin", "_icon": "coin", "_group": "coin"}}]}
]})";

// Builds the scene anew for each test and looks up the three components by object name, so the
// names in kScene and here must match. The pointers are borrowed; the objects belong to the world.
class CounterSceneTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The scene has two roots, the screen and the icon template, and both must be attached
        // because the effector refers to the template by its id.
        for (engine::GameObject* root : engine::BuildObjects(nlohmann::json::parse(kScene), "coin screen"))
            engine::World::Get().Attach(root);
        hud = engine::GameObject::Find("CoinHUD")->GetComponent<CounterCurrencyHUD>();
        fx = engine::GameObject::Find("Effector")->GetComponent<CurrencyEffector>();
        counter = engine::GameObject::Find("Coins")->GetComponent<CurrencyCounter>();
    }
    CounterCurrencyHUD* hud = nullptr;
    CurrencyEffector* fx = nullptr;
    CurrencyCounter* counter = nullptr;
};

TEST_F(CounterSceneTest, AButtonRaisesTheCounterAndIconsFlyIntoTheDisplay) {
    EXPECT_EQ(hud->_valueTMP->text, "100");
    ASSERT_EQ(fx->_particleList.size(), 20u);
    // The template is inactive in the scene, so a copy that kept that state would fly unseen.
    EXPECT_TRUE(fx->_particleList[0]->gameObject()->activeInHierarchy()) << "icons of an inactive template show";
    // The button and the spread point have the same parent, so the button's world position
    // converts back to its own anchored position, (-200, -500).
    hud->SetSpreadPoint_FromUI(engine::GameObject::Find("AddButton")->transform()->position());
    engine::GameObject::Find("AddButton")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(counter->Value(), 110);
    EXPECT_EQ(UsedCount(*fx), 8);
    EXPECT_EQ(engine::GameObject::Find("Spread")->GetComponent<engine::RectTransform>()->anchoredPosition(),
              engine::Vector2(-200, -500));
    // 90 frames of 1/64 s are about 1.4 s, enough for the burst, the flight in and the count-up.
    Frames(90);
    EXPECT_EQ(hud->_valueTMP->text, "110");
    EXPECT_GE(engine::Haptics::TickCount(), 1);
}

// The counter keeps its balance within 0 and the largest 32-bit value, and tells only real changes.
struct CounterCase {
    const char* name;
    int start;
    int add;
    int after;
    // Calls to the listener caused by the second Add alone.
    int told;
};
// 5 - 10 stops at 0 and is told, because the balance did change. 0 - 1 also stops at 0, but
// nothing changed, so nothing is told. 2147483640 + 100 would overflow an int if the sum were
// formed before the limit is applied.
const CounterCase kCounterCases[] = {
    {"RaiseIsTold", 100, 10, 110, 1},
    {"SpendingBelowZeroStopsAtZero", 5, -10, 0, 1},
    {"RaisingPastTheMaximumStopsThere", 2147483640, 100, 2147483647, 1},
    {"NoChangeIsNotTold", 0, -1, 0, 0},
};

class CounterTest : public HudTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterTest, KeepsItsRange) {
    const CounterCase& c = GetParam();
    auto* counter = engine::GameObject::Create("Coins")->AddComponent<CurrencyCounter>();
    // The start value is added before the listener is registered, so it does not count as told.
    counter->Add(c.start);
    int told = 0;
    // The counter is given the listener's address, so the listener needs a name and must stay
    // alive while it is registered.
    const CurrencyCounter::Listener listener = [&told](const int&) { ++told; };
    counter->AddListener(&listener);
    counter->Add(c.add);
    EXPECT_EQ(counter->Value(), c.after);
    EXPECT_EQ(told, c.told);
    // The listener and told are locals, but the counter's object stays in the world after this
    // function, so it must not keep the address.
    counter->RemoveListener(&listener);
}

INSTANTIATE_TEST_SUITE_P(Range, CounterTest, ::testing::ValuesIn(kCounterCases), tests::ByName());

}  // namespace
}  // namespace shell::test
