/*
 * Checks how a currency display follows its balance. Set on the test balance tells the enabled
 * displays: a fall is shown at once, while a gain stays pending until icons land and the label has
 * counted up. Displays of one type form a group in which the one enabled last animates and the
 * others show the new value directly, and a group refreshes once a frame unless forced. Further
 * tests cover flights that cannot call back, gains dropped by a direct refresh, and balances
 * beyond built-in integers.
 */
#include "engine/anim/Animation.h"
#include "engine/ui/Sprite.h"
#include "tests/CaseNames.h"
#include "tests/shell/hud/HudTestSupport.h"

namespace shell::test {
namespace {

using CurrencyHUDTest = HudTest;

// Enabling registers one listener and disabling takes it away, so an inactive display no longer
// hears the balance.
TEST_F(CurrencyHUDTest, EnablingShowsTheBalanceAtOnce) {
    coins.value = 100;
    CoinHUD* hud = Display<CoinHUD>(coins, nullptr);
    EXPECT_EQ(hud->_valueTMP->text, "100");
    EXPECT_EQ(hud->lastApplied, 100);
    EXPECT_EQ(coins.listeners.size(), 1u);
    hud->gameObject()->SetActive(false);
    EXPECT_TRUE(coins.listeners.empty());
}

TEST_F(CurrencyHUDTest, AGainOfTenFliesEightIconsAndCountsUpFromTheFirstArrivalToTheLast) {
    coins.value = 100;
    CurrencyEffector* fx = Effector();
    CoinHUD* hud = Display<CoinHUD>(coins, fx);
    engine::Sprite coin;
    // The sprite has to be set before the gain, since the icons get it when the flight starts.
    hud->SetFxInfo(&coin, {32, 32});
    coins.Set(110);
    EXPECT_EQ(UsedCount(*fx), 8);
    for (const auto& p : fx->_particleList) {
        if (p->IsUsed()) {
            EXPECT_EQ(p->IconSprite(), &coin);
        }
    }
    // Both loops share one budget of 200 frames, so a flight that does not end fails the checks
    // instead of hanging the test.
    int frames = 0;
    for (; hud->absorbed == 0 && frames < 200; ++frames) {
        EXPECT_EQ(hud->_valueTMP->text, "100") << "nothing counts before the first icon lands";
        Frames(1);
    }
    for (; hud->PendingGainCount() > 0 && frames < 200; ++frames) {
        // The label may lag behind the balance but must not run past it on the way.
        EXPECT_LE(hud->ShownValue(), 110);
        Frames(1);
    }
    EXPECT_EQ(hud->absorbed, 8) << "the count ends when the last icon has landed";
    EXPECT_EQ(hud->_valueTMP->text, "110");
    EXPECT_EQ(hud->SettledValue(), 110);
    EXPECT_EQ(UsedCount(*fx), 0);
    EXPECT_GE(engine::Haptics::TickCount(), 1);
    // Landings close together share a pulse, so eight landings give anything from one to eight
    // ticks.
    EXPECT_LE(engine::Haptics::TickCount(), 8);
}

TEST_F(CurrencyHUDTest, AFallingBalanceIsShownAtOnceWithoutIcons) {
    coins.value = 100;
    CurrencyEffector* fx = Effector();
    CoinHUD* hud = Display<CoinHUD>(coins, fx);
    coins.Set(40);
    EXPECT_EQ(hud->_valueTMP->text, "40");
    EXPECT_EQ(hud->PendingGainCount(), 0);
    EXPECT_EQ(UsedCount(*fx), 0);
}

TEST_F(CurrencyHUDTest, AGainWhileTheDisplayIsInactiveIsAddedAtOnce) {
    coins.value = 100;
    CurrencyEffector* fx = Effector();
    CoinHUD* hud = Display<CoinHUD>(coins, fx);
    hud->gameObject()->SetActive(false);
    // The inactive display has no listener any more, so Refresh is called directly. The false
    // leaves animation allowed; it is the inactive object that makes the gain settle at once.
    hud->Refresh(130, false);
    EXPECT_EQ(hud->SettledValue(), 130);
    EXPECT_EQ(hud->_valueTMP->text, "130");
    EXPECT_EQ(UsedCount(*fx), 0);
}

TEST_F(CurrencyHUDTest, WithoutAnEffectorTheCountUpLastsAQuarterSecondAndPulsesEveryTenth) {
    coins.value = 100;
    CoinHUD* hud = Display<CoinHUD>(coins, nullptr);
    auto* pulse = hud->gameObject()->AddComponent<engine::Animation>();
    engine::AnimationClip clip;
    clip.name = "Pulse";
    clip.length = 0.05f;
    pulse->clip = "Pulse";
    pulse->clips.push_back(clip);
    // Without automatic play, isPlaying() right after the gain shows that the display started the
    // clip.
    pulse->playAutomatically = false;
    hud->_iconAnim = pulse;
    // The gain of 64 is counted in 16 steps of 4, so 15 steps show 100 + 60 = 160 and the last one
    // 164.
    coins.Set(164);
    EXPECT_TRUE(pulse->isPlaying());
    Frames(14);  // 15 count-up frames of 1/64 s make 0.25 s; the first ran inside Set
    EXPECT_EQ(hud->PendingGainCount(), 1);
    EXPECT_EQ(hud->_valueTMP->text, "160");  // 15/16 of 64
    Frames(1);
    EXPECT_EQ(hud->PendingGainCount(), 0);
    EXPECT_EQ(hud->_valueTMP->text, "164");
    EXPECT_EQ(hud->absorbed, 16) << "one landing per count-up frame";
    // Frames at 0, 7/64 and 14/64 s are more than 0.1 s apart; the others are too close.
    EXPECT_EQ(engine::Haptics::TickCount(), 3);
}

// Only one display of a group flies icons, so two visible counters of the same currency do not
// both animate one gain.
TEST_F(CurrencyHUDTest, TwoDisplaysOfOneTypeTheOneEnabledLastAnimates) {
    coins.value = 100;
    CoinHUD* first = Display<CoinHUD>(coins, Effector(), "First");
    CoinHUD* last = Display<CoinHUD>(coins, Effector(), "Last");
    OtherCoinHUD* other = Display<OtherCoinHUD>(coins, Effector(), "Other");
    EXPECT_EQ(CurrencyHUDBase::GetFocusedHUD<CoinHUD>(), last);
    coins.Set(150);
    EXPECT_EQ(last->PendingGainCount(), 1);
    EXPECT_EQ(last->_valueTMP->text, "100");
    EXPECT_EQ(first->PendingGainCount(), 0);
    EXPECT_EQ(first->_valueTMP->text, "150");
    EXPECT_EQ(other->PendingGainCount(), 1) << "a display of another type is a group of its own";

    // Disabling the focused display hands the focus back to the one enabled before it.
    last->gameObject()->SetActive(false);
    EXPECT_EQ(CurrencyHUDBase::GetFocusedHUD<CoinHUD>(), first);
    // A group refreshes once a frame, so the next change needs a new frame to be heard.
    Frames(1);
    coins.Set(170);
    EXPECT_EQ(first->PendingGainCount(), 1);
}

// Two changes reported in one frame: the second is ignored until the next refresh.
struct SameFrameCase {
    const char* name;
    bool force;  // the second change goes through RefreshAll forced
    int shownAfter;
};
const SameFrameCase kSameFrameCases[] = {
    {"SecondChangeInTheFrameIsIgnored", false, 110},
    {"ForcedRefreshStillApplies", true, 150},
};

class SameFrameRefreshTest : public HudTest, public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(SameFrameRefreshTest, OneGroupRefreshPerFrame) {
    const SameFrameCase& c = GetParam();
    coins.value = 100;
    CoinHUD* hud = Display<CoinHUD>(coins, nullptr);
    // The mirror is enabled last and is the one that animates, while the other shows values
    // directly; both must end on the same number.
    CoinHUD* mirror = Display<CoinHUD>(coins, nullptr, "Mirror");
    // Without icons the count-up takes a quarter of a second, so the 30 frames below, about 0.47
    // s, are enough to settle it.
    hud->_useAbsorbFx = mirror->_useAbsorbFx = false;
    coins.Set(110);
    if (c.force) {
        // The balance is changed without telling anyone, so the forced RefreshAll is the only way
        // the displays learn of 150.
        coins.value = 150;
        CurrencyHUDBase::RefreshAll(typeid(CoinHUD), 150, true);
    } else {
        coins.Set(150);
    }
    Frames(30);
    EXPECT_EQ(hud->_valueTMP->text, std::to_string(c.shownAfter));
    EXPECT_EQ(mirror->_valueTMP->text, std::to_string(c.shownAfter));
    // The ignored 150 must not leave the group blocked.
    coins.Set(160);  // a later frame: heard again
    Frames(30);
    EXPECT_EQ(hud->_valueTMP->text, "160");
    EXPECT_EQ(mirror->_valueTMP->text, "160");
}

INSTANTIATE_TEST_SUITE_P(Group, SameFrameRefreshTest, ::testing::ValuesIn(kSameFrameCases), tests::ByName());

// A gain whose flight cannot call back still counts up and settles instead of waiting for ever.
enum class Stall { NoIconsToFly, EffectorObjectInactive, EffectorDestroyedMidFlight };
struct StallCase {
    const char* name;
    Stall stall;
};
const StallCase kStallCases[] = {
    {"NoIconsToFly", Stall::NoIconsToFly},
    {"EffectorObjectInactive", Stall::EffectorObjectInactive},
    {"EffectorDestroyedMidFlight", Stall::EffectorDestroyedMidFlight},
};

class StalledFlightTest : public HudTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledFlightTest, TheGainStillSettles) {
    coins.value = 100;
    CurrencyEffector* fx = Effector();
    CoinHUD* hud = Display<CoinHUD>(coins, fx);
    switch (GetParam().stall) {
        // With both values at zero the gain asks for no icons, and a play of zero icons does not
        // call back.
        case Stall::NoIconsToFly: hud->_minFxMaxCountPerObtain = 0; hud->_fxCountPerValue = 0.0f; break;
        case Stall::EffectorObjectInactive: fx->gameObject()->SetActive(false); break;
        // Nothing to prepare: this effector is destroyed after the flight has started.
        case Stall::EffectorDestroyedMidFlight: break;
    }
    coins.Set(120);
    if (GetParam().stall == Stall::EffectorDestroyedMidFlight) {
        // 5 frames are about 0.08 s, so the icons are still bursting out and the absorb callback
        // has not run.
        Frames(5);
        engine::Object::Destroy(fx->gameObject());
    }
    // One second is enough for a count-up that goes on without the effector.
    Frames(64);
    EXPECT_EQ(hud->PendingGainCount(), 0);
    EXPECT_EQ(hud->_valueTMP->text, "120");
}

INSTANTIATE_TEST_SUITE_P(Effector, StalledFlightTest, ::testing::ValuesIn(kStallCases), tests::ByName());

TEST_F(CurrencyHUDTest, ARefreshWithoutAnimationDropsPendingGainsAndTheirIcons) {
    coins.value = 100;
    CurrencyEffector* fx = Effector();
    CoinHUD* hud = Display<CoinHUD>(coins, fx);
    coins.Set(200);
    Frames(3);
    // Makes sure there are flying icons for the refresh to drop; otherwise the zero below would
    // prove nothing.
    ASSERT_GT(UsedCount(*fx), 0);
    // The true turns animation off. The value lies between the old 100 and the pending 200, so a
    // gain that was not dropped would show in the label.
    hud->Refresh(180, true);
    EXPECT_EQ(hud->PendingGainCount(), 0);
    EXPECT_EQ(UsedCount(*fx), 0);
    // Runs well past the end of the dropped flight, so a callback left over from it would have
    // time to change the label.
    Frames(120);
    EXPECT_EQ(hud->_valueTMP->text, "180");
}

// Balances of this size fit neither a 64-bit integer nor, in general, a double without rounding,
// so the count-up has to stay in mpz_class throughout.
TEST_F(CurrencyHUDTest, TheBigIntegerDisplayCountsHugeGainsExactly) {
    const mpz_class start("1000000000000000000000000");   // 10^24
    const mpz_class end("3000000000000000000000000");
    gems.value = start;
    CurrencyEffector* fx = Effector();
    GemHUD* hud = Display<GemHUD>(gems, fx);
    EXPECT_EQ(hud->_valueTMP->text, "1000000000000000000000000");
    gems.Set(end);
    // Even a gain of 2 x 10^24 flies just 30 icons.
    EXPECT_EQ(UsedCount(*fx), 30);
    // The gain is 2 x 10^24, so a ten-thousandth is 2 x 10^20 and each shown value must differ
    // from the start by a multiple of that. A step rounded through floating point would leave a
    // remainder. The results are gathered in one flag, so a failure is reported once rather than
    // for each frame.
    bool allStepsExact = true;
    for (int frame = 0; hud->PendingGainCount() > 0 && frame < 200; ++frame) {
        Frames(1);
        // Every shown value is the start plus a whole number of ten-thousandths of the gain.
        allStepsExact = allStepsExact && (hud->ShownValue() - start) % ((end - start) / 10000) == 0;
    }
    EXPECT_TRUE(allStepsExact);
    EXPECT_EQ(hud->_valueTMP->text, "3000000000000000000000000");
    EXPECT_EQ(hud->absorbed, 30);
}

}  // namespace
}  // namespace shell::test
