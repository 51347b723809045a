/*
 * Runs ObjectPool on real engine components: items are cloned from a template under a parent,
 * handed out, given back and destroyed. Bullet writes each pool hook it receives into a journal,
 * so tests can compare the order of events. The fixture starts from a fresh runtime and an empty
 * journal. Tests that destroy objects run a frame before they expect a StableRef to be empty or
 * generation to fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "util/pool/ObjectPool.h"

namespace {

using ::testing::ElementsAre;
using util::ObjectPool;
using util::StableRef;

// The list is a function-local static because clones made by the pool have no link to the fixture.
// It outlives each test, so SetUp has to clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Bullet : public engine::Component, public util::IPoolObject {
    ENGINE_TYPE(Bullet)
public:
    int damage = 1;
    void Fields(engine::FieldVisitor& v) override { v("damage", damage); }

    // The pool stores itself here through SetOwnPool; Expire later uses the pointer to give the
    // item back.
    util::IPoolBase* OwnPool() const override { return pool_; }
    void SetOwnPool(util::IPoolBase* pool) override { pool_ = pool; }
    void OnGenerate() override { Journal().push_back("OnGenerate"); }
    void OnGet() override { Journal().push_back("OnGet"); }
    void OnReturn() override { Journal().push_back("OnReturn"); }
    void OnTerminate() override { Journal().push_back("OnTerminate"); }

    // An item giving itself back without knowing the pool's item type.
    void Expire() { OwnPool()->Return(this); }

private:
    // Not owned; the bullet only refers to the pool.
    util::IPoolBase* pool_ = nullptr;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The reset comes first, so that the parent and the template are made in the fresh runtime.
    void SetUp() override {
        engine::ResetRuntime();
        engine::TypeRegistry::Get().Add<Bullet>();
        Journal().clear();
        parent = engine::GameObject::Create("Pool");
        engine::GameObject* templateObject = engine::GameObject::Create("Bullet");
        bullet = templateObject->AddComponent<Bullet>();
        // Differs from the default 1, so a clone of the template can be told from a newly made
        // Bullet.
        bullet->damage = 7;
    }
    void TearDown() override { engine::ResetRuntime(); }
    void Frame() { engine::FrameLoop::Get().Step(0.02f); }

    engine::GameObject* parent = nullptr;
    Bullet* bullet = nullptr;
};

TEST_F(ObjectPoolTest, PreparedItemsAreInactiveChildrenNamedLikeTheTemplate) {
    ObjectPool<Bullet> pool(bullet, parent->transform(), 3);
    ASSERT_EQ(pool.InactiveCount(), 3);
    for (const StableRef<Bullet>& item : pool.GetInactives()) {
        ASSERT_TRUE(item);
        // The template serves only as a pattern and is not itself an item of the pool.
        EXPECT_NE(item.get(), bullet);
        EXPECT_EQ(item->gameObject()->name, "Bullet");
        EXPECT_FALSE(item->gameObject()->activeSelf());
        EXPECT_EQ(item->transform()->parent(), parent->transform());
        EXPECT_EQ(item->damage, 7);  // a clone of the template
        EXPECT_EQ(item->OwnPool(), &pool);
    }
    // Each item goes through both hooks before the next one is made.
    EXPECT_THAT(Journal(), ElementsAre("OnGenerate", "OnReturn", "OnGenerate", "OnReturn", "OnGenerate", "OnReturn"));
}

TEST_F(ObjectPoolTest, TheCallerActivatesAndTheReturnDeactivates) {
    ObjectPool<Bullet> pool(bullet, parent->transform(), 1);
    StableRef<Bullet> item = pool.Get();
    ASSERT_TRUE(item);
    // Get leaves the object inactive, so the caller can set it up before it switches it on.
    EXPECT_FALSE(item->gameObject()->activeSelf());
    item->gameObject()->SetActive(true);
    pool.Return(item);
    EXPECT_FALSE(item->gameObject()->activeSelf());

    // With the flag off, Return only moves the item and the object stays active. This return also
    // goes through Expire, which hands the untyped pool a plain pointer.
    pool.InactiveObject = false;
    item = pool.Get();
    item->gameObject()->SetActive(true);
    item->Expire();
    EXPECT_EQ(pool.InactiveCount(), 1);
    EXPECT_TRUE(item->gameObject()->activeSelf());
}

TEST_F(ObjectPoolTest, TheInitializerRunsOncePerItemBeforeTheGenerationHooks) {
    // The initializer sees the finished clone, so its 99 replaces the 7 copied from the template,
    // and it is called before OnGenerate so that the hook finds the item ready.
    ObjectPool<Bullet> pool(
        bullet, parent->transform(),
        [](Bullet* b) {
            Journal().push_back("init");
            b->damage = 99;
        },
        2);
    EXPECT_THAT(Journal(), ElementsAre("init", "OnGenerate", "OnReturn", "init", "OnGenerate", "OnReturn"));
    EXPECT_EQ(pool.Get()->damage, 99);
}

TEST_F(ObjectPoolTest, AGivenGeneratorIsUsedAndThePoolStillDestroysItems) {
    int calls = 0;
    // This generator ignores the template it is given and makes a new object; capacity 1 calls it
    // once during construction.
    ObjectPool<Bullet> pool(
        bullet,
        [&calls](StableRef<Bullet>) -> StableRef<Bullet> {
            ++calls;
            return engine::GameObject::Create("made")->AddComponent<Bullet>();
        },
        1);
    EXPECT_EQ(calls, 1);
    StableRef<Bullet> item = pool.Get();
    engine::GameObject* object = item->gameObject();
    EXPECT_FALSE(object->activeSelf());  // returned once by Prepare, so deactivated
    pool.Terminate(item);
    // The object stops being alive at once; the reference is checked only after a frame.
    EXPECT_FALSE(object->IsAlive());
    Frame();
    EXPECT_FALSE(item);
}

TEST_F(ObjectPoolTest, AnItemDestroyedBehindThePoolsBackStaysAnItemUntilTerminated) {
    ObjectPool<Bullet> pool(bullet, parent->transform(), 1);
    StableRef<Bullet> item = pool.Get();
    engine::Object::Destroy(item->gameObject());
    Frame();
    EXPECT_FALSE(item);
    // Membership does not depend on the object being alive: the reference tests false but is still
    // found, so the caller can still return and terminate it and the counts stay right.
    EXPECT_TRUE(pool.Contains(item));
    Journal().clear();
    pool.Return(item);  // no hooks reach a destroyed item
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(pool.InactiveCount(), 1);
    pool.Terminate(item);
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPoolTest, ADestroyedTemplateMakesGenerationFailWithALoggedError) {
    // Capacity 0 makes nothing in advance, so the Get below has to clone after the template is
    // gone. The failure is logged and answered with an empty reference, not thrown.
    ObjectPool<Bullet> pool(bullet, parent->transform(), 0);
    engine::Object::Destroy(bullet->gameObject());
    Frame();
    engine::LogCapture log;
    EXPECT_FALSE(pool.Get());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "ObjectPool : the template is missing or has been destroyed"));
}

TEST_F(ObjectPoolTest, ADestroyedParentMakesGenerationFailRatherThanCloneAtTheRoot) {
    ObjectPool<Bullet> pool(bullet, parent->transform(), 0);
    engine::Object::Destroy(parent);
    Frame();
    engine::LogCapture log;
    EXPECT_FALSE(pool.Get());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "ObjectPool : the parent for new items has been destroyed"));
}

TEST_F(ObjectPoolTest, DestroyingThePoolDestroysItsLiveItems) {
    // Plain object pointers are collected because the pool and its references are gone when the
    // objects are checked; the inner block is there to end the pool's life.
    std::vector<engine::GameObject*> objects;
    {
        ObjectPool<Bullet> pool(bullet, parent->transform(), 2);
        for (const auto& item : pool.GetInactives()) objects.push_back(item->gameObject());
    }
    for (engine::GameObject* object : objects) EXPECT_FALSE(object->IsAlive());
    EXPECT_TRUE(bullet->IsAlive());
}

}  // namespace
