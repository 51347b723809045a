#pragma once
// A pool of reusable items of one reference type, under a capacity.
//
// The pool makes items from a template through a generator, hands them out (Get), takes them back
// (Return) and destroys them through a terminator (Terminate), never owning more than Capacity items.
// Reuse is last in, first out. T is the item handle: a raw pointer, a shared pointer or a StableRef
// (see PoolItemTraits). Items implementing IPoolObject hear of their own pooling.
//
// PoolBase is abstract: a concrete pool calls FinishConstruction() at the end of its constructor, so
// that the first Resize and Prepare, and every hook they raise, already run with its overrides.
//
// Hooks of the four events, in order:
//   Generate   item.SetOwnPool(this), OnGenerate(item), item.OnGenerate()
//   Get        OnGet(item), item.OnGet()
//   Return     OnReturn(item), item.OnReturn()
//   Terminate  guarded: OnTerminate(item), item.OnTerminate(); then the item's OwnPool is cleared;
//              then, guarded separately, terminator(item)
// Errors in the Get and Return hooks reach the caller; errors of generation and termination are
// logged as exceptions and the pool carries on.
#include <algorithm>
#include <any>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "util/pool/IPoolBase.h"
#include "util/pool/PoolItemTraits.h"
#include "util/pool/PoolSupport.h"

namespace util {

namespace detail {

// IPoolBase's untyped operations, kept out of PoolBase's own overload set (where an item that
// converts both to T and to std::any would be ambiguous).
template <class T, class Traits>
class PoolObjectAccess : public IPoolBase {
public:
    bool Contains(const std::any& object) final {
        T item{};
        return Traits::FromObject(object, item) && ContainsItem(item);
    }
    void Return(const std::any& object) final {
        T item{};
        if (Traits::FromObject(object, item)) ReturnItem(item);
    }
    void Terminate(const std::any& object) final {
        T item{};
        if (Traits::FromObject(object, item)) TerminateItem(item);
    }

private:
    virtual bool ContainsItem(const T& item) const = 0;
    virtual void ReturnItem(const T& item) = 0;
    virtual void TerminateItem(const T& item) = 0;
};

}  // namespace detail

template <class T, class Traits = PoolItemTraits<T>>
class PoolBase : public detail::PoolObjectAccess<T, Traits> {
public:
    using Generator = std::function<T(T)>;
    using Terminator = std::function<void(T)>;

    static constexpr int Limit = pool_support::kLimit;

    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    // Whatever the pool still owns is terminated (item hooks and terminator; the pool's own hooks are
    // no longer reachable here), so items are never leaked and never left pointing at a dead pool.
    ~PoolBase() override;

    int Capacity() const { return capacity_; }
    int Count() const { return ActiveCount() + InactiveCount(); }
    int ActiveCount() const { return static_cast<int>(actives.size()); }
    int InactiveCount() const { return static_cast<int>(inactives.size()); }
    int AvailableCount() const { return capacity_ - ActiveCount(); }
    int EmptyCount() const { return capacity_ - Count(); }

    // Generates up to `count` inactive items, all or nothing as far as free slots go.
    void Prepare(int count, bool increaseCapacity = true);
    // The most recently returned item, or a new one; absent when none can be had.
    T Get(bool increaseCapacity = true);
    // Ignored for an absent item or one that is not active.
    void Return(const T& item);
    void ReturnAll();
    // Destroys one owned item; its slot becomes free (Capacity unchanged).
    void Terminate(const T& item);
    // Destroys every owned item; Capacity unchanged.
    virtual void Clear(bool trimExcess = false);
    // Throws std::out_of_range naming "capacity" when negative. Above Limit: an information line and
    // no change. Below ActiveCount: no change. Shrinking terminates surplus inactive items.
    virtual void Resize(int capacity, bool trimExcess = false);
    bool Contains(const T& item) const;

    class StoreView;
    // Lazy walks over the live stores (active set order; inactive list from first to last). Changing
    // the pool during a walk makes the walk throw std::logic_error at its next step.
    StoreView GetActives() const { return StoreView(*this, true); }
    StoreView GetInactives() const { return StoreView(*this, false); }
    std::vector<T> CloneActives() const { return std::vector<T>(actives.begin(), actives.end()); }
    std::vector<T> CloneInactives() const { return inactives; }

protected:
    // Throws std::runtime_error "PoolBase : generator is null" / "PoolBase : terminator is null"
    // (the generator is tested first) and std::out_of_range for a negative capacity.
    PoolBase(T origin, Generator generator, Terminator terminator, int capacity);
    // Resize(capacity) then Prepare(capacity): the concrete pool's last constructor step.
    void FinishConstruction();

    void TrimExcess();
    static bool IsTrueNull(const T& obj) { return Traits::IsTrueNull(obj); }
    static int GetOptimalCapacity(int count) { return pool_support::OptimalCapacity(count); }
    // Reserved storage of the inactive list (what TrimExcess and Prepare size).
    size_t InactiveStorage() const { return inactives.capacity(); }

    virtual void OnGenerate(const T&) {}
    virtual void OnGet(const T&) {}
    virtual void OnReturn(const T&) {}
    virtual void OnTerminate(const T&) {}

private:
    struct Hash {
        size_t operator()(const T& item) const { return std::hash<T>()(item); }
    };

    bool ContainsItem(const T& item) const override { return Contains(item); }
    void ReturnItem(const T& item) override { Return(item); }
    void TerminateItem(const T& item) override { Terminate(item); }

    bool TryGenerate(T& out);
    void GrowBy(int count);
    void RaiseGenerate(const T& item);
    void RaiseGet(const T& item);
    void RaiseReturn(const T& item);
    void RaiseTerminate(const T& item, bool withPoolHook = true);
    template <class Step>
    static void Guarded(Step&& step);
    void Changed() { ++version_; }
    void CheckUnchanged(unsigned stamp, const char* operation) const;

    std::unordered_set<T, Hash> actives;
    std::vector<T> inactives;
    T Origin;
    Generator generator;
    Terminator terminator;
    int capacity_ = 0;
    int constructionCapacity_ = 0;
    bool constructed_ = false;
    unsigned version_ = 0;  // counts every change of the two stores, for the walks
};

// ---- walks ----

template <class T, class Traits>
class PoolBase<T, Traits>::StoreView {
public:
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using SetIterator = typename std::unordered_set<T, Hash>::const_iterator;
        using ListIterator = typename std::vector<T>::const_iterator;

        iterator() = default;
        const T& operator*() const {
            Check();
            return active_ ? *setIt_ : *listIt_;
        }
        const T* operator->() const { return &**this; }
        iterator& operator++() {
            Check();
            if (active_) ++setIt_; else ++listIt_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.active_ ? a.setIt_ == b.setIt_ : a.listIt_ == b.listIt_;
        }

    private:
        friend class StoreView;
        void Check() const { pool_->CheckUnchanged(stamp_, "an enumeration"); }
        const PoolBase* pool_ = nullptr;
        unsigned stamp_ = 0;
        bool active_ = true;
        SetIterator setIt_{};
        ListIterator listIt_{};
    };

    iterator begin() const { return Make(true); }
    iterator end() const { return Make(false); }

private:
    friend class PoolBase;
    StoreView(const PoolBase& pool, bool active) : pool_(&pool), active_(active) {}
    iterator Make(bool first) const {
        iterator it;
        it.pool_ = pool_;
        it.stamp_ = pool_->version_;
        it.active_ = active_;
        if (active_) it.setIt_ = first ? pool_->actives.begin() : pool_->actives.end();
        else it.listIt_ = first ? pool_->inactives.begin() : pool_->inactives.end();
        return it;
    }
    const PoolBase* pool_;
    bool active_;
};

// ---- construction ----

template <class T, class Traits>
PoolBase<T, Traits>::PoolBase(T origin, Generator generator_, Terminator terminator_, int capacity) {
    if (!generator_) throw std::runtime_error("PoolBase : generator is null");
    if (!terminator_) throw std::runtime_error("PoolBase : terminator is null");
    if (capacity < 0) throw std::out_of_range("capacity must not be negative (got " + std::to_string(capacity) + ")");
    Origin = std::move(origin);
    generator = std::move(generator_);
    terminator = std::move(terminator_);
    constructionCapacity_ = capacity;
}

template <class T, class Traits>
void PoolBase<T, Traits>::FinishConstruction() {
    if (constructed_) return;
    constructed_ = true;
    Resize(constructionCapacity_, false);
    Prepare(constructionCapacity_, true);
}

template <class T, class Traits>
PoolBase<T, Traits>::~PoolBase() {
    std::vector<T> owned(actives.begin(), actives.end());
    owned.insert(owned.end(), inactives.begin(), inactives.end());
    actives.clear();
    inactives.clear();
    for (const T& item : owned) RaiseTerminate(item, false);
}

// ---- hooks ----

template <class T, class Traits>
template <class Step>
void PoolBase<T, Traits>::Guarded(Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        pool_support::LogGuardedError(e);
    } catch (...) {
        pool_support::LogGuardedUnknownError();
    }
}

template <class T, class Traits>
void PoolBase<T, Traits>::RaiseGenerate(const T& item) {
    IPoolObject* self = Traits::AsPoolObject(item);
    if (self) self->SetOwnPool(this);
    OnGenerate(item);
    if (self) self->OnGenerate();
}

template <class T, class Traits>
void PoolBase<T, Traits>::RaiseGet(const T& item) {
    OnGet(item);
    if (IPoolObject* self = Traits::AsPoolObject(item)) self->OnGet();
}

template <class T, class Traits>
void PoolBase<T, Traits>::RaiseReturn(const T& item) {
    OnReturn(item);
    if (IPoolObject* self = Traits::AsPoolObject(item)) self->OnReturn();
}

template <class T, class Traits>
void PoolBase<T, Traits>::RaiseTerminate(const T& item, bool withPoolHook) {
    IPoolObject* self = Traits::AsPoolObject(item);
    Guarded([&] {
        if (withPoolHook) OnTerminate(item);
        if (self) self->OnTerminate();
    });
    // Cleared even when a hook failed: a terminated item must not keep a pointer to this pool.
    if (self) Guarded([&] { self->SetOwnPool(nullptr); });
    Guarded([&] { terminator(item); });
}

// One attempt: a failed or absent generation counts as a failure; a half-made item is terminated.
template <class T, class Traits>
bool PoolBase<T, Traits>::TryGenerate(T& out) {
    T item{};
    bool obtained = false;
    try {
        item = generator(Origin);
        if (IsTrueNull(item)) return false;
        obtained = true;
        RaiseGenerate(item);
        out = std::move(item);
        return true;
    } catch (const std::exception& e) {
        pool_support::LogGuardedError(e);
    } catch (...) {
        pool_support::LogGuardedUnknownError();
    }
    if (obtained) RaiseTerminate(item);
    return false;
}

template <class T, class Traits>
void PoolBase<T, Traits>::CheckUnchanged(unsigned stamp, const char* operation) const {
    if (stamp != version_)
        throw std::logic_error(std::string("PoolBase : the pool changed during ") + operation);
}

// ---- operations ----

template <class T, class Traits>
void PoolBase<T, Traits>::GrowBy(int count) {
    const long long wanted = static_cast<long long>(capacity_) + count;
    // Beyond int the request cannot even be passed on; it is refused as any request above Limit.
    if (wanted > std::numeric_limits<int>::max()) {
        pool_support::LogAboveLimit(wanted);
        return;
    }
    Resize(static_cast<int>(wanted), false);
}

template <class T, class Traits>
void PoolBase<T, Traits>::Prepare(int count, bool increaseCapacity) {
    if (count <= 0) return;
    if (increaseCapacity && EmptyCount() < count) GrowBy(count);
    if (EmptyCount() < count) return;
    const long long needed = static_cast<long long>(InactiveCount()) + count;
    if (inactives.capacity() < static_cast<size_t>(needed))
        inactives.reserve(static_cast<size_t>(pool_support::OptimalCapacity(needed)));
    for (int i = 0; i < count; ++i) {
        T item{};
        if (!TryGenerate(item)) continue;
        RaiseReturn(item);
        inactives.push_back(std::move(item));
        Changed();
    }
}

template <class T, class Traits>
T PoolBase<T, Traits>::Get(bool increaseCapacity) {
    T item{};
    if (!inactives.empty()) {
        item = std::move(inactives.back());
        inactives.pop_back();
    } else {
        if (increaseCapacity && EmptyCount() < 1) Resize(capacity_ + 1, false);
        if (EmptyCount() < 1 || !TryGenerate(item)) return T{};
    }
    actives.insert(item);
    Changed();
    RaiseGet(item);
    return item;
}

template <class T, class Traits>
void PoolBase<T, Traits>::Return(const T& item) {
    T kept = item;  // `item` may refer into a store
    if (IsTrueNull(kept) || actives.erase(kept) == 0) return;
    Changed();
    RaiseReturn(kept);
    inactives.push_back(std::move(kept));
    Changed();
}

template <class T, class Traits>
void PoolBase<T, Traits>::ReturnAll() {
    // All hooks first, then the move: a hook that fails leaves both stores as they were.
    std::vector<T> items(actives.begin(), actives.end());
    const unsigned stamp = version_;
    for (const T& item : items) {
        RaiseReturn(item);
        CheckUnchanged(stamp, "ReturnAll");
    }
    inactives.insert(inactives.end(), items.begin(), items.end());
    actives.clear();
    Changed();
}

template <class T, class Traits>
void PoolBase<T, Traits>::Terminate(const T& item) {
    if (IsTrueNull(item)) return;
    T kept = item;
    if (actives.erase(kept) != 0) {
        Changed();
        RaiseReturn(kept);
    } else {
        auto at = std::find(inactives.begin(), inactives.end(), kept);
        if (at == inactives.end()) return;
        inactives.erase(at);
        Changed();
    }
    RaiseTerminate(kept);
}

template <class T, class Traits>
void PoolBase<T, Traits>::Clear(bool trimExcess) {
    // Each item leaves its store before its hooks run, so a failing hook never leaves a terminated
    // item behind in a store, and an item a hook moved meanwhile is not terminated twice.
    std::vector<T> active(actives.begin(), actives.end());
    for (const T& item : active) {
        if (actives.erase(item) == 0) continue;
        Changed();
        RaiseReturn(item);
        RaiseTerminate(item);
    }
    std::vector<T> inactive;
    inactive.swap(inactives);
    inactives.reserve(inactive.capacity());
    Changed();
    for (const T& item : inactive) RaiseTerminate(item);
    if (trimExcess) TrimExcess();
}

template <class T, class Traits>
void PoolBase<T, Traits>::Resize(int capacity, bool trimExcess) {
    if (capacity < 0) throw std::out_of_range("capacity must not be negative (got " + std::to_string(capacity) + ")");
    if (capacity == capacity_) return;
    if (capacity > Limit) {
        pool_support::LogAboveLimit(capacity);
        return;
    }
    if (capacity < ActiveCount()) return;
    const bool grew = capacity > capacity_;
    capacity_ = capacity;
    if (grew) return;
    const int surplus = Count() - capacity;
    if (surplus > 0) {
        std::vector<T> surplusItems(inactives.end() - surplus, inactives.end());
        inactives.erase(inactives.end() - surplus, inactives.end());
        Changed();
        for (const T& item : surplusItems) RaiseTerminate(item);
    }
    if (trimExcess) TrimExcess();
}

template <class T, class Traits>
bool PoolBase<T, Traits>::Contains(const T& item) const {
    if (IsTrueNull(item)) return false;
    return actives.count(item) != 0 || std::find(inactives.begin(), inactives.end(), item) != inactives.end();
}

template <class T, class Traits>
void PoolBase<T, Traits>::TrimExcess() {
    actives.rehash(0);
    std::vector<T> trimmed;
    trimmed.reserve(static_cast<size_t>(GetOptimalCapacity(InactiveCount())));
    trimmed.insert(trimmed.end(), std::make_move_iterator(inactives.begin()), std::make_move_iterator(inactives.end()));
    inactives.swap(trimmed);
    Changed();
}

}  // namespace util
