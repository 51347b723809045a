// The utility framework beside its natural floors, in one run:
//   - PoolBase Get/Return against a plain std::vector free list of the same items;
//   - PointTree (depth 6, 10 000 items) against a Boost R-tree nearest query on the same points.
//     They answer different questions: the tree gives the nearest item of the query's own cell,
//     the R-tree the nearest item anywhere;
//   - ToUnitString(10^30) against GMP's own decimal conversion of the same number.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "util/number/BigIntegerUtil.h"
#include "util/pool/PoolBase.h"
#include "util/quadtree/PointTree.h"

namespace {

// ---- pool ----

struct Bullet {
    int damage = 1;
};

class BulletPool final : public util::PoolBase<Bullet*> {
public:
    // The pool makes items by copying the origin and destroys them with delete. The origin itself
    // stays with the caller, which must keep it alive while the pool may still copy it.
    BulletPool(Bullet* origin, int capacity)
        : PoolBase(origin, [](Bullet* o) { return new Bullet(*o); }, [](Bullet* b) { delete b; }, capacity) {
        // This runs in the derived constructor's body, when the base is fully built; virtual calls
        // made from the base constructor itself would not reach this class. The class is final, so
        // no further derived constructor can follow.
        FinishConstruction();
    }
};

constexpr int kPoolSize = 64;

void BM_PoolGetReturn(benchmark::State& state) {
    Bullet origin;
    // Declared after the origin, so the pool is destroyed first and the stack-held bullet outlives
    // it.
    BulletPool pool(&origin, kPoolSize);
    const int batch = static_cast<int>(state.range(0));
    std::vector<Bullet*> out(static_cast<size_t>(batch));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) out[static_cast<size_t>(i)] = pool.Get();
        benchmark::DoNotOptimize(out.data());
        for (int i = 0; i < batch; ++i) pool.Return(out[static_cast<size_t>(i)]);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PoolGetReturn)->Arg(1)->Arg(16);

void BM_VectorFreeList(benchmark::State& state) {
    // This vector owns the bullets, while the free list and the batch hold plain pointers, so
    // dropping a pointer from either frees nothing.
    std::vector<std::unique_ptr<Bullet>> owned;
    std::vector<Bullet*> free;
    for (int i = 0; i < kPoolSize; ++i) {
        owned.push_back(std::make_unique<Bullet>());
        free.push_back(owned.back().get());
    }
    const int batch = static_cast<int>(state.range(0));
    std::vector<Bullet*> out(static_cast<size_t>(batch));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            // Calling back() on an empty vector is undefined, so a batch must not exceed the 64
            // bullets in the list; the registered sizes are 1 and 16.
            out[static_cast<size_t>(i)] = free.back();
            free.pop_back();
        }
        benchmark::DoNotOptimize(out.data());
        // Returning in the order taken reverses that end of the list: a batch of 16 takes bullets
        // 63 down to 48 and pushes them back so that 48 is last, and the next pass takes 48 up to
        // 63.
        for (int i = 0; i < batch; ++i) free.push_back(out[static_cast<size_t>(i)]);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_VectorFreeList)->Arg(1)->Arg(16);

// ---- nearest item ----

constexpr int kItems = 10000;
constexpr int kQueries = 4096;
constexpr float kArea = 1000.0f;

struct Points {
    std::vector<engine::Vector2> items;
    std::vector<engine::Vector2> queries;
    Points() {
        // A fixed seed repeats the same points on every run of one build. Items and queries draw
        // from one sequence, so changing the number of items changes the queries too.
        std::mt19937 random(20240611);
        std::uniform_real_distribution<float> coordinate(0.0f, kArea);
        for (int i = 0; i < kItems; ++i) items.emplace_back(coordinate(random), coordinate(random));
        for (int i = 0; i < kQueries; ++i) queries.emplace_back(coordinate(random), coordinate(random));
    }
};

// The static is built on the first call and then shared, so both nearest-item benchmarks work on
// identical data. They call this before their timed loops, which keeps the generation out of the
// results.
const Points& SharedPoints() {
    static const Points points;
    return points;
}

void BM_PointTreeNearby(benchmark::State& state) {
    const Points& points = SharedPoints();
    // The values passed are (500, 500) and (1000, 1000), the middle and the side lengths of the
    // square the points are drawn from; both follow kArea, so the tree and the data change
    // together.
    util::PointTree<int> tree(engine::Vector2(kArea / 2, kArea / 2), engine::Vector2(kArea, kArea), 6);
    for (int i = 0; i < kItems; ++i) tree.Add(i, points.items[static_cast<size_t>(i)]);
    size_t q = 0;
    int found = 0;
    for (auto _ : state) {
        int value = 0;
        found += tree.TryGetNearby(points.queries[q], value) ? 1 : 0;
        benchmark::DoNotOptimize(value);
        // Wraps from 4095 back to 0, so any number of iterations can run over the prepared
        // queries.
        q = (q + 1) % points.queries.size();
    }
    // The share of queries that found an item, from 0 to 1. A miss is possible because the search
    // stays within the query's own cell.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PointTreeNearby);

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using REntry = std::pair<RPoint, int>;

void BM_RtreeNearest(benchmark::State& state) {
    const Points& points = SharedPoints();
    std::vector<REntry> entries;
    for (int i = 0; i < kItems; ++i) {
        const engine::Vector2& p = points.items[static_cast<size_t>(i)];
        entries.emplace_back(RPoint(p.x, p.y), i);
    }
    // Built from the whole range at once, before timing starts, so the loop measures queries
    // alone.
    const bgi::rtree<REntry, bgi::quadratic<16>> rtree(entries.begin(), entries.end());
    std::vector<REntry> result;
    // A query for one neighbour returns at most one entry, and clear() keeps the capacity, so the
    // result vector does not allocate inside the timed loop.
    result.reserve(1);
    size_t q = 0;
    for (auto _ : state) {
        result.clear();
        const engine::Vector2& p = points.queries[q];
        rtree.query(bgi::nearest(RPoint(p.x, p.y), 1), std::back_inserter(result));
        benchmark::DoNotOptimize(result.data());
        q = (q + 1) % points.queries.size();
    }
}
BENCHMARK(BM_RtreeNearest);

// ---- unit notation ----

mpz_class TenToThe30() {
    mpz_class n;
    // 10^30 is far beyond a 64-bit integer, so GMP computes the power directly into the number.
    mpz_ui_pow_ui(n.get_mpz_t(), 10, 30);
    return n;
}

void BM_ToUnitString(benchmark::State& state) {
    const mpz_class n = TenToThe30();
    for (auto _ : state) benchmark::DoNotOptimize(util::BigIntegerUtil::ToUnitString(n));
}
BENCHMARK(BM_ToUnitString);

void BM_GmpDecimal(benchmark::State& state) {
    const mpz_class n = TenToThe30();
    // The base-10 text has 31 digits, a one and thirty zeros, and a new string is made on every
    // pass, so its creation is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(n.get_str(10));
}
BENCHMARK(BM_GmpDecimal);

}  // namespace

BENCHMARK_MAIN();
