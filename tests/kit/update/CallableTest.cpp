/*
 * Checks how callables get their identity and how KId turns that identity, an object or a text
 * into a key for hashed containers. A callable made from an object and a member function equals
 * another made from the same two, while a lambda gets a new identity on each wrapping and shares
 * it only with copies. Callables and keys bound to engine objects notice when these are destroyed,
 * so those tests reset the engine runtime before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "kit/update/Callable.h"
#include "kit/update/KId.h"

namespace kit::test {

// Outside the anonymous namespace so its functions are exported symbols that descriptions can name.
struct CallableDoor {
    int opened = 0;
    void Open() { ++opened; }
    void Close() { --opened; }
    // Adds 10 where Open adds 1, so a sum of 11 shows one call of each.
    virtual void Slam() { opened += 10; }
    virtual ~CallableDoor() = default;
};

namespace {
using Door = CallableDoor;

struct Ticker : engine::Component {
    ENGINE_TYPE(Ticker)
public:
    int ticks = 0;
    void Tick() { ++ticks; }
};

int freeCalls = 0;
void FreeTick() { ++freeCalls; }

TEST(CallableTest, SameFunctionOnSameObjectIsTheSameCallable) {
    Door a, b;
    const Callable<void()> open(&a, &Door::Open);
    EXPECT_EQ(open, Callable<void()>(&a, &Door::Open));
    EXPECT_NE(open, Callable<void()>(&b, &Door::Open));
    EXPECT_NE(open, Callable<void()>(&a, &Door::Close));
    EXPECT_EQ(Callable<void()>(&FreeTick), Callable<void()>(&FreeTick));
    EXPECT_NE(Callable<void()>(&FreeTick), open);
    // Equal callables must hash alike, or a hashed container would miss an equal key.
    EXPECT_EQ(open.id().Hash(), Callable<void()>(&a, &Door::Open).id().Hash());
}

TEST(CallableTest, LambdasHaveTheirOwnIdentitySharedByCopies) {
    int calls = 0;
    auto body = [&calls] { ++calls; };
    const Callable<void()> first(body);
    const Callable<void()> copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, Callable<void()>(body));
    copy();
    first();
    EXPECT_EQ(calls, 2);
}

TEST(CallableTest, CallsMembersVirtualsFreeFunctionsAndReturnsValues) {
    Door door;
    Callable<void()>(&door, &Door::Open)();
    Callable<void()>(&door, &Door::Slam)();
    EXPECT_EQ(door.opened, 11);
    freeCalls = 0;
    (Callable<void()>(&FreeTick))();
    EXPECT_EQ(freeCalls, 1);
    const Callable<int(int, int)> add = [](int x, int y) { return x + y; };
    EXPECT_EQ(add(2, 3), 5);
}

TEST(CallableTest, EmptyCallablesAreFalseAndThrowWhenCalled) {
    EXPECT_FALSE(Callable<void()>());
    EXPECT_FALSE(Callable<void()>(nullptr));
    EXPECT_FALSE(Callable<void()>(std::function<void()>()));
    // A null object with a valid member function counts as empty too, so the bool test catches it
    // before a call.
    EXPECT_FALSE(Callable<void()>(static_cast<Door*>(nullptr), &Door::Open));
    EXPECT_THROW(Callable<void()>()(), std::bad_function_call);
}

TEST(CallableTest, DescribesTargetTypeAndFunctionName) {
    Door door;
    EXPECT_EQ(Callable<void()>(&door, &Door::Open).Describe(), "kit::test::CallableDoor.Open()");
    EXPECT_EQ(Callable<void()>(&door, &Door::Slam).Describe(), "kit::test::CallableDoor.Slam()");
}

TEST(CallableTest, ACallableBoundToADestroyedObjectThrowsInsteadOfCallingIt) {
    engine::ResetRuntime();
    auto* ticker = engine::GameObject::Create("T")->AddComponent<Ticker>();
    const Callable<void()> tick(ticker, &Ticker::Tick);
    tick();
    EXPECT_EQ(ticker->ticks, 1);
    // From here on the checks go through the callable and leave `ticker` alone, because its object
    // is destroyed.
    engine::Object::Destroy(ticker->gameObject());
    EXPECT_FALSE(tick.TargetAlive());
    EXPECT_THROW(tick(), MissingTargetError);
    engine::ResetRuntime();
}

TEST(KIdTest, KeysCompareByCallableObjectOrText) {
    Door door;
    std::unordered_set<KId, KIdHash> keys;
    keys.insert(KId(Callable<void()>(&door, &Door::Open)));
    keys.insert(KId(&door));
    keys.insert(KId("save"));
    // The callable bound to the door and the door itself are different keys, though both start
    // from one object.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.count(KId(Callable<void()>(&door, &Door::Open))), 1u);
    // Text keys compare by content, so a literal and a std::string match.
    EXPECT_EQ(keys.count(KId(std::string("save"))), 1u);
    EXPECT_EQ(keys.count(KId(&door)), 1u);
    EXPECT_EQ(keys.count(KId("load")), 0u);
    EXPECT_TRUE(KId().empty());
    EXPECT_EQ(KId("save").ToString(), "save");
}

TEST(KIdTest, EngineObjectsAreKeyedByHandleAndPrintTheirName) {
    engine::ResetRuntime();
    engine::GameObject* star = engine::GameObject::Create("Star");
    const KId key(star);
    EXPECT_EQ(key, KId(star));
    EXPECT_EQ(key.ToString(), "Star");
    engine::Object::Destroy(star);
    // The key outlives the object and can still be printed after Destroy, when it answers a fixed
    // text in place of the name.
    EXPECT_EQ(key.ToString(), "(destroyed object)");
    engine::ResetRuntime();
}

}  // namespace
}  // namespace kit::test
