/*
 * The tests put a player into an unlock zone, step the game loop frame by frame, and compare the
 * money, the zone's remaining price and time, the canvas and the stored progress. Scene builds the
 * world in a fixed order: the stored money, then the player and managers, the progression, and
 * last the zone. While the player stands inside, each frame lowers the remaining time, and the
 * remaining price follows it down to zero, at which point the unlock runs. Progress lives in
 * PlayerPrefs under the name of the zone's parent, which lets some tests prepare or reread it
 * directly.
 */
#include "tests/CaseNames.h"
#include "tests/game/zones/ZoneTestSupport.h"

namespace game::test {
namespace {

using engine::PlayerPrefs;

class UnlockZoneTest : public ZoneTest {
protected:
    // The player stands in the zone from the start with `money`; STAND_TIME 0.05 s makes it active in
    // the first frame of 0.1 s, so every frame pays.
    UnlockZone* Scene(int money, int price, float time, int points = 3, bool hideWholeZone = true) {
        // The money goes into the store before the managers are made, since the manager takes its
        // starting total from there.
        PlayerPrefs::SetInt("Money", money);
        MakePlayerAndManagers(Vector3::zero, 0.05f);
        // Three groups record 0, 1 and 2 when they open, so the notes tell which level a payment
        // reached.
        progression = MakeProgression(3);
        return MakeUnlockZone("BedArea", Vector3::zero, price, time, points, hideWholeZone);
    }
    // Finds the text by name, and each unlock zone builds one called MoneyText, so this suits
    // scenes with a single zone.
    static std::string Shown() { return engine::GameObject::Find("MoneyText")->GetComponent<engine::Text>()->text; }
    ProgressionManager* progression = nullptr;
};

TEST_F(UnlockZoneTest, ThePriceIsTakenAtASteadyRateOverThePayingTime) {
    UnlockZone* zone = Scene(1000, 100, 2.0f, 3);
    Frames(1, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 995) << "target ceil(1.9 / 2 x 100) = 95";
    EXPECT_EQ(zone->neededLeft(), 95);
    EXPECT_NEAR(zone->timeLeft(), 1.9f, 1e-5f);
    EXPECT_EQ(PlayerPrefs::GetInt("BedAreaneededLeft"), 95);
    EXPECT_NEAR(PlayerPrefs::GetFloat("BedAreatimeLeft"), 1.9f, 1e-5f);
    EXPECT_EQ(BanknotesOut(), 1) << "one show banknote flies";
    // After 19 frames 0.1 s remains, so the target is ceil(0.1 / 2 x 100) = 5 and the zone is
    // still locked.
    Frames(18, 0.1f);
    EXPECT_FALSE(zone->IsPaid());
    EXPECT_FALSE(unlocked->activeSelf());
    Frames(1, 0.1f);
    EXPECT_TRUE(zone->IsPaid());
    EXPECT_EQ(manager->TotalMoney(), 900);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 900);
    // The default of -1 tells a stored zero apart from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("BedAreaneededLeft", -1), 0);
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_FALSE(disabled->activeSelf());
    // The zone's own action, then level 0's group opened by the progression (-1 + 3).
    EXPECT_THAT(Recorder::notes(), ::testing::ElementsAre(7, 0));
    EXPECT_EQ(progression->CurrentProgression(), 2);
    EXPECT_FALSE(zone->gameObject()->activeSelf()) << "the paid zone hides itself";
    // The player has not moved, but hiding the zone's own object also ends its presence there.
    EXPECT_FALSE(zone->IsPlayerInside());
    Frames(10, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 900);
    EXPECT_EQ(BanknotesOut(), 0) << "the show banknotes in the air went back to the pool";
}

// The purse of 12 covers two frames of 5, and the third frame asks for 5 but finds 2.
TEST_F(UnlockZoneTest, RunningOutOfMoneyLeavesTheShortfallUnpaidAndStopsPaying) {
    UnlockZone* zone = Scene(12, 100, 2.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 7);
    Frames(1, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 2);
    EXPECT_EQ(zone->neededLeft(), 90);
    Frames(1, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 0);
    EXPECT_EQ(zone->neededLeft(), 85) << "the needed amount still drops to the frame's target";
    EXPECT_NEAR(zone->timeLeft(), 1.7f, 1e-5f) << "3 short of 100: the integer division gives no time back";
    Frames(5, 0.1f);
    EXPECT_EQ(zone->neededLeft(), 85);
    EXPECT_NEAR(zone->timeLeft(), 1.7f, 1e-5f);
    // New money resumes the payment without the player having to leave and come back: one frame
    // takes the target from 85 to 80.
    manager->IncreaseMoney(1000);
    Frames(1, 0.1f);
    EXPECT_EQ(zone->neededLeft(), 80);
}

TEST_F(UnlockZoneTest, AHalfPaidZoneIsRestoredAfterARestart) {
    UnlockZone* zone = Scene(1000, 100, 2.0f);
    Frames(10, 0.1f);
    Teleport(player, Vector3(10.0f, 0.0f, 0.0f));
    Frames(5, 0.1f);
    EXPECT_EQ(zone->neededLeft(), 50) << "leaving keeps the state";
    EXPECT_NEAR(zone->timeLeft(), 1.0f, 1e-5f);

    engine::ResetRuntime();  // the store stays, as a file would
    // The reset drops the scene along with the camera from SetUp, so the same camera is made
    // again.
    MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
    // Money is not set here, so the 950 below can come from nowhere but the store. The player
    // starts at x = 10, outside the zone, so the next frame refreshes the canvas without paying.
    MakePlayerAndManagers(Vector3(10.0f, 0.0f, 0.0f));
    UnlockZone* again = MakeUnlockZone("BedArea", Vector3::zero, 100, 2.0f, 3);
    EXPECT_EQ(manager->TotalMoney(), 950);
    EXPECT_EQ(again->neededLeft(), 50);
    EXPECT_NEAR(again->timeLeft(), 1.0f, 1e-5f);
    Frames(1, 0.1f);
    EXPECT_NEAR(again->PaidFill(), 0.5f, 1e-5f);
    EXPECT_EQ(Shown(), "50");
}

TEST_F(UnlockZoneTest, AnotherZoneUnderAnotherParentKeepsItsOwnRecord) {
    Scene(1000, 100, 2.0f);
    // This call also points `unlocked` and `disabled` at the second zone's objects. Both zone
    // objects are named "UnlockZone", so the parent's name is what keeps their keys apart.
    UnlockZone* other = MakeUnlockZone("Reception", Vector3(20.0f, 0.0f, 0.0f), 40, 1.0f, 1);
    Frames(3, 0.1f);
    EXPECT_EQ(other->neededLeft(), 40);
    EXPECT_FALSE(PlayerPrefs::HasKey("ReceptiontimeLeft"));
    EXPECT_TRUE(PlayerPrefs::HasKey("BedAreatimeLeft"));
}

struct TextCase {
    int neededLeft;
    const char* shown;
};

class UnlockMoneyText : public ::testing::TestWithParam<TextCase> {};

TEST_P(UnlockMoneyText, AbbreviatesThousands) {
    EXPECT_EQ(UnlockZone::MoneyText(GetParam().neededLeft), GetParam().shown);
}

// Amounts below 1000 are shown as they are; from there on they are divided by 1000 and rounded to
// two decimals, so 12345 gives 12.345 and then 12.35K. There is no larger unit, which is why
// 999999 rounds up to 1000.00K.
INSTANTIATE_TEST_SUITE_P(Amounts, UnlockMoneyText,
                         ::testing::Values(TextCase{0, "0"}, TextCase{999, "999"}, TextCase{1000, "1.00K"},
                                           TextCase{1500, "1.50K"}, TextCase{12345, "12.35K"},
                                           TextCase{999999, "1000.00K"}),
                         [](const auto& info) { return "left_" + tests::Spelled(info.param.neededLeft); });

TEST_F(UnlockZoneTest, TheCanvasShowsTheNeededMoneyAndThePaidTime) {
    Scene(100000, 2000, 4.0f);
    auto* fill = engine::GameObject::Find("Fill")->GetComponent<engine::Image>();
    auto* canvas = engine::GameObject::Find("BedAreaCanvas")->transform();
    // Frames of 0.05 s: the pulse starts as the player is inside; paying starts once 0.05 s is exceeded.
    Frames(1, 0.05f);
    EXPECT_NEAR(canvas->localScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(Shown(), "2.00K");
    Frames(1, 0.05f);  // half way through the 0.1 s pulse: 1 + 0.2 x (1 - 0.5^2)
    EXPECT_NEAR(canvas->localScale().x, 1.15f, 1e-5f);
    Frames(1, 0.05f);
    EXPECT_NEAR(canvas->localScale().x, 1.2f, 1e-5f) << "pulsed while the player is inside";
    // A frame of 0.05 s costs 2000 x 0.05 / 4 = 25. The second and third frames paid, so 1950 is
    // left and the fill is 0.1 / 4 = 0.025.
    EXPECT_EQ(Shown(), "1.95K");
    EXPECT_NEAR(fill->fillAmount(), 0.025f, 1e-5f);
    Teleport(player, Vector3(10.0f, 0.0f, 0.0f));
    Frames(3, 0.1f);
    EXPECT_NEAR(canvas->localScale().x, 1.0f, 1e-5f);
}

TEST_F(UnlockZoneTest, AtSixtyFramesASecondAShowBanknoteLeavesEveryThirdFrame) {
    Scene(100000, 1000, 10.0f);
    int frames = 0;
    // Waits for the first banknote so that the counting starts at a known point; the limit of ten
    // frames keeps the loop from running forever if none leaves.
    while (BanknotesOut() == 0 && frames < 10) {
        Frames(1, 1.0f / 60.0f);
        ++frames;
    }
    std::vector<int> out{BanknotesOut()};
    for (int i = 0; i < 8; ++i) {
        Frames(1, 1.0f / 60.0f);
        out.push_back(BanknotesOut());
    }
    EXPECT_THAT(out, ::testing::ElementsAre(1, 1, 1, 2, 2, 2, 3, 3, 3));
}

// Without a floor at zero the last target would be -0.05 / 0.25 x 100 = -20, and 120 would be
// taken instead of 100.
TEST_F(UnlockZoneTest, TheLastFrameNeverTakesMoreThanThePrice) {
    // 0.25 s in frames of 0.1 s: the third frame runs 0.05 s past the paying time.
    UnlockZone* zone = Scene(1000, 100, 0.25f);
    Frames(3, 0.1f);
    EXPECT_TRUE(zone->IsPaid());
    EXPECT_EQ(manager->TotalMoney(), 900);
}

TEST_F(UnlockZoneTest, APaidZoneShownAgainRunsItsUnlockAgainWithoutTakingMoney) {
    // The finished record has to be in the store before Scene builds the zone, which reads it
    // while starting up.
    PlayerPrefs::SetInt("BedAreaneededLeft", 0);
    PlayerPrefs::SetFloat("BedAreatimeLeft", 0.0f);
    UnlockZone* zone = Scene(500, 100, 2.0f, 3);
    EXPECT_TRUE(zone->IsPaid());
    Frames(1, 0.1f);
    EXPECT_EQ(manager->TotalMoney(), 500);
    // The action and the level group run again although nothing is paid, so a restarted scene gets
    // its unlocked state back.
    EXPECT_THAT(Recorder::notes(), ::testing::ElementsAre(7, 0));
    EXPECT_EQ(progression->CurrentProgression(), 2);
}

struct BadZoneCase {
    const char* name;
    int price;
    float time;
    const char* message;
    int moneyLeft;
    // The expected PaidFill after one frame. It follows the time and not the price: 0.1 of 2 s
    // gives 0.05 even with no price, while a zone without paying time is full at once.
    float fill;
};

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the one from the fixture.
class UnlockZoneBadData : public UnlockZoneTest, public ::testing::WithParamInterface<BadZoneCase> {};

TEST_P(UnlockZoneBadData, IsReportedAndOpensWithoutDividingByZero) {
    // The capture must exist before Scene, because the error is logged while the zone is being
    // built.
    engine::LogCapture log;
    UnlockZone* zone = Scene(1000, GetParam().price, GetParam().time);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("UnlockZone on 'UnlockZone': ") + GetParam().message));
    Frames(1, 0.1f);
    EXPECT_TRUE(zone->IsPaid());
    EXPECT_EQ(manager->TotalMoney(), GetParam().moneyLeft);
    EXPECT_NEAR(zone->PaidFill(), GetParam().fill, 1e-5f);
    EXPECT_TRUE(unlocked->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Zones, UnlockZoneBadData,
    ::testing::Values(BadZoneCase{"NoPrice", 0, 2.0f, "_totalNeeded must be a positive price", 1000, 0.05f},
                      BadZoneCase{"NegativePrice", -50, 2.0f, "_totalNeeded must be a positive price", 1000, 0.05f},
                      BadZoneCase{"NoPayingTime", 100, 0.0f, "_timeNeeded must be a positive number", 900, 1.0f}),
    tests::ByName());

TEST_F(UnlockZoneTest, WithoutMoneyNothingIsPaid) {
    UnlockZone* zone = Scene(0, 100, 2.0f);
    Frames(5, 0.1f);
    EXPECT_EQ(zone->neededLeft(), 100);
    EXPECT_FLOAT_EQ(zone->timeLeft(), 2.0f);
    // Nothing is written to the store until a first payment is made.
    EXPECT_FALSE(PlayerPrefs::HasKey("BedAreatimeLeft"));
    EXPECT_EQ(BanknotesOut(), 0);
}

}  // namespace
}  // namespace game::test
