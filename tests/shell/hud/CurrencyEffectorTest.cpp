/*
 * Checks how the effector takes icons from its list, flies them and gives them back. Play looks
 * for free icons, lengthens the list when there are too few, and sends each icon out around the
 * spread point and then into the absorb point, where it is parked for reuse. The first callback
 * reports the shortest and longest absorb time when the flight in begins; the optional finish
 * callback runs after the last arrival. Frames moves time on by 1/64 s a frame, so durations are
 * checked as frame counts.
 */
#include <cmath>

#include "engine/ui/Sprite.h"
#include "tests/CaseNames.h"
#include "tests/shell/hud/HudTestSupport.h"

namespace shell::test {
namespace {

// The icon list grows in steps of 50 up to 300 when a play finds too few free icons.
struct GrowthCase {
    const char* name;
    int particleCount;  // made at set-up
    int busy;           // already flying when the play starts
    int play;
    int listAfter;
    int plannedAfter;  // icons of the new play
};
// With 100 of 100 icons busy, a play of 120 grows the list to 150, 200 and then 250, where 150 are
// free. With 250 busy, one step reaches the limit of 300, so only 50 of the 120 icons are planned.
const GrowthCase kGrowthCases[] = {
    {"EnoughFreeIconsNoGrowth", 100, 0, 30, 100, 30},
    {"AllHundredBusyPlay120GrowsThreeSteps", 100, 100, 120, 250, 120},
    {"FortyFreePlay41GrowsOneStep", 40, 0, 41, 90, 41},
    {"GrowthStopsAtThreeHundred", 250, 250, 120, 300, 50},
    {"FullAtThreeHundredPlansNothing", 300, 300, 10, 300, 0},
};

class EffectorGrowthTest : public HudTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(EffectorGrowthTest, GrowsInStepsAndNeverBeyondTheMaximum) {
    const GrowthCase& c = GetParam();
    CurrencyEffector* fx = Effector(c.particleCount);
    // A first play makes icons busy. No frame runs before the second play, so they are all still
    // in use when it starts.
    if (c.busy > 0) fx->Play(c.busy, [](float, float) {});
    ASSERT_EQ(UsedCount(*fx), c.busy);
    // Absorb times are not negative, so -1 shows that the callback has not run.
    float shortest = -1.0f;
    fx->Play(c.play, [&](float minAbsorb, float) { shortest = minAbsorb; });
    EXPECT_EQ(static_cast<int>(fx->_particleList.size()), c.listAfter);
    EXPECT_EQ(UsedCount(*fx) - c.busy, c.plannedAfter);
    // Icons were asked for but none was free, so the caller is told at once. A play of zero icons,
    // tested further down, does not call back at all.
    if (c.plannedAfter == 0) {
        EXPECT_EQ(shortest, 0.0f) << "nothing planned calls back at once with (0, 0)";
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, EffectorGrowthTest, ::testing::ValuesIn(kGrowthCases), tests::ByName());

using EffectorTest = HudTest;

// Effector(10, false) leaves Init to the test, so the list can first be filled with a live entry,
// an empty one and one whose object is destroyed.
TEST_F(EffectorTest, InitFillsTheListKeepsLiveEntriesAndMakesOneHiddenSupport) {
    CurrencyEffector* fx = Effector(10, false);
    engine::GameObject* kept = engine::World::Get().Instantiate(*ParticleTemplate()->gameObject(), fx->transform());
    engine::GameObject* gone = engine::World::Get().Instantiate(*ParticleTemplate()->gameObject(), fx->transform());
    fx->_particleList = {kept->GetComponent<CurrencyParticle>(), nullptr, gone->GetComponent<CurrencyParticle>()};
    engine::Object::Destroy(gone);
    fx->Init();
    // The second Init must change nothing: no extra icons and no second support object.
    fx->Init();
    ASSERT_EQ(fx->_particleList.size(), 10u);
    // The live entry stays in front; the two dead ones are replaced by new icons, not counted
    // towards the ten.
    EXPECT_EQ(fx->_particleList[0].get(), kept->GetComponent<CurrencyParticle>());
    for (size_t i = 1; i < fx->_particleList.size(); ++i) {
        const auto& particle = fx->_particleList[i];
        ASSERT_TRUE(particle);
        EXPECT_FALSE(particle->IsUsed());
        EXPECT_EQ(particle->AnchoredPosition(), engine::Vector2(CurrencyParticle::PARK_X, 0.0f));
        EXPECT_EQ(particle->Alpha(), 0.0f);
    }
    int supports = 0;
    for (engine::Transform* child : fx->transform()->children())
        if (child->gameObject()->name == "CalcSupport") {
            ++supports;
            EXPECT_FALSE(child->gameObject()->activeSelf());
        }
    EXPECT_EQ(supports, 1);
}

// The search starts one past the last index looked at. From index 0 the first play takes 1, 2 and
// 3; the second takes 4 and 5, wraps round and ends at 0.
TEST_F(EffectorTest, SearchesInRotationAfterTheLastIconLookedAt) {
    CurrencyEffector* fx = Effector(6);
    auto usedIndices = [&] {
        std::vector<int> used;
        for (size_t i = 0; i < fx->_particleList.size(); ++i)
            if (fx->_particleList[i]->IsUsed()) used.push_back(static_cast<int>(i));
        return used;
    };
    fx->Play(3, [](float, float) {});
    EXPECT_EQ(usedIndices(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fx->LastUsedPartialIndex(), 3);
    fx->Play(3, [](float, float) {});
    EXPECT_EQ(usedIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(fx->LastUsedPartialIndex(), 0);
}

TEST_F(EffectorTest, IconsBurstOutFlyInAndAreParkedAgain) {
    CurrencyEffector* fx = Effector(20);
    // Equal limits give all icons the same spread time, so one moment can be checked for all of
    // them.
    fx->_spread_MinTimeLength = fx->_spread_MaxTimeLength = 0.25f;
    engine::Sprite coin;
    int arrivals = 0;
    fx->OnAbsorbParticle().Add([&] { ++arrivals; });
    float minAbsorb = -1.0f, maxAbsorb = -1.0f;
    fx->Play(&coin, {48, 40}, 8, [&](float a, float b) {
        minAbsorb = a;
        maxAbsorb = b;
    });
    // The icons are remembered now, because IsUsed() turns false on arrival and they could not be
    // picked out of the list later.
    std::vector<CurrencyParticle*> flying;
    for (const auto& p : fx->_particleList)
        if (p->IsUsed()) flying.push_back(p.get());
    ASSERT_EQ(flying.size(), 8u);
    for (CurrencyParticle* p : flying) {
        EXPECT_EQ(p->IconSprite(), &coin);
        EXPECT_EQ(p->SizeDelta(), engine::Vector2(48, 40));
        EXPECT_EQ(p->Alpha(), 1.0f);
        EXPECT_FLOAT_EQ(p->LocalScale(), fx->_spread_StartScale);
    }

    Frames(15);  // 0.25 s: every icon is out at its spread end
    EXPECT_EQ(minAbsorb, -1.0f) << "the callback waits for the flight in";
    // Icons spread to between 30 and 130 units from the spread point; the 0.01 allows for float
    // rounding.
    for (CurrencyParticle* p : flying) {
        const float distance = (p->AnchoredPosition() - spreadPoint->anchoredPosition()).magnitude();
        EXPECT_GE(distance, 30.0f - 0.01f);
        EXPECT_LE(distance, 130.0f + 0.01f);
    }
    int frames = 0;
    // The loop may run three frames while two are allowed, so a late callback fails the check
    // below instead of looping on.
    for (; minAbsorb < 0.0f && frames < 3; ++frames) Frames(1);
    EXPECT_LE(frames, 2);
    // The nearest icon takes the shortest absorb time, the farthest the longest.
    EXPECT_FLOAT_EQ(minAbsorb, 0.3f);
    EXPECT_FLOAT_EQ(maxAbsorb, 0.7f);
    EXPECT_EQ(arrivals, 0);
    for (frames = 0; arrivals < 8 && frames < 100; ++frames) Frames(1);
    EXPECT_EQ(arrivals, 8);
    // The longest flight decides the end: 0.7 s at 64 frames a second is 44.8 frames, give or take
    // two.
    EXPECT_NEAR(frames, 0.7f * 64.0f, 2.0f);
    EXPECT_EQ(UsedCount(*fx), 0);
    // Arrived icons must be out of view and transparent, ready for the next play.
    for (CurrencyParticle* p : flying) {
        EXPECT_EQ(p->AnchoredPosition(), engine::Vector2(CurrencyParticle::PARK_X, 0.0f));
        EXPECT_EQ(p->Alpha(), 0.0f);
    }
}

TEST_F(EffectorTest, AnIconArrivesAtTheAbsorbPoint) {
    CurrencyEffector* fx = Effector(1);
    // The move is complete at half the absorb time, so the icon rests at its goal for many frames
    // before it is parked.
    fx->_absorb_MoveCurve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);  // there halfway, then still
    fx->Play(1, [](float, float) {});
    CurrencyParticle* icon = fx->_particleList[0].get();
    engine::Vector2 last;
    for (int frame = 0; icon->IsUsed() && frame < 100; ++frame) {
        // The position is read before the frame runs, because the frame of the arrival also parks
        // the icon and overwrites its position.
        last = icon->AnchoredPosition();
        Frames(1);
    }
    EXPECT_FALSE(icon->IsUsed());
    EXPECT_NEAR(last.x, absorbPoint->anchoredPosition().x, 0.01f);
    EXPECT_NEAR(last.y, absorbPoint->anchoredPosition().y, 0.01f);
}

// The point passed to Play moves the shared spread point itself, and the icons burst around the
// new place. 12 frames are 0.1875 s, so no icon has turned towards the absorb point yet.
TEST_F(EffectorTest, AGivenSpreadPointMovesTheBurstThere) {
    CurrencyEffector* fx = Effector(4);
    engine::RectTransform* button = Element("Button", canvas, {-200, 100});
    fx->Play(4, [](float, float) {}, button);
    EXPECT_EQ(spreadPoint->anchoredPosition(), engine::Vector2(-200, 100));
    Frames(12);  // still flying out: the shortest spread is 0.2 s
    for (const auto& p : fx->_particleList)
        EXPECT_LE((p->AnchoredPosition() - engine::Vector2(-200, 100)).magnitude(), 130.0f + 0.01f);
}

TEST_F(EffectorTest, NoIconsNoCallback) {
    CurrencyEffector* fx = Effector(4);
    bool called = false;
    const engine::RoutineHandle play = fx->Play(0, [&](float, float) { called = true; });
    EXPECT_FALSE(play.IsRunning());
    // Leaves time for a callback that would come late rather than at once.
    Frames(60);
    EXPECT_FALSE(called);
}

TEST_F(EffectorTest, TheFinishCallbackRunsWhenTheLastIconOfThePlayHasArrived) {
    CurrencyEffector* fx = Effector(10);
    int finished = 0;
    fx->Play(5, [](float, float) {}, [&] { ++finished; });
    // Stops while the last icon is still flying, to show that earlier arrivals do not finish the
    // play; the second loop then lets it land.
    for (int frame = 0; UsedCount(*fx) > 1 && frame < 100; ++frame) Frames(1);
    EXPECT_EQ(finished, 0);
    for (int frame = 0; UsedCount(*fx) > 0 && frame < 100; ++frame) Frames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(EffectorTest, MissingPartsAreReportedAndSkipped) {
    // Without Init there is no support object, so converting the spread point and converting the
    // absorb point each give a warning.
    CurrencyEffector* bare = Effector(2, false);
    bare->Play(1, [](float, float) {});
    CurrencyEffector* fx = Effector(3);
    // The spread point still converts here, so this play warns once, about the absorb point, and
    // its icon is launched all the same.
    fx->_absorb_CenterPoint = nullptr;
    fx->Play(1, [](float, float) {});
    // The play above took index 1, so the entry emptied here is a free one. HideAllParticle has to
    // step over it and still park the flying icon.
    fx->_particleList[2] = nullptr;
    fx->HideAllParticle();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "[CurrencyEffector - Calc_WorldToAnchoredPos] _calcSupportRTF is null!",
                              "[CurrencyEffector - Calc_WorldToAnchoredPos] _calcSupportRTF is null!",
                              "[CurrencyEffector - Calc_WorldToAnchoredPos] target is null!",
                              "[CurrencyEffector - HideAllParticle] Effector's ParticleList[2] is null !",
                          }));
    EXPECT_EQ(UsedCount(*fx), 0) << "hiding parks the flying icon";
}

}  // namespace
}  // namespace shell::test
