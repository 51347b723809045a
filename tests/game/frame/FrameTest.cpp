/*
 * Tests the managers that live for a whole game run: banknote amounts, time speed-up, pause
 * request and object pools. FrameTest resets the engine runtime around each test and registers the
 * frame types, and PoolTest adds a small pool built from a template and a parent. A manager reads
 * its serialized fields when it enters the world, so tests that need fields build the object
 * detached, apply the fields and only then attach it. After that they either call the manager
 * directly or step the frame loop and look at the shared engine state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/World.h"
#include "game/frame/Constants.h"
#include "game/frame/GameManager.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Register.h"

namespace game {
namespace {

using engine::GameObject;
using engine::World;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        RegisterFrameTypes();
    }
    // The runtime is reset before the assets are unloaded. The entries of owned_ outlive both
    // steps, because the fixture's members are destroyed only after TearDown.
    void TearDown() override {
        engine::ResetRuntime();
        engine::Resources::UnloadAll();
    }
    // Runs n whole engine frames of dt seconds each. Key states and other changes made by a test
    // are seen by the components in the next frame stepped here.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Get().Step(dt);
    }
    // Amounts are in money, not in banknotes; the manager does the division by perBill. The
    // returned pointer is owned by the fixture and stays valid when later calls grow the vector,
    // since only the unique_ptrs move.
    MoneyScriptable* Money(int perBill, int reception, int basic, int erMin, int erMax, int start) {
        auto m = std::make_unique<MoneyScriptable>();
        m->PerBill = perBill;
        m->Reception = reception;
        m->Basic = basic;
        m->ER_Min = erMin;
        m->ER_Max = erMax;
        m->StartMoney = start;
        owned_.push_back(std::move(m));
        return owned_.back().get();
    }
    std::vector<std::unique_ptr<MoneyScriptable>> owned_;
};

TEST_F(FrameTest, DuplicateManagerDestroysItselfAndTheFirstStaysRegistered) {
    auto* first = GameObject::Create("first")->AddComponent<MoneyManager>();
    GameObject* second = GameObject::Create("second");
    second->AddComponent<MoneyManager>();
    // Checked before any frame runs: the duplicate has to give way while its component is being
    // added. The lookup by name waits for one frame.
    EXPECT_EQ(MoneyManager::Instance(), first);
    EXPECT_FALSE(second->IsAlive());
    Frames(1);
    EXPECT_EQ(MoneyManager::Instance(), first);
    EXPECT_EQ(GameObject::Find("second"), nullptr);
}

TEST_F(FrameTest, ApplicationQuitClearsEveryInstance) {
    GameObject::Create("money")->AddComponent<MoneyManager>();
    GameObject::Create("game")->AddComponent<GameManager>();
    GameObject::Create("pool")->AddComponent<PoolManager>();
    World::Get().BroadcastApplicationQuit();
    EXPECT_EQ(MoneyManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(PoolManager::Instance(), nullptr);
}

TEST_F(FrameTest, BanknoteCountsTruncateTowardZero) {
    // Detached, so that the manager does not wake before _moneyValue is set. Created straight in
    // the world it would find no asset, as in the next test.
    GameObject* object = GameObject::CreateDetached("money");
    auto* manager = object->AddComponent<MoneyManager>();
    // With 5 per bill: 12 / 5 = 2, 27 / 5 = 5, 10 / 5 = 2 and 30 / 5 = 6 notes. The start money of
    // 4 is less than one bill and gives 0.
    MoneyScriptable* money = Money(5, 12, 27, 10, 30, 4);
    engine::ApplyFields(*manager, {{"_moneyValue", "money"}}, {{"money", money}});
    World::Get().Attach(object);
    EXPECT_EQ(manager->MoneyPerBill(), 5);
    EXPECT_EQ(manager->ReceptionMoney(), 2);
    EXPECT_EQ(manager->BasicMoney(), 5);
    EXPECT_EQ(manager->StartMoney(), 0);
    EXPECT_EQ(manager->ERMinMoney(), 2);
    EXPECT_EQ(manager->ERMaxMoney(), 6);
}

TEST_F(FrameTest, MissingMoneyAssetGivesNoBanknotesAndAnError) {
    // Must exist before the manager is created, because the error is logged while the component is
    // being added and no frame is run.
    engine::LogCapture log;
    auto* manager = GameObject::Create("money")->AddComponent<MoneyManager>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no MoneyScriptable"));
    EXPECT_EQ(manager->ReceptionMoney(), 0);
}

TEST_F(FrameTest, NonPositivePerBillIsRejectedWhenTheAssetLoads) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("money-asset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(dir / "Money.json") << R"({"type": "MoneyScriptable", "fields": {"PerBill": 0}})";
    engine::Resources::SetRoot(dir);
    try {
        engine::Resources::LoadOrThrow("Money");
        // Records the failure without leaving the test, so the root is still reset and the
        // directory removed below.
        ADD_FAILURE() << "a PerBill of 0 must not load";
    } catch (const engine::AssetError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Money.json: /fields/PerBill: must be a positive amount"));
    }
    engine::Resources::SetRoot({});
    std::filesystem::remove_all(dir);
}

TEST_F(FrameTest, HoldingSRunsTimeTwentyTimesFasterAndReleaseRestoresIt) {
    GameObject::Create("game")->AddComponent<GameManager>();
    Frames(1);
    EXPECT_EQ(engine::Time::targetFrameRate, 60);
    engine::Input::SetKeyState(engine::KeyCode::S, true);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 20.0f);
    // Taken after the frame that noticed the key, so the next frame runs wholly at the new scale:
    // 0.1 s * 20 = 2 s of game time.
    const float before = engine::Time::time;
    Frames(1, 0.1f);
    EXPECT_NEAR(engine::Time::time - before, 2.0f, 1e-4);
    engine::Input::SetKeyState(engine::KeyCode::S, false);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(FrameTest, SpaceAsksForAPause) {
    GameObject::Create("game")->AddComponent<GameManager>();
    const int before = engine::Debug::breakRequests;
    engine::Input::SetKeyState(engine::KeyCode::Space, true);
    // The key stays down for both frames but only one request is expected: the press counts, not
    // the holding.
    Frames(2);
    EXPECT_EQ(engine::Debug::breakRequests, before + 1);
}

TEST_F(FrameTest, TreatmentsFollowIllnesses) {
    EXPECT_EQ(TreatmentFor(Illness::Basic), "BasicTreatment");
    EXPECT_EQ(TreatmentFor(Illness::NoArm), "PillTreatment");
    EXPECT_EQ(TreatmentFor(Illness::NoLeg), "ShotTreatment");
    EXPECT_EQ(TreatmentFor(Illness::Electrocuted), "ElectricOutletTreatment");
    EXPECT_EQ(TreatmentFor(Illness::Pregnant), "CheerTreatment");
    // The constant named for the illness carries the text of the cheering treatment, so the two
    // names must not be taken for different treatments.
    EXPECT_STREQ(Treatment::PregnantTreatment, "CheerTreatment");
}

// ---- pools ----

class PoolTest : public FrameTest {
protected:
    // Builds one pool of `amount` copies. The strings "templ" and "parent" in the fields are
    // resolved through the reference map passed with them. The holder is attached last because the
    // copies are made when the manager enters the world.
    PoolManager* MakePool(int amount) {
        templ = GameObject::CreateDetached("Money");
        parent = GameObject::Create("PoolParent");
        // Away from the origin, so a test can tell whether a lent object kept its world position
        // when it left the parent.
        parent->transform()->SetPosition({0, -5, 0});
        GameObject* holder = GameObject::CreateDetached("Pools");
        auto* pool = holder->AddComponent<PoolManager>();
        engine::ApplyFields(*pool, {{"_poolsToCreate", {{{"Object", "templ"}, {"Amount", amount}}}}, {"_poolParent", "parent"}},
                            {{"templ", templ}, {"parent", parent}});
        World::Get().Attach(holder);
        return pool;
    }
    GameObject* templ = nullptr;
    GameObject* parent = nullptr;
};

TEST_F(PoolTest, PreCreatesInactiveCopiesUnderTheParent) {
    auto* pool = MakePool(3);
    ASSERT_EQ(pool->pools().size(), 1u);
    // The fields give no id; the pool answers to the name of its template object.
    EXPECT_EQ(pool->pools()[0].PoolID, "Money");
    EXPECT_EQ(pool->pools()[0].Objects.size(), 3u);
    EXPECT_EQ(parent->transform()->childCount(), 3);
    for (auto& o : pool->pools()[0].Objects) EXPECT_FALSE(o->activeSelf());
}

TEST_F(PoolTest, LendsTheEarliestFreeObjectAtTheRootAndActive) {
    auto* pool = MakePool(2);
    GameObject* a = pool->GetObject(PoolID::Money);
    GameObject* b = pool->GetObject(PoolID::Money);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_NEAR(a->transform()->position().y, -5.0f, 1e-5) << "lent where the pool parent put it";
    pool->ReturnObject(a);
    // Object b is still out, so the returned one is the only free copy and has to come back before
    // the pool grows.
    EXPECT_EQ(pool->GetObject(PoolID::Money), a);
}

TEST_F(PoolTest, EmptyPoolGrowsByOneAndKeepsTheNewObject) {
    auto* pool = MakePool(0);
    GameObject* grown = pool->GetObject(PoolID::Money);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(grown->activeInHierarchy());
    // The grown object belongs to the pool from now on. The size is still 1 after the return and
    // the second loan, which shows that it was reused and not made anew.
    EXPECT_EQ(pool->pools()[0].Objects.size(), 1u);
    grown->transform()->SetPosition({3, 0, 4});
    pool->ReturnObject(grown);
    EXPECT_EQ(grown->transform()->parent(), parent->transform());
    EXPECT_NEAR(grown->transform()->position().x, 3.0f, 1e-5) << "keeps the world position it was returned at";
    GameObject* again = pool->GetObject(PoolID::Money);
    EXPECT_EQ(again, grown);
    EXPECT_NEAR(again->transform()->position().z, 4.0f, 1e-5);
    EXPECT_EQ(pool->pools()[0].Objects.size(), 1u);
}

TEST_F(PoolTest, ObjectFromNoPoolIsParkedButNeverLent) {
    auto* pool = MakePool(1);
    GameObject* stranger = GameObject::Create("Stranger");
    pool->ReturnObject(stranger);
    EXPECT_FALSE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), parent->transform());
    GameObject* first = pool->GetObject(PoolID::Money);
    // The single copy is already lent, so this call makes the pool grow. The parked stranger is
    // inactive under the same parent, yet must not be picked in place of a new copy.
    GameObject* second = pool->GetObject(PoolID::Money);
    EXPECT_NE(first, stranger);
    EXPECT_NE(second, stranger);
}

TEST_F(PoolTest, UnknownPoolIdIsLoggedAndAnswersNull) {
    auto* pool = MakePool(1);
    engine::LogCapture log;
    EXPECT_EQ(pool->GetObject("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no pool has the id 'Nothing'"));
}

TEST_F(PoolTest, ObjectDeactivatedByItsUserCountsAsFree) {
    auto* pool = MakePool(1);
    GameObject* a = pool->GetObject(PoolID::Money);
    a->SetActive(false);
    // Nothing was returned here. Being inactive is what makes an object free; if the pool kept a
    // separate list of loans, it would grow and answer another object.
    EXPECT_EQ(pool->GetObject(PoolID::Money), a);
}

}  // namespace
}  // namespace game
