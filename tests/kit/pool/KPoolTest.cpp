/*
 * Exercises object pools from creation to destruction. The fixture builds a detached coin template
 * and an "Idle" object where waiting instances are parked, and MakePool puts both into a KPool
 * component whose pools come into being in the next frame. That is why nearly every test runs a
 * frame before it calls Get. Tests then take and return instances through the static KPool
 * functions and check parents, counters, warnings and the Journal, where Coin notes its handler
 * calls.
 */
#include <chrono>
#include <thread>

#include "engine/scene/TypeRegistry.h"
#include "kit/pool/KPool.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

// One list shared by every Coin in the process. It outlives a single test, so SetUp has to empty
// it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Coin : public engine::Component, public IKPoolHandler {
    ENGINE_TYPE(Coin)
public:
    int value = 1;
    void Fields(engine::FieldVisitor& v) override { v("value", value); }
    void OnCreate() override { Journal().push_back("OnCreate"); }
    void OnGet() override { Journal().push_back("OnGet"); }
    void OnReturn() override { Journal().push_back("OnReturn"); }
};

// A second component on the coin template with no pool handler, used to ask for a type other than
// the cached one.
class Sparkle : public engine::Component {
    ENGINE_TYPE(Sparkle)
};

// Creating one takes a few milliseconds of real time, like a heavy template.
class SlowToMake : public engine::Component {
    ENGINE_TYPE(SlowToMake)
public:
    // The sleep lasts at least 4 ms, which is what caps the number of instances that fit into one
    // frame's time slice.
    void Awake() override { std::this_thread::sleep_for(std::chrono::milliseconds(4)); }
};

class KPoolTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        engine::TypeRegistry::Get().Add<Coin>();
        engine::TypeRegistry::Get().Add<Sparkle>();
        engine::TypeRegistry::Get().Add<SlowToMake>();
        Journal().clear();
        idle = engine::GameObject::Create("Idle");
        coinTemplate = engine::GameObject::CreateDetached("Coin");
        coinTemplate->AddComponent<Coin>();
        coinTemplate->AddComponent<Sparkle>();
        // A position other than zero, so that a lost local placement shows up in the tests.
        coinTemplate->transform()->SetLocalPosition({1, 2, 3});
    }

    // A KPool with one group of the given templates; started by the next frame.
    KPool* MakePool(std::vector<engine::GameObject*> templates, int prewarm = 0, bool autoActive = true,
                    bool autoParent = true) {
        auto* pool = engine::GameObject::Create("KPool")->AddComponent<KPool>();
        // The group has to be added before the next frame, when Start reads the list. Tests that
        // want a second group push it in that same gap.
        pool->templatePool.push_back(Group(templates, prewarm, autoActive, autoParent));
        return pool;
    }
    KPoolTemplate Group(std::vector<engine::GameObject*> templates, int prewarm, bool autoActive = true,
                        bool autoParent = true) {
        KPoolTemplate group;
        group.policy->prewarm = prewarm;
        group.policy->autoActive = autoActive;
        group.policy->autoParent = autoParent;
        // Every group parks its idle instances under the same object, so its child count shows how
        // many are waiting.
        group.policy->parent = idle->transform();
        for (auto* t : templates) group.templates.emplace_back(t);
        return group;
    }

    engine::GameObject* idle = nullptr;
    engine::GameObject* coinTemplate = nullptr;
};

TEST_F(KPoolTest, PrewarmingIsSpreadOverFramesAndThenLeavesTheFrameUpdate) {
    engine::GameObject* slow = engine::GameObject::CreateDetached("Slow");
    slow->AddComponent<SlowToMake>();
    MakePool({slow}, 30);
    std::vector<int> perFrame;
    int last = 0;
    Frames(1);  // Start: the pool is made and prewarming begins in the same frame
    perFrame.push_back(last = KPool::FindPool("Slow")->instCount);
    // The limit of 100 frames ends the loop even if prewarming never finishes; the checks below
    // then fail instead of the test hanging.
    for (int frame = 0; frame < 100 && KPool::IsPrewarming(); ++frame) {
        Frames(1);
        const int made = KPool::FindPool("Slow")->instCount;
        // instCount is a running total, so the difference gives this frame's share: going from 3
        // to 6 records 3.
        perFrame.push_back(made - last);
        last = made;
    }
    EXPECT_EQ(last, 30);
    // Instances begin at about 0, 4 and 8 ms; a fourth would begin at 12 ms, past the slice.
    // Thirty instances therefore need at least ten frames.
    EXPECT_GT(perFrame.size(), 3u);  // 4 ms each against a slice of 11 ms: at most 3 a frame
    for (int made : perFrame) {
        // A frame that made nothing would be recorded as 0 and fail here, so prewarming must also
        // end in the same frame that makes the last instance.
        EXPECT_GE(made, 1) << ::testing::PrintToString(perFrame);
        EXPECT_LE(made, 3);
    }
    // Prewarming takes itself off the update queue when done, so an idle pool costs nothing per
    // frame.
    EXPECT_EQ(KUpdate::updateQueue().Count(), 0u);
    // Prewarmed instances wait inactive under the policy's parent.
    ASSERT_EQ(idle->transform()->childCount(), 30);
    EXPECT_FALSE(idle->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(idle->transform()->GetChild(0)->gameObject()->name, "Slow");
}

TEST_F(KPoolTest, TwoGroupsWithTheSameTemplateNameMakeOnePoolAndOneWarning) {
    auto* pool = MakePool({coinTemplate});
    engine::GameObject* other = engine::GameObject::CreateDetached("Coin");
    // Added before the first frame, so both groups are handled by one Start. The group listed
    // first keeps the name.
    pool->templatePool.push_back(Group({other}, 0));
    Frames(1);
    EXPECT_TRUE(KPool::HasPool("Coin"));
    EXPECT_EQ(KPool::FindPool("Coin")->templateObject.get(), coinTemplate);
    EXPECT_THAT(Warnings(), ElementsAre("PoolId existed: Coin"));
}

TEST_F(KPoolTest, IdleInstancesAreHandedOutOldestFirst) {
    MakePool({coinTemplate}, 1);
    Frames(1);
    // Looked up before Get, which moves the instance out from under the idle parent.
    engine::GameObject* first = idle->transform()->GetChild(0)->gameObject();
    engine::GameObject* a = KPool::Get("Coin");
    // The single prewarmed instance is already taken, so this one is newly made.
    engine::GameObject* b = KPool::Get("Coin");
    EXPECT_EQ(a, first);
    EXPECT_NE(b, a);
    EXPECT_TRUE(KPool::Return(a));
    EXPECT_TRUE(KPool::Return(b));
    // Returned in the order a, b and handed out in the order a, b. A last-in, first-out pool would
    // answer b here.
    EXPECT_EQ(KPool::Get("Coin"), a);
    EXPECT_EQ(KPool::Get("Coin"), b);
}

TEST_F(KPoolTest, TakingAndReturningFollowThePolicyAndCallTheHandler) {
    MakePool({coinTemplate});
    Frames(1);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::GameObject* coin = KPool::Get("Coin", holder->transform());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name, "Coin");
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->transform()->parent(), holder->transform());
    EXPECT_EQ(coin->transform()->localPosition(), engine::Vector3(1, 2, 3));  // local placement kept
    // Moving the holder makes local and world placement differ: the coin stays at local (1, 2, 3)
    // but is now at world (11, 2, 3). Had the return kept the local values instead, the world
    // check below would fail.
    holder->transform()->SetPosition({10, 0, 0});
    const engine::Vector3 world = coin->transform()->position();
    EXPECT_TRUE(KPool::Return(coin));
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->transform()->parent(), idle->transform());
    EXPECT_EQ(coin->transform()->position(), world);  // world placement kept on return
    // OnCreate comes once, before the first OnGet, as the empty pool has to make the instance
    // during Get.
    EXPECT_THAT(Journal(), ElementsAre("OnCreate", "OnGet", "OnReturn"));
}

TEST_F(KPoolTest, AnAbsentParentMeansTheSceneRootOnlyWhenThePoolParents) {
    struct Case {
        bool autoParent;
        bool underIdle;
    };
    // With autoParent, a Get without a parent puts the instance at the scene root. Without it, the
    // pool leaves the instance where it was parked, under the idle object.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // Gives each case a fresh world. The order matters: the framework has already called SetUp
        // before the loop and calls TearDown after it, so the calls stay paired.
        TearDown();
        SetUp();
        MakePool({coinTemplate}, 0, true, c.autoParent);
        Frames(1);
        engine::GameObject* coin = KPool::Get("Coin");
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->transform()->parent() == idle->transform(), c.underIdle) << c.autoParent;
        EXPECT_EQ(coin->transform()->parent() == nullptr, !c.underIdle) << c.autoParent;
    }
}

TEST_F(KPoolTest, ReturningTwiceOrReturningStrangersAnswersFalse) {
    MakePool({coinTemplate});
    Frames(1);
    engine::GameObject* coin = KPool::Get("Coin");
    EXPECT_TRUE(KPool::Return(coin));
    EXPECT_FALSE(KPool::Return(coin));
    EXPECT_FALSE(KPool::Return(engine::GameObject::Create("Stranger")));
    // The casts pick the overload, as a bare nullptr would fit both the object and the component
    // version.
    EXPECT_FALSE(KPool::Return(static_cast<engine::GameObject*>(nullptr)));
    EXPECT_FALSE(KPool::Return(static_cast<Coin*>(nullptr)));
    EXPECT_EQ(KPool::Get("Nothing"), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KPoolTest, ComponentsAndListsOfThemGoBackThroughTheirObjects) {
    MakePool({coinTemplate});
    Frames(1);
    // The null at the end checks that a list may have gaps: the two real coins still go back.
    std::vector<Coin*> coins = {KPool::Get<Coin>("Coin"), KPool::Get<Coin>("Coin"), nullptr};
    EXPECT_EQ(KPool::TakenCount(), 2u);
    KPool::Return(coins);
    EXPECT_EQ(KPool::TakenCount(), 0u);
    EXPECT_EQ(KPool::FindPool("Coin")->queue.size(), 2u);
}

TEST_F(KPoolTest, AskingForAnotherTypeThanTheCachedOneWarnsAndStillAnswersIt) {
    MakePool({coinTemplate});
    Frames(1);
    Coin* coin = KPool::Get<Coin>("Coin");
    ASSERT_NE(coin, nullptr);
    KPool::Return(coin);
    // The only idle instance is the coin just returned, so this must find Sparkle on that same
    // object. The warning names the type asked for first, then the cached one.
    Sparkle* sparkle = KPool::Get<Sparkle>("Coin");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->gameObject(), coin->gameObject());
    EXPECT_THAT(Warnings(), ElementsAre("GetComponent with different types will not have cache benefit Sparkle | Coin"));
    KPool::Return(sparkle);
    EXPECT_EQ(KPool::Get<Coin>("Coin"), coin);  // the cache still holds the Coin
}

TEST_F(KPoolTest, AnInstanceDestroyedWhileTakenIsForgottenWithAWarning) {
    MakePool({coinTemplate});
    Frames(1);
    engine::GameObject* coin = KPool::Get("Coin");
    engine::Object::Destroy(coin);
    // Return gets the object straight after Destroy, with no frame between. It must not go into
    // the queue, or a later Get would hand out a destroyed object.
    KPool::Return(coin);
    EXPECT_THAT(Warnings(), ElementsAre("Pooled object got destroyed!"));
    EXPECT_TRUE(KPool::FindPool("Coin")->queue.empty());
}

TEST_F(KPoolTest, AnEmptyPoolMakesAnInstanceOnTheSpot) {
    MakePool({coinTemplate});
    Frames(1);
    EXPECT_EQ(KPool::FindPool("Coin")->instCount, 0);
    EXPECT_NE(KPool::Get("Coin"), nullptr);
    EXPECT_NE(KPool::Get("Coin"), nullptr);
    EXPECT_EQ(KPool::FindPool("Coin")->instCount, 2);
}

TEST_F(KPoolTest, DestroyingTheComponentDestroysItsPoolsAndTheirInstances) {
    auto* pool = MakePool({coinTemplate}, 2);
    // One frame starts the pool and the other leaves time for both instances to be prewarmed.
    Frames(2);
    // Ref compares equal to null once its object is destroyed, which a plain pointer could not
    // tell. One instance is taken and one still waits, so both kinds are covered.
    const engine::Ref<engine::GameObject> taken = KPool::Get("Coin");
    const engine::Ref<engine::GameObject> waiting = idle->transform()->GetChild(0)->gameObject();
    engine::Object::Destroy(pool->gameObject());
    Frames(1);
    EXPECT_FALSE(KPool::HasPool("Coin"));
    EXPECT_EQ(KPool::TakenCount(), 0u);
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(waiting, nullptr);
    EXPECT_EQ(idle->transform()->childCount(), 0);
}

TEST_F(KPoolTest, AGroupLeavesAPoolOfTheSameNameMadeByAnotherGroupAlone) {
    MakePool({coinTemplate});
    Frames(1);
    engine::GameObject* twin = engine::GameObject::CreateDetached("Coin");
    // Comes a frame later than the first pool, so the name is already in use and this component
    // never owns a pool called "Coin".
    auto* second = MakePool({twin});
    Frames(1);
    engine::Object::Destroy(second->gameObject());
    Frames(1);
    // Destroying a component may remove only the pools it made itself; going by name alone would
    // take the first component's pool away.
    EXPECT_TRUE(KPool::HasPool("Coin"));
    EXPECT_NE(KPool::Get("Coin"), nullptr);
}

TEST_F(KPoolTest, APoolDestroyedWhilePrewarmingStopsPrewarming) {
    engine::GameObject* slow = engine::GameObject::CreateDetached("Slow");
    slow->AddComponent<SlowToMake>();
    auto* pool = MakePool({slow}, 50);
    Frames(1);
    // Fifty instances at no more than three a frame can't be finished after one frame, so the pool
    // is surely destroyed in the middle of the work.
    EXPECT_TRUE(KPool::IsPrewarming());
    engine::Object::Destroy(pool->gameObject());
    Frames(2);
    EXPECT_FALSE(KPool::IsPrewarming());
    EXPECT_EQ(idle->transform()->childCount(), 0);
}

}  // namespace
}  // namespace kit::test
