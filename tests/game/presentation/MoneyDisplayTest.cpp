/*
 * Checks how money is written for the player: UIManager::MoneyString shortens an amount to text,
 * and UIManager puts the player's current amount into its text field on each frame.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/Graphic.h"
#include "game/presentation/UIManager.h"
#include "tests/CaseNames.h"
#include "tests/game/presentation/PresentationTestSupport.h"

namespace game::test {
namespace {

struct MoneyCase {
    int money;
    const char* shown;
};

class MoneyStringTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyStringTest, AbbreviatesWithKAndM) {
    EXPECT_EQ(UIManager::MoneyString(GetParam().money), GetParam().shown) << GetParam().money;
}

INSTANTIATE_TEST_SUITE_P(Formats, MoneyStringTest,
                         ::testing::Values(MoneyCase{0, "0"}, MoneyCase{150, "150"}, MoneyCase{999, "999"},
                                           MoneyCase{1000, "1.00K"}, MoneyCase{1500, "1.50K"},
                                           MoneyCase{12345, "12.35K"}, MoneyCase{999999, "1000.00K"},
                                           MoneyCase{1000000, "1.00M"}, MoneyCase{1234567, "1.23M"},
                                           MoneyCase{250000000, "250.00M"},
                                           // As a float this is 999999872: still under a billion.
                                           MoneyCase{999999900, "1000.00M"},
                                           // As a float this rounds up to a billion: nothing shows.
                                           MoneyCase{999999999, ""}, MoneyCase{1000000000, ""},
                                           MoneyCase{INT_MAX, ""}),
                         [](const auto& info) { return "money_" + tests::Spelled(info.param.money); });

TEST_F(PresentationTest, TheHudShowsTheMoneyEveryFrame) {
    auto* text = engine::GameObject::Create("MoneyText")->AddComponent<engine::Text>();
    Make<UIManager>("UIManager", {{"_moneyText", "text"}}, {{"text", text->gameObject()}});
    Frames(1);
    EXPECT_EQ(text->text, "0");
    player_->IncreaseMoney(12345);
    Frames(1);
    EXPECT_EQ(text->text, "12.35K");
    // 12345 - 12000 leaves exactly 345, so the rounding in 12.35K affects only the text and never
    // the stored amount.
    player_->DecreaseMoney(12000);
    Frames(1);
    EXPECT_EQ(text->text, "345");
}

}  // namespace
}  // namespace game::test
