#include "engine/routine/RoutineMemory.h"

#include <array>
#include <new>
#include <vector>

namespace engine::routine_memory {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;        // up to 4 KiB
constexpr std::size_t kSparesPerClass = 256;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }  // 1..kClasses

// Trivially destroyed, so still readable while the thread's other objects are destroyed: routines that
// end after the spares are gone give their blocks straight back to the heap.
thread_local bool sparesGone = false;

struct Spares {
    std::array<std::vector<void*>, kClasses + 1> lists;
    ~Spares() {
        sparesGone = true;
        for (auto& list : lists)
            for (void* block : list) ::operator delete(block);
    }
};

// Null once the thread's spares are destroyed.
Spares* ThreadSpares() {
    if (sparesGone) return nullptr;
    thread_local Spares spares;
    return &spares;
}

}  // namespace

void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    Spares* spares = c == 0 || c > kClasses ? nullptr : ThreadSpares();
    if (!spares) return ::operator new(c * kGranule > size ? c * kGranule : size);
    std::vector<void*>& list = spares->lists[c];
    if (list.empty()) return ::operator new(c * kGranule);
    void* block = list.back();
    list.pop_back();
    return block;
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    Spares* spares = c == 0 || c > kClasses ? nullptr : ThreadSpares();
    if (!spares) {
        ::operator delete(block);
        return;
    }
    std::vector<void*>& list = spares->lists[c];
    if (list.size() >= kSparesPerClass) {
        ::operator delete(block);
        return;
    }
    try {
        if (list.capacity() == 0) list.reserve(16);
        list.push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

}  // namespace engine::routine_memory
