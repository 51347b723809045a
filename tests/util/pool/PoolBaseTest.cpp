/*
 * Checks PoolBase without the engine, using plain items whose hooks only write to a journal.
 * Factory supplies the generator and terminator and keeps each item alive, so tests can inspect
 * one after the pool has terminated it. TestPool adds the pool's own hooks to the same journal,
 * which makes the order of pool hook, item hook and terminator visible in one list. Flags on Item
 * and Factory make a chosen step throw or answer null, and the tests then check which store the
 * item is in, the counts and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/CaseNames.h"
#include "util/pool/PoolBase.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using util::IPoolBase;
using util::IPoolObject;
using util::PoolBase;

// What happened, in order: "pool:Generate 1", "1:Generate", ... and "terminator 1".
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// Each hook writes its line before it throws, so the journal shows the attempt even when the hook
// fails.
struct Item : IPoolObject {
    Item(int id_, Journal& journal_) : id(id_), journal(journal_) {}
    int id;
    Journal& journal;
    // Set by the pool when it takes the item in, and expected to be null again once the item is
    // terminated.
    IPoolBase* pool = nullptr;
    bool throwOnGenerate = false;
    bool throwOnTerminate = false;
    bool throwOnGet = false;
    bool throwOnReturn = false;

    IPoolBase* OwnPool() const override { return pool; }
    void SetOwnPool(IPoolBase* p) override { pool = p; }
    void OnGenerate() override {
        Log("Generate");
        if (throwOnGenerate) throw std::runtime_error("item generate failed");
    }
    void OnGet() override {
        Log("Get");
        if (throwOnGet) throw std::runtime_error("item get failed");
    }
    void OnReturn() override {
        Log("Return");
        if (throwOnReturn) throw std::runtime_error("item return failed");
    }
    void OnTerminate() override {
        Log("Terminate");
        if (throwOnTerminate) throw std::runtime_error("item terminate failed");
    }
    void Log(const char* what) { journal.Add(std::to_string(id) + ":" + what); }
};

// Makes numbered items and keeps every one alive until the test ends, so that a test can look at
// an item after the pool terminated it; counts what the terminator was given.
struct Factory {
    // Declared before the items that refer to it, so it is destroyed after them.
    Journal journal;
    // The pool holds raw pointers, so items live behind unique_ptr: the vector may move its
    // elements while the items stay where they are.
    std::vector<std::unique_ptr<Item>> made;
    // A multiset, so that an item terminated twice appears twice and fails the comparison.
    std::multiset<int> terminated;
    // Counts up from 1 and is raised only when an item is made, so item n sits at index n - 1,
    // which ById relies on.
    int nextId = 1;
    // Makes the generator answer null without throwing, which the pool treats differently from an
    // error.
    bool answerAbsent = false;
    bool throwInGenerator = false;
    bool throwInTerminator = false;
    // Runs on a new item before the pool sees it, the only moment to set a flag that has to act in
    // OnGenerate.
    std::function<void(Item&)> prepareItem;

    // The lambda keeps a pointer to this Factory, which therefore must stay in place and outlive
    // the pool.
    PoolBase<Item*>::Generator Generator() {
        return [this](Item*) -> Item* {
            if (throwInGenerator) throw std::runtime_error("generator failed");
            if (answerAbsent) return nullptr;
            made.push_back(std::make_unique<Item>(nextId++, journal));
            if (prepareItem) prepareItem(*made.back());
            return made.back().get();
        };
    }
    // Records the item before it throws, so a failing terminator still counts as called. It does
    // not delete the item; made still owns it.
    PoolBase<Item*>::Terminator Terminator() {
        return [this](Item* item) {
            journal.Add("terminator " + std::to_string(item->id));
            terminated.insert(item->id);
            if (throwInTerminator) throw std::runtime_error("terminator failed");
        };
    }
    Item* ById(int id) { return made.at(static_cast<size_t>(id - 1)).get(); }
};

class TestPool final : public PoolBase<Item*> {
public:
    TestPool(Factory& factory, int capacity, Journal* hooks = nullptr)
        : PoolBase(nullptr, factory.Generator(), factory.Terminator(), capacity),
          hooks_(hooks ? hooks : &factory.journal) {
        // Called here and not by the base constructor, because virtual calls made during base
        // construction would not reach the hooks of this class, and hooks_ would not be set yet.
        // Construction with a capacity prepares items and runs those hooks.
        FinishConstruction();
    }
    using PoolBase::GetOptimalCapacity;
    using PoolBase::InactiveStorage;
    using PoolBase::IsTrueNull;
    std::function<void(Item*)> onReturn;

protected:
    void OnGenerate(Item* const& item) override { hooks_->Add("pool:Generate " + std::to_string(item->id)); }
    void OnGet(Item* const& item) override { hooks_->Add("pool:Get " + std::to_string(item->id)); }
    void OnReturn(Item* const& item) override {
        hooks_->Add("pool:Return " + std::to_string(item->id));
        if (onReturn) onReturn(item);
    }
    void OnTerminate(Item* const& item) override { hooks_->Add("pool:Terminate " + std::to_string(item->id)); }

private:
    Journal* hooks_;
};

class PoolBaseTest : public ::testing::Test {
protected:
    // As a member of the fixture it outlives a pool declared in a test body, whose destruction
    // still calls the terminator.
    Factory factory;
    std::vector<std::string>& journal() { return factory.journal.lines; }
};

// ---- capacity rule ----

struct OptimalCase {
    int count;
    int expected;
};
class OptimalCapacityTest : public ::testing::TestWithParam<OptimalCase> {};

TEST_P(OptimalCapacityTest, FollowsThePowerOfTwoRule) {
    EXPECT_EQ(TestPool::GetOptimalCapacity(GetParam().count), GetParam().expected);
}
// The answer is the smallest power of two that is not below the count, and at least 4: 5 gives 8
// and 9 gives 16. Above 2^30 the next power, 2^31, does not fit an int, so the answer is the limit
// 2147483591, even for a count above it.
INSTANTIATE_TEST_SUITE_P(Table, OptimalCapacityTest,
                         ::testing::Values(OptimalCase{-5, 4}, OptimalCase{0, 4}, OptimalCase{1, 4}, OptimalCase{3, 4},
                                           OptimalCase{4, 4}, OptimalCase{5, 8}, OptimalCase{8, 8}, OptimalCase{9, 16},
                                           OptimalCase{1000, 1024}, OptimalCase{1073741824, 1073741824},
                                           OptimalCase{1073741825, 2147483591}, OptimalCase{2147483591, 2147483591},
                                           OptimalCase{2147483647, 2147483591}),
                         [](const auto& info) {
                             return tests::Spelled(info.param.count) + "_to_" + tests::Spelled(info.param.expected);
                         });

// ---- construction ----

TEST_F(PoolBaseTest, MissingGeneratorOrTerminatorIsRefusedGeneratorFirst) {
    // The smallest pool that can be built: it overrides no hook, so only the checks during
    // construction matter.
    struct Bare final : PoolBase<Item*> {
        Bare(Generator g, Terminator t, int capacity) : PoolBase(nullptr, std::move(g), std::move(t), capacity) {
            FinishConstruction();
        }
    };
    // EXPECT_THROW checks only the type, so the error is caught by hand to compare its text; FAIL
    // covers the case that nothing is thrown.
    try {
        // Both are missing, and the message names the generator, which shows the order of the
        // checks.
        Bare(nullptr, nullptr, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PoolBase : generator is null");
    }
    try {
        Bare(factory.Generator(), nullptr, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PoolBase : terminator is null");
    }
    try {
        Bare(factory.Generator(), factory.Terminator(), -1);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("capacity"));
    }
    // The bad arguments were refused before an item was generated.
    EXPECT_TRUE(factory.made.empty());
}

TEST_F(PoolBaseTest, CapacityNHoldsNInactiveItemsThatSawGenerateThenReturn) {
    TestPool pool(factory, 2);
    EXPECT_EQ(pool.Capacity(), 2);
    EXPECT_EQ(pool.InactiveCount(), 2);
    EXPECT_EQ(pool.ActiveCount(), 0);
    // An item is generated and put away before the next is begun, and each time the pool's hook
    // comes before the item's.
    EXPECT_THAT(journal(), ElementsAre("pool:Generate 1", "1:Generate", "pool:Return 1", "1:Return",  //
                                       "pool:Generate 2", "2:Generate", "pool:Return 2", "2:Return"));
    EXPECT_EQ(factory.ById(1)->pool, &pool);
}

TEST_F(PoolBaseTest, CapacityZeroHoldsNothingAndEachGetGrowsByOne) {
    TestPool pool(factory, 0);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(journal().empty());
    // No item is inactive and no slot is free, so the capacity grows from 0 to 1 before an item is
    // made.
    Item* first = pool.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Capacity(), 1);
    // An item made by Get sees no Return before its first Get.
    EXPECT_THAT(journal(), ElementsAre("pool:Generate 1", "1:Generate", "pool:Get 1", "1:Get"));
    ASSERT_NE(pool.Get(), nullptr);
    EXPECT_EQ(pool.Capacity(), 2);
    EXPECT_EQ(pool.ActiveCount(), 2);
    EXPECT_EQ(pool.AvailableCount(), 0);
    EXPECT_EQ(pool.EmptyCount(), 0);
}

TEST_F(PoolBaseTest, CapacityAboveLimitEndsEmptyAfterTwoInformationLines) {
    // The capture has to exist before the pool, because the lines are logged during construction.
    engine::LogCapture log;
    TestPool pool(factory, 2147483600);
    // The capacity asked for is nine above the limit. It is refused and not lowered to the limit,
    // so the pool stays at 0.
    EXPECT_EQ(pool.Capacity(), 0);
    EXPECT_EQ(pool.Count(), 0);
    ASSERT_EQ(log.Count(engine::LogType::Log), 2u);
    EXPECT_EQ(log.entries()[0].condition, "Resize : capacity greater than Limit(2147483600/2147483591)");
    EXPECT_TRUE(factory.made.empty());
}

// ---- Get and Return ----

TEST_F(PoolBaseTest, GetWithoutGrowthOnAFullPoolAnswersAbsent) {
    TestPool pool(factory, 1);
    // Takes the one prepared item, so the next call finds nothing inactive and no room to
    // generate.
    ASSERT_NE(pool.Get(false), nullptr);
    journal().clear();
    EXPECT_EQ(pool.Get(false), nullptr);
    EXPECT_EQ(pool.Capacity(), 1);
    EXPECT_EQ(factory.made.size(), 1u);
    EXPECT_TRUE(journal().empty());
}

TEST_F(PoolBaseTest, ReuseIsLastInFirstOut) {
    TestPool pool(factory, 0);
    Item* a = pool.Get();
    Item* b = pool.Get();
    pool.Return(a);
    pool.Return(b);
    // b came back last and so goes out first; the factory's count of two proves that both were
    // reused.
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(factory.made.size(), 2u);
}

TEST_F(PoolBaseTest, AbsentGenerationStillGrowsTheCapacity) {
    TestPool pool(factory, 0);
    factory.answerAbsent = true;
    engine::LogCapture log;
    // The capacity grows before the generator runs, so a null answer leaves a free slot behind: 0
    // becomes 1 here, and Prepare(3) adds its whole count to make 4. A null answer is not an error
    // and logs nothing.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Capacity(), 1);
    pool.Prepare(3);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.Capacity(), 4);  // grown by the whole count
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(PoolBaseTest, ReturnIgnoresInactiveForeignAbsentAndDoubleReturns) {
    TestPool pool(factory, 1);
    Item* inactive = factory.ById(1);
    // Shares the factory's journal, so a hook wrongly raised on it would show up; its id lies
    // outside the factory's numbers.
    Item foreign(99, factory.journal);
    journal().clear();
    pool.Return(inactive);
    pool.Return(&foreign);
    pool.Return(nullptr);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(pool.InactiveCount(), 1);

    Item* item = pool.Get();
    journal().clear();
    pool.Return(item);
    // Must be ignored: stored twice, the item could later be handed to two callers.
    pool.Return(item);
    EXPECT_THAT(journal(), ElementsAre("pool:Return 1", "1:Return"));
    EXPECT_EQ(pool.InactiveCount(), 1);
}

TEST_F(PoolBaseTest, ErrorsInGetAndReturnHooksReachTheCaller) {
    TestPool pool(factory, 1);
    Item* item = factory.ById(1);
    item->throwOnGet = true;
    // The item moves to the actives before its hook runs, so when the hook throws the caller gets
    // no item while the pool counts it as out.
    EXPECT_THROW(pool.Get(), std::runtime_error);
    EXPECT_EQ(pool.ActiveCount(), 1);  // already handed out when the hook failed
    item->throwOnGet = false;
    item->throwOnReturn = true;
    // The return hook runs between leaving the actives and joining the inactives, so after a throw
    // the item is in neither store.
    EXPECT_THROW(pool.Return(item), std::runtime_error);
    EXPECT_EQ(pool.ActiveCount(), 0);  // left the actives, not yet among the inactives
    EXPECT_EQ(pool.InactiveCount(), 0);
}

TEST_F(PoolBaseTest, ReturnAllReturnsEveryActiveItem) {
    TestPool pool(factory, 0);
    Item* a = pool.Get();
    Item* b = pool.Get();
    journal().clear();
    pool.ReturnAll();
    EXPECT_EQ(pool.ActiveCount(), 0);
    // Compared without order, because this test does not fix which active item is returned first.
    EXPECT_THAT(pool.CloneInactives(), UnorderedElementsAre(a, b));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "1:Return"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "2:Return"), 1);
}

TEST_F(PoolBaseTest, AFailingReturnAllLeavesBothStoresAsTheyWere) {
    TestPool pool(factory, 0);
    pool.Get();
    pool.Get();
    // Both items throw, so the result does not depend on which one comes first. Unlike a single
    // Return, the failed item is still counted as active afterwards.
    factory.ById(1)->throwOnReturn = true;
    factory.ById(2)->throwOnReturn = true;
    EXPECT_THROW(pool.ReturnAll(), std::runtime_error);
    EXPECT_EQ(pool.ActiveCount(), 2);
    EXPECT_EQ(pool.InactiveCount(), 0);
}

// ---- generation failures ----

TEST_F(PoolBaseTest, AGeneratorErrorIsLoggedAndTheAttemptFails) {
    TestPool pool(factory, 0);
    factory.throwInGenerator = true;
    engine::LogCapture log;
    // The error is caught and logged and the caller gets null; with no item made, there is nothing
    // for the terminator to clean up.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "generator failed"));
    EXPECT_TRUE(factory.terminated.empty());
}

TEST_F(PoolBaseTest, AGenerateHookErrorTerminatesTheHalfMadeItem) {
    // Set before the pool is built, since its constructor already generates the three items.
    factory.prepareItem = [](Item& item) { item.throwOnGenerate = item.id == 2; };
    engine::LogCapture log;
    TestPool pool(factory, 3);
    EXPECT_EQ(pool.InactiveCount(), 2);  // Prepare made fewer items
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "item generate failed"));
    // An item that fails in its generate hook still goes to the terminator, exactly once, and
    // loses its pool pointer. Preparation then goes on, which is why item 3 exists.
    EXPECT_THAT(factory.terminated, ElementsAre(2));
    EXPECT_EQ(factory.ById(2)->pool, nullptr);
    EXPECT_THAT(pool.CloneInactives(), ElementsAre(factory.ById(1), factory.ById(3)));
}

// ---- Terminate ----

TEST_F(PoolBaseTest, TerminatingAnInactiveItemRaisesOnlyTheTerminateEvent) {
    TestPool pool(factory, 1);
    Item* item = factory.ById(1);
    journal().clear();
    pool.Terminate(item);
    // The item was already returned when it was prepared, so no second Return is raised. The
    // terminator comes last, after both hooks have seen the item.
    EXPECT_THAT(journal(), ElementsAre("pool:Terminate 1", "1:Terminate", "terminator 1"));
    EXPECT_EQ(item->pool, nullptr);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.Capacity(), 1);
    // Terminating frees the slot but keeps the capacity: 1 minus 0 items leaves one empty place.
    EXPECT_EQ(pool.EmptyCount(), 1);
}

TEST_F(PoolBaseTest, TerminatingAnActiveItemReturnsItFirst) {
    TestPool pool(factory, 0);
    Item* item = pool.Get();
    journal().clear();
    pool.Terminate(item);
    // Return hooks come first, so an item has gone through the same steps before its end whether
    // it was in use or not.
    EXPECT_THAT(journal(), ElementsAre("pool:Return 1", "1:Return", "pool:Terminate 1", "1:Terminate", "terminator 1"));
    EXPECT_FALSE(pool.Contains(item));
}

TEST_F(PoolBaseTest, TerminatingAForeignItemDoesNothing) {
    TestPool pool(factory, 1);
    Item foreign(99, factory.journal);
    journal().clear();
    pool.Terminate(&foreign);
    pool.Terminate(nullptr);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(pool.Count(), 1);
}

TEST_F(PoolBaseTest, TerminateHookErrorsAreLoggedAndTheTerminatorStillRuns) {
    TestPool pool(factory, 1);
    Item* item = factory.ById(1);
    // Both steps fail, and each error is logged by itself: the first does not keep the terminator
    // from running, and neither reaches the caller.
    item->throwOnTerminate = true;
    factory.throwInTerminator = true;
    engine::LogCapture log;
    pool.Terminate(item);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "item terminate failed"));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "terminator failed"));
    EXPECT_THAT(factory.terminated, ElementsAre(1));
    EXPECT_EQ(item->pool, nullptr);  // never left pointing at the pool
    EXPECT_EQ(pool.Count(), 0);
}

// ---- Resize and Clear ----

TEST_F(PoolBaseTest, ResizeBelowActiveCountOrToTheSameValueChangesNothing) {
    TestPool pool(factory, 0);
    pool.Get();
    pool.Get();
    // Two items are out, and the pool cannot take them back on its own, so the request is dropped
    // without an error.
    pool.Resize(1);
    EXPECT_EQ(pool.Capacity(), 2);
    journal().clear();
    pool.Resize(2);
    EXPECT_TRUE(journal().empty());
}

TEST_F(PoolBaseTest, ShrinkingTerminatesTheLastInactiveItemsInListOrder) {
    TestPool pool(factory, 10);
    // The ten items were prepared as 1 to 10 and the last goes out first, which leaves 1 to 7
    // inactive.
    for (int i = 0; i < 3; ++i) pool.Get();  // 10, 9, 8 go out
    journal().clear();
    // Five places less three active items leave room for two inactive ones. Items 1 and 2 stay,
    // and the rest of the list is terminated from its front, 3 to 7, not from the end.
    pool.Resize(5);
    EXPECT_EQ(pool.Capacity(), 5);
    EXPECT_EQ(pool.ActiveCount(), 3);
    EXPECT_EQ(pool.InactiveCount(), 2);
    EXPECT_THAT(pool.CloneInactives(), ElementsAre(factory.ById(1), factory.ById(2)));
    std::vector<std::string> terminators;
    for (auto& line : journal())
        if (line.rfind("terminator", 0) == 0) terminators.push_back(line);
    EXPECT_THAT(terminators,
                ElementsAre("terminator 3", "terminator 4", "terminator 5", "terminator 6", "terminator 7"));
}

TEST_F(PoolBaseTest, ResizeRefusesNegativeAndAboveLimit) {
    TestPool pool(factory, 2);
    // A negative capacity is a caller's error and throws; one above the limit only logs a line and
    // leaves the capacity as it was.
    EXPECT_THROW(pool.Resize(-1), std::out_of_range);
    engine::LogCapture log;
    pool.Resize(2147483592);
    EXPECT_EQ(pool.Capacity(), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Resize : capacity greater than Limit(2147483592/2147483591)"));
}

TEST_F(PoolBaseTest, GrowthBeyondTheIntegerRangeIsRefusedLikeAnyGrowthAboveLimit) {
    TestPool pool(factory, 1);
    // Raises the capacity only; no items are made, so Count is still 1 below.
    pool.Resize(2000000000);
    engine::LogCapture log;
    // One item is held, so 2000000001 places would be needed. Growth adds the whole count, and
    // 4000000000 would wrap to -294967296 in 32 bits, so the sum has to be formed in a wider type
    // for the limit check to catch it.
    pool.Prepare(2000000000);  // one slot short: the growth would be 4 000 000 000
    EXPECT_EQ(pool.Capacity(), 2000000000);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Resize : capacity greater than Limit(4000000000/2147483591)"));
}

TEST_F(PoolBaseTest, PrepareIsAllOrNothingWithoutGrowthAndReservesAPowerOfTwo) {
    TestPool pool(factory, 0);
    pool.Resize(2);
    // Only two places are free and growth is not allowed, so not even two items are made.
    pool.Prepare(3, false);
    EXPECT_EQ(pool.Count(), 0);
    pool.Prepare(5);
    // Two free places are too few for five, so the whole count is added: 2 + 5 = 7. Storage
    // follows the power-of-two rule for the five items, which gives 8.
    EXPECT_EQ(pool.Capacity(), 7);
    EXPECT_EQ(pool.InactiveCount(), 5);
    EXPECT_EQ(pool.InactiveStorage(), 8u);
}

TEST_F(PoolBaseTest, ClearKeepsTheCapacityAndTrimsOnRequest) {
    TestPool pool(factory, 20);
    pool.Get();
    pool.Clear();
    EXPECT_EQ(pool.Capacity(), 20);
    EXPECT_EQ(pool.Count(), 0);
    // The item that was out is terminated along with the nineteen inside.
    EXPECT_EQ(factory.terminated.size(), 20u);
    EXPECT_GE(pool.InactiveStorage(), 20u);
    pool.Clear(true);
    // Trimming drops the storage to 4, the smallest answer of the capacity rule, and concerns only
    // memory, not the capacity.
    EXPECT_EQ(pool.InactiveStorage(), 4u);
}

TEST_F(PoolBaseTest, ClearReturnsActiveItemsBeforeTerminatingThem) {
    TestPool pool(factory, 0);
    pool.Get();
    journal().clear();
    pool.Clear();
    EXPECT_THAT(journal(), ElementsAre("pool:Return 1", "1:Return", "pool:Terminate 1", "1:Terminate", "terminator 1"));
}

TEST_F(PoolBaseTest, AFailingReturnHookDuringClearLeavesNoTerminatedItemInAStore) {
    TestPool pool(factory, 0);
    pool.Get();
    pool.Get();
    // Both items fail, so the test holds whichever is returned first.
    factory.ById(1)->throwOnReturn = true;
    factory.ById(2)->throwOnReturn = true;
    EXPECT_THROW(pool.Clear(), std::runtime_error);
    // An item still listed as active must not have been terminated already, or a caller could go
    // on using a finished item and the pool could terminate it again. How many stay active is left
    // open.
    for (Item* item : pool.CloneActives()) EXPECT_EQ(factory.terminated.count(item->id), 0u);
}

// ---- untyped access, walks, snapshots ----

TEST_F(PoolBaseTest, TheUntypedInterfaceConvertsOrIgnores) {
    TestPool pool(factory, 0);
    Item* item = pool.Get();
    IPoolBase& untyped = pool;
    EXPECT_TRUE(untyped.Contains(std::any(item)));
    // std::any matches only the exact type it holds, so a pointer to the interface is a case of
    // its own beside Item*, and it must lead to the same item.
    EXPECT_TRUE(untyped.Contains(std::any(static_cast<IPoolObject*>(item))));
    EXPECT_FALSE(untyped.Contains(std::any(std::string("item"))));
    EXPECT_FALSE(untyped.Contains(std::any(42)));
    // A value of a foreign type is ignored and does not throw, so the active item stays out.
    untyped.Return(std::any(7));
    EXPECT_EQ(pool.ActiveCount(), 1);
    // An item reaches its pool without knowing the pool's item type.
    item->OwnPool()->Return(std::any(static_cast<IPoolObject*>(item)));
    EXPECT_EQ(pool.InactiveCount(), 1);
    untyped.Terminate(std::any(item));
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolBaseTest, WalksFollowTheLiveStoresAndRefuseAChange) {
    TestPool pool(factory, 3);
    std::vector<Item*> walked;
    for (Item* item : pool.GetInactives()) walked.push_back(item);
    EXPECT_THAT(walked, ElementsAre(factory.ById(1), factory.ById(2), factory.ById(3)));
    // Holds a view and not a copy: the walk starts only at begin, after the Get below, and so
    // counts two items.
    auto inactives = pool.GetInactives();
    pool.Get();  // a walk started after the change sees the change
    EXPECT_EQ(std::distance(inactives.begin(), inactives.end()), 2);

    EXPECT_THROW(
        {
            for (Item* item : pool.GetInactives()) {
                (void)item;
                // Get and Return together leave the same items in the store, yet the walk must
                // still notice, so comparing sizes would not be enough.
                pool.Return(pool.Get());
            }
        },
        std::logic_error);
    // Only item 3 is active at this point, so the error has to come even when the change leaves
    // nothing more to visit.
    EXPECT_THROW(
        {
            for (Item* item : pool.GetActives()) pool.Return(item);
        },
        std::logic_error);
}

TEST_F(PoolBaseTest, ClonesAreSnapshots) {
    TestPool pool(factory, 2);
    // A copy, unlike the views above: it still has two items after one goes out.
    auto inactives = pool.CloneInactives();
    Item* out = pool.Get();
    EXPECT_EQ(inactives.size(), 2u);
    EXPECT_THAT(pool.CloneActives(), ElementsAre(out));
    EXPECT_TRUE(pool.Contains(out));
    EXPECT_TRUE(pool.Contains(inactives.front()));
    EXPECT_FALSE(TestPool::IsTrueNull(out));
    EXPECT_TRUE(TestPool::IsTrueNull(nullptr));
}

TEST_F(PoolBaseTest, DestroyingThePoolTerminatesWhatItStillOwns) {
    {
        // One item goes out and one stays inside when the block ends, so both stores have to be
        // emptied, and each item terminated once.
        TestPool pool(factory, 2);
        pool.Get();
    }
    EXPECT_THAT(factory.terminated, ElementsAre(1, 2));
    EXPECT_EQ(factory.ById(1)->pool, nullptr);
    EXPECT_EQ(factory.ById(2)->pool, nullptr);
}

}  // namespace
